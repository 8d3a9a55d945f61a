#pragma once
// A new version of a file, written beside it under a unique name and renamed over it only once
// complete and on disk, so the file is always either wholly old or wholly new. Until Commit the
// target is untouched; a ReplacementFile dropped without Commit removes its scratch file.
//
// Only a regular file is ever replaced. The target's folder is held open from Create to Commit,
// and the rename checks that the name still holds the very file seen at Create (or still nothing,
// for a new file): a target that turned into a link, a device or another file meanwhile is left
// alone and Commit fails.
//
// Scratch files are named ".<target name>.solvane-<pid>-<n>.tmp". Create first removes such files
// in the folder whose process is gone (a program killed while writing), and nothing else.

#include <cstdint>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace platform {

class ReplacementFile {
 public:
  ReplacementFile() = default;
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Creates the scratch file in target's folder (O_EXCL, so never an existing file) with the
  // permissions of target when it exists. A symbolic link is followed: the file it names is
  // replaced and the link kept. False when the target exists and is not a regular file.
  [[nodiscard]] bool Create(const std::string& target, std::string* error = nullptr);
  // The resolved target.
  const std::string& Target() const { return target_; }

  [[nodiscard]] bool Write(std::string_view bytes);
  // Copies the bytes [from, to) of an open file; false when they cannot all be read.
  [[nodiscard]] bool CopyRange(int fd, std::uint64_t from, std::uint64_t to);

  // Flushes, syncs, renames over the target and syncs the folder. On failure the scratch file is
  // removed and the target left as it was.
  [[nodiscard]] bool Commit(std::string* error = nullptr);
  void Discard();

 private:
  bool Flush();
  bool WriteOut(std::string_view bytes);
  bool Fail(std::string* error, const std::string& what, int err);
  bool RenameOverTarget();

  int fd_ = -1;
  int folderFd_ = -1;
  std::string scratchName_;
  std::string name_;
  std::string target_;
  std::string pending_;
  bool failed_ = false;
  int writeErrno_ = 0;
  bool existed_ = false;
  dev_t device_ = 0;
  ino_t inode_ = 0;
};

// target with its symbolic links resolved to the file they name; target itself when that file
// does not exist yet.
std::string ResolvedPath(const std::string& target);

// Whether name (no folder) is a scratch file of ours whose owner process is gone.
bool IsAbandonedScratchName(std::string_view name);

// Removes the abandoned scratch files of ours in folder; leaves anything else.
void RemoveAbandonedScratchFiles(const std::string& folder);

} // namespace platform
