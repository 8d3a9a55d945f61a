/*
 * Checks reading and saving the program's settings through a RegistryStore backed by a SQLite file
 * in a temporary folder. Each test gets a fresh, empty store from SetUp, and TearDown closes it.
 * Value names are written in UTF-8 and passed through Cp before reaching the store, because the
 * store holds them in Windows-1252. Put and Raw write and read raw data under the settings key,
 * bypassing ReadSettings and SaveSettings, so tests can set up a state or inspect exactly what a
 * save wrote. RefuseWritesOf opens the same database on a second connection and adds triggers that
 * make one value's writes fail.
 */
#include "tallyra/core/SettingsStore.h"

#include "platform/registry/Registry.h"
#include "platform/text/Text.h"
#include "tests/support/Environment.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <memory>
#include <string>

namespace tallyra {
namespace {

// Accented names such as "Premier démarrage" only match the stored names once converted to
// Windows-1252.
std::string Cp(std::string_view utf8) { return platform::Cp1252FromUtf8(utf8); }

class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The store file lives in this test's own folder, so no settings leak from one test to the
    // next.
    store_ = std::make_unique<platform::RegistryStore>(folder_.File("registry.db"));
  }
  void TearDown() override { store_.reset(); }

  // The raw data of a value of the settings key; "<missing>" when there is none.
  std::string Raw(std::string_view utf8Name) {
    platform::RegKey key;
    std::string data;
    // A missing key and a missing value both give "<missing>", so tests cannot tell them apart.
    if (store_->OpenKey(platform::Hive::LocalMachine, kSettingsKey, platform::KeyAccess::Read,
                        key) != platform::RegResult::Ok ||
        key.QueryValue(Cp(utf8Name), data) != platform::RegResult::Ok) {
      return "<missing>";
    }
    return data;
  }
  // From now on the store refuses to write the value `utf8Name`, as a full disk or a failing
  // device would refuse a write in the middle of a save.
  void RefuseWritesOf(std::string_view utf8Name) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(folder_.File("registry.db").c_str(), &db), SQLITE_OK);
    // Names are compared as a BLOB cast of the Windows-1252 bytes, because in SQLite a text never
    // equals a blob and the trigger would otherwise never fire.
    const std::string when = " ON vals WHEN NEW.name = CAST('" + Cp(utf8Name) +
                             "' AS BLOB)"
                             " BEGIN SELECT RAISE(ABORT, 'refused'); END;";
    // There are two triggers because a save either inserts a new value or updates an existing one.
    // RAISE(ABORT) makes either statement fail.
    const std::string sql = "CREATE TRIGGER refuse_insert BEFORE INSERT" + when +
                            "CREATE TRIGGER refuse_update BEFORE UPDATE" + when;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  void Put(std::string_view utf8Name, std::string_view data) {
    platform::RegKey key;
    // CreateKey also works on an empty store, so Put can run before any save.
    ASSERT_EQ(store_->CreateKey(platform::Hive::LocalMachine, kSettingsKey, key),
              platform::RegResult::Ok);
    ASSERT_EQ(key.SetValue(Cp(utf8Name), data), platform::RegResult::Ok);
  }

  test_support::TempFolder folder_;
  std::unique_ptr<platform::RegistryStore> store_;
};

TEST_F(SettingsStoreTest, FirstStartTakesTheDefaultsButReadsThePath) {
  Put("Chemin", " /data/mt.dat ");
  // Without "Premier démarrage" the read treats this as a first start: it keeps defaults for every
  // value except the path, which is trimmed of its blanks.
  Put("Affichage", " 7"); // ignored without "Premier démarrage"
  const Settings settings = ReadSettings(*store_);
  EXPECT_EQ(settings.dataPath, "/data/mt.dat");
  EXPECT_EQ(settings.sortOrder, 0);
  EXPECT_EQ(settings.scoreUnit, ScoreUnit::OutOf20);
  EXPECT_EQ(settings.showToolbar, 1);
  EXPECT_EQ(settings.showStatusBar, 1);
  EXPECT_EQ(settings.flatToolbar, 1);
  EXPECT_EQ(settings.toolbarCaptions, 1);
  EXPECT_EQ(settings.windowState, 0);
}

TEST_F(SettingsStoreTest, FirstQuitWritesEveryValueInNumberForm) {
  // Numbers are written with a sign position, a blank for non-negative values. An empty path is
  // written as one blank, which reads back as "".
  SaveSettings(*store_, Settings{}, "/opt/solvane/Tallyra");
  EXPECT_EQ(Raw("Premier démarrage"), "non");
  EXPECT_EQ(Raw("Chemin"), " "); // an empty text is written as one blank
  EXPECT_EQ(Raw("Type note"), " 0");
  EXPECT_EQ(Raw("Affichage"), " 0");
  EXPECT_EQ(Raw("Afficher barre outils"), " 1");
  EXPECT_EQ(Raw("Afficher barre état"), " 1");
  EXPECT_EQ(Raw("Barre outils aplatie"), " 1");
  EXPECT_EQ(Raw("Textes barre outils"), " 1");
  EXPECT_EQ(Raw("Plein écran"), " 0");
  EXPECT_EQ(Raw("Chemin EXE"), "/opt/solvane/Tallyra");
  EXPECT_EQ(ReadSettings(*store_).dataPath, "");
}

TEST_F(SettingsStoreTest, SettingsComeBackAsSaved) {
  Settings settings;
  settings.dataPath = "/srv/résultats/élèves.dat";
  settings.scoreUnit = ScoreUnit::Percent;
  settings.sortOrder = 11;
  // A negative flag keeps its minus sign where the blank would be.
  settings.showToolbar = -1;
  settings.showStatusBar = 0;
  settings.flatToolbar = 0;
  settings.toolbarCaptions = 0;
  settings.windowState = 2;
  SaveSettings(*store_, settings, "/opt/Tallyra");
  EXPECT_EQ(Raw("Afficher barre outils"), "-1");
  EXPECT_EQ(Raw("Afficher barre état"), " 0");
  EXPECT_EQ(Raw("Affichage"), " 11");
  // The path is stored in Windows-1252 bytes, not UTF-8.
  EXPECT_EQ(Raw("Chemin"), Cp("/srv/résultats/élèves.dat"));

  const Settings back = ReadSettings(*store_);
  EXPECT_EQ(back.dataPath, settings.dataPath);
  EXPECT_EQ(back.scoreUnit, ScoreUnit::Percent);
  EXPECT_EQ(back.sortOrder, 11);
  EXPECT_EQ(back.showToolbar, -1);
  EXPECT_EQ(back.showStatusBar, 0);
  EXPECT_EQ(back.flatToolbar, 0);
  EXPECT_EQ(back.toolbarCaptions, 0);
  EXPECT_EQ(back.windowState, 2);
}

TEST_F(SettingsStoreTest, ValuesThatAreNotNumbersReadAsZero) {
  Put("Premier démarrage", "non");
  // "pourcentage" and "oui" read as 0, so the unit falls back to OutOf20 and the toolbar is
  // hidden. " 42" names no arrangement, so the sort order becomes 0. The NUL after " 1" does not
  // stop the 1 from being read.
  Put("Type note", "pourcentage");
  Put("Afficher barre outils", "oui");
  Put("Afficher barre état", " 5");           // any value but 0 shows the bar
  Put("Affichage", " 42");                    // no such arrangement
  Put("Plein écran", std::string(" 1\0", 3)); // a terminating NUL kept in the data
  const Settings settings = ReadSettings(*store_);
  EXPECT_EQ(settings.scoreUnit, ScoreUnit::OutOf20);
  EXPECT_EQ(settings.showToolbar, 0);
  EXPECT_EQ(settings.showStatusBar, 5);
  EXPECT_EQ(settings.sortOrder, 0);
  EXPECT_EQ(settings.flatToolbar, 0); // missing once settings were written
  EXPECT_EQ(settings.windowState, 1);
}

TEST_F(SettingsStoreTest, ReadDropsTheTerminatingNulAndBlanks) {
  // The 19 bytes include an embedded NUL followed by junk. The read stops at the NUL and trims the
  // leading blanks.
  Put("Chemin", std::string("  /data/mt.dat\0junk", 19));
  EXPECT_EQ(RegReadString(*store_, "Chemin"), "/data/mt.dat");
  EXPECT_EQ(RegReadString(*store_, "Absent"), "");
}

TEST_F(SettingsStoreTest, PathsOutsideWindows1252SurviveTheStore) {
  Settings settings;
  // A path with characters Windows-1252 cannot hold still comes back unchanged. A path that
  // Windows-1252 can hold is stored as its single-byte form.
  settings.dataPath = "/home/Юлия/mt.dat";
  SaveSettings(*store_, settings, "/opt/Tallyra");
  EXPECT_EQ(ReadSettings(*store_).dataPath, "/home/Юлия/mt.dat");
  EXPECT_EQ(StoredPath("/home/Zoé"), "/home/Zo\xE9");
  EXPECT_EQ(PathFromStore("/home/Zo\xE9"), "/home/Zoé");
}

TEST_F(SettingsStoreTest, DataPathBelowTheHomeFolderIsEachUsersOwn) {
  // HOME is set for this test only. Only a leading "~/" is replaced by it; "~name", a "~" in the
  // middle, and a bare "~" stay as written.
  test_support::EnvironmentValue home("HOME", "/home/Léa");
  const std::pair<const char*, const char*> cases[] = {
      {"~/.local/share/solvane/mt.dat", "/home/Léa/.local/share/solvane/mt.dat"},
      {"~autre/mt.dat", "~autre/mt.dat"},
      {"/données/~/mt.dat", "/données/~/mt.dat"},
      {"~", "~"},
  };
  for (const auto& [stored, read] : cases) {
    SCOPED_TRACE(stored);
    Put("Chemin", StoredPath(stored));
    EXPECT_EQ(ReadSettings(*store_).dataPath, read);
  }
  Put("Chemin", "~/mt.dat");
  ::unsetenv("HOME");
  EXPECT_EQ(ReadSettings(*store_).dataPath, "~/mt.dat");
}

TEST_F(SettingsStoreTest, SaveRefusedHalfWayKeepsThePreviousSaveWhole) {
  Settings first;
  first.sortOrder = 3;
  first.windowState = 2;
  SaveSettings(*store_, first, "/opt/Tallyra");
  // From here on, any write of "Barre outils aplatie" fails.
  RefuseWritesOf("Barre outils aplatie");

  Settings second = first;
  second.sortOrder = 9;
  second.windowState = 1;
  // This save fails on the refused value. Values written before it ("Affichage") and after it
  // ("Plein écran", "Chemin EXE") all keep the first save's data, so a save lands whole or not at
  // all.
  SaveSettings(*store_, second, "/opt/Tallyra2");
  EXPECT_EQ(Raw("Affichage"), " 3") << "written before the refused value";
  EXPECT_EQ(Raw("Plein écran"), " 2") << "written after it";
  EXPECT_EQ(Raw("Chemin EXE"), "/opt/Tallyra");
}

TEST_F(SettingsStoreTest, UnusableStoreGivesDefaultsAndSavesNothing) {
  // A folder in place of a database file cannot be opened. The save then writes nothing, and every
  // read gives the defaults.
  platform::RegistryStore broken(folder_.Path()); // a folder is no store
  SaveSettings(broken, Settings{}, "/opt/Tallyra");
  EXPECT_EQ(ReadSettings(broken).sortOrder, 0);
  EXPECT_EQ(ReadSettings(broken).dataPath, "");
}

TEST(InstallCommandTest, OnlyTheInstallSwitchInAnyCase) {
  // Slash or backslash and any case are accepted, but the line must be the switch alone: a leading
  // or trailing blank, an argument, a missing letter or a dash all fail.
  for (const char* line : {"/INSTALL", "/install", "\\INSTALL", "\\Install"}) {
    EXPECT_TRUE(IsInstallCommand(line)) << line;
  }
  for (const char* line :
       {"", "INSTALL", "/INSTALL x", "/INSTALL ", " /INSTALL", "/INSTAL", "-install"}) {
    EXPECT_FALSE(IsInstallCommand(line)) << line;
  }
}

TEST_F(SettingsStoreTest, InstallStepSetsTheDataFileBesideTheProgram) {
  // The install step stores the program's path and places "mt.dat" in the same folder. It does not
  // write "Premier démarrage", so the next start is still a first start.
  EXPECT_TRUE(RunInstallStep(*store_, "/opt/solvane/Tallyra"));
  EXPECT_EQ(Raw("Chemin EXE"), "/opt/solvane/Tallyra");
  EXPECT_EQ(Raw("Chemin"), "/opt/solvane/mt.dat");
  EXPECT_EQ(Raw("Premier démarrage"), "<missing>");
}

TEST_F(SettingsStoreTest, InstallStepNeverReplacesAPath) {
  // A path already stored is kept. A value of only blanks counts as no path and is replaced.
  Put("Chemin", "/home/prof/mt.dat");
  EXPECT_TRUE(RunInstallStep(*store_, "/opt/solvane/Tallyra"));
  EXPECT_EQ(Raw("Chemin"), "/home/prof/mt.dat");

  Put("Chemin", "   "); // blanks hold no path
  EXPECT_TRUE(RunInstallStep(*store_, "/opt/solvane/Tallyra"));
  EXPECT_EQ(Raw("Chemin"), "/opt/solvane/mt.dat");
}

} // namespace
} // namespace tallyra
