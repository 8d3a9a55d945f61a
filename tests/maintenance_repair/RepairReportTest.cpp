/*
 * Builds one fixed error list for a single application and renders it through RepairReport as
 * text, CSV and JSON. Each result is read back to check its fields, its escaping and the machine
 * section that follows the errors. kStrings supplies the resource titles and descriptions, which
 * are kept in CP1252; Utf8String converts them so they can be compared with the UTF-8 reports. The
 * last two tests cover choosing a format from a file name and reading the distribution and version
 * from os-release text.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <string>
#include <vector>

#include "maintenance/common/LinuxSystem.h"
#include "maintenance/repair/RepairReport.h"
#include "platform/text/Text.h"
#include "resources/KavelRepairResources.h"

namespace maintenance {
namespace {

// Every report call below takes this lookup, so titles and texts come from the real resources.
const StringLookup kStrings = [](int id) { return KavelRepairResources().String(id); };

std::string Utf8String(int id) { return platform::Utf8FromCp1252(kStrings(id)); }

// Fields of a CSV text as the suite writes it: quoted fields, doubled quotes, CR LF rows.
std::vector<std::vector<std::string>> ReadCsv(std::string_view text) {
  // Starts with one row holding one empty field. Inside quotes, semicolons and line breaks are
  // kept, and a doubled quote gives one quote; outside quotes, CR LF opens a new row. For "a""b";c
  // followed by CR LF, the result is the row a"b, c plus an empty row, which the last step drops.
  std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted && c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
      rows.back().back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && c == ';') {
      rows.back().emplace_back();
    } else if (!quoted && c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      rows.emplace_back(1);
      ++i;
    } else {
      rows.back().back() += c;
    }
  }
  // A text ending in CR LF leaves a trailing row with one empty field, which is not a row of the
  // file.
  if (rows.back().size() == 1 && rows.back()[0].empty()) rows.pop_back();
  return rows;
}

class RepairReportTest : public ::testing::Test {
 protected:
  AppTable table;
  ErrorList errors;
  // Two readings, which every format appends after the errors.
  std::vector<MachineFact> machine = {{"Mémoire vive", "256 Mo"}, {"Système", "Debian 12"}};

  void SetUp() override {
    table.records[0].displayName = "Outil \xC9preuve 1.0";
    table.count = 1;
    // The memory error carries both amounts. The library line holds a quote and a semicolon to
    // exercise CSV quoting. The missing check file has no facts at all.
    ErrorFacts memory;
    memory.requirement = "RAMMINI=512";
    memory.kind = FactKind::Megabytes;
    memory.required = "512";
    memory.measured = "256";
    AddError(errors, 0, ErrMemory, DescriptionId(ErrMemory), "", memory);
    ErrorFacts library;
    library.requirement = "NEEDEXTRASYSFILE=libx\"y;.so";
    library.kind = FactKind::Files;
    library.missing = {"libx\"y;.so"};
    library.package = "libx1";
    AddError(errors, 0, ErrWindowsVersion, DescriptionId(ErrWindowsVersion), "", library);
    AddError(errors, 0, ErrCheckFileMissing, DescriptionId(ErrCheckFileMissing), "");
  }
};

TEST_F(RepairReportTest, TextIsTheCopiedListWithFactsAndTheMachineInUtf8CrLf) {
  const std::string text = RepairReport(table, errors, machine, kStrings, ReportFormat::Text);
  // 611 is the memory error's description id, as the JSON test checks. The expected text turns its
  // line break at the first '\n' into CR LF.
  const std::string memoryText = Utf8String(611);
  const std::string description = memoryText.substr(0, memoryText.find('\n')) + "\r\n" +
                                  memoryText.substr(memoryText.find('\n') + 1);
  EXPECT_TRUE(text.starts_with("[Outil Épreuve 1.0] : Quantité de RAM insuffisante\r\n" +
                               description +
                               "\r\n\r\nLigne du fichier de configuration : RAMMINI=512\r\n"
                               "Requis : 512 Mo — mesuré sur cet ordinateur : 256 Mo.\r\n\r\n"))
      << text;
  // A library error ends with its Debian package and the command that installs it.
  EXPECT_NE(text.find("Paquet Debian qui le fournit : libx1 (sudo apt install libx1)\r\n\r\n"
                      "[Outil Épreuve 1.0] : Fichier de configuration non trouvé\r\n"),
            std::string::npos)
      << text;
  EXPECT_TRUE(
      text.ends_with("\r\n\r\nCet ordinateur\r\nMémoire vive : 256 Mo\r\n"
                     "Système : Debian 12\r\n"))
      << text;
  // Every line feed in the text report must follow a carriage return.
  for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
    ASSERT_EQ(text[at - 1], '\r') << at;
}

TEST_F(RepairReportTest, CsvReadsBackWithItsBomOneRowPerErrorThenTheMachine) {
  const std::string csv = RepairReport(table, errors, machine, kStrings, ReportFormat::Csv);
  ASSERT_TRUE(csv.starts_with("\xEF\xBB\xBF"));
  const auto rows = ReadCsv(std::string_view(csv).substr(3));
  // One header row, three error rows and two machine rows.
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"Application", "Titre", "Description",
                                               "Ligne du fichier de configuration", "Requis",
                                               "Mesuré", "Paquet Debian"}));
  // In CSV the description keeps the resource's own line breaks inside its quoted field, unlike
  // the text report.
  EXPECT_EQ(rows[1],
            (std::vector<std::string>{"Outil Épreuve 1.0", "Quantité de RAM insuffisante",
                                      Utf8String(611), "RAMMINI=512", "512 Mo", "256 Mo", ""}));
  EXPECT_EQ(rows[2][3], "NEEDEXTRASYSFILE=libx\"y;.so");
  EXPECT_EQ(rows[2][4], "libx\"y;.so");
  EXPECT_EQ(rows[2][6], "libx1");
  EXPECT_EQ(rows[3][1], "Fichier de configuration non trouvé");
  // A machine row puts the section title in the Application column, the reading's name under Titre
  // and its value under Mesuré; the other columns stay empty.
  EXPECT_EQ(rows[4],
            (std::vector<std::string>{"Cet ordinateur", "Mémoire vive", "", "", "", "256 Mo", ""}));
}

TEST_F(RepairReportTest, JsonParsesBackWithOneObjectPerError) {
  const std::string json = RepairReport(table, errors, machine, kStrings, ReportFormat::Json);
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(json), &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError) << json;
  const QJsonArray list = document.object()["errors"].toArray();
  // The JSON carries numeric ids beside the texts, and required and measured come with their unit
  // added.
  ASSERT_EQ(list.size(), 3);
  const QJsonObject memory = list[0].toObject();
  EXPECT_EQ(memory["titleId"].toInt(), 511);
  EXPECT_EQ(memory["textId"].toInt(), 611);
  EXPECT_EQ(memory["application"].toString(), QString("Outil Épreuve 1.0"));
  EXPECT_EQ(memory["title"].toString(), QString("Quantité de RAM insuffisante"));
  EXPECT_EQ(memory["text"].toString().toStdString(), Utf8String(611));
  EXPECT_EQ(memory["requirement"].toString(), QString("RAMMINI=512"));
  EXPECT_EQ(memory["required"].toString(), QString("512 Mo"));
  EXPECT_EQ(memory["measured"].toString(), QString("256 Mo"));
  EXPECT_EQ(list[1].toObject()["package"].toString(), QString("libx1"));
  EXPECT_EQ(list[1].toObject()["requirement"].toString(), QString("NEEDEXTRASYSFILE=libx\"y;.so"));
  const QJsonArray readings = document.object()["machine"].toArray();
  ASSERT_EQ(readings.size(), 2);
  EXPECT_EQ(readings[1].toObject()["value"].toString(), QString("Debian 12"));

  // No error: an empty list, still a document.
  ErrorList none;
  const QJsonDocument empty = QJsonDocument::fromJson(
      QByteArray::fromStdString(RepairReport(table, none, {}, kStrings, ReportFormat::Json)),
      &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError);
  EXPECT_TRUE(empty.object()["errors"].toArray().isEmpty());
}

TEST(ReportFormatTest, TheFileNamesExtensionChoosesTheFormat) {
  // The extension is matched in any case, and a name without a known extension gives text.
  EXPECT_EQ(ReportFormatOf("/home/a/rapport.CSV"), ReportFormat::Csv);
  EXPECT_EQ(ReportFormatOf("rapport.json"), ReportFormat::Json);
  EXPECT_EQ(ReportFormatOf("rapport.txt"), ReportFormat::Text);
  EXPECT_EQ(ReportFormatOf("rapport"), ReportFormat::Text);
}

TEST(OsReleaseTest, DistributionAndVersionFromTheUsualVariants) {
  // The cases show PRETTY_NAME winning over NAME and VERSION_ID over VERSION. They cover single
  // and double quotes, backslash escapes, CR LF ends, and ignored comments and malformed lines.
  // The escape control character is removed, and empty text gives "Linux" with no version.
  const struct {
    const char* text;
    const char* distribution;
    const char* version;
  } cases[] = {
      {"PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\n"
       "VERSION_ID=\"12\"\nVERSION=\"12 (bookworm)\"\n",
       "Debian GNU/Linux 12 (bookworm)", "12"},
      {"NAME=Fedora\r\nVERSION=\"39 (Workstation Edition)\"\r\n", "Fedora",
       "39 (Workstation Edition)"},
      {"# comment\nNAME='Arch Linux'\nBUILD_ID=rolling\n", "Arch Linux", ""},
      {"PRETTY_NAME=\"Say \\\"hi\\\" \\$HOME\"\n", "Say \"hi\" $HOME", ""},
      {"PRETTY_NAME=\"evil\x1B[31m\"\nbroken line\n=\n", "evil[31m", ""},
      {"", "Linux", ""},
  };
  for (const auto& c : cases) {
    const LinuxSystem system = ParseOsRelease(c.text);
    EXPECT_EQ(system.distribution, c.distribution) << c.text;
    EXPECT_EQ(system.version, c.version) << c.text;
  }
}

} // namespace
} // namespace maintenance
