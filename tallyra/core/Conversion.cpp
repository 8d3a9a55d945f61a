#include "tallyra/core/Conversion.h"

#include "platform/files/ReplacementFile.h"
#include "platform/text/Text.h"
#include "tallyra/core/FileLineReader.h"
#include "tallyra/core/RecordWriter.h"
#include "tallyra/core/Version.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tallyra {
namespace {

constexpr int kOldRecordLines = 6;
constexpr int kBackupAttempts = 100;

enum class LineCheck { Ok, End, Damaged, ReadError };

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// An old file's numbers: blanks, an optional sign, digits, blanks.
bool IsNumberLine(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && IsBlank(line[i])) {
    ++i;
  }
  if (i < line.size() && (line[i] == '-' || line[i] == '+')) {
    ++i;
  }
  const std::size_t digits = i;
  while (i < line.size() && line[i] >= '0' && line[i] <= '9') {
    ++i;
  }
  if (i == digits) {
    return false;
  }
  while (i < line.size() && IsBlank(line[i])) {
    ++i;
  }
  return i == line.size();
}

// One line of an old record: present, ended by LF, no CR inside.
LineCheck ReadOldLine(FileLineReader& in, std::string& line) {
  if (!in.ReadLine(line)) {
    if (in.Damaged()) {
      return LineCheck::Damaged;
    }
    return in.Failed() ? LineCheck::ReadError : LineCheck::End;
  }
  if (!in.LastLineTerminated() || line.find('\r') != std::string::npos) {
    return LineCheck::Damaged;
  }
  return LineCheck::Ok;
}

ConversionResult Failure(LineCheck check) {
  return check == LineCheck::ReadError ? ConversionResult::Unreadable : ConversionResult::Damaged;
}

// Whether path is a second name of the open file fd.
bool NamesSameFile(const std::string& path, int fd) {
  struct stat named {};
  struct stat open {};
  return ::lstat(path.c_str(), &named) == 0 && ::fstat(fd, &open) == 0 && S_ISREG(named.st_mode) &&
         named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

// A second name for the original beside it: a hard link to the open file when the filesystem
// has them, else a copy. Never replaces anything. A backup name that already is the original
// itself (a conversion killed before its rename left it) is taken as it is; made tells whether
// the name is new.
bool KeepOriginal(int fd, std::uint64_t size, const std::string& target, std::string& backup,
                  bool& made) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  made = false;
  for (int n = 1; n <= kBackupAttempts; ++n) {
    backup = target + ".old" + (n == 1 ? "" : "." + std::to_string(n));
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, backup.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      made = true;
      return true;
    }
    const int err = errno;
    if (NamesSameFile(backup, fd)) {
      return true;
    }
    if (err == EEXIST) {
      continue;
    }
    struct stat st {};
    if (::lstat(backup.c_str(), &st) == 0) {
      continue;
    }
    made = true;
    platform::ReplacementFile copy;
    return copy.Create(backup) && copy.CopyRange(fd, 0, size) && copy.Commit();
  }
  return false;
}

} // namespace

ConversionResult ConvertOldDataFile(const std::string& path, std::string* backup) {
  FileLineReader in;
  if (!in.Open(path)) {
    return in.NotRegular() ? ConversionResult::Damaged : ConversionResult::Unreadable;
  }
  std::string line;
  if (!in.ReadLine(line)) {
    if (in.Failed()) {
      return in.Damaged() ? ConversionResult::Damaged : ConversionResult::Unreadable;
    }
    return ConversionResult::NotOld;
  }
  if (!IsOldFormat(VersionValue(line))) {
    return ConversionResult::NotOld;
  }
  // A version line without its line end, with control bytes (a CR, zeros) or behind a byte-order
  // mark was not written by Mentiva.
  const bool control = std::any_of(line.begin(), line.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 && c != '\t';
  });
  if (control || !in.LastLineTerminated() || line.starts_with("\xEF\xBB\xBF")) {
    return ConversionResult::Damaged;
  }

  platform::ReplacementFile out;
  if (!out.Create(path)) {
    return ConversionResult::WriteFailed;
  }
  std::string block;
  AppendLine(block, kProgramVersionLine);
  std::string fields[kOldRecordLines];
  for (;;) {
    LineCheck check = ReadOldLine(in, fields[0]);
    if (check == LineCheck::End) {
      break;
    }
    for (int i = 1; i < kOldRecordLines && check == LineCheck::Ok; ++i) {
      check = ReadOldLine(in, fields[i]);
    }
    if (check == LineCheck::End) {
      return ConversionResult::Damaged; // a record cut short
    }
    if (check != LineCheck::Ok) {
      return Failure(check);
    }
    if (!IsNumberLine(fields[1]) || !IsNumberLine(fields[4])) {
      return ConversionResult::Damaged;
    }
    AppendLine(block, fields[0]);
    AppendLine(block, NumberText(platform::AtoiPrefix(fields[1])));
    AppendLine(block, fields[2]);
    AppendLine(block, fields[3]);
    AppendLine(block, NumberText(platform::AtoiPrefix(fields[4])));
    AppendLine(block, fields[5]);
    for (int i = 0; i < 4; ++i) {
      AppendLine(block, "");
    }
    AppendLine(block, NumberText(0));
    for (int i = 0; i < kQuestionLines; ++i) {
      AppendLine(block, "");
    }
    if (!out.Write(block)) {
      return ConversionResult::WriteFailed;
    }
    block.clear();
  }
  if (in.Failed()) {
    return in.Damaged() ? ConversionResult::Damaged : ConversionResult::Unreadable;
  }
  if (!out.Write(block)) {
    return ConversionResult::WriteFailed;
  }
  // Bytes added since they were read would be missing from the new file.
  struct stat now {};
  if (::fstat(in.Descriptor(), &now) != 0 ||
      static_cast<std::uint64_t>(now.st_size) != in.Offset()) {
    return ConversionResult::Unreadable;
  }
  std::string kept;
  bool madeBackup = false;
  if (!KeepOriginal(in.Descriptor(), in.Offset(), out.Target(), kept, madeBackup)) {
    return ConversionResult::WriteFailed;
  }
  if (!out.Commit()) {
    if (madeBackup) {
      ::unlink(kept.c_str()); // the original is still at path
    }
    return ConversionResult::WriteFailed;
  }
  if (backup != nullptr) {
    *backup = kept;
  }
  return ConversionResult::Converted;
}

} // namespace tallyra
