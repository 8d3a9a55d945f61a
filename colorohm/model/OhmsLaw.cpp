/*
 * Reads the four field texts as numbers and picks a formula for the target from the operands that
 * are non-zero. It then writes the result with three decimals and the formula's label, or the
 * Impossible string.
 */
#include "colorohm/model/OhmsLaw.h"

#include <algorithm>
#include <cmath>

#include "colorohm/model/NumberFormat.h"
#include "platform/text/Text.h"

namespace colorohm {
namespace {

// Rows are in enum order R, U, I, P, each with its item text id, command id and field id.
const std::array<OhmsLawItem, 4> kItems{{
    {OhmQuantity::R, 147, 6569, 6565},
    {OhmQuantity::U, 148, 6570, 6566},
    {OhmQuantity::I, 149, 6571, 6567},
    {OhmQuantity::P, 150, 6572, 6568},
}};

struct Solution {
  double value;
  std::string_view label; // 0xB2 is the superscript two of Windows-1252
};

// The P-based formula is tried only when the first formula's leading operand reads 0. For target R
// with U 0, I 2 and P 8, it gives 8/4 = 2 with the label "R=P/I²".
std::optional<Solution> Solve(OhmQuantity target, double r, double u, double i, double p) {
  switch (target) {
    case OhmQuantity::R:
      if (u != 0 && i != 0) return Solution{u / i, "R=U/I"};
      if (u == 0 && i != 0 && p != 0) return Solution{p / (i * i), "R=P/I\xB2"};
      break;
    case OhmQuantity::U:
      if (r != 0 && i != 0) return Solution{r * i, "U=RI"};
      if (r == 0 && i != 0 && p != 0) return Solution{p / i, "U=P/I"};
      break;
    case OhmQuantity::I:
      if (u != 0 && r != 0) return Solution{u / r, "I=U/R"};
      if (u == 0 && r != 0 && p != 0) return Solution{std::sqrt(p / r), "I=sqrt(P/R)"};
      break;
    case OhmQuantity::P:
      if (u != 0 && i != 0) return Solution{u * i, "P=UI"};
      if (u == 0 && r != 0 && i != 0) return Solution{r * i * i, "P=RI\xB2"};
      break;
  }
  return std::nullopt;
}

} // namespace

const std::array<OhmsLawItem, 4>& OhmsLawItems() { return kItems; }

std::optional<OhmQuantity> OhmQuantityFromCommand(int commandId) {
  for (const OhmsLawItem& item : kItems)
    if (item.commandId == commandId) return item.quantity;
  return std::nullopt;
}

double ReadOhmsLawField(std::string_view text) {
  // The comma becomes a point and one leading sign is removed before the unsigned reader runs, so
  // "-4,7" reads as -4.7.
  std::string number(platform::TrimLeft(text));
  std::replace(number.begin(), number.end(), ',', '.');
  const bool negative = !number.empty() && number.front() == '-';
  if (!number.empty() && (number.front() == '-' || number.front() == '+')) number.erase(0, 1);
  const double value = ReadUnsignedDecimal(number);
  return negative ? -value : value;
}

std::string SolveOhmsLaw(OhmQuantity target, const OhmsLawFields& fields,
                         const StringLookup& strings) {
  const std::optional<Solution> solution =
      Solve(target, ReadOhmsLawField(fields.r), ReadOhmsLawField(fields.u),
            ReadOhmsLawField(fields.i), ReadOhmsLawField(fields.p));
  // A NaN from the square root of a negative P/R, or an overflow to infinity, lands here like a
  // missing operand.
  if (!solution || !std::isfinite(solution->value)) return strings(kStringImpossible);
  std::string text = FormatNumber(solution->value, 3);
  text += " (";
  text += solution->label;
  text += ')';
  return text;
}

// ReadOhmsLawField stops at the blank, so a computed text still reads back as its number.
bool IsComputedResult(std::string_view fieldText) {
  return fieldText.find(" (") != std::string_view::npos;
}

} // namespace colorohm
