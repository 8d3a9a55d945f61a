/*
 * Reads the side bar's measures and colours from the widget's Qt style and palette, and bridges
 * the toolkit-free shading to QColor. Each function asks the style or palette of the widget it is
 * given, so results follow whatever style that widget uses. MenuHeight builds a menu bar item
 * option to size an entry as a menu bar would draw it.
 */
#include "colorohm/sidebar/SideBarMetrics.h"

#include "colorohm/sidebar/SideBarMeasures.h"
#include "platform/ui/QtResources.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionMenuItem>
#include <QWidget>

namespace colorohm {

QColor LightenColour(const QColor& colour, double f) {
  // The colour passes through Rgb and back, so QColor shading gives the same channels as the Rgb
  // version.
  return platform::ToQColor(LightenColour(platform::FromQColor(colour), f));
}

int CaptionHeight(const QWidget& widget) {
  return widget.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &widget);
}

int MenuHeight(const QWidget& widget) {
  const QStyle* style = widget.style();
  const QFontMetrics metrics(QApplication::font("QMenuBar"));
  QStyleOptionMenuItem option;
  option.initFrom(&widget);
  option.menuItemType = QStyleOptionMenuItem::Normal;
  option.fontMetrics = metrics;
  // An empty item one text line high, in the menu bar's font, leaves the style to add its own item
  // padding.
  const QSize item =
      style->sizeFromContents(QStyle::CT_MenuBarItem, &option, QSize(0, metrics.height()), nullptr);
  const int margins = style->pixelMetric(QStyle::PM_MenuBarVMargin, nullptr, nullptr) +
                      style->pixelMetric(QStyle::PM_MenuBarPanelWidth, nullptr, nullptr);
  // The vertical margin and panel width apply above and below the item, hence twice.
  return item.height() + 2 * margins;
}

int ScrollThumbWidth(const QWidget& widget) {
  return widget.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &widget);
}

SideBarColours SystemColours(const QWidget& widget) {
  const QPalette& palette = widget.palette();
  // Fields are filled by position, so this order must follow SideBarColours' declaration.
  return {palette.color(QPalette::Highlight),  palette.color(QPalette::HighlightedText),
          palette.color(QPalette::Base),       palette.color(QPalette::Button),
          palette.color(QPalette::ButtonText), palette.color(QPalette::Light),
          palette.color(QPalette::Dark)};
}

} // namespace colorohm
