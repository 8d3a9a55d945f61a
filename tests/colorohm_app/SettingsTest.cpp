/*
 * Tests loading and saving the settings record through the registry store kept in an SQLite file.
 * SetUp opens a store in a fresh temporary folder. Put and Get reach single values under
 * kSettingsKey plus a section, bypassing the record. Load starts from DefaultSettings(0) and lets
 * ExchangeSettings overwrite whatever the store holds. RefuseWritesOf adds triggers to the store's
 * table so that a save fails partway, and TearDown releases the store before deleting its folder.
 */
#include "colorohm/app/Settings.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace colorohm {
namespace {

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("colorohm-settings-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
    store_ = std::make_unique<platform::RegistryStore>((folder_ / "reg.db").string());
  }
  void TearDown() override {
    // The store goes first so that nothing of it is left when its file is removed.
    store_.reset();
    std::filesystem::remove_all(folder_);
  }

  // Writes one value under a section, names given in Windows-1252.
  void Put(const std::string& section, const std::string& name, const std::string& data) {
    platform::RegKey key;
    // ASSERT_EQ inside a void helper returns only from the helper, so a failed write here marks
    // the test failed but does not stop it.
    ASSERT_EQ(store_->CreateKey(platform::Hive::LocalMachine,
                                std::string(kSettingsKey) + "\\" + section, key),
              platform::RegResult::Ok);
    ASSERT_EQ(key.SetValue(name, data), platform::RegResult::Ok);
  }
  std::string Get(const std::string& section, const std::string& name) {
    platform::RegKey key;
    // "<missing>" marks both a key that cannot be opened and an absent value, so it stays distinct
    // from a stored empty text.
    std::string data = "<missing>";
    if (store_->OpenKey(platform::Hive::LocalMachine, std::string(kSettingsKey) + "\\" + section,
                        platform::KeyAccess::Read, key) == platform::RegResult::Ok &&
        key.QueryValue(name, data) != platform::RegResult::Ok)
      data = "<missing>";
    return data;
  }
  // From now on the store refuses to write the value `name` (Windows-1252), as a full disk or a
  // failing device would refuse a write in the middle of a save.
  void RefuseWritesOf(const std::string& name) {
    sqlite3* db = nullptr;
    // A second connection to the same file, beside the store's own, used only to add the triggers.
    ASSERT_EQ(sqlite3_open((folder_ / "reg.db").c_str(), &db), SQLITE_OK);
    // The literal is cast to a BLOB because in SQLite a TEXT value never compares equal to a BLOB;
    // the name is pasted into the SQL as is, so it must hold no quote.
    const std::string when = " ON vals WHEN NEW.name = CAST('" + name +
                             "' AS BLOB)"
                             " BEGIN SELECT RAISE(ABORT, 'refused'); END;";
    // One trigger catches a first write (insert), the other an overwrite (update); RAISE(ABORT)
    // makes that statement fail. sqlite3_exec runs both statements in turn.
    const std::string sql = "CREATE TRIGGER refuse_insert BEFORE INSERT" + when +
                            "CREATE TRIGGER refuse_update BEFORE UPDATE" + when;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  SettingsRecord Load() {
    // Values absent from the store keep the defaults.
    SettingsRecord record = DefaultSettings(0);
    ExchangeSettings(*store_, record, Exchange::Load);
    return record;
  }

  std::filesystem::path folder_;
  std::unique_ptr<platform::RegistryStore> store_;
};

TEST_F(SettingsTest, EmptyStoreGivesTheDefaults) {
  const SettingsRecord record = Load();
  EXPECT_EQ(record, DefaultSettings(0));
  EXPECT_EQ(record.nombreBandes, 2);
  EXPECT_EQ(record.sensAffichage, 1);
  EXPECT_EQ(record.afficherBarreLaterale, 1);
  EXPECT_EQ(record.utiliserDegrade, 1);
  EXPECT_EQ(record.utiliserSerie, (std::array<int, 7>{0, 1, 1, 1, 0, 0, 0}));
  EXPECT_EQ(record.imageFond,
            "D\xE9"
            "faut");
  EXPECT_EQ(record.posX, kNeverPlaced);
}

// Numbered names are checked against known elements: "Bande 2" holds 8, element 1 of bande;
// "Groupe 2" holds 0, element 1 of groupe; and the series value named with 6 holds 1, which is
// element 6 of utiliserSerie. The gradient and side-bar values come from DefaultSettings(1)
// untouched.
TEST_F(SettingsTest, SaveWritesWindows1252NamesAndDecimalTextsThatLoadBack) {
  SettingsRecord saved = DefaultSettings(1);
  saved.premierDemarrage = 0;
  saved.nombreBandes = 0;
  saved.utiliserSerie = {1, 0, 0, 1, 1, 0, 1};
  saved.styleAffichage = 0;
  saved.sensAffichage = 0;
  saved.imageFond = "/tmp/fond \xE9t\xE9.bmp";
  saved.langue = "English";
  saved.posX = -20;
  saved.posY = 310;
  saved.bande = {5, 8, 1, 4, 3, 2};
  saved.groupe = {1, 0, 1};
  saved.groupeCodeCms = 0;
  ExchangeSettings(*store_, saved, Exchange::Save);

  EXPECT_EQ(Get("G\xE9n\xE9ral",
                "Utiliser s\xE9rie n\xB0"
                "6"),
            "1");
  EXPECT_EQ(Get("Interface", "Utiliser d\xE9grad\xE9"), "1");
  EXPECT_EQ(Get("Interface", "Afficher barre lat\xE9rale"), "1");
  EXPECT_EQ(Get("Dernier \xE9tat", "PosX"), "-20");
  EXPECT_EQ(Get("Dernier \xE9tat", "Bande 2"), "8");
  EXPECT_EQ(Get("Dernier \xE9tat", "Groupe 2"), "0");
  EXPECT_EQ(Get("Dernier \xE9tat", "Groupe Code CMS"), "0");
  EXPECT_EQ(Get("Interface", "Image fond"), "/tmp/fond \xE9t\xE9.bmp");
  EXPECT_EQ(Load(), saved);
}

// Only PosX is given, so posY stays kNeverPlaced. Stored empty texts are taken: the background
// image becomes empty, and "Premier plan" ends at 0.
TEST_F(SettingsTest, MissingValuesKeepTheirDefaultsAndEmptyTextsAreTaken) {
  Put("Dernier \xE9tat", "PosX", "120");
  Put("Interface", "Image fond", "");
  Put("Interface", "Premier plan", "");
  const SettingsRecord record = Load();
  EXPECT_EQ(record.posX, 120);
  EXPECT_EQ(record.posY, kNeverPlaced);
  EXPECT_EQ(record.imageFond, "");
  EXPECT_EQ(record.premierPlan, 0);
  EXPECT_EQ(record.groupe, (std::array<int, 3>{1, 1, 1}));
  EXPECT_EQ(record.groupeCodeCms, 1);
}

// Worked cases: "0 bandes" reads as 0 and " 1" as 1, so leading blanks and trailing text are
// ignored; "abc" has no digits and gives 0. "7", "-1" and a number past int's range all give 2,
// the default.
TEST_F(SettingsTest, BandCountIsReadByItsLeadingIntegerAndValidated) {
  const struct {
    const char* stored;
    int expected;
  } cases[] = {{"7", 2},   {"-1", 2}, {"1", 1},          {"0 bandes", 0},
               {"abc", 0}, {" 1", 1}, {"99999999999", 2}};
  for (const auto& c : cases) {
    Put("G\xE9n\xE9ral", "Nombre bandes", c.stored);
    EXPECT_EQ(Load().nombreBandes, c.expected) << c.stored;
  }
}

TEST_F(SettingsTest, ReadOnlyStoreKeepsDefaultsAndSavesNothing) {
  SettingsRecord saved = DefaultSettings(0);
  saved.nombreBandes = 1;
  ExchangeSettings(*store_, saved, Exchange::Save);
  store_.reset();
  const std::string path = (folder_ / "reg.db").string();
  ::chmod(path.c_str(), 0444);
  // A user whose rights ignore the 0444 mode could still write, so the refusal this test needs
  // cannot happen and it is skipped.
  if (::access(path.c_str(), W_OK) == 0)
    GTEST_SKIP() << "running with rights that ignore file modes";
  // The store is reopened after the chmod so that it meets the file as read-only.
  store_ = std::make_unique<platform::RegistryStore>(path);

  // The settings key is opened for writing, as the program always does: a store that refuses
  // that leaves the defaults in force.
  EXPECT_EQ(Load().nombreBandes, 2);
  SettingsRecord changed = DefaultSettings(0);
  changed.nombreBandes = 0;
  ExchangeSettings(*store_, changed, Exchange::Save);
  EXPECT_EQ(Get("G\xE9n\xE9ral", "Nombre bandes"), "1");
}

TEST_F(SettingsTest, SaveRefusedHalfWayKeepsThePreviousSaveWhole) {
  SettingsRecord first = DefaultSettings(0);
  first.nombreBandes = 1;
  first.langue = "English";
  first.posX = 10;
  ExchangeSettings(*store_, first, Exchange::Save);
  RefuseWritesOf("Langue");

  SettingsRecord second = first;
  second.nombreBandes = 0;
  second.langue = "Deutsch";
  second.posX = 99;
  // The save is all or nothing: refusing Langue undoes the whole second save, and Load gives back
  // exactly the first record.
  ExchangeSettings(*store_, second, Exchange::Save);
  EXPECT_EQ(Get("G\xE9n\xE9ral", "Nombre bandes"), "1") << "written before the refused value";
  EXPECT_EQ(Get("Dernier \xE9tat", "PosX"), "10") << "written after it";
  EXPECT_EQ(Load(), first);
}

TEST(DefaultStyleAffichageTest, ClassicBeforeXpElseByTheme) {
  using maintenance::WinVersionCode;
  // Before XP the style is 1 whatever the theme flag; from XP on it is 0 when the flag is true and
  // 1 when it is false.
  EXPECT_EQ(DefaultStyleAffichage(maintenance::Win98Se, true), 1);
  EXPECT_EQ(DefaultStyleAffichage(maintenance::Win2000, true), 1);
  EXPECT_EQ(DefaultStyleAffichage(maintenance::WinXp, true), 0);
  EXPECT_EQ(DefaultStyleAffichage(maintenance::WinXp, false), 1);
  // An unknown version is a later one, not an older one.
  EXPECT_EQ(DefaultStyleAffichage(maintenance::WinUnknown, true), 0);
}

} // namespace
} // namespace colorohm
