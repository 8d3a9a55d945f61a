#include "platform/process/InstanceLock.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// A folder that only this user can write to, so that nobody else can plant or hold our lock file.
bool IsPrivateFolder(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
         (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool IsUsableName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

int CloseKeepingErrno(int fd) {
  const int saved = errno;
  ::close(fd);
  errno = saved;
  return -1;
}

} // namespace

InstanceLock::~InstanceLock() { Release(); }

std::string InstanceLock::LockFolder() {
  // A runtime folder others may write to would let them plant or hold our lock file.
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/') {
    if (IsPrivateFolder(runtime)) return runtime;
  }
  std::string temp = "/tmp";
  if (const char* tmpdir = std::getenv("TMPDIR"); tmpdir && tmpdir[0] == '/') temp = tmpdir;
  while (temp.size() > 1 && temp.back() == '/') temp.pop_back();
  const std::string folder = (temp == "/" ? "" : temp) + "/solvane-" + std::to_string(geteuid());
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
  return IsPrivateFolder(folder) ? folder : std::string();
}

InstanceLockResult InstanceLock::Acquire(std::string_view name) {
  Release();
  if (!IsUsableName(name)) return InstanceLockResult::Unavailable;
  const std::string folder = LockFolder();
  if (folder.empty()) return InstanceLockResult::Unavailable;
  const std::string path = folder + "/" + std::string(name) + ".lock";

  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) {
    // The mutex's ERROR_ACCESS_DENIED: an object of that name exists that we may not use.
    return errno == EACCES || errno == EPERM ? InstanceLockResult::HeldElsewhere
                                             : InstanceLockResult::Unavailable;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    CloseKeepingErrno(fd);
    return InstanceLockResult::Unavailable;
  }
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    const bool held = errno == EWOULDBLOCK;
    CloseKeepingErrno(fd);
    return held ? InstanceLockResult::HeldElsewhere : InstanceLockResult::Unavailable;
  }
  fd_ = fd;
  return InstanceLockResult::Acquired;
}

void InstanceLock::Release() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
}

bool SocketLayerWorks() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

} // namespace platform
