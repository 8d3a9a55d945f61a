/*
 * Implements the self-painted label. Setters store the font, colours and options and ask for a
 * repaint. paintEvent draws the border and sunken frame, then hands the client area to
 * PaintContents, directly when transparent or through an off-screen image otherwise. Flashing runs
 * on a widget timer that toggles flashState_, which PaintContents reads to hide the text or the
 * background. Clicks, Enter and Space go through Activate, which either emits Notify or opens the
 * text through the shell. An accessibility factory exposes each label as static text or as a link.
 */
#include "maintenance/common/ui/TextLabel.h"

#include "platform/shell/Shell.h"
#include "platform/ui/Contrast.h"
#include "platform/ui/DialogBuilder.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTimerEvent>
#include <qdrawutil.h>

#include <algorithm>

namespace maintenance {
namespace {

// Time between toggles of the flash state, so one full off-on cycle takes a second.
constexpr int kFlashPeriodMs = 500;
// Caps the number of fills for a wide label; a narrower one gets one band per pixel column.
constexpr int kMaxGradientBands = 100;

// The colour of band `band` out of `bands`, moving from `from` towards `to` in 1/256 steps.
QColor GradientBand(const QColor& from, const QColor& to, int band, int bands) {
  // Band 50 of 100 gives step 128, so a channel going from 0 to 255 becomes 0 + 255*128/256 = 127.
  const int step = band * 256 / bands;
  const auto channel = [step](int a, int b) { return a + (b - a) * step / 256; };
  return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                channel(from.blue(), to.blue()));
}

void PaintGradient(QPainter& painter, const QRect& area, const QColor& from, const QColor& to) {
  const int bands = std::min(area.width(), kMaxGradientBands);
  // An empty area paints nothing, which also keeps the division below from dividing by zero.
  if (bands <= 0) return;
  const int bandWidth = area.width() / bands;
  for (int band = 0; band < bands; ++band) {
    const int left = area.left() + band * bandWidth;
    // A 250-pixel area gives 100 bands of 2 pixels, covering 200; the last band stretches to the
    // right edge to take the remaining 50.
    const int right = band == bands - 1 ? area.right() + 1 : left + bandWidth;
    painter.fillRect(QRect(left, area.top(), right - left, area.height()),
                     GradientBand(from, to, band, bands));
  }
}

// The drawing flags of a static control's alignment: centred and right-aligned text always
// wraps; a vertically centred one ("centre image") stays on one line unless it breaks itself.
int TextFlags(Qt::Alignment alignment, bool wordWrap, const QString& text) {
  // Vertical centring is tested first, so it wins over horizontal or right alignment set alongside
  // it.
  if (alignment & Qt::AlignVCenter) {
    if (text.contains(QLatin1Char('\n'))) return Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
    return Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine;
  }
  if (alignment & Qt::AlignHCenter) return Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
  if (alignment & Qt::AlignRight) return Qt::AlignRight | Qt::AlignTop | Qt::TextWordWrap;
  // Without TextSingleLine, explicit newlines still break lines here; only automatic wrapping is
  // off.
  if (!wordWrap) return Qt::AlignLeft | Qt::AlignTop;
  return Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
}

QAccessibleInterface* TextLabelFactory(const QString&, QObject* object);

} // namespace

// A static text to assistive tools, or a link that can be pressed while in link mode.
class TextLabelAccessible : public QAccessibleWidget {
 public:
  // The role given here is only a starting value: role() reads link mode again on each call, so
  // SetLink changes what tools see.
  explicit TextLabelAccessible(CTextLabel* label)
      : QAccessibleWidget(label, label->IsLink() ? QAccessible::Link : QAccessible::StaticText) {}

  CTextLabel* Label() const { return static_cast<CTextLabel*>(widget()); }

  QAccessible::Role role() const override {
    return Label()->IsLink() ? QAccessible::Link : QAccessible::StaticText;
  }
  QString text(QAccessible::Text which) const override {
    if (which == QAccessible::Name) {
      // An accessible name set on the widget wins; otherwise the label's own text is its name.
      const QString own = QAccessibleWidget::text(which);
      return own.isEmpty() ? Label()->Text() : own;
    }
    // A link also reports its text as its value, which is what Activate opens.
    if (which == QAccessible::Value && Label()->IsLink()) return Label()->Text();
    return QAccessibleWidget::text(which);
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    if (Label()->IsLink()) {
      state.linked = true;
    } else {
      // Plain text is reported as read-only; a link is marked as linked instead.
      state.readOnly = true;
    }
    return state;
  }
  QStringList actionNames() const override {
    return Label()->IsLink() ? QStringList{pressAction()} : QStringList{};
  }
  void doAction(const QString& name) override {
    // A press from an assistive tool takes the same path as a click, and does nothing once link
    // mode is off.
    if (name == pressAction() && Label()->IsLink()) Label()->Activate();
  }
};

namespace {

QAccessibleInterface* TextLabelFactory(const QString&, QObject* object) {
  // Any other object gets null, so Qt goes on to its other factories.
  if (auto* label = qobject_cast<CTextLabel*>(object)) return new TextLabelAccessible(label);
  return nullptr;
}

} // namespace

CTextLabel::CTextLabel(platform::ShellActions& shell, QWidget* parent)
    : QWidget(parent), shell_(shell), font_(font()) {
  setAutoFillBackground(false);
  // Unless transparent, the label paints every pixel of its rect itself, so Qt need not erase
  // under it first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Installing a factory again changes nothing: Qt keeps each one once.
  QAccessible::installFactory(TextLabelFactory);
}

CTextLabel* CTextLabel::Attach(QLabel* item, platform::ShellActions& shell) {
  if (!item) return nullptr;
  auto* label = new CTextLabel(shell, item->parentWidget());
  label->setObjectName(item->objectName());
  // The control id is carried over so that ControlIdOf, and so Notify, report the replaced
  // control's id.
  label->setProperty(platform::kControlIdProperty, item->property(platform::kControlIdProperty));
  label->setGeometry(item->geometry());
  label->setFont(item->font());
  // font_ is what PaintContents draws with; setFont alone would not affect the painted text.
  label->font_ = item->font();
  label->text_ = item->text();
  label->alignment_ = item->alignment();
  label->wordWrap_ = item->wordWrap();
  // Only a framed, sunken control becomes sunken; a raised or plain frame is dropped.
  label->sunken_ = item->frameShape() != QFrame::NoFrame && item->frameShadow() == QFrame::Sunken;
  label->setEnabled(!item->testAttribute(Qt::WA_Disabled));
  label->setHidden(item->isHidden());
  // Stacking just under the item keeps the item's place among its siblings once the item is gone.
  label->stackUnder(item);
  // The item is deleted at once, so callers must keep only the returned label.
  delete item;
  return label;
}

void CTextLabel::SetBkColor(const QColor& colour, const QColor& gradientColour, bool gradient) {
  backgroundColour_ = colour;
  gradientColour_ = gradientColour;
  gradient_ = gradient;
  // With a gradient, background_ stays empty, so BrushColour falls back to the button colour,
  // which hidden flashing text then uses.
  background_.reset();
  if (!gradient) background_ = colour;
  Repaint();
}

void CTextLabel::SetTextColor(const QColor& colour) {
  textColour_ = colour;
  Repaint();
}

void CTextLabel::SetText(const QString& text) {
  text_ = text;
  Repaint();
  // Tools are told the name changed because the accessible interface reports the text as the name.
  QAccessibleEvent changed(this, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&changed);
}

void CTextLabel::SetFontBold(bool bold) {
  font_.setWeight(bold ? QFont::Bold : QFont::Normal);
  Repaint();
}

void CTextLabel::SetFontName(const QString& face, int charset) {
  font_.setFamily(face);
  charset_ = charset;
  Repaint();
}

void CTextLabel::SetFontUnderline(bool underline) {
  font_.setUnderline(underline);
  Repaint();
}

void CTextLabel::SetFontItalic(bool italic) {
  font_.setItalic(italic);
  Repaint();
}

void CTextLabel::SetFontSize(int points) {
  // A height of zero asks the font mapper for its default size; ours is the application's.
  if (points > 0)
    font_.setPointSize(points);
  else
    font_.setPointSizeF(QFont().pointSizeF());
  Repaint();
}

void CTextLabel::SetSunken(bool sunken) {
  sunken_ = sunken;
  update();
}

void CTextLabel::SetBorder(bool border) {
  border_ = border;
  update();
}

void CTextLabel::SetTransparent(bool transparent) {
  transparent_ = transparent;
  // A transparent label no longer claims opaque painting, so Qt draws the parent under it first.
  setAttribute(Qt::WA_OpaquePaintEvent, !transparent);
  Repaint();
}

void CTextLabel::FlashText(bool flash) {
  // A flash of either kind is stopped first, so at most one flash timer runs.
  StopFlashing();
  if (!flash) return;
  // The off phase comes first: the next paint hides the text or background until the first tick.
  flashState_ = false;
  flashMode_ = FlashMode::Text;
  flashTimer_ = startTimer(kFlashPeriodMs);
}

void CTextLabel::FlashBackground(bool flash) {
  StopFlashing();
  if (!flash) return;
  flashState_ = false;
  flashMode_ = FlashMode::Background;
  flashTimer_ = startTimer(kFlashPeriodMs);
}

// A label stopped half-way shows its normal look again, whatever state the timer left it in.
void CTextLabel::StopFlashing() {
  if (flashTimer_ != 0) killTimer(flashTimer_);
  // The id is cleared so that timerEvent passes any later event to the base class.
  flashTimer_ = 0;
  if (flashMode_ != FlashMode::None) update();
  flashMode_ = FlashMode::None;
}

void CTextLabel::SetLink(bool link, bool notifyParent) {
  link_ = link;
  notifyParent_ = notifyParent;
  // Only a link takes keyboard focus, which lets Tab reach it and Enter or Space open it.
  setFocusPolicy(link ? Qt::StrongFocus : Qt::NoFocus);
  ApplyCursor();
}

void CTextLabel::SetLinkCursor(const QCursor& cursor) {
  linkCursor_ = cursor;
  ApplyCursor();
}

// A static control without link mode lets the mouse through to its parent, and so its cursor.
void CTextLabel::ApplyCursor() {
  // A link without a link cursor set falls back to the inherited cursor as well.
  if (link_ && linkCursor_)
    setCursor(*linkCursor_);
  else
    unsetCursor();
}

void CTextLabel::Set3DText(bool on, bool directionDownRight) {
  text3D_ = on;
  text3DDownRight_ = directionDownRight;
  Repaint();
}

void CTextLabel::SetRotationAngle(int degrees, bool rotate) {
  angle_ = degrees;
  rotate_ = rotate;
  Repaint();
}

void CTextLabel::Set3DHiliteColor(const QColor& colour) {
  hilite3D_ = colour;
  Repaint();
}

// The parent's part is redrawn too, so that a transparent label never shows its old text.
void CTextLabel::Repaint() {
  update();
  // geometry() is in the parent's coordinates, which is what the parent's update takes.
  if (QWidget* parent = parentWidget()) parent->update(geometry());
}

QRect CTextLabel::ClientRect() const {
  // Border and sunken frame each take one pixel per side: with both on, a 100x20 label has a 96x16
  // client area.
  const int frame = (border_ ? 1 : 0) + (sunken_ ? 1 : 0);
  return rect().adjusted(frame, frame, -frame, -frame);
}

// What the text is drawn over: the label's own background, or its parent's when transparent.
QColor CTextLabel::BackgroundUnder() const {
  // With a gradient, its start colour stands for the background when a readable text colour is
  // chosen.
  if (!transparent_) return gradient_ ? backgroundColour_ : BrushColour();
  const QWidget* parent = parentWidget();
  return parent ? parent->palette().color(parent->backgroundRole())
                : palette().color(QPalette::Window);
}

QColor CTextLabel::BrushColour() const {
  return background_ ? *background_ : palette().color(QPalette::Button);
}

void CTextLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QRect outer = rect();
  // The border takes the outer ring of pixels and the sunken panel the ring inside it, matching
  // the inset of ClientRect.
  if (border_ && !outer.isEmpty()) {
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawRect(outer.adjusted(0, 0, -1, -1));
    outer.adjust(1, 1, -1, -1);
  }
  if (sunken_ && !outer.isEmpty()) qDrawShadePanel(&painter, outer, palette(), true, 1);

  const QRect client = ClientRect();
  // A label too small for its frames paints only the frames.
  if (client.isEmpty()) return;
  if (transparent_) {
    painter.setClipRect(client);
    // Translating puts PaintContents' (0, 0) origin at the client's top-left, as it is in the
    // buffer.
    painter.translate(client.topLeft());
    PaintContents(painter);
    return;
  }
  const qreal ratio = devicePixelRatioF();
  // The buffer is sized in device pixels to keep the text sharp: at ratio 2 a 100x20 client gets a
  // 200x40 image.
  QImage buffer(client.size() * ratio, QImage::Format_ARGB32_Premultiplied);
  if (buffer.isNull()) return;
  buffer.setDevicePixelRatio(ratio);
  {
    QPainter bufferPainter(&buffer);
    // The inner scope ends the buffer's painter before drawImage reads the buffer.
    PaintContents(bufferPainter);
  }
  painter.drawImage(client.topLeft(), buffer);
}

// Paints the client area with its origin at (0, 0).
void CTextLabel::PaintContents(QPainter& painter) const {
  const QRect area(QPoint(0, 0), ClientRect().size());
  if (!transparent_) {
    // In the flash-off phase the background is the palette's button colour, whatever colour or
    // gradient is set.
    if (flashMode_ == FlashMode::Background && !flashState_)
      painter.fillRect(area, palette().color(QPalette::Button));
    else if (gradient_)
      PaintGradient(painter, area, backgroundColour_, gradientColour_);
    else
      painter.fillRect(area, BrushColour());
  }

  QString text = text_;
  // CR-LF pairs become single newlines, so drawText sees one line break and TextFlags sees a
  // multi-line text.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (text.isEmpty()) return;

  const bool hidden = flashMode_ == FlashMode::Text && !flashState_;
  // Hidden text takes the brush colour to blend into a plain background; a set colour is adjusted
  // against what lies beneath; otherwise the palette's window-text colour is used.
  const QColor colour =
      hidden ? BrushColour()
      : textColour_.isValid()
          ? platform::ReadableTextColour(textColour_, BackgroundUnder(),
                                         link_ ? palette().color(QPalette::Link) : QColor())
          : palette().color(QPalette::WindowText);
  painter.setFont(font_);
  painter.setPen(colour);

  // Rotated text is drawn from the client's centre at one baseline point, so alignment, wrapping,
  // the focus frame and 3-D text don't apply; the angle is negated so that positive degrees turn
  // the text anticlockwise.
  if (rotate_) {
    painter.save();
    painter.translate(area.width() / 2, area.height() / 2);
    painter.rotate(-angle_);
    painter.drawText(QPoint(0, 0), text);
    painter.restore();
    return;
  }
  const int flags = TextFlags(alignment_, wordWrap_, text);
  painter.drawText(area, flags, text);
  if (hasFocus()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    // The focus frame follows the text's bounding box, one pixel wider on each side, not the whole
    // label.
    focus.rect = painter.boundingRect(area, flags, text).adjusted(-1, 0, 1, 0);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
  }
  // The highlight copy is drawn after the text, one pixel down-right or up-left; hidden flashing
  // text gets no copy.
  if (text3D_ && !hidden) {
    const int offset = text3DDownRight_ ? 1 : -1;
    painter.setPen(hilite3D_);
    painter.drawText(area.translated(offset, offset), flags, text);
  }
}

void CTextLabel::mousePressEvent(QMouseEvent* event) {
  if (!link_ || event->button() != Qt::LeftButton) {
    // Non-links and other buttons go to QWidget's handler, which leaves the event to reach the
    // parent.
    QWidget::mousePressEvent(event);
    return;
  }
  event->accept();
  Activate();
}

void CTextLabel::Activate() {
  // Guards callers other than the event handlers, such as the accessible press after link mode is
  // turned off.
  if (!link_) return;
  if (notifyParent_) {
    // The receiver may delete this label: nothing of it is touched afterwards.
    emit Notify(platform::ControlIdOf(this), kLabelClickedCode);
    return;
  }
  // An empty text opens nothing and signals nothing; only a failed shell open emits OpenFailed.
  if (!text_.isEmpty() && !platform::ShellSucceeded(shell_.Open(text_.toStdString())))
    emit OpenFailed();
}

void CTextLabel::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  // Only unmodified keys count; the keypad flag is masked so that keypad Enter works.
  if (link_ && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
      (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
    event->accept();
    Activate();
    return;
  }
  QWidget::keyPressEvent(event);
}

void CTextLabel::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // Focus changes repaint so that the focus frame appears or disappears.
  Repaint();
}

void CTextLabel::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  Repaint();
}

void CTextLabel::timerEvent(QTimerEvent* event) {
  // Other timers, and ticks after flashing has stopped, go to the base handler.
  if (event->timerId() != flashTimer_ || flashTimer_ == 0) {
    QWidget::timerEvent(event);
    return;
  }
  flashState_ = !flashState_;
  Repaint();
}

void CTextLabel::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The palette supplies the fallback button, window-text and link colours, so a palette change
  // repaints the label.
  if (event->type() == QEvent::PaletteChange) Repaint();
}

} // namespace maintenance
