/*
 * Builds a standalone TrueType font file, and the metrics a PDF font needs, from tables fetched
 * one by one through a TableReader. If any required table is empty there is no font; optional
 * tables are copied when present, and other tables are left out. The tables are sorted by tag,
 * measured from head, hhea, maxp, OS/2, post and name into FontFile, then written as an sfnt
 * header, a directory and the 4-byte-aligned table data. Finally, head's checksum adjustment is
 * filled in over the finished bytes.
 */
#include "platform/pdf/TrueType.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace platform::pdf {
namespace {

constexpr std::array<std::string_view, 6> kRequired = {"glyf", "head", "hhea",
                                                       "hmtx", "loca", "maxp"};
constexpr std::array<std::string_view, 8> kOptional = {"OS/2", "cmap", "cvt ", "fpgm",
                                                       "gasp", "name", "post", "prep"};

// Reads past the end give 0 rather than failing, so fields of short tables read as zero. Bytes 01
// 02 give 0x0102.
std::uint32_t U16(std::string_view data, std::size_t at) {
  if (at + 2 > data.size()) return 0;
  return (static_cast<std::uint32_t>(static_cast<unsigned char>(data[at])) << 8) |
         static_cast<unsigned char>(data[at + 1]);
}

// 0xFFFE gives -2.
int S16(std::string_view data, std::size_t at) {
  const std::uint32_t value = U16(data, at);
  return value >= 0x8000 ? static_cast<int>(value) - 0x10000 : static_cast<int>(value);
}

std::uint32_t U32(std::string_view data, std::size_t at) {
  return U16(data, at) << 16 | U16(data, at + 2);
}

void Put16(std::string& out, std::uint32_t value) {
  out += static_cast<char>(value >> 8 & 0xFF);
  out += static_cast<char>(value & 0xFF);
}

void Put32(std::string& out, std::uint32_t value) {
  Put16(out, value >> 16);
  Put16(out, value & 0xFFFF);
}

// The sum of the big-endian 32-bit words of data, zero-padded.
std::uint32_t Checksum(std::string_view data) {
  std::uint32_t sum = 0;
  for (std::size_t at = 0; at < data.size(); at += 4) {
    std::uint32_t word = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      word = word << 8 | (at + k < data.size() ? static_cast<unsigned char>(data[at + k]) : 0u);
    }
    sum += word;
  }
  return sum;
}

// Keeps only ASCII letters, digits and '-': "My Font,Bold" becomes "MyFontBold".
std::string PdfName(std::string_view text) {
  std::string name;
  for (const char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-') {
      name += c;
    }
  }
  return name;
}

// Name 6 (the PostScript name) of a 'name' table, from a Macintosh (bytes) or Windows (UTF-16)
// record; empty when there is none.
std::string PostScriptName(std::string_view table) {
  // The name table holds a record count at 2 and the string storage offset at 4; 12-byte records
  // start at 6, with the name ID at +6, the length at +8 and the offset at +10.
  const std::uint32_t count = U16(table, 2);
  const std::uint32_t strings = U16(table, 4);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t record = 6 + 12 * static_cast<std::size_t>(i);
    if (record + 12 > table.size() || U16(table, record + 6) != 6) continue;
    const std::uint32_t platform = U16(table, record);
    const std::size_t length = U16(table, record + 8);
    const std::size_t at = strings + U16(table, record + 10);
    if (at + length > table.size()) continue;
    const std::string_view bytes = table.substr(at, length);
    std::string name;
    if (platform == 1) {
      name = bytes;
    } else if (platform == 3 || platform == 0) {
      // Takes the low byte of each big-endian UTF-16 unit, which keeps ASCII names whole.
      for (std::size_t k = 1; k < bytes.size(); k += 2) name += bytes[k];
    }
    name = PdfName(name);
    if (!name.empty()) return name;
  }
  return {};
}

} // namespace

std::optional<FontFile> TrueTypeFont(const TableReader& table, std::string_view fallbackName) {
  std::vector<std::pair<std::string_view, std::string>> tables;
  for (const std::string_view tag : kRequired) {
    std::string data = table(tag);
    if (data.empty()) return std::nullopt;
    tables.emplace_back(tag, std::move(data));
  }
  for (const std::string_view tag : kOptional) {
    std::string data = table(tag);
    if (!data.empty()) tables.emplace_back(tag, std::move(data));
  }
  // The directory must list tags in ascending byte order, so "OS/2" comes before the lower-case
  // tags.
  std::sort(tables.begin(), tables.end());
  // The table named tag, or nullptr when the font has none.
  const auto find = [&tables](std::string_view tag) -> std::string* {
    const auto found =
        std::find_if(tables.begin(), tables.end(), [tag](const auto& t) { return t.first == tag; });
    return found != tables.end() ? &found->second : nullptr;
  };
  // The required tables were all added above, so find does not return nullptr here.
  std::string& head = *find("head");
  if (head.size() < 54 || U32(head, 12) != 0x5F0F3CF5) return std::nullopt; // its magic number
  const std::string& hhea = *find("hhea");
  const std::string& maxp = *find("maxp");

  FontFile font;
  font.unitsPerEm = static_cast<int>(U16(head, 18));
  if (font.unitsPerEm == 0) return std::nullopt;
  font.box = {S16(head, 36), S16(head, 38), S16(head, 40), S16(head, 42)};
  font.ascent = S16(hhea, 4);
  font.descent = S16(hhea, 6);
  font.glyphCount = static_cast<int>(U16(maxp, 4));
  font.capHeight = font.ascent;
  // Only OS/2 version 2 and later carries a cap height, at 88; otherwise the ascent stands in.
  if (const std::string* os2 = find("OS/2"); os2 && U16(*os2, 0) >= 2 && os2->size() >= 90) {
    font.capHeight = S16(*os2, 88);
  }
  if (const std::string* post = find("post"); post && post->size() >= 8) {
    // The 16.16 fixed-point angle, so 0xFFF40000 gives -12.0.
    font.italicAngle = static_cast<std::int32_t>(U32(*post, 4)) / 65536.0;
  }
  if (const std::string* name = find("name")) font.postScriptName = PostScriptName(*name);
  if (font.postScriptName.empty()) font.postScriptName = PdfName(fallbackName);
  if (font.postScriptName.empty()) font.postScriptName = "Font";

  // The whole file sums to 0xB1B0AFBA once head's adjustment holds the difference.
  head.replace(8, 4, 4, '\0');
  const auto count = static_cast<std::uint32_t>(tables.size());
  // power is the largest power of two not above count, and log is its exponent. With 11 tables
  // this gives 8 and 3, so the header stores 128, 3 and 176 − 128 = 48.
  std::uint32_t power = 1;
  std::uint32_t log = 0;
  while (power * 2 <= count) {
    power *= 2;
    ++log;
  }
  std::string& out = font.data;
  Put32(out, 0x00010000);
  Put16(out, count);
  Put16(out, power * 16);
  Put16(out, log);
  Put16(out, count * 16 - power * 16);
  // Table data starts after the 12-byte header and one 16-byte record per table.
  std::size_t at = 12 + 16 * tables.size();
  std::size_t headAt = 0;
  for (const auto& [tag, data] : tables) {
    out += tag;
    // head's checksum is taken with its adjustment already zeroed, and it stays valid after the
    // adjustment is written.
    Put32(out, Checksum(data));
    Put32(out, static_cast<std::uint32_t>(at));
    Put32(out, static_cast<std::uint32_t>(data.size()));
    if (tag == "head") headAt = at;
    // Offsets are rounded up to 4: a 53-byte table moves the next offset by 56.
    at += (data.size() + 3) & ~std::size_t{3};
  }
  for (const auto& [tag, data] : tables) {
    out += data;
    out.append((4 - data.size() % 4) % 4, '\0');
  }
  std::string adjustment;
  // The sum wraps modulo 2^32. It is taken while the adjustment is still zero, so storing the
  // difference brings the whole file to the target.
  Put32(adjustment, 0xB1B0AFBAu - Checksum(out));
  out.replace(headAt + 8, 4, adjustment);
  return font;
}

} // namespace platform::pdf
