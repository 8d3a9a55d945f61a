#pragma once
// Whether a file that other users' programs read (the machine-wide store) can only have been
// written by root or by the user reading it.

#include <string>
#include <sys/types.h>

namespace platform {

enum class [[nodiscard]] FileTrust{
    Missing, // nothing at the path (or a folder on the way is missing)
    Trusted,
    Refused, // `problem` says why
};

// Follows links to the file and then checks it and every folder above it: each must be owned by
// root or `user`, and none writable by group or others, except a folder with the sticky bit
// (such as /tmp), where others cannot replace what they do not own. `resolved` receives the path
// without links, which is the one to open: the links themselves may lie in a folder others share.
FileTrust CheckOwnedFile(const std::string& path, uid_t user, std::string& resolved,
                         std::string& problem);

} // namespace platform
