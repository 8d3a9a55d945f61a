/*
 * Writes a PDF in one pass. Begin emits the header, the catalog and the deflated font program.
 * Each BeginPage to EndPage pair collects drawing operators in content_, then writes the page and
 * its stream. Finish writes the font dictionaries, the page tree, the information dictionary, the
 * cross-reference table and the trailer. Every byte passes through Put, which counts offset_ and
 * hands buffer_ to the Output in blocks, while StartObject records each object's offset for the
 * cross-reference table. Text marks glyphs as used, and only glyphs both defined and used reach
 * the widths and the ToUnicode map.
 */
#include "platform/pdf/Writer.h"

#include <libdeflate.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace platform::pdf {
namespace {

// Measured on the pages of a long table: libdeflate's level 1 is three times as fast as zlib's
// fastest level and a little smaller; zlib's default level would take seven times as long for a
// file a third smaller.
constexpr int kDeflateLevel = 1;
// Put hands the buffered bytes to the Output once they reach 64 KiB; Finish also hands over the
// page list in pieces of this size.
constexpr std::size_t kFlushSize = 1 << 16;
constexpr char kHex[] = "0123456789ABCDEF";

// Four uppercase hex digits of the low 16 bits, most significant first: 0x1F60 gives "1F60"; any
// higher bits are dropped by the masks.
void AppendHex16(std::string& out, std::uint32_t value) {
  const char digits[4] = {kHex[value >> 12 & 0xF], kHex[value >> 8 & 0xF], kHex[value >> 4 & 0xF],
                          kHex[value & 0xF]};
  out.append(digits, 4);
}

// A character as UTF-16 code units in hexadecimal: a surrogate pair beyond the first plane.
void AppendUtf16Hex(std::string& out, char32_t c) {
  // Beyond the first plane the code point is split into a surrogate pair: U+1F600 less 0x10000 is
  // 0xF600, whose top ten bits (0x3D) give D83D and whose low ten bits (0x200) give DE00.
  if (c >= 0x10000) {
    AppendHex16(out, 0xD800 + ((c - 0x10000) >> 10));
    AppendHex16(out, 0xDC00 + ((c - 0x10000) & 0x3FF));
  } else {
    AppendHex16(out, c);
  }
}

// A number with at most three decimals and no trailing zeros ("12.5", "-3", "0").
void AppendNumber(std::string& out, double value, int decimals = 2) {
  char digits[32];
  // Fixed notation with `decimals` places; callers pass at least one, so the zeros stripped below
  // always follow a decimal point: 12.50 becomes "12.5", 3.00 becomes "3".
  auto [end, ec] =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
  // A value too long for the buffer is written as 0, so the output still holds a number.
  if (ec != std::errc()) {
    out += '0';
    return;
  }
  char* last = end;
  while (last > digits && last[-1] == '0') --last;
  if (last > digits && last[-1] == '.') --last;
  std::string_view text(digits, static_cast<std::size_t>(last - digits));
  // -0.001 at two places prints "-0.00", which the stripping turns into "-0"; that and an empty
  // text are written as 0.
  if (text == "-0" || text.empty()) text = "0";
  out.append(text);
}

// Like AppendNumber but returning the text, three places by default, for building the font
// descriptor's strings.
std::string Number(double value, int decimals = 3) {
  std::string text;
  AppendNumber(text, value, decimals);
  return text;
}

// A text string as UTF-16 (byte order mark first) in hexadecimal.
std::string TextString(std::string_view utf8) {
  // Decodes UTF-8 by its lead byte and writes each code point as UTF-16: "é" (C3 A9) gives 0x03
  // from the lead under mask 0x1F, then 0x03 << 6 | 0x29 = 0xE9, so the result is <FEFF00E9>.
  std::string hex = "<FEFF";
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
    // A sequence cut off at the end of the text uses only the bytes present, and i still moves
    // past its whole length, which ends the loop.
    for (int k = 1; k < length && i + static_cast<std::size_t>(k) < utf8.size(); ++k) {
      c = c << 6 | (static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]) & 0x3F);
    }
    i += static_cast<std::size_t>(length);
    AppendUtf16Hex(hex, c);
  }
  return hex + ">";
}

} // namespace

void Writer::CompressorDeleter::operator()(libdeflate_compressor* compressor) const {
  libdeflate_free_compressor(compressor);
}

// FlateDecode reads the zlib format.
bool Writer::Deflate(std::string_view data, std::string& out) {
  // The compressor is made on first use and kept for every later stream.
  if (!compressor_) compressor_.reset(libdeflate_alloc_compressor(kDeflateLevel));
  if (!compressor_) return false;
  // The output is sized to the worst-case bound, then cut to the size written; a size of 0 means
  // compression failed.
  out.resize(libdeflate_zlib_compress_bound(compressor_.get(), data.size()));
  const std::size_t size =
      libdeflate_zlib_compress(compressor_.get(), data.data(), data.size(), out.data(), out.size());
  out.resize(size);
  return size != 0;
}

Writer::Writer(Output& out, bool grayscale) : out_(out), grayscale_(grayscale) {
  // Objects 1 and 2 are reserved for the catalog and page tree, so NewObject hands out numbers
  // from 3.
  offsets_.resize(kPageTree + 1, 0);
}

int Writer::NewObject() {
  // The new object's offset stays 0 until StartObject records where it begins.
  offsets_.push_back(0);
  return static_cast<int>(offsets_.size()) - 1;
}

bool Writer::Put(std::string_view bytes) {
  buffer_.append(bytes);
  // offset_ counts every byte given, flushed or not, so it is the file position of the next byte.
  // After a failed write failed_ stays set and later blocks are dropped, while offsets keep
  // counting.
  offset_ += bytes.size();
  if (buffer_.size() >= kFlushSize) {
    if (!failed_ && !out_.Write(buffer_)) failed_ = true;
    buffer_.clear();
  }
  return !failed_;
}

bool Writer::StartObject(int id) {
  // Finish writes this offset into the cross-reference table.
  offsets_[static_cast<std::size_t>(id)] = offset_;
  return Put(std::to_string(id) + " 0 obj\n");
}

bool Writer::Stream(int id, std::string_view dictionary, std::string_view data) {
  // packed_ is reused for each stream, so its storage is not allocated again for every page.
  std::string& packed = packed_;
  // Compressing before StartObject means a failed compression writes no partial object.
  if (!Deflate(data, packed)) {
    failed_ = true;
    return false;
  }
  StartObject(id);
  Put("<<");
  Put(dictionary);
  Put(" /Filter /FlateDecode /Length " + std::to_string(packed.size()) + " >>\nstream\n");
  Put(packed);
  return Put("\nendstream\nendobj\n");
}

bool Writer::Begin(const FontFile& font) {
  font_ = font;
  // The copy keeps the metrics for Finish but not the font program, which goes into its stream
  // below and is not needed again.
  font_.data.clear(); // written once, here
  // The font and the font file take numbers 3 and 4, before any page, so every page can refer to
  // the font.
  fontId_ = NewObject();
  fontFileId_ = NewObject();
  Put("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
  StartObject(kCatalog);
  Put("<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
  // One slot per glyph id, at least one; DefineGlyph and Text ignore ids beyond it.
  glyphs_.assign(static_cast<std::size_t>(std::max(font.glyphCount, 1)), Glyph{});
  // /Length1 is the length of the font program before compression.
  return Stream(fontFileId_, " /Length1 " + std::to_string(font.data.size()), font.data);
}

void Writer::DefineGlyph(std::uint16_t glyph, double width, char32_t character) {
  // Ids beyond the font's glyph count are ignored.
  if (glyph >= glyphs_.size()) return;
  Glyph& g = glyphs_[glyph];
  if (g.defined) return; // the first character drawn with a glyph is the one it reads as
  g = {width, character, true, false};
}

void Writer::BeginPage(double width, double height) {
  pageWidth_ = width;
  pageHeight_ = height;
  content_.clear();
  // -1 matches no size, so the first Text of each page writes Tf again, as each page's content
  // stream starts without text state.
  fontSize_ = -1;
}

void Writer::Transform(double a, double b, double c, double d, double e, double f) {
  for (const double value : {a, b, c, d, e, f}) {
    // Six places keep the matrix precise, where positions elsewhere use two.
    AppendNumber(content_, value, 6);
    content_ += ' ';
  }
  content_ += "cm\n";
}

void Writer::SetColour(Colour colour, bool stroke) {
  if (grayscale_) {
    // The weights 11, 16 and 5 add up to 32, so white stays 255; pure red gives 255 × 11 / 32 = 87
    // in integer division, written as 0.341.
    const int grey = (colour.red * 11 + colour.green * 16 + colour.blue * 5) / 32;
    AppendNumber(content_, grey / 255.0, 3);
    content_ += stroke ? " G\n" : " g\n";
    return;
  }
  for (const std::uint8_t value : {colour.red, colour.green, colour.blue}) {
    AppendNumber(content_, value / 255.0, 3);
    content_ += ' ';
  }
  content_ += stroke ? "RG\n" : "rg\n";
}

void Writer::FillRectangle(double x, double y, double width, double height, Colour colour) {
  // q and Q save and restore the graphics state, so the colour set here does not carry into later
  // drawing.
  content_ += "q\n";
  SetColour(colour, false);
  for (const double value : {x, y, width, height}) {
    AppendNumber(content_, value);
    content_ += ' ';
  }
  content_ += "re f\nQ\n";
}

void Writer::Line(double x1, double y1, double x2, double y2, double width, Colour colour) {
  content_ += "q\n";
  SetColour(colour, true);
  AppendNumber(content_, width);
  // w sets the line width, and 2 J the projecting square cap.
  content_ += " w 2 J\n";
  AppendNumber(content_, x1);
  content_ += ' ';
  AppendNumber(content_, y1);
  content_ += " m ";
  AppendNumber(content_, x2);
  content_ += ' ';
  AppendNumber(content_, y2);
  content_ += " l S\nQ\n";
}

void Writer::Text(double x, double y, double size, std::span<const std::uint16_t> glyphs) {
  if (glyphs.empty()) return;
  // The font and its size are text state, kept from one text object to the next.
  if (size != fontSize_) {
    // Tf is written outside the text object, so it holds for later text objects on the page until
    // the size changes.
    content_ += "/F1 ";
    AppendNumber(content_, size, 3);
    content_ += " Tf\n";
    fontSize_ = size;
  }
  // BT resets the text matrix, so Td moves to (x, y) from the origin of the current
  // transformation.
  content_ += "BT ";
  AppendNumber(content_, x);
  content_ += ' ';
  AppendNumber(content_, y);
  content_ += " Td <";
  for (const std::uint16_t glyph : glyphs) {
    // Each glyph id is a two-byte code under Identity-H, written as four hex digits. It is marked
    // used so Finish includes its width and character.
    AppendHex16(content_, glyph);
    if (glyph < glyphs_.size()) glyphs_[glyph].used = true;
  }
  content_ += "> Tj ET\n";
}

bool Writer::EndPage() {
  // The page and its contents stream take new numbers; the page names its contents before the
  // stream is written, which the cross-reference table allows.
  const int page = NewObject();
  const int contents = NewObject();
  pages_.push_back(page);
  StartObject(page);
  std::string dictionary = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ";
  AppendNumber(dictionary, pageWidth_, 3);
  dictionary += ' ';
  AppendNumber(dictionary, pageHeight_, 3);
  // Every page names the font F1, the name Text selects it by; the parent is the page tree, object
  // 2.
  dictionary += "] /Resources << /Font << /F1 " + std::to_string(fontId_) +
                " 0 R >> /ProcSet [/PDF /Text] >> /Contents " + std::to_string(contents) +
                " 0 R >>\nendobj\n";
  Put(dictionary);
  const bool written = Stream(contents, "", content_);
  // The operators are dropped once written, so only one page's content is held at a time.
  content_.clear();
  return written;
}

std::string Writer::Widths() const {
  // Runs of consecutive glyphs: first [w1 w2 ...].
  std::string widths = "[";
  std::size_t glyph = 0;
  while (glyph < glyphs_.size()) {
    if (!glyphs_[glyph].used || !glyphs_[glyph].defined) {
      ++glyph;
      continue;
    }
    // Each run starts with its first id: with glyphs 3, 4 and 7 used and defined the result is [3
    // [w3 w4]\n7 [w7]\n]. Glyphs not listed take /DW 1000.
    widths += std::to_string(glyph) + " [";
    for (; glyph < glyphs_.size() && glyphs_[glyph].used && glyphs_[glyph].defined; ++glyph) {
      AppendNumber(widths, glyphs_[glyph].width, 3);
      widths += ' ';
    }
    // Replaces the space after the run's last width with its closing bracket.
    widths.back() = ']';
    widths += '\n';
  }
  return widths + "]";
}

std::string Writer::ToUnicode() const {
  std::vector<std::string> entries;
  for (std::size_t glyph = 0; glyph < glyphs_.size(); ++glyph) {
    const Glyph& g = glyphs_[glyph];
    // A glyph defined with character 0 can be drawn but gets no text mapping.
    if (!g.used || !g.defined || g.character == 0) continue;
    std::string entry = "<";
    AppendHex16(entry, static_cast<std::uint32_t>(glyph));
    entry += "> <";
    AppendUtf16Hex(entry, g.character);
    entries.push_back(entry + ">\n");
  }
  // The codespace is two bytes wide, matching the Identity-H glyph ids the pages use.
  std::string cmap =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  // At most a hundred entries a block.
  for (std::size_t first = 0; first < entries.size(); first += 100) {
    // With 250 entries the blocks hold 100, 100 and 50.
    const std::size_t count = std::min<std::size_t>(100, entries.size() - first);
    cmap += std::to_string(count) + " beginbfchar\n";
    for (std::size_t k = first; k < first + count; ++k) cmap += entries[k];
    cmap += "endbfchar\n";
  }
  return cmap + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

bool Writer::Finish(const DocumentInfo& info) {
  // The descriptor's metrics are in thousandths of the em: with 2048 units per em, an ascent of
  // 1900 becomes 927.734.
  const double scale = 1000.0 / font_.unitsPerEm;
  // These numbers are taken after every page's, so they come last in the cross-reference table.
  const int descendant = NewObject();
  const int descriptor = NewObject();
  const int toUnicode = NewObject();
  const int information = NewObject();
  const std::string name = "/" + font_.postScriptName;

  // The font object was numbered in Begin, and every page already names it. It is written only
  // now, with the descendant font and ToUnicode map it refers to.
  StartObject(fontId_);
  Put("<< /Type /Font /Subtype /Type0 /BaseFont " + name +
      " /Encoding /Identity-H /DescendantFonts [" + std::to_string(descendant) +
      " 0 R] /ToUnicode " + std::to_string(toUnicode) + " 0 R >>\nendobj\n");
  StartObject(descendant);
  Put("<< /Type /Font /Subtype /CIDFontType2 /BaseFont " + name +
      " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
      " /FontDescriptor " +
      std::to_string(descriptor) + " 0 R /CIDToGIDMap /Identity /DW 1000\n/W " + Widths() +
      " >>\nendobj\n");
  StartObject(descriptor);
  // /Flags 4 is the symbolic flag; /FontFile2 refers to the font program stream written by Begin.
  Put("<< /Type /FontDescriptor /FontName " + name + " /Flags 4 /FontBBox [" +
      Number(font_.box[0] * scale) + " " + Number(font_.box[1] * scale) + " " +
      Number(font_.box[2] * scale) + " " + Number(font_.box[3] * scale) + "] /ItalicAngle " +
      Number(font_.italicAngle) + " /Ascent " + Number(font_.ascent * scale) + " /Descent " +
      Number(font_.descent * scale) + " /CapHeight " + Number(font_.capHeight * scale) +
      " /StemV 80 /FontFile2 " + std::to_string(fontFileId_) + " 0 R >>\nendobj\n");
  Stream(toUnicode, "", ToUnicode());

  // The page tree, object 2, is written only once the number of pages is known.
  StartObject(kPageTree);
  Put("<< /Type /Pages /Count " + std::to_string(pages_.size()) + " /Kids [");
  std::string kids;
  for (const int page : pages_) {
    kids += std::to_string(page) + " 0 R ";
    // The page references are handed over in pieces of about kFlushSize, so a long document never
    // builds them as one string.
    if (kids.size() >= kFlushSize) {
      Put(kids);
      kids.clear();
    }
  }
  Put(kids + "] >>\nendobj\n");

  StartObject(information);
  std::string dictionary = "<<";
  if (!info.title.empty()) dictionary += " /Title " + TextString(info.title);
  // The author is written as both /Author and /Creator; empty fields are left out.
  if (!info.author.empty()) {
    dictionary += " /Author " + TextString(info.author) + " /Creator " + TextString(info.author);
  }
  if (!info.producer.empty()) dictionary += " /Producer " + TextString(info.producer);
  Put(dictionary + " >>\nendobj\n");

  const std::uint64_t xref = offset_;
  // Object 0 is the free head with generation 65535; the entries that follow start at object 1.
  Put("xref\n0 " + std::to_string(offsets_.size()) + "\n0000000000 65535 f \n");
  char entry[24];
  for (std::size_t id = 1; id < offsets_.size(); ++id) {
    // Each entry is a ten-digit offset, generation 00000 and n, 20 bytes with its line end.
    std::snprintf(entry, sizeof entry, "%010llu 00000 n \n",
                  static_cast<unsigned long long>(offsets_[id]));
    Put(entry);
  }
  Put("trailer\n<< /Size " + std::to_string(offsets_.size()) + " /Root 1 0 R /Info " +
      std::to_string(information) + " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
  // Put writes only full blocks, so what is left in the buffer goes out here; a failure at any
  // earlier step is reported here too.
  if (!failed_ && !buffer_.empty() && !out_.Write(buffer_)) failed_ = true;
  buffer_.clear();
  return !failed_;
}

} // namespace platform::pdf
