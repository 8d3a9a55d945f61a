#include "platform/help/PageMarkup.h"

#include <algorithm>
#include <array>
#include <span>
#include <unordered_map>
#include <vector>

namespace platform {

namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsNameChar(char c) {
  return IsLetter(c) || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == ':' || c == '.';
}
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool OneOf(std::string_view name, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Elements without content: written self-closed so that nothing after them nests inside.
bool IsVoid(std::string_view name) {
  return OneOf(name,
               {"area", "base", "basefont", "br", "col", "embed", "frame", "hr", "img", "input",
                "isindex", "keygen", "link", "meta", "param", "source", "track", "wbr"});
}

// Elements whose content is text up to their end tag.
bool IsRawText(std::string_view name) { return OneOf(name, {"style", "script"}); }

bool EndsAttributeName(char c) {
  return IsSpace(c) || c == '>' || c == '/' || c == '=' || c == '"' || c == '\'' || c == '<';
}

// The elements an element must sit in, as Qt's parser places it: it closes what lies between.
// Empty when it may sit anywhere.
std::span<const std::string_view> RequiredParents(std::string_view name) {
  static constexpr std::array<std::string_view, 1> kRow{"tr"};
  static constexpr std::array<std::string_view, 4> kRowGroup{"table", "thead", "tbody", "tfoot"};
  static constexpr std::array<std::string_view, 1> kTable{"table"};
  static constexpr std::array<std::string_view, 1> kList{"dl"};
  static constexpr std::array<std::string_view, 2> kTerm{"dt", "dl"};
  if (name == "td" || name == "th") return kRow;
  if (name == "tr") return kRowGroup;
  if (OneOf(name, {"thead", "tbody", "tfoot", "caption"})) return kTable;
  if (name == "dt") return kList;
  if (name == "dd") return kTerm;
  return {};
}

struct Tag {
  std::string name;       // lower case
  std::string attributes; // written again: ' name="value"' each
  bool closing = false;
  bool selfClosed = false;
};

class Bounder {
 public:
  explicit Bounder(std::string_view html) : in_(html) { out_.reserve(html.size() + 256); }

  std::string Run() {
    while (at_ < in_.size()) {
      const char c = in_[at_];
      if (c == '<') {
        Markup();
      } else {
        Text(c);
        ++at_;
      }
    }
    while (!open_.empty()) Pop();
    return std::move(out_);
  }

 private:
  struct Open {
    std::string name;
    bool kept;
  };

  void Text(char c) {
    if (keptTables_ > 0) SpendTableText();
    if (c == '<') {
      out_ += "&lt;";
    } else if (c != '\0') {
      out_ += c;
    }
  }

  bool StartsWith(std::string_view prefix) const {
    return in_.substr(at_, prefix.size()) == prefix;
  }

  void SkipPast(std::string_view end) {
    const std::size_t found = in_.find(end, at_);
    at_ = found == std::string_view::npos ? in_.size() : found + end.size();
  }

  void Markup() {
    if (StartsWith("<!--")) {
      at_ += 4;
      SkipPast("-->");
      return;
    }
    const char next = at_ + 1 < in_.size() ? in_[at_ + 1] : '\0';
    if (next == '!' || next == '?' ||
        (next == '/' && !(at_ + 2 < in_.size() && IsLetter(in_[at_ + 2])))) {
      SkipPast(">");
      return;
    }
    if (!IsLetter(next) && next != '/') {
      Text('<');
      ++at_;
      return;
    }
    const Tag tag = ReadTag();
    if (tag.closing) {
      Close(tag.name);
      return;
    }
    OpenTag(tag);
    if (IsRawText(tag.name)) RawText(tag.name);
  }

  Tag ReadTag() {
    Tag tag;
    ++at_; // '<'
    if (in_[at_] == '/') {
      tag.closing = true;
      ++at_;
    }
    while (at_ < in_.size() && IsNameChar(in_[at_])) tag.name += LowerAscii(in_[at_++]);
    while (at_ < in_.size() && in_[at_] != '>') {
      const char c = in_[at_];
      if (IsSpace(c) || c == '/') {
        tag.selfClosed = c == '/';
        ++at_;
        continue;
      }
      tag.selfClosed = false;
      Attribute(tag);
    }
    ++at_; // '>'
    return tag;
  }

  void Attribute(Tag& tag) {
    const std::size_t start = at_;
    while (at_ < in_.size() && !EndsAttributeName(in_[at_])) ++at_;
    std::string name(in_.substr(start, at_ - start));
    if (name.empty()) {
      ++at_; // a stray quote, '=' or '<'
      return;
    }
    std::size_t look = at_;
    while (look < in_.size() && IsSpace(in_[look])) ++look;
    std::string value;
    bool hasValue = false;
    if (look < in_.size() && in_[look] == '=') {
      at_ = look + 1;
      while (at_ < in_.size() && IsSpace(in_[at_])) ++at_;
      hasValue = true;
      if (at_ < in_.size() && (in_[at_] == '"' || in_[at_] == '\'')) {
        const char quote = in_[at_++];
        const std::size_t end = std::min(in_.find(quote, at_), in_.size());
        value = in_.substr(at_, end - at_);
        at_ = std::min(end + 1, in_.size());
      } else {
        const std::size_t begin = at_;
        while (at_ < in_.size() && !IsSpace(in_[at_]) && in_[at_] != '>') ++at_;
        value = in_.substr(begin, at_ - begin);
      }
    }
    if (!std::all_of(name.begin(), name.end(), IsNameChar)) return;
    tag.attributes += ' ';
    for (char c : name) tag.attributes += LowerAscii(c);
    if (!hasValue) return;
    tag.attributes += "=\"";
    for (char c : value) {
      if (c == '"') {
        tag.attributes += "&quot;";
      } else if (c == '<') {
        tag.attributes += "&lt;";
      } else if (c != '\0') {
        tag.attributes += c;
      }
    }
    tag.attributes += '"';
  }

  void RawText(const std::string& name) {
    const std::string end = "</" + name;
    while (at_ < in_.size()) {
      if (in_[at_] == '<' && at_ + end.size() <= in_.size()) {
        std::string candidate(in_.substr(at_, end.size()));
        std::transform(candidate.begin(), candidate.end(), candidate.begin(), LowerAscii);
        if (candidate == end) return;
      }
      Text(in_[at_++]);
    }
  }

  void OpenTag(const Tag& tag) {
    if (tag.name.empty()) return;
    if (IsVoid(tag.name)) {
      out_ += '<' + tag.name + tag.attributes + " />";
      return;
    }
    // Paragraphs and list items end at the next one, as Qt's parser has it.
    if ((tag.name == "p" || tag.name == "li") && !open_.empty() && open_.back().name == tag.name)
      Pop();
    bool kept = kept_ < kMaxPageNesting;
    const std::span<const std::string_view> parents = RequiredParents(tag.name);
    if (!parents.empty()) {
      // A part outside its table (or list) would make Qt invent one around it; a part of a table
      // left out is left out too, so its content stays in the cell around.
      std::size_t parent = kNone;
      for (std::string_view name : parents) {
        const std::size_t at = Nearest(name);
        if (at != kNone && (parent == kNone || at > parent)) parent = at;
      }
      kept = kept && parent != kNone && open_[parent].kept && SpendCell(tag.name, 0);
      if (kept) {
        while (open_.size() > parent + 1) Pop();
      }
    } else if (tag.name == "table") {
      kept = kept && keptTables_ < kMaxPageTables && SpendCell(tag.name, 1);
    }
    if (kept) {
      out_ += '<' + tag.name + tag.attributes + '>';
      if (tag.selfClosed) {
        out_ += "</" + tag.name + '>';
        return;
      }
    }
    if (tag.selfClosed) return;
    positions_[tag.name].push_back(open_.size());
    open_.push_back({tag.name, kept});
    if (kept) {
      ++kept_;
      keptTables_ += tag.name == "table";
    }
  }

  // Tables, rows and cells are what Qt's layout spends its time on, again for each table they
  // sit in: each costs 1, 2 or 4 of the page's cells by its depth.
  bool SpendCell(const std::string& name, int opening) {
    if (name != "table" && name != "tr" && name != "td" && name != "th") return true;
    const int cost = 1 << std::max(0, keptTables_ + opening - 1);
    if (cells_ < cost) return false;
    cells_ -= cost;
    return true;
  }

  // Text in a table is laid out again for each table around it. Once the page's share is spent,
  // the tables open are closed and the rest of the page has none.
  void SpendTableText() {
    tableText_ -= 1 << (keptTables_ - 1);
    if (tableText_ >= 0) return;
    cells_ = 0;
    while (keptTables_ > 0) Pop();
  }

  // The position of the innermost open element of that name, kNone when there is none.
  std::size_t Nearest(std::string_view name) const {
    const auto found = positions_.find(std::string(name));
    return found == positions_.end() || found->second.empty() ? kNone : found->second.back();
  }

  void Close(const std::string& name) {
    const std::size_t at = Nearest(name);
    if (at == kNone) return;
    while (open_.size() > at) Pop();
  }

  void Pop() {
    const Open& top = open_.back();
    positions_[top.name].pop_back();
    if (top.kept) {
      out_ += "</" + top.name + '>';
      --kept_;
      keptTables_ -= top.name == "table";
    }
    open_.pop_back();
  }

  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  std::string_view in_;
  std::size_t at_ = 0;
  std::string out_;
  std::vector<Open> open_;
  std::unordered_map<std::string, std::vector<std::size_t>> positions_;
  int kept_ = 0;
  int keptTables_ = 0;
  int cells_ = kMaxPageCells;
  long tableText_ = static_cast<long>(kMaxPageTableText);
};

} // namespace

std::string BoundedPage(std::string_view html) {
  return Bounder(html.substr(0, kMaxPageBytes)).Run();
}

} // namespace platform
