#include "maintenance/common/WizardProgram.h"

#include "platform/registry/Registry.h"
#include "platform/text/Text.h"

#include <filesystem>

namespace maintenance {

void WriteProgramPath(platform::RegistryStore& store, std::string_view rootKey,
                      const std::string& executablePath) {
  if (executablePath.empty()) return;
  platform::RegKey key;
  if (store.CreateKey(platform::Hive::LocalMachine, rootKey, key) != platform::RegResult::Ok)
    return;
  key.SetValue("Chemin", platform::Cp1252FromUtf8(executablePath));
}

std::string ProgramTitle(const std::string& executablePath, std::string_view wizardName) {
  const std::string stem = std::filesystem::path(executablePath).stem().string();
  return stem.empty() ? std::string(wizardName) : platform::Cp1252FromUtf8(stem);
}

} // namespace maintenance
