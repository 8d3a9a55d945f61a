/*
 * Reads an application's check file and interprets its lines. CheckFileReader::Open must succeed
 * before ReadLine yields anything; a failed Open leaves no file, so ReadLine then answers false.
 * The free functions work on the lines read: NormaliseRequirementLine for requirements, and
 * MatchShortcutKey followed by SplitShortcutValue for shortcuts.
 */
#include "maintenance/common/CheckFile.h"

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

#include "maintenance/common/AppRegistry.h"
#include "maintenance/common/RegularFile.h"
#include "platform/text/Text.h"

namespace maintenance {

bool CheckFileReader::Open(std::string_view cp1252Path) {
  // Reopening drops any previous file and restarts the byte count, so one reader can be reused.
  file_.reset();
  bytesRead_ = 0;
  const int fd = OpenRegularFile(FileSystemPath(cp1252Path));
  if (fd < 0) return false;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || info.st_size > kMaxFileBytes) {
    ::close(fd);
    return false;
  }
  // On success fdopen takes over the descriptor; on failure it is closed here.
  file_.reset(::fdopen(fd, "r"));
  if (!file_) ::close(fd);
  return file_ != nullptr;
}

bool CheckFileReader::ReadLine(std::string& line) {
  line.clear();
  if (!file_) return false;
  std::FILE* file = file_.get();
  // Every byte read counts toward kMaxFileBytes, including skipped and cut ones; past the limit
  // the reader acts as at end of file.
  const auto next = [this, file] { return ++bytesRead_ > kMaxFileBytes ? EOF : std::getc(file); };
  int c = next();
  if (c == EOF) return false;
  bool leading = true;
  bool cut = false;
  for (; c != EOF && c != '\n'; c = next()) {
    if (leading && platform::IsBlank(static_cast<char>(c))) continue;
    leading = false;
    if (line.size() < kMaxLineKept)
      line += static_cast<char>(c);
    else
      cut = true;
  }
  // The CR is dropped only when the line kept all its bytes, because in a cut line the last byte
  // kept is not the one before the LF.
  if (!cut && !line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

std::string NormaliseRequirementLine(std::string_view line) {
  return std::string(platform::Trim(platform::ToUpperCp1252(line)));
}

bool MatchShortcutKey(std::string_view line, std::string_view key, std::string& value) {
  value.clear();
  const std::string_view trimmed = platform::Trim(line);
  if (trimmed.size() < key.size() || platform::ToUpperCp1252(trimmed.substr(0, key.size())) != key)
    return false;
  const std::string_view rest = trimmed.substr(key.size());
  // Names made from the value become file names and texts of other files; a NUL would cut a
  // name short where the system reads it, and no control character belongs in one.
  if (HasControlCharacter(rest)) return false;
  value = rest;
  return true;
}

bool HasControlCharacter(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7F'; });
}

ShortcutFields SplitShortcutValue(std::string_view value) {
  ShortcutFields out;
  std::string* const fields[] = {&out.name, &out.target, &out.description};
  size_t pos = 0;
  for (std::string* field : fields) {
    pos = value.find_first_not_of(',', pos);
    if (pos == std::string_view::npos) break;
    // Example: ",a,,b" skips the leading comma and takes "a" (end 2), then skips ",," and takes
    // "b"; description stays empty.
    const size_t end = std::min(value.find(',', pos), value.size());
    *field = value.substr(pos, end - pos);
    pos = end;
  }
  return out;
}

} // namespace maintenance
