/*
 * Writes pixels given as 0xRRGGBB values into a Windows bitmap file held in a string. The file has
 * a 14-byte file header, a 40-byte info header, a palette for depths up to 8 bits, then the rows
 * bottom-up, each padded to whole 32-bit words. At 8 bits or less, each pixel is stored as the
 * index of its nearest palette entry.
 */
#include "colorohm/model/BitmapFile.h"

#include <array>
#include <limits>

namespace colorohm {

namespace {

// Bytes go out least significant first, as the bitmap format stores its numbers.
void Put16(std::string& out, std::uint32_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// The first entries are the 16 colours of the system palette; at 8 bits a 6×6×6 cube and a grey
// ramp follow.
std::vector<std::uint32_t> Palette(int bitsPerPixel) {
  static constexpr std::array<std::uint32_t, 16> kSystem = {
      0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
      0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  const std::size_t count = std::size_t{1} << bitsPerPixel;
  std::vector<std::uint32_t> palette;
  // One bit gets only black and white; four bits keep just the 16 system entries.
  if (count == 2) return {0x000000, 0xFFFFFF};
  palette.assign(kSystem.begin(), kSystem.end());
  if (count == 256) {
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 6; ++g)
        for (int b = 0; b < 6; ++b)
          palette.push_back(static_cast<std::uint32_t>((r * 51) << 16 | (g * 51) << 8 | b * 51));
    // The 16 system entries and the 216 cube entries leave 24 greys to fill the table to 256, from
    // 8 up to 146 in steps of 6.
    for (int i = 0; palette.size() < 256; ++i) {
      std::uint32_t grey = static_cast<std::uint32_t>(8 + i * 6);
      palette.push_back(grey << 16 | grey << 8 | grey);
    }
  }
  palette.resize(count);
  return palette;
}

// Picks the entry with the smallest squared RGB distance; on a tie the lower index wins, because
// only a strictly smaller distance replaces the best.
std::uint32_t Nearest(const std::vector<std::uint32_t>& palette, std::uint32_t rgb) {
  std::uint32_t best = 0;
  long bestDistance = std::numeric_limits<long>::max();
  for (std::uint32_t i = 0; i < palette.size(); ++i) {
    long dr = long((palette[i] >> 16) & 0xFF) - long((rgb >> 16) & 0xFF);
    long dg = long((palette[i] >> 8) & 0xFF) - long((rgb >> 8) & 0xFF);
    long db = long(palette[i] & 0xFF) - long(rgb & 0xFF);
    long distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  return best;
}

} // namespace

std::uint32_t BitmapRowBytes(int width, int bitsPerPixel) {
  // Rounds the row up to a multiple of 32 bits; for example, width 10 at 4 bits is 40 bits, which
  // becomes 64, so 8 bytes.
  return ((static_cast<std::uint32_t>(bitsPerPixel) * width + 31) & ~31u) / 8;
}

std::string EncodeBitmapFile(int width, int height, int bitsPerPixel,
                             const std::vector<std::uint32_t>& pixels) {
  // A non-positive size, or a pixel count other than width times height, yields an empty string;
  // an unsupported depth falls back to 32 bits.
  if (width <= 0 || height <= 0 || pixels.size() != std::size_t(width) * height) return {};
  switch (bitsPerPixel) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
      break;
    default:
      bitsPerPixel = 32;
  }
  const std::vector<std::uint32_t> palette =
      bitsPerPixel <= 8 ? Palette(bitsPerPixel) : std::vector<std::uint32_t>{};
  const std::uint32_t rowBytes = BitmapRowBytes(width, bitsPerPixel);
  const std::uint32_t imageSize = rowBytes * height;
  const std::uint32_t offset = 14 + 40 + 4 * static_cast<std::uint32_t>(palette.size());

  std::string out;
  out.reserve(offset + imageSize);
  out += "BM";
  Put32(out, offset + imageSize);
  Put16(out, 0);
  Put16(out, 0);
  Put32(out, offset);
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(width));
  Put32(out, static_cast<std::uint32_t>(height));
  Put16(out, 1);
  Put16(out, static_cast<std::uint32_t>(bitsPerPixel));
  Put32(out, 0); // BI_RGB
  Put32(out, imageSize);
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 0);
  for (std::uint32_t rgb : palette) Put32(out, rgb & 0xFFFFFF); // blue, green, red, 0

  // Rows go out last first, since a positive height in the header means the file stores the bottom
  // row first.
  for (int y = height - 1; y >= 0; --y) {
    std::string row(rowBytes, '\0');
    for (int x = 0; x < width; ++x) {
      const std::uint32_t rgb = pixels[std::size_t(y) * width + x];
      const char r = static_cast<char>((rgb >> 16) & 0xFF);
      const char g = static_cast<char>((rgb >> 8) & 0xFF);
      const char b = static_cast<char>(rgb & 0xFF);
      switch (bitsPerPixel) {
        case 32:
          row[4 * x] = b, row[4 * x + 1] = g, row[4 * x + 2] = r;
          break;
        case 24:
          row[3 * x] = b, row[3 * x + 1] = g, row[3 * x + 2] = r;
          break;
        case 16: {
          // Keeps the top five bits of each channel, with red highest, in a 16-bit word written
          // low byte first.
          std::uint32_t v =
              ((rgb >> 19) & 0x1F) << 10 | ((rgb >> 11) & 0x1F) << 5 | ((rgb >> 3) & 0x1F);
          row[2 * x] = static_cast<char>(v & 0xFF);
          row[2 * x + 1] = static_cast<char>(v >> 8);
          break;
        }
        default: {
          const std::uint32_t index = Nearest(palette, rgb);
          const int bit = x * bitsPerPixel;
          // Packs sub-byte pixels from the high bits down; at 4 bits, pixel 0 shifts by 4 and
          // pixel 1 by 0. The row starts zeroed, so OR-ing each index in is enough.
          const int shift = 8 - bitsPerPixel - bit % 8;
          row[bit / 8] = static_cast<char>(row[bit / 8] | (index << shift));
        }
      }
    }
    out += row;
  }
  return out;
}

} // namespace colorohm
