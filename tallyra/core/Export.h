#pragma once
// The results written out: the TXT and HTML exports of the main window, and a CSV file for
// spreadsheets. All three walk the tree of a load in creation order; each second-level node
// contributes the rows a click on it shows (LoadResultsForExport reads the tree and the rows in
// one pass over the file). First-level nodes contribute nothing of their own.
//
// TXT and HTML are Windows-1252 with CR LF line ends, like the data file's texts. The HTML page
// escapes the data file's texts (& < > "), so a name can never add markup to the page. In the
// aligned TXT layout a value of 30 characters or more is written whole followed by one blank, so
// that the columns after it stay apart and no text is lost.
//
// The CSV file is what a French spreadsheet opens as it is: UTF-8 with a byte order mark, ";"
// between fields, every field quoted (quotes doubled), CR LF, the score with a decimal comma
// (15,8 for 79 % out of 20), one line per result with the arrangement's four columns.

#include "tallyra/core/Arrangement.h"
#include "tallyra/core/ResultTree.h"
#include "tallyra/core/Results.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace tallyra {

enum class TxtLayout { Tabbed, Aligned };
enum class ExportFormat { TxtTabbed, TxtAligned, Html, Csv };

inline constexpr int kAlignedWidth = 30;

// The word then one TAB (tabbed), or blanks up to 30 characters (aligned).
std::string FaireEspace(std::string_view word, bool tabbed);

// The four column names of an arrangement ("Nom", "Questionnaire", "Date", "Note").
std::vector<std::string> ExportColumnNames(const Arrangement& arrangement);

// One output row of the walk: the texts of the node's parent and of the node, and one list row;
// it points into the tree and the rows it was walked from, which must outlive it.
struct ExportRow {
  std::string_view parent;
  std::string_view node;
  const ResultRow* row;
};
std::vector<ExportRow> WalkRows(const ResultTree& tree,
                                const std::vector<std::vector<ResultRow>>& rowsByNode);

std::string ResultsTxt(const Arrangement& arrangement, const std::vector<ExportRow>& rows,
                       TxtLayout layout);
// versionText: the program's major and minor version ("1.4").
std::string ResultsHtml(const Arrangement& arrangement, const std::vector<ExportRow>& rows,
                        std::string_view versionText);
std::string ResultsCsv(const Arrangement& arrangement, const std::vector<ExportRow>& rows,
                       ScoreUnit unit);

// The rows of a data file's export, in the export's order and by index, for a reader that lays
// them out itself (printing): the load's compact rows and their order, nothing more.
class ExportTable {
 public:
  ExportTable(const std::string& dataPath, int sortOrder, ScoreUnit unit);
  std::size_t Size() const { return order_.size(); }
  // The four texts of row i (Windows-1252): the node's parent, the node, the list's two columns.
  std::array<std::string_view, 4> Row(std::size_t i) const;
  // "Nom", "Questionnaire", "Date", "Note" in the arrangement's order.
  const std::vector<std::string>& ColumnNames() const { return names_; }

 private:
  LoadedRows loaded_; // filled by the load, so before it
  LoadOutcome load_;
  std::vector<std::size_t> order_;
  std::vector<std::string> names_;
};

// The whole export of a data file in one format, as the main window's writers make it.
std::string ExportResults(const std::string& dataPath, int sortOrder, ScoreUnit unit,
                          ExportFormat format);
// The same written to outPath atomically: false (with why) when it cannot be written, and then
// nothing at outPath has changed.
[[nodiscard]] bool ExportResultsTo(const std::string& dataPath, int sortOrder, ScoreUnit unit,
                                   ExportFormat format, const std::string& outPath,
                                   std::string* error);

} // namespace tallyra
