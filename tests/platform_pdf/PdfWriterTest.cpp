#include "platform/pdf/TrueType.h"
#include "platform/pdf/Writer.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

using platform::pdf::Colour;
using platform::pdf::FontFile;
using platform::pdf::StringOutput;
using platform::pdf::TrueTypeFont;
using platform::pdf::Writer;

namespace {

constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// DejaVu Sans's glyphs for 'A', 'B' and 'e' (the Macintosh order of its first glyphs).
constexpr std::uint16_t kA = 36;
constexpr std::uint16_t kB = 37;
constexpr std::uint16_t kE = 72;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t Big(std::string_view data, std::size_t at, int bytes) {
  std::uint32_t value = 0;
  for (int k = 0; k < bytes; ++k) {
    value = value << 8 | static_cast<unsigned char>(data[at + static_cast<std::size_t>(k)]);
  }
  return value;
}

// The tables of an sfnt file by tag.
std::map<std::string, std::string> Tables(const std::string& file) {
  std::map<std::string, std::string> tables;
  const std::uint32_t count = Big(file, 4, 2);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t record = 12 + 16 * static_cast<std::size_t>(i);
    tables[file.substr(record, 4)] =
        file.substr(Big(file, record + 8, 4), Big(file, record + 12, 4));
  }
  return tables;
}

std::optional<FontFile> FontFrom(std::map<std::string, std::string> tables) {
  return TrueTypeFont(
      [&tables](std::string_view tag) {
        const auto found = tables.find(std::string(tag));
        return found == tables.end() ? std::string() : found->second;
      },
      "DejaVu Sans");
}

// The command's standard output.
std::string Shell(const std::string& command) {
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
      output.append(buffer, got);
    }
    ::pclose(pipe);
  }
  return output;
}

// A page rendered at 72 dpi, rows of red, green and blue bytes.
struct Picture {
  int width = 0;
  int height = 0;
  std::string pixels;
  Colour At(int x, int y) const {
    const std::size_t at = 3 * static_cast<std::size_t>(y * width + x);
    return {static_cast<std::uint8_t>(pixels[at]), static_cast<std::uint8_t>(pixels[at + 1]),
            static_cast<std::uint8_t>(pixels[at + 2])};
  }
  bool Inked(int x, int y) const { return At(x, y).red < 128; }
};

Picture Render(const std::string& pdf, const std::string& stem) {
  Shell("pdftoppm -r 72 -singlefile '" + pdf + "' '" + stem + "'");
  const std::string ppm = ReadAll(stem + ".ppm");
  Picture picture;
  int max = 0;
  int consumed = 0;
  if (std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &picture.width, &picture.height, &max, &consumed) !=
      3) {
    return {};
  }
  picture.pixels = ppm.substr(static_cast<std::size_t>(consumed) + 1);
  return picture;
}

class PdfWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fontFile_ = ReadAll(kFontPath);
    if (fontFile_.empty()) GTEST_SKIP() << kFontPath << " is missing";
    font_ = FontFrom(Tables(fontFile_));
    ASSERT_TRUE(font_);
  }

  std::string Save(const std::string& name, const std::string& bytes) {
    return folder_.Write(name, bytes);
  }

  test_support::TempFolder folder_;
  std::string fontFile_;
  std::optional<FontFile> font_;
};

// Reads the same tables back, each checksum right, and the whole file's sum is TrueType's magic
// number once head holds the adjustment.
TEST_F(PdfWriterTest, FontFileIsRebuiltWithItsTablesAndChecksums) {
  const std::map<std::string, std::string> original = Tables(fontFile_);
  const std::map<std::string, std::string> rebuilt = Tables(font_->data);
  for (const char* tag : {"glyf", "loca", "hmtx", "cmap", "fpgm", "prep", "cvt "}) {
    ASSERT_TRUE(original.count(tag)) << tag;
    EXPECT_EQ(rebuilt.at(tag), original.at(tag)) << tag;
  }
  std::uint32_t sum = 0;
  for (std::size_t at = 0; at + 4 <= font_->data.size(); at += 4) sum += Big(font_->data, at, 4);
  EXPECT_EQ(font_->data.size() % 4, 0u);
  EXPECT_EQ(sum, 0xB1B0AFBAu);
  EXPECT_EQ(font_->postScriptName, "DejaVuSans");
  EXPECT_EQ(font_->unitsPerEm, 2048);
  EXPECT_GT(font_->glyphCount, 3000);
}

// A CFF font (outlines in 'CFF ', no 'glyf') or a font missing a table TrueType needs cannot be
// embedded as a TrueType font.
TEST_F(PdfWriterTest, FontWithoutTrueTypeOutlinesIsRefused) {
  for (const char* missing : {"glyf", "loca", "head", "hmtx"}) {
    std::map<std::string, std::string> tables = Tables(fontFile_);
    tables.erase(missing);
    if (std::string(missing) == "glyf") tables["CFF "] = "not read";
    EXPECT_FALSE(FontFrom(tables)) << missing;
  }
}

// Three pages read by poppler and qpdf without a warning (offsets, lengths, the font), the text
// extracted through the glyphs' character mapping, accents included, page after page.
TEST_F(PdfWriterTest, PagesAreWellFormedAndTheirTextReadsBack) {
  StringOutput out;
  Writer writer(out, false);
  ASSERT_TRUE(writer.Begin(*font_));
  writer.DefineGlyph(kA, 684, U'\u00C9'); // shown as 'A', read as 'É'
  writer.DefineGlyph(kB, 686, U'l');
  writer.DefineGlyph(kE, 615, U'\u00E8');
  const std::vector<std::uint16_t> word = {kA, kB, kE, 3};
  for (int page = 0; page < 3; ++page) {
    writer.BeginPage(595, 842);
    writer.FillRectangle(50, 700, 200, 40, {0xDF, 0xF1, 0xFF});
    writer.Text(60, 710, 12, word);
    std::vector<std::uint16_t> number(static_cast<std::size_t>(page + 1), kB);
    writer.Text(60, 600, 12, number);
    writer.Line(300, 100, 300, 800, 1, {0xDF, 0xF1, 0xFF});
    ASSERT_TRUE(writer.EndPage());
  }
  ASSERT_TRUE(writer.Finish({"R\xC3\xA9sultats", "Tallyra", "Tallyra"}));
  EXPECT_EQ(writer.Pages(), 3);
  const std::string path = Save("three.pdf", out.text);

  EXPECT_EQ(Shell("pdfinfo '" + path + "' 2>&1 >/dev/null"), "");
  const std::string info = Shell("pdfinfo '" + path + "'");
  EXPECT_NE(info.find("Pages:           3\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Title:           R\xC3\xA9sultats\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Author:          Tallyra\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Page size:       595 x 842 pts (A4)"), std::string::npos) << info;
  const std::string check = Shell("qpdf --check '" + path + "' 2>&1");
  EXPECT_NE(check.find("No syntax or stream encoding errors"), std::string::npos) << check;
  EXPECT_EQ(check.find("WARNING"), std::string::npos) << check;
  const std::string fonts = Shell("pdffonts '" + path + "'");
  EXPECT_NE(fonts.find("DejaVuSans"), std::string::npos) << fonts;
  // Embedded whole (not a subset), with a character mapping.
  EXPECT_NE(fonts.find("CID TrueType      Identity-H       yes no  yes"), std::string::npos)
      << fonts;

  EXPECT_EQ(
      Shell("pdftotext '" + path + "' -"),
      "\xC3\x89l\xC3\xA8\n\nl\n\n\f\xC3\x89l\xC3\xA8\n\nll\n\n\f\xC3\x89l\xC3\xA8\n\nlll\n\n\f");
}

// Each glyph advances by the width defined for it: a word drawn whole and the same word drawn a
// glyph at a time at the defined advances make the same pixels. Grey, when asked, paints the
// colour's grey.
TEST_F(PdfWriterTest, TextAdvancesByTheDefinedWidthsAndGreyIsGrey) {
  for (const bool grayscale : {false, true}) {
    StringOutput out;
    Writer writer(out, grayscale);
    ASSERT_TRUE(writer.Begin(*font_));
    // Wider than the font's own advances, so that the font's would not do.
    writer.DefineGlyph(kA, 1100, U'A');
    writer.DefineGlyph(kB, 900, U'B');
    writer.BeginPage(200, 200);
    // Drawing in pixels of a 144 dpi page, as a layout does.
    writer.Transform(0.5, 0, 0, 0.5, 0, 0);
    const std::vector<std::uint16_t> whole = {kA, kB, kA};
    writer.Text(20, 300, 48, whole);
    const std::uint16_t a = kA;
    const std::uint16_t b = kB;
    writer.Text(20, 150, 48, {&a, 1});
    writer.Text(20 + 1.1 * 48, 150, 48, {&b, 1});
    writer.Text(20 + 2.0 * 48, 150, 48, {&a, 1});
    writer.FillRectangle(0, 0, 400, 60, {0xDF, 0xF1, 0xFF});
    ASSERT_TRUE(writer.EndPage());
    ASSERT_TRUE(writer.Finish({}));
    const Picture page = Render(Save("widths.pdf", out.text), folder_.File("widths"));
    ASSERT_EQ(page.width, 200);
    int inked = 0;
    int right = 0;
    for (int y = 0; y < 75; ++y) {
      for (int x = 0; x < 200; ++x) {
        // Line y of the whole word (baseline 50 points below the top) against line y + 75.
        ASSERT_EQ(page.Inked(x, y), page.Inked(x, y + 75)) << x << "," << y;
        if (page.Inked(x, y)) {
          ++inked;
          right = std::max(right, x);
        }
      }
    }
    EXPECT_GT(inked, 100);
    // The third glyph starts 1100 + 900 thousandths of 24 points after the first (10 points in),
    // not at the font's own 1370.
    EXPECT_GT(right, 10 + 48 + 10);
    const Colour band = page.At(100, 190);
    const int grey = (0xDF * 11 + 0xF1 * 16 + 0xFF * 5) / 32;
    if (grayscale) {
      EXPECT_NEAR(band.red, grey, 1);
      EXPECT_NEAR(band.green, grey, 1);
      EXPECT_NEAR(band.blue, grey, 1);
    } else {
      EXPECT_NEAR(band.red, 0xDF, 1);
      EXPECT_NEAR(band.green, 0xF1, 1);
      EXPECT_NEAR(band.blue, 0xFF, 1);
    }
  }
}

// An output that refuses its bytes fails the document instead of losing pages unseen.
TEST_F(PdfWriterTest, RefusedOutputFailsTheDocument) {
  class Refusing : public platform::pdf::Output {
   public:
    bool Write(std::string_view bytes) override {
      written += bytes.size();
      return written < 100000;
    }
    std::size_t written = 0;
  } out;
  Writer writer(out, false);
  (void)writer.Begin(*font_);
  writer.BeginPage(595, 842);
  (void)writer.EndPage();
  EXPECT_FALSE(writer.Finish({}));
  EXPECT_GE(out.written, 100000u);
}

} // namespace
