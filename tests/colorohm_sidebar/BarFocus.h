#pragma once
// Where the keyboard is inside a side bar, as the tests write it: "header N", "link ID" or "bar";
// nothing when the bar itself does not have the focus.

#include "colorohm/sidebar/SideBar.h"

#include <QApplication>
#include <QString>

#include <optional>

namespace colorohm {

inline std::optional<QString> BarFocus(const CSideBar& bar) {
  if (QApplication::focusWidget() != &bar) return std::nullopt;
  const auto element = bar.FocusedElement();
  if (!element) return QStringLiteral("bar");
  return element->second ? QStringLiteral("link %1").arg(*element->second)
                         : QStringLiteral("header %1").arg(element->first);
}

} // namespace colorohm
