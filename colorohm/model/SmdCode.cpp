#include "colorohm/model/SmdCode.h"

#include "colorohm/model/ColourCode.h"
#include "colorohm/model/NumberFormat.h"

#include <algorithm>
#include <cmath>

namespace colorohm {
namespace {

// EIA-96's multiplier letters from 10^-3 to 10^5; the first of each pair is the one written.
constexpr std::string_view kEiaLetters = "ZYXABCDEF";
constexpr int kLowestEiaExponent = -3;

// Two values this close (relative) are the same value: a typed 4,7 and the series' 470 × 10^-2
// may differ in their last bit.
constexpr double kSameValue = 1e-12;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// m × 10^e, dividing by an exact power for negative exponents.
double Scale(double m, int e) { return e >= 0 ? m * std::pow(10.0, e) : m / std::pow(10.0, -e); }

std::span<const int> E96() { return AllStandardSeries()[5].values; }

std::optional<int> EiaExponent(char letter) {
  switch (letter) {
    case 'R':
      return -2;
    case 'S':
      return -1;
    case 'H':
      return 1;
    default:
      break;
  }
  const std::size_t at = kEiaLetters.find(letter);
  if (at == std::string_view::npos) return std::nullopt;
  return static_cast<int>(at) + kLowestEiaExponent;
}

std::optional<double> DecodeEia96(std::string_view code) {
  const int index = (code[0] - '0') * 10 + (code[1] - '0');
  const std::optional<int> exponent = EiaExponent(code[2]);
  if (index < 1 || index > static_cast<int>(E96().size()) || !exponent) return std::nullopt;
  return Scale(E96()[static_cast<std::size_t>(index - 1)], *exponent);
}

// Digits around one R, three or four characters in all: the R is the decimal mark.
std::optional<double> DecodeRNotation(std::string_view code, std::size_t r) {
  if (code.size() < 3 || code.size() > 4 || code.find('R', r + 1) != std::string_view::npos)
    return std::nullopt;
  std::string digits(code.substr(0, r));
  digits += code.substr(r + 1);
  if (!std::all_of(digits.begin(), digits.end(), IsDigit)) return std::nullopt;
  return Scale(std::stod(digits), -static_cast<int>(code.size() - 1 - r));
}

// The digits of a value as significand and power: 4 700 000 mΩ is 47 and 5.
struct Digits {
  long long significand = 0;
  int power = 0;
  int count = 0; // digits of the significand
};

// The value in whole milliohms as significant digits; none when it has finer parts or is too
// large to count in them.
std::optional<Digits> DigitsOf(double ohms) {
  const double milliohms = ohms * 1e3;
  if (!(milliohms >= 1) || milliohms > 1e17) return std::nullopt;
  const double whole = std::round(milliohms);
  if (std::fabs(milliohms - whole) > kSameValue * milliohms) return std::nullopt;
  Digits d;
  d.significand = static_cast<long long>(whole);
  while (d.significand % 10 == 0) {
    d.significand /= 10;
    ++d.power;
  }
  d.power -= 3; // back to ohms
  d.count = static_cast<int>(std::to_string(d.significand).size());
  return d;
}

// The code of `width` digits for the value: significant digits and a power of ten, or below
// 10^(width - 1) ohms the value itself with R as its decimal mark ("4R7", "R047"); none when the
// value needs more digits or a power out of reach.
std::optional<std::string> DigitCode(const Digits& d, int width) {
  if (d.count > width) return std::nullopt;
  long long m = d.significand;
  for (int i = d.count; i < width; ++i) m *= 10;
  const int e = d.power - (width - d.count);
  if (e >= 0) {
    if (e > 9) return std::nullopt;
    return std::to_string(m) + static_cast<char>('0' + e);
  }
  // Digits before the mark: those of the integer part, none below one ohm.
  const int before = std::max(0, d.count + d.power);
  const int after = width - before;
  if (d.power + after < 0) return std::nullopt;
  long long all = d.significand;
  for (int i = 0; i < d.power + after; ++i) all *= 10;
  std::string digits = std::to_string(all);
  digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
  digits.insert(static_cast<std::size_t>(before), 1, 'R');
  return digits;
}

std::optional<std::string> EiaCode(const Digits& d) {
  if (d.count > 3) return std::nullopt;
  long long m = d.significand;
  for (int i = d.count; i < 3; ++i) m *= 10;
  const int e = d.power - (3 - d.count);
  const auto table = E96();
  const auto at = std::find(table.begin(), table.end(), m);
  const int letter = e - kLowestEiaExponent;
  if (at == table.end() || letter < 0 || letter >= static_cast<int>(kEiaLetters.size()))
    return std::nullopt;
  const int index = static_cast<int>(at - table.begin()) + 1;
  return std::string{static_cast<char>('0' + index / 10), static_cast<char>('0' + index % 10),
                     kEiaLetters[static_cast<std::size_t>(letter)]};
}

} // namespace

std::string_view SmdCodeKindName(SmdCodeKind kind) {
  switch (kind) {
    case SmdCodeKind::ThreeDigit:
      return "3-digit";
    case SmdCodeKind::FourDigit:
      return "4-digit";
    case SmdCodeKind::Eia96:
      break;
  }
  return "eia96";
}

std::optional<double> DecodeSmdCode(std::string_view text) {
  std::string code(text);
  for (char& c : code)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (code == "0" || code == "000" || code == "0000") return 0.0;
  if (code.size() == 3 && IsDigit(code[0]) && IsDigit(code[1]) && !IsDigit(code[2]))
    return DecodeEia96(code);
  if (const std::size_t r = code.find('R'); r != std::string::npos) return DecodeRNotation(code, r);
  if ((code.size() != 3 && code.size() != 4) || !std::all_of(code.begin(), code.end(), IsDigit))
    return std::nullopt;
  const int significand = std::stoi(code.substr(0, code.size() - 1));
  return Scale(significand, code.back() - '0');
}

std::vector<SmdCode> EncodeSmdCodes(double ohms) {
  if (ohms == 0) return {{SmdCodeKind::ThreeDigit, "000"}, {SmdCodeKind::FourDigit, "0000"}};
  const std::optional<Digits> digits = DigitsOf(ohms);
  if (!digits) return {};
  std::vector<SmdCode> codes;
  if (auto code = DigitCode(*digits, 2)) codes.push_back({SmdCodeKind::ThreeDigit, *code});
  if (auto code = DigitCode(*digits, 3)) codes.push_back({SmdCodeKind::FourDigit, *code});
  if (auto code = EiaCode(*digits)) codes.push_back({SmdCodeKind::Eia96, *code});
  return codes;
}

ValueText FieldValueOf(double ohms) {
  if (ohms < 1e3) return {FormatNumber(ohms, 3), UnitIndex::Ohms};
  if (ohms < 1e6) return {FormatNumber(ohms / 1e3, 3), UnitIndex::KOhms};
  return {FormatNumber(ohms / 1e6, 3), UnitIndex::MOhms};
}

std::string FormatOhms(double ohms) {
  const ValueText value = FieldValueOf(ohms);
  return value.text + " " + std::string(UnitOf(value.unit)->word);
}

std::optional<std::array<BothSides, kSeriesCount>> NearestOnBothSides(double ohms) {
  if (!(ohms > 0) || !std::isfinite(ohms)) return std::nullopt;
  // Entries t × 10^e, t in 100..999, cover the decade [10^(e + 2), 10^(e + 3)) holding ohms.
  int e = static_cast<int>(std::floor(std::log10(ohms))) - 2;
  if (ohms < Scale(100, e) * (1 - kSameValue)) --e;
  if (ohms >= Scale(1000, e) * (1 - kSameValue)) ++e;

  std::array<BothSides, kSeriesCount> result;
  for (int i = 0; i < kSeriesCount; ++i) {
    const std::span<const int> table = AllStandardSeries()[static_cast<std::size_t>(i)].values;
    double below = Scale(table.back(), e - 1);
    double above = Scale(table.front(), e + 1);
    for (const int t : table) {
      const double value = Scale(t, e);
      if (value <= ohms * (1 + kSameValue)) below = value;
      if (value >= ohms * (1 - kSameValue) && value < above) above = value;
    }
    auto nearest = [ohms](double value) {
      return NearestValue{value, (value - ohms) / ohms * 100};
    };
    result[static_cast<std::size_t>(i)] = {nearest(below), nearest(above)};
  }
  return result;
}

std::string DescribeNearest(const NearestValue& value) {
  std::string deviation = FormatNumber(value.deviationPercent, 2);
  if (deviation == "-0") deviation = "0";
  if (value.deviationPercent > 0 && deviation != "0") deviation.insert(0, "+");
  return FormatOhms(value.ohms) + " (" + deviation + " %)";
}

} // namespace colorohm
