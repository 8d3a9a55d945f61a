/*
 * Implements the shared file helpers: the per-user state folder, unique scratch files, whole-file
 * replacement handed to ReplacementFile, opening only regular files, appends done in one write by
 * a short-lived child process, and small path helpers. Every writer here first calls
 * IgnoreFileSizeSignal, so a write past the file-size limit fails with EFBIG and does not end the
 * process. Errors come back as empty strings, false or status codes, with the reason in *error
 * when given. None of the functions keeps state between calls apart from that signal setting.
 */
#include "platform/files/Files.h"

#include "platform/files/ReplacementFile.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {
namespace {

void SetError(std::string* error, const std::string& what, int err) {
  if (error) *error = what + ": " + std::strerror(err);
}

// HOME wins when set and non-empty; otherwise the password database's home for the real user;
// empty when neither gives one.
std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return {};
}

// mkdir -p; true when the folder exists at the end.
bool MakeFolders(const std::string& folder) {
  // The search starts at index 1 so a leading '/' never makes an empty first part. For "/a/b" the
  // parts are "/a" and then "/a/b", since substr with npos takes the whole string.
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    // EEXIST is accepted for every part; the stat below is what proves the last one is a folder
    // and not a file in the way.
    if (!part.empty() && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  struct stat st {};
  return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

std::string WindowsFolder() {
  std::string base;
  // Only an absolute XDG_STATE_HOME is used; a relative one falls back to the home folder.
  if (const char* state = std::getenv("XDG_STATE_HOME"); state && state[0] == '/') {
    base = state;
  } else {
    const std::string home = HomeFolder();
    if (home.empty()) return {};
    base = home + "/.local/state";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  // Trailing slashes were trimmed just above, so "/x/state//" gives "/x/state/solvane".
  std::string folder = base + "/solvane";
  return MakeFolders(folder) ? folder : std::string();
}

std::string CreateScratchFile(std::string_view folder, std::string_view prefix,
                              std::string* error) {
  if (folder.empty()) {
    if (error) *error = "no folder given for the scratch file";
    return {};
  }
  char resolved[PATH_MAX];
  // realpath makes the folder absolute and follows links, so the root test below compares the real
  // folder, and the returned path is absolute.
  if (!realpath(std::string(folder).c_str(), resolved)) {
    SetError(error, "cannot use folder " + std::string(folder), errno);
    return {};
  }
  if (std::strcmp(resolved, "/") == 0) {
    if (error) *error = "scratch files are never made at the filesystem root";
    return {};
  }
  std::string path = std::string(resolved) + "/" + std::string(prefix) + "XXXXXX";
  // mkostemp rewrites the six X's in path's own buffer; O_CLOEXEC keeps the descriptor out of
  // spawned programs.
  const int fd = mkostemp(path.data(), O_CLOEXEC);
  if (fd < 0) {
    SetError(error, "cannot create a scratch file in " + std::string(resolved), errno);
    return {};
  }
  // Only the name is returned; the caller opens the file again itself.
  close(fd);
  return path;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error) {
  ReplacementFile out;
  if (!out.Create(path, error)) {
    return false;
  }
  if (!out.Write(bytes)) {
    return out.Commit(error); // reports the write error and removes the scratch file
  }
  return out.Commit(error);
}

OpenStatus OpenRegularFile(const std::string& path, int flags, int& fd) {
  fd = -1;
  struct stat before {};
  // Looking before opening refuses a non-regular path without ever opening it; a missing path goes
  // on only when O_CREAT asks to create it.
  if (::stat(path.c_str(), &before) == 0) {
    if (!S_ISREG(before.st_mode)) return OpenStatus::NotRegular;
  } else if (errno != ENOENT) {
    return OpenStatus::Failed;
  } else if ((flags & O_CREAT) == 0) {
    return OpenStatus::Missing;
  }
  if ((flags & (O_WRONLY | O_RDWR)) != 0) IgnoreFileSizeSignal();
  // O_NONBLOCK: a FIFO or device put at path since the look above must not hold the open up.
  fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) {
    if (errno == ENOENT) return OpenStatus::Missing;
    // ENXIO comes from a FIFO opened for writing without blocking and with no reader, EISDIR from
    // a folder opened for writing; both mean the path is not a regular file.
    return errno == ENXIO || errno == EISDIR ? OpenStatus::NotRegular : OpenStatus::Failed;
  }
  struct stat held {};
  // fstat on the descriptor checks what was really opened, which may differ from what stat saw.
  const bool looked = ::fstat(fd, &held) == 0;
  if (!looked || !S_ISREG(held.st_mode)) {
    ::close(fd);
    fd = -1;
    return looked ? OpenStatus::NotRegular : OpenStatus::Failed;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return OpenStatus::Ok;
}

bool RemoveFile(const std::string& path, std::string* error) {
  // A path that is already gone (ENOENT) counts as removed.
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
  SetError(error, "cannot remove " + path, errno);
  return false;
}

void IgnoreFileSizeSignal() {
  struct sigaction current {};
  // The query reads the current action without changing it; SIG_IGN is set only over the default.
  if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
    ::signal(SIGXFSZ, SIG_IGN);
  }
}

namespace {

// These codes travel back as the child's exit status.
constexpr int kAppended = 0;
constexpr int kPartlyWritten = 1;
constexpr int kShortWrite = 2; // taken back: nothing written
constexpr int kErrnoBase = 3;  // kErrnoBase + errno: nothing written

// Only async-signal-safe calls: this runs in a child forked from a program with threads.
int AppendOnce(int fd, const char* data, size_t size) {
  ssize_t n;
  do {
    n = ::write(fd, data, size);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return kErrnoBase + errno;
  // With O_APPEND the offset after the write is the end of these bytes. If the file size still
  // equals it, nothing came after, so cutting n bytes off removes exactly ours: a 100-byte file,
  // 50 asked, 20 written, gives end 120, size 120, truncated back to 100.
  if (static_cast<size_t>(n) < size) {
    const off_t end = ::lseek(fd, 0, SEEK_CUR);
    struct stat st {};
    if (end < n || ::fstat(fd, &st) != 0 || st.st_size != end) return kPartlyWritten;
    // Someone appending right here would lose a record; they append far more seldom than this
    // line takes, and a whole file of broken records is the worse outcome.
    if (::ftruncate(fd, end - n) != 0) return kPartlyWritten;
    return kShortWrite;
  }
  ::fsync(fd);
  return kAppended;
}

} // namespace

AppendResult AppendInOneWrite(int fd, std::string_view bytes, std::string* error) {
  constexpr size_t kMaxOneWrite = 0x7ffff000;
  if (bytes.size() > kMaxOneWrite) {
    if (error) *error = "too much to append in one write";
    return AppendResult::NotWritten;
  }
  // Nothing to append counts as appended, with no child started.
  if (bytes.empty()) return AppendResult::Appended;
  IgnoreFileSizeSignal();
  int code = -1;
  // The child shares fd and the file offset; _exit leaves without running exit handlers or
  // flushing the parent's buffers copied into it.
  const pid_t child = ::fork();
  if (child == 0) {
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXFSZ, SIGPIPE}) {
      ::signal(sig, SIG_IGN);
    }
    ::_exit(AppendOnce(fd, bytes.data(), bytes.size()));
  }
  if (child > 0) {
    int status = 0;
    pid_t waited;
    do {
      waited = ::waitpid(child, &status, 0);
    } while (waited < 0 && errno == EINTR);
    // A killed child or a failed wait leaves code at -1, reported below as the writer process
    // failing.
    if (waited == child && WIFEXITED(status)) code = WEXITSTATUS(status);
  } else {
    // When fork fails the write is done here, without the child's protection from signals.
    code = AppendOnce(fd, bytes.data(), bytes.size());
  }
  if (code == kAppended) return AppendResult::Appended;
  if (code == kPartlyWritten) {
    if (error) *error = "short write, and others appended after it";
    return AppendResult::PartlyWritten;
  }
  if (error) {
    *error = code == kShortWrite  ? "disk full or file-size limit reached"
             : code >= kErrnoBase ? std::strerror(code - kErrnoBase)
                                  : "the writer process failed";
  }
  return AppendResult::NotWritten;
}

std::string RunningExecutablePath() {
  char buffer[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
  // readlink does not end the text with a NUL; a result filling the whole buffer may be cut short,
  // so it is refused.
  if (n <= 0 || static_cast<size_t>(n) >= sizeof buffer) return {};
  return std::string(buffer, static_cast<size_t>(n));
}

// For example "/a/b" gives "/a", "/a" gives "/", and "a" gives ".".
std::string FolderOfPath(std::string_view path) {
  const auto slash = path.rfind('/');
  if (slash == std::string_view::npos) {
    return ".";
  }
  return slash == 0 ? "/" : std::string(path.substr(0, slash));
}

std::string FileNameOfPath(std::string_view path) {
  const auto slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      return false;
    }
    // A write of zero bytes would loop for ever, so it is reported as ENOSPC.
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

} // namespace platform
