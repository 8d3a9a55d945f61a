#pragma once
// The one private folder a fuzz target's runs work in: created at the first run, emptied after
// each, removed when the process ends normally.

#include "tests/support/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fuzz {

inline const test_support::TempFolder& Folder() {
  static const test_support::TempFolder folder;
  return folder;
}

// Removes everything a run left in the folder (or in one of its sub-folders), keeping the folder.
inline void EmptyFolder(const std::string& path = Folder().Path()) {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(path, ignored))
    std::filesystem::remove_all(entry.path(), ignored);
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

} // namespace fuzz
