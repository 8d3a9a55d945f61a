#include "tallyra/core/Import.h"

#include "platform/files/Files.h"
#include "platform/files/ReplacementFile.h"
#include "tallyra/core/Conversion.h"
#include "tallyra/core/RecordReader.h"
#include "tallyra/core/RecordWriter.h"
#include "tallyra/core/Version.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tallyra {
namespace {

constexpr int kAttempts = 3;
constexpr std::string_view kVersionBlock = "1.4\r\n";

// A nameless file in folder (gone when closed), so the staged records never show as a file. Where
// the filesystem has no such files, a named scratch file of ours, unlinked at once.
int OpenAnonymousFile(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  for (unsigned n = 0; fd < 0 && n < 100; ++n) {
    const std::string name = folder + "/.import.solvane-" + std::to_string(::getpid()) + "-" +
                             std::to_string(n) + ".tmp";
    fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::unlink(name.c_str());
    } else if (errno != EEXIST) {
      break;
    }
  }
  return fd;
}

// Writes the version block, then every record of the source, checking each, into staged. The
// source is read once, whatever happens to the data file afterwards.
ImportResult StageSource(RecordReader& source, int staged, std::uint64_t& size, int& count) {
  constexpr std::size_t kFlushSize = 1 << 20;
  ResultRecord record;
  std::string block(kVersionBlock);
  size = 0;
  count = 0;
  for (;;) {
    const ReadStatus status = source.Next(record, QuestionMode::Read);
    if (status == ReadStatus::ReadError) {
      return ImportResult::SourceUnreadable;
    }
    // A last line without its line end may have been cut anywhere: refused rather than guessed.
    if ((status != ReadStatus::Ok && status != ReadStatus::End) ||
        (status == ReadStatus::Ok && !source.LastLineTerminated())) {
      return ImportResult::SourceDamaged;
    }
    if (status == ReadStatus::Ok) {
      AppendRecord(block, record);
      ++count;
    }
    if (block.size() >= kFlushSize || (status == ReadStatus::End && !block.empty())) {
      if (!platform::WriteAll(staged, block)) {
        return ImportResult::WriteFailed;
      }
      size += block.size();
      block.clear();
    }
    if (status == ReadStatus::End) {
      return ImportResult::Ok;
    }
  }
}

// What the data file looked like when read through.
struct DataState {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  std::uint64_t size = 0;
  bool versionOnlyUnterminated = false; // "1.4" without its line end, nothing else
};

ImportResult ConvertData(const std::string& path) {
  switch (ConvertOldDataFile(path)) {
    case ConversionResult::Converted:
    case ConversionResult::NotOld:
      return ImportResult::Ok;
    case ConversionResult::Damaged:
      return ImportResult::DataDamaged;
    case ConversionResult::Unreadable:
    case ConversionResult::WriteFailed:
      break;
  }
  return ImportResult::WriteFailed;
}

// Reads the data file through: a current-format file that ends after a whole record.
ImportResult CheckData(const std::string& path, DataState& state) {
  state = DataState{};
  RecordReader data;
  if (!data.Open(path)) {
    if (data.Refused()) {
      return ImportResult::DataDamaged;
    }
    struct stat st {};
    return ::stat(path.c_str(), &st) != 0 && errno == ENOENT ? ImportResult::Ok
                                                             : ImportResult::WriteFailed;
  }
  struct stat st {};
  if (::fstat(data.Descriptor(), &st) != 0) {
    return ImportResult::WriteFailed;
  }
  state.exists = true;
  state.device = st.st_dev;
  state.inode = st.st_ino;
  if (data.VersionLineEnd() == 0) {
    return ImportResult::Ok; // empty
  }
  if (IsOldFormat(data.Version())) {
    data.Close();
    const ImportResult converted = ConvertData(path);
    return converted == ImportResult::Ok ? CheckData(path, state) : converted;
  }
  if (IsTooNew(data.Version())) {
    return ImportResult::DataTooNew;
  }
  ResultRecord record;
  bool any = false;
  for (;;) {
    const ReadStatus status = data.Next(record, QuestionMode::Skip);
    if (status == ReadStatus::End) {
      break;
    }
    if (status == ReadStatus::ReadError) {
      return ImportResult::WriteFailed;
    }
    if ((status != ReadStatus::Ok && status != ReadStatus::OutOfRange) ||
        !data.LastLineTerminated()) {
      return ImportResult::DataDamaged; // cut short: appending would glue records together
    }
    any = true;
  }
  state.size = data.Offset();
  state.versionOnlyUnterminated = !any && !data.VersionLineTerminated();
  return ImportResult::Ok;
}

// One attempt at the append. StartOver when the data file changed between the look and the write
// in a way the look must be repeated for.
enum class Step { Done, StartOver };

ImportResult AppendOnce(const std::string& path, const char* staged, std::uint64_t stagedSize,
                        int count, Step& step) {
  step = Step::Done;
  DataState state;
  const ImportResult checked = CheckData(path, state);
  if (checked != ImportResult::Ok) {
    return checked;
  }
  if (count == 0 && state.exists && state.size > 0) {
    return ImportResult::Ok; // nothing to append, and the file needs no version line
  }
  int fd = -1;
  switch (platform::OpenRegularFile(path, O_RDWR | O_APPEND | O_CREAT, fd)) {
    case platform::OpenStatus::Ok:
      break;
    case platform::OpenStatus::NotRegular:
      return ImportResult::DataDamaged;
    case platform::OpenStatus::Missing:
    case platform::OpenStatus::Failed:
      return ImportResult::WriteFailed;
  }
  struct stat now {};
  const bool looked = ::fstat(fd, &now) == 0;
  const auto size = static_cast<std::uint64_t>(now.st_size);
  std::string_view bytes(staged, stagedSize);
  if (looked && size == 0) {
    // An empty or new data file gets the version line, in the same write.
  } else if (!looked || !state.exists || now.st_dev != state.device || now.st_ino != state.inode ||
             size < state.size) {
    step = Step::StartOver;
  } else if (state.versionOnlyUnterminated && size == state.size) {
    bytes.remove_prefix(kVersionBlock.size() - 2); // the line end the version line lacks
  } else {
    char last = 0;
    if (::pread(fd, &last, 1, static_cast<off_t>(size - 1)) != 1 || last != '\n') {
      step = Step::StartOver; // something is being written without its line end yet
    }
    bytes.remove_prefix(kVersionBlock.size());
  }
  ImportResult result = ImportResult::Ok;
  if (step == Step::Done &&
      platform::AppendInOneWrite(fd, bytes) != platform::AppendResult::Appended) {
    result = ImportResult::WriteFailed;
  }
  ::close(fd);
  return result;
}

ImportResult SourceConversion(const std::string& sourcePath) {
  switch (ConvertOldDataFile(sourcePath)) {
    case ConversionResult::Converted:
    case ConversionResult::NotOld:
      return ImportResult::Ok;
    case ConversionResult::Damaged:
      return ImportResult::SourceDamaged;
    case ConversionResult::Unreadable:
      return ImportResult::SourceUnreadable;
    case ConversionResult::WriteFailed:
      break;
  }
  return ImportResult::WriteFailed;
}

} // namespace

ImportResult ImportDataFile(const std::string& dataPath, const std::string& sourcePath,
                            int* imported) {
  if (imported != nullptr) {
    *imported = 0;
  }
  RecordReader source;
  if (!source.Open(sourcePath)) {
    return source.Refused() ? ImportResult::SourceDamaged : ImportResult::SourceUnreadable;
  }
  if (IsOldFormat(source.Version()) && source.VersionLineEnd() > 0) {
    source.Close();
    const ImportResult converted = SourceConversion(sourcePath);
    if (converted != ImportResult::Ok) {
      return converted;
    }
    if (!source.Open(sourcePath)) {
      return source.Refused() ? ImportResult::SourceDamaged : ImportResult::SourceUnreadable;
    }
  }
  if (IsTooNew(source.Version())) {
    return ImportResult::SourceTooNew;
  }
  if (dataPath.empty()) {
    return ImportResult::NoDataFile;
  }
  const std::string path = platform::ResolvedPath(dataPath);
  const std::string folder = platform::FolderOfPath(path);
  platform::RemoveAbandonedScratchFiles(folder);
  const int staged = OpenAnonymousFile(folder);
  if (staged < 0) {
    return ImportResult::WriteFailed;
  }
  std::uint64_t stagedSize = 0;
  int count = 0;
  ImportResult result = StageSource(source, staged, stagedSize, count);
  source.Close();
  void* map = MAP_FAILED;
  if (result == ImportResult::Ok) {
    map = ::mmap(nullptr, stagedSize, PROT_READ, MAP_SHARED, staged, 0);
    if (map == MAP_FAILED) {
      result = ImportResult::WriteFailed;
    }
  }
  Step step = Step::StartOver;
  for (int attempt = 0; result == ImportResult::Ok && step == Step::StartOver; ++attempt) {
    result = attempt < kAttempts
                 ? AppendOnce(path, static_cast<const char*>(map), stagedSize, count, step)
                 : ImportResult::WriteFailed;
  }
  if (map != MAP_FAILED) {
    ::munmap(map, stagedSize);
  }
  ::close(staged);
  if (result == ImportResult::Ok && imported != nullptr) {
    *imported = count;
  }
  return result;
}

CopyResult CopyDataFile(const std::string& dataPath, const std::string& target) {
  int fd = -1;
  if (dataPath.empty() ||
      platform::OpenRegularFile(dataPath, O_RDONLY, fd) != platform::OpenStatus::Ok) {
    return CopyResult::NoDataFile;
  }
  struct stat source {};
  struct stat existing {};
  CopyResult result = CopyResult::Ok;
  const bool sameFile = ::fstat(fd, &source) == 0 && ::stat(target.c_str(), &existing) == 0 &&
                        source.st_dev == existing.st_dev && source.st_ino == existing.st_ino;
  if (!sameFile) {
    platform::ReplacementFile out;
    const bool ok = out.Create(target) &&
                    out.CopyRange(fd, 0, static_cast<std::uint64_t>(source.st_size)) &&
                    out.Commit();
    result = ok ? CopyResult::Ok : CopyResult::WriteFailed;
  }
  ::close(fd);
  return result;
}

} // namespace tallyra
