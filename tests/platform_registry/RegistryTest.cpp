/*
 * Tests the registry store through its public calls: a RegistryStore opened on a file path hands
 * out RegKey handles through CreateKey and OpenKey, and each handle then reads, writes, enumerates
 * and deletes values and subkeys. The fixture gives each test a fresh temporary folder and a store
 * path inside a subfolder that does not exist yet, so the store has to create that folder too.
 * Some tests open the same path a second time to check what was kept, change the file's
 * permissions, or point the path at files the store cannot use. The per-user tests set environment
 * variables so that DefaultPath, and the machine layer under it, are chosen from them.
 */
#include "platform/registry/Registry.h"

#include "tests/platform_registry/StoreContents.h"
#include "tests/support/Environment.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sqlite3.h>
#include <sys/stat.h>
#include <vector>

using platform::Hive;
using platform::KeyAccess;
using platform::RegistryStore;
using platform::RegKey;
using platform::RegResult;
using platform::ValueType;
using registry_test::Dump;
using registry_test::GetValue;
using registry_test::PutValue;
using test_support::TempFolder;

namespace {

// Shared by every registry test: a private folder and a store path inside it.
class RegistryTest : public ::testing::Test {
 protected:
  TempFolder folder_;
  // Declared after folder_ because members are initialised in declaration order and this line
  // calls folder_.File.
  std::string storePath_ = folder_.File("store/registry.db");
};

// Calls EnumKey with rising indexes until it returns anything but Ok, so the list stops at the
// first failure and keeps the store's enumeration order.
std::vector<std::string> SubkeyNames(const RegKey& key) {
  std::vector<std::string> names;
  std::string name;
  for (int i = 0; key.EnumKey(i, name) == RegResult::Ok; ++i) names.push_back(name);
  return names;
}

// Writes through one store object, destroys it, then reads through a second object on the same
// path, so the value must have reached the file and not just the first object.
TEST_F(RegistryTest, CreatesStoreAndFolderAndKeepsValuesAcrossOpenings) {
  {
    // The "store" subfolder does not exist yet; IsUsable shows the store created both the folder
    // and the file.
    RegistryStore store(storePath_);
    ASSERT_TRUE(store.IsUsable()) << store.LastError();
    RegKey key;
    ASSERT_EQ(store.CreateKey(Hive::LocalMachine, "Software\\Apps Kavel\\Tallyra", key),
              RegResult::Ok);
    EXPECT_EQ(key.SetValue("Chemin", "C:\\mt.dat"), RegResult::Ok);
  }
  // A second store on the same path, opened only after the first one's scope has closed.
  RegistryStore store(storePath_);
  RegKey key;
  ASSERT_EQ(
      store.OpenKey(Hive::LocalMachine, "Software\\Apps Kavel\\Tallyra", KeyAccess::Read, key),
      RegResult::Ok);
  std::string data;
  EXPECT_EQ(key.QueryValue("Chemin", data), RegResult::Ok);
  EXPECT_EQ(data, "C:\\mt.dat");
}

// Names compare with case folded under Windows-1252, so the second SetValue overwrites the first
// value instead of adding one, while the stored name keeps the spelling it was created with.
TEST_F(RegistryTest, NamesAreCaseInsensitiveUnderCp1252AndKeepTheirFirstCase) {
  RegistryStore store(storePath_);
  RegKey key;
  // "Désinstallation" in Windows-1252, looked up as "DÉSINSTALLATION".
  ASSERT_EQ(store.CreateKey(Hive::LocalMachine, "Software\\\xC9t\xE9", key), RegResult::Ok);
  ASSERT_EQ(key.SetValue("D\xE9sinstallation", "a"), RegResult::Ok);
  ASSERT_EQ(key.SetValue("D\xC9SINSTALLATION", "b"), RegResult::Ok);

  RegKey again;
  // Every letter's case is flipped here, and the key is still found; Path reports the spelling
  // used at creation.
  ASSERT_EQ(store.OpenKey(Hive::LocalMachine, "SOFTWARE\\\xE9T\xC9", KeyAccess::Full, again),
            RegResult::Ok);
  EXPECT_EQ(again.Path(), "Software\\\xC9t\xE9");
  std::string name, data;
  ValueType type{};
  ASSERT_EQ(again.EnumValue(0, name, data, type), RegResult::Ok);
  EXPECT_EQ(name, "D\xE9sinstallation");
  EXPECT_EQ(data, "b");
  // Index 1 being NotFound shows that the two spellings made one value, not two.
  EXPECT_EQ(again.EnumValue(1, name, data, type), RegResult::NotFound);
}

// Each hive is its own namespace: a key made under ClassesRoot is not visible from LocalMachine,
// and lookups inside a hive ignore case.
TEST_F(RegistryTest, HivesAreSeparate) {
  RegistryStore store(storePath_);
  RegKey key;
  ASSERT_EQ(store.CreateKey(Hive::ClassesRoot, ".txt", key), RegResult::Ok);
  EXPECT_EQ(store.OpenKey(Hive::LocalMachine, ".txt", KeyAccess::Read, key), RegResult::NotFound);
  // The handle was open from CreateKey; a failed OpenKey leaves it closed, not still pointing at
  // the old key.
  EXPECT_FALSE(key.IsOpen());
  EXPECT_EQ(store.OpenKey(Hive::ClassesRoot, ".TXT", KeyAccess::Read, key), RegResult::Ok);
}

// The empty name addresses the key's default value, which is absent until SetValue creates it;
// deleting it a second time reports NotFound.
TEST_F(RegistryTest, DefaultValueIsTheEmptyNameAndMissingUntilSet) {
  RegistryStore store(storePath_);
  RegKey key;
  ASSERT_EQ(store.CreateKey(Hive::LocalMachine, "Software\\App", key), RegResult::Ok);
  std::string data;
  EXPECT_EQ(key.QueryValue("", data), RegResult::NotFound);
  ASSERT_EQ(key.SetValue("", "Colorohm 2.0"), RegResult::Ok);
  EXPECT_EQ(key.QueryValue("", data), RegResult::Ok);
  EXPECT_EQ(data, "Colorohm 2.0");
  EXPECT_EQ(key.DeleteValue(""), RegResult::Ok);
  EXPECT_EQ(key.QueryValue("", data), RegResult::NotFound);
  EXPECT_EQ(key.DeleteValue(""), RegResult::NotFound);
}

// Each case is data the store must neither trim nor reinterpret: an empty string, NULs at the end,
// inside and as 254 bytes of padding, and bytes at and above 0x80. Each comes back with the type
// it was written with.
TEST_F(RegistryTest, DataAreKeptByteForByteWithTheirType) {
  RegistryStore store(storePath_);
  RegKey key;
  ASSERT_EQ(store.CreateKey(Hive::LocalMachine, "Software\\App", key), RegResult::Ok);
  const struct {
    const char* name;
    std::string data;
    ValueType type;
  } cases[] = {
      {"empty", std::string(), ValueType::String},
      {"trailing NUL", std::string("C:\\App\0", 7), ValueType::String},
      {"padded buffer", std::string("/opt/x") + std::string(254, '\0'), ValueType::String},
      {"embedded NUL", std::string("a\0b", 3), ValueType::MultiString},
      {"binary", std::string("\xFF\x00\x80\x01", 4), ValueType::Binary},
      {"dword", std::string("\x0A\0\0\0", 4), ValueType::Dword},
  };
  for (const auto& c : cases) ASSERT_EQ(key.SetValue(c.name, c.data, c.type), RegResult::Ok);
  for (const auto& c : cases) {
    // Preset to "stale", so a QueryValue that left the output untouched would fail the comparison
    // in the empty case.
    std::string data = "stale";
    ValueType type{};
    ASSERT_EQ(key.QueryValue(c.name, data, type), RegResult::Ok) << c.name;
    EXPECT_EQ(data, c.data) << c.name;
    EXPECT_EQ(type, c.type) << c.name;
  }
}

// Six subkeys created out of order come back sorted by their upper-cased bytes, whatever case they
// were created in.
TEST_F(RegistryTest, SubkeysEnumerateInCaseInsensitiveOrder) {
  RegistryStore store(storePath_);
  RegKey root;
  ASSERT_EQ(store.CreateKey(Hive::LocalMachine, "Software\\Apps Kavel\\KavelRepair", root),
            RegResult::Ok);
  RegKey sub;
  for (const char* name : {"zeta", "Beta", "alpha", "\xC9lan", "Echo", "delta"})
    ASSERT_EQ(root.CreateSubKey(name, sub), RegResult::Ok);
  // É (0xC9) sorts after every ASCII letter, as the upper-cased bytes compare.
  EXPECT_EQ(SubkeyNames(root),
            (std::vector<std::string>{"alpha", "Beta", "delta", "Echo", "zeta", "\xC9lan"}));
  std::string name;
  // An index below zero, or one past the last subkey (six names, so index 6), answers NotFound;
  // SubkeyNames relies on this to stop.
  EXPECT_EQ(root.EnumKey(-1, name), RegResult::NotFound);
  EXPECT_EQ(root.EnumKey(6, name), RegResult::NotFound);
}

// DeleteKey refuses a key that still has subkeys; DeleteTree removes a key together with
// everything under it.
TEST_F(RegistryTest, KeyWithSubkeysIsNotDeletedButTreeDeleteRemovesAll) {
  RegistryStore store(storePath_);
  RegKey key;
  ASSERT_EQ(store.CreateKey(Hive::LocalMachine, "Software\\A\\B\\C", key), RegResult::Ok);
  ASSERT_EQ(key.SetValue("v", "1"), RegResult::Ok);
  // Software\A still has child B, so it is refused with HasSubkeys and not removed.
  EXPECT_EQ(store.DeleteKey(Hive::LocalMachine, "Software\\A"), RegResult::HasSubkeys);
  // The leaf C has no subkeys and is found through a lower-case path.
  EXPECT_EQ(store.DeleteKey(Hive::LocalMachine, "Software\\a\\b\\c"), RegResult::Ok);
  EXPECT_EQ(store.DeleteKey(Hive::LocalMachine, "Software\\A\\B\\C"), RegResult::NotFound);
  std::string data;
  // The handle object still exists, but once its key is deleted it reads nothing.
  EXPECT_EQ(key.QueryValue("v", data), RegResult::NotFound) << "handle of a deleted key";
  // A key recreated under the same name starts without the old values.
  ASSERT_EQ(store.CreateKey(Hive::LocalMachine, "Software\\A\\B\\C", key), RegResult::Ok);
  EXPECT_EQ(key.QueryValue("v", data), RegResult::NotFound);

  ASSERT_EQ(store.CreateKey(Hive::LocalMachine, "Software\\A\\B2", key), RegResult::Ok);
  ASSERT_EQ(key.SetValue("w", "2"), RegResult::Ok);
  // Removes A together with C (created again above), B, B2 and their values, matched regardless of
  // case.
  EXPECT_EQ(store.DeleteTree(Hive::LocalMachine, "software\\a"), RegResult::Ok);
  EXPECT_EQ(store.OpenKey(Hive::LocalMachine, "Software\\A", KeyAccess::Read, key),
            RegResult::NotFound);
  ASSERT_EQ(store.OpenKey(Hive::LocalMachine, "Software", KeyAccess::Read, key), RegResult::Ok);
  // Software itself survives, left with no subkeys.
  EXPECT_TRUE(SubkeyNames(key).empty());
  // The hive root cannot be deleted, whether it is named by an empty path or by a lone separator.
  EXPECT_EQ(store.DeleteKey(Hive::LocalMachine, ""), RegResult::InvalidName);
  EXPECT_EQ(store.DeleteTree(Hive::LocalMachine, "\\"), RegResult::InvalidName);
}

// A leading or trailing backslash is accepted and dropped, an empty segment between two
// backslashes is refused, and the empty path names the hive itself.
TEST_F(RegistryTest, PathsAreCheckedBeforeUse) {
  RegistryStore store(storePath_);
  RegKey key;
  const struct {
    const char* path;
    RegResult expected;
  } cases[] = {
      {"\\Software\\X\\", RegResult::Ok},
      {"Software\\\\X", RegResult::InvalidName},
      {"", RegResult::Ok}, // the hive itself
  };
  for (const auto& c : cases)
    EXPECT_EQ(store.CreateKey(Hive::LocalMachine, c.path, key), c.expected) << c.path;
  // A 256-character name is refused and a 255-character one is accepted, which puts the limit
  // between the two.
  EXPECT_EQ(store.CreateKey(Hive::LocalMachine, std::string(256, 'k'), key),
            RegResult::InvalidName);
  EXPECT_EQ(store.CreateKey(Hive::LocalMachine, std::string(255, 'k'), key), RegResult::Ok);
  // An embedded NUL makes the name invalid instead of cutting it short.
  EXPECT_EQ(store.CreateKey(Hive::LocalMachine, std::string("a\0b", 3), key),
            RegResult::InvalidName);
  // The first case created Software\X with its outer backslashes stripped, as Path shows here.
  ASSERT_EQ(store.OpenKey(Hive::LocalMachine, "software\\x", KeyAccess::Read, key), RegResult::Ok);
  EXPECT_EQ(key.Path(), "Software\\X");
}

// A handle opened with KeyAccess::Read is refused by each write method, yet it can still open a
// subkey with Full access.
TEST_F(RegistryTest, ReadHandleRefusesEveryWrite) {
  RegistryStore store(storePath_);
  RegKey key;
  ASSERT_EQ(store.CreateKey(Hive::LocalMachine, "Software\\X\\Y", key), RegResult::Ok);
  ASSERT_EQ(store.OpenKey(Hive::LocalMachine, "Software\\X", KeyAccess::Read, key), RegResult::Ok);
  RegKey sub;
  EXPECT_EQ(key.SetValue("a", "b"), RegResult::AccessDenied);
  EXPECT_EQ(key.DeleteValue("a"), RegResult::AccessDenied);
  EXPECT_EQ(key.CreateSubKey("Z", sub), RegResult::AccessDenied);
  EXPECT_EQ(key.DeleteSubKey("Y"), RegResult::AccessDenied);
  EXPECT_EQ(key.OpenSubKey("y", KeyAccess::Full, sub), RegResult::Ok);
  EXPECT_EQ(sub.Path(), "Software\\X\\Y");
}

// A default-constructed RegKey refers to no key; reads, writes, enumeration and opening a subkey
// on it all answer NotFound.
TEST_F(RegistryTest, NullKeyAnswersNotFound) {
  RegKey key;
  std::string data;
  EXPECT_EQ(key.QueryValue("a", data), RegResult::NotFound);
  EXPECT_EQ(key.SetValue("a", "b"), RegResult::NotFound);
  EXPECT_EQ(key.EnumKey(0, data), RegResult::NotFound);
  RegKey sub;
  EXPECT_EQ(key.OpenSubKey("x", KeyAccess::Read, sub), RegResult::NotFound);
}

// Once the file is read-only, the store still opens and reads, but Full access, key creation and
// deletion answer AccessDenied.
TEST_F(RegistryTest, ReadOnlyStoreReadsButRefusesFullAccess) {
  {
    RegistryStore store(storePath_);
    RegKey key;
    ASSERT_EQ(store.CreateKey(Hive::LocalMachine, "Software\\X", key), RegResult::Ok);
    ASSERT_EQ(key.SetValue("v", "1"), RegResult::Ok);
  }
  // Done after the first store has closed, so the file already holds the key and its value.
  ASSERT_EQ(chmod(storePath_.c_str(), 0444), 0);
  RegistryStore store(storePath_);
  ASSERT_TRUE(store.IsUsable()) << store.LastError();
  EXPECT_TRUE(store.IsReadOnly());
  RegKey key;
  EXPECT_EQ(store.OpenKey(Hive::LocalMachine, "Software\\X", KeyAccess::Full, key),
            RegResult::AccessDenied);
  EXPECT_EQ(store.CreateKey(Hive::LocalMachine, "Software\\Y", key), RegResult::AccessDenied);
  EXPECT_EQ(store.DeleteKey(Hive::LocalMachine, "Software\\X"), RegResult::AccessDenied);
  ASSERT_EQ(store.OpenKey(Hive::LocalMachine, "Software\\X", KeyAccess::Read, key), RegResult::Ok);
  std::string data;
  EXPECT_EQ(key.QueryValue("v", data), RegResult::Ok);
  EXPECT_EQ(data, "1");
}

// Four paths that cannot serve as a store: a text file, a database without the registry's tables,
// a folder, and the empty path. Each must report unusable with a message, answer StoreError and
// leave the handle closed.
TEST_F(RegistryTest, UnusableStoreAnswersStoreErrorEverywhere) {
  const std::string garbage = folder_.File("garbage.db");
  std::ofstream(garbage) << "this is not a database, only some text long enough to matter\n"
                         << std::string(200, 'x');
  const std::string foreign = folder_.File("foreign.db");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(foreign.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE other(x)", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  for (const std::string& path : {garbage, foreign, folder_.Path(), std::string()}) {
    RegistryStore store(path);
    EXPECT_FALSE(store.IsUsable()) << path;
    EXPECT_FALSE(store.LastError().empty()) << path;
    RegKey key;
    EXPECT_EQ(store.OpenKey(Hive::LocalMachine, "Software", KeyAccess::Read, key),
              RegResult::StoreError);
    EXPECT_EQ(store.CreateKey(Hive::LocalMachine, "Software", key), RegResult::StoreError);
    EXPECT_EQ(store.DeleteKey(Hive::LocalMachine, "Software"), RegResult::StoreError);
    EXPECT_FALSE(key.IsOpen());
  }
  // Reading the text file again checks that the failed open neither overwrote it nor set it up as
  // a store.
  std::ifstream check(garbage);
  std::string first;
  std::getline(check, first);
  EXPECT_EQ(first, "this is not a database, only some text long enough to matter")
      << "the file must be left as it was";
}

// The store path is a symlink to /dev/null, /dev/zero or a FIFO. The store must refuse it and
// create no companion file, neither a "-journal" beside the target nor anything in the temporary
// folder.
TEST_F(RegistryTest, StoreLinkedToADeviceIsRefusedAndNothingIsCreatedBesideIt) {
  namespace fs = std::filesystem;
  const std::string pipe = folder_.File("pipe");
  // mkfifo makes a named pipe inside the temporary folder, so the folder listing below must hold
  // exactly the pipe and the link.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const std::vector<std::string> targets = {"/dev/null", "/dev/zero", pipe};
  for (const std::string& target : targets) {
    const fs::path link = folder_.File("linked");
    fs::remove(link);
    fs::create_symlink(target, link);
    // Recorded first, so that a journal already present beside the target is neither reported nor
    // removed.
    const bool journalBefore = fs::exists(target + "-journal");
    {
      RegistryStore store(link.string());
      EXPECT_FALSE(store.IsUsable()) << target;
      RegKey key;
      EXPECT_EQ(store.CreateKey(Hive::LocalMachine, "Software", key), RegResult::StoreError);
    }
    // A journal made by this store is reported, then removed so it cannot affect the later
    // targets.
    if (!journalBefore && fs::exists(target + "-journal")) {
      ADD_FAILURE() << "created " << target << "-journal";
      fs::remove(target + "-journal");
    }
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_.Path()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // Only the link and the pipe may remain; any other name means the store created something
    // beside the link.
    EXPECT_EQ(names, (std::vector<std::string>{"linked", "pipe"})) << target;
  }
}

// InTransaction runs the callback and returns its result. Here InvalidName undoes both the value
// and the subkey written inside the callback, while Ok keeps the write.
TEST_F(RegistryTest, TransactionKeepsAllOrNothing) {
  RegistryStore store(storePath_);
  RegKey key;
  ASSERT_EQ(store.CreateKey(Hive::LocalMachine, "Software\\T", key), RegResult::Ok);
  EXPECT_EQ(store.InTransaction([&] {
    EXPECT_EQ(key.SetValue("a", "1"), RegResult::Ok);
    RegKey sub;
    EXPECT_EQ(key.CreateSubKey("Sub", sub), RegResult::Ok);
    return RegResult::InvalidName;
  }),
            RegResult::InvalidName);
  std::string data;
  EXPECT_EQ(key.QueryValue("a", data), RegResult::NotFound);
  EXPECT_TRUE(SubkeyNames(key).empty());
  EXPECT_EQ(store.InTransaction([&] { return key.SetValue("a", "2"); }), RegResult::Ok);
  EXPECT_EQ(key.QueryValue("a", data), RegResult::Ok);
  EXPECT_EQ(data, "2");
}

// DefaultPath uses SOLVANE_REGISTRY as given when it is set; otherwise it uses XDG_DATA_HOME plus
// solvane/registry.db. A relative XDG_DATA_HOME is passed over for HOME plus
// .local/share/solvane/registry.db.
TEST(RegistryPathTest, DefaultPathFollowsEnvironment) {
  setenv("SOLVANE_SYSTEM_REGISTRY", "", 1);
  const char* oldStore = std::getenv("SOLVANE_REGISTRY");
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const std::string savedStore = oldStore ? oldStore : "";
  const std::string savedXdg = oldXdg ? oldXdg : "";
  setenv("SOLVANE_REGISTRY", "/x/y.db", 1);
  EXPECT_EQ(RegistryStore::DefaultPath(), "/x/y.db");
  unsetenv("SOLVANE_REGISTRY");
  setenv("XDG_DATA_HOME", "/data", 1);
  EXPECT_EQ(RegistryStore::DefaultPath(), "/data/solvane/registry.db");
  setenv("XDG_DATA_HOME", "relative", 1);
  // HOME is set to its own value, or to /root when it is unset, so the expected string below can
  // read it back.
  setenv("HOME", std::getenv("HOME") ? std::getenv("HOME") : "/root", 1);
  EXPECT_EQ(RegistryStore::DefaultPath(),
            std::string(std::getenv("HOME")) + "/.local/share/solvane/registry.db");
  // Restores the two variables saved at the start; XDG_DATA_HOME is unset again when it had no
  // earlier value.
  if (oldStore) setenv("SOLVANE_REGISTRY", savedStore.c_str(), 1);
  if (oldXdg)
    setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
}

} // namespace

namespace {

// Written only into the machine store by PutValue, then read through the per-user store.
constexpr const char* kColorohmKey = "Software\\Apps Kavel\\KavelRepair\\Colorohm";

// The per-user store of a user whose data folder is in `folder`, the machine store at `machine`.
class PerUserStoreTest : public RegistryTest {
 protected:
  // SetUp unsets SOLVANE_REGISTRY, so DefaultPath resolves to the data folder under XDG_DATA_HOME,
  // and the machine store is named by SOLVANE_SYSTEM_REGISTRY.
  test_support::EnvironmentValue chosen_{"SOLVANE_REGISTRY"};
  test_support::EnvironmentValue data_{"XDG_DATA_HOME", folder_.File("data")};
  // Declared before system_, which reads it during its own initialisation.
  std::string machine_ = folder_.File("machine/registry.db");
  test_support::EnvironmentValue system_{"SOLVANE_SYSTEM_REGISTRY", machine_};

  void SetUp() override { unsetenv("SOLVANE_REGISTRY"); }
};

// A user store created while the machine store held version 20 reports 21 after the machine store
// changes, so machine values are read through, not copied in when the store is created; the user's
// own key is kept alongside them.
TEST_F(PerUserStoreTest, MachineUpgradeIsSeenByAUserStoreMadeBefore) {
  PutValue(machine_, kColorohmKey, "Version", "20");
  {
    RegistryStore user(RegistryStore::DefaultPath());
    EXPECT_EQ(GetValue(user, kColorohmKey, "Version"), "20");
    RegKey own;
    ASSERT_EQ(user.CreateKey(Hive::LocalMachine, "Software\\Apps Kavel\\Colorohm", own),
              RegResult::Ok);
    ASSERT_EQ(own.SetValue("Langue", "fr"), RegResult::Ok);
  }
  // The user store's file exists at this point, so the second open reuses it instead of starting
  // afresh.
  ASSERT_TRUE(std::filesystem::exists(RegistryStore::DefaultPath()));
  PutValue(machine_, kColorohmKey, "Version", "21");
  RegistryStore user(RegistryStore::DefaultPath());
  EXPECT_EQ(GetValue(user, kColorohmKey, "Version"), "21");
  EXPECT_EQ(GetValue(user, "Software\\Apps Kavel\\Colorohm", "Langue"), "fr");
}

// After the machine store is deleted, the user store holds only the key the user wrote. Opening
// and creating the machine key from the user store without writing to it stored nothing.
TEST_F(PerUserStoreTest, PackageRemovalLeavesOnlyTheUserSettingsInTheUserStore) {
  PutValue(machine_, kColorohmKey, "Chemin", "/usr/lib/solvane");
  {
    RegistryStore user(RegistryStore::DefaultPath());
    EXPECT_EQ(GetValue(user, kColorohmKey, "Chemin"), "/usr/lib/solvane");
    // Opening the registration for writing, without writing, leaves no trace of it.
    RegKey key;
    EXPECT_EQ(user.OpenKey(Hive::LocalMachine, kColorohmKey, KeyAccess::Full, key), RegResult::Ok);
    EXPECT_EQ(user.CreateKey(Hive::LocalMachine, kColorohmKey, key), RegResult::Ok);
    ASSERT_EQ(user.CreateKey(Hive::LocalMachine, "Software\\Apps Kavel\\Colorohm", key),
              RegResult::Ok);
    ASSERT_EQ(key.SetValue("Langue", "fr"), RegResult::Ok);
  }
  ASSERT_TRUE(std::filesystem::remove(machine_));
  RegistryStore user(RegistryStore::DefaultPath());
  ASSERT_TRUE(user.IsUsable()) << user.LastError();
  // Dump lists the hive root as an empty line, then each key indented one space per depth, with
  // its values after its name.
  EXPECT_EQ(Dump(user),
            (std::vector<std::string>{"", " Software", "  Apps Kavel", "   Colorohm Langue=fr"}));
}

// The machine store shows through only for the per-user default path with SOLVANE_SYSTEM_REGISTRY
// set: both a path chosen through SOLVANE_REGISTRY and an empty machine variable read nothing from
// it.
TEST_F(PerUserStoreTest, OnlyThePerUserPathHasTheMachineLayer) {
  PutValue(machine_, kColorohmKey, "Chemin", "/usr/lib/solvane");
  const std::string perUser = RegistryStore::DefaultPath();
  EXPECT_EQ(perUser, folder_.File("data/solvane/registry.db"));
  EXPECT_FALSE(std::filesystem::exists(perUser)) << "asking for the path changes nothing";
  RegistryStore user(perUser);
  EXPECT_EQ(GetValue(user, kColorohmKey, "Chemin"), "/usr/lib/solvane");

  setenv("SOLVANE_REGISTRY", folder_.File("chosen.db").c_str(), 1);
  RegistryStore chosen(RegistryStore::DefaultPath());
  // GetValue answers "<missing>" when either the key or the value is absent.
  EXPECT_EQ(GetValue(chosen, kColorohmKey, "Chemin"), "<missing>");

  unsetenv("SOLVANE_REGISTRY");
  setenv("SOLVANE_SYSTEM_REGISTRY", "", 1);
  RegistryStore alone(perUser);
  EXPECT_EQ(GetValue(alone, kColorohmKey, "Chemin"), "<missing>");
}

} // namespace
