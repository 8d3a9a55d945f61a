/*
 * Decides whether a wizard may remove itself, and carries the removal out. RunSelfRemovalCheck
 * first counts the application subkeys under the wizard's key. Only a count of exactly 0 leads to
 * RemoveWizard. RemoveWizard clears the subkeys, deletes the wizard key through the suite root,
 * and then unlinks the program file and tries its folder. A store that cannot be read gives -1,
 * which is not 0, so nothing is removed.
 */
#include "maintenance/common/SelfRemoval.h"

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace maintenance {
namespace {

using platform::Hive;
using platform::KeyAccess;
using platform::RegResult;

// For wizardName "KavelRepair" this gives Software\Apps Kavel\KavelRepair.
std::string WizardKeyPath(std::string_view wizardName) {
  return std::string(kSuiteRootKey) + "\\" + std::string(wizardName);
}

void RemoveProgramFile(const std::string& executablePath) {
  struct stat st {};
  // lstat does not follow a symbolic link, so only a regular file standing at the path itself is
  // unlinked; anything else leaves both the file and the folder in place.
  if (executablePath.empty() || lstat(executablePath.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return;
  if (::unlink(executablePath.c_str()) != 0) return;
  const std::size_t slash = executablePath.rfind('/');
  // Without a slash there is no folder part, and a slash at position 0 would make the folder
  // empty; "/opt/kavel/repair" leads to rmdir of "/opt/kavel".
  if (slash == std::string::npos || slash == 0) return;
  // rmdir refuses a folder that still holds anything, which is the rule wanted here.
  ::rmdir(executablePath.substr(0, slash).c_str());
}

} // namespace

int CountRegisteredApplications(platform::RegistryStore& store, std::string_view wizardName) {
  platform::RegKey key;
  const RegResult opened =
      store.OpenKey(Hive::LocalMachine, WizardKeyPath(wizardName), KeyAccess::Read, key);
  // A missing wizard key counts as no applications, so the removal goes ahead.
  if (opened == RegResult::NotFound) return 0;
  std::vector<std::string> names;
  if (opened != RegResult::Ok || key.ReadSubKeyNames(names) != RegResult::Ok) return -1;
  int count = 0;
  for (const std::string& name : names)
    if (!name.empty() && name != "KavelRepair" && name != "KavelUpdate") ++count;
  return count;
}

void RemoveWizard(platform::RegistryStore& store, std::string_view wizardName,
                  const std::string& executablePath) {
  platform::RegKey key;
  if (store.OpenKey(Hive::LocalMachine, WizardKeyPath(wizardName), KeyAccess::Full, key) ==
      RegResult::Ok) {
    std::string name;
    // Index 0 is asked for each time because a deletion moves the next subkey to the front; the
    // loop ends when none is left or a deletion fails.
    while (key.EnumKey(0, name) == RegResult::Ok && key.DeleteSubKey(name) == RegResult::Ok) {
    }
    key.Close();
  }
  platform::RegKey root;
  // A suite key left behind names no program and holds nothing of the user's.
  if (store.OpenKey(Hive::LocalMachine, kSuiteRootKey, KeyAccess::Full, root) == RegResult::Ok)
    (void)root.DeleteSubKey(wizardName);
  // The file is removed even when the registry steps failed.
  RemoveProgramFile(executablePath);
}

SelfRemovalOutcome RunSelfRemovalCheck(platform::RegistryStore& store, std::string_view wizardName,
                                       const std::string& executablePath) {
  // -1 (key unreadable) also differs from 0, so the result is Kept with nothing changed.
  if (CountRegisteredApplications(store, wizardName) != 0) return SelfRemovalOutcome::Kept;
  RemoveWizard(store, wizardName, executablePath);
  return SelfRemovalOutcome::Removed;
}

} // namespace maintenance
