#pragma once
// A compiled help file opened with chmlib: its objects by path, the default page, the contents
// and index files, and the sitemap lists those two files hold. No Qt.

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct chmFile;

namespace platform {

class ChmFile {
 public:
  ChmFile() = default;
  ~ChmFile();
  ChmFile(const ChmFile&) = delete;
  ChmFile& operator=(const ChmFile&) = delete;

  // Opens a regular file only: a FIFO, device or folder is refused without waiting on it.
  [[nodiscard]] bool Open(const std::string& path);
  bool IsOpen() const { return handle_ != nullptr; }

  // path is a path inside the file, with or without its leading '/'; '\' is taken as '/'.
  [[nodiscard]] bool Contains(const std::string& path) const;
  // The object's bytes; nothing for an object longer than limit (or than 64 MiB, which no help
  // object reaches undamaged).
  std::optional<std::string> Read(const std::string& path,
                                  std::size_t limit = static_cast<std::size_t>(-1)) const;
  // Every page (.htm, .html) of the file, as "/name.htm".
  std::vector<std::string> Pages() const;

  // From the #SYSTEM object; empty when the file does not name one.
  const std::string& DefaultTopic() const { return defaultTopic_; }
  const std::string& ContentsFile() const { return contentsFile_; }
  const std::string& IndexFile() const { return indexFile_; }
  const std::string& Title() const { return title_; }

  // "/a/b.htm" from "a\\b.htm", "/a/b.htm" or "a/./b.htm".
  static std::string NormalPath(const std::string& path);

 private:
  void ReadSystem();

  chmFile* handle_ = nullptr;
  std::string defaultTopic_;
  std::string contentsFile_;
  std::string indexFile_;
  std::string title_;
};

// The deepest level a contents or index line gets: deeper lists are shown at this level, as a
// tree hundreds of thousands deep would exhaust the stack of the window drawing it.
inline constexpr int kMaxSitemapDepth = 16;

// One line of a contents or index file: its name (UTF-8), the page it opens ("" for a heading
// without a page) and its depth in the nested lists (0 at the top, kMaxSitemapDepth at most).
struct SitemapEntry {
  std::string name;
  std::string local;
  int depth = 0;
};

// Reads the <OBJECT type="text/sitemap"> items of a .hhc or .hhk file (Windows-1252 text).
std::vector<SitemapEntry> ParseSitemap(const std::string& text);

} // namespace platform
