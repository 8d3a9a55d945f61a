/*
 * ReplacementFile writes a new version of a file into a scratch file beside it, named
 * ".<name>.solvane-<pid>-<counter>.tmp", and on Commit flushes, syncs and renames it over the
 * target. Create must come first; Write and CopyRange then add bytes, buffered up to 1 MiB; Commit
 * or Discard, also run by the destructor, ends the object. Every failure passes through Fail,
 * which discards, so a failed object holds no descriptors and no scratch file. Each Create also
 * removes scratch files in the folder whose owning process no longer exists, and all later calls
 * go through the folder descriptor opened there.
 */
#include "platform/files/ReplacementFile.h"

#include "platform/files/Files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

constexpr std::size_t kFlushSize = 1 << 20;
constexpr std::string_view kScratchMark = ".solvane-";
constexpr std::string_view kScratchEnd = ".tmp";

// At most 11 digits are accepted before the text is turned into a number.
bool AllDigits(std::string_view text) {
  return !text.empty() && text.size() < 12 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The owner's pid of a scratch name of ours, or 0.
pid_t ScratchOwner(std::string_view name) {
  // For ".data.solvane-1234-7.tmp": the ".tmp" end is dropped, the mark is found at index 5,
  // "1234-7" splits at the dash, and 1234 is returned. A mark before index 2 would leave no file
  // name between the leading dot and it.
  if (name.size() < 2 || name[0] != '.' || !name.ends_with(kScratchEnd)) {
    return 0;
  }
  name.remove_suffix(kScratchEnd.size());
  const auto mark = name.rfind(kScratchMark);
  if (mark == std::string_view::npos || mark < 2) {
    return 0;
  }
  const std::string_view numbers = name.substr(mark + kScratchMark.size());
  const auto dash = numbers.find('-');
  if (dash == std::string_view::npos || !AllDigits(numbers.substr(0, dash)) ||
      !AllDigits(numbers.substr(dash + 1))) {
    return 0;
  }
  return static_cast<pid_t>(std::atol(std::string(numbers.substr(0, dash)).c_str()));
}

bool OwnerIsGone(pid_t pid) {
  // Signal 0 only tests whether the process exists; ESRCH alone counts as gone, so a process of
  // another user (EPERM) keeps its file, and this process's own files are never taken.
  return pid > 0 && pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
}

void RemoveAbandonedIn(int folderFd) {
  // closedir closes the descriptor it was given, so a copy is listed and folderFd stays open for
  // the caller; a copy shares the read position, hence the rewind before listing.
  const int listFd = ::dup(folderFd);
  DIR* dir = listFd < 0 ? nullptr : ::fdopendir(listFd);
  if (dir == nullptr) {
    if (listFd >= 0) {
      ::close(listFd);
    }
    return;
  }
  ::rewinddir(dir);
  while (const dirent* entry = ::readdir(dir)) {
    if (!IsAbandonedScratchName(entry->d_name)) {
      continue;
    }
    struct stat st {};
    // Only regular files owned by the effective user are removed, and a link is looked at, not
    // followed.
    if (::fstatat(folderFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
        st.st_uid == ::geteuid()) {
      ::unlinkat(folderFd, entry->d_name, 0);
    }
  }
  ::closedir(dir);
}

} // namespace

// An existing path is fully resolved. For a link to a file not made yet, one level is read and a
// relative link is joined to the link's folder: "dir/cfg" pointing to "x" gives "dir/x". Anything
// else comes back unchanged.
std::string ResolvedPath(const std::string& target) {
  char resolved[PATH_MAX];
  if (::realpath(target.c_str(), resolved) != nullptr) {
    return resolved;
  }
  // A link to a file not made yet resolves to that file's future path.
  struct stat st {};
  if (::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char link[PATH_MAX];
    const ssize_t n = ::readlink(target.c_str(), link, sizeof link - 1);
    if (n > 0) {
      const std::string to(link, static_cast<std::size_t>(n));
      return to[0] == '/' ? to : FolderOfPath(target) + "/" + to;
    }
  }
  return target;
}

bool IsAbandonedScratchName(std::string_view name) { return OwnerIsGone(ScratchOwner(name)); }

void RemoveAbandonedScratchFiles(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    RemoveAbandonedIn(fd);
    ::close(fd);
  }
}

ReplacementFile::~ReplacementFile() { Discard(); }

// The reason reads what, the target, then the system's error text when err is non-zero.
bool ReplacementFile::Fail(std::string* error, const std::string& what, int err) {
  if (error != nullptr) {
    *error = what + " " + target_ + (err != 0 ? std::string(": ") + std::strerror(err) : "");
  }
  Discard();
  return false;
}

bool ReplacementFile::Create(const std::string& target, std::string* error) {
  // Starting with Discard lets one object be created again after an earlier use.
  Discard();
  IgnoreFileSizeSignal();
  target_ = ResolvedPath(target);
  name_ = FileNameOfPath(target_);
  failed_ = false;
  writeErrno_ = 0;
  if (name_.empty() || name_ == "." || name_ == "..") {
    return Fail(error, "no file name in", 0);
  }
  folderFd_ = ::open(FolderOfPath(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd_ < 0) {
    return Fail(error, "cannot open the folder of", errno);
  }
  struct stat existing {};
  // The device and inode of the existing file are kept so RenameOverTarget can tell that it
  // replaces this same file.
  existed_ = ::fstatat(folderFd_, name_.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
  if (!existed_ && errno != ENOENT) {
    return Fail(error, "cannot look at", errno);
  }
  if (existed_ && !S_ISREG(existing.st_mode)) {
    return Fail(error, "not a regular file:", 0);
  }
  device_ = existing.st_dev;
  inode_ = existing.st_ino;
  RemoveAbandonedIn(folderFd_);
  // The counter is shared by all objects in the process; with the pid it makes names unique, and
  // up to 100 names are tried while they already exist.
  static std::atomic<unsigned> counter{0};
  const std::string stem =
      "." + name_ + std::string(kScratchMark) + std::to_string(::getpid()) + "-";
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    scratchName_ = stem + std::to_string(counter++) + std::string(kScratchEnd);
    // O_EXCL never opens a file already there; the 0666 mode is reduced by the umask.
    fd_ = ::openat(folderFd_, scratchName_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0 && errno != EEXIST) {
      break;
    }
  }
  if (fd_ < 0) {
    const int err = errno;
    scratchName_.clear();
    return Fail(error, "cannot create a scratch file beside", err);
  }
  // The old file's permission bits, setuid, setgid and sticky included, go to the new one.
  if (existed_) {
    ::fchmod(fd_, existing.st_mode & 07777);
  }
  return true;
}

bool ReplacementFile::WriteOut(std::string_view bytes) {
  // After the first failure every write is skipped, so writeErrno_ keeps the first error for
  // Commit.
  if (!failed_ && !bytes.empty() && !WriteAll(fd_, bytes)) {
    failed_ = true;
    writeErrno_ = errno;
  }
  return !failed_;
}

bool ReplacementFile::Flush() {
  WriteOut(pending_);
  pending_.clear();
  return !failed_;
}

bool ReplacementFile::Write(std::string_view bytes) {
  if (fd_ < 0 || failed_) {
    return false;
  }
  // Large pieces go out as they are rather than through a copy.
  if (pending_.empty() && bytes.size() >= kFlushSize) {
    WriteOut(bytes);
  } else {
    pending_ += bytes;
    if (pending_.size() < kFlushSize) {
      return true;
    }
    Flush();
  }
  // The disk starts on what is written while the rest is made, so the sync in Commit has less
  // left to wait for. Only a hint: Commit's fsync is what makes the file safe.
  if (!failed_) {
    ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
  }
  return !failed_;
}

bool ReplacementFile::CopyRange(int fd, std::uint64_t from, std::uint64_t to) {
  // Pending bytes are written first so the copied range follows them in order.
  if (fd_ < 0 || failed_ || !Flush()) {
    return false;
  }
  std::vector<char> buffer(kFlushSize);
  while (from < to) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(to - from, buffer.size()));
    // pread leaves fd's own file position untouched; reaching the end of fd before to is reported
    // as EIO.
    const ssize_t n = ::pread(fd, buffer.data(), want, static_cast<off_t>(from));
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0 || !WriteAll(fd_, {buffer.data(), static_cast<std::size_t>(n)})) {
      writeErrno_ = n <= 0 ? EIO : errno;
      failed_ = true;
      return false;
    }
    from += static_cast<std::uint64_t>(n);
  }
  return true;
}

// The swap (or the no-replace rename of a new file) and the look at what was swapped out are
// one step as far as the target is concerned: a file put in its place after Create is never
// replaced.
bool ReplacementFile::RenameOverTarget() {
  if (!existed_) {
    // RENAME_NOREPLACE fails if something took the name after Create; EINVAL or ENOSYS means the
    // flag is not available, and a hard link, which also refuses an existing name, is used
    // instead.
    if (::renameat2(folderFd_, scratchName_.c_str(), folderFd_, name_.c_str(), RENAME_NOREPLACE) ==
        0) {
      return true;
    }
    if (errno != EINVAL && errno != ENOSYS) {
      return false;
    }
    // No renameat2 here: a hard link does not replace either.
    if (::linkat(folderFd_, scratchName_.c_str(), folderFd_, name_.c_str(), 0) != 0) {
      return false;
    }
    ::unlinkat(folderFd_, scratchName_.c_str(), 0);
    return true;
  }
  // The exchange puts the old file at the scratch name, where its inode is checked; a different
  // file is swapped back and ESTALE reported.
  if (::renameat2(folderFd_, scratchName_.c_str(), folderFd_, name_.c_str(), RENAME_EXCHANGE) ==
      0) {
    struct stat old {};
    const bool same = ::fstatat(folderFd_, scratchName_.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 &&
                      S_ISREG(old.st_mode) && old.st_dev == device_ && old.st_ino == inode_;
    if (!same) {
      ::renameat2(folderFd_, scratchName_.c_str(), folderFd_, name_.c_str(), RENAME_EXCHANGE);
      errno = ESTALE;
      return false;
    }
    ::unlinkat(folderFd_, scratchName_.c_str(), 0);
    return true;
  }
  if (errno != EINVAL && errno != ENOSYS) {
    return false;
  }
  // Without the exchange, the name must still hold the recorded file before a plain rename
  // replaces it.
  struct stat now {};
  if (::fstatat(folderFd_, name_.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISREG(now.st_mode) || now.st_dev != device_ || now.st_ino != inode_) {
    errno = ESTALE;
    return false;
  }
  return ::renameat(folderFd_, scratchName_.c_str(), folderFd_, name_.c_str()) == 0;
}

bool ReplacementFile::Commit(std::string* error) {
  if (fd_ < 0) {
    return Fail(error, "nothing to write to", 0);
  }
  const bool flushed = Flush();
  bool ok = flushed && ::fsync(fd_) == 0;
  // When the flush failed the saved write error is reported, otherwise the errno left by fsync.
  int err = flushed ? errno : writeErrno_;
  if (::close(fd_) != 0 && ok) {
    ok = false;
    err = errno;
  }
  // The descriptor is marked closed before any Fail so Discard does not close it again.
  fd_ = -1;
  if (!ok) {
    return Fail(error, "cannot write", err);
  }
  if (!RenameOverTarget()) {
    return Fail(error, "cannot replace", errno);
  }
  // The scratch name is cleared so Discard does not unlink a name that now belongs to nothing of
  // ours; syncing the folder makes the rename itself last.
  scratchName_.clear();
  ::fsync(folderFd_);
  Discard();
  return true;
}

// Each step checks its own field, so a second call, or one before Create, changes nothing.
void ReplacementFile::Discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!scratchName_.empty() && folderFd_ >= 0) {
    ::unlinkat(folderFd_, scratchName_.c_str(), 0);
  }
  scratchName_.clear();
  if (folderFd_ >= 0) {
    ::close(folderFd_);
    folderFd_ = -1;
  }
  pending_.clear();
}

} // namespace platform
