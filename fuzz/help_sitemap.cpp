// The contents and index files of a help file (sitemap lists of Windows-1252 HTML), and the paths
// inside a help file that links name.

#include "platform/help/ChmFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const platform::SitemapEntry& entry : platform::ParseSitemap(text))
    if (entry.depth < 0) std::abort();
  const std::string path = platform::ChmFile::NormalPath(text);
  if (path.empty() || path[0] != '/' || path.find('\\') != std::string::npos) std::abort();
  if ((path + "/").find("/../") != std::string::npos) std::abort();
  return 0;
}
