// Whole help files, opened with chmlib as the help viewer opens them: the #SYSTEM object, the
// pages, the default topic (rewritten as the viewer shows it) and the contents and index lists.
// chmlib itself is not instrumented; what this reaches is the reading around it.

#include "fuzz/FuzzFolder.h"
#include "platform/help/ChmFile.h"
#include "platform/help/PageMarkup.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path =
      fuzz::Folder().Write("aide.chm", std::string(reinterpret_cast<const char*>(data), size));
  platform::ChmFile help;
  if (help.Open(path)) {
    help.Pages();
    if (const auto page = help.Read(help.DefaultTopic())) platform::BoundedPage(*page);
    for (const std::string& list : {help.ContentsFile(), help.IndexFile()}) {
      if (const auto text = help.Read(list)) platform::ParseSitemap(*text);
    }
  }
  return 0;
}
