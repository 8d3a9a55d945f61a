/*
 * Tests AddError, which appends records to an ErrorList up to kErrorListCapacity, and the
 * ErrorRows functions that turn a record into the text of a row, of the error count and of the
 * details. Row and count texts are checked against a small lookup holding Windows-1252 bytes;
 * details are checked against the program's own resources converted to UTF-8.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "maintenance/repair/ErrorList.h"
#include "maintenance/repair/ErrorRows.h"
#include "platform/text/Text.h"
#include "resources/KavelRepairResources.h"

namespace maintenance {
namespace {

// Three adds past the capacity are dropped: the count stops at kErrorListCapacity and the last
// record kept is the one added at index capacity - 1.
TEST(ErrorListTest, KeepsTheFirstTwoHundredAndDropsTheRest) {
  ErrorList list;
  for (int i = 0; i < kErrorListCapacity + 3; ++i) AddError(list, i, 512, 612, "");
  EXPECT_EQ(list.count, kErrorListCapacity);
  EXPECT_EQ(list.records[kErrorListCapacity - 1].appIndex, kErrorListCapacity - 1);
}

TEST(ErrorListTest, RecordsEveryField) {
  ErrorList list;
  AddError(list, 3, ErrHtmlHelp, DescriptionId(ErrHtmlHelp), "http://exemple/aide");
  ASSERT_EQ(list.count, 1);
  EXPECT_EQ(list.records[0].appIndex, 3);
  EXPECT_EQ(list.records[0].titleId, 506);
  EXPECT_EQ(list.records[0].textId, 606);
  EXPECT_EQ(list.records[0].link, "http://exemple/aide");
}

// Holds only title 500 and count format 114, in Windows-1252 bytes (\xE9 for é); any other id
// gives an empty string.
const StringLookup kStrings = [](int id) {
  static const std::map<int, std::string> table = {
      {500, "Fichier de configuration non trouv\xE9"},
      {114,
       "%1!d! erreur(s) d\xE9tect\xE9"
       "e(s)."},
  };
  const auto it = table.find(id);
  return it == table.end() ? std::string() : it->second;
};

// With an empty table the row is the title alone; once the table holds two applications, appIndex
// 1 puts "[Colorohm 2.0] : " before the title.
TEST(ErrorRowsTest, RowNamesTheApplicationInBracketsWhenThereIsOne) {
  AppTable table;
  ErrorRecord error{1, 500, 600, "", {}};
  EXPECT_EQ(ErrorRowText(table, ErrorRecord{0, 500, 600, "", {}}, kStrings),
            "Fichier de configuration non trouv\xE9");
  table.records[0].displayName = "Outil 2.0";
  table.records[1].displayName = "Colorohm 2.0";
  table.count = 2;
  EXPECT_EQ(ErrorRowText(table, error, kStrings),
            "[Colorohm 2.0] : Fichier de configuration non trouv\xE9");
}

// The "%1!d!" placeholder of string 114 takes the count, e.g. 3 or the capacity, 200.
TEST(ErrorRowsTest, CountFillsStringOneHundredFourteen) {
  EXPECT_EQ(ErrorCountText(kStrings, 3),
            "3 erreur(s) d\xE9tect\xE9"
            "e(s).");
  EXPECT_EQ(ErrorCountText(kStrings, 200),
            "200 erreur(s) d\xE9tect\xE9"
            "e(s).");
}

// Details are the description (title plus 100), a blank line, the check-file line, then the facts
// worded according to their kind.
TEST(ErrorRowsTest, DetailsGiveTheDescriptionThenTheFactsInFrench) {
  const StringLookup strings = [](int id) {
    return platform::Utf8FromCp1252(KavelRepairResources().String(id));
  };
  const auto facts = [](std::string requirement, FactKind kind, std::string required = "",
                        std::string measured = "", std::string folder = "") {
    ErrorFacts made;
    made.requirement = std::move(requirement);
    made.kind = kind;
    made.required = std::move(required);
    made.measured = std::move(measured);
    made.folder = std::move(folder);
    return made;
  };
  const auto details = [&](int title, ErrorFacts facts) {
    ErrorRecord error{0, title, title + 100, "", std::move(facts)};
    return ErrorDetailsText(error, strings);
  };
  // 611 is the description of title 511 under the plus-100 rule.
  const std::string memory = strings(611);
  EXPECT_EQ(details(511, facts("RAMMINI=512", FactKind::Megabytes, "512", "256")),
            memory +
                "\n\nLigne du fichier de configuration : RAMMINI=512\n"
                "Requis : 512 Mo — mesuré sur cet ordinateur : 256 Mo.");
  EXPECT_EQ(details(503, facts("DISQUEMINI=9", FactKind::FreeMegabytes, "9", "4", "/opt/a")),
            strings(603) +
                "\n\nLigne du fichier de configuration : DISQUEMINI=9\n"
                "Requis : 9 Mo libres — mesuré sur cet ordinateur : 4 Mo libres sur le disque du "
                "dossier /opt/a.");
  // Library errors name the missing file and the folders searched; a package name adds the apt
  // command that installs it.
  ErrorFacts library = facts("NEEDEXTRASYSFILE=libx.so", FactKind::Files, "", "", "/opt/a");
  library.missing = {"libx.so"};
  library.package = "libx1";
  EXPECT_EQ(details(514, library),
            strings(614) +
                "\n\nLigne du fichier de configuration : NEEDEXTRASYSFILE=libx.so\n"
                "Fichier introuvable : libx.so (cherché dans les dossiers de bibliothèques du "
                "système et /opt/a).\n"
                "Paquet Debian qui le fournit : libx1 (sudo apt install libx1)");
  // On this system a Windows requirement is always reported as measured against no Windows version
  // at all.
  EXPECT_EQ(details(514, facts("WINDOWSMINI=WIN_ME", FactKind::Windows, "WIN_ME")),
            strings(614) +
                "\n\nLigne du fichier de configuration : WINDOWSMINI=WIN_ME\n"
                "Requis : WIN_ME — mesuré sur cet ordinateur : aucune version de Windows (ce "
                "système est Linux).");
  // No facts: the description alone. A value holding "%2" stays as it is.
  EXPECT_EQ(details(500, {}), strings(600));
  // Each placeholder is filled once and the inserted values are not scanned again, so "a%2" stays
  // as it is.
  EXPECT_EQ(FillText("%1 et %2", {"a%2", "b"}), "a%2 et b");
}

} // namespace
} // namespace maintenance
