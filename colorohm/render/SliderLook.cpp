#include "colorohm/render/SliderLook.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolTip>
#include <qdrawutil.h>

#include <algorithm>
#include <utility>

namespace colorohm {

namespace {

// A slider to assistive tools: its position and range as numbers, and as text what the position
// means. Qt's bridge to AT-SPI carries no value text, so the same text is also the slider's
// (read-only) text there.
class SeeThroughSliderAccessible : public QAccessibleWidget,
                                   public QAccessibleValueInterface,
                                   public QAccessibleTextInterface {
 public:
  explicit SeeThroughSliderAccessible(SeeThroughSlider* slider)
      : QAccessibleWidget(slider, QAccessible::Slider) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }
  QString text(QAccessible::Text which) const override {
    if (which == QAccessible::Value) return Slider()->SpokenValue();
    return QAccessibleWidget::text(which);
  }

  QVariant currentValue() const override { return Slider()->value(); }
  void setCurrentValue(const QVariant& value) override { Slider()->setValue(value.toInt()); }
  QVariant maximumValue() const override { return Slider()->maximum(); }
  QVariant minimumValue() const override { return Slider()->minimum(); }
  QVariant minimumStepSize() const override { return Slider()->singleStep(); }

  QString text(int start, int end) const override {
    const QString all = Slider()->SpokenValue();
    start = std::clamp(start, 0, int(all.size()));
    end = end < 0 ? int(all.size()) : std::clamp(end, start, int(all.size()));
    return all.mid(start, end - start);
  }
  int characterCount() const override { return int(Slider()->SpokenValue().size()); }
  void selection(int, int* start, int* end) const override { *start = *end = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QRect characterRect(int) const override { return QRect(); }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    return QString();
  }

 private:
  SeeThroughSlider* Slider() const { return static_cast<SeeThroughSlider*>(widget()); }
};

QAccessibleInterface* SliderFactory(const QString&, QObject* object) {
  // The exact class: a QSlider that is not see-through keeps Qt's own interface.
  if (object && object->isWidgetType() && dynamic_cast<SeeThroughSlider*>(object))
    return new SeeThroughSliderAccessible(static_cast<SeeThroughSlider*>(object));
  return nullptr;
}

} // namespace

QImage SliderBackground(const QImage& client, const QRect& rect) {
  const qreal ratio = client.devicePixelRatio();
  QImage saved(rect.size() * ratio, QImage::Format_RGB32);
  saved.setDevicePixelRatio(ratio);
  saved.fill(Qt::white);
  QPainter painter(&saved);
  painter.drawImage(QRectF(QPointF(0, 0), QSizeF(rect.size())), client,
                    QRectF(QPointF(rect.topLeft()) * ratio, QSizeF(rect.size()) * ratio));
  return saved;
}

QImage AndCombine(const QImage& saved, const QImage& drawn) {
  QImage out = drawn.convertToFormat(QImage::Format_RGB32);
  if (saved.size() != out.size()) return out;
  const QImage under = saved.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    const auto* below = reinterpret_cast<const QRgb*>(under.constScanLine(y));
    for (int x = 0; x < out.width(); ++x) line[x] &= below[x];
  }
  return out;
}

SeeThroughSlider::SeeThroughSlider(Qt::Orientation orientation, QWidget* parent)
    : QSlider(orientation, parent) {
  // Installing a factory again changes nothing: Qt keeps each one once.
  QAccessible::installFactory(SliderFactory);
  // Every pixel is painted from the saved background, so the parent need not be drawn first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  connect(this, &QAbstractSlider::sliderPressed, this,
          [this] { ShowPositionTip(sliderPosition()); });
  connect(this, &QAbstractSlider::sliderMoved, this, &SeeThroughSlider::ShowPositionTip);
  connect(this, &QAbstractSlider::sliderReleased, this, [this] {
    if (m_positionTip) QToolTip::hideText();
  });
}

void SeeThroughSlider::ShowPositionTip(int position) {
  if (!m_positionTip) return;
  QStyleOptionSlider option;
  initStyleOption(&option);
  option.sliderPosition = position;
  option.sliderValue = position;
  const QRect handle =
      style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
  const QString text = QString::number(position);
  const QFontMetrics metrics(QToolTip::font());
  // Where the tip's top-left corner goes, so that the tip ends a few pixels before the thumb.
  // QToolTip puts a tip below and right of the point it is given, clear of a mouse pointer.
  const QPoint pointerClearance(2, 16);
  const QPoint corner = orientation() == Qt::Vertical
                            ? QPoint(handle.left() - metrics.horizontalAdvance(text) - 16,
                                     handle.center().y() - metrics.height() / 2)
                            : QPoint(handle.center().x() - metrics.horizontalAdvance(text) / 2,
                                     handle.top() - metrics.height() - 12);
  QToolTip::showText(mapToGlobal(corner - pointerClearance), text, this);
}

void SeeThroughSlider::SetValueSpeech(ValueSpeech speech) { m_speech = std::move(speech); }

QString SeeThroughSlider::SpokenValue() const {
  return m_speech ? m_speech(value()) : QString::number(value());
}

void SeeThroughSlider::SetBackgroundSource(BackgroundSource source) {
  m_source = std::move(source);
  m_saved = QImage();
}

void SeeThroughSlider::RefreshBackground(bool redraw) {
  m_saved = QImage();
  // A repaint is enough for a fresh copy; toggling the enabled state, as trackbars need, would
  // take the keyboard focus away from the slider.
  if (redraw) update();
}

QImage SeeThroughSlider::DrawTickMarks(const QRect& handle) const {
  const qreal ratio = devicePixelRatioF();
  QImage drawn(size() * ratio, QImage::Format_RGB32);
  drawn.setDevicePixelRatio(ratio);
  drawn.fill(Qt::white);
  if (tickPosition() == NoTicks) return drawn;
  QPainter painter(&drawn);
  const QColor ink = palette().color(QPalette::WindowText);
  const bool vertical = orientation() == Qt::Vertical;
  const int handleLength = vertical ? handle.height() : handle.width();
  const int span = (vertical ? height() : width()) - handleLength;
  const int interval = tickInterval() > 0 ? tickInterval() : std::max(1, singleStep());
  const int tickLength = 4;
  for (int v = minimum(); v <= maximum(); v += interval) {
    const int at =
        QStyle::sliderPositionFromValue(minimum(), maximum(), v, span, invertedAppearance()) +
        handleLength / 2;
    // Filled, not stroked: a mark covers whole window pixels at any device pixel ratio.
    if (vertical)
      painter.fillRect(QRect(1, at, tickLength, 1), ink);
    else
      painter.fillRect(QRect(at, 1, 1, tickLength), ink);
  }
  return drawn;
}

void SeeThroughSlider::paintEvent(QPaintEvent*) {
  QStyleOptionSlider option;
  initStyleOption(&option);
  const QRect groove =
      style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
  const QRect handle =
      style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);

  // Pixels saved on a screen of another pixel ratio no longer fit.
  if (!m_saved.isNull() && m_saved.devicePixelRatio() != devicePixelRatioF()) m_saved = QImage();
  if (m_saved.isNull() && m_source) m_saved = m_source(geometry());

  QPainter painter(this);
  painter.drawImage(QPoint(0, 0), AndCombine(m_saved, DrawTickMarks(handle)));

  // A narrow channel through the middle of the groove, widened as the trackbar widens its own.
  QRect channel = groove;
  if (orientation() == Qt::Vertical) {
    channel.setWidth(4);
    channel.moveCenter(groove.center());
    channel.adjust(-1, 0, 1, 0);
  } else {
    channel.setHeight(4);
    channel.moveCenter(groove.center());
    channel.adjust(0, -2, 0, 2);
  }
  qDrawShadePanel(&painter, channel, palette(), true, 1);

  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(palette().color(QPalette::Shadow));
  painter.setBrush(palette().color(isSliderDown() ? QPalette::Light : QPalette::Button));
  painter.drawEllipse(QRectF(handle).adjusted(0.5, 0.5, -0.5, -0.5));
  if (hasFocus()) {
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
}

} // namespace colorohm
