// The contents and index files of a help file (sitemap lists of Windows-1252 HTML), the paths
// inside a help file that links name, and pages as the viewer rewrites them before Qt sees them.

#include "platform/help/ChmFile.h"
#include "platform/help/PageMarkup.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The rewritten page is well formed (every '<' opens a tag, each end tag closes the innermost
// element) and never nests deeper than its limits.
void CheckBoundedPage(const std::string& page) {
  std::vector<std::string> open;
  int tables = 0;
  for (std::size_t at = page.find('<'); at != std::string::npos; at = page.find('<', at)) {
    std::size_t end = at + 1;
    bool quoted = false;
    while (end < page.size() && (quoted || page[end] != '>')) {
      if (page[end] == '"') quoted = !quoted;
      ++end;
    }
    if (end == page.size()) std::abort();
    const bool closing = page[at + 1] == '/';
    const std::size_t nameAt = at + (closing ? 2 : 1);
    std::size_t nameEnd = nameAt;
    while (nameEnd < end && page[nameEnd] != ' ' && page[nameEnd] != '/') ++nameEnd;
    const std::string name = page.substr(nameAt, nameEnd - nameAt);
    if (name.empty()) std::abort();
    if (closing) {
      if (open.empty() || open.back() != name) std::abort();
      tables -= name == "table";
      open.pop_back();
    } else if (page[end - 1] != '/') {
      open.push_back(name);
      tables += name == "table";
      if (open.size() > static_cast<std::size_t>(platform::kMaxPageNesting) ||
          tables > platform::kMaxPageTables)
        std::abort();
    }
    at = end + 1;
  }
  if (!open.empty()) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const platform::SitemapEntry& entry : platform::ParseSitemap(text))
    if (entry.depth < 0 || entry.depth > platform::kMaxSitemapDepth) std::abort();
  const std::string path = platform::ChmFile::NormalPath(text);
  if (path.empty() || path[0] != '/' || path.find('\\') != std::string::npos) std::abort();
  if ((path + "/").find("/../") != std::string::npos) std::abort();
  CheckBoundedPage(platform::BoundedPage(text));
  return 0;
}
