#include "maintenance/update/app/KavelUpdateApp.h"

#include "maintenance/common/AppRegistry.h"
#include "maintenance/common/SelfRemoval.h"
#include "maintenance/common/WizardProgram.h"
#include "platform/resources/Resources.h"
#include "platform/ui/MessageBoxes.h"

namespace maintenance {
namespace {

constexpr int kSocketsFailed = 103;
constexpr int kAlreadyRunning = 115;

} // namespace

CKavelUpdateApp::CKavelUpdateApp(UpdateStartup startup) : startup_(std::move(startup)) {}

void CKavelUpdateApp::ShowMessage(int id, bool errorIcon) {
  startup_.prepareWindows();
  platform::Message message;
  message.text = startup_.resources.String(id);
  message.caption = ProgramTitle(startup_.executablePath, kUpdateWizardName);
  message.icon = errorIcon ? platform::MessageIcon::Stop : platform::MessageIcon::None;
  startup_.messages.Show(message);
}

UpdateStart CKavelUpdateApp::InitInstance(std::span<const std::string> arguments) {
  line_.ParseArguments(arguments);

  if (line_.uninstall) {
    // Windows' wininit.ini renames at the next start; Linux unlinks the file at once.
    RunSelfRemovalCheck(startup_.store, kUpdateWizardName, startup_.executablePath);
    return UpdateStart::SelfRemovalChecked;
  }

  // A lock that cannot be set up at all does not keep the program from running, as a mutex that
  // fails for any reason but an existing one does not.
  if (mutex_.Acquire(kUpdateMutexName) == platform::InstanceLockResult::HeldElsewhere) {
    if (!line_.silent) ShowMessage(kAlreadyRunning, true);
    return UpdateStart::AlreadyRunning;
  }
  const UpdateStart outcome = Run();
  mutex_.Release();
  return outcome;
}

UpdateStart CKavelUpdateApp::Run() {
  // Silent mode needs no display until it has something to show: it can run from a login
  // script or cron without one.
  if (!line_.silent) startup_.prepareWindows();
  if (!startup_.socketLayerWorks()) {
    ShowMessage(kSocketsFailed, false);
    return UpdateStart::SocketsFailed;
  }
  WriteProgramPath(startup_.store, kUpdateRootKey, startup_.executablePath);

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
