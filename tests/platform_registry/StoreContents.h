#pragma once
// Writing and reading back a store's contents in a few words, for the store's tests.

#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace registry_test {

// Sets one value in the store at `storePath`, opened alone for this write.
inline void PutValue(const std::string& storePath, std::string_view keyPath, std::string_view name,
                     std::string_view data) {
  platform::RegistryStore store(storePath);
  platform::RegKey key;
  ASSERT_EQ(store.CreateKey(platform::Hive::LocalMachine, keyPath, key), platform::RegResult::Ok);
  ASSERT_EQ(key.SetValue(name, data), platform::RegResult::Ok);
}

// A value's data, or "<missing>".
inline std::string GetValue(platform::RegistryStore& store, std::string_view keyPath,
                            std::string_view name) {
  platform::RegKey key;
  std::string data;
  if (store.OpenKey(platform::Hive::LocalMachine, keyPath, platform::KeyAccess::Read, key) !=
          platform::RegResult::Ok ||
      key.QueryValue(name, data) != platform::RegResult::Ok)
    return "<missing>";
  return data;
}

// The local-machine hive (or the subtree at `keyPath`) one key a line, indented by depth, its
// values after its name; a key with subkeys ends in '/' when `markSubkeys`.
inline std::vector<std::string> Dump(platform::RegistryStore& store, std::string_view keyPath = "",
                                     bool markSubkeys = false) {
  std::vector<platform::RegTreeKey> keys;
  EXPECT_EQ(store.ReadTree(platform::Hive::LocalMachine, keyPath, keys), platform::RegResult::Ok);
  std::vector<std::string> lines;
  for (const auto& key : keys) {
    std::string line = std::string(key.depth, ' ') + key.name;
    if (markSubkeys && key.hasSubkeys) line += '/';
    for (const auto& value : key.values) line += " " + value.name + "=" + value.data;
    lines.push_back(line);
  }
  return lines;
}

} // namespace registry_test
