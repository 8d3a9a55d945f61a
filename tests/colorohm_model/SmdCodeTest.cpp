/*
 * Checks SMD resistor codes: three-digit, four-digit and EIA-96 codes, the last being a two-digit
 * E96 index plus a multiplier letter, all decode to ohms, while any other text decodes to nothing.
 * It also checks the encoding direction: every E96 value across nine decades encodes back to its
 * EIA-96 code, and EncodeSmdCodes lists each kind that represents a value exactly. Finally it
 * checks FormatOhms and NearestOnBothSides, which finds each series' standard values just below
 * and above a value and describes them with their percentage offset.
 */
#include "colorohm/model/SmdCode.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace colorohm {
namespace {

// The multiplier letters with their powers of ten, both letters where two mean the same.
const struct {
  char letter;
  int power;
} kLetters[] = {{'Z', -3}, {'Y', -2}, {'R', -2}, {'X', -1}, {'S', -1}, {'A', 0},
                {'B', 1},  {'H', 1},  {'C', 2},  {'D', 3},  {'E', 4},  {'F', 5}};

// Negative powers divide by 10^-power rather than multiply: 102 with power -2 gives 102 / 100 =
// 1.02.
double Scaled(int m, int power) {
  return power >= 0 ? m * std::pow(10.0, power) : m / std::pow(10.0, -power);
}

// Builds a two-digit index with a leading zero: 7 gives "07" and 96 gives "96".
std::string Index(int i) { return {char('0' + i / 10), char('0' + i % 10)}; }

void ExpectSame(double actual, double expected, const std::string& what) {
  // The tolerance is relative at 1e-12, so an expected value of 0 must match exactly.
  EXPECT_NEAR(actual, expected, expected * 1e-12) << what;
}

TEST(SmdCode, EveryEia96CodeWithEveryLetterDecodes) {
  const auto e96 = AllStandardSeries()[5].values;
  ASSERT_EQ(e96.size(), 96u);
  for (int i = 1; i <= 96; ++i) {
    for (const auto& l : kLetters) {
      for (const bool lower : {false, true}) {
        std::string code = Index(i) + l.letter;
        // Shifting from 'A' to 'a' lowercases the letter, which checks that the multiplier letter
        // ignores case.
        if (lower) code[2] = static_cast<char>(code[2] - 'A' + 'a');
        const std::optional<double> value = DecodeSmdCode(code);
        ASSERT_TRUE(value.has_value()) << code;
        ExpectSame(*value, Scaled(e96[i - 1], l.power), code);
      }
    }
  }
}

TEST(SmdCode, EveryE96ValueOverNineDecadesEncodesBackToItsEia96Code) {
  const auto e96 = AllStandardSeries()[5].values;
  // The letter is taken at index power + 3. Where two letters share a power, the encoder is
  // expected to write Y, X and B rather than R, S and H.
  const std::string written = "ZYXABCDEF";
  for (int power = -3; power <= 5; ++power) {
    for (int i = 1; i <= 96; ++i) {
      const double ohms = Scaled(e96[i - 1], power);
      const std::string expected = Index(i) + written[power + 3];
      const std::vector<SmdCode> codes = EncodeSmdCodes(ohms);
      ASSERT_FALSE(codes.empty()) << ohms;
      // The EIA-96 code must come last, and every listed code must decode back to the same ohms.
      EXPECT_EQ(codes.back(), (SmdCode{SmdCodeKind::Eia96, expected})) << ohms;
      for (const SmdCode& code : codes) ExpectSame(*DecodeSmdCode(code.code), ohms, code.code);
    }
  }
}

TEST(SmdCode, DigitCodesWithZerosAndTheDecimalMarkInEachPlace) {
  const struct {
    const char* code;
    double ohms;
  } cases[] = {
      {"472", 4700},  {"100", 10},    {"101", 100}, {"010", 1},      {"220", 22},
      {"000", 0},     {"0", 0},       {"0000", 0},  {"109", 10e9},   {"4701", 4700},
      {"1000", 100},  {"1001", 1000}, {"0100", 10}, {"9999", 999e9}, {"R47", 0.47},
      {"4R7", 4.7},   {"0R1", 0.1},   {"R10", 0.1}, {"R470", 0.47},  {"4R70", 4.7},
      {"47R5", 47.5}, {"470R", 470},  {"1R00", 1},  {"R001", 0.001}, {"0R0", 0},
      {"4r7", 4.7},   {"r47", 0.47},
  };
  // For example, "472" is 47·10² = 4700 and "4701" is 470·10¹. An R marks the decimal point in any
  // place, so "R47" is 0.47 and "47R5" is 47.5.
  for (const auto& c : cases) {
    const std::optional<double> value = DecodeSmdCode(c.code);
    ASSERT_TRUE(value.has_value()) << c.code;
    ExpectSame(*value, c.ohms, c.code);
  }
}

TEST(SmdCode, AnythingElseIsNoCode) {
  // Rejected forms include five digits, two R's, short R forms such as "R4" and "4R", K or M as
  // the decimal mark, EIA-96 indices 00 and 97, letters outside the multiplier set, and any blank,
  // sign or point.
  for (const char* junk :
       {"4R7R", "12345", "",   "01Q", "97A",  "00A",  "1K0",  "4k7",   "R",    "RR",  "R4",
        "4R",   "00",    "47", "4.7", " 472", "472 ", "R4R7", "4R77R", "-472", "4M7", "ABC"})
    EXPECT_FALSE(DecodeSmdCode(junk).has_value()) << '"' << junk << '"';
}

TEST(SmdCode, EncodingGivesEachKindThatDenotesTheValueExactly) {
  using K = SmdCodeKind;
  const struct {
    double ohms;
    std::vector<SmdCode> codes;
  } cases[] = {
      {4700, {{K::ThreeDigit, "472"}, {K::FourDigit, "4701"}}},
      {10e3, {{K::ThreeDigit, "103"}, {K::FourDigit, "1002"}, {K::Eia96, "01C"}}},
      {1, {{K::ThreeDigit, "1R0"}, {K::FourDigit, "1R00"}, {K::Eia96, "01Y"}}},
      {0, {{K::ThreeDigit, "000"}, {K::FourDigit, "0000"}}},
      {0.47, {{K::ThreeDigit, "R47"}, {K::FourDigit, "R470"}}},
      {47.5, {{K::FourDigit, "47R5"}, {K::Eia96, "66X"}}},
      {4750, {{K::FourDigit, "4751"}, {K::Eia96, "66B"}}},
      {12, {{K::ThreeDigit, "120"}, {K::FourDigit, "12R0"}}},
      {99e9, {{K::ThreeDigit, "999"}, {K::FourDigit, "9908"}}},
      {0.1, {{K::ThreeDigit, "R10"}, {K::FourDigit, "R100"}, {K::Eia96, "01Z"}}},
      {10, {{K::ThreeDigit, "100"}, {K::FourDigit, "10R0"}, {K::Eia96, "01X"}}},
      {0.047, {{K::FourDigit, "R047"}}},
      {1.234, {}},
      {0.0001, {}},
      {-4700, {}},
      {1e12, {}},
  };
  // For example, 47.5 is E96 entry 66 (475) with X for 10^-1, giving "66X", and 99e9 gives "9908",
  // or 990·10^8. 1.234 needs four significant figures, and 0.0001, negatives and 1e12 fit no code
  // at all.
  for (const auto& c : cases) EXPECT_EQ(EncodeSmdCodes(c.ohms), c.codes) << c.ohms;
}

TEST(SmdCode, ValuesAreWrittenInTheCalculatorsFormat) {
  // The unit is chosen from the value and the decimal mark is a comma: "472" is 4700 Ω and reads
  // "4,7 kOhms"; "01F" is 100·10^5 = 10 MΩ.
  EXPECT_EQ(FormatOhms(*DecodeSmdCode("472")), "4,7 kOhms");
  EXPECT_EQ(FormatOhms(*DecodeSmdCode("R047")), "0,047 Ohms");
  EXPECT_EQ(FormatOhms(*DecodeSmdCode("01F")), "10 MOhms");
  EXPECT_EQ(FormatOhms(*DecodeSmdCode("000")), "0 Ohms");
}

TEST(NearestOnBothSides, CrossesDecadeLimits) {
  constexpr int kE12 = 2;
  const struct {
    double ohms;
    double below, above;
    const char* belowText;
    const char* aboveText;
  } cases[] = {
      {9950, 8200, 10e3, "8,2 kOhms (-17,59 %)", "10 kOhms (+0,5 %)"},
      {1, 1, 1, "1 Ohms (0 %)", "1 Ohms (0 %)"},
      {1000, 1000, 1000, "1 kOhms (0 %)", "1 kOhms (0 %)"},
      {0.05, 0.047, 0.056, "0,047 Ohms (-6 %)", "0,056 Ohms (+12 %)"},
      {0.95, 0.82, 1, "0,82 Ohms (-13,68 %)", "1 Ohms (+5,26 %)"},
      {999e6, 820e6, 1e9, "820 MOhms (-17,92 %)", "1000 MOhms (+0,1 %)"},
  };
  for (const auto& c : cases) {
    const auto sides = NearestOnBothSides(c.ohms);
    ASSERT_TRUE(sides.has_value()) << c.ohms;
    // Index 2 is E12 in AllStandardSeries order, where index 0 is E3 and index 6 is E192. As a
    // worked case, 9950 lies between 8200, at (8200 − 9950) / 9950 = −17.59 %, and 10000, at +0.5
    // %, with trailing zeros dropped.
    const BothSides& e12 = (*sides)[kE12];
    ExpectSame(e12.below.ohms, c.below, "below " + std::to_string(c.ohms));
    ExpectSame(e12.above.ohms, c.above, "above " + std::to_string(c.ohms));
    EXPECT_EQ(DescribeNearest(e12.below), c.belowText) << c.ohms;
    EXPECT_EQ(DescribeNearest(e12.above), c.aboveText) << c.ohms;
  }
  const auto sides = NearestOnBothSides(9950);
  ExpectSame((*sides)[0].below.ohms, 4700, "E3 below");
  ExpectSame((*sides)[0].above.ohms, 10e3, "E3 above");
  ExpectSame((*sides)[6].below.ohms, 9880, "E192 below");
  ExpectSame((*sides)[6].above.ohms, 10e3, "E192 above");
  // Zero, negative, NaN and infinite values have no neighbours.
  for (double bad : {0.0, -1.0, std::nan(""), double(INFINITY)})
    EXPECT_FALSE(NearestOnBothSides(bad).has_value()) << bad;
}

} // namespace
} // namespace colorohm
