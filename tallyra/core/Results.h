#pragma once
// What the main window shows, computed from the data file: the tree and the status-bar counts of
// a load, the rows of a clicked node, and the record behind a selected row. Each call reads the
// file from its start, keeps no more than one record at a time and skips question entries unless
// it needs them, so memory does not grow with the question texts.
//
// Records cut short at the end of the file (Mentiva still writing) are left out until the next
// read; records with LastQuestionIndex outside 0..400 are shown, as their header is whole.

#include "tallyra/core/Arrangement.h"
#include "tallyra/core/ResultRecord.h"
#include "tallyra/core/ResultTree.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyra {

enum class [[nodiscard]] LoadStatus{
    Ok,
    NoDataPath,       // "Aucun fichier de données n'a été spécifié !..." (tree: root only)
    CannotOpen,       // silent; root only
    ConversionFailed, // an old-format file that could not be rewritten: silent, root only
    TooNew,  // text 2011 "Version du fichier de données incorrecte ou fichier endommagé !"
    Damaged, // the same text: no regular file, an old file that is not one, a line too
             // long for any field; the file is left as it is and the tree is root only
};

struct LoadOutcome {
  LoadStatus status = LoadStatus::Ok;
  ResultTree tree;
  int students = 0;
  int quizzes = 0;
};

struct ResultRow {
  std::string column1;
  std::string column2;
  RowColour colour = RowColour::None; // set in the arrangements that show scores
  int scorePercent = 0;               // the record's ScorePercent, for exact exports (RowsByNode)
};

// LoadResults: an old-format file is converted on disk first (ConvertOldDataFile); a too-new or
// damaged file is left untouched. An empty file is an empty current one.
LoadOutcome LoadResults(const std::string& dataPath, int sortOrder, ScoreUnit unit);

// The pass of LoadResults handing every record it lists to visit, with the node it falls under as
// PlacedNode gives it once the pass is over; the record's question entries are read when
// wantsQuestions says so, else left empty.
using RecordVisitor = std::function<void(int node, const ResultRecord& record)>;
using QuestionFilter = std::function<bool(const ResultRecord& header)>;
LoadOutcome LoadResultsVisiting(const std::string& dataPath, int sortOrder, ScoreUnit unit,
                                const QuestionFilter& wantsQuestions, const RecordVisitor& visit);
// The second-level node of a node given to a visitor, -1 when the record is under none.
int PlacedNode(const ResultTree& tree, int node);

// The rows of a load as the exports need them, without an allocation per row: the two column
// texts of every listed record, one after the other in texts, in file order, each with the
// second-level node it falls under. A record whose first-level value is empty falls under the
// blank first-level node (" ") when the tree has one, with its second-level value, as a click on
// that node lists it; else it is not listed.
struct LoadedRows {
  struct Row {
    int node = 0;
    int scorePercent = 0;
    std::size_t column1 = 0; // offset in texts; column2 follows column1
    std::uint32_t size1 = 0;
    std::uint32_t size2 = 0;
  };
  std::string texts;
  std::vector<Row> rows;

  std::string_view Column1(const Row& row) const { return {texts.data() + row.column1, row.size1}; }
  std::string_view Column2(const Row& row) const {
    return {texts.data() + row.column1 + row.size1, row.size2};
  }
};
// LoadResults giving its rows so: what WalkRows makes of RowsByNode, once ordered by node.
LoadOutcome LoadResultsForExport(const std::string& dataPath, int sortOrder, ScoreUnit unit,
                                 LoadedRows& rows);

// "3 élève(s) - 5 questionnaire(s) effectué(s)." in Windows-1252.
std::string StatusBarText(int students, int quizzes);

struct NodeRows {
  std::vector<ResultRow> rows;
  bool anyRecord = false;    // the headers are set only when the file held a record
  bool graphEnabled = false; // a score arrangement that listed at least one row
};

// The rows of the second-level node nodeText under parentText, in file order: every record
// whose level values equal them, ignoring case and surrounding blanks.
NodeRows ResultRows(const std::string& dataPath, int sortOrder, ScoreUnit unit,
                    std::string_view parentText, std::string_view nodeText);

// The rows of a node of tree: a first-level node has none.
NodeRows ResultRowsOf(const std::string& dataPath, int sortOrder, ScoreUnit unit,
                      const ResultTree& tree, int node);

// The rows of every node of tree in one read of the file, indexed like tree.Nodes() (empty for
// first-level nodes): what clicking each node in turn would show, for the exports.
std::vector<std::vector<ResultRow>> RowsByNode(const std::string& dataPath, int sortOrder,
                                               ScoreUnit unit, const ResultTree& tree);

// The remembered selection of the main window that names one result.
struct Selection {
  std::string parentText;
  std::string nodeText;
  std::string rowText;
  std::string rowSecond;
};

// The first record whose four arrangement values equal the selection, ignoring case and
// surrounding blanks, with its question entries. False when none matches.
[[nodiscard]] bool FindResult(const std::string& dataPath, int sortOrder, ScoreUnit unit,
                              const Selection& selection, ResultRecord& out);

} // namespace tallyra
