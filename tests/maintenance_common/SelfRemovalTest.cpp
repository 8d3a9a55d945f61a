/*
 * Tests that a maintenance program deletes its own registry key and file only once no application
 * is registered under that key. Each test works on a file-backed RegistryStore and a program file
 * inside its own TestFolder. It calls RunSelfRemovalCheck, RemoveWizard or
 * CountRegisteredApplications, then checks which keys and files remain.
 */
#include "maintenance/common/SelfRemoval.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/maintenance_common/TestFolder.h"

namespace {

namespace fs = std::filesystem;
using maintenance::RunSelfRemovalCheck;
using maintenance::SelfRemovalOutcome;
using platform::Hive;
using platform::KeyAccess;
using platform::RegKey;
using platform::RegResult;

constexpr const char* kRepairKey = "Software\\Apps Kavel\\KavelRepair";

// Members initialise in declaration order, so folder exists before store and program place their
// files in it.
class SelfRemovalTest : public ::testing::Test {
 protected:
  maintenance::testing::TestFolder folder;
  platform::RegistryStore store{folder.File("registry.db")};
  std::string program = folder.Write("prog/KavelRepair", "program");

  // A failing ASSERT here returns only from this helper; the test goes on, marked as failed.
  void AddKey(const std::string& path) {
    RegKey key;
    ASSERT_EQ(store.CreateKey(Hive::LocalMachine, path, key), RegResult::Ok) << path;
    ASSERT_EQ(key.SetValue("", "x"), RegResult::Ok);
  }
  bool HasKey(const std::string& path) {
    RegKey key;
    return store.OpenKey(Hive::LocalMachine, path, KeyAccess::Read, key) == RegResult::Ok;
  }
};

// Subkeys named after the wizards themselves do not count as applications. Names compare
// case-sensitively, so "kavelupdate" counts as an application and keeps everything.
TEST_F(SelfRemovalTest, RemovesOnlyWhenNoApplicationIsLeft) {
  struct Case {
    const char* name;
    std::vector<std::string> subkeys;
    SelfRemovalOutcome outcome;
  } const cases[] = {
      {"no subkey", {}, SelfRemovalOutcome::Removed},
      {"only the wizards' names", {"KavelRepair", "KavelUpdate"}, SelfRemovalOutcome::Removed},
      {"an application", {"Colorohm"}, SelfRemovalOutcome::Kept},
      {"a wizard's name in another case", {"kavelupdate"}, SelfRemovalOutcome::Kept},
      {"an application beside the wizards' names",
       {"KavelRepair", "Tallyra"},
       SelfRemovalOutcome::Kept},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts from an empty Software tree; NotFound is accepted for the first row, which
    // runs before any key exists.
    const RegResult cleared = store.DeleteTree(Hive::LocalMachine, "Software");
    ASSERT_TRUE(cleared == RegResult::Ok || cleared == RegResult::NotFound);
    AddKey(kRepairKey);
    for (const std::string& name : c.subkeys) AddKey(std::string(kRepairKey) + "\\" + name);
    // Rewritten because an earlier Removed row deleted it.
    folder.Write("prog/KavelRepair", "program");

    EXPECT_EQ(RunSelfRemovalCheck(store, "KavelRepair", program), c.outcome);
    const bool removed = c.outcome == SelfRemovalOutcome::Removed;
    EXPECT_EQ(HasKey(kRepairKey), !removed);
    EXPECT_EQ(fs::exists(program), !removed);
    EXPECT_TRUE(HasKey("Software\\Apps Kavel"));
  }
}

// With no repair key at all, only other keys under the parent, the program and its emptied prog
// folder go, while sibling keys and the store stay.
TEST_F(SelfRemovalTest, MissingKeyRemovesTheProgramAndItsEmptyFolderOnly) {
  AddKey("Software\\Apps Kavel\\KavelUpdate\\Colorohm");
  AddKey("Software\\Apps Kavel\\Colorohm\\Version 2.0");
  EXPECT_EQ(RunSelfRemovalCheck(store, "KavelRepair", program), SelfRemovalOutcome::Removed);
  EXPECT_FALSE(fs::exists(folder.File("prog")));
  EXPECT_TRUE(fs::exists(folder.File("registry.db")));
  EXPECT_TRUE(HasKey("Software\\Apps Kavel\\KavelUpdate\\Colorohm"));
  EXPECT_TRUE(HasKey("Software\\Apps Kavel\\Colorohm\\Version 2.0"));
}

// Only the given program path is deleted, whatever wizard name is passed, and a folder that still
// holds other entries is kept.
TEST_F(SelfRemovalTest, FolderWithOtherFilesStays) {
  folder.Write("prog/KavelRepair.chm", "help");
  folder.MakeFolder("prog/data");
  EXPECT_EQ(RunSelfRemovalCheck(store, "KavelUpdate", program), SelfRemovalOutcome::Removed);
  EXPECT_FALSE(fs::exists(program));
  EXPECT_TRUE(fs::exists(folder.File("prog/KavelRepair.chm")));
  EXPECT_TRUE(fs::is_directory(folder.File("prog/data")));
}

// Only a regular file is deleted: a folder at the program path and a symlink to the store both
// stay, and so does the link's target.
TEST_F(SelfRemovalTest, ProgramPathThatIsNotAFileIsLeftAlone) {
  const std::string asFolder = folder.MakeFolder("prog/KavelUpdate");
  fs::create_symlink(folder.File("registry.db"), folder.File("prog/link"));
  maintenance::RemoveWizard(store, "KavelUpdate", asFolder);
  maintenance::RemoveWizard(store, "KavelUpdate", folder.File("prog/link"));
  EXPECT_TRUE(fs::is_directory(asFolder));
  EXPECT_TRUE(fs::exists(folder.File("registry.db")));
  EXPECT_TRUE(fs::is_symlink(folder.File("prog/link")));
}

// Subkeys go in name order. The first one that cannot be deleted, here one with a subkey of its
// own, stops the rest.
TEST_F(SelfRemovalTest, DeletionStopsAtTheFirstSubkeyThatCannotGo) {
  AddKey(std::string(kRepairKey) + "\\KavelRepair");
  AddKey(std::string(kRepairKey) + "\\KavelUpdate\\Nested");
  AddKey(std::string(kRepairKey) + "\\Zeta"); // after the stuck one, so never reached
  maintenance::RemoveWizard(store, "KavelRepair", program);
  EXPECT_FALSE(HasKey(std::string(kRepairKey) + "\\KavelRepair"));
  EXPECT_TRUE(HasKey(std::string(kRepairKey) + "\\KavelUpdate\\Nested"));
  EXPECT_TRUE(HasKey(std::string(kRepairKey) + "\\Zeta"));
  EXPECT_TRUE(HasKey(kRepairKey));
  EXPECT_FALSE(fs::exists(program)); // the file goes whatever became of the key
}

// A store that is not a database makes the count -1, which leads to Kept, so a failed read never
// deletes the program.
TEST_F(SelfRemovalTest, UnreadableStoreRemovesNothing) {
  const std::string notAStore = folder.Write("broken.db", "this is not a database, only text\n");
  platform::RegistryStore broken(notAStore);
  EXPECT_EQ(maintenance::CountRegisteredApplications(broken, "KavelRepair"), -1);
  EXPECT_EQ(RunSelfRemovalCheck(broken, "KavelRepair", program), SelfRemovalOutcome::Kept);
  EXPECT_TRUE(fs::exists(program));
}

} // namespace
