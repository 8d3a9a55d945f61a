#pragma once

#include <string>

namespace maintenance {

// Opens a regular file for reading and returns its descriptor, or -1. The path is examined
// before it is opened, so that nothing else is ever opened (opening a device can act on it), and
// the open does not wait (a named pipe put in its place would wait for a writer). A path holding
// a NUL byte is refused.
[[nodiscard]] int OpenRegularFile(const std::string& utf8Path);

} // namespace maintenance
