#pragma once
// A wizard's "UNINSTALL": once no application is registered under the wizard's key any more, the
// wizard removes its key and its own program file, and its folder when that is then empty. Both
// wizards use it, each with its own name ("KavelRepair" or "KavelUpdate"), whose key is
// Software\Apps Kavel\<name>. No Qt.
//
// Windows deletes a running program's file only at the next start of the system; Linux lets it be
// unlinked at once, which is what is done here. Nothing but the key, that file and that empty
// folder is ever deleted.

#include <string>
#include <string_view>

#include "platform/registry/Registry.h"

namespace maintenance {

inline constexpr std::string_view kSuiteRootKey = "Software\\Apps Kavel";

enum class SelfRemovalOutcome {
  Kept,    // applications remain, or the store could not be read: nothing was changed
  Removed, // removal was carried out (each of its steps as far as it could go)
};

// The subkeys of the wizard's key that are applications: every name but "KavelRepair",
// "KavelUpdate" (compared case-sensitively) and the empty one. -1 when the key exists but cannot
// be read; 0 when it does not exist.
int CountRegisteredApplications(platform::RegistryStore& store, std::string_view wizardName);

// Deletes the wizard key's subkeys one by one from the first (ending at the first that cannot be
// deleted, such as one with subkeys of its own), then the key itself under Software\Apps Kavel,
// then the file at executablePath and, when it is then empty, the folder holding it.
void RemoveWizard(platform::RegistryStore& store, std::string_view wizardName,
                  const std::string& executablePath);

// CountRegisteredApplications, then RemoveWizard when it finds none.
SelfRemovalOutcome RunSelfRemovalCheck(platform::RegistryStore& store, std::string_view wizardName,
                                       const std::string& executablePath);

} // namespace maintenance
