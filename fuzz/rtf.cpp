// The RTF reader of the details window, on any bytes: what comes out is UTF-8 whatever goes in.

#include "tallyra/core/Rtf.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

// Walks the text one encoded character at a time. The lead byte gives the length: below 0x80 one
// byte, 110xxxxx two, 1110xxxx three, 11110xxx four. Each following byte must be 10xxxxxx; for
// example, C3 A9 gives length 2 and A9 >> 6 == 2.
bool IsUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80       ? 1
                               : lead >> 5 == 6  ? 2
                               : lead >> 4 == 14 ? 3
                               : lead >> 3 == 30 ? 4
                                                 : 0;
    // A stray continuation byte, or a sequence cut off by the end of the text, fails here.
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k)
      if (static_cast<unsigned char>(text[i + k]) >> 6 != 2) return false;
    i += length;
  }
  return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (!IsUtf8(tallyra::RtfPlainText(bytes))) std::abort();
  if (!IsUtf8(tallyra::RtfToText(bytes))) std::abort();
  tallyra::LooksLikeRtf(bytes);
  return 0;
}
