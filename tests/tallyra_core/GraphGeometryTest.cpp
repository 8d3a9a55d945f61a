// The graph's geometry in twips.

#include "tallyra/core/GraphGeometry.h"

#include <gtest/gtest.h>

namespace tallyra {
namespace {

// Every text 100 twips wide per character and 200 high: positions are easy to check by hand.
TextSize Measure(GraphFont, std::string_view text) {
  return {static_cast<int>(text.size()) * 100, 200};
}

double Half() { return 0.5; }

const GraphText* FindText(const GraphPicture& p, const std::string& text) {
  for (const GraphText& t : p.texts) {
    if (t.text == text) return &t;
  }
  return nullptr;
}

GraphPicture Draw(std::vector<GraphRow> rows, ScoreUnit unit = ScoreUnit::OutOf20) {
  GraphInput input;
  input.unit = unit;
  input.titles = TitlesOf(0, "Calcul", "Dupont");
  input.rows = std::move(rows);
  return DrawGraph(input, Measure, Half);
}

// The bar's top is worked out as 5375 - 15 / 20 × (5375 - 1000) = 5375 - 3281.25 = 2093.75, which
// rounds to 2094. The bar runs from 800 to 8935, so it is 8135 wide.
TEST(GraphGeometry, OneRowAtFifteenOutOfTwenty) {
  const GraphPicture p = Draw({{"12/05/2004 14:30:00", 15}});
  ASSERT_EQ(p.bars.size(), 1u);
  EXPECT_EQ(p.bars[0].left, 800);
  EXPECT_EQ(p.bars[0].right, 8935);
  EXPECT_EQ(p.bars[0].bottom, 5375);
  EXPECT_EQ(p.bars[0].top, 2094); // 5375 - 3281.25
  EXPECT_EQ(p.bars[0].colour, (platform::Rgb{127, 127, 127}));
  EXPECT_EQ(p.lowest, 15);
  EXPECT_EQ(p.highest, 15);
  // One scale label, " 15", at the bar's top.
  const GraphText* scale = FindText(p, " 15");
  ASSERT_NE(scale, nullptr);
  // The label " 15" is 3 characters, so it measures 300 wide. It ends 30 twips left of the axis at
  // 400, so x = 70.
  EXPECT_EQ(scale->x, 400 - 300 - 30);
  EXPECT_EQ(scale->y, 2094);
  // Lowest and highest are both 15 here, so the scale holds exactly one label and no second one
  // for the other end.
  EXPECT_EQ(std::count_if(p.texts.begin(), p.texts.end(),
                          [](const GraphText& t) { return t.font == GraphFont::Scale; }),
            1);
  // The date under the bar's centre, the time 200 twips to its left.
  const GraphText* date = FindText(p, "12/05/2004");
  const GraphText* time = FindText(p, "14:30:00");
  ASSERT_NE(date, nullptr);
  ASSERT_NE(time, nullptr);
  // The date's x is the bar's centre, 800 + 4067.5 = 4867.5. Halves round to even, so this gives
  // 4868. The time stands one text height (200) to its left.
  EXPECT_EQ(date->x, RoundHalfEven(800 + 8135 / 2.0));
  EXPECT_EQ(time->x, date->x - 200);
  // The date's y is 50 below the bottom of the bars at 5375.
  EXPECT_EQ(date->y, 5425);
  EXPECT_EQ(date->font, GraphFont::Rotated);
}

TEST(GraphGeometry, TitlesAxesAndLabels) {
  const GraphPicture p = Draw({{"x", 10}});
  const GraphText* title = FindText(p, "R\xE9sultats de Dupont");
  ASSERT_NE(title, nullptr);
  // The title is 19 characters, so it measures 1900 wide and is centred in the 9735 width.
  EXPECT_EQ(title->x, 3918); // (9735 - 1900) / 2 = 3917.5, halves to even
  EXPECT_EQ(title->y, 0);
  const GraphText* subtitle = FindText(p, "Calcul");
  ASSERT_NE(subtitle, nullptr);
  EXPECT_EQ(subtitle->y, 200);
  const GraphText* vertical = FindText(p, "R\xE9sultats");
  ASSERT_NE(vertical, nullptr);
  // The label is 9 characters, so it measures 900 wide. Half of that (450) is taken from the axis
  // x, and 100 is added back. Its y is the text height plus 50 above the axis top at 1000, which
  // gives 750.
  EXPECT_EQ(vertical->x, 400 - 450 + 100);
  EXPECT_EQ(vertical->y, 1000 - 200 - 50);
  const GraphText* dates = FindText(p, "Dates");
  ASSERT_NE(dates, nullptr);
  // "Dates" measures 500 wide. The expected x is 9735 - 400 - 750 = 8585.
  EXPECT_EQ(dates->x, RoundHalfEven(9735 - 400 - (500 + 1000) / 2.0));
  EXPECT_EQ(dates->y, 5375);
  ASSERT_EQ(p.axes.size(), 2u);
  // The vertical axis runs from y 1000 down to 5375 at x 400. The horizontal axis ends 400 short
  // of the 9735 width.
  EXPECT_EQ(p.axes[0].x1, 400);
  EXPECT_EQ(p.axes[0].y1, 1000);
  EXPECT_EQ(p.axes[0].y2, 5375);
  EXPECT_EQ(p.axes[1].x2, 9335);
  // A label without a blank stands whole at the second place.
  const GraphText* x = FindText(p, "x");
  ASSERT_NE(x, nullptr);
  // The label "x" has no blank, so it is not split into date and time. It takes the time's place,
  // 200 left of the centre: 4667.5 rounds to even, giving 4668.
  EXPECT_EQ(x->x, RoundHalfEven(800 + 8135 / 2.0 - 200));
}

// Centred on the axis as the formula puts it, "Résultats" in a font wider than 1000 twips began
// left of the picture.
TEST(GraphGeometry, ResultatsLabelTouchedTheLeftEdge) {
  // The input is left at its defaults apart from one row, so the unit and titles are those of a
  // default GraphInput.
  GraphInput input;
  input.rows = {{"x", 10}};
  // Axis-font text measures 150 per character, so the vertical label is 1350 wide. Half of that is
  // 675, which pushes the formula's x below zero.
  const auto wide = [](GraphFont font, std::string_view text) {
    return TextSize{static_cast<int>(text.size()) * (font == GraphFont::Axis ? 150 : 100), 200};
  };
  const GraphPicture picture = DrawGraph(input, wide, Half);
  const GraphText* vertical = FindText(picture, "R\xE9sultats");
  ASSERT_NE(vertical, nullptr);
  EXPECT_EQ(vertical->x, 30); // 400 - 675 + 100 = -175 by the formula
}

TEST(GraphGeometry, FullAndEmptyBars) {
  // In percent, 100 reaches the axis top at 1000, and 0 gives a bar of zero height.
  const GraphPicture full = Draw({{"a", 100}, {"b", 0}}, ScoreUnit::Percent);
  EXPECT_EQ(full.bars[0].top, 1000);
  EXPECT_EQ(full.bars[1].top, full.bars[1].bottom);
  const GraphText* low = FindText(full, " 0");
  ASSERT_NE(low, nullptr);
  EXPECT_EQ(low->y, 5375);
  const GraphText* high = FindText(full, " 100");
  ASSERT_NE(high, nullptr);
  // " 100" measures 400, so the formula's x is 400 - 400 - 30 = -30. The test expects the label at
  // 0 instead.
  EXPECT_EQ(high->x, 0);
  EXPECT_EQ(high->y, 1000);
}

TEST(GraphGeometry, RoundingAndNumbers) {
  // Exact halves go to the even neighbour, negatives included. 2094.75 is not a half and rounds to
  // the nearest integer.
  EXPECT_EQ(RoundHalfEven(2.5), 2);
  EXPECT_EQ(RoundHalfEven(3.5), 4);
  EXPECT_EQ(RoundHalfEven(-2.5), -2);
  EXPECT_EQ(RoundHalfEven(2094.75), 2095);
  // A leading blank is skipped, and text with no number reads as 0.
  EXPECT_EQ(LeadingNumber(" 15"), 15);
  EXPECT_EQ(LeadingNumber("abc"), 0);
  // Non-negative values get a blank in the sign's place, so " 0" and "-3" are the same width.
  EXPECT_EQ(ScaleText(0), " 0");
  EXPECT_EQ(ScaleText(-3), "-3");
  EXPECT_EQ(TitlesOf(10, "Dupont", "12/05/2004").subtitle, "effectu\xE9s le 12/05/2004");
  EXPECT_EQ(TitlesOf(9, "Dupont", "12/05/2004").axisLabel, "Questionnaires");
  // The first argument picks the wording: 10 gives a dated subtitle, 9 the questionnaires axis
  // label, and 1 an empty title.
  EXPECT_EQ(TitlesOf(1, "a", "b").title, "");
}

} // namespace
} // namespace tallyra
