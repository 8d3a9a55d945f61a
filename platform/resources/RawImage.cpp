/*
 * Encodes and decodes the raw image layout: a 12-byte header of magic, width and height, then four
 * little-endian bytes per pixel. ReadRawImage copies nothing, since its view points into the
 * caller's bytes, which must outlive it.
 */
#include "platform/resources/RawImage.h"

#include "platform/resources/PackFormat.h"

namespace platform {
namespace {

constexpr std::size_t kRawHeaderSize = 12;

// Sides of 1 to kMaxRawImageSide keep width × height × 4 at most 2^30, so the size products below
// cannot overflow.
bool SideInRange(std::uint32_t side) { return side >= 1 && side <= kMaxRawImageSide; }

} // namespace

std::string WriteRawImage(std::uint32_t width, std::uint32_t height,
                          std::span<const std::uint32_t> pixels) {
  if (!SideInRange(width) || !SideInRange(height) ||
      pixels.size() != static_cast<std::size_t>(width) * height)
    return {};
  std::string out(kRawImageMagic);
  out.reserve(kRawHeaderSize + pixels.size() * 4);
  pack::PutU32(out, width);
  pack::PutU32(out, height);
  for (const std::uint32_t pixel : pixels) pack::PutU32(out, pixel);
  return out;
}

bool ReadRawImage(std::string_view bytes, RawImageView& out) {
  if (bytes.size() < kRawHeaderSize || bytes.substr(0, kRawImageMagic.size()) != kRawImageMagic)
    return false;
  pack::Reader header(bytes.substr(kRawImageMagic.size(), kRawHeaderSize - kRawImageMagic.size()));
  std::uint32_t width = 0, height = 0;
  header.U32(width);
  header.U32(height);
  if (!SideInRange(width) || !SideInRange(height)) return false;
  const std::string_view pixels = bytes.substr(kRawHeaderSize);
  // For example, a 2 × 3 image must be exactly 12 + 24 = 36 bytes; any other length is refused.
  if (pixels.size() != static_cast<std::size_t>(width) * height * 4) return false;
  out = {width, height, pixels};
  return true;
}

} // namespace platform
