#pragma once
// KavelRepair, the repair wizard program.
//
//   CKavelRepairApp  the application object: its command line and the one window it opens, after
//                    the opening both wizards share (maintenance/common/WizardProgram.h)
//   ProgramMain.h    the program's main, given the window that shows the wizard
//
// The application object reaches the machine only through what it is given (RepairStartup), so
// the same start-up runs in the program and in tests with a recorded message sink and a stand-in
// window.

#include "maintenance/common/WizardProgram.h"
#include "maintenance/repair/RepairCommandLine.h"

#include <functional>
#include <span>
#include <string>

namespace maintenance {

struct RepairStartup : WizardStartup {
  // Runs the chosen window modally and returns when it closes.
  std::function<void(const RepairWindowChoice& choice, bool silent)> openWindow = nullptr;
};

// The outcomes of a start: SelfRemovalChecked, AlreadyRunning (message 118 unless silent),
// SocketsFailed (message 103), WindowClosed (the chosen window ran and closed).
using RepairStart = WizardStart;

class CKavelRepairApp {
 public:
  explicit CKavelRepairApp(RepairStartup startup);

  // The whole life of the program for the parameters after its name; the lock is released before
  // it returns.
  RepairStart InitInstance(std::span<const std::string> arguments);

  bool Silent() const { return silent_; }

 private:
  RepairStartup startup_;
  bool silent_ = false;
};

} // namespace maintenance
