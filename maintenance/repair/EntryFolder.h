#pragma once
// The folders shortcut restoration writes into, reached without following links, and the files it
// writes there, which only ever replace files it wrote itself. No Qt.
//
// A check file is not the user's: whatever names it holds, nothing outside these folders is
// written, and no file of the user's (or a link to one) is replaced.

#include <string>
#include <string_view>
#include <vector>

namespace maintenance {

// A folder as the user's own base folder (their home or an XDG folder, taken as it is, links
// included) and the path below it, whose folders are never reached through a link.
struct UserFolder {
  std::string base;
  std::string below; // relative; empty for the base itself

  std::string Path() const;
  UserFolder Child(std::string_view name) const;
};

// Whether name is one file name: not empty, not "." nor "..", without '/' or a NUL byte.
[[nodiscard]] bool IsSingleFileName(std::string_view name);

enum class [[nodiscard]] OwnWriteResult{
    Written,
    NotOurs, // a link, a folder or a file without the marker line holds the name: left as it was
    Failed,
};

class EntryFolder {
 public:
  EntryFolder() = default;
  ~EntryFolder();
  EntryFolder(EntryFolder&& other) noexcept;
  EntryFolder& operator=(EntryFolder&& other) noexcept;
  EntryFolder(const EntryFolder&) = delete;
  EntryFolder& operator=(const EntryFolder&) = delete;

  // Opens folder, creating the missing folders (its base with its parents). False when the base is
  // not an absolute folder, or a part below it is a link or no folder. Scratch files left by a
  // killed writer are removed.
  [[nodiscard]] bool Open(const UserFolder& folder);
  bool IsOpen() const { return fd_ >= 0; }

  // The names of the regular files here that end with suffix, sorted.
  std::vector<std::string> FileNames(std::string_view suffix) const;

  // Writes bytes as the file name (IsSingleFileName) in this folder, atomically, and returns
  // once it is on the disk. A file already there is replaced only when it is a regular file
  // holding markerLine as one of its lines, and keeps its permissions; a new file gets 0666 less
  // the umask. executable marks the file executable for whoever may read it.
  OwnWriteResult WriteOwnFile(std::string_view name, std::string_view bytes,
                              std::string_view markerLine, bool executable = false);

  // The same in two steps for many files: Stage writes the file beside its name, Commit syncs
  // the file system once and puts every staged file in place. Staging a name again replaces
  // what was staged for it. Staged files never committed are removed.
  OwnWriteResult Stage(std::string_view name, std::string_view bytes, std::string_view markerLine,
                       bool executable = false);
  // The names put in place, in the order they were first staged.
  std::vector<std::string> Commit();

 private:
  struct Staged {
    std::string name;
    std::string scratch;
    bool replacing = false;
    unsigned long long device = 0;
    unsigned long long inode = 0;
  };

  void Close();
  void Discard();
  [[nodiscard]] bool PutInPlace(const Staged& staged);

  int fd_ = -1;
  std::vector<Staged> staged_;
};

} // namespace maintenance
