/*
 * Plain arithmetic behind the side bar: it lightens colour channels toward white, does a rounding
 * multiply-divide that reports failure as -1, and derives row and group heights from it. RowHeight
 * goes through MulDiv, and its result is what GroupHeight takes as the row height.
 */
#include "colorohm/sidebar/SideBarMeasures.h"

#include <cstdlib>
#include <limits>

namespace colorohm {

namespace {

// The cast truncates toward zero, so c = 100 and f = 0.4 give 100 + 62 = 162.
int Lighten(int c, double f) { return static_cast<int>(c + f * (255 - c)); }

} // namespace

Rgb LightenColour(Rgb colour, double f) {
  if (!(f > 0.0 && f <= 1.0)) return colour;
  return {Lighten(colour.red, f), Lighten(colour.green, f), Lighten(colour.blue, f)};
}

int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  const long long product = static_cast<long long>(number) * numerator;
  const long long half = std::llabs(static_cast<long long>(denominator)) / 2;
  // The sign comes from the two operands' signs and the magnitude is rounded on its own, so -12
  // and 12 round alike.
  const bool negative = (product < 0) != (denominator < 0);
  // Adding half the divisor before dividing rounds halves away from zero: 12 * 9 / 8 is (108 + 4)
  // / 8 = 14, not 13.
  const long long magnitude =
      (std::llabs(product) + half) / std::llabs(static_cast<long long>(denominator));
  if (magnitude > std::numeric_limits<int>::max()) return -1;
  return static_cast<int>(negative ? -magnitude : magnitude);
}

int RowHeight(int menuHeight) { return MulDiv(menuHeight, 9, 8); }

int GroupHeight(int headerHeight, int rowHeight, int itemCount, bool collapsed) {
  return headerHeight + (collapsed ? 0 : itemCount * rowHeight);
}

} // namespace colorohm
