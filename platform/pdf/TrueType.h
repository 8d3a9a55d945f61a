#pragma once
// A TrueType font file rebuilt from its tables, for embedding whole in a PDF: the tables a
// renderer needs ('glyf' outlines and their index, metrics, the hinting programs), a fresh table
// directory and checksums, and the metrics the PDF's font descriptor names.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform::pdf {

struct FontFile {
  std::string data;           // the sfnt file
  std::string postScriptName; // letters, digits and '-' only (a PDF name)
  int unitsPerEm = 1000;
  std::array<int, 4> box{}; // xMin, yMin, xMax, yMax in font units
  int ascent = 0;           // font units, above the baseline
  int descent = 0;          // font units, negative below it
  int capHeight = 0;
  double italicAngle = 0;
  int glyphCount = 0;
};

// A table of the font by its four-letter tag ("glyf", "OS/2", "cvt "); empty when it has none.
using TableReader = std::function<std::string(std::string_view tag)>;

// The font file; nullopt when the font has no TrueType outlines ('glyf', e.g. a CFF font) or
// lacks a table every TrueType font needs. fallbackName names a font whose 'name' table has no
// PostScript name.
std::optional<FontFile> TrueTypeFont(const TableReader& table, std::string_view fallbackName);

} // namespace platform::pdf
