#pragma once
// KavelUpdate, the update wizard program.
//
//   CKavelUpdateApp  the application object: command line, self-removal, single instance, the
//                    socket-layer check, "Chemin", the silent check, and the wizard sheet
//   ProgramMain.h    the program's main, given the window that shows the wizard
//
// The application object reaches the machine only through what it is given (UpdateStartup), so
// the same start-up runs in the program and in tests with a recorded message sink, a scripted
// check and a stand-in window.

#include "maintenance/update/UpdateCheck.h"
#include "maintenance/update/UpdateCommandLine.h"
#include "maintenance/update/UpdateList.h"
#include "platform/process/InstanceLock.h"

#include <functional>
#include <span>
#include <string>

namespace platform {
class MessageBoxes;
class RegistryStore;
class ResourceSet;
} // namespace platform

namespace maintenance {

struct UpdateStartup {
  platform::RegistryStore& store;
  platform::MessageBoxes& messages;
  const platform::ResourceSet& resources; // the string table of messages 103 and 115
  std::string executablePath; // the running program (UTF-8): "Chemin", self-removal, the title
  std::function<bool()> socketLayerWorks = platform::SocketLayerWorks;
  // Sets up the window system before the first message box or window; may be called twice.
  std::function<void()> prepareWindows = [] {};
  // The silent check, run on this thread before any window.
  std::function<CheckResult(const CheckScope& scope, UpdateList& updates)> check = nullptr;
  // Runs the wizard sheet modally and returns when it closes.
  std::function<void(const UpdateCommandLine& line, UpdateList& updates)> openWizard = nullptr;
};

enum class UpdateStart {
  SelfRemovalChecked, // "UNINSTALL": the removal check ran, no window
  AlreadyRunning,     // another copy holds the lock (message 115 unless silent)
  SocketsFailed,      // message 103
  NothingToShow,      // silent: the check failed or found no update; no window
  WindowClosed,       // the wizard ran and closed
};

class CKavelUpdateApp {
 public:
  explicit CKavelUpdateApp(UpdateStartup startup);

  // The whole life of the program for the parameters after its name; the lock is released before
  // it returns.
  UpdateStart InitInstance(std::span<const std::string> arguments);

  const UpdateCommandLine& CommandLine() const { return line_; }
  const UpdateList& Updates() const { return updates_; }

 private:
  UpdateStart Run();
  void ShowMessage(int id, bool errorIcon);

  UpdateStartup startup_;
  platform::InstanceLock mutex_;
  UpdateCommandLine line_;
  UpdateList updates_;
};

} // namespace maintenance
