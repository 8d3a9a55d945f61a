#pragma once
// A PDF written as it is made: objects go to an Output as soon as they are complete (a page's
// content stream when the page ends), so a document of any number of pages is held one page at a
// time. One embedded TrueType font (Type0 / CIDFontType2, Identity-H, glyph ids as character
// codes) carries the text; the widths and the text mapping of the glyphs drawn are written at
// the end. Streams are deflated (libdeflate, fastest level).
//
// Drawing uses PDF user space (points, origin at the page's bottom-left corner) after any
// Transform the page sets.

#include "platform/pdf/TrueType.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct libdeflate_compressor;

namespace platform::pdf {

// Where the document's bytes go, in order.
class Output {
 public:
  virtual ~Output() = default;
  [[nodiscard]] virtual bool Write(std::string_view bytes) = 0;
};

// An Output that keeps everything (tests, small documents).
class StringOutput : public Output {
 public:
  [[nodiscard]] bool Write(std::string_view bytes) override {
    text.append(bytes);
    return true;
  }
  std::string text;
};

struct Colour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};

struct DocumentInfo {
  std::string title;  // UTF-8
  std::string author; // UTF-8
  std::string producer;
};

class Writer {
 public:
  // grayscale: every colour is written as its grey (a printer asked for grey).
  Writer(Output& out, bool grayscale);
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // The header and the font program; false when the output refuses them.
  [[nodiscard]] bool Begin(const FontFile& font);

  // The advance (in thousandths of the font size) and the character of a glyph the text may draw;
  // only the glyphs drawn are written in the font's widths and text mapping.
  void DefineGlyph(std::uint16_t glyph, double width, char32_t character);

  // A page of width x height points; drawing goes to it until EndPage.
  void BeginPage(double width, double height);
  // Sets the current transformation (PDF's cm) for the rest of the page.
  void Transform(double a, double b, double c, double d, double e, double f);
  void FillRectangle(double x, double y, double width, double height, Colour colour);
  // A line of width with projecting square ends.
  void Line(double x1, double y1, double x2, double y2, double width, Colour colour);
  // Glyphs from (x, y) on the baseline, in size units, advancing by their defined widths.
  void Text(double x, double y, double size, std::span<const std::uint16_t> glyphs);
  [[nodiscard]] bool EndPage();

  // The font's widths and mapping, the page tree, the information, the cross-reference table and
  // the trailer. False when anything could not be written.
  [[nodiscard]] bool Finish(const DocumentInfo& info);

  int Pages() const { return static_cast<int>(pages_.size()); }

 private:
  struct Glyph {
    double width = 0;
    char32_t character = 0;
    bool defined = false;
    bool used = false;
  };

  struct CompressorDeleter {
    void operator()(libdeflate_compressor* compressor) const;
  };

  int NewObject();
  bool Deflate(std::string_view data, std::string& out);
  bool StartObject(int id);
  bool Put(std::string_view bytes);
  bool Stream(int id, std::string_view dictionary, std::string_view data);
  void SetColour(Colour colour, bool stroke);
  std::string Widths() const;
  std::string ToUnicode() const;

  Output& out_;
  bool grayscale_;
  bool failed_ = false;
  std::uint64_t offset_ = 0;
  std::vector<std::uint64_t> offsets_{0}; // by object number; 0 is the free head
  std::vector<int> pages_;
  std::vector<Glyph> glyphs_;
  std::string content_;
  std::string buffer_;
  std::string packed_;
  std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor_;
  double pageWidth_ = 0;
  double pageHeight_ = 0;
  double fontSize_ = -1;
  int fontId_ = 0;
  int fontFileId_ = 0;
  std::string fontName_;
  FontFile font_;
  static constexpr int kCatalog = 1;
  static constexpr int kPageTree = 2;
};

} // namespace platform::pdf
