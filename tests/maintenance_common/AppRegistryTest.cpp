/*
 * Tests the application-table reading of the maintenance code against a registry store kept in a
 * scratch folder. The fixture's Register writes an application subkey under the repair root with
 * the display name as default value, plus folder, version, check file and icon values. Each test
 * builds such keys and then checks what ReadStringValue, EnumerateApps, LoadAppRecord and
 * OpenAppKey leave in an AppTable, such as which keys are accepted, their order, the last folder
 * and the capacity cut-off.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "maintenance/common/AppRegistry.h"
#include "platform/registry/Registry.h"
#include "tests/maintenance_common/TestFolder.h"

namespace maintenance {
namespace {

using platform::Hive;
using platform::RegKey;
using platform::RegResult;
using testing::TestFolder;

class AppRegistryTest : public ::testing::Test {
 protected:
  TestFolder folder;
  // Declared after folder so the folder exists when the store's path is taken from it; swapping
  // the two members would use it before construction.
  platform::RegistryStore store{folder.File("registry.db")};

  // An application subkey under the repair wizard's key; an empty folder leaves "Chemin" out.
  void Register(const std::string& key, const std::string& displayName, const std::string& folder,
                const std::string& checkFile = "") {
    RegKey app;
    // ASSERT inside a void helper only returns from the helper, so a failed write ends Register
    // while the calling test keeps running.
    ASSERT_EQ(store.CreateKey(Hive::LocalMachine, std::string(kRepairRootKey) + "\\" + key, app),
              RegResult::Ok);
    ASSERT_EQ(app.SetValue("", displayName), RegResult::Ok);
    if (!folder.empty()) {
      ASSERT_EQ(app.SetValue("Chemin", folder), RegResult::Ok);
    }
    ASSERT_EQ(app.SetValue("Version", "2.0.0.39"), RegResult::Ok);
    ASSERT_EQ(app.SetValue("FichierConfig", checkFile), RegResult::Ok);
    ASSERT_EQ(app.SetValue("Icon", "icone.png"), RegResult::Ok);
  }
};

TEST_F(AppRegistryTest, ReadStringValueDistinguishesMissingEmptyAndNulTerminated) {
  RegKey key;
  ASSERT_EQ(store.CreateKey(Hive::LocalMachine, "Software\\Apps Kavel\\Essai", key), RegResult::Ok);
  ASSERT_EQ(key.SetValue("Vide", ""), RegResult::Ok);
  // Sixteen bytes with a NUL after "/opt/outil" (ten characters), so the read below must stop at
  // the NUL.
  ASSERT_EQ(key.SetValue("Chemin", std::string("/opt/outil\0reste", 16)), RegResult::Ok);
  ASSERT_EQ(key.SetValue("Nombre", "12", platform::ValueType::Dword), RegResult::Ok);

  // Preset so the test can tell that a missing value clears the output rather than leaving it.
  std::string out = "stale";
  EXPECT_FALSE(ReadStringValue(key, "Absent", out));
  EXPECT_EQ(out, "");
  out = "stale";
  EXPECT_TRUE(ReadStringValue(key, "Vide", out));
  EXPECT_EQ(out, "");
  // Lower-case name: the lookup is expected to ignore case.
  EXPECT_TRUE(ReadStringValue(key, "chemin", out));
  EXPECT_EQ(out, "/opt/outil");
  EXPECT_TRUE(ReadStringValue(key, "Nombre", out)); // the type is ignored
  EXPECT_EQ(out, "12");
  EXPECT_FALSE(ReadStringValue(key, "", out)); // no default value yet
}

TEST_F(AppRegistryTest, EnumeratesAcceptedApplicationsInOrder) {
  const std::string first = folder.MakeFolder("Alpha");
  const std::string second = folder.MakeFolder("Beta");
  Register("Beta", "Beta 1.5", second, "/x/beta.chk");
  Register("alpha", "Alpha 2.0", first, "/x/alpha.chk");
  Register("Gamma", "Gamma 1.0", folder.File("absent")); // folder does not exist
  Register("Delta", "Delta 1.0", "");                    // no "Chemin"
  RegKey noName;
  ASSERT_EQ(store.CreateKey(Hive::LocalMachine, std::string(kRepairRootKey) + "\\Epsilon", noName),
            RegResult::Ok);
  ASSERT_EQ(noName.SetValue("Chemin", first), RegResult::Ok); // no default value

  AppTable table;
  EnumerateApps(store, table, kRepairRootKey, true);

  // Gamma's folder does not exist, Delta has no "Chemin" and Epsilon has no default value, so only
  // Alpha and Beta are expected, Alpha first though registered second.
  ASSERT_EQ(table.count, 2);
  EXPECT_EQ(table.records[0].displayName, "Alpha 2.0");
  EXPECT_EQ(table.records[0].checkFile, "/x/alpha.chk");
  EXPECT_EQ(table.records[0].versionText, "2.0.0.39");
  EXPECT_EQ(table.records[0].iconFile, "icone.png");
  EXPECT_EQ(table.records[1].displayName, "Beta 1.5");
}

TEST_F(AppRegistryTest, LastFolderIsKeptInTheTableAndTheCurrentDirectoryIsLeftAlone) {
  const std::filesystem::path before = std::filesystem::current_path();
  const std::string first = folder.MakeFolder("Alpha");
  const std::string second = folder.MakeFolder("Beta");
  Register("alpha", "Alpha 2.0", first);
  Register("Beta", "Beta 1.5", second);
  Register("Gamma", "Gamma 1.0", folder.File("absent"));

  AppTable table;
  EnumerateApps(store, table, kRepairRootKey, true);

  ASSERT_EQ(table.count, 2);
  // Beta is the last accepted application; Gamma, registered after it, is rejected and so does not
  // replace the folder.
  EXPECT_EQ(table.diskFolder, second);
  EXPECT_EQ(std::filesystem::current_path(), before);
}

TEST_F(AppRegistryTest, UpdateWizardDoesNotReadTheCheckFile) {
  Register("Alpha", "Alpha 2.0", folder.MakeFolder("Alpha"), "/x/alpha.chk");
  AppTable table;
  // With false the check file is expected empty even though "FichierConfig" is set, while the
  // version is still read.
  EXPECT_TRUE(LoadAppRecord(store, table, std::string(kRepairRootKey) + "\\Alpha", false));
  EXPECT_EQ(table.records[0].checkFile, "");
  EXPECT_EQ(table.records[0].versionText, "2.0.0.39");
}

TEST_F(AppRegistryTest, EmptyDefaultValueIsAccepted) {
  Register("Alpha", "", folder.MakeFolder("Alpha"));
  AppTable table;
  EXPECT_TRUE(LoadAppRecord(store, table, std::string(kRepairRootKey) + "\\Alpha", true));
  EXPECT_EQ(table.count, 1);
  EXPECT_EQ(table.records[0].displayName, "");
}

TEST_F(AppRegistryTest, MissingRootOrKeyLeavesTheTableEmpty) {
  AppTable table;
  EnumerateApps(store, table, kRepairRootKey, true);
  EXPECT_FALSE(LoadAppRecord(store, table, std::string(kRepairRootKey) + "\\Absent", true));
  EXPECT_EQ(table.count, 0);
  // A missing path yields a key that is not open rather than a failure code.
  EXPECT_FALSE(OpenAppKey(store, "Software\\Absent").IsOpen());
}

TEST_F(AppRegistryTest, ApplicationsPastFiftyAreIgnored) {
  const std::string appFolder = folder.MakeFolder("App");
  for (int i = 0; i < kAppTableCapacity + 5; ++i) {
    char key[16];
    // Zero-padded names (App00 to App54) keep name order equal to i, so the last kept record at
    // capacity 50 is App49.
    std::snprintf(key, sizeof key, "App%02d", i);
    RegKey app;
    ASSERT_EQ(store.CreateKey(Hive::LocalMachine, std::string(kRepairRootKey) + "\\" + key, app),
              RegResult::Ok);
    ASSERT_EQ(app.SetValue("", key), RegResult::Ok);
    ASSERT_EQ(app.SetValue("Chemin", appFolder), RegResult::Ok);
  }
  AppTable table;
  EnumerateApps(store, table, kRepairRootKey, true);
  EXPECT_EQ(table.count, kAppTableCapacity);
  EXPECT_EQ(table.records[kAppTableCapacity - 1].displayName, "App49");
}

} // namespace
} // namespace maintenance
