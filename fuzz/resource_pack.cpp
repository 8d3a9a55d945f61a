// Packs (language files and the packs built into the programs), on any bytes. The last input byte
// chooses whether the header's body length and CRC are made to fit the body, so that the reader
// goes past them; a pack that loads writes back into a pack that loads the same.

#include "platform/resources/Pack.h"
#include "platform/resources/PackFormat.h"
#include "platform/resources/Resources.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string bytes(reinterpret_cast<const char*>(data), size - 1);
  if (data[size - 1] & 1 && bytes.size() >= platform::pack::kHeaderSize) {
    std::string fixed = bytes.substr(0, 8);
    const std::string_view body = std::string_view(bytes).substr(platform::pack::kHeaderSize);
    platform::pack::PutU32(fixed, static_cast<std::uint32_t>(body.size()));
    platform::pack::PutU32(fixed, platform::pack::Crc32(body));
    bytes = fixed.append(body);
  }

  platform::ResourceSet set;
  std::string error;
  if (!platform::LoadResourcePack(bytes, set, error)) return 0;
  platform::ReadVersionInfo(set, "040C04E4", "FileVersion");
  const std::string written = platform::WriteResourcePack(set);
  platform::ResourceSet reread;
  if (!platform::LoadResourcePack(written, reread, error)) std::abort();
  if (platform::WriteResourcePack(reread) != written) std::abort();
  return 0;
}
