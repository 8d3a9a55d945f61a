#pragma once
// What stands in for the wizards' named mutexes: an exclusive flock(2) on a file named after the
// mutex. The kernel drops the lock when the holder's last descriptor closes, so a copy that crashed
// or was killed never blocks the next start. The descriptor is not inherited by programs the holder
// starts. No Qt.

#include <string>
#include <string_view>

namespace platform {

enum class [[nodiscard]] InstanceLockResult{
    Acquired,      // this object holds the lock
    HeldElsewhere, // another open of the same file holds it (or the file may not be opened)
    Unavailable,   // no lock could be set up: bad name, no usable folder, or a system failure
};

class InstanceLock {
 public:
  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Locks <LockFolder()>/<name>.lock, creating it when missing. A name that is empty, holds '/' or
  // a NUL, or is "." or "..", is Unavailable. Releases whatever this object held before.
  InstanceLockResult Acquire(std::string_view name);
  // The lock file is left in place: removing it would let a third copy lock a new file while the
  // second still waits on the old one.
  void Release();
  bool IsHeld() const { return fd_ >= 0; }

  // $XDG_RUNTIME_DIR when it names, by an absolute path, a folder of this user that nobody else
  // may write to; else <tmp>/solvane-<uid> ($TMPDIR or /tmp), created with mode 0700 and used only
  // when it is such a folder too. Empty when neither can be used.
  static std::string LockFolder();

 private:
  int fd_ = -1;
};

// The check that stands in for starting Windows Sockets 1.1: an IPv4 stream socket can be created
// (and is closed at once).
[[nodiscard]] bool SocketLayerWorks();

} // namespace platform
