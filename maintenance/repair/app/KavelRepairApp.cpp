#include "maintenance/repair/app/KavelRepairApp.h"

#include "maintenance/common/AppRegistry.h"
#include "maintenance/common/SelfRemoval.h"
#include "platform/registry/Registry.h"
#include "platform/resources/Resources.h"
#include "platform/text/Text.h"
#include "platform/ui/MessageBoxes.h"

#include <filesystem>

namespace maintenance {
namespace {

constexpr int kSocketsFailed = 103;
constexpr int kAlreadyRunning = 118;

// Failures are of no concern to the user: the value only helps other programs find this one.
void WriteProgramPath(platform::RegistryStore& store, const std::string& executablePath) {
  if (executablePath.empty()) return;
  platform::RegKey key;
  if (store.CreateKey(platform::Hive::LocalMachine, kRepairRootKey, key) != platform::RegResult::Ok)
    return;
  key.SetValue("Chemin", platform::Cp1252FromUtf8(executablePath));
}

} // namespace

std::string ProgramTitle(const std::string& executablePath) {
  const std::string stem = std::filesystem::path(executablePath).stem().string();
  return stem.empty() ? std::string(kRepairWizardName) : platform::Cp1252FromUtf8(stem);
}

CKavelRepairApp::CKavelRepairApp(RepairStartup startup) : startup_(std::move(startup)) {}

void CKavelRepairApp::ShowMessage(int id, bool errorIcon) {
  startup_.prepareWindows();
  platform::Message message;
  message.text = startup_.resources.String(id);
  message.caption = ProgramTitle(startup_.executablePath);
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

  WriteProgramPath(startup_.store, startup_.executablePath);
  if (startup_.openWindow) startup_.openWindow(ChooseRepairWindow(commandLine), silent_);
  mutex_.Release();
  return RepairStart::WindowClosed;
}

} // namespace maintenance
