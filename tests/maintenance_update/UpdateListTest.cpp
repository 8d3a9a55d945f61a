/*
 * Unit tests for reading the update list, the number rule for versions, the filter that decides
 * which offered records join an UpdateList, the command-line switches, the server addresses and
 * the launchable-address check. Records runs ReadUpdateList with a callback that keeps every
 * record, and Entry compares a record field by field. AddUpdateTest keeps a registry store in a
 * temporary folder: Install writes application keys into it, and Offer then runs one record
 * through InstalledVersions and AddUpdate. Table-driven tests reset the shared list before each
 * case, so one case's rows never count in the next.
 */
#include "maintenance/common/AppRegistry.h"
#include "maintenance/update/UpdateCheck.h"
#include "maintenance/update/UpdateCommandLine.h"
#include "maintenance/update/UpdateList.h"
#include "platform/registry/Registry.h"
#include "platform/text/Text.h"
#include "tests/support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

using namespace maintenance;

namespace {

// The callback always returns true, so the test never stops the reading early. The ListReading
// status is copied out only when a pointer is given.
std::vector<UpdateEntry> Records(std::string_view body, ListReading* reading = nullptr) {
  std::vector<UpdateEntry> records;
  const ListReading result = ReadUpdateList(body, [&](UpdateEntry&& entry) {
    records.push_back(std::move(entry));
    return true;
  });
  if (reading) *reading = result;
  return records;
}

// All five fields must be equal with ==; no field is trimmed or compared without case.
MATCHER_P5(Entry, key, version, list, details, url, "") {
  return arg.appKey == key && arg.version == version && arg.listText == list &&
         arg.detailsText == details && arg.downloadUrl == url;
}

// Both bodies split their fields the same way, and the lone \r inside "Nou\rveau" is dropped, so
// both yield "Nouveau".
TEST(ListFormat, CrLfAndLfReadAlikeAndCrVanishesInsideALine) {
  const auto lf = Records("KavelUpdate\nDemo\n13\nDemo 1.3\nNou\rveau\nhttp://x/d\n");
  const auto crlf = Records("KavelUpdate\r\nDemo\r\n13\r\nDemo 1.3\r\nNou\rveau\r\nhttp://x/d\r\n");
  EXPECT_THAT(lf, testing::ElementsAre(Entry("Demo", "13", "Demo 1.3", "Nouveau", "http://x/d")));
  EXPECT_THAT(crlf, testing::ElementsAre(Entry("Demo", "13", "Demo 1.3", "Nouveau", "http://x/d")));
}

TEST(ListFormat, LastLineWithoutLineEndAndEmptyLinesAreFields) {
  EXPECT_THAT(Records("KavelUpdate\nA\n2\n\nD\nhttp://a\nB\n3\nB3\n\nhttp://b"),
              testing::ElementsAre(Entry("A", "2", "", "D", "http://a"),
                                   Entry("B", "3", "B3", "", "http://b")));
}

// An empty body gives status Read and no records, not HeaderMismatch.
TEST(ListFormat, EndsOfData) {
  ListReading reading{};
  EXPECT_TRUE(Records("", &reading).empty());
  EXPECT_EQ(reading, ListReading::Read);
  // The header alone offers one empty record, which never qualifies.
  EXPECT_THAT(Records("KavelUpdate\r\n", &reading),
              testing::ElementsAre(Entry("", "", "", "", "")));
  EXPECT_EQ(reading, ListReading::Read);
  // Ending after a record's third line: its details and address are empty.
  EXPECT_THAT(Records("KavelUpdate\nA\n2\nA2\n"),
              testing::ElementsAre(Entry("A", "2", "A2", "", "")));
  EXPECT_THAT(Records("KavelUpdate\nA\n2\nA2\nD\nU\n"),
              testing::ElementsAre(Entry("A", "2", "A2", "D", "U")));
}

// A lower-case header, a trailing space, an HTML page and a leading empty line all give
// HeaderMismatch and no records.
TEST(ListFormat, HeaderIsTheWholeFirstLineByteForByte) {
  for (const char* body :
       {"kavelupdate\nA\n2\n", "KavelUpdate \nA\n2\n", "<html>\n", "\nKavelUpdate\n"}) {
    ListReading reading{};
    EXPECT_TRUE(Records(body, &reading).empty()) << body;
    EXPECT_EQ(reading, ListReading::HeaderMismatch) << body;
  }
}

// Traced: digits stop at the first non-digit ("2.5" gives 2), leading blanks and a sign are
// accepted, and "-1" read as int -1 becomes 4294967295 as uint32. A blank after the sign gives 0.
TEST(LeadingNumber, ReadsAsAtoiThenAsUnsigned) {
  const struct {
    const char* text;
    std::uint32_t value;
  } cases[] = {{"12", 12},    {"2.5", 2}, {"1.2.5", 1},        {"abc", 0},          {"", 0},
               {"  \t7x", 7}, {"+8", 8},  {"-1", 4294967295u}, {"-2", 4294967294u}, {"- 1", 0}};
  for (const auto& c : cases) EXPECT_EQ(LeadingNumber(c.text), c.value) << '"' << c.text << '"';
}

// A version over 32 bits wrapped ("4294967296" read 0, so no update) where kavelcheck's
// thresholds clamp: both read numbers by one rule, the check file's.
TEST(LeadingNumber, NumberOver32BitsClampsAsKavelcheckDoes) {
  // Above the int range the value clamps to 2147483647; below it, to INT_MIN, whose uint32 view is
  // 2147483648. The second expectation checks that LeadingNumber agrees with platform::AtoiPrefix
  // in every case.
  const struct {
    const char* text;
    std::uint32_t value;
  } cases[] = {{"4294967296", 2147483647u},
               {"99999999999999999999", 2147483647u},
               {"2147483648", 2147483647u},
               {"-2147483649", 2147483648u},
               {"-99999999999999999999", 2147483648u}};
  for (const auto& c : cases) {
    EXPECT_EQ(LeadingNumber(c.text), c.value) << c.text;
    EXPECT_EQ(LeadingNumber(c.text), static_cast<std::uint32_t>(platform::AtoiPrefix(c.text)))
        << c.text;
  }
}

class AddUpdateTest : public testing::Test {
 protected:
  AddUpdateTest() : store(folder.File("registry.db")) {}

  // Writes the key under kUpdateRootKey with the default value "<key> 1.0". Version is written
  // only for a non-null pointer, so nullptr stands for an application with no Version value.
  void Install(const std::string& key, const std::string* version) {
    platform::RegKey appKey;
    ASSERT_EQ(store.CreateKey(platform::Hive::LocalMachine,
                              std::string(kUpdateRootKey) + "\\" + key, appKey),
              platform::RegResult::Ok);
    ASSERT_EQ(appKey.SetValue("", key + " 1.0"), platform::RegResult::Ok);
    if (version) {
      ASSERT_EQ(appKey.SetValue("Version", *version), platform::RegResult::Ok);
    }
  }
  void Install(const std::string& key, const std::string& version) { Install(key, &version); }

  void Offer(const std::string& key, const std::string& version) {
    InstalledVersions installed(store);
    AddUpdate(list, scope, installed, {key, version, key + " " + version, "d", "http://u"});
  }

  test_support::TempFolder folder;
  platform::RegistryStore store;
  UpdateList list;
  CheckScope scope;
};

// Traced: "abc" reads 0, so "1" is newer and "0" is not. An offered "-1" reads 4294967295 and
// beats "7", and an installed "-1" beats everything. "2.5" reads 2, equal to an installed 2, and
// "" reads 0. Each case rewrites Demo's Version.
TEST_F(AddUpdateTest, OfferedNumberMustBeGreaterAsUnsigned) {
  const struct {
    const char* installed;
    const char* offered;
    bool kept;
  } cases[] = {{"12", "12", false}, {"12", "13", true},  {"abc", "1", true}, {"abc", "0", false},
               {"7", "-1", true},   {"-1", "-1", false}, {"1", "2.5", true}, {"2", "2.5", false},
               {"5", "", false},    {"-1", "7", false}};
  for (const auto& c : cases) {
    list = {};
    Install("Demo", c.installed);
    Offer("Demo", c.offered);
    EXPECT_EQ(list.count, c.kept ? 1 : 0) << c.installed << " / " << c.offered;
  }
}

// The installed applications are read at once; a key named in another case, or named as a path,
// is found as the store finds it (a doubled separator names no key).
TEST_F(AddUpdateTest, KeysAreFoundAsTheStoreFindsThem) {
  // Per the cases, "DEMO" and a trailing separator are found, while a leading separator, a prefix
  // such as "Dem", the bare "Inner", the parent "Group" and an empty key are not kept.
  Install("Demo", "5");
  Install("Group\\Inner", "1");
  const struct {
    const char* offered;
    bool kept;
  } cases[] = {{"DEMO", true},         {"Dem", false},   {"\\Demo", false}, {"Demo\\", true},
               {"Group\\Inner", true}, {"Inner", false}, {"Group", false},  {"", false}};
  for (const auto& c : cases) {
    list = {};
    Offer(c.offered, "9");
    EXPECT_EQ(list.count, c.kept ? 1 : 0) << c.offered;
  }
}

// "Huge" has 260 characters and "Fits" 259 (258 zeros then "1"). Only Fits is kept, beside the
// missing key and the key without a Version.
TEST_F(AddUpdateTest, RecordsWithoutKeyOrUsableVersionAreIgnored) {
  Install("NoVersion", nullptr);
  Install("Huge", std::string(260, '1'));
  Install("Fits", std::string(258, '0') + "1");
  Offer("Missing", "9");
  Offer("NoVersion", "9");
  Offer("Huge", "9");
  Offer("Fits", "9");
  ASSERT_EQ(list.count, 1);
  EXPECT_EQ(list.entries[0].appKey, "Fits");
}

// Versions 2 to 52 are offered in order; the first 50 are kept in that order, and the 51st offer,
// "52", is dropped.
TEST_F(AddUpdateTest, FiftyKeptInFileOrderTheFiftyFirstIgnored) {
  Install("Demo", "1");
  for (int i = 0; i < 51; ++i) Offer("Demo", std::to_string(i + 2));
  ASSERT_EQ(list.count, 50);
  EXPECT_EQ(list.entries[0].version, "2");
  EXPECT_EQ(list.entries[49].version, "51");
}

// With the program switch, "demo" fails the name check and "Autre" lies outside the scope. Once
// the scope is reset, "demo" is kept, because the store finds keys without regard to case.
TEST_F(AddUpdateTest, ProgramNameIsCaseSensitiveThoughTheStoreIsNot) {
  Install("Demo", "1");
  Install("Autre", "1");
  scope = {true, "Demo"};
  Offer("demo", "5");
  Offer("Autre", "5");
  EXPECT_EQ(list.count, 0);
  Offer("Demo", "5");
  EXPECT_EQ(list.count, 1);
  // Without the switch the store's own rule applies: keys are found case aside.
  scope = {};
  Offer("demo", "5");
  EXPECT_EQ(list.count, 2);
}

// The cases show switches starting with / or -, case ignored, matched as prefixes ("/silently"
// sets silent). Without / or - nothing is set. "/PROG:" gives an empty name, "/PRO:x" matches
// nothing, and a name keeps its inner space.
TEST(UpdateCommandLine, PrefixSwitchesInTheirOrder) {
  const struct {
    std::vector<std::string> arguments;
    bool silent, uninstall, programGiven;
    const char* programName;
  } cases[] = {
      {{"/silently"}, true, false, false, ""},
      {{"-UNINSTALLNOW"}, false, true, false, ""},
      {{"/prog:Colorohm"}, false, false, true, "Colorohm"},
      {{"/PROG:Mon Appli", "/SILENT"}, true, false, true, "Mon Appli"},
      {{"PROG:Colorohm", "SILENT"}, false, false, false, ""},
      {{"/PROG:"}, false, false, true, ""},
      {{"/other", "/PRO:x"}, false, false, false, ""},
  };
  for (const auto& c : cases) {
    UpdateCommandLine line;
    line.ParseArguments(c.arguments);
    EXPECT_EQ(line.silent, c.silent) << c.arguments[0];
    EXPECT_EQ(line.uninstall, c.uninstall) << c.arguments[0];
    EXPECT_EQ(line.programGiven, c.programGiven) << c.arguments[0];
    EXPECT_EQ(line.programName, c.programName) << c.arguments[0];
  }
}

// The trailing slash of the mirror base is not doubled. The maker's list lies under kavelupdate/.
TEST(UpdateServers, PathsAppendedToTheBaseAddresses) {
  const UpdateServers servers{"http://127.0.0.1:8081/", "https://example.org"};
  EXPECT_EQ(servers.MirrorListUrl(), "http://127.0.0.1:8081/listemaj.txt");
  EXPECT_EQ(servers.MakerListUrl(), "https://example.org/kavelupdate/listemaj.txt");
}

// A non-empty mirror variable replaces the mirror. The empty server variable gives the same maker
// address as the second call, made after both are unset. The variables are unset before any
// expectation runs.
TEST(UpdateServers, EnvironmentReplacesTheBuildSettings) {
  ::setenv("SOLVANE_UPDATE_MIRROR", "http://127.0.0.1:1", 1);
  ::setenv("SOLVANE_UPDATE_SERVER", "", 1);
  const UpdateServers servers = ConfiguredServers();
  ::unsetenv("SOLVANE_UPDATE_MIRROR");
  ::unsetenv("SOLVANE_UPDATE_SERVER");
  EXPECT_EQ(servers.mirror, "http://127.0.0.1:1");
  EXPECT_EQ(servers.maker, ConfiguredServers().maker);
  EXPECT_FALSE(servers.maker.empty());
}

TEST(LaunchableAddress, OnlyHttpAndHttps) {
  EXPECT_TRUE(IsLaunchableAddress("http://www.solvane.fr/maj.exe"));
  EXPECT_TRUE(IsLaunchableAddress("HTTPS://www.solvane.fr/"));
  for (const char* url : {"file:///etc/passwd", "/usr/bin/xterm", "javascript:x", "ftp://a/b", "",
                          "http:/x", " http://x"})
    EXPECT_FALSE(IsLaunchableAddress(url)) << url;
}

} // namespace
