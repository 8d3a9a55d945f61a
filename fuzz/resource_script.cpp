// Resource scripts as rcpack reads them (the language files' source), on any bytes. A script that
// parses makes a pack that reads back into the same resources.

#include "platform/resources/Pack.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Script.h"
#include "platform/resources/ScriptLexer.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  std::vector<platform::script::Token> tokens;
  int errorLine = 0;
  std::string error;
  platform::script::Tokenize(source, tokens, errorLine, error);

  // Every image a script names reads as a tiny file, except those whose name says "absent".
  const platform::ImageReader readImage = [](const std::string& path, std::string& bytes) {
    if (path.find("absent") != std::string::npos) return false;
    bytes = "BM" + path;
    return true;
  };
  platform::ResourceSet set;
  if (!platform::ParseResourceScript(source, "fuzz.rc", readImage, set, error)) return 0;

  const std::string pack = platform::WriteResourcePack(set);
  platform::ResourceSet reread;
  if (!platform::LoadResourcePack(pack, reread, error)) std::abort();
  if (platform::WriteResourcePack(reread) != pack) std::abort();
  platform::ReadVersionInfo(reread, "040C04E4", "FileVersion");
  return 0;
}
