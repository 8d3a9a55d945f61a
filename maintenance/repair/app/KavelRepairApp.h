#pragma once
// KavelRepair, the repair wizard program.
//
//   CKavelRepairApp  the application object: command line, self-removal, single instance, the
//                    socket-layer check, "Chemin", and the one window it opens
//   ProgramMain.h    the program's main, given the window that shows the wizard
//
// The application object reaches the machine only through what it is given (RepairStartup), so
// the same start-up runs in the program and in tests with a recorded message sink and a stand-in
// window.

#include "maintenance/repair/RepairCommandLine.h"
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

struct RepairStartup {
  platform::RegistryStore& store;
  platform::MessageBoxes& messages;
  const platform::ResourceSet& resources; // the string table of messages 103 and 118
  std::string executablePath; // the running program (UTF-8): "Chemin", self-removal, the title
  std::function<bool()> socketLayerWorks = platform::SocketLayerWorks;
  // Sets up the window system before the first message box or window; may be called twice.
  std::function<void()> prepareWindows = [] {};
  // Runs the chosen window modally and returns when it closes.
  std::function<void(const RepairWindowChoice& choice, bool silent)> openWindow = nullptr;
};

enum class RepairStart {
  SelfRemovalChecked, // "UNINSTALL": the removal check ran, no window
  AlreadyRunning,     // another copy holds the lock (message 118 unless silent)
  SocketsFailed,      // message 103
  WindowClosed,       // the chosen window ran and closed
};

class CKavelRepairApp {
 public:
  explicit CKavelRepairApp(RepairStartup startup);

  // The whole life of the program for the parameters after its name; the lock is released before
  // it returns.
  RepairStart InitInstance(std::span<const std::string> arguments);

  bool Silent() const { return silent_; }

 private:
  void ShowMessage(int id, bool errorIcon);

  RepairStartup startup_;
  platform::InstanceLock mutex_;
  bool silent_ = false;
};

} // namespace maintenance
