/*
 * Decides whether a file can be trusted. It resolves the file's links with realpath, checks the
 * file's owner and mode, then walks up through each folder to the root with the same test.
 * Distrust holds the rule for one entry and returns its reason as text, so the first failing entry
 * ends the walk and becomes `problem`.
 */
#include "platform/registry/OwnedFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace platform {
namespace {

std::string Mode(mode_t mode) {
  char text[8];
  // Only the permission, setuid, setgid and sticky bits, as four octal digits: mode 041777 gives
  // "1777".
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

// The reason `what` (the file, or a folder above it) cannot be trusted, or empty.
std::string Distrust(const std::string& what, const struct stat& info, uid_t user) {
  if (info.st_uid != 0 && info.st_uid != user)
    return what + " is owned by user " + std::to_string(info.st_uid) +
           ", neither root nor the current user";
  // A sticky folder that others may write to is accepted; a file never gets this exemption.
  const bool shared = S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX) != 0;
  if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0 && !shared)
    return what + " is writable by group or others (mode " + Mode(info.st_mode) + ")";
  return {};
}

} // namespace

FileTrust CheckOwnedFile(const std::string& path, uid_t user, std::string& resolved,
                         std::string& problem) {
  resolved.clear();
  problem.clear();
  char real[PATH_MAX];
  if (path.empty() || !::realpath(path.c_str(), real)) {
    if (path.empty() || errno == ENOENT || errno == ENOTDIR) return FileTrust::Missing;
    problem = std::string("cannot be looked at: ") + std::strerror(errno);
    return FileTrust::Refused;
  }
  resolved = real;
  struct stat info {};
  if (::stat(real, &info) != 0) {
    problem = std::string("cannot be looked at: ") + std::strerror(errno);
    return FileTrust::Refused;
  }
  if (!S_ISREG(info.st_mode)) {
    problem = "is not a regular file";
    return FileTrust::Refused;
  }
  problem = Distrust("the file", info, user);
  // realpath left no link and no "..": each shorter prefix is the folder above.
  for (std::string folder = resolved; problem.empty() && folder != "/";) {
    // "/home/u/store" is followed by "/home/u", then "/home", then an empty text taken as "/",
    // after which the loop stops.
    folder.erase(folder.find_last_of('/'));
    if (folder.empty()) folder = "/";
    if (::stat(folder.c_str(), &info) != 0) {
      problem = "folder " + folder + " cannot be looked at: " + std::strerror(errno);
      break;
    }
    problem = Distrust("folder " + folder, info, user);
  }
  return problem.empty() ? FileTrust::Trusted : FileTrust::Refused;
}

} // namespace platform
