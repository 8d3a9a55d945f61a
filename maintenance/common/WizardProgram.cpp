/*
 * The start-up sequence both wizards share. RunWizardProgram goes through a fixed order:
 * self-removal, lock, window system, sockets, "Chemin", and finally the program's own run.
 * ShowMessage sets up the window system before any message box. WriteProgramPath and ProgramTitle
 * supply the registry value and the message caption.
 */
#include "maintenance/common/WizardProgram.h"

#include "maintenance/common/SelfRemoval.h"
#include "platform/registry/Registry.h"
#include "platform/resources/Resources.h"
#include "platform/text/Text.h"
#include "platform/ui/MessageBoxes.h"

#include <filesystem>

namespace maintenance {
namespace {

// The string-table id of the socket failure message.
constexpr int kSocketsFailed = 103;

void ShowMessage(const WizardStartup& startup, const WizardIdentity& identity, int id,
                 bool errorIcon) {
  // Called before every box, because windowsAtOnce may have left the window system unprepared;
  // errorIcon selects the Stop icon.
  startup.prepareWindows();
  startup.messages.Show(
      {.text = startup.resources.String(id),
       .caption = ProgramTitle(startup.executablePath, identity.name),
       .icon = errorIcon ? platform::MessageIcon::Stop : platform::MessageIcon::None});
}

} // namespace

WizardStart RunWizardProgram(const WizardStartup& startup, const WizardIdentity& identity,
                             const WizardSwitches& switches,
                             const std::function<WizardStart()>& run) {
  // Checked before the lock, so the removal check runs even while another copy holds the lock, and
  // it needs no window or socket layer.
  if (switches.uninstall) {
    // Windows' wininit.ini renames at the next start; Linux unlinks the file at once.
    RunSelfRemovalCheck(startup.store, identity.name, startup.executablePath);
    return WizardStart::SelfRemovalChecked;
  }
  platform::InstanceLock lock;
  // Only a lock held elsewhere stops the program; any other outcome lets it go on.
  if (lock.Acquire(identity.mutexName) == platform::InstanceLockResult::HeldElsewhere) {
    if (!switches.silent) ShowMessage(startup, identity, identity.alreadyRunningId, true);
    return WizardStart::AlreadyRunning;
  }
  if (switches.windowsAtOnce) startup.prepareWindows();
  if (!startup.socketLayerWorks()) {
    // This message is shown even for a silent run, and without an icon.
    ShowMessage(startup, identity, kSocketsFailed, false);
    return WizardStart::SocketsFailed;
  }
  // "Chemin" is written only after every check has passed, just before run.
  WriteProgramPath(startup.store, identity.rootKey, startup.executablePath);
  return run();
}

void WriteProgramPath(platform::RegistryStore& store, std::string_view rootKey,
                      const std::string& executablePath) {
  if (executablePath.empty()) return;
  platform::RegKey key;
  if (store.CreateKey(platform::Hive::LocalMachine, rootKey, key) != platform::RegResult::Ok)
    return;
  (void)key.SetValue("Chemin", platform::Cp1252FromUtf8(executablePath));
}

std::string ProgramTitle(const std::string& executablePath, std::string_view wizardName) {
  // "/opt/kavel/KavelRepair.bin" gives "KavelRepair", converted from UTF-8 to Windows-1252; an
  // empty path has an empty stem, so wizardName is used.
  const std::string stem = std::filesystem::path(executablePath).stem().string();
  return stem.empty() ? std::string(wizardName) : platform::Cp1252FromUtf8(stem);
}

} // namespace maintenance
