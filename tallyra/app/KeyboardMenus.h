#pragma once
// Context menus from the keyboard in all the program's windows. The Menu key already asks the
// focused control for its menu at its current item (a list's current row, a text field's
// cursor); Shift+F10 does the same, as it does on Windows.

class QCoreApplication;

namespace tallyra {

// Installs the filter that turns Shift+F10 into the focused control's menu, for the run of app.
void OpenMenusFromTheKeyboard(QCoreApplication& app);

} // namespace tallyra
