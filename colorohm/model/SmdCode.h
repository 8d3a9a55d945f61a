#pragma once
// The marking codes of surface-mount resistors, both ways, and the nearest standard values on
// both sides of a value across decade limits. Values are in ohms.
//
// Codes read, any case:
//   three digits   two significant digits and a power of ten: "472" 4,7 kOhms, "000" 0 Ohm
//   four digits    three significant digits and a power of ten: "4701" 4,7 kOhms
//   R notation     R as the decimal mark, three or four characters: "4R7", "R47", "0R1", "1R00"
//   EIA-96         two digits indexing the E96 values 100..976 and a multiplier letter: Z 0,001,
//                  Y or R 0,01, X or S 0,1, A 1, B or H 10, C 100, D 1 000, E 10 000, F 100 000
// "0" alone is 0 Ohm too. Two digits then R ("47R") are an EIA-96 code, as the marking standard
// has them (3,01 Ohms), not 47 Ohms.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "colorohm/model/StandardSeries.h"
#include "colorohm/model/ValueConversion.h"

namespace colorohm {

enum class SmdCodeKind { ThreeDigit, FourDigit, Eia96 };

struct SmdCode {
  SmdCodeKind kind;
  std::string code;
  bool operator==(const SmdCode&) const = default;
};

// "3-digit", "4-digit", "eia96".
std::string_view SmdCodeKindName(SmdCodeKind kind);

// The value the code denotes; none when it is no code (the caller says "code illisible").
std::optional<double> DecodeSmdCode(std::string_view code);

// Every code that denotes ohms exactly, one per kind at most, in the order of SmdCodeKind: three
// digits (R notation below 10 Ohms) only when two significant digits suffice, four digits (R
// notation below 100 Ohms) when three do, EIA-96 only for an E96 value, with its first letter
// where two mean the same. None for a negative value or one finer than the codes can mark.
std::vector<SmdCode> EncodeSmdCodes(double ohms);

// A value as the value field takes it: the unit by its size, up to three decimals ("0,047" in
// Ohms, "4,7" in kOhms), so that a code's value keeps all its digits.
ValueText FieldValueOf(double ohms);
// The same with its unit word, "4,7 kOhms", "0,047 Ohms".
std::string FormatOhms(double ohms);

struct NearestValue {
  double ohms = 0;
  double deviationPercent = 0; // (value - typed) / typed × 100
};

struct BothSides {
  NearestValue below; // the largest series value not above the typed one
  NearestValue above; // the smallest series value not below it
};

// For each series E3..E192, the nearest values on both sides of ohms across decade limits (9,95
// kOhms in E12: 8,2 kOhms and 10 kOhms); none for a value that is not positive and finite.
std::optional<std::array<BothSides, kSeriesCount>> NearestOnBothSides(double ohms);

// "8,2 kOhms (-17,59 %)": a nearest value and its deviation with two decimals.
std::string DescribeNearest(const NearestValue& value);

} // namespace colorohm
