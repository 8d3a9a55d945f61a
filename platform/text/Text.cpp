/*
 * Windows-1252 text helpers that work on single bytes: reading a leading integer, trimming
 * C-locale white space, and a case mapping that the case-insensitive comparisons are built on.
 * Only the whole-string case mappers allocate, and each returns a mapped copy of its input.
 */
#include "Text.h"

#include <climits>

namespace platform {

int AtoiPrefix(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  bool negative = false;
  // A sign is read once, and only right after the blanks; a sign with no digits after it, like an
  // empty text, gives 0.
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
  long long value = 0;
  for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
    value = value * 10 + (text[pos] - '0');
    // Capping at INT_MAX + 1 stops the long long from overflowing on long digit runs. It also lets
    // "-2147483648" come out as INT_MIN exactly, while "99999999999" is returned as INT_MAX.
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) return static_cast<int>(-value);
  return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view TrimLeft(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return text;
}

std::string_view TrimRight(std::string_view text) {
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The views returned point into the caller's text and stay valid only as long as it does; a text
// of blanks only trims to empty.
std::string_view Trim(std::string_view text) { return TrimLeft(TrimRight(text)); }

char ToUpperCp1252(char c) {
  const auto b = static_cast<unsigned char>(c);
  if (b >= 'a' && b <= 'z') return static_cast<char>(b - 0x20);
  // 0xE0..0xFE shift down onto 0xC0..0xDE, the same span that ToLowerCp1252 shifts up, with 0xF7
  // and 0xD7 left out of both.
  if (b >= 0xE0 && b <= 0xFE && b != 0xF7) return static_cast<char>(b - 0x20);
  switch (b) {
    case 0x9A:
      return static_cast<char>(0x8A); // š
    case 0x9C:
      return static_cast<char>(0x8C); // œ
    case 0x9E:
      return static_cast<char>(0x8E); // ž
    case 0xFF:
      return static_cast<char>(0x9F); // ÿ
    default:
      return c;
  }
}

char ToLowerCp1252(char c) {
  const auto b = static_cast<unsigned char>(c);
  if (b >= 'A' && b <= 'Z') return static_cast<char>(b + 0x20);
  if (b >= 0xC0 && b <= 0xDE && b != 0xD7) return static_cast<char>(b + 0x20);
  switch (b) {
    case 0x8A:
      return static_cast<char>(0x9A);
    case 0x8C:
      return static_cast<char>(0x9C);
    case 0x8E:
      return static_cast<char>(0x9E);
    case 0x9F:
      return static_cast<char>(0xFF);
    default:
      return c;
  }
}

std::string ToUpperCp1252(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ToUpperCp1252(c);
  return out;
}

std::string ToLowerCp1252(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ToLowerCp1252(c);
  return out;
}

int CompareNoCase(std::string_view a, std::string_view b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Bytes compare as unsigned, so every byte from 0x80 up sorts after ASCII. When the shared
    // prefix matches, the shorter text is less: "abc" against "ABCD" gives -1.
    const auto x = static_cast<unsigned char>(ToUpperCp1252(a[i]));
    const auto y = static_cast<unsigned char>(ToUpperCp1252(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  // Checking the sizes first skips the byte loop for texts that cannot be equal.
  return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  // An empty prefix matches every text.
  return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

} // namespace platform
