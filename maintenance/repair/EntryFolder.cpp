/*
 * Keeps a private folder below a user base and writes the program's own files into it without
 * overwriting files it did not write. Open walks the path from a descriptor of the absolute base,
 * creating missing parts, and keeps the last descriptor; every later call works relative to it.
 * Stage writes each file under a dot-prefixed scratch name and records what it would replace,
 * Commit syncs once and puts every scratch file in place, and Discard or Close removes uncommitted
 * ones. A file counts as ours only when it is regular and holds the marker line.
 */
#include "maintenance/repair/EntryFolder.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/ReplacementFile.h"

namespace maintenance {
namespace {

// Our files are a few hundred bytes; anything much larger is not one of them.
constexpr size_t kLargestOwnFile = 1 << 20;

constexpr int kOpenFolder = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// The parts of a relative path, without empty ones; false when one is "." or "..".
[[nodiscard]] bool SplitParts(std::string_view path, std::vector<std::string>& parts) {
  size_t start = 0;
  // The <= lets the last part be taken too; "a//b/" gives "a" and "b".
  while (start <= path.size()) {
    const size_t end = std::min(path.find('/', start), path.size());
    const std::string_view part = path.substr(start, end - start);
    if (!part.empty()) {
      if (!IsSingleFileName(part)) return false;
      parts.emplace_back(part);
    }
    start = end + 1;
  }
  return true;
}

[[nodiscard]] bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    // A write cut short by a signal is retried, a short write goes on with the rest, and a write
    // of zero bytes counts as failure so the loop cannot spin.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Whether the regular file name in folder holds markerLine as a whole line.
[[nodiscard]] bool HoldsMarkerLine(int folder, const std::string& name,
                                   std::string_view markerLine) {
  // O_NOFOLLOW refuses a symbolic link and O_NONBLOCK keeps the open from waiting on a FIFO; fstat
  // then rejects anything not regular or over 1 MiB.
  const int fd =
      ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  std::string text;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
      static_cast<size_t>(info.st_size) <= kLargestOwnFile) {
    text.resize(static_cast<size_t>(info.st_size));
    const ssize_t n = ::pread(fd, text.data(), text.size(), 0);
    // One pread only; a failed or empty read leaves no text.
    text.resize(n > 0 ? static_cast<size_t>(n) : 0);
  }
  ::close(fd);
  // Wrapping the text in newlines lets the marker match on the first or last line, and only as a
  // whole line.
  const std::string line = "\n" + std::string(markerLine) + "\n";
  return ("\n" + text + "\n").find(line) != std::string::npos;
}

// The pid and the counter keep scratch names of this and other processes apart; the .tmp suffix is
// what Open lists when clearing leftovers.
std::string ScratchName(const std::string& name) {
  static std::atomic<unsigned> counter{0};
  return "." + name + ".solvane-" + std::to_string(::getpid()) + "-" +
         std::to_string(counter.fetch_add(1)) + ".tmp";
}

} // namespace

std::string UserFolder::Path() const { return below.empty() ? base : base + "/" + below; }

UserFolder UserFolder::Child(std::string_view name) const {
  return {base, below.empty() ? std::string(name) : below + "/" + std::string(name)};
}

bool IsSingleFileName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

EntryFolder::~EntryFolder() { Close(); }

// The moved-from folder keeps no descriptor and no staged files, so its destructor neither closes
// the descriptor nor removes scratch files now owned here.
EntryFolder::EntryFolder(EntryFolder&& other) noexcept
    : fd_(other.fd_), staged_(std::move(other.staged_)) {
  other.fd_ = -1;
  other.staged_.clear();
}

EntryFolder& EntryFolder::operator=(EntryFolder&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    staged_ = std::move(other.staged_);
    other.fd_ = -1;
    other.staged_.clear();
  }
  return *this;
}

// Discard runs first because it needs the descriptor to remove scratch files.
void EntryFolder::Close() {
  Discard();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool EntryFolder::Open(const UserFolder& folder) {
  // Reopening closes the earlier folder, which also discards its uncommitted scratch files.
  Close();
  std::vector<std::string> parts;
  if (folder.base.empty() || folder.base.front() != '/' ||
      folder.base.find('\0') != std::string::npos || !SplitParts(folder.below, parts))
    return false;
  // The base is the user's own and may be missing yet, as $XDG_DATA_HOME often is.
  std::error_code ignored;
  std::filesystem::create_directories(folder.base, ignored);
  int fd = ::open(folder.base.c_str(), kOpenFolder);
  for (const std::string& part : parts) {
    if (fd < 0) return false;
    // An existing part is accepted; openat with O_NOFOLLOW then fails on a symbolic link or a
    // non-folder, ending the walk.
    if (::mkdirat(fd, part.c_str(), 0777) != 0 && errno != EEXIST) {
      ::close(fd);
      return false;
    }
    const int child = ::openat(fd, part.c_str(), kOpenFolder | O_NOFOLLOW);
    ::close(fd);
    fd = child;
  }
  if (fd < 0) return false;
  fd_ = fd;
  // Names that platform::IsAbandonedScratchName accepts are removed before any staging.
  for (const std::string& name : FileNames(".tmp"))
    if (platform::IsAbandonedScratchName(name)) ::unlinkat(fd_, name.c_str(), 0);
  return true;
}

std::vector<std::string> EntryFolder::FileNames(std::string_view suffix) const {
  std::vector<std::string> names;
  // The listing reads through a fresh descriptor of the same folder, because closedir closes the
  // one it is given and fd_ must stay open.
  const int listFd = fd_ < 0 ? -1 : ::openat(fd_, ".", kOpenFolder);
  DIR* dir = listFd < 0 ? nullptr : ::fdopendir(listFd);
  if (!dir) {
    if (listFd >= 0) ::close(listFd);
    return names;
  }
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name(entry->d_name);
    if (!name.ends_with(suffix)) continue;
    struct stat info {};
    // Symbolic links and folders are skipped; sorting gives callers a stable order.
    if (::fstatat(fd_, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
      names.emplace_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

OwnWriteResult EntryFolder::WriteOwnFile(std::string_view name, std::string_view bytes,
                                         std::string_view markerLine, bool executable) {
  // Anything staged earlier is dropped, so only this file is committed.
  Discard();
  const OwnWriteResult result = Stage(name, bytes, markerLine, executable);
  if (result != OwnWriteResult::Written) return result;
  return Commit().empty() ? OwnWriteResult::Failed : OwnWriteResult::Written;
}

OwnWriteResult EntryFolder::Stage(std::string_view nameView, std::string_view bytes,
                                  std::string_view markerLine, bool executable) {
  if (fd_ < 0 || !IsSingleFileName(nameView)) return OwnWriteResult::Failed;
  const std::string name(nameView);
  const auto earlier = std::find_if(staged_.begin(), staged_.end(),
                                    [&name](const Staged& s) { return s.name == name; });
  Staged staged{name, ScratchName(name)};
  struct stat old {};
  // An existing name must be a regular file holding the marker line; its device and inode let
  // PutInPlace tell whether it was swapped meanwhile.
  if (::fstatat(fd_, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0) {
    if (!S_ISREG(old.st_mode) || !HoldsMarkerLine(fd_, name, markerLine))
      return OwnWriteResult::NotOurs;
    staged.replacing = true;
    staged.device = old.st_dev;
    staged.inode = old.st_ino;
  } else if (errno != ENOENT) {
    return OwnWriteResult::Failed;
  }

  const int fd = ::openat(fd_, staged.scratch.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return OwnWriteResult::Failed;
  struct stat info {};
  bool ok = WriteAll(fd, bytes) && ::fstat(fd, &info) == 0;
  // A replacement keeps the old file's permissions; a new file keeps what the umask left of 0666.
  mode_t mode = staged.replacing ? (old.st_mode & 07777) : (info.st_mode & 07777);
  // Execute is added wherever read is allowed: 0644 becomes 0755, 0640 becomes 0750.
  if (executable) mode |= (mode & 0444) >> 2;
  ok = ok && ::fchmod(fd, mode) == 0;
  ok = ::close(fd) == 0 && ok;
  if (!ok) {
    ::unlinkat(fd_, staged.scratch.c_str(), 0);
    return OwnWriteResult::Failed;
  }
  // Staging the same name twice keeps only the newer scratch file.
  if (earlier != staged_.end()) {
    ::unlinkat(fd_, earlier->scratch.c_str(), 0);
    *earlier = std::move(staged);
  } else {
    staged_.push_back(std::move(staged));
  }
  return OwnWriteResult::Written;
}

std::vector<std::string> EntryFolder::Commit() {
  std::vector<std::string> names;
  if (staged_.empty()) return names;
  // One sync for all: a file is on the disk before its name leads to it, and syncing each one
  // would cost far more than writing it.
  const bool synced = ::syncfs(fd_) == 0;
  for (const Staged& staged : staged_) {
    // If the sync failed nothing is placed and every scratch file is removed.
    const bool placed = synced && PutInPlace(staged);
    if (placed) names.push_back(staged.name);
    // A rename takes the scratch name with it; a link or a failure leaves it.
    if (!placed || !staged.replacing) ::unlinkat(fd_, staged.scratch.c_str(), 0);
  }
  staged_.clear();
  // The folder itself is synced so the changed names reach the disk.
  if (!names.empty()) ::fsync(fd_);
  return names;
}

// A new file is linked under its name and fails if the name was taken since staging; a replacement
// is renamed over the name only while it is still the file Stage checked.
bool EntryFolder::PutInPlace(const Staged& staged) {
  // A link never replaces: whatever took the name meanwhile stays.
  if (!staged.replacing)
    return ::linkat(fd_, staged.scratch.c_str(), fd_, staged.name.c_str(), 0) == 0;
  struct stat now {};
  return ::fstatat(fd_, staged.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
         now.st_dev == staged.device && now.st_ino == staged.inode &&
         ::renameat(fd_, staged.scratch.c_str(), fd_, staged.name.c_str()) == 0;
}

void EntryFolder::Discard() {
  for (const Staged& staged : staged_) ::unlinkat(fd_, staged.scratch.c_str(), 0);
  staged_.clear();
}

} // namespace maintenance
