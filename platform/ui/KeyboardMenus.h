#pragma once
// Context menus from the keyboard in all of a program's windows. The Menu key already asks the
// focused control for its menu at its current item (a list's current row, a text field's cursor);
// Shift+F10 does the same, as it does on Windows.

namespace platform {

// Turns Shift+F10 into the focused control's menu for the rest of the application's run. The
// main windows call it as they are made; once is enough.
void OpenMenusFromTheKeyboard();

} // namespace platform
