/*
 * Lays out and draws the two kinds of group item. A link keeps its row, draws its text inset by
 * kTextMargin on both sides and elided to fit, and records the measured text as its only click
 * target, which it underlines while hot. An edit owns a QLineEdit created as a hidden child of the
 * bar. Place moves the field onto its row, shifted by the scroll position, and shows it; the
 * destructor hands the field to the event loop for deletion.
 */
#include "colorohm/sidebar/SideBarItem.h"

#include "colorohm/sidebar/SideBarMeasures.h"
#include "platform/ui/QtText.h"

#include <algorithm>

#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>

namespace colorohm {

namespace {

constexpr int kTextMargin = 10;

} // namespace

QString SideBarLink::QtText() const { return platform::ToQt(text_); }

QRect SideBarLink::TextArea() const { return rect_.adjusted(kTextMargin, 0, -kTextMargin, 0); }

// The hit rectangle is the text's extent where the text is drawn, vertically centred in the row
// and cut at the text area's end when the text is shortened with an ellipsis.
void SideBarLink::Place(const QRect& row, int, const QFont& font) {
  rect_ = row;
  const QFontMetrics metrics(font);
  const QRect area = TextArea();
  // The hit width is the text's advance, capped at the text area and never negative. A 200 px row
  // gives a 180 px area, so a 250 px text gets a 180 px hit rect.
  const int width = std::min(metrics.horizontalAdvance(QtText()), std::max(area.width(), 0));
  // Centres the text line in the row: a 24 px row with 16 px font height puts the hit rect 4 px
  // below the row's top.
  const int top = row.top() + (row.height() - metrics.height()) / 2;
  hitRect_ = QRect(area.left(), top, width, metrics.height());
}

void SideBarLink::Draw(QPainter& painter, const SideBarDrawContext& context) const {
  const QColor base = customColours_ ? linkColour_ : context.colours.highlight;
  // A custom colour replaces the highlight; the colour is shown at full strength only while hot
  // and is lightened by kLinkShade otherwise.
  const QColor colour = hot_ ? base : LightenColour(base, kLinkShade);
  const QRect area = TextArea();
  painter.setFont(context.font);
  painter.setPen(colour);
  const QString shown =
      QFontMetrics(context.font).elidedText(QtText(), Qt::ElideRight, std::max(area.width(), 0));
  painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
  if (hot_ && !hitRect_.isEmpty()) {
    painter.setPen(context.style == SideBarStyle::Themed ? context.colours.highlight
                                                         : context.colours.buttonText);
    painter.drawLine(hitRect_.left(), hitRect_.bottom(), hitRect_.right(), hitRect_.bottom());
  }
}

void SideBarLink::SetColors(const QColor& colour, const QColor&) {
  customColours_ = true;
  linkColour_ = colour;
}

SideBarEdit::SideBarEdit(QWidget& bar, int id, const std::string& text)
    : SideBarItem(id), field_(new QLineEdit(&bar)) {
  // The field stays hidden until the first Place shows it.
  field_->hide();
  // Tab reaches the field through the bar, in its place among the bar's links.
  field_->setFocusPolicy(Qt::ClickFocus);
  field_->setText(platform::ToQt(text));
}

SideBarEdit::~SideBarEdit() {
  // Disconnecting first means the field's handlers do not run while deletion is pending.
  QObject::disconnect(field_, &QLineEdit::textChanged, nullptr, nullptr);
  field_->hide();
  field_->deleteLater();
}

void SideBarEdit::Place(const QRect& row, int scroll, const QFont&) {
  rect_ = row;
  // The field is a real child widget, so it must subtract the scroll position to line up with its
  // drawn row; it is 2 px shorter than the row.
  field_->setGeometry(row.left(), row.top() - scroll, row.width(), row.height() - 2);
  field_->show();
}

std::string SideBarEdit::GetText() const { return platform::FromQt(field_->text()); }

void SideBarEdit::SetText(const std::string& text) { field_->setText(platform::ToQt(text)); }

void SideBarEdit::Hide() { field_->hide(); }

} // namespace colorohm
