/*
 * Lays out the bar graph in twips: titles centred across the width, the vertical axis at x 400
 * from y 1000 down to a baseline 1000 above the bottom, and one bar per row side by side from 800
 * to 800 short of the right edge, its height proportional to the score over the unit's top. Text
 * sizes come from the caller's measure function and bar colours from its random one.
 */
#include "tallyra/core/GraphGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace tallyra {
namespace {

constexpr int kInside = 30; // twips: two pixels

} // namespace

// Orders 0, 2 and 5 put the parent in the title and the node below it; 3, 9 and 10 swap them.
GraphTitles TitlesOf(int sortOrder, std::string_view node, std::string_view parent) {
  const std::string n(node);
  const std::string p(parent);
  const std::string of = "R\xE9sultats de ";
  switch (sortOrder) {
    case 0:
      return {of + p, n, "Dates"};
    case 2:
      return {of + p, "des questionnaires effectu\xE9s le " + n, "Questionnaires"};
    case 3:
      return {of + n, p, "Dates"};
    case 5:
      return {of + p, "effectu\xE9s le " + n, "Noms"};
    case 9:
      return {of + n, "des questionnaires effectu\xE9s le " + p, "Questionnaires"};
    case 10:
      return {of + n, "effectu\xE9s le " + p, "Noms"};
    default:
      return {};
  }
}

int RoundHalfEven(double value) {
  const double rounded = std::nearbyint(value); // the default rounding mode: halves to even
  // Values beyond 2e9 either way are clamped so the int cast stays defined; NaN fails both tests
  // and gives -2000000000.
  if (!(rounded > -2e9 && rounded < 2e9)) return rounded > 0 ? 2000000000 : -2000000000;
  return static_cast<int>(rounded);
}

double LeadingNumber(std::string_view text) {
  // strtod needs a NUL-terminated text and skips leading blanks, so " 75" gives 75.
  const std::string copy(text);
  const char* begin = copy.c_str();
  char* end = nullptr;
  const double value = std::strtod(begin, &end);
  return end == begin || !std::isfinite(value) ? 0 : value;
}

std::string ScaleText(int value) { return (value < 0 ? "" : " ") + std::to_string(value); }

GraphPicture DrawGraph(const GraphInput& input, const MeasureText& measure,
                       const RandomNumber& random) {
  GraphPicture picture;
  const double w = input.width;
  const double h = input.height;
  const double top = input.unit == ScoreUnit::Percent ? 100 : 20;
  const std::size_t n = input.rows.size();

  const TextSize title = measure(GraphFont::Title, input.titles.title);
  picture.texts.push_back(
      {input.titles.title, RoundHalfEven((w - title.width) / 2), 0, GraphFont::Title});
  const TextSize subtitle = measure(GraphFont::Subtitle, input.titles.subtitle);
  picture.texts.push_back({input.titles.subtitle, RoundHalfEven((w - subtitle.width) / 2),
                           title.height, GraphFont::Subtitle});

  // Centred on the axis, the label of a font wider than 1000 twips would start left of the
  // picture: it is kept a little inside.
  const std::string vertical = "R\xE9sultats";
  const TextSize v = measure(GraphFont::Axis, vertical);
  // A label 1200 twips wide gives 400 - 600 + 100 = -100, raised to kInside.
  picture.texts.push_back({vertical, std::max(kInside, RoundHalfEven(400 - v.width / 2.0 + 100)),
                           RoundHalfEven(1000 - v.height - 50.0), GraphFont::Axis});
  const TextSize horizontal = measure(GraphFont::Axis, input.titles.axisLabel);
  picture.texts.push_back({input.titles.axisLabel,
                           RoundHalfEven(w - 400 - (horizontal.width + 1000) / 2.0),
                           RoundHalfEven(h - 1000), GraphFont::Axis});

  // With the default height 6375 the baseline lies at 5375 and a full score reaches 1000, the top
  // of the axis.
  const double plot = h - 2000;
  const double base = plot + 1000;
  const int baseline = RoundHalfEven(base);
  picture.axes.push_back({400, 1000, 400, baseline});
  picture.axes.push_back({400, baseline, RoundHalfEven(w - 400), baseline});

  // With no rows lowest stays at the unit's top and highest at 0.
  int lowest = static_cast<int>(top);
  int highest = 0;
  if (n > 0) {
    // Default width 9735 and four rows: each bar is 2033.75 wide, and the second spans 2833.75 to
    // 4867.5, rounded to 2834 and 4868.
    const double b = (w - 1600) / static_cast<double>(n);
    for (std::size_t i = 0; i < n; ++i) {
      const GraphRow& row = input.rows[i];
      const int rounded = RoundHalfEven(row.value);
      if (rounded < lowest) lowest = rounded;
      if (rounded > highest) highest = rounded;
      const double left = static_cast<double>(i) * b + 800;
      GraphBar bar{};
      bar.left = RoundHalfEven(left);
      bar.right = RoundHalfEven(left + b);
      bar.bottom = baseline;
      // A score of 15 out of 20 gives 5375 - 3281.25 = 2093.75, so 2094; the bar uses the
      // unrounded score.
      bar.top = RoundHalfEven(base - row.value / top * plot);
      // Red, green and blue drawn in that order from the generator.
      const int red = static_cast<int>(255 * random());
      const int green = static_cast<int>(255 * random());
      const int blue = static_cast<int>(255 * random());
      bar.colour = platform::Rgb{red, green, blue};
      picture.bars.push_back(bar);

      const double centre = left + b / 2;
      const int y = RoundHalfEven(base + 50);
      // A label with a blank is split at its first blank: the first word at the bar's centre, the
      // rest 200 left of it.
      const std::size_t blank = row.label.find(' ');
      if (blank == std::string::npos) {
        picture.texts.push_back({row.label, RoundHalfEven(centre - 200), y, GraphFont::Rotated});
      } else {
        picture.texts.push_back(
            {row.label.substr(0, blank), RoundHalfEven(centre), y, GraphFont::Rotated});
        picture.texts.push_back(
            {row.label.substr(blank + 1), RoundHalfEven(centre - 200), y, GraphFont::Rotated});
      }
    }
  }
  picture.lowest = lowest;
  picture.highest = highest;

  const std::string low = ScaleText(lowest);
  const TextSize lowSize = measure(GraphFont::Scale, low);
  // The label ends 30 twips left of the axis, level with the top of a bar of that value.
  picture.texts.push_back({low, RoundHalfEven(400.0 - lowSize.width - 30),
                           RoundHalfEven(base - lowest / top * plot), GraphFont::Scale});
  // Equal values would draw the same label in the same place twice.
  if (highest != lowest) {
    const std::string high = ScaleText(highest);
    const TextSize highSize = measure(GraphFont::Scale, high);
    picture.texts.push_back({high, RoundHalfEven(400.0 - highSize.width),
                             RoundHalfEven(base - highest / top * plot), GraphFont::Scale});
  }
  return picture;
}

} // namespace tallyra
