// RtfPlainText against what word processors give for their own documents, and small documents
// for the parts of RTF they do not use.

#include "tallyra/core/Rtf.h"
#include "tests/tallyra_core/DataFiles.h"

#include <gtest/gtest.h>

namespace tallyra {
namespace {

std::string Fixture(const std::string& name) {
  return test::ReadFile(std::string(RTF_FIXTURES) + "/" + name);
}

// The renderings end the last paragraph with one line end; blank lines that only close the
// document are no text.
std::string WithOneFinalLineEnd(std::string text) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text + "\n";
}

class WordProcessorDocument : public testing::TestWithParam<const char*> {};

TEST_P(WordProcessorDocument, GivesTheWordProcessorsText) {
  const std::string name = GetParam();
  const std::string expected = Fixture(name + ".txt");
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(WithOneFinalLineEnd(RtfPlainText(Fixture(name + ".rtf"))), expected);
}

INSTANTIATE_TEST_SUITE_P(Rtf, WordProcessorDocument,
                         testing::Values("lo_plain", "lo_accents_fr", "lo_bold_italic",
                                         "lo_table_tabs", "abw_resistances_fr"));

TEST(Rtf, SmallDocuments) {
  const struct {
    const char* rtf;
    const char* text;
  } cases[] = {
      {R"({\rtf1\ansi caf\'e9\par fin})", "caf\xC3\xA9\nfin"},
      {R"({\rtf1 a\line b\tab c})", "a\nb\tc"},
      // \u with the default fallback count of 1, and a negative value.
      {R"({\rtf1 \u937?\u-3913?})", "\xCE\xA9\xEF\x82\xB7"},
      // \uc2: two fallback characters, a \'hh counting as one; the count ends with its group.
      {R"({\rtf1 {\uc2\u8805\'3e=} x\u8364?})", "\xE2\x89\xA5 x\xE2\x82\xAC"},
      {R"({\rtf1\uc0 \u8364 E})",
       "\xE2\x82\xAC"
       "E"},
      // A surrogate pair.
      {R"({\rtf1 \u-10179?\u-8704?})", "\xF0\x9F\x98\x80"},
      // \bin data is skipped whole, braces and backslashes included.
      {"{\\rtf1 a{\\bin5 }{\\x}b}", "ab"},
      {R"({\rtf1 a{\pict\pngblip 89504e47}b{\*\shppict{\pict 00}}c{\nonshppict{\pict 00}}d})",
       "abcd"},
      // A field keeps its result, not its instruction.
      {R"({\rtf1 {\field{\*\fldinst HYPERLINK "http://x"}{\fldrslt lien}}})", "lien"},
      // \'hh in the code page of the document, then of the current font.
      {R"({\rtf1\ansi\ansicpg1251 \'c0})", "\xD0\x90"},
      {R"({\rtf1\ansi{\fonttbl{\f0 Arial;}{\f1\fcharset161 Greek;}}\f1 \'e1\f0 \'e1})",
       "\xCE\xB1\xC3\xA1"},
      {R"({\rtf1 \{\}\\})", "{}\\"},
      {R"({\rtf1 {\info{\title T}}{\colortbl;\red0;}{\stylesheet{\s0 Normal;}}x})", "x"},
      {R"({\rtf1 cut \'e)", "cut "},
  };
  for (const auto& c : cases) EXPECT_EQ(RtfPlainText(c.rtf), c.text) << c.rtf;
}

// \uN values that name no character (below -32768 or above 65535, a surrogate half without its
// other half) come out as U+FFFD, never as bytes that are not UTF-8.
TEST(Rtf, UnicodeValueOutsideSixteenBitsOrUnpairedSurrogateGivesReplacementCharacter) {
  const struct {
    const char* rtf;
    const char* text;
  } cases[] = {
      {R"({\rtf1 a\u-80704?b})",
       "a\xEF\xBF\xBD"
       "b"},
      {R"({\rtf1 a\u70000?b})",
       "a\xEF\xBF\xBD"
       "b"},
      {R"({\rtf1 a\u-8704?b})",
       "a\xEF\xBF\xBD"
       "b"},
      {R"({\rtf1 a\u-10179?\u8364?b})",
       "a\xEF\xBF\xBD\xE2\x82\xAC"
       "b"},
      {R"({\rtf1 \u-10179?\u-10179?\u-8704?})", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
  };
  for (const auto& c : cases) EXPECT_EQ(RtfPlainText(c.rtf), c.text) << c.rtf;
}

TEST(Rtf, RtfToTextTakesRtfInAnyCaseAndPlainValuesUnchanged) {
  EXPECT_EQ(RtfToText(R"({\RtF1 Titre})"), "Titre");
  EXPECT_EQ(RtfToText("{\\rtfx"), "");
  EXPECT_EQ(RtfToText("Qu'est-ce qu'un \xE9l\xE8ve ?"), "Qu'est-ce qu'un \xC3\xA9l\xC3\xA8ve ?");
  EXPECT_EQ(RtfToText(" {\\rtf1 x}"), " {\\rtf1 x}");
}

} // namespace
} // namespace tallyra
