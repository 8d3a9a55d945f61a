#include "tallyra/core/Export.h"

#include "platform/files/Files.h"
#include "platform/text/Text.h"
#include "tallyra/core/Version.h"

namespace tallyra {
namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kCellHead = "    <td width=\"25%\" bgcolor=\"#DFF1FF\" height=\"14\">";
constexpr std::string_view kCell = "    <td width=\"25%\" height=\"19\">";
constexpr std::string_view kBorderedCell =
    "    <td width=\"25%\" height=\"19\" style=\"border-left: 1px solid #DFF1FF; border-right: 1px "
    "solid #DFF1FF; border-top-width: 1; border-bottom-width: 1\">";

void Line(std::string& out, std::string_view text) {
  out += text;
  out += kCrLf;
}

void AppendEscaped(std::string& out, std::string_view text) {
  for (std::size_t start = 0;;) {
    const std::size_t special = text.find_first_of("&<>\"", start);
    out.append(text.substr(start, special - start));
    if (special == std::string_view::npos) return;
    switch (text[special]) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += "&quot;";
        break;
    }
    start = special + 1;
  }
}

void Cell(std::string& out, std::string_view open, std::string_view text) {
  out += open;
  AppendEscaped(out, text);
  out += "</td>";
  out += kCrLf;
}

void AppendSpaced(std::string& out, std::string_view word, bool tabbed) {
  out += word;
  if (tabbed) {
    out += '\t';
  } else if (word.size() < kAlignedWidth) {
    out.append(kAlignedWidth - word.size(), ' ');
  } else {
    out += ' ';
  }
}

void CsvField(std::string& out, std::string_view utf8) {
  out += '"';
  for (char c : utf8) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

// The exact score in the unit, with a decimal comma: 79 % is 15,8 out of 20.
std::string CsvScore(int percent, ScoreUnit unit) {
  if (unit == ScoreUnit::Percent) return std::to_string(percent);
  const long tenths = static_cast<long>(percent) * 2; // percent / 5 in tenths
  std::string text = tenths < 0 ? "-" : "";
  const long magnitude = tenths < 0 ? -tenths : tenths;
  text += std::to_string(magnitude / 10);
  if (magnitude % 10 != 0) text += "," + std::to_string(magnitude % 10);
  return text;
}

} // namespace

std::string FaireEspace(std::string_view word, bool tabbed) {
  std::string out;
  AppendSpaced(out, word, tabbed);
  return out;
}

std::vector<std::string> ExportColumnNames(const Arrangement& a) {
  return {ExportName(a.level1), ExportName(a.level2), ExportName(a.column1), ExportName(a.column2)};
}

std::vector<ExportRow> WalkRows(const ResultTree& tree,
                                const std::vector<std::vector<ResultRow>>& rowsByNode) {
  std::vector<ExportRow> out;
  const std::vector<TreeNode>& nodes = tree.Nodes();
  for (std::size_t i = 0; i < nodes.size() && i < rowsByNode.size(); ++i) {
    if (nodes[i].IsFirstLevel()) continue;
    const std::string& parent = nodes[static_cast<std::size_t>(nodes[i].parent)].text;
    for (const ResultRow& row : rowsByNode[i]) out.push_back({parent, nodes[i].text, &row});
  }
  return out;
}

std::string ResultsTxt(const Arrangement& arrangement, const std::vector<ExportRow>& rows,
                       TxtLayout layout) {
  const bool tabbed = layout == TxtLayout::Tabbed;
  std::string out;
  if (!tabbed) {
    Line(out, "R\xE9sultats");
    Line(out, "");
  }
  const std::vector<std::string> names = ExportColumnNames(arrangement);
  Line(out, FaireEspace(names[0], tabbed) + FaireEspace(names[1], tabbed) +
                FaireEspace(names[2], tabbed) + names[3]);
  out.reserve(out.size() + rows.size() * (tabbed ? 64 : 110));
  for (const ExportRow& r : rows) {
    AppendSpaced(out, r.parent, tabbed);
    AppendSpaced(out, r.node, tabbed);
    AppendSpaced(out, r.row->column1, tabbed);
    Line(out, r.row->column2);
  }
  return out;
}

std::string ResultsHtml(const Arrangement& arrangement, const std::vector<ExportRow>& rows,
                        std::string_view versionText) {
  std::string out;
  for (std::string_view line : {"<html>", "", "<head>"}) Line(out, line);
  Line(out, "<meta name=\"GENERATOR\" content=\"Mentiva " + std::string(versionText) + "\">");
  for (std::string_view line : {"<title>R\xE9sultats</title>", "</head>", "", "<body>", ""}) {
    Line(out, line);
  }
  Line(out,
       "<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" style=\"border-collapse: "
       "collapse\" bordercolor=\"#1411111\" width=\"100%\" height=\"34\">");
  Line(out, "  <tr>");
  for (const std::string& name : ExportColumnNames(arrangement)) Cell(out, kCellHead, name);
  Line(out, "  </tr>");
  out.reserve(out.size() + rows.size() * 480);
  for (const ExportRow& r : rows) {
    Line(out, "  <tr>");
    Cell(out, kCell, r.parent);
    Cell(out, kBorderedCell, r.node);
    Cell(out, kBorderedCell, r.row->column1);
    Cell(out, kCell, r.row->column2);
    Line(out, "  </tr>");
  }
  for (std::string_view line : {"</table>", "", "</body>", "", "</html>"}) Line(out, line);
  return out;
}

std::string ResultsCsv(const Arrangement& arrangement, const std::vector<ExportRow>& rows,
                       ScoreUnit unit) {
  const Field fields[4] = {arrangement.level1, arrangement.level2, arrangement.column1,
                           arrangement.column2};
  std::string out = "\xEF\xBB\xBF";
  const std::vector<std::string> names = ExportColumnNames(arrangement);
  for (int i = 0; i < 4; ++i) {
    if (i > 0) out += ';';
    std::string name = names[static_cast<std::size_t>(i)];
    if (fields[i] == Field::Score) name += unit == ScoreUnit::Percent ? " (%)" : " (/20)";
    CsvField(out, name);
  }
  out += kCrLf;
  for (const ExportRow& r : rows) {
    const std::string_view values[4] = {r.parent, r.node, r.row->column1, r.row->column2};
    for (int i = 0; i < 4; ++i) {
      if (i > 0) out += ';';
      CsvField(out, fields[i] == Field::Score ? CsvScore(r.row->scorePercent, unit)
                                              : platform::Utf8FromCp1252(values[i]));
    }
    out += kCrLf;
  }
  return out;
}

std::string EscapeHtml(std::string_view text) {
  std::string out;
  AppendEscaped(out, text);
  return out;
}

std::string ExportResults(const std::string& dataPath, int sortOrder, ScoreUnit unit,
                          ExportFormat format) {
  const Arrangement* arrangement = ArrangementOf(sortOrder);
  if (arrangement == nullptr) arrangement = ArrangementOf(0);
  std::vector<std::vector<ResultRow>> byNode;
  const LoadOutcome load = LoadResults(dataPath, sortOrder, unit, &byNode);
  const std::vector<ExportRow> rows = WalkRows(load.tree, byNode);
  switch (format) {
    case ExportFormat::TxtTabbed:
      return ResultsTxt(*arrangement, rows, TxtLayout::Tabbed);
    case ExportFormat::TxtAligned:
      return ResultsTxt(*arrangement, rows, TxtLayout::Aligned);
    case ExportFormat::Html:
      return ResultsHtml(*arrangement, rows, kProgramVersionLine);
    case ExportFormat::Csv:
      return ResultsCsv(*arrangement, rows, unit);
  }
  return {};
}

bool ExportResultsTo(const std::string& dataPath, int sortOrder, ScoreUnit unit,
                     ExportFormat format, const std::string& outPath, std::string* error) {
  return platform::WriteFileAtomically(outPath, ExportResults(dataPath, sortOrder, unit, format),
                                       error);
}

} // namespace tallyra
