#pragma once
// What both wizard programs do the same way at start-up: the opening (self-removal on
// "UNINSTALL", the single-instance lock, the window system, the socket layer, "Chemin"), its two
// messages, and how the programs name themselves in message boxes. Each program gives what
// differs (WizardIdentity, WizardSwitches) and runs its own part once the opening is done.

#include <functional>
#include <string>
#include <string_view>

#include "platform/process/InstanceLock.h"

namespace platform {
class MessageBoxes;
class RegistryStore;
class ResourceSet;
} // namespace platform

namespace maintenance {

// What a wizard program reaches the machine through, so that the same start-up runs in the
// program and in tests with a recorded message sink and stand-in windows.
struct WizardStartup {
  platform::RegistryStore& store;
  platform::MessageBoxes& messages;
  const platform::ResourceSet& resources; // the string table of message 103 and the program's
                                          // "already running" message
  std::string executablePath; // the running program (UTF-8): "Chemin", self-removal, the title
  std::function<bool()> socketLayerWorks = platform::SocketLayerWorks;
  // Sets up the window system before the first message box or window; may be called twice.
  std::function<void()> prepareWindows = [] {};
};

// What tells the two programs apart at start-up.
struct WizardIdentity {
  std::string_view name;      // the caption of its messages when its path is unknown
  std::string_view rootKey;   // its key under Software\Apps Kavel
  std::string_view mutexName; // the single-instance lock
  int alreadyRunningId = 0;   // the message a second interactive copy shows
};

// The switches of the command line that the opening reads.
struct WizardSwitches {
  bool uninstall = false;
  bool silent = false;
  // false: the window system waits until the program asks for it (a silent check with nothing
  // to show needs no display).
  bool windowsAtOnce = true;
};

enum class [[nodiscard]] WizardStart{
    SelfRemovalChecked, // "UNINSTALL": the removal check ran, no window
    AlreadyRunning,     // another copy holds the lock (its message unless silent)
    SocketsFailed,      // message 103
    NothingToShow,      // silent: the check failed or found no update; no window
    WindowClosed,       // the program's window ran and closed
};

// The program's whole life: "UNINSTALL" runs the self-removal check and ends; otherwise the lock
// is taken (another copy holding it: the "already running" message unless silent, then the end;
// a lock that cannot be set up at all does not keep the program from running, as a mutex that
// fails for any reason but an existing one does not), the window system is set up, the socket
// layer checked (message 103 on failure), "Chemin" written, and run called. The lock is released
// before this returns.
WizardStart RunWizardProgram(const WizardStartup& startup, const WizardIdentity& identity,
                             const WizardSwitches& switches,
                             const std::function<WizardStart()>& run);

// Writes the executable's path (UTF-8) into "Chemin" of the wizard's root key, in the store's
// code page. Failures are of no concern to the user: the value only helps other programs find
// this one.
void WriteProgramPath(platform::RegistryStore& store, std::string_view rootKey,
                      const std::string& executablePath);

// The caption of message boxes that have none of their own: the program file's name without its
// extension, or wizardName when the path is unknown.
std::string ProgramTitle(const std::string& executablePath, std::string_view wizardName);

} // namespace maintenance
