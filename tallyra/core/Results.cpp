/*
 * Computes what the results view shows by reading the data file record by record. Load is the
 * single pass behind LoadResults, LoadResultsVisiting and LoadResultsForExport. It opens the file
 * through OpenForLoad, which converts an old format first, and interns each record's quiz, name
 * and two level values in the tree. It counts distinct students and quizzes and hands each record,
 * with its second-level node, to a callback. A record with an empty first level gets a coded
 * pending node, which PlacedNode resolves once the tree is complete. ResultRows, ResultRowsOf,
 * RowsByNode and FindResult each reopen and rescan the file, matching records by the arrangement's
 * values.
 */
#include "tallyra/core/Results.h"

#include "platform/text/Text.h"
#include "tallyra/core/Conversion.h"
#include "tallyra/core/RecordReader.h"
#include "tallyra/core/Version.h"

namespace tallyra {
namespace {

// OutOfRange counts alongside Ok, so a scan goes on through such a record; any other status stops
// the reading loops below.
bool Shown(ReadStatus status) {
  return status == ReadStatus::Ok || status == ReadStatus::OutOfRange;
}

// Both sides are trimmed before the case-insensitive compare, so " Bob" and "bob " match.
bool Same(std::string_view a, std::string_view b) {
  return platform::EqualsNoCase(platform::Trim(a), platform::Trim(b));
}

// The record values of one arrangement.
struct Values {
  // The views come from FieldValue, each with its own scratch slot; they belong to the record last
  // given to Take and are replaced on the next call.
  std::string_view level1, level2, column1, column2;
  std::string scratch[4];

  // Each of the four fields writes into a separate scratch slot, so formatting one value cannot
  // overwrite another of the same record.
  void Take(const ResultRecord& record, const Arrangement& a, ScoreUnit unit) {
    level1 = FieldValue(record, a.level1, unit, scratch[0]);
    level2 = FieldValue(record, a.level2, unit, scratch[1]);
    column1 = FieldValue(record, a.column1, unit, scratch[2]);
    column2 = FieldValue(record, a.column2, unit, scratch[3]);
  }
};

// The row copies both column views into owned strings so it outlives the record; only graph
// arrangements colour it, from the second column read as a percentage in the given unit.
ResultRow RowOf(const Values& values, const Arrangement& a, ScoreUnit unit) {
  ResultRow row{std::string(values.column1), std::string(values.column2), RowColour::None};
  if (a.graph) {
    row.colour = ColourOfPercent(PercentOf(values.column2, unit));
  }
  return row;
}

// Opens the data file with its version line read, converting an old one first.
LoadStatus OpenForLoad(const std::string& dataPath, RecordReader& reader) {
  // An empty path is reported before any open is tried.
  if (dataPath.empty()) {
    return LoadStatus::NoDataPath;
  }
  // Refused, asked after a failed open, tells a damaged file apart from one that merely could not
  // be opened.
  if (!reader.Open(dataPath)) {
    return reader.Refused() ? LoadStatus::Damaged : LoadStatus::CannotOpen;
  }
  // Conversion runs only for an old version whose version line end was found; the reader is closed
  // first so the file can be rewritten on disk.
  if (IsOldFormat(reader.Version()) && reader.VersionLineEnd() > 0) {
    reader.Close();
    // Only Converted goes on to reopen the file; Damaged stays Damaged, and NotOld, Unreadable and
    // WriteFailed all become ConversionFailed.
    switch (ConvertOldDataFile(dataPath)) {
      case ConversionResult::Converted:
        break;
      case ConversionResult::Damaged:
        return LoadStatus::Damaged;
      case ConversionResult::NotOld:
      case ConversionResult::Unreadable:
      case ConversionResult::WriteFailed:
        return LoadStatus::ConversionFailed;
    }
    // Reopening reads the version line of the converted file, which the too-new check below then
    // tests.
    if (!reader.Open(dataPath)) {
      return reader.Refused() ? LoadStatus::Damaged : LoadStatus::CannotOpen;
    }
  }
  return IsTooNew(reader.Version()) ? LoadStatus::TooNew : LoadStatus::Ok;
}

// A record whose first-level value is empty makes no node, yet a click on the blank first-level
// node that a later record may create (" ", the same value once trimmed) lists it: such a record
// is handed on with the value number of its second level, coded as a node below -1, and placed
// once the whole tree is known (NodeOfPending).
int PendingNode(int secondId) { return -2 - secondId; }

// Inverse of PendingNode: secondId 0 is coded as -2 and 5 as -7, and -2 - (-7) gives 5 back; every
// coded node is at most -2, so it never clashes with -1.
int NodeOfPending(const ResultTree& tree, int pending) {
  return tree.FindSecondLevel(tree.FindFirstLevel(""), -2 - pending);
}

// The default filter wants no record's question entries, so Load skips all of them.
constexpr auto kNoQuestions = [](const ResultRecord&) { return false; };

// The one pass of a load: the tree and the counts, and each record handed to onRow with its
// second-level node, or PendingNode.
template <typename OnRow, typename Wants = decltype(kNoQuestions)>
LoadOutcome Load(const std::string& dataPath, int sortOrder, ScoreUnit unit, OnRow&& onRow,
                 const Wants& wants = kNoQuestions) {
  LoadOutcome outcome;
  RecordReader reader;
  // On a failed open the outcome keeps an empty tree and zero counts.
  outcome.status = OpenForLoad(dataPath, reader);
  if (outcome.status != LoadStatus::Ok) {
    return outcome;
  }
  // With an unknown sort order the arrangement is null: students and quizzes are still counted,
  // but no tree pair is added and onRow is never called.
  const Arrangement* arrangement = ArrangementOf(sortOrder);
  ResultTree& tree = outcome.tree;
  // Which value numbers were met as a name and as a questionnaire: the status-bar counts.
  std::vector<char> isStudent;
  std::vector<char> isQuiz;
  // When id is past the end of seen, the vector is grown to tree.ValueCount(); count rises only
  // the first time an id is marked, so repeated names or quizzes count once.
  auto mark = [&](std::vector<char>& seen, int id, int& count) {
    if (seen.size() <= static_cast<std::size_t>(id)) {
      seen.resize(static_cast<std::size_t>(tree.ValueCount()), 0);
    }
    count += seen[static_cast<std::size_t>(id)] == 0;
    seen[static_cast<std::size_t>(id)] = 1;
  };
  ResultRecord record;
  Values values;
  ReadStatus status;
  // The record's values as keys, made and their slots fetched as soon as its header is read; the
  // lookups wait until halfway through its entries, the pair's until their end.
  ResultTree::Key quizKey, nameKey, firstKey, secondKey;
  // Name and Quiz levels reuse the keys already made from the header, so those values are not
  // keyed twice; any other field is keyed into the caller's own key and its slot prefetched.
  auto keyOf = [&](Field field, std::string_view value, ResultTree::Key& own) {
    if (field == Field::Name) return &nameKey;
    if (field == Field::Quiz) return &quizKey;
    ResultTree::MakeKey(value, own);
    tree.PrefetchValue(own);
    return &own;
  };
  const ResultTree::Key* first = nullptr;
  const ResultTree::Key* second = nullptr;
  int quizId = 0, nameId = 0, firstId = 0, secondId = 0;
  // Interning is kept in this lambda so SkipQuestions can run it partway through the entries; the
  // pair prefetch needs both ids, so it follows both Intern calls.
  auto lookUp = [&] {
    quizId = tree.Intern(quizKey);
    nameId = tree.Intern(nameKey);
    if (arrangement != nullptr) {
      secondId = tree.Intern(*second);
      firstId = tree.Intern(*first);
      tree.PrefetchPair(firstId, secondId);
    }
  };
  while (Shown(status = reader.ReadHeader(record))) {
    ResultTree::MakeKey(record.QuizName, quizKey);
    ResultTree::MakeKey(record.StudentName, nameKey);
    tree.PrefetchValue(quizKey);
    tree.PrefetchValue(nameKey);
    if (arrangement != nullptr) {
      values.Take(record, *arrangement, unit);
      second = keyOf(arrangement->level2, values.level2, secondKey);
      first = keyOf(arrangement->level1, values.level1, firstKey);
    }
    // Cleared first, so a record whose entries are skipped hands on an empty list rather than the
    // previous record's entries.
    record.Questions.clear();
    // ReadQuestions takes no callback, so lookUp runs before it; SkipQuestions is given lookUp and
    // calls it itself.
    if (wants(record)) {
      lookUp();
      status = reader.ReadQuestions(record);
    } else {
      status = reader.SkipQuestions(record, lookUp);
    }
    // A record cut short while its entries are read is dropped whole: it is neither counted nor
    // given a node.
    if (!Shown(status)) {
      break;
    }
    mark(isQuiz, quizId, outcome.quizzes);
    mark(isStudent, nameId, outcome.students);
    if (arrangement != nullptr) {
      // A negative node from AddTreePair is recoded with PendingNode so it can be resolved once
      // the tree is complete.
      const int node = tree.AddTreePair(firstId, values.level1, secondId, values.level2);
      onRow(node >= 0 ? node : PendingNode(secondId), values, *arrangement, record);
    }
  }
  // A damaged read discards the tree and counts built so far, leaving only the status; any other
  // stopping status keeps what was read.
  if (status == ReadStatus::Damaged) {
    outcome = LoadOutcome{};
    outcome.status = LoadStatus::Damaged;
  }
  return outcome;
}

} // namespace

LoadOutcome LoadResults(const std::string& dataPath, int sortOrder, ScoreUnit unit) {
  // The callback does nothing, so only the tree and the counts are kept.
  return Load(dataPath, sortOrder, unit,
              [](int, const Values&, const Arrangement&, const ResultRecord&) {});
}

LoadOutcome LoadResultsVisiting(const std::string& dataPath, int sortOrder, ScoreUnit unit,
                                const QuestionFilter& wantsQuestions, const RecordVisitor& visit) {
  return Load(
      dataPath, sortOrder, unit,
      [&](int node, const Values&, const Arrangement&, const ResultRecord& record) {
        // The visitor gets the raw node, still coded when pending, for PlacedNode to resolve after
        // the pass.
        visit(node, record);
      },
      wantsQuestions);
}

int PlacedNode(const ResultTree& tree, int node) {
  // A coded node is resolved against the finished tree and may come back -1 when no matching blank
  // first-level node or second level exists.
  return node >= 0 ? node : NodeOfPending(tree, node);
}

LoadOutcome LoadResultsForExport(const std::string& dataPath, int sortOrder, ScoreUnit unit,
                                 LoadedRows& rows) {
  // Both buffers are cleared so rows from an earlier call do not remain.
  rows.texts.clear();
  rows.rows.clear();
  bool pending = false;
  LoadOutcome outcome =
      Load(dataPath, sortOrder, unit,
           [&](int node, const Values& values, const Arrangement&, const ResultRecord& record) {
             // Set once any record arrives with a coded node, so the resolving pass below runs
             // only when needed.
             pending = pending || node < 0;
             LoadedRows::Row row;
             row.node = node;
             row.scorePercent = record.ScorePercent;
             // Offsets rather than views are stored because texts may reallocate as it grows;
             // column1 starts at the current end and column2 follows it directly.
             row.column1 = rows.texts.size();
             row.size1 = static_cast<std::uint32_t>(values.column1.size());
             row.size2 = static_cast<std::uint32_t>(values.column2.size());
             rows.texts += values.column1;
             rows.texts += values.column2;
             rows.rows.push_back(row);
           });
  // A damaged load drops the rows too, to match its emptied outcome.
  if (outcome.status == LoadStatus::Damaged) {
    rows.texts.clear();
    rows.rows.clear();
  }
  // Coded nodes are resolved only now, when the tree holds every first-level node; rows still
  // negative afterwards fall under no node and are removed, keeping file order.
  if (pending) {
    for (LoadedRows::Row& row : rows.rows) {
      row.node = PlacedNode(outcome.tree, row.node);
    }
    std::erase_if(rows.rows, [](const LoadedRows::Row& row) { return row.node < 0; });
  }
  return outcome;
}

std::string StatusBarText(int students, int quizzes) {
  // The literals are converted from UTF-8, so the whole result is in Windows-1252.
  return std::to_string(students) + platform::Cp1252FromUtf8(" élève(s) - ") +
         std::to_string(quizzes) + platform::Cp1252FromUtf8(" questionnaire(s) effectué(s).");
}

NodeRows ResultRows(const std::string& dataPath, int sortOrder, ScoreUnit unit,
                    std::string_view parentText, std::string_view nodeText) {
  NodeRows result;
  const Arrangement* arrangement = ArrangementOf(sortOrder);
  RecordReader reader;
  // An unknown arrangement, an empty path or a failed open gives no rows and anyRecord false.
  if (arrangement == nullptr || dataPath.empty() || !reader.Open(dataPath)) {
    return result;
  }
  ResultRecord record;
  Values values;
  // Question entries are skipped; anyRecord is set by any shown record, matching or not.
  for (ReadStatus status; Shown(status = reader.Next(record, QuestionMode::Skip));) {
    result.anyRecord = true;
    values.Take(record, *arrangement, unit);
    // Both texts must match, so equal second-level texts under different parents stay apart.
    if (Same(values.level2, nodeText) && Same(values.level1, parentText)) {
      result.rows.push_back(RowOf(values, *arrangement, unit));
    }
  }
  result.graphEnabled = arrangement->graph && !result.rows.empty();
  return result;
}

NodeRows ResultRowsOf(const std::string& dataPath, int sortOrder, ScoreUnit unit,
                      const ResultTree& tree, int node) {
  // A negative or out-of-range index gives empty rows with anyRecord false.
  if (node < 0 || static_cast<std::size_t>(node) >= tree.Nodes().size()) {
    return {};
  }
  const TreeNode& clicked = tree.Nodes()[static_cast<std::size_t>(node)];
  // A first-level node lists no rows, yet anyRecord is still found by reading just the first
  // record of the file.
  if (clicked.IsFirstLevel()) {
    NodeRows none;
    RecordReader reader;
    ResultRecord record;
    none.anyRecord = !dataPath.empty() && reader.Open(dataPath) &&
                     Shown(reader.Next(record, QuestionMode::Skip));
    return none;
  }
  const TreeNode& parent = tree.Nodes()[static_cast<std::size_t>(clicked.parent)];
  // Records are matched by the parent's and node's texts, not by the node index.
  return ResultRows(dataPath, sortOrder, unit, parent.text, clicked.text);
}

std::vector<std::vector<ResultRow>> RowsByNode(const std::string& dataPath, int sortOrder,
                                               ScoreUnit unit, const ResultTree& tree) {
  // Sized to every node up front so any found index is in range; first-level entries stay empty.
  std::vector<std::vector<ResultRow>> rows(tree.Nodes().size());
  const Arrangement* arrangement = ArrangementOf(sortOrder);
  RecordReader reader;
  if (arrangement == nullptr || dataPath.empty() || !reader.Open(dataPath)) {
    return rows;
  }
  ResultRecord record;
  Values values;
  for (ReadStatus status; Shown(status = reader.Next(record, QuestionMode::Skip));) {
    values.Take(record, *arrangement, unit);
    const int parent = tree.FindFirstLevel(values.level1);
    // A record is placed only where the tree finds both its level values; the others are left out.
    const int node = parent < 0 ? -1 : tree.FindSecondLevel(parent, values.level2);
    if (node >= 0) {
      rows[static_cast<std::size_t>(node)].push_back(RowOf(values, *arrangement, unit));
      // Unlike ResultRows, the record's exact score is kept on the row.
      rows[static_cast<std::size_t>(node)].back().scorePercent = record.ScorePercent;
    }
  }
  return rows;
}

bool FindResult(const std::string& dataPath, int sortOrder, ScoreUnit unit,
                const Selection& selection, ResultRecord& out) {
  const Arrangement* arrangement = ArrangementOf(sortOrder);
  RecordReader reader;
  if (arrangement == nullptr || dataPath.empty() || !reader.Open(dataPath)) {
    return false;
  }
  Values values;
  // Only headers are read in full; each non-matching record's entries are skipped, so only the
  // match's questions land in out.
  for (ReadStatus status; Shown(status = reader.ReadHeader(out));) {
    values.Take(out, *arrangement, unit);
    if (Same(values.level1, selection.parentText) && Same(values.level2, selection.nodeText) &&
        Same(values.column1, selection.rowText) && Same(values.column2, selection.rowSecond)) {
      // A match whose entries are cut short still returns false.
      return Shown(reader.ReadQuestions(out));
    }
    // A failure while skipping ends the search.
    if (!Shown(reader.SkipQuestions(out))) {
      return false;
    }
  }
  return false;
}

} // namespace tallyra
