/*
 * Tests the reader of check files and the helpers that turn its lines into requirements, shortcut
 * fields and a name with a version. ReadAll drives one CheckFileReader through Open and then
 * ReadLine until it fails, so each reader test checks both calls together. The helper tests run
 * tables of input and expected output, and stream the input so a failure names its row.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "maintenance/common/CheckFile.h"
#include "maintenance/common/DisplayName.h"
#include "tests/maintenance_common/TestFolder.h"

namespace maintenance {
namespace {

using testing::TestFolder;

// A refused file gives the single entry "<not opened>", which cannot be mistaken for a file with
// no lines.
std::vector<std::string> ReadAll(const std::string& path) {
  CheckFileReader reader;
  std::vector<std::string> lines;
  if (!reader.Open(path)) return {"<not opened>"};
  std::string line;
  while (reader.ReadLine(line)) lines.push_back(line);
  return lines;
}

// "\r\n" and a lone "\n" both end a line, a bare "\r" stays inside "mid\rline", and "last" is kept
// without a terminator; the expected "RAMMINI=64" shows leading blanks are dropped too.
TEST(CheckFileReaderTest, SplitsLinesAtLfAndDropsTheCrBeforeIt) {
  TestFolder folder;
  const std::string path =
      folder.Write("app.chk", "NEEDSON\r\n\r\n  RAMMINI=64\nmid\rline\r\nlast");
  EXPECT_EQ(ReadAll(path),
            (std::vector<std::string>{"NEEDSON", "", "RAMMINI=64", "mid\rline", "last"}));
}

TEST(CheckFileReaderTest, KeepsNulBytesAndHighBytes) {
  TestFolder folder;
  const std::string path = folder.Write("app.chk", std::string("a\0b\xE9\n", 5));
  EXPECT_EQ(ReadAll(path), (std::vector<std::string>{std::string("a\0b\xE9", 4)}));
}

TEST(CheckFileReaderTest, CutsAVeryLongLineButKeepsItsStartAndTheNextLine) {
  TestFolder folder;
  // The kept line starts at "RAMMINI=7", so the 300000 leading blanks are skipped before
  // kMaxLineKept bytes are kept.
  const std::string longLine = std::string(300000, ' ') + "RAMMINI=" + std::string(1 << 20, '7');
  const std::vector<std::string> lines = ReadAll(folder.Write("app.chk", longLine + "\nNEEDSON\n"));
  // The rest of the long line is consumed, not returned as more lines.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), CheckFileReader::kMaxLineKept);
  EXPECT_EQ(lines[0].substr(0, 9), "RAMMINI=7");
  EXPECT_EQ(lines[1], "NEEDSON");
}

TEST(CheckFileReaderTest, RefusesWhatIsNotARegularFile) {
  TestFolder folder;
  ASSERT_EQ(::mkfifo(folder.File("pipe").c_str(), 0600), 0);
  CheckFileReader reader;
  EXPECT_FALSE(reader.Open(folder.File("pipe"))); // must not block waiting for a writer
  EXPECT_FALSE(reader.Open(folder.Path()));
  EXPECT_FALSE(reader.Open(folder.File("missing.chk")));
  EXPECT_FALSE(reader.Open(""));
  std::string line;
  EXPECT_FALSE(reader.ReadLine(line));
}

// A NUL in the registered path cut it short where the system read it: another file was opened.
TEST(CheckFileReaderTest, PathWithANulIsRefusedNotCutShort) {
  TestFolder folder;
  const std::string real = folder.Write("app.chk", "NEEDSON\n");
  CheckFileReader reader;
  EXPECT_TRUE(reader.Open(real));
  // The part before the NUL names the file just opened, so the refusal shows Open checks the whole
  // string, not only its C-string prefix.
  EXPECT_FALSE(reader.Open(real + std::string("\0.autre", 7)));
}

// A 2 GB sparse check file held kavelcheck for 10 s while it read its zeros.
TEST(CheckFileReaderTest, HugeSparseFileIsRefusedWithinASecond) {
  TestFolder folder;
  const std::string path = folder.Write("huge.chk", "NEEDSON\n");
  // truncate grows the file to 2 GiB without writing anything, so the file is sparse.
  ASSERT_EQ(::truncate(path.c_str(), 2ll << 30), 0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ReadAll(path), std::vector<std::string>{"<not opened>"});
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  // At exactly kMaxFileBytes the file is still read, so the limit is inclusive.
  ASSERT_EQ(::truncate(path.c_str(), CheckFileReader::kMaxFileBytes), 0);
  EXPECT_EQ(ReadAll(path).front(), "NEEDSON");
}

TEST(CheckFileReaderTest, OpensAWindows1252PathAsItsUtf8Name) {
  TestFolder folder;
  folder.Write("Élève.chk", "NEEDSON\n");
  // The path passed to Open spells the UTF-8 file name in single-byte Windows-1252, so the reader
  // has to convert the name before opening.
  EXPECT_EQ(ReadAll(folder.File("\xC9l\xE8ve.chk")), (std::vector<std::string>{"NEEDSON"}));
}

// Trimming removes only outer blanks and tabs, so the inner space in "= WIN_98" survives
// upper-casing.
TEST(RequirementLineTest, UpperCasesThenTrims) {
  const struct {
    std::string line, normalised;
  } cases[] = {
      {"  needson \t", "NEEDSON"},
      {"rammini=64mo", "RAMMINI=64MO"},
      {"WindowsMini= win_98", "WINDOWSMINI= WIN_98"},
      {"\xE9t\xE9", "\xC9T\xC9"}, // été -> ÉTÉ in Windows-1252
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(NormaliseRequirementLine(c.line), c.normalised) << c.line;
}

// The key matches case-insensitively and only at the start of the line. A value holding a NUL or
// any other control character rejects the line, and a miss leaves value empty.
TEST(ShortcutLineTest, MatchesTheKeyInAnyCaseAndKeepsTheValuesCase) {
  const struct {
    std::string line, key;
    bool matches;
    std::string value;
  } cases[] = {
      {"  raccourcis=Aide,Aide.chm,Manuel  ", "RACCOURCIS=", true, "Aide,Aide.chm,Manuel"},
      {"GroupeProgramme=Mes Outils", "GROUPEPROGRAMME=", true, "Mes Outils"},
      {"BUREAU=", "BUREAU=", true, ""},
      {"BUREAU", "BUREAU=", false, ""},
      {"x QUICK=a,b,c", "QUICK=", false, ""},
      // A name cut at a NUL or holding a control character never reaches a file name.
      {std::string("BUREAU=thesis.odt\0,prog.exe,desc", 32), "BUREAU=", false, ""},
      {"RACCOURCIS=a\x01"
       "b,c",
       "RACCOURCIS=", false, ""},
      {"GROUPEPROGRAMME=G\x7F", "GROUPEPROGRAMME=", false, ""},
      {"QUICK=a\tb,c", "QUICK=", false, ""},
  };
  for (const auto& c : cases) {
    std::string value = "stale";
    EXPECT_EQ(MatchShortcutKey(c.line, c.key, value), c.matches) << c.line;
    EXPECT_EQ(value, c.value) << c.line;
  }
}

// Runs of commas count as one separator and leading ones are skipped, as strtok does. The first
// three tokens fill the fields, later ones are dropped, and fields with no token stay empty.
TEST(ShortcutLineTest, SplitsValuesLikeStrtokOnCommas) {
  const struct {
    std::string value, name, target, description;
  } cases[] = {
      {"Outil,outil.exe,Lance l'outil", "Outil", "outil.exe", "Lance l'outil"},
      {"Aide,,Manuel", "Aide", "Manuel", ""},
      {",,Aide,x", "Aide", "x", ""},
      {"a,b,c,d,e", "a", "b", "c"},
      {"Seul", "Seul", "", ""},
      {",,,", "", "", ""},
      {"", "", "", ""},
  };
  for (const auto& c : cases) {
    const ShortcutFields fields = SplitShortcutValue(c.value);
    EXPECT_EQ(fields.name, c.name) << c.value;
    EXPECT_EQ(fields.target, c.target) << c.value;
    EXPECT_EQ(fields.description, c.description) << c.value;
  }
}

// The last word is the version only when it holds a point; otherwise the whole text is the name. A
// trailing space makes that last word empty, so "Outil 2.0 " has no version.
TEST(DisplayNameTest, VersionIsTheLastWordWhenItHoldsAPoint) {
  const struct {
    std::string displayName, name, version;
  } cases[] = {
      {"Outil 2.0", "Outil", "2.0"},
      {"Outil 3.1b", "Outil", "3.1b"},
      {"Outil 3.1 beta", "Outil 3.1 beta", "Non disponible."},
      {"Outil", "Outil", "Non disponible."},
      {"Outil deux", "Outil deux", "Non disponible."},
      {"", "", "Non disponible."},
      {"Outil 2.0 ", "Outil 2.0 ", "Non disponible."},
      {" .", "", "."},
  };
  for (const auto& c : cases) {
    const DisplayNameParts parts = SplitDisplayName(c.displayName, "Non disponible.");
    EXPECT_EQ(parts.name, c.name) << c.displayName;
    EXPECT_EQ(parts.version, c.version) << c.displayName;
  }
}

} // namespace
} // namespace maintenance
