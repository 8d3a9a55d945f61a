#pragma once
// What the update check's tests set up beside their servers: a file a server serves, and an
// application installed under KavelUpdate's key.

#include "maintenance/common/AppRegistry.h"
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace check_fixtures {

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The application key, named key, with its "Version".
inline void InstallApplication(platform::RegistryStore& store, const std::string& key,
                               const std::string& version) {
  platform::RegKey appKey;
  ASSERT_EQ(store.CreateKey(platform::Hive::LocalMachine,
                            std::string(maintenance::kUpdateRootKey) + "\\" + key, appKey),
            platform::RegResult::Ok);
  ASSERT_EQ(appKey.SetValue("", key), platform::RegResult::Ok);
  ASSERT_EQ(appKey.SetValue("Version", version), platform::RegResult::Ok);
}

} // namespace check_fixtures
