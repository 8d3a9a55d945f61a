#pragma once
// The drawing of the graph window, in twips with the origin at the picture's top left corner
// and y growing downward: where each text, axis and bar goes. Positions are rounded to the
// nearest integer, halves to even. The window measures the texts in its fonts and paints the
// result; nothing here knows about the screen.

#include "platform/text/Colour.h"
#include "tallyra/core/Arrangement.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyra {

enum class GraphFont {
  Title,    // bold 16 points
  Subtitle, // italic 14 points
  Axis,     // bold 10 points
  Rotated,  // "Times New Roman", 12 logical units, running downward (escapement 2700)
  Scale,    // the picture's own font: 10 points
};

struct GraphTitles {
  std::string title;
  std::string subtitle;
  std::string axisLabel;
};

// Title, subtitle and horizontal axis label of the six score arrangements (0, 2, 3, 5, 9, 10);
// empty texts for the others. node and parent are prefixed as they are (any encoding).
GraphTitles TitlesOf(int sortOrder, std::string_view node, std::string_view parent);

struct GraphRow {
  std::string label; // column 1 of the list row
  double value = 0;  // the number in column 2
};

struct GraphInput {
  int width = 9735;
  int height = 6375;
  ScoreUnit unit = ScoreUnit::OutOf20;
  GraphTitles titles;
  std::vector<GraphRow> rows;
};

struct GraphText {
  std::string text;
  int x = 0;
  int y = 0;
  GraphFont font = GraphFont::Scale;
};

struct GraphLine {
  int x1, y1, x2, y2;
};

struct GraphBar {
  int left, top, right, bottom; // top above bottom; equal for a score of 0
  platform::Rgb colour;
};

struct GraphPicture {
  std::vector<GraphText> texts;
  std::vector<GraphLine> axes;
  std::vector<GraphBar> bars;
  int lowest = 0;
  int highest = 0;
};

struct TextSize {
  int width = 0;
  int height = 0;
};
// The size in twips of a text in a font.
using MeasureText = std::function<TextSize(GraphFont font, std::string_view text)>;
// A fresh pseudo-random number in [0, 1).
using RandomNumber = std::function<double()>;

// Rounded to the nearest integer, halves to even.
int RoundHalfEven(double value);
// The leading decimal number of a text, as the list shows the score ("15", " 75"); 0 for none.
double LeadingNumber(std::string_view text);
// A number with a leading blank when it is not negative: " 15", "-3".
std::string ScaleText(int value);

GraphPicture DrawGraph(const GraphInput& input, const MeasureText& measure,
                       const RandomNumber& random);

} // namespace tallyra
