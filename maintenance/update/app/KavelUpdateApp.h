#pragma once
// KavelUpdate, the update wizard program.
//
//   CKavelUpdateApp  the application object: its command line, the silent check and the wizard
//                    sheet, after the opening both wizards share
//                    (maintenance/common/WizardProgram.h)
//   main.cpp         the program's main: the machine, the one update check, the wizard sheet
//
// The application object reaches the machine only through what it is given (UpdateStartup), so
// the same start-up runs in the program and in tests with a recorded message sink, a scripted
// check and a stand-in window.

#include "maintenance/common/WizardProgram.h"
#include "maintenance/update/UpdateCheck.h"
#include "maintenance/update/UpdateCommandLine.h"
#include "maintenance/update/UpdateList.h"

#include <functional>
#include <span>
#include <string>

namespace maintenance {

struct UpdateStartup : WizardStartup {
  // The silent check, run on this thread before any window.
  std::function<CheckResult(const CheckScope& scope, UpdateList& updates)> check = nullptr;
  // Runs the wizard sheet modally and returns when it closes.
  std::function<void(const UpdateCommandLine& line, UpdateList& updates)> openWizard = nullptr;
};

// The outcomes of a start: SelfRemovalChecked, AlreadyRunning (message 115 unless silent),
// SocketsFailed (message 103), NothingToShow (silent: the check failed or found no update),
// WindowClosed (the wizard ran and closed).
using UpdateStart = WizardStart;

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

  UpdateStartup startup_;
  UpdateCommandLine line_;
  UpdateList updates_;
};

} // namespace maintenance
