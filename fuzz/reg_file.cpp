// REGEDIT4 files, parsed and, when they parse, imported into a store in a private folder. An
// import that fails leaves the store as it was; the store is emptied after each run.

#include "fuzz/FuzzFolder.h"
#include "platform/registry/RegFile.h"
#include "platform/registry/Registry.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr platform::Hive kHives[] = {platform::Hive::LocalMachine, platform::Hive::ClassesRoot};

platform::RegistryStore& Store() {
  static platform::RegistryStore store(fuzz::Folder().File("registry.db"));
  return store;
}

std::vector<std::string> TopKeys(platform::Hive hive) {
  std::vector<std::string> names;
  platform::RegKey root;
  if (Store().OpenKey(hive, "", platform::KeyAccess::Read, root) != platform::RegResult::Ok)
    return names;
  std::string name;
  for (int i = 0; root.EnumKey(i, name) == platform::RegResult::Ok; ++i) names.push_back(name);
  return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<platform::RegFileEntry> entries;
  platform::RegFileError error;
  if (!platform::ParseRegFile(bytes, entries, error)) return 0;

  platform::RegistryStore& store = Store();
  if (!platform::ImportRegFile(store, bytes, error)) {
    for (const platform::Hive hive : kHives)
      if (!TopKeys(hive).empty()) std::abort();
    return 0;
  }
  for (const platform::Hive hive : kHives) {
    for (const std::string& name : TopKeys(hive)) {
      // Run for its own faults: a name holding a line break is rightly refused.
      std::string exported;
      static_cast<void>(platform::ExportRegFile(store, hive, name, exported, error));
      if (store.DeleteTree(hive, name) != platform::RegResult::Ok) std::abort();
    }
    platform::RegKey root;
    if (store.OpenKey(hive, "", platform::KeyAccess::Full, root) != platform::RegResult::Ok)
      continue;
    std::string name, value;
    platform::ValueType type;
    while (root.EnumValue(0, name, value, type) == platform::RegResult::Ok)
      if (root.DeleteValue(name) != platform::RegResult::Ok) std::abort();
  }
  return 0;
}
