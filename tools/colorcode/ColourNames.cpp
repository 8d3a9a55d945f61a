/*
 * Maps a colour name typed by a user to a BandColour. Both the typed name and each candidate are
 * folded to lower case without accents. The program's string table names are tried first, in
 * BandColour order, and then a fixed English list. For example, "  MARRON " is trimmed and folded
 * to "marron", and then compared with each folded table name.
 */
#include "tools/colorcode/ColourNames.h"

#include <array>
#include <string>

#include "platform/text/Text.h"

namespace colorcode {
namespace {

using colorohm::BandColour;

struct EnglishName {
  std::string_view name;
  BandColour colour;
};

// Both "grey" and "gray" map to Grey. This list is checked only after the table names, so a table
// name always takes precedence.
constexpr std::array<EnglishName, 13> kEnglishNames{{
    {"black", BandColour::Black},
    {"brown", BandColour::Brown},
    {"red", BandColour::Red},
    {"orange", BandColour::Orange},
    {"yellow", BandColour::Yellow},
    {"green", BandColour::Green},
    {"blue", BandColour::Blue},
    {"violet", BandColour::Violet},
    {"grey", BandColour::Grey},
    {"gray", BandColour::Grey},
    {"white", BandColour::White},
    {"silver", BandColour::Silver},
    {"gold", BandColour::Gold},
}};

// The Windows-1252 letter without its accent.
char WithoutAccent(char c) {
  // Letters are lowered first, so only the lower-case accented ranges need testing. Letters
  // without an accent come back lowered as well.
  const auto b = static_cast<unsigned char>(platform::ToLowerCp1252(c));
  if (b >= 0xE0 && b <= 0xE5) return 'a';
  if (b == 0xE7) return 'c';
  if (b >= 0xE8 && b <= 0xEB) return 'e';
  if (b >= 0xEC && b <= 0xEF) return 'i';
  if (b == 0xF1) return 'n';
  if ((b >= 0xF2 && b <= 0xF6) || b == 0xF8) return 'o';
  if (b >= 0xF9 && b <= 0xFC) return 'u';
  if (b == 0xFD || b == 0xFF) return 'y';
  return static_cast<char>(b);
}

std::string Folded(std::string_view text) {
  std::string folded;
  for (char c : text) folded += WithoutAccent(c);
  return folded;
}

} // namespace

std::optional<BandColour> ColourFromName(std::string_view cp1252Name,
                                         const colorohm::StringLookup& strings) {
  const std::string wanted = Folded(platform::Trim(cp1252Name));
  // A name that is blank after trimming matches nothing, even if some table entry would fold to
  // empty.
  if (wanted.empty()) return std::nullopt;
  for (int i = 0; i < colorohm::kColourCount; ++i) {
    const auto colour = static_cast<BandColour>(i);
    // Table names are folded the same way, so "Marron" and "marron" compare equal.
    if (Folded(strings(colorohm::ColourNameId(colour))) == wanted) return colour;
  }
  for (const EnglishName& english : kEnglishNames)
    if (english.name == wanted) return english.colour;
  return std::nullopt;
}

} // namespace colorcode
