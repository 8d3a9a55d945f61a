#include "maintenance/common/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace maintenance {

int OpenRegularFile(const std::string& utf8Path) {
  struct stat info {};
  // A NUL would end the name early and open another file than the one named.
  if (utf8Path.empty() || utf8Path.find('\0') != std::string::npos ||
      ::stat(utf8Path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    return -1;
  const int fd = ::open(utf8Path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  // The path may have been replaced between the two looks.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

} // namespace maintenance
