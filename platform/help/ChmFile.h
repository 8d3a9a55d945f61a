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

  bool Open(const std::string& path);
  bool IsOpen() const { return handle_ != nullptr; }

  // path is a path inside the file, with or without its leading '/'; '\' is taken as '/'.
  bool Contains(const std::string& path) const;
  std::optional<std::string> Read(const std::string& path) const;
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

// One line of a contents or index file: its name (UTF-8), the page it opens ("" for a heading
// without a page) and its depth in the nested lists (0 at the top).
struct SitemapEntry {
  std::string name;
  std::string local;
  int depth = 0;
};

// Reads the <OBJECT type="text/sitemap"> items of a .hhc or .hhk file (Windows-1252 text).
std::vector<SitemapEntry> ParseSitemap(const std::string& text);

} // namespace platform
