/*
 * Turns REGEDIT4 text into a list of entries and applies them to a store. SplitLines breaks the
 * bytes into lines, and Parser reads them in order. Bracketed lines become Key or DeleteTree
 * entries and set the current section, and the value lines after them become SetValue or
 * DeleteValue entries that take its hive. Small helpers decode quoted text, hex numbers and hex
 * lists. ImportRegFile parses everything first, then replays the entries in one store transaction,
 * setting each value on the key opened by the latest Key entry.
 */
#include "platform/registry/RegFile.h"

#include "platform/registry/KeyName.h"
#include "platform/registry/KeyPath.h"
#include "platform/registry/ResultText.h"
#include "platform/text/Text.h"

namespace platform {
namespace {

// The file's lines without their line ends; a final line end opens no extra line.
std::vector<std::string_view> SplitLines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  // A final "\n" leaves bytes empty, so no empty last line is added; empty input gives no lines.
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + 1);
  }
  return lines;
}

// A quoted text with \\ and \" escapes at the start of `text`, which moves past it.
bool ReadQuoted(std::string_view& text, std::string& out) {
  if (text.empty() || text.front() != '"') return false;
  out.clear();
  for (std::size_t i = 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      text.remove_prefix(i + 1);
      return true;
    }
    if (c == '\\') {
      if (++i == text.size() || (text[i] != '\\' && text[i] != '"')) return false;
      out += text[i];
    } else {
      out += c;
    }
  }
  return false;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// 1 to `maxDigits` hex digits, the whole of `text`.
bool ReadHexNumber(std::string_view text, std::size_t maxDigits, unsigned long& value) {
  // Callers allow at most 8 digits, so the value fits in 32 bits: "0000000a" gives 10.
  if (text.empty() || text.size() > maxDigits) return false;
  value = 0;
  for (char c : text) {
    const int digit = HexDigit(c);
    if (digit < 0) return false;
    value = value * 16 + static_cast<unsigned long>(digit);
  }
  return true;
}

// "xx,xx,..." (possibly empty) into bytes.
bool ReadHexList(std::string_view text, std::string& out) {
  out.clear();
  text = Trim(text);
  // An empty list gives no bytes. Otherwise each comma-separated piece must be one or two hex
  // digits: "0a, ff" gives 0x0A 0xFF, and a trailing comma fails on its empty piece.
  if (text.empty()) return true;
  for (;;) {
    const std::size_t comma = text.find(',');
    unsigned long byte = 0;
    if (!ReadHexNumber(Trim(text.substr(0, comma)), 2, byte)) return false;
    out += static_cast<char>(byte);
    if (comma == std::string_view::npos) return true;
    text.remove_prefix(comma + 1);
  }
}

// The data after '=': a quoted text, -, dword:, hex: or hex(N):.
bool ReadData(std::string_view text, RegFileEntry& entry) {
  text = Trim(text);
  // A lone - deletes the value; every other form sets it.
  if (text == "-") {
    entry.kind = RegFileEntry::Kind::DeleteValue;
    return true;
  }
  entry.kind = RegFileEntry::Kind::SetValue;
  if (!text.empty() && text.front() == '"') {
    entry.type = ValueType::String;
    return ReadQuoted(text, entry.data) && Trim(text).empty();
  }
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string prefix = ToLowerCp1252(Trim(text.substr(0, colon)));
  const std::string_view rest = text.substr(colon + 1);
  if (prefix == "dword") {
    unsigned long value = 0;
    if (!ReadHexNumber(Trim(rest), 8, value)) return false;
    entry.type = ValueType::Dword;
    entry.data.clear();
    // Stored low byte first: dword:0000000a gives the bytes 0A 00 00 00.
    for (int i = 0; i < 4; ++i) entry.data += static_cast<char>((value >> (8 * i)) & 0xFF);
    return true;
  }
  unsigned long type = static_cast<unsigned long>(ValueType::Binary);
  // Longer than "hex()", so at least one digit lies between the parentheses: "hex(7)" gives type 7
  // through substr(4, 1).
  if (prefix.size() > 5 && prefix.starts_with("hex(") && prefix.back() == ')') {
    if (!ReadHexNumber(std::string_view(prefix).substr(4, prefix.size() - 5), 8, type))
      return false;
  } else if (prefix != "hex") {
    return false;
  }
  entry.type = static_cast<ValueType>(static_cast<std::uint32_t>(type));
  return ReadHexList(rest, entry.data);
}

class Parser {
 public:
  Parser(std::vector<RegFileEntry>& entries, RegFileError& error)
      : entries_(entries), error_(error) {}

  bool Parse(std::string_view bytes) {
    const std::vector<std::string_view> lines = SplitLines(bytes);
    // The header must be the first line, though it may carry trailing blanks.
    if (lines.empty() || TrimRight(lines[0]) != "REGEDIT4")
      return Fail(1, "the file does not start with the line REGEDIT4");
    for (std::size_t i = 1; i < lines.size(); ++i) {
      const int number = static_cast<int>(i) + 1;
      const std::string_view line = Trim(lines[i]);
      // Blank lines and lines starting with ; are skipped.
      if (line.empty() || line.front() == ';') continue;
      if (line.front() == '[') {
        if (!Section(line, number)) return false;
        continue;
      }
      std::string logical(line);
      // Long hex lists go on over lines ending in a backslash. Whether the line holds a hex list
      // is decided once: the continued lines only add bytes to it.
      if (IsHexValue(logical)) {
        // The line is not empty here, so back() is valid. Each continuation is trimmed and
        // appended after its backslash is removed.
        while (logical.back() == '\\') {
          logical.pop_back();
          if (++i == lines.size()) return Fail(number, "the file ends inside a continued line");
          logical += Trim(lines[i]);
        }
      }
      if (!Value(logical, number)) return false;
    }
    return true;
  }

 private:
  // A value line whose data is a hex list.
  static bool IsHexValue(std::string_view line) {
    std::string_view rest = line;
    std::string name;
    if (!rest.empty() && rest.front() == '@')
      rest.remove_prefix(1);
    else if (!ReadQuoted(rest, name))
      return false;
    rest = TrimLeft(rest);
    if (rest.empty() || rest.front() != '=') return false;
    // Only the first three letters after = are compared, so hex: and hex(N): both count.
    return ToLowerCp1252(TrimLeft(rest.substr(1)).substr(0, 3)) == "hex";
  }

  bool Section(std::string_view line, int number) {
    // The last ] closes the key; anything but blanks after it is an error.
    const std::size_t close = line.rfind(']');
    if (close == std::string_view::npos || !Trim(line.substr(close + 1)).empty())
      return Fail(number, "a key line must end with ]");
    std::string_view text = line.substr(1, close - 1);
    RegFileEntry entry;
    entry.line = number;
    entry.kind = RegFileEntry::Kind::Key;
    // [-KEY] removes the key and its subkeys instead of creating it.
    if (!text.empty() && text.front() == '-') {
      entry.kind = RegFileEntry::Kind::DeleteTree;
      text.remove_prefix(1);
    }
    KeyName key;
    if (!ParseKeyName(text, key))
      return Fail(number, "unknown root key (HKEY_LOCAL_MACHINE or HKEY_CLASSES_ROOT expected)");
    std::vector<std::string_view> parts;
    if (!SplitKeyPath(key.path, parts)) return Fail(number, "invalid key name");
    // A removal must name at least one component below the hive.
    if (entry.kind == RegFileEntry::Kind::DeleteTree && parts.empty())
      return Fail(number, "a whole hive cannot be removed");
    entry.hive = key.hive;
    entry.path = key.path;
    // Values are accepted only after a Key section; after a removal section inKey_ is false and a
    // value line fails.
    inKey_ = entry.kind == RegFileEntry::Kind::Key;
    section_ = entry;
    entries_.push_back(std::move(entry));
    return true;
  }

  bool Value(std::string_view line, int number) {
    if (!inKey_) return Fail(number, "a value line must follow a [key] line");
    RegFileEntry entry;
    entry.line = number;
    // A value takes its hive from the section; its path stays empty, as it belongs to the key
    // entry before it.
    entry.hive = section_.hive;
    std::string_view rest = line;
    if (rest.front() == '@') {
      rest.remove_prefix(1);
      entry.name.clear();
    } else if (!ReadQuoted(rest, entry.name)) {
      return Fail(number, "unrecognised line: a value name in double quotes or @ expected");
    }
    rest = TrimLeft(rest);
    if (rest.empty() || rest.front() != '=') return Fail(number, "= expected after the value name");
    // The name's length is checked only after the = is found, so a line without = reports that
    // first.
    if (!IsValidValueName(entry.name)) return Fail(number, "value name too long");
    if (!ReadData(rest.substr(1), entry))
      return Fail(number, "bad value data: \"text\", -, dword:, hex: or hex(N): expected");
    entries_.push_back(std::move(entry));
    return true;
  }

  bool Fail(int number, std::string message) {
    error_.line = number;
    error_.message = std::move(message);
    return false;
  }

  std::vector<RegFileEntry>& entries_;
  RegFileError& error_;
  RegFileEntry section_;
  bool inKey_ = false;
};

} // namespace

bool ParseRegFile(std::string_view bytes, std::vector<RegFileEntry>& entries, RegFileError& error) {
  entries.clear();
  // Outputs are reset first, so after a failure entries holds only what was parsed before it.
  error = RegFileError();
  Parser parser(entries, error);
  return parser.Parse(bytes);
}

bool ImportRegFile(RegistryStore& store, std::string_view bytes, RegFileError& error) {
  std::vector<RegFileEntry> entries;
  if (!ParseRegFile(bytes, entries, error)) return false;
  const RegResult result = store.InTransaction([&] {
    // key is the one opened by the latest Key entry, and the value entries that follow are applied
    // to it.
    RegKey key;
    for (const RegFileEntry& entry : entries) {
      RegResult step = RegResult::Ok;
      switch (entry.kind) {
        case RegFileEntry::Kind::Key:
          step = store.CreateKey(entry.hive, entry.path, key);
          break;
        case RegFileEntry::Kind::DeleteTree:
          step = store.DeleteTree(entry.hive, entry.path);
          // Removing a key tree or a value that is not there counts as done.
          if (step == RegResult::NotFound) step = RegResult::Ok;
          break;
        case RegFileEntry::Kind::SetValue:
          step = key.SetValue(entry.name, entry.data, entry.type);
          break;
        case RegFileEntry::Kind::DeleteValue:
          step = key.DeleteValue(entry.name);
          if (step == RegResult::NotFound) step = RegResult::Ok;
          break;
      }
      if (step != RegResult::Ok) {
        error.line = entry.line;
        error.message = ResultText(step, store);
        // A failed step ends the replay at that entry, keeping its line and message for the
        // caller.
        return step;
      }
    }
    return RegResult::Ok;
  });
  // When no entry set a message, the transaction call's own result supplies the text, and the line
  // stays 0.
  if (result != RegResult::Ok && error.message.empty()) {
    error.message = ResultText(result, store);
  }
  return result == RegResult::Ok;
}

} // namespace platform
