#pragma once
// What a screen reader meets in a window, checked in process: the tree of QAccessible interfaces
// from the window down, as assistive tools walk it.

#include <QStringList>

class QWidget;

namespace test_support {

// One line per control of window a screen reader cannot announce: a visible control that takes
// the focus or carries a value, without a name or with a role that says nothing of what it is
// (client, pane, none). The rows of lists and trees, their contents, are not walked. Each line
// names the control's class, object name and control id.
QStringList AccessibilityFaults(QWidget* window);

} // namespace test_support
