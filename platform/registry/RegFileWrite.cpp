#include "platform/registry/RegFile.h"

#include "platform/registry/KeyName.h"
#include "platform/registry/ResultText.h"

#include <cstdio>
#include <vector>

namespace platform {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
// The registry editor breaks hex lists after the byte that takes a line past this width.
constexpr std::size_t kHexLineWidth = 76;

bool HasLineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

std::string HexByte(unsigned char byte) {
  static constexpr char kDigits[] = "0123456789abcdef";
  return {kDigits[byte >> 4], kDigits[byte & 0x0F]};
}

void AppendHexList(std::string& out, std::string line, std::string_view data) {
  for (std::size_t i = 0; i < data.size(); ++i) {
    line += HexByte(static_cast<unsigned char>(data[i]));
    if (i + 1 == data.size()) break;
    line += ',';
    if (line.size() >= kHexLineWidth) {
      out += line;
      out += '\\';
      out += kLineEnd;
      line = "  ";
    }
  }
  out += line;
  out += kLineEnd;
}

// One value line. Texts that a quoted string cannot carry exactly (a NUL or a line break inside)
// are written as hex(1) so that their bytes come back unchanged.
void AppendValue(std::string& out, std::string_view name, std::string_view data, ValueType type) {
  std::string line = name.empty() ? std::string("@") : Quoted(name);
  line += '=';
  const bool plainText = data.find('\0') == std::string_view::npos && !HasLineBreak(data);
  if (type == ValueType::String && plainText) {
    out += line + Quoted(data);
    out += kLineEnd;
  } else if (type == ValueType::Dword && data.size() == 4) {
    unsigned long value = 0;
    for (int i = 3; i >= 0; --i) value = value * 256 + static_cast<unsigned char>(data[i]);
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08lx", value);
    out += line + "dword:" + digits;
    out += kLineEnd;
  } else if (type == ValueType::Binary) {
    AppendHexList(out, line + "hex:", data);
  } else {
    char prefix[24];
    std::snprintf(prefix, sizeof prefix, "hex(%x):", static_cast<unsigned>(type));
    AppendHexList(out, line + prefix, data);
  }
}

RegResult Refuse(RegFileError& error, std::string message) {
  error.message = "cannot be written to a REGEDIT4 file, " + std::move(message);
  return RegResult::InvalidName;
}

} // namespace

bool ExportRegFile(RegistryStore& store, Hive hive, std::string_view path, std::string& bytes,
                   RegFileError& error) {
  error = RegFileError();
  bytes.clear();
  std::vector<RegTreeKey> keys;
  RegResult result = store.ReadTree(hive, path, keys);
  std::string out = "REGEDIT4";
  out += kLineEnd;
  out += kLineEnd;
  // keyPath is the path of the current key; ends[d] is its length at depth d, so each key's path
  // is its parent's plus one name and is never rebuilt from the root.
  std::string keyPath;
  std::vector<std::size_t> ends;
  for (const RegTreeKey& key : keys) {
    if (result != RegResult::Ok) break;
    if (HasLineBreak(key.name)) {
      result = Refuse(error, "a key name holds a line break: " + key.name);
      break;
    }
    if (key.depth > 0) {
      ends.resize(key.depth);
      keyPath.resize(ends.back());
      if (!keyPath.empty()) keyPath += '\\';
    }
    keyPath += key.name;
    ends.push_back(keyPath.size());
    // Every section names its key in full, so a key without values whose subkeys have sections
    // is recreated by them; leaving it out keeps a deep tree's file linear in its depth.
    if (key.depth > 0 && key.values.empty() && key.hasSubkeys) continue;
    out += '[';
    out += HiveName(hive);
    if (!keyPath.empty()) {
      out += '\\';
      out += keyPath;
    }
    out += ']';
    out += kLineEnd;
    for (const RegValue& value : key.values) {
      if (HasLineBreak(value.name)) {
        result = Refuse(error, "a value name holds a line break: " + value.name);
        break;
      }
      AppendValue(out, value.name, value.data, value.type);
    }
    out += kLineEnd;
  }
  if (result != RegResult::Ok) {
    if (error.message.empty()) error.message = ResultText(result, store);
    return false;
  }
  bytes = std::move(out);
  return true;
}

} // namespace platform
