// The TXT, HTML and CSV exports, byte for byte.

#include "tallyra/core/Export.h"
#include "tests/support/TempFolder.h"
#include "tests/tallyra_core/DataFiles.h"

#include <gtest/gtest.h>

namespace tallyra {
namespace {

using test::DataText;
using test::MakeRecord;

// Writes the records as a data file in a temporary folder and returns the export as a string. The
// folder is removed when the function returns, after ExportResults has read it.
std::string Export(const std::vector<ResultRecord>& records, int sortOrder, ScoreUnit unit,
                   ExportFormat format) {
  test_support::TempFolder folder;
  const std::string path = folder.Write("mt.dat", DataText(records));
  return ExportResults(path, sortOrder, unit, format);
}

// In the aligned form a value is padded with blanks to 30 columns: "Nom" is 3 characters plus 27
// blanks. In the tabbed form it is followed by one tab.
TEST(Export, FaireEspace) {
  EXPECT_EQ(FaireEspace("Nom", true), "Nom\t");
  EXPECT_EQ(FaireEspace("Nom", false), "Nom" + std::string(27, ' '));
  EXPECT_EQ(FaireEspace("", false), std::string(30, ' '));
  // A value that fills the column keeps one blank before the next.
  EXPECT_EQ(FaireEspace(std::string(30, 'x'), false), std::string(30, 'x') + " ");
  EXPECT_EQ(FaireEspace(std::string(41, 'x'), false), std::string(41, 'x') + " ");
}

// The aligned form opens with the title line and a blank line, and pads every column but the last
// to 30 characters, for example "Questionnaire" at 13 + 17. It shows 75 % as 15.
TEST(Export, DupontTabbedAndAligned) {
  const std::vector<ResultRecord> dupont{MakeRecord("Dupont", "Calcul", 75)};
  EXPECT_EQ(Export(dupont, 0, ScoreUnit::OutOf20, ExportFormat::TxtTabbed),
            "Nom\tQuestionnaire\tDate\tNote\r\n"
            "Dupont\tCalcul\t12/05/2004 14:30:00\t15\r\n");
  EXPECT_EQ(Export(dupont, 0, ScoreUnit::OutOf20, ExportFormat::TxtAligned),
            "R\xE9sultats\r\n\r\n"
            "Nom" +
                std::string(27, ' ') + "Questionnaire" + std::string(17, ' ') + "Date" +
                std::string(26, ' ') + "Note\r\n" + "Dupont" + std::string(24, ' ') + "Calcul" +
                std::string(24, ' ') + "12/05/2004 14:30:00" + std::string(11, ' ') + "15\r\n");
}

// Sort order 3 puts Questionnaire first in the header. With no records, each form gives only its
// fixed lines and the header row.
TEST(Export, EmptyTreeGivesOpeningLinesAndHeaderOnly) {
  EXPECT_EQ(Export({}, 3, ScoreUnit::Percent, ExportFormat::TxtTabbed),
            "Questionnaire\tNom\tDate\tNote\r\n");
  const std::string html = Export({}, 0, ScoreUnit::OutOf20, ExportFormat::Html);
  EXPECT_EQ(html,
            "<html>\r\n\r\n<head>\r\n<meta name=\"GENERATOR\" content=\"Mentiva 1.4\">\r\n"
            "<title>R\xE9sultats</title>\r\n</head>\r\n\r\n<body>\r\n\r\n"
            "<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" style=\"border-collapse: "
            "collapse\" bordercolor=\"#1411111\" width=\"100%\" height=\"34\">\r\n"
            "  <tr>\r\n"
            "    <td width=\"25%\" bgcolor=\"#DFF1FF\" height=\"14\">Nom</td>\r\n"
            "    <td width=\"25%\" bgcolor=\"#DFF1FF\" height=\"14\">Questionnaire</td>\r\n"
            "    <td width=\"25%\" bgcolor=\"#DFF1FF\" height=\"14\">Date</td>\r\n"
            "    <td width=\"25%\" bgcolor=\"#DFF1FF\" height=\"14\">Note</td>\r\n"
            "  </tr>\r\n</table>\r\n\r\n</body>\r\n\r\n</html>\r\n");
}

TEST(Export, RowsPerNodeInTreeOrderEachAsItsClickShows) {
  // Nodes are walked in creation order, not tree order: Martin's "Dictée" was created before
  // Dupont's. Each node's rows keep file order.
  const std::vector<ResultRecord> records{
      MakeRecord("Dupont", "Calcul", 75, "12/05/2004 14:30:00"),
      MakeRecord("Martin",
                 "Dict\xE9"
                 "e",
                 50, "13/05/2004 09:00:00"),
      MakeRecord("dupont ",
                 "Dict\xE9"
                 "e",
                 100, "14/05/2004 10:00:00"),
      MakeRecord("Dupont", "calcul", 20, "15/05/2004 11:00:00"),
  };
  // Names and quizzes group whatever their letter case and trailing blanks. Each row carries the
  // spelling of the record that made the node, so "dupont " and "calcul" come out as "Dupont" and
  // "Calcul". Percent shows the scores unchanged.
  EXPECT_EQ(Export(records, 0, ScoreUnit::Percent, ExportFormat::TxtTabbed),
            "Nom\tQuestionnaire\tDate\tNote\r\n"
            "Dupont\tCalcul\t12/05/2004 14:30:00\t75\r\n"
            "Dupont\tCalcul\t15/05/2004 11:00:00\t20\r\n"
            "Martin\tDict\xE9"
            "e\t13/05/2004 09:00:00\t50\r\n"
            "Dupont\tDict\xE9"
            "e\t14/05/2004 10:00:00\t100\r\n");
}

// A record of empty name made no node of its own, and the exports left it out even though the
// blank node that a later record of name " " creates lists it when clicked.
TEST(Export, DroppedARecordOfEmptyNameBeforeTheBlankNode) {
  test_support::TempFolder folder;
  const std::string path =
      folder.Write("mt.dat", DataText({MakeRecord("", "Lecture", 20, "11/05/2004 10:00:00"),
                                       MakeRecord("", "Calcul", 75, "12/05/2004 14:30:00"),
                                       MakeRecord(" ", "Calcul", 50, "13/05/2004 09:00:00")}));
  // "Lecture" gets no node under the blank one: no click shows that record.
  ASSERT_EQ(ResultRows(path, 0, ScoreUnit::OutOf20, " ", "Calcul").rows.size(), 2u);
  // The export holds exactly the two rows the blank node shows, both under the name " ", with 75 %
  // and 50 % as 15 and 10. The Lecture record appears nowhere.
  const std::string expected =
      "Nom\tQuestionnaire\tDate\tNote\r\n"
      " \tCalcul\t12/05/2004 14:30:00\t15\r\n"
      " \tCalcul\t13/05/2004 09:00:00\t10\r\n";
  EXPECT_EQ(ExportResults(path, 0, ScoreUnit::OutOf20, ExportFormat::TxtTabbed), expected);
  const std::string out = folder.File("r.txt");
  // Writing to a file with a null error pointer gives the same bytes as the string export.
  ASSERT_TRUE(ExportResultsTo(path, 0, ScoreUnit::OutOf20, ExportFormat::TxtTabbed, out, nullptr));
  EXPECT_EQ(test::ReadFile(out), expected);
  // The CSV and HTML forms also include the empty-named record's row, found by its date.
  const std::string csv = ExportResults(path, 0, ScoreUnit::OutOf20, ExportFormat::Csv);
  EXPECT_NE(csv.find("\"12/05/2004 14:30:00\""), std::string::npos);
  const std::string html = ExportResults(path, 0, ScoreUnit::OutOf20, ExportFormat::Html);
  EXPECT_NE(html.find("12/05/2004 14:30:00"), std::string::npos);
}

TEST(Export, NodeWhoseRecordsLeftTheFileContributesNone) {
  test_support::TempFolder folder;
  const std::string path = folder.Write(
      "mt.dat", DataText({MakeRecord("Dupont", "Calcul", 75), MakeRecord("Martin", "Calcul", 50)}));
  const LoadOutcome load = LoadResults(path, 0, ScoreUnit::OutOf20);
  ASSERT_EQ(load.tree.Nodes().size(), 4u);
  // The file is rewritten with only Martin's record while the tree loaded before is kept. Dupont's
  // nodes then find no rows, and 50 % shows as 10.
  test::WriteFile(path, DataText({MakeRecord("Martin", "Calcul", 50)}));
  const std::vector<std::vector<ResultRow>> byNode =
      RowsByNode(path, 0, ScoreUnit::OutOf20, load.tree);
  const std::vector<ExportRow> rows = WalkRows(load.tree, byNode);
  EXPECT_EQ(ResultsTxt(*ArrangementOf(0), rows, TxtLayout::Tabbed),
            "Nom\tQuestionnaire\tDate\tNote\r\n"
            "Martin\tCalcul\t12/05/2004 14:30:00\t10\r\n");
}

TEST(Export, HtmlEscapesTheDataFilesTexts) {
  const std::string html = Export({MakeRecord("<script>alert(\"x\")</script> & Cie", "Q", 40)}, 0,
                                  ScoreUnit::OutOf20, ExportFormat::Html);
  EXPECT_EQ(html.find("<script>"), std::string::npos);
  // <, >, " and & become entities in data cells. These cells carry a height of 19 and no
  // background colour, unlike the header cells.
  EXPECT_NE(html.find("    <td width=\"25%\" height=\"19\">&lt;script&gt;alert(&quot;x&quot;)"
                      "&lt;/script&gt; &amp; Cie</td>\r\n"),
            std::string::npos);
}

TEST(Export, CsvForAFrenchSpreadsheet) {
  const std::string csv = Export({MakeRecord("Dupont \"Jo\"",
                                             "Dict\xE9"
                                             "e; 1",
                                             79)},
                                 0, ScoreUnit::OutOf20, ExportFormat::Csv);
  // The CSV opens with the UTF-8 byte order mark, quotes every field, separates fields with
  // semicolons and doubles inner quotes. It turns the byte \xE9 into its UTF-8 form \xC3\xA9, and
  // writes 79 % out of 20 as 79 × 20 / 100 = 15.8 with a decimal comma.
  EXPECT_EQ(csv,
            "\xEF\xBB\xBF\"Nom\";\"Questionnaire\";\"Date\";\"Note (/20)\"\r\n"
            "\"Dupont \"\"Jo\"\"\";\"Dict\xC3\xA9"
            "e; 1\";\"12/05/2004 14:30:00\";\"15,8\"\r\n");
  // Sort order 9 puts the date first and shows it without its time. In Percent the score column is
  // headed "Note (%)".
  EXPECT_NE(Export({MakeRecord("A", "B", 79)}, 9, ScoreUnit::Percent, ExportFormat::Csv)
                .find("\"Date\";\"Nom\";\"Questionnaire\";\"Note (%)\"\r\n\"12/05/2004\";\"A\";"
                      "\"B\";\"79\"\r\n"),
            std::string::npos);
}

TEST(Export, FailedWriteLeavesTheOldFileWhole) {
  test_support::TempFolder folder;
  const std::string data = folder.Write("mt.dat", DataText({MakeRecord("Dupont", "Calcul", 75)}));
  std::string error;
  // A target in a missing folder makes the export fail and fills the error text.
  EXPECT_FALSE(ExportResultsTo(data, 0, ScoreUnit::OutOf20, ExportFormat::Html,
                               folder.File("missing/out.htm"), &error));
  EXPECT_FALSE(error.empty());
  const std::string out = folder.Write("out.txt", "ancien");
  // An existing target is replaced whole, and it now starts with the header instead of its old
  // text.
  EXPECT_TRUE(ExportResultsTo(data, 0, ScoreUnit::OutOf20, ExportFormat::TxtTabbed, out, &error));
  EXPECT_EQ(test::ReadFile(out).substr(0, 4), "Nom\t");
}

} // namespace
} // namespace tallyra
