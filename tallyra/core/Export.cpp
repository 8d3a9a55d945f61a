/*
 * Builds exports of the results as tab-separated text, aligned text, an HTML table or semicolon
 * CSV. Each builder receives its rows from a ForEachRow callable that emits RowText values: parent
 * text, node text, the two column texts and the score. The rows come either from a prepared
 * ExportRow list or straight from a load, taken node by node through a counting sort. Builders
 * append to an Output's Buffer. The Output either keeps the whole text, reserved from row count
 * times RowSize, or hands it to a ReplacementFile in pieces of about 1 MiB after rows. ExportTable
 * keeps a load and its order for reading rows one at a time.
 */
#include "tallyra/core/Export.h"

#include "platform/files/ReplacementFile.h"
#include "platform/text/Text.h"
#include "tallyra/core/Version.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace tallyra {
namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kCellHead = "    <td width=\"25%\" bgcolor=\"#DFF1FF\" height=\"14\">";
constexpr std::string_view kCell = "    <td width=\"25%\" height=\"19\">";
constexpr std::string_view kBorderedCell =
    "    <td width=\"25%\" height=\"19\" style=\"border-left: 1px solid #DFF1FF; border-right: 1px "
    "solid #DFF1FF; border-top-width: 1; border-bottom-width: 1\">";
constexpr std::string_view kCellEnd = "</td>\r\n";
constexpr std::string_view kRowStart = "  <tr>\r\n";
constexpr std::string_view kRowEnd = "  </tr>\r\n";

// The fixed markup between the four texts of a row, joined once.
template <std::size_t N>
struct Joined {
  // The array size N must hold every part joined: writing past it is not a constant expression, so
  // the constexpr objects below fail to compile rather than overflow.
  char text[N] = {};
  std::size_t size = 0;
  constexpr Joined(std::initializer_list<std::string_view> parts) {
    for (std::string_view part : parts) {
      for (char c : part) text[size++] = c;
    }
  }
  constexpr std::string_view View() const { return {text, size}; }
};
// These four pieces are everything HtmlRow writes besides the escaped texts, so their sizes give
// its exact markup reservation.
constexpr Joined<64> kRowHead{kRowStart, kCell};
constexpr Joined<256> kToBordered{kCellEnd, kBorderedCell};
constexpr Joined<64> kToCell{kCellEnd, kCell};
constexpr Joined<32> kRowTail{kCellEnd, kRowEnd};

// Exports are built in pieces of about this size and, when going to a file, written out piece by
// piece: a large page never has to be held whole, and the disk starts on it while the rest is
// built.
constexpr std::size_t kPieceSize = std::size_t{1} << 20;

// A growing text whose appends are a bounds check and a copy, inlined: an HTML row is fourteen
// appends, which as std::string's calls cost more than the copying.
class Buffer {
 public:
  void operator+=(std::string_view text) { append(text.data(), text.size()); }
  void operator+=(char c) {
    Room(1);
    data_[size_++] = c;
  }
  void append(const char* text, std::size_t count) {
    Room(count);
    std::memcpy(data_.data() + size_, text, count);
    size_ += count;
  }
  void append(std::size_t count, char c) {
    Room(count);
    std::memset(data_.data() + size_, c, count);
    size_ += count;
  }
  // data_'s size is the buffer's capacity and size_ the used part. reserve only grows it, and
  // never changes what has been written.
  void reserve(std::size_t count) {
    if (data_.size() < count) data_.resize(count);
  }
  // Room for up to count bytes written through the pointer, then End with where they stop.
  char* Begin(std::size_t count) {
    Room(count);
    return data_.data() + size_;
  }
  // end must lie between the pointer Begin returned and the room it made; bytes past end stay as
  // spare capacity.
  void End(const char* end) { size_ = static_cast<std::size_t>(end - data_.data()); }
  std::string_view View() const { return {data_.data(), size_}; }
  std::size_t size() const { return size_; }
  void clear() { size_ = 0; }
  // The capacity is cut to the used length before the string is moved out, and the buffer then
  // counts as empty.
  std::string Take() {
    data_.resize(size_);
    size_ = 0;
    return std::move(data_);
  }

 private:
  void Room(std::size_t count) {
    if (data_.size() - size_ < count) Grow(count);
  }
  // Growth at least doubles the capacity: with 100 bytes, 90 used and 20 to append, the buffer
  // grows to max(200, 110) = 200. Kept out of line so the inlined appends stay small.
  [[gnu::noinline]] void Grow(std::size_t count) {
    data_.resize(std::max(2 * data_.size(), size_ + count));
  }

  std::string data_;
  std::size_t size_ = 0;
};

// Where an export goes: into text alone (Export*), or through it into a replacement file.
class Output {
 public:
  // The reservation allows for a full piece plus the row that crosses the piece size before
  // RowDone hands it on.
  explicit Output(platform::ReplacementFile* file) : file_(file) {
    text_.reserve(kPieceSize + kPieceSize / 4);
  }
  // Room for the whole text at once: rows of about rowSize bytes.
  Output(std::size_t rows, std::size_t rowSize) : file_(nullptr) { text_.reserve(rows * rowSize); }
  Buffer& Text() { return text_; }
  // Called between rows: hands a full piece to the file.
  void RowDone() {
    // Pieces are handed only between rows, so a file write never ends inside a row.
    if (file_ != nullptr && text_.size() >= kPieceSize) Hand();
  }
  bool Finish() {
    if (file_ != nullptr) Hand();
    return written_;
  }
  std::string Take() { return text_.Take(); }

 private:
  void Hand() {
    // Write is evaluated first, so later pieces are still written after a failure, while written_
    // stays false once any write failed.
    written_ = file_->Write(text_.View()) && written_;
    text_.clear();
  }

  platform::ReplacementFile* file_;
  Buffer text_;
  bool written_ = true;
};

// One row of an export, whatever it was walked from.
struct RowText {
  std::string_view parent;
  std::string_view node;
  std::string_view column1;
  std::string_view column2;
  int scorePercent;
};

template <typename Out>
void Line(Out& out, std::string_view text) {
  out += text;
  out += kCrLf;
}

template <typename Out>
void AppendEscaped(Out& out, std::string_view text) {
  // Runs of bytes that need no escaping are copied in one append: "a<b" is appended as "a",
  // "&lt;", "b".
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::string_view entity;
    switch (text[i]) {
      case '&':
        entity = "&amp;";
        break;
      case '<':
        entity = "&lt;";
        break;
      case '>':
        entity = "&gt;";
        break;
      case '"':
        entity = "&quot;";
        break;
      default:
        continue;
    }
    out.append(text.data() + start, i - start);
    out += entity;
    start = i + 1;
  }
  out.append(text.data() + start, text.size() - start);
}

// Which bytes the page escapes, and as what.
struct EscapeTable {
  // An empty entry means the byte is copied as it is; only &, <, > and " have entities.
  std::string_view entity[256] = {};
  constexpr EscapeTable() {
    entity[static_cast<unsigned char>('&')] = "&amp;";
    entity[static_cast<unsigned char>('<')] = "&lt;";
    entity[static_cast<unsigned char>('>')] = "&gt;";
    entity[static_cast<unsigned char>('"')] = "&quot;";
  }
};
constexpr EscapeTable kEscapes;
// The length of "&quot;", the longest entity, and so the most that one byte of text can grow to.
constexpr std::size_t kLongestEntity = 6;

char* Put(char* p, std::string_view text) {
  std::memcpy(p, text.data(), text.size());
  return p + text.size();
}

// AppendEscaped into room already made (kLongestEntity bytes a byte of text).
char* PutEscaped(char* p, std::string_view text) {
  // The caller must have made room for kLongestEntity bytes per byte of text, as HtmlRow does;
  // nothing is checked here.
  for (const char c : text) {
    const std::string_view entity = kEscapes.entity[static_cast<unsigned char>(c)];
    if (entity.empty()) {
      *p++ = c;
    } else {
      p = Put(p, entity);
    }
  }
  return p;
}

// One row of the page: its fixed markup in four pieces and its texts, in one reservation.
void HtmlRow(Buffer& out, std::string_view parent, std::string_view node, std::string_view column1,
             std::string_view column2) {
  const std::size_t texts = parent.size() + node.size() + column1.size() + column2.size();
  // The worst case is reserved: every text byte counted as a six-byte entity. With 10 bytes of
  // texts, 60 bytes go beside the markup, and End then keeps only what was written.
  char* p = out.Begin(kRowHead.size + 2 * kToBordered.size + kToCell.size + kRowTail.size +
                      kLongestEntity * texts);
  p = Put(p, kRowHead.View());
  p = PutEscaped(p, parent);
  p = Put(p, kToBordered.View());
  p = PutEscaped(p, node);
  p = Put(p, kToBordered.View());
  p = PutEscaped(p, column1);
  p = Put(p, kToCell.View());
  p = PutEscaped(p, column2);
  p = Put(p, kRowTail.View());
  out.End(p);
}

template <typename Out>
void Cell(Out& out, std::string_view open, std::string_view text) {
  out += open;
  AppendEscaped(out, text);
  out += kCellEnd;
}

template <typename Out>
void AppendSpaced(Out& out, std::string_view word, bool tabbed) {
  out += word;
  if (tabbed) {
    out += '\t';
  } else if (word.size() < kAlignedWidth) {
    // The aligned layout pads a word to kAlignedWidth. A word as long or longer gets a single
    // space, so the next column still stays apart.
    out.append(kAlignedWidth - word.size(), ' ');
  } else {
    out += ' ';
  }
}

template <typename Out>
void CsvField(Out& out, std::string_view utf8) {
  // Every field is quoted and inner quotes are doubled: a"b becomes "a""b", so semicolons and line
  // ends inside a text stay in the field.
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
  // percent * 2 is the mark out of 20 in tenths. 79 gives 158, so "15,8"; 80 gives 160, so "16"
  // with no decimal; -7 gives -14, so "-1,4".
  const long tenths = static_cast<long>(percent) * 2; // percent / 5 in tenths
  std::string text = tenths < 0 ? "-" : "";
  const long magnitude = tenths < 0 ? -tenths : tenths;
  text += std::to_string(magnitude / 10);
  if (magnitude % 10 != 0) text += "," + std::to_string(magnitude % 10);
  return text;
}

template <typename ForEachRow>
void BuildTxt(Output& output, const Arrangement& arrangement, TxtLayout layout,
              ForEachRow&& forEachRow) {
  const bool tabbed = layout == TxtLayout::Tabbed;
  Buffer& out = output.Text();
  // Only the aligned layout has a title line and a blank line; the tabbed one starts with its
  // header row, one line per record.
  if (!tabbed) {
    Line(out, "R\xE9sultats");
    Line(out, "");
  }
  const std::vector<std::string> names = ExportColumnNames(arrangement);
  for (int i = 0; i < 3; ++i) AppendSpaced(out, names[static_cast<std::size_t>(i)], tabbed);
  Line(out, names[3]);
  forEachRow([&](const RowText& r) {
    AppendSpaced(out, r.parent, tabbed);
    AppendSpaced(out, r.node, tabbed);
    AppendSpaced(out, r.column1, tabbed);
    // The last column ends the line instead of being padded or followed by a tab. Texts go out as
    // they are held, without conversion.
    Line(out, r.column2);
    output.RowDone();
  });
}

template <typename ForEachRow>
void BuildHtml(Output& output, const Arrangement& arrangement, std::string_view versionText,
               ForEachRow&& forEachRow) {
  Buffer& out = output.Text();
  for (std::string_view line : {"<html>", "", "<head>"}) Line(out, line);
  out += "<meta name=\"GENERATOR\" content=\"Mentiva ";
  out += versionText;
  Line(out, "\">");
  for (std::string_view line : {"<title>R\xE9sultats</title>", "</head>", "", "<body>", ""}) {
    Line(out, line);
  }
  Line(out,
       "<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" style=\"border-collapse: "
       "collapse\" bordercolor=\"#1411111\" width=\"100%\" height=\"34\">");
  out += kRowStart;
  // Header cells go through the escaping Cell path; data rows use the single-reservation HtmlRow
  // below.
  for (const std::string& name : ExportColumnNames(arrangement)) Cell(out, kCellHead, name);
  out += kRowEnd;
  forEachRow([&](const RowText& r) {
    HtmlRow(out, r.parent, r.node, r.column1, r.column2);
    output.RowDone();
  });
  for (std::string_view line : {"</table>", "", "</body>", "", "</html>"}) Line(out, line);
}

template <typename ForEachRow>
void BuildCsv(Output& output, const Arrangement& arrangement, ScoreUnit unit,
              ForEachRow&& forEachRow) {
  const Field fields[4] = {arrangement.level1, arrangement.level2, arrangement.column1,
                           arrangement.column2};
  Buffer& out = output.Text();
  // The UTF-8 byte-order mark, since all CSV texts below are converted to UTF-8.
  out += "\xEF\xBB\xBF";
  const std::vector<std::string> names = ExportColumnNames(arrangement);
  for (int i = 0; i < 4; ++i) {
    if (i > 0) out += ';';
    std::string name = names[static_cast<std::size_t>(i)];
    // The score column's header names the unit, as its cells hold the exact value rather than the
    // row's shown score.
    if (fields[i] == Field::Score) name += unit == ScoreUnit::Percent ? " (%)" : " (/20)";
    CsvField(out, name);
  }
  out += kCrLf;
  forEachRow([&](const RowText& r) {
    const std::string_view values[4] = {r.parent, r.node, r.column1, r.column2};
    for (int i = 0; i < 4; ++i) {
      if (i > 0) out += ';';
      // A score cell is recomputed from scorePercent with CsvScore. The other cells are converted
      // from CP1252 to UTF-8.
      CsvField(out, fields[i] == Field::Score ? CsvScore(r.scorePercent, unit)
                                              : platform::Utf8FromCp1252(values[i]));
    }
    out += kCrLf;
    output.RowDone();
  });
}

template <typename ForEachRow>
void Build(Output& output, const Arrangement& arrangement, ScoreUnit unit, ExportFormat format,
           ForEachRow&& forEachRow) {
  // The switch covers the four formats; any other value builds nothing and leaves the output
  // empty.
  switch (format) {
    case ExportFormat::TxtTabbed:
      return BuildTxt(output, arrangement, TxtLayout::Tabbed, forEachRow);
    case ExportFormat::TxtAligned:
      return BuildTxt(output, arrangement, TxtLayout::Aligned, forEachRow);
    case ExportFormat::Html:
      return BuildHtml(output, arrangement, kProgramVersionLine, forEachRow);
    case ExportFormat::Csv:
      return BuildCsv(output, arrangement, unit, forEachRow);
  }
}

// The rows of WalkRows.
auto WalkedRows(const std::vector<ExportRow>& rows) {
  // The callable holds rows by reference, and each ExportRow points at a ResultRow, so both must
  // outlive its use.
  return [&rows](auto&& emit) {
    for (const ExportRow& r : rows) {
      emit(RowText{r.parent, r.node, r.row->column1, r.row->column2, r.row->scorePercent});
    }
  };
}

// The rows of a load in the export's order, as indexes into loaded.rows: nodes in creation order,
// each node's rows in file order (a counting sort by node).
std::vector<std::size_t> TreeOrder(const ResultTree& tree, const LoadedRows& loaded) {
  // next[n + 1] first counts the rows of node n. After the running sum, next[n] is where node n's
  // rows start. Each row must name a node of the tree.
  std::vector<std::size_t> next(tree.Nodes().size() + 1, 0);
  for (const LoadedRows::Row& row : loaded.rows) ++next[static_cast<std::size_t>(row.node) + 1];
  for (std::size_t i = 1; i < next.size(); ++i) next[i] += next[i - 1];
  std::vector<std::size_t> order(loaded.rows.size());
  for (std::size_t k = 0; k < loaded.rows.size(); ++k) {
    // Rows are placed in file order within their node. With 3 nodes and rows on nodes [2, 0, 2,
    // 1], the counts [0, 1, 1, 2] sum to [0, 1, 2, 4], and the order is [1, 3, 0, 2].
    order[next[static_cast<std::size_t>(loaded.rows[k].node)]++] = k;
  }
  return order;
}

auto LoadedRowsInTreeOrder(const ResultTree& tree, const LoadedRows& loaded) {
  return [&tree, &loaded](auto&& emit) {
    const std::vector<TreeNode>& nodes = tree.Nodes();
    // The order is computed anew each time the callable runs, and is kept only for that walk.
    const std::vector<std::size_t> order = TreeOrder(tree, loaded);
    // Rows taken in node order are scattered over the load's buffers: their texts are fetched
    // a few rows ahead, and the row entries further ahead still.
    constexpr std::size_t kTextsAhead = 8;
    constexpr std::size_t kRowsAhead = 16;
    for (std::size_t j = 0; j < order.size(); ++j) {
      if (j + kRowsAhead < order.size()) __builtin_prefetch(&loaded.rows[order[j + kRowsAhead]]);
      if (j + kTextsAhead < order.size()) {
        __builtin_prefetch(loaded.texts.data() + loaded.rows[order[j + kTextsAhead]].column1);
      }
      const LoadedRows::Row& row = loaded.rows[order[j]];
      const TreeNode& node = nodes[static_cast<std::size_t>(row.node)];
      // The parent of a walked node gives the first column. The callable emits a row for each row
      // of the load, whichever node it belongs to.
      emit(RowText{nodes[static_cast<std::size_t>(node.parent)].text, node.text,
                   loaded.Column1(row), loaded.Column2(row), row.scorePercent});
    }
  };
}

// About what a row takes in each format, for building a whole export in one allocation.
std::size_t RowSize(ExportFormat format) {
  // An estimate of bytes per row. Too small only makes the Buffer grow during the build; too large
  // only reserves more.
  switch (format) {
    case ExportFormat::TxtTabbed:
      return 64;
    case ExportFormat::TxtAligned:
      return 110;
    case ExportFormat::Html:
      return 480;
    case ExportFormat::Csv:
      return 80;
  }
  return 64;
}

const Arrangement& ExportArrangement(int sortOrder) {
  const Arrangement* arrangement = ArrangementOf(sortOrder);
  // A sort order without an arrangement falls back to arrangement 0, so export headers always have
  // four names.
  return arrangement != nullptr ? *arrangement : *ArrangementOf(0);
}

} // namespace

// Gives AppendSpaced's result as a string of its own, for callers outside this file.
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
    // First-level nodes only group rows here: each exported row belongs to a second-level node and
    // takes its parent's text. Nodes without an entry in rowsByNode are not walked.
    if (nodes[i].IsFirstLevel()) continue;
    const std::string& parent = nodes[static_cast<std::size_t>(nodes[i].parent)].text;
    // The ExportRow keeps a pointer into rowsByNode, so the result is valid only while rowsByNode
    // is unchanged.
    for (const ResultRow& row : rowsByNode[i]) out.push_back({parent, nodes[i].text, &row});
  }
  return out;
}

std::string ResultsTxt(const Arrangement& arrangement, const std::vector<ExportRow>& rows,
                       TxtLayout layout) {
  Output output(rows.size(), RowSize(layout == TxtLayout::Tabbed ? ExportFormat::TxtTabbed
                                                                 : ExportFormat::TxtAligned));
  BuildTxt(output, arrangement, layout, WalkedRows(rows));
  return output.Take();
}

std::string ResultsHtml(const Arrangement& arrangement, const std::vector<ExportRow>& rows,
                        std::string_view versionText) {
  Output output(rows.size(), RowSize(ExportFormat::Html));
  BuildHtml(output, arrangement, versionText, WalkedRows(rows));
  return output.Take();
}

std::string ResultsCsv(const Arrangement& arrangement, const std::vector<ExportRow>& rows,
                       ScoreUnit unit) {
  Output output(rows.size(), RowSize(ExportFormat::Csv));
  BuildCsv(output, arrangement, unit, WalkedRows(rows));
  return output.Take();
}

// The initializers depend on each other: load_ fills loaded_, and order_ reads both, so they must
// run in this order.
ExportTable::ExportTable(const std::string& dataPath, int sortOrder, ScoreUnit unit)
    : loaded_(),
      load_(LoadResultsForExport(dataPath, sortOrder, unit, loaded_)),
      order_(TreeOrder(load_.tree, loaded_)),
      names_(ExportColumnNames(ExportArrangement(sortOrder))) {}

// i counts rows in export order and must be below the number of loaded rows. The views point into
// the table's own load and tree, so they live as long as the table.
std::array<std::string_view, 4> ExportTable::Row(std::size_t i) const {
  const LoadedRows::Row& row = loaded_.rows[order_[i]];
  const std::vector<TreeNode>& nodes = load_.tree.Nodes();
  const TreeNode& node = nodes[static_cast<std::size_t>(row.node)];
  return {nodes[static_cast<std::size_t>(node.parent)].text, node.text, loaded_.Column1(row),
          loaded_.Column2(row)};
}

std::string ExportResults(const std::string& dataPath, int sortOrder, ScoreUnit unit,
                          ExportFormat format) {
  LoadedRows loaded;
  const LoadOutcome load = LoadResultsForExport(dataPath, sortOrder, unit, loaded);
  // The whole export is built in memory, in one reservation sized from the loaded row count.
  Output output(loaded.rows.size(), RowSize(format));
  Build(output, ExportArrangement(sortOrder), unit, format,
        LoadedRowsInTreeOrder(load.tree, loaded));
  return output.Take();
}

bool ExportResultsTo(const std::string& dataPath, int sortOrder, ScoreUnit unit,
                     ExportFormat format, const std::string& outPath, std::string* error) {
  LoadedRows loaded;
  const LoadOutcome load = LoadResultsForExport(dataPath, sortOrder, unit, loaded);
  platform::ReplacementFile file;
  // The output file is created before the build, so each piece goes to it as soon as it is full.
  if (!file.Create(outPath, error)) return false;
  Output output(&file);
  Build(output, ExportArrangement(sortOrder), unit, format,
        LoadedRowsInTreeOrder(load.tree, loaded));
  // Finish hands the last partial piece, and the Commit below makes the file replace outPath.
  output.Finish();
  return file.Commit(error); // reports a failed write, and removes the scratch file
}

} // namespace tallyra
