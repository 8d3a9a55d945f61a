#include "maintenance/update/app/KavelUpdateApp.h"

#include "maintenance/common/AppRegistry.h"

namespace maintenance {
namespace {

constexpr WizardIdentity kUpdateIdentity{.name = kUpdateWizardName,
                                         .rootKey = kUpdateRootKey,
                                         .mutexName = kUpdateMutexName,
                                         .alreadyRunningId = 115};

} // namespace

CKavelUpdateApp::CKavelUpdateApp(UpdateStartup startup) : startup_(std::move(startup)) {}

UpdateStart CKavelUpdateApp::InitInstance(std::span<const std::string> arguments) {
  line_.ParseArguments(arguments);
  // Silent mode needs no display until it has something to show: it can run from a login
  // script or cron without one.
  return RunWizardProgram(
      startup_, kUpdateIdentity,
      {.uninstall = line_.uninstall, .silent = line_.silent, .windowsAtOnce = !line_.silent},
      [this] { return Run(); });
}

UpdateStart CKavelUpdateApp::Run() {
  if (line_.silent) {
    if (!startup_.check) return UpdateStart::NothingToShow;
    const CheckResult result = startup_.check({line_.programGiven, line_.programName}, updates_);
    if (result.Failed() || updates_.count == 0) return UpdateStart::NothingToShow;
    startup_.prepareWindows();
  }
  if (startup_.openWizard) startup_.openWizard(line_, updates_);
  return UpdateStart::WindowClosed;
}

} // namespace maintenance
