#include "tallyra/app/ResultsPrint.h"

#include "platform/ui/QtText.h"
#include "tallyra/core/Export.h"

#include <QApplication>
#include <QGlyphRun>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QRawFont>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace tallyra {
namespace {

// The export page's table: a light blue heading and light blue lines between the columns.
const QColor kTableColour(0xDF, 0xF1, 0xFF);
constexpr double kPoints = 9;

// The texts are Windows-1252, 256 characters at most: each byte's glyph and advance are looked
// up once, and rows are laid out from that table without shaping (a table has no ligatures to
// make). With hundreds of thousands of cells this is what keeps printing near the cost of the
// PDF itself.
class Glyphs {
 public:
  explicit Glyphs(const QRawFont& font) : font_(font) {
    for (int byte = 0; byte < 256; ++byte) {
      const char c = static_cast<char>(byte < 0x20 ? ' ' : byte);
      const QList<quint32> glyphs = font.glyphIndexesForString(platform::ToQt({&c, 1}));
      const quint32 glyph = glyphs.isEmpty() ? 0 : glyphs[0];
      const QList<QPointF> advances = font.advancesForGlyphIndexes(QList<quint32>{glyph});
      glyph_[static_cast<std::size_t>(byte)] = glyph;
      advance_[static_cast<std::size_t>(byte)] = advances.isEmpty() ? 0 : advances[0].x();
    }
  }
  quint32 Glyph(char c) const { return glyph_[static_cast<unsigned char>(c)]; }
  double Advance(char c) const { return advance_[static_cast<unsigned char>(c)]; }
  const QRawFont& Font() const { return font_; }

 private:
  QRawFont font_;
  std::array<quint32, 256> glyph_{};
  std::array<double, 256> advance_{};
};

// Where the lines of a text break in a column of width: after the last blank that fits, else
// after the last character that fits (always at least one per line).
void LineEnds(std::string_view text, const Glyphs& glyphs, double width,
              std::vector<std::size_t>& ends) {
  ends.clear();
  std::size_t start = 0;
  while (start < text.size()) {
    double used = 0;
    std::size_t end = start;
    std::size_t blank = std::string_view::npos;
    while (end < text.size() && (end == start || used + glyphs.Advance(text[end]) <= width)) {
      used += glyphs.Advance(text[end]);
      if (text[end] == ' ') blank = end;
      ++end;
    }
    if (end < text.size() && blank != std::string_view::npos && blank > start) end = blank + 1;
    ends.push_back(end);
    start = end;
  }
}

class PageWriter {
 public:
  PageWriter(QPainter& painter, QPagedPaintDevice& device, const Glyphs& glyphs)
      : painter_(painter), device_(device), glyphs_(glyphs) {
    const QRectF paint = device.pageLayout().paintRectPixels(device.logicalDpiX()).toRectF();
    // Painter coordinates start at the printable area's top left corner.
    page_ = QRectF(QPointF(0, 0), paint.size());
    const double px = device.logicalDpiY() / 96.0; // one pixel of the HTML page
    padX_ = 3 * px;
    padY_ = 2 * px;
    column_ = page_.width() / 4;
    line_ = glyphs.Font().ascent() + glyphs.Font().descent() + glyphs.Font().leading();
    rowHeight_ = std::max(19 * px, line_ + 2 * padY_);
    maxLines_ = std::max(1, static_cast<int>((page_.height() - 2 * rowHeight_) / line_));
  }

  // The cells' lines, then the height of the row: at most a page's body, the lines past it cut.
  double Layout(const std::array<std::string_view, 4>& cells) {
    std::size_t lines = 1;
    for (std::size_t i = 0; i < 4; ++i) {
      LineEnds(cells[i], glyphs_, column_ - 2 * padX_, ends_[i]);
      if (ends_[i].size() > static_cast<std::size_t>(maxLines_)) ends_[i].resize(maxLines_);
      lines = std::max(lines, ends_[i].size());
    }
    return std::max(rowHeight_, static_cast<double>(lines) * line_ + 2 * padY_);
  }

  void Heading(const std::array<std::string_view, 4>& names) {
    top_ = y_;
    painter_.fillRect(QRectF(0, y_, page_.width(), rowHeight_), kTableColour);
    Row(names, Layout(names));
  }

  bool Fits(double height) const { return y_ + height <= page_.height(); }

  // Draws the cells laid out last, in one glyph run.
  void Row(const std::array<std::string_view, 4>& cells, double height) {
    indexes_.clear();
    positions_.clear();
    for (std::size_t i = 0; i < 4; ++i) {
      std::size_t start = 0;
      double baseline = y_ + padY_ + glyphs_.Font().ascent();
      for (const std::size_t end : ends_[i]) {
        double x = static_cast<double>(i) * column_ + padX_;
        for (std::size_t k = start; k < end; ++k) {
          const char c = cells[i][k];
          if (c != ' ') {
            indexes_.push_back(glyphs_.Glyph(c));
            positions_.push_back(QPointF(x, baseline));
          }
          x += glyphs_.Advance(c);
        }
        start = end;
        baseline += line_;
      }
    }
    if (!indexes_.isEmpty()) {
      QGlyphRun run;
      run.setRawFont(glyphs_.Font());
      run.setGlyphIndexes(indexes_);
      run.setPositions(positions_);
      painter_.drawGlyphRun(QPointF(0, 0), run);
    }
    y_ += height;
  }

  // The column lines of the page's rows, then a new page with the heading.
  bool NextPage(const std::array<std::string_view, 4>& names) {
    EndPage();
    if (!device_.newPage()) return false;
    y_ = 0;
    Heading(names);
    return true;
  }

  void EndPage() {
    painter_.setPen(QPen(kTableColour, std::max(1.0, device_.logicalDpiX() / 96.0)));
    for (int i = 1; i < 4; ++i) {
      painter_.drawLine(QPointF(i * column_, top_), QPointF(i * column_, y_));
    }
    painter_.setPen(Qt::black);
  }

 private:
  QPainter& painter_;
  QPagedPaintDevice& device_;
  const Glyphs& glyphs_;
  QRectF page_;
  double padX_ = 0;
  double padY_ = 0;
  double column_ = 0;
  double line_ = 0;
  double rowHeight_ = 0;
  int maxLines_ = 1;
  double y_ = 0;
  double top_ = 0;
  std::array<std::vector<std::size_t>, 4> ends_;
  QList<quint32> indexes_;
  QList<QPointF> positions_;
};

} // namespace

bool DrawResultsDocument(QPagedPaintDevice& device, const ExportTable& table) {
  QPainter painter;
  if (!painter.begin(&device)) return false;
  QFont font = QApplication::font();
  font.setPixelSize(static_cast<int>(std::lround(kPoints * device.logicalDpiY() / 72.0)));
  const Glyphs glyphs(QRawFont::fromFont(font));
  painter.setPen(Qt::black);
  PageWriter pages(painter, device, glyphs);
  std::array<std::string_view, 4> names;
  for (std::size_t i = 0; i < 4; ++i) names[i] = table.ColumnNames()[i];
  pages.Heading(names);
  for (std::size_t row = 0; row < table.Size(); ++row) {
    const std::array<std::string_view, 4> cells = table.Row(row);
    const double height = pages.Layout(cells);
    if (!pages.Fits(height)) {
      if (!pages.NextPage(names)) {
        painter.end();
        return false;
      }
      pages.Layout(cells); // the heading laid out its own
    }
    pages.Row(cells, height);
  }
  pages.EndPage();
  return painter.end();
}

} // namespace tallyra
