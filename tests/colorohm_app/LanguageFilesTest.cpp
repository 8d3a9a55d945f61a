/*
 * Tests how language packs are found in a folder and chosen over the program's built-in texts.
 * SetUp makes a fresh temporary folder and a small built-in set, each test writes packs into the
 * folder, scans it with ScanLanguageFiles, and hands the list to a ProgramResources built on that
 * set. Choose swaps the pack's texts in and falls back id by id to the built-in set. A failed
 * Choose or UseBuiltIn returns to the built-in texts, and TearDown removes the folder.
 */
#include "colorohm/app/LanguageFiles.h"

#include "platform/resources/Pack.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace colorohm {
namespace {

class LanguageFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name both go into the folder name, so concurrent runs of the
    // suite and the different tests of one run each get their own folder.
    folder_ = std::filesystem::temp_directory_path() /
              ("colorohm-langue-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
    // Ids 1 and 2 are the tag and the display name, as WritePack shows, and 137 and 138 are texts
    // the tests look up; a pack overrides only the ids it carries.
    builtIn_.strings = {{1, "LANGUE"},
                        {2,
                         "Fran\xE7"
                         "ais (standard)"},
                        {137, "Calculs"},
                        {138, "Valeurs"}};
    // Menu 132 exists only here, so FindMenu still finding it after Choose shows that menus fall
    // back too.
    builtIn_.menus[132].id = 132;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = (folder_ / name).string();
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before its path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // Each pack carries ids 1, 2 and 137 only; 138 and the menu always have to come from the
  // built-in set.
  std::string WritePack(const std::string& name, const std::string& tag, const std::string& display,
                        const std::string& calculs = "Calculations") {
    platform::ResourceSet set;
    set.strings = {{1, tag}, {2, display}, {137, calculs}};
    return Write(name, platform::WriteResourcePack(set));
  }

  std::filesystem::path folder_;
  platform::ResourceSet builtIn_;
};

// Only files named langue*.dll, in any letter case, whose id 1 is exactly "LANGUE" are kept; the
// others here are dropped. LangueDE.DLL comes first although it was written second.
TEST_F(LanguageFilesTest, ScanKeepsTaggedPacksInNameOrder) {
  WritePack("langueEN.dll", "LANGUE", "English");
  WritePack("LangueDE.DLL", "LANGUE", "Deutsch");
  WritePack("langueXX.dll", "Langue", "wrong tag case");
  WritePack("langue.txt", "LANGUE", "not a dll name");
  WritePack("deutsch.dll", "LANGUE", "not a langue name");
  Write("langueBAD.dll", "SVRP but not really a pack");
  std::filesystem::create_directory(folder_ / "langueDIR.dll");

  const std::vector<LanguageFile> files = ScanLanguageFiles(folder_.string());
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].name, "Deutsch");
  EXPECT_EQ(files[0].path, (folder_ / "LangueDE.DLL").string());
  EXPECT_EQ(files[1].name, "English");
}

TEST_F(LanguageFilesTest, LongDisplayNamesAreCut) {
  // A 400-character display name comes back cut to exactly kMaxLanguageName characters.
  WritePack("langue1.dll", "LANGUE", std::string(400, 'x'));
  const std::vector<LanguageFile> files = ScanLanguageFiles(folder_.string());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].name.size(), kMaxLanguageName);
}

TEST_F(LanguageFilesTest, ChoosingFallsBackToBuiltInPieceByPiece) {
  WritePack("langue1.dll", "LANGUE", "English", "Calculations");
  WritePack("langue2.dll", "LANGUE", "English", "Second file");
  const std::vector<LanguageFile> files = ScanLanguageFiles(folder_.string());
  ProgramResources resources(builtIn_);

  EXPECT_TRUE(resources.Choose("English", files));
  // Two files with one name: the first found wins.
  EXPECT_EQ(resources.String(137), "Calculations");
  // What the language file lacks comes from the program.
  EXPECT_EQ(resources.String(138), "Valeurs");
  EXPECT_NE(resources.FindMenu(132), nullptr);
  EXPECT_EQ(resources.LanguageInUse(), "English");

  // A built-in name, a wrong-case name and an empty name all fail, and each failure undoes the
  // earlier choice of English: text 137 is "Calculs" again and no language is in use.
  for (const std::string& name : {std::string("Fran\xE7"
                                              "ais (standard)"),
                                  std::string("english"), std::string()}) {
    EXPECT_FALSE(resources.Choose(name, files)) << name;
    EXPECT_EQ(resources.String(137), "Calculs") << name;
    EXPECT_EQ(resources.LanguageInUse(), "");
  }
}

// With the built-in texts the Qt language is "fr". Two letters after "langue" give that code in
// lower case ("DE" gives "de"); "1", "_anglais" or nothing give "en". Files pile up across the
// cases, and each case is chosen by its own file name, which is its display name.
TEST_F(LanguageFilesTest, QtTextsTakeTheLanguageTheFileNameCarries) {
  const struct {
    const char* file;
    const char* language;
  } cases[] = {{"langueEN.dll", "en"},
               {"LangueDE.DLL", "de"},
               {"langue1.dll", "en"},
               {"langue_anglais.dll", "en"},
               {"langue.dll", "en"}};
  for (const auto& c : cases) {
    WritePack(c.file, "LANGUE", c.file);
    ProgramResources resources(builtIn_);
    EXPECT_EQ(resources.QtLanguage(), "fr");
    ASSERT_TRUE(resources.Choose(c.file, ScanLanguageFiles(folder_.string()))) << c.file;
    EXPECT_EQ(resources.QtLanguage(), c.language) << c.file;
    resources.UseBuiltIn();
    EXPECT_EQ(resources.QtLanguage(), "fr");
  }
}

// The pack is read when Choose runs, not at scan time, so a file deleted in between makes Choose
// fail and leaves the built-in texts.
TEST_F(LanguageFilesTest, FileRemovedAfterTheScanKeepsTheBuiltInTexts) {
  const std::string path = WritePack("langue1.dll", "LANGUE", "English");
  const std::vector<LanguageFile> files = ScanLanguageFiles(folder_.string());
  std::filesystem::remove(path);
  ProgramResources resources(builtIn_);
  EXPECT_FALSE(resources.Choose("English", files));
  EXPECT_EQ(resources.String(137), "Calculs");
}

// A folder that does not exist gives an empty list.
TEST_F(LanguageFilesTest, MissingFolderFindsNothing) {
  EXPECT_TRUE(ScanLanguageFiles((folder_ / "nowhere").string()).empty());
}

} // namespace
} // namespace colorohm
