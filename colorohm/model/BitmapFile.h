#pragma once
// The Windows bitmap file the export writes: a 14-byte file header, a 40-byte info header, a
// colour table of 2^bpp entries at 8 bits per pixel or fewer (none above), then the rows bottom-up,
// each padded to a multiple of 4 bytes. All numbers little-endian.

#include <cstdint>
#include <string>
#include <vector>

namespace colorohm {

// Bytes of one stored row: ((bpp × width + 31) rounded down to a multiple of 32) / 8.
std::uint32_t BitmapRowBytes(int width, int bitsPerPixel);

// pixels: width × height values 0xRRGGBB, top row first. bitsPerPixel is the screen's depth: 32,
// 24, 16 (5-5-5), 8, 4 or 1 (colour table: a fixed palette, each pixel its nearest entry); any
// other depth is written at 32. Empty when width, height or pixels do not agree.
std::string EncodeBitmapFile(int width, int height, int bitsPerPixel,
                             const std::vector<std::uint32_t>& pixels);

} // namespace colorohm
