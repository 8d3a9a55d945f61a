#pragma once
// Ties a program's windows to its desktop entry, so that docks and task bars show its name and
// icon.

namespace platform {

// For the program whose entry is solvane-<program in lower case>.desktop: that name is the
// Wayland app id (and what Qt passes to the desktop as the entry), and `program` the X11 window
// class (WM_CLASS), which the entry names in StartupWMClass. Both stay the same however the
// program is started: through its link in /usr/bin, whose name Qt would otherwise take, or not.
// Called before the application object is made.
void MatchDesktopEntry(const char* program);

} // namespace platform
