#include "maintenance/repair/app/KavelRepairApp.h"

#include "maintenance/common/AppRegistry.h"
#include "maintenance/common/SelfRemoval.h"
#include "maintenance/common/WizardProgram.h"
#include "platform/resources/Resources.h"
#include "platform/ui/MessageBoxes.h"

namespace maintenance {
namespace {

constexpr int kSocketsFailed = 103;
constexpr int kAlreadyRunning = 118;

} // namespace

CKavelRepairApp::CKavelRepairApp(RepairStartup startup) : startup_(std::move(startup)) {}

void CKavelRepairApp::ShowMessage(int id, bool errorIcon) {
  startup_.prepareWindows();
  platform::Message message;
  message.text = startup_.resources.String(id);
  message.caption = ProgramTitle(startup_.executablePath, kRepairWizardName);
  message.icon = errorIcon ? platform::MessageIcon::Stop : platform::MessageIcon::None;
  startup_.messages.Show(message);
}

RepairStart CKavelRepairApp::InitInstance(std::span<const std::string> arguments) {
  CRepairCommandLineInfo commandLine;
  commandLine.ParseArguments(arguments);
  silent_ = commandLine.silent;

  if (commandLine.uninstall) {
    RunSelfRemovalCheck(startup_.store, kRepairWizardName, startup_.executablePath);
    return RepairStart::SelfRemovalChecked;
  }

  // A lock that cannot be set up at all does not keep the program from running, as a mutex that
  // fails for any reason but an existing one does not.
  if (mutex_.Acquire(kRepairMutexName) == platform::InstanceLockResult::HeldElsewhere) {
    if (!silent_) ShowMessage(kAlreadyRunning, true);
    return RepairStart::AlreadyRunning;
  }

  startup_.prepareWindows();
  if (!startup_.socketLayerWorks()) {
    ShowMessage(kSocketsFailed, false);
    mutex_.Release();
    return RepairStart::SocketsFailed;
  }

  WriteProgramPath(startup_.store, kRepairRootKey, startup_.executablePath);
  if (startup_.openWindow) startup_.openWindow(ChooseRepairWindow(commandLine), silent_);
  mutex_.Release();
  return RepairStart::WindowClosed;
}

} // namespace maintenance
