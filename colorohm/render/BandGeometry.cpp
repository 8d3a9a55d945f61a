/*
 * Maps a layout and a band number to fixed pixel rectangles, gradient colours and bitmap lists,
 * all taken from constant tables. BandRect picks an entry from one of the two six-entry tables.
 * BandStepLength divides a band's extent along its fill direction by kGradientSteps, and
 * BandStepRect moves the band's start edge by whole steps. BandStepColour blends each channel from
 * the red component of kGradientStart towards the band's colour. The export functions give the
 * same kind of places for the small image.
 */
#include "colorohm/render/BandGeometry.h"

#include <algorithm>

namespace colorohm {
namespace {

// Bands 1 to 6 of the upright layout; the lying layout swaps x and y.
constexpr Rect kUprightBands[6] = {
    {10, 50, 73, 65},   {10, 90, 73, 105},  {10, 130, 73, 145},
    {10, 160, 73, 175}, {10, 204, 73, 219}, {10, 253, 73, 268},
};
// Not an exact swap of the upright table: bands 4 to 6 start at 166, 214 and 260 rather than 160,
// 204 and 253.
constexpr Rect kLyingBands[6] = {
    {50, 10, 65, 73},   {90, 10, 105, 73},  {130, 10, 145, 73},
    {166, 10, 181, 73}, {214, 10, 229, 73}, {260, 10, 275, 73},
};

// Band numbers outside 1..6 are clamped to band 1 or band 6 rather than indexing past the tables.
int BandIndex(int band) { return std::clamp(band, 1, 6) - 1; }

int GradientComponent(int c, int step, int steps) {
  // Exact in integers: the numerator never goes below zero for c in 0..255, so the division
  // truncates towards zero as the fill formula asks.
  const int start = kGradientStart.red;
  // Example: c = 0, step 25 of 50 gives (210·50 − 210·25) / 50 = 105, halfway between the grey and
  // black.
  return std::clamp((start * steps + (c - start) * step) / steps, 0, 255);
}

} // namespace

Layout LayoutFromSetting(int sensAffichage) {
  return sensAffichage == 1 ? Layout::Lying : Layout::Upright;
}

Rect BandRect(Layout layout, int band) {
  return layout == Layout::Upright ? kUprightBands[BandIndex(band)] : kLyingBands[BandIndex(band)];
}

int BandStepLength(Layout layout, int band) {
  const Rect r = BandRect(layout, band);
  // Every band spans 63 pixels along its fill, and 63 / 50 truncates to 1, so the last rectangle
  // starts 50 pixels in.
  return (layout == Layout::Upright ? r.right - r.left : r.bottom - r.top) / kGradientSteps;
}

Rect BandStepRect(Layout layout, int band, int step) {
  Rect r = BandRect(layout, band);
  // Steps outside 0..kGradientSteps are clamped, so the shifted edge never passes 50 step lengths.
  const int shift = std::clamp(step, 0, kGradientSteps) * BandStepLength(layout, band);
  if (layout == Layout::Upright)
    r.left += shift;
  else
    r.top += shift;
  return r;
}

Rgb BandStepColour(Rgb colour, int step, bool gradient, int steps) {
  if (!gradient) return colour;
  // Step counts below 1 become 1, so GradientComponent never divides by zero.
  steps = std::max(1, steps);
  step = std::clamp(step, 0, steps);
  return {GradientComponent(colour.red, step, steps), GradientComponent(colour.green, step, steps),
          GradientComponent(colour.blue, step, steps)};
}

Rect ResistorArea(Layout layout) {
  return layout == Layout::Upright ? Rect{8, 50, 82, 274} : Rect{46, 5, 278, 75};
}

std::vector<BitmapPlacement> ResistorBitmaps(Layout layout, NombreBandes count) {
  std::vector<BitmapPlacement> list;
  if (layout == Layout::Upright) {
    list = {{kBitmapUprightBody, 1, 1, kBodyKey},
            {kBitmapDigitLegendRow, 95, 52, kLegendKey},
            {kBitmapMultiplierLegendRow, 95, 164, kLegendKey},
            {kBitmapToleranceLegendRow, 95, 208, kLegendKey}};
    if (BandInUse(6, count)) list.push_back({kBitmapCoefficientLegendRow, 95, 257, kLegendKey});
  } else {
    list = {{kBitmapLyingBody, 1, 1, kBodyKey},
            {kBitmapDigitLegendColumn, 50, 97, kLegendKey},
            {kBitmapMultiplierLegendColumn, 166, 97, kLegendKey},
            {kBitmapToleranceLegendColumn, 214, 97, kLegendKey}};
    if (BandInUse(6, count)) list.push_back({kBitmapCoefficientLegendColumn, 260, 97, kLegendKey});
  }
  return list;
}

int ExportBodyBitmap(Layout layout) {
  return layout == Layout::Upright ? kBitmapSmallUprightBody : kBitmapSmallLyingBody;
}

int ExportWidth(Layout layout) { return layout == Layout::Upright ? 34 : 80; }
int ExportHeight(Layout layout) { return layout == Layout::Upright ? 80 : 34; }

Rect ExportBandRect(Layout layout, int band) {
  // Export bands are 5 pixels wide and start 7 apart: band 1 covers 18..23 and band 6 covers
  // 53..58.
  const int start = 18 + 7 * BandIndex(band);
  return layout == Layout::Upright ? Rect{8, start, 31, start + 5} : Rect{start, 4, start + 5, 27};
}

} // namespace colorohm
