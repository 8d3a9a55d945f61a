#pragma once
// A bitmap resource kept decoded, for a picture a window shows the moment it opens (a wizard's
// watermark): decoding its PNG then would cost the first frame more than copying its pixels.
// rcpack writes it at build time from the PNG the script names (solvane_resource_pack's
// RAW_BITMAPS); ImageOf (platform/ui/QtResources.h) reads it like any image.
//
// Layout: "SVRI", width and height (u32, little-endian, 1 to kMaxRawImageSide), then width ×
// height premultiplied ARGB pixels, each a little-endian 32-bit word 0xAARRGGBB, rows from the
// top, nothing between them.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace platform {

inline constexpr std::string_view kRawImageMagic = "SVRI";
inline constexpr std::uint32_t kMaxRawImageSide = 16384;

struct RawImageView {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::string_view pixels; // width × height little-endian words
};

// pixels holds width × height words (host order); empty when the size is out of range.
std::string WriteRawImage(std::uint32_t width, std::uint32_t height,
                          std::span<const std::uint32_t> pixels);
// False unless bytes are a raw image whose header and length agree.
[[nodiscard]] bool ReadRawImage(std::string_view bytes, RawImageView& out);

} // namespace platform
