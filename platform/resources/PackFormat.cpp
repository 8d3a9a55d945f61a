/*
 * Supplies the little-endian encoding shared by the pack writer and reader, and the standard
 * reflected CRC-32 (polynomial 0xEDB88320) that guards a pack's body. The Put functions append to
 * a string the caller grows entry by entry. Reader walks a borrowed string_view forward, and its
 * first failed read latches ok_ to false, so a caller can chain reads and check once. Crc32 takes
 * eight bytes a step through tables built at compile time, then finishes the tail a byte at a
 * time.
 */
#include "platform/resources/PackFormat.h"

#include <array>

namespace platform::pack {
namespace {

// Eight tables, for eight bytes a step (slicing-by-8): a pack carries its images, some of them
// kept decoded, and is checked whole as it is written and as a language file is loaded.
using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;

// tables[0][n] is the CRC remainder of the single byte n, found by eight shift-and-xor steps;
// tables[t][n] extends tables[t-1][n] by one more zero byte, so row t answers for a byte followed
// by t zero bytes.
constexpr CrcTables MakeCrcTables() {
  CrcTables tables{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    tables[0][n] = c;
  }
  for (std::uint32_t n = 0; n < 256; ++n)
    for (std::size_t t = 1; t < tables.size(); ++t)
      tables[t][n] = (tables[t - 1][n] >> 8) ^ tables[0][tables[t - 1][n] & 0xFF];
  return tables;
}

constexpr CrcTables kCrc = MakeCrcTables();

std::uint32_t Byte(std::string_view bytes, std::size_t i) {
  return static_cast<unsigned char>(bytes[i]);
}

} // namespace

std::uint32_t Crc32(std::string_view bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  std::size_t i = 0;
  // The first four bytes are folded into the running crc, then each of the eight bytes looks up
  // the row for its distance from the end of the step; for "123456789" one step covers eight
  // bytes, the tail loop the ninth, and the result is the well-known 0xCBF43926.
  for (; i + 8 <= bytes.size(); i += 8) {
    const std::uint32_t low = crc ^ (Byte(bytes, i) | Byte(bytes, i + 1) << 8 |
                                     Byte(bytes, i + 2) << 16 | Byte(bytes, i + 3) << 24);
    crc = kCrc[7][low & 0xFF] ^ kCrc[6][(low >> 8) & 0xFF] ^ kCrc[5][(low >> 16) & 0xFF] ^
          kCrc[4][low >> 24] ^ kCrc[3][Byte(bytes, i + 4)] ^ kCrc[2][Byte(bytes, i + 5)] ^
          kCrc[1][Byte(bytes, i + 6)] ^ kCrc[0][Byte(bytes, i + 7)];
  }
  for (; i < bytes.size(); ++i) crc = kCrc[0][(crc ^ Byte(bytes, i)) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

void PutU8(std::string& out, std::uint8_t value) { out += static_cast<char>(value); }

void PutU16(std::string& out, std::uint16_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8);
}

void PutU32(std::string& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((value >> shift) & 0xFF);
}

void PutI32(std::string& out, std::int32_t value) {
  PutU32(out, static_cast<std::uint32_t>(value));
}

void PutText(std::string& out, std::string_view text) {
  PutU32(out, static_cast<std::uint32_t>(text.size()));
  out += text;
}

bool Reader::Bytes(std::size_t count, std::string_view& value) {
  // Compares count with the bytes left rather than pos_ + count with the size, so a huge length
  // read from the data cannot wrap around; once ok_ is false every later read fails as well.
  if (!ok_ || count > bytes_.size() - pos_) return ok_ = false;
  value = bytes_.substr(pos_, count);
  pos_ += count;
  return true;
}

bool Reader::U8(std::uint8_t& value) {
  std::string_view b;
  if (!Bytes(1, b)) return false;
  value = static_cast<std::uint8_t>(b[0]);
  return true;
}

bool Reader::U16(std::uint16_t& value) {
  std::string_view b;
  if (!Bytes(2, b)) return false;
  value = static_cast<std::uint16_t>(static_cast<unsigned char>(b[0]) |
                                     static_cast<unsigned char>(b[1]) << 8);
  return true;
}

bool Reader::U32(std::uint32_t& value) {
  std::string_view b;
  if (!Bytes(4, b)) return false;
  value = 0;
  // Builds from the last byte down, so the bytes 78 56 34 12 give 0x12345678, the inverse of
  // PutU32.
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(b[i]);
  return true;
}

bool Reader::I32(std::int32_t& value) {
  std::uint32_t raw = 0;
  if (!U32(raw)) return false;
  value = static_cast<std::int32_t>(raw);
  return true;
}

bool Reader::Text(std::string& value) {
  std::uint32_t size = 0;
  std::string_view b;
  if (!U32(size) || !Bytes(size, b)) return false;
  value.assign(b);
  return true;
}

} // namespace platform::pack
