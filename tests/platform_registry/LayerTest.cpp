// The per-user store with the machine-wide store read beneath it.

#include "platform/registry/Registry.h"

#include "tests/platform_registry/StoreContents.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using platform::Hive;
using platform::KeyAccess;
using platform::RegistryStore;
using platform::RegKey;
using platform::RegResult;
using platform::RegValue;
using platform::ValueType;
using registry_test::GetValue;
using registry_test::PutValue;
using test_support::TempFolder;

namespace {

constexpr const char* kApp = "Software\\Apps Kavel\\KavelRepair\\Colorohm";

class LayerTest : public ::testing::Test {
 protected:
  // Creates the key, and every missing key above it, in the file opened as a store on its own. A
  // failing ASSERT here ends only this helper, not the test.
  void PutKey(const std::string& storePath, std::string_view keyPath) {
    RegistryStore store(storePath);
    RegKey key;
    ASSERT_EQ(store.CreateKey(Hive::LocalMachine, keyPath, key), RegResult::Ok);
  }

  // Keys with subkeys marked, as the union of two layers is read here.
  static std::vector<std::string> Dump(RegistryStore& store, std::string_view keyPath = "") {
    // Lines follow the expected dumps: one space of indent per level, a slash after a key that has
    // subkeys, then name=data for each value.
    return registry_test::Dump(store, keyPath, true);
  }
  // Opens one file with no second layer, to see exactly what that file holds. A store holding
  // nothing dumps as a single empty line.
  std::vector<std::string> DumpAlone(const std::string& storePath) {
    RegistryStore store(storePath);
    EXPECT_TRUE(store.IsUsable()) << store.LastError();
    return Dump(store);
  }

  TempFolder folder_;
  std::string machine_ = folder_.File("machine/registry.db");
  std::string user_ = folder_.File("home/solvane/registry.db");
};

TEST_F(LayerTest, KeysValuesAndSubkeysAreTheUnionWithThePerUserLayerWinning) {
  PutValue(machine_, "Software\\Mix", "A", "machine a");
  PutValue(machine_, "Software\\Mix", "B", "machine b");
  PutValue(machine_, "Software\\Mix\\beta", "m", "1");
  PutKey(machine_, "Software\\Mix\\Delta\\Deep");
  PutKey(machine_, "Software\\Mix\\\xC9lan");
  PutValue(user_, "SOFTWARE\\mix", "C", "user c");
  PutValue(user_, "SOFTWARE\\mix", "b", "user b");
  PutKey(user_, "SOFTWARE\\mix\\alpha");
  PutValue(user_, "SOFTWARE\\mix\\DELTA", "u", "2");
  PutKey(user_, "SOFTWARE\\mix\\Gamma");

  // Two-layer store: the first path is the one written to, and the second is read beneath it.
  RegistryStore store(user_, machine_);
  ASSERT_TRUE(store.IsUsable()) << store.LastError();
  RegKey key;
  ASSERT_EQ(store.OpenKey(Hive::LocalMachine, "software\\MIX", KeyAccess::Read, key),
            RegResult::Ok);
  // Names match regardless of case, and the opened key reports the per-user spelling where both
  // layers hold it.
  EXPECT_EQ(key.Path(), "SOFTWARE\\mix") << "the per-user layer's case";

  // Machine values first in their order, a shadowed one in its place, then the user's own.
  const std::vector<std::string> expected = {"A=machine a", "b=user b", "C=user c"};
  std::vector<RegValue> values;
  ASSERT_EQ(key.ReadValues(values), RegResult::Ok);
  std::vector<std::string> listed, enumerated;
  for (const auto& value : values) listed.push_back(value.name + "=" + value.data);
  std::string name, data;
  ValueType type{};
  for (int i = 0; key.EnumValue(i, name, data, type) == RegResult::Ok; ++i)
    enumerated.push_back(name + "=" + data);
  EXPECT_EQ(listed, expected);
  EXPECT_EQ(enumerated, expected);
  // Lookups fold case: B finds the user's b, and a finds the machine's A.
  EXPECT_EQ(GetValue(store, "Software\\Mix", "B"), "user b");
  EXPECT_EQ(GetValue(store, "Software\\Mix", "a"), "machine a");
  EXPECT_EQ(GetValue(store, "Software\\Mix", "missing"), "<missing>");

  // Subkey names from both layers merge in case-insensitive order, each listed once and in the
  // per-user spelling where both layers hold it. The name starting with a byte above ASCII sorts
  // after all letters.
  const std::vector<std::string> subkeys = {"alpha", "beta", "DELTA", "Gamma", "\xC9lan"};
  std::vector<std::string> names;
  ASSERT_EQ(key.ReadSubKeyNames(names), RegResult::Ok);
  EXPECT_EQ(names, subkeys);
  names.clear();
  for (int i = 0; key.EnumKey(i, name) == RegResult::Ok; ++i) names.push_back(name);
  EXPECT_EQ(names, subkeys);

  EXPECT_EQ(Dump(store, "Software\\Mix"),
            (std::vector<std::string>{"SOFTWARE\\mix/ A=machine a b=user b C=user c", " alpha",
                                      " beta m=1", " DELTA/ u=2", "  Deep", " Gamma", " \xC9lan"}));
  EXPECT_EQ(store.OpenKey(Hive::LocalMachine, "Software\\Mix\\Delta\\deep", KeyAccess::Read, key),
            RegResult::Ok);
  // Deep exists only in the machine layer, below a key both layers hold, so its path joins the
  // user's DELTA with the machine's Deep.
  EXPECT_EQ(key.Path(), "SOFTWARE\\mix\\DELTA\\Deep");
  EXPECT_EQ(store.OpenKey(Hive::LocalMachine, "Software\\Mix\\None", KeyAccess::Read, key),
            RegResult::NotFound);
}

TEST_F(LayerTest, WritesLandInThePerUserFileOnlyAndOnlyWhenSomethingIsWritten) {
  PutValue(machine_, kApp, "Chemin", "/usr/lib/solvane");
  const std::vector<std::string> machineBefore = DumpAlone(machine_);
  {
    RegistryStore store(user_, machine_);
    RegKey key;
    // Full access to a key that only the machine holds succeeds. Neither this open nor CreateKey
    // on that existing key writes anything to the per-user file.
    ASSERT_EQ(store.OpenKey(Hive::LocalMachine, kApp, KeyAccess::Full, key), RegResult::Ok);
    ASSERT_EQ(store.CreateKey(Hive::LocalMachine, kApp, key), RegResult::Ok);
    EXPECT_EQ(DumpAlone(user_), (std::vector<std::string>{""})) << "nothing written yet";

    // A new value through a handle of a key only the machine has; a shadowing value keeps
    // the machine's spelling of its name.
    ASSERT_EQ(key.SetValue("Langue", "fr"), RegResult::Ok);
    // Set through a name that differs only in case, the value lands as a shadow under the
    // machine's spelling, as the final dump shows.
    ASSERT_EQ(key.SetValue("CHEMIN", "/home/moi/solvane"), RegResult::Ok);
    EXPECT_EQ(GetValue(store, kApp, "Chemin"), "/home/moi/solvane");
    RegKey sub;
    ASSERT_EQ(store.OpenKey(Hive::LocalMachine, "software\\apps kavel", KeyAccess::Full, key),
              RegResult::Ok);
    // The new subkey's parent path is copied into the per-user layer in the machine's spelling,
    // not in the lower-case spelling used to open it.
    ASSERT_EQ(key.CreateSubKey("Tallyra", sub), RegResult::Ok);
  }
  // The machine file's contents are unchanged once the two-layer store has closed.
  EXPECT_EQ(DumpAlone(machine_), machineBefore);
  EXPECT_EQ(
      DumpAlone(user_),
      (std::vector<std::string>{"/", " Software/", "  Apps Kavel/", "   KavelRepair/",
                                "    Colorohm Langue=fr Chemin=/home/moi/solvane", "   Tallyra"}));
}

TEST_F(LayerTest, DeletesOfWhatTheMachineHoldsAreRefused) {
  PutValue(machine_, kApp, "Chemin", "/usr/lib/solvane");
  PutValue(machine_, kApp, "Version", "20");
  PutKey(machine_, "Software\\Apps Kavel\\Empty");
  RegistryStore store(user_, machine_);
  RegKey key;
  ASSERT_EQ(store.OpenKey(Hive::LocalMachine, kApp, KeyAccess::Full, key), RegResult::Ok);
  // Version now exists in both layers, yet deleting it below is still refused.
  ASSERT_EQ(key.SetValue("Version", "21"), RegResult::Ok);
  ASSERT_EQ(key.SetValue("Langue", "fr"), RegResult::Ok);
  RegKey own;
  ASSERT_EQ(store.CreateKey(Hive::LocalMachine, std::string(kApp) + "\\Own\\Leaf", own),
            RegResult::Ok);
  ASSERT_EQ(store.CreateKey(Hive::LocalMachine, std::string(kApp) + "\\Single", own),
            RegResult::Ok);
  const std::vector<std::string> before = Dump(store);

  EXPECT_EQ(key.DeleteValue("Chemin"), RegResult::AccessDenied);
  EXPECT_EQ(key.DeleteValue("version"), RegResult::AccessDenied) << "even shadowed";
  EXPECT_EQ(store.DeleteKey(Hive::LocalMachine, "Software\\Apps Kavel\\Empty"),
            RegResult::AccessDenied);
  // kApp has per-user subkeys, yet AccessDenied is reported rather than HasSubkeys. Empty is
  // refused even though the machine holds nothing in it.
  EXPECT_EQ(store.DeleteKey(Hive::LocalMachine, kApp), RegResult::AccessDenied);
  EXPECT_EQ(store.DeleteTree(Hive::LocalMachine, kApp), RegResult::AccessDenied);
  EXPECT_EQ(store.DeleteTree(Hive::LocalMachine, "Software"), RegResult::AccessDenied);
  // An empty path names no key and is rejected as an invalid name, not refused as a machine key.
  EXPECT_EQ(store.DeleteTree(Hive::LocalMachine, ""), RegResult::InvalidName);
  EXPECT_EQ(Dump(store), before) << "a refused delete deletes nothing";

  // What only the per-user layer holds deletes as before.
  EXPECT_EQ(key.DeleteValue("Langue"), RegResult::Ok);
  EXPECT_EQ(key.DeleteValue("Langue"), RegResult::NotFound);
  // Own holds Leaf, so a plain delete reports HasSubkeys, while DeleteTree below removes both.
  // Neither path depends on case.
  EXPECT_EQ(store.DeleteKey(Hive::LocalMachine, std::string(kApp) + "\\Own"),
            RegResult::HasSubkeys);
  EXPECT_EQ(store.DeleteTree(Hive::LocalMachine, std::string(kApp) + "\\own"), RegResult::Ok);
  EXPECT_EQ(key.DeleteSubKey("single"), RegResult::Ok);
  EXPECT_EQ(store.DeleteKey(Hive::LocalMachine, std::string(kApp) + "\\Single"),
            RegResult::NotFound);
  // The per-user shadow survives, and the machine value stays readable after all of these deletes.
  EXPECT_EQ(GetValue(store, kApp, "Version"), "21");
  EXPECT_EQ(GetValue(store, kApp, "Chemin"), "/usr/lib/solvane");
}

TEST_F(LayerTest, ChangesOfTheMachineStoreAreSeenByAnOpenStore) {
  PutValue(machine_, kApp, "Version", "20");
  RegistryStore store(user_, machine_);
  EXPECT_EQ(GetValue(store, kApp, "Version"), "20");
  PutValue(machine_, kApp, "Version", "21");
  PutValue(machine_, "Software\\Apps Kavel\\KavelUpdate", "Chemin", "/usr/lib/solvane");
  // Both a changed machine value and a key added after this store opened must show through.
  EXPECT_EQ(GetValue(store, kApp, "Version"), "21");
  EXPECT_EQ(GetValue(store, "Software\\Apps Kavel\\KavelUpdate", "Chemin"), "/usr/lib/solvane");
}

TEST_F(LayerTest, AStoreLeftByCopyingTheMachineStoreShadowsIt) {
  PutValue(machine_, kApp, "Version", "20");
  PutKey(machine_, std::string(kApp) + "\\Sub");
  std::filesystem::create_directories(std::filesystem::path(user_).parent_path());
  // The user file starts as an exact copy, so every machine key and value at that moment is also
  // held by the user layer.
  std::filesystem::copy_file(machine_, user_);
  PutValue(user_, kApp, "Langue", "fr");
  PutValue(machine_, kApp, "Version", "21");
  PutValue(machine_, kApp, "Nouveau", "oui");

  RegistryStore store(user_, machine_);
  // The copied Version=20 shadows the machine's later 21, Nouveau, added after the copy, shows
  // through, and the user's own Langue comes last.
  EXPECT_EQ(
      Dump(store, kApp),
      (std::vector<std::string>{std::string(kApp) + "/ Version=20 Nouveau=oui Langue=fr", " Sub"}));
  RegKey key;
  ASSERT_EQ(store.OpenKey(Hive::LocalMachine, kApp, KeyAccess::Full, key), RegResult::Ok);
  EXPECT_EQ(key.SetValue("Version", "22"), RegResult::Ok);
  EXPECT_EQ(GetValue(store, kApp, "Version"), "22");
  // Langue lives only in the per-user layer, so its delete is allowed.
  EXPECT_EQ(key.DeleteValue("Langue"), RegResult::Ok);
}

TEST_F(LayerTest, AnUnusableMachineStoreIsNoLayer) {
  PutValue(user_, kApp, "Langue", "fr");
  // Each candidate below is unusable as a machine layer in a different way: a missing file, bytes
  // that are no database, a database with other tables, a folder, an empty path, the user's own
  // file and an unreadable file.
  const std::string garbage = folder_.Write("garbage.db", std::string(4096, 'x'));
  const std::string foreign = folder_.File("foreign.db");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(foreign.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE meta(name, value); CREATE TABLE keys(x);", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  PutValue(folder_.File("unreadable.db"), kApp, "Chemin", "/secret");
  ASSERT_EQ(chmod(folder_.File("unreadable.db").c_str(), 0), 0);
  const std::string absent = folder_.File("absent.db");
  std::vector<std::string> machines = {absent, garbage, foreign, folder_.Path(), "", user_};
  // Mode 0 does not stop root from reading, so the unreadable case is added only for other users.
  if (geteuid() != 0) machines.push_back(folder_.File("unreadable.db"));

  for (const std::string& machine : machines) {
    RegistryStore store(user_, machine);
    ASSERT_TRUE(store.IsUsable()) << machine << ": " << store.LastError();
    EXPECT_TRUE(store.LastError().empty()) << machine << ": " << store.LastError();
    // Only an empty path and a missing file leave no reason in IgnoredMachineLayer. Every other
    // candidate is reported there while LastError stays empty.
    EXPECT_EQ(store.IgnoredMachineLayer().empty(), machine.empty() || machine == absent)
        << machine << ": " << store.IgnoredMachineLayer();
    EXPECT_EQ(GetValue(store, kApp, "Langue"), "fr") << machine;
    EXPECT_EQ(GetValue(store, kApp, "Chemin"), "<missing>") << machine;
    RegKey key;
    ASSERT_EQ(store.OpenKey(Hive::LocalMachine, kApp, KeyAccess::Full, key), RegResult::Ok);
    // Set, delete and set again all succeed on the per-user layer with nothing behind it.
    EXPECT_EQ(key.SetValue("Langue", "de"), RegResult::Ok) << machine;
    EXPECT_EQ(key.DeleteValue("Langue"), RegResult::Ok) << machine;
    EXPECT_EQ(key.SetValue("Langue", "fr"), RegResult::Ok) << machine;
  }
  // Opening with a missing machine path never creates that file.
  EXPECT_FALSE(std::filesystem::exists(absent));
}

// Another user who can write the machine store, or replace it, would choose what every user's
// programs run (a wizard's "Chemin"): such a store is no layer, and the store says why.
TEST_F(LayerTest, MachineStoreThatOthersCouldWriteIsIgnored) {
  PutValue(user_, kApp, "Langue", "fr");
  struct Case {
    const char* name;
    std::function<std::string(const std::string& folder)> make; // gives the machine path
    const char* problem;                                        // nullptr: the layer is read
  };
  const uid_t other = 65534; // nobody
  const bool root = geteuid() == 0;
  // A failing chmod or chown records a test failure but lets the case go on.
  const auto mode = [](const std::string& path, mode_t bits) {
    EXPECT_EQ(chmod(path.c_str(), bits), 0) << path;
  };
  // Only root can give a file to another user. For other users this does nothing, and the two
  // ownership cases then expect the layer to be read.
  const auto owner = [&](const std::string& path) {
    if (root) {
      EXPECT_EQ(chown(path.c_str(), other, other), 0) << path;
    }
  };
  // problem must appear inside IgnoredMachineLayer. The folder cases match only from "is writable"
  // or "is owned" onward.
  const std::vector<Case> cases = {
      {"0644", [](const std::string& f) { return f + "/registry.db"; }, nullptr},
      {"group-writable",
       [&](const std::string& f) {
         mode(f + "/registry.db", 0664);
         return f + "/registry.db";
       },
       "the file is writable by group or others (mode 0664)"},
      {"world-writable",
       [&](const std::string& f) {
         mode(f + "/registry.db", 0646);
         return f + "/registry.db";
       },
       "the file is writable by group or others (mode 0646)"},
      {"folder writable by others",
       [&](const std::string& f) {
         mode(f, 0777);
         return f + "/registry.db";
       },
       "is writable by group or others (mode 0777)"},
      {"sticky shared folder",
       [&](const std::string& f) {
         // The sticky bit stops other users from removing or renaming files they don't own, so
         // this world-writable folder does not make the layer ignored.
         mode(f, 01777);
         return f + "/registry.db";
       },
       nullptr},
      {"link to a group-writable store",
       [&](const std::string& f) {
         mode(f + "/registry.db", 0660);
         // The reported mode is the target's 0660, not the link's.
         EXPECT_EQ(symlink((f + "/registry.db").c_str(), (f + "/link.db").c_str()), 0);
         return f + "/link.db";
       },
       "the file is writable by group or others (mode 0660)"},
      {"another user's store",
       [&](const std::string& f) {
         owner(f + "/registry.db");
         return f + "/registry.db";
       },
       root ? "the file is owned by user 65534, neither root nor the current user" : nullptr},
      {"another user's folder",
       [&](const std::string& f) {
         owner(f);
         return f + "/registry.db";
       },
       root ? "is owned by user 65534, neither root nor the current user" : nullptr},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string folder = folder_.MakeFolder("case" + std::to_string(i));
    // The value is written before make changes any mode or owner. make then returns the path to
    // open.
    PutValue(folder + "/registry.db", kApp, "Chemin", "/usr/lib/solvane");
    const std::string machine = cases[i].make(folder);
    RegistryStore store(user_, machine);
    ASSERT_TRUE(store.IsUsable()) << cases[i].name;
    EXPECT_EQ(GetValue(store, kApp, "Langue"), "fr") << cases[i].name;
    if (!cases[i].problem) {
      EXPECT_EQ(GetValue(store, kApp, "Chemin"), "/usr/lib/solvane") << cases[i].name;
      EXPECT_EQ(store.IgnoredMachineLayer(), "") << cases[i].name;
      continue;
    }
    EXPECT_EQ(GetValue(store, kApp, "Chemin"), "<missing>") << cases[i].name;
    EXPECT_NE(store.IgnoredMachineLayer().find(cases[i].problem), std::string::npos)
        << cases[i].name << ": " << store.IgnoredMachineLayer();
    // An ignored machine layer is not counted as an error of the store.
    EXPECT_TRUE(store.LastError().empty()) << cases[i].name;
  }
}

TEST_F(LayerTest, PerUserStoreKeepsItsOwnRules) {
  PutValue(machine_, kApp, "Chemin", "/usr/lib/solvane");
  PutValue(user_, kApp, "Langue", "fr");
  // With a read-only per-user file, reads still merge both layers, but write access is refused.
  ASSERT_EQ(chmod(user_.c_str(), 0444), 0);
  {
    RegistryStore store(user_, machine_);
    EXPECT_TRUE(store.IsReadOnly());
    EXPECT_EQ(GetValue(store, kApp, "Chemin"), "/usr/lib/solvane");
    RegKey key;
    EXPECT_EQ(store.OpenKey(Hive::LocalMachine, kApp, KeyAccess::Full, key),
              RegResult::AccessDenied);
    EXPECT_EQ(store.CreateKey(Hive::LocalMachine, "Software\\New", key), RegResult::AccessDenied);
  }
  const std::string garbage = folder_.Write("garbage.db", std::string(4096, 'x'));
  RegistryStore store(garbage, machine_);
  // Unlike a bad machine layer, an unusable per-user file makes the whole store unusable, and
  // calls report StoreError.
  EXPECT_FALSE(store.IsUsable());
  RegKey key;
  EXPECT_EQ(store.OpenKey(Hive::LocalMachine, kApp, KeyAccess::Read, key), RegResult::StoreError);
}

TEST_F(LayerTest, TransactionsSpanBothLayers) {
  PutValue(machine_, kApp, "Chemin", "/usr/lib/solvane");
  RegistryStore store(user_, machine_);
  RegKey key;
  ASSERT_EQ(store.OpenKey(Hive::LocalMachine, kApp, KeyAccess::Full, key), RegResult::Ok);
  // A write refused half-way leaves not even the key path it made in the per-user layer.
  EXPECT_EQ(store.InTransaction([&] {
    const RegResult set = key.SetValue("Langue", "fr");
    // Deleting the machine's Chemin is refused. The transaction returns that result, and
    // everything the lambda wrote, including the key path Langue needed, is undone.
    return set == RegResult::Ok ? key.DeleteValue("Chemin") : set;
  }),
            RegResult::AccessDenied);
  EXPECT_EQ(DumpAlone(user_), (std::vector<std::string>{""}));

  std::string data;
  // Writes are refused inside a read transaction, but reads still go through both layers, and
  // their result becomes the transaction's result.
  EXPECT_EQ(store.InReadTransaction([&] {
    EXPECT_EQ(key.SetValue("Langue", "fr"), RegResult::AccessDenied);
    return key.QueryValue("Chemin", data);
  }),
            RegResult::Ok);
  EXPECT_EQ(data, "/usr/lib/solvane");
}

} // namespace

namespace {

// A machine store left with a hot journal by a writer killed in mid-transaction: a reader that
// may not write cannot roll it back, so the machine layer is unusable until root opens it again.
TEST_F(LayerTest, MachineStoreLeftHalfWrittenByAKilledWriterIsNoLayer) {
  // SOLVANE_FAULT_SEED repeats a run.
  const char* chosen = std::getenv("SOLVANE_FAULT_SEED");
  // Without the variable the seed is random. It is printed so that any failing run can be
  // replayed.
  const unsigned seed = chosen ? static_cast<unsigned>(std::strtoul(chosen, nullptr, 10))
                               : static_cast<unsigned>(std::random_device{}());
  std::printf("seed %u\n", seed);
  // Past SQLite's 2 MB page cache, so that changed pages reach the store file before the kill.
  const int written = 1100 + static_cast<int>(std::mt19937(seed)() % 1000);
  PutValue(machine_, kApp, "Chemin", "/usr/lib/solvane");
  PutValue(user_, kApp, "Langue", "fr");
  // Opened and read before the kill, so the machine layer was already in use when the writer left
  // its journal.
  RegistryStore open(user_, machine_);
  ASSERT_EQ(GetValue(open, kApp, "Chemin"), "/usr/lib/solvane");

  const pid_t writer = fork();
  ASSERT_GE(writer, 0);
  // The child opens the machine file alone as a writer. The kill inside the transaction means it
  // never commits or rolls back, which leaves the journal beside the file.
  if (writer == 0) {
    RegistryStore store(machine_);
    // Killed inside: the transaction never ends.
    static_cast<void>(store.InTransaction([&] {
      RegKey key;
      RegResult result = store.CreateKey(Hive::LocalMachine, kApp, key);
      for (int i = 0; i < written && result == RegResult::Ok; ++i)
        result = key.SetValue("v" + std::to_string(i), std::string(2000, 'x'));
      raise(SIGKILL);
      return result;
    }));
    // Reached only if the kill fails. _exit keeps the child from running the rest of the test.
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(writer, &status, 0), writer);
  ASSERT_TRUE(WIFSIGNALED(status)) << "writer status " << status;
  // Without a hot journal the checks below would prove nothing, so the test stops here and names
  // the seed.
  ASSERT_TRUE(std::filesystem::exists(machine_ + "-journal")) << "seed " << seed;

  RegistryStore later(user_, machine_);
  // Both the store opened before the kill and one opened after it must drop the machine layer and
  // still write to the per-user layer.
  for (RegistryStore* store : {&open, &later}) {
    ASSERT_TRUE(store->IsUsable()) << store->LastError();
    EXPECT_EQ(GetValue(*store, kApp, "Langue"), "fr") << "seed " << seed;
    EXPECT_EQ(GetValue(*store, kApp, "Chemin"), "<missing>") << "seed " << seed;
    EXPECT_FALSE(store->IgnoredMachineLayer().empty()) << "seed " << seed;
    RegKey key;
    ASSERT_EQ(store->CreateKey(Hive::LocalMachine, kApp, key), RegResult::Ok);
    EXPECT_EQ(key.SetValue("Langue", "fr"), RegResult::Ok) << "seed " << seed;
  }
  // Root's next open rolls the machine store back to what it held.
  RegistryStore root(machine_);
  EXPECT_EQ(GetValue(root, kApp, "Chemin"), "/usr/lib/solvane");
  // None of the killed writer's values survive the rollback.
  EXPECT_EQ(GetValue(root, kApp, "v0"), "<missing>");
}

} // namespace
