#pragma once
// The facts of a Linux system that stand where Windows facts cannot exist: the distribution and
// its version (os-release), the kernel and the desktop session. No Qt. Texts are UTF-8.

#include <string>
#include <string_view>

namespace maintenance {

struct LinuxSystem {
  std::string distribution; // PRETTY_NAME, else NAME, else "Linux"
  std::string version;      // VERSION_ID, else VERSION; empty when neither is given
  std::string kernel;       // uname: release (and machine)
  std::string session;      // $XDG_CURRENT_DESKTOP, else $DESKTOP_SESSION; empty without one
};

// Reads the distribution fields of an os-release text: KEY=value lines, the value unquoted
// ("..." or '...', with \" \\ \$ \` escapes inside double quotes); comments, blank and broken
// lines are skipped, and control characters are dropped from values.
LinuxSystem ParseOsRelease(std::string_view text);

// This machine's: /etc/os-release, else /usr/lib/os-release (at most 64 KiB, a regular file).
LinuxSystem ThisLinuxSystem();

} // namespace maintenance
