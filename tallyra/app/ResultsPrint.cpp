#include "tallyra/app/ResultsPrint.h"

#include "platform/pdf/TrueType.h"
#include "platform/pdf/Writer.h"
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
#include <memory>
#include <vector>

namespace tallyra {
namespace {

// The export page's table: a light blue heading and light blue lines between the columns.
const QColor kTableColour(0xDF, 0xF1, 0xFF);
constexpr platform::pdf::Colour kPdfTableColour{0xDF, 0xF1, 0xFF};
constexpr double kPoints = 9;

QRawFont ListFont(int dpi) {
  QFont font = QApplication::font();
  font.setPixelSize(static_cast<int>(std::lround(kPoints * dpi / 72.0)));
  return QRawFont::fromFont(font);
}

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

// What the layout draws on, in the printable area's pixels (origin at its top-left corner).
class Surface {
 public:
  virtual ~Surface() = default;
  // The heading's background.
  virtual void Fill(const QRectF& rect) = 0;
  // One line of a cell, its first character's left at x on the baseline.
  virtual void Text(double x, double baseline, std::string_view bytes) = 0;
  virtual void EndRow() {}
  // A column line.
  virtual void Line(QPointF from, QPointF to, double width) = 0;
  // Ends the page and starts the next.
  [[nodiscard]] virtual bool NewPage() = 0;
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
  // page: the printable area's size in pixels at dpi.
  PageWriter(Surface& surface, QSizeF page, double dpi, const Glyphs& glyphs)
      : surface_(surface), glyphs_(glyphs), page_(QPointF(0, 0), page), dpi_(dpi) {
    const double px = dpi / 96.0; // one pixel of the HTML page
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
    surface_.Fill(QRectF(0, y_, page_.width(), rowHeight_));
    Row(names, Layout(names));
  }

  bool Fits(double height) const { return y_ + height <= page_.height(); }

  // Draws the cells laid out last.
  void Row(const std::array<std::string_view, 4>& cells, double height) {
    for (std::size_t i = 0; i < 4; ++i) {
      std::size_t start = 0;
      double baseline = y_ + padY_ + glyphs_.Font().ascent();
      for (const std::size_t end : ends_[i]) {
        surface_.Text(static_cast<double>(i) * column_ + padX_, baseline,
                      cells[i].substr(start, end - start));
        start = end;
        baseline += line_;
      }
    }
    surface_.EndRow();
    y_ += height;
  }

  // The column lines of the page's rows, then a new page with the heading.
  bool NextPage(const std::array<std::string_view, 4>& names) {
    EndPage();
    if (!surface_.NewPage()) return false;
    y_ = 0;
    Heading(names);
    return true;
  }

  void EndPage() {
    for (int i = 1; i < 4; ++i) {
      surface_.Line(QPointF(i * column_, top_), QPointF(i * column_, y_), std::max(1.0, dpi_ / 96));
    }
  }

 private:
  Surface& surface_;
  const Glyphs& glyphs_;
  QRectF page_;
  double dpi_;
  double padX_ = 0;
  double padY_ = 0;
  double column_ = 0;
  double line_ = 0;
  double rowHeight_ = 0;
  int maxLines_ = 1;
  double y_ = 0;
  double top_ = 0;
  std::array<std::vector<std::size_t>, 4> ends_;
};

// Lays table out on surface; false when a page cannot start.
bool LayOut(Surface& surface, QSizeF page, double dpi, const Glyphs& glyphs,
            const ExportTable& table) {
  PageWriter pages(surface, page, dpi, glyphs);
  std::array<std::string_view, 4> names;
  for (std::size_t i = 0; i < 4; ++i) names[i] = table.ColumnNames()[i];
  pages.Heading(names);
  for (std::size_t row = 0; row < table.Size(); ++row) {
    const std::array<std::string_view, 4> cells = table.Row(row);
    const double height = pages.Layout(cells);
    if (!pages.Fits(height)) {
      if (!pages.NextPage(names)) return false;
      pages.Layout(cells); // the heading laid out its own
    }
    pages.Row(cells, height);
  }
  pages.EndPage();
  return true;
}

// A row's glyphs in one glyph run; blanks only advance.
class PainterSurface : public Surface {
 public:
  PainterSurface(QPainter& painter, QPagedPaintDevice& device, const Glyphs& glyphs)
      : painter_(painter), device_(device), glyphs_(glyphs) {}

  void Fill(const QRectF& rect) override { painter_.fillRect(rect, kTableColour); }

  void Text(double x, double baseline, std::string_view bytes) override {
    for (const char c : bytes) {
      if (c != ' ') {
        indexes_.push_back(glyphs_.Glyph(c));
        positions_.push_back(QPointF(x, baseline));
      }
      x += glyphs_.Advance(c);
    }
  }

  void EndRow() override {
    if (!indexes_.isEmpty()) {
      QGlyphRun run;
      run.setRawFont(glyphs_.Font());
      run.setGlyphIndexes(indexes_);
      run.setPositions(positions_);
      painter_.drawGlyphRun(QPointF(0, 0), run);
    }
    indexes_.clear();
    positions_.clear();
  }

  void Line(QPointF from, QPointF to, double width) override {
    painter_.setPen(QPen(kTableColour, width));
    painter_.drawLine(from, to);
    painter_.setPen(Qt::black);
  }

  bool NewPage() override { return device_.newPage(); }

 private:
  QPainter& painter_;
  QPagedPaintDevice& device_;
  const Glyphs& glyphs_;
  QList<quint32> indexes_;
  QList<QPointF> positions_;
};

// Lines of text as one show operator each, in the embedded font at the layout's pixel size: the
// font's widths are the layout's advances, so the PDF places each glyph where the layout did.
class PdfSurface : public Surface {
 public:
  PdfSurface(platform::pdf::Writer& writer, const platform::PdfTarget& target, const Glyphs& glyphs)
      : writer_(writer), glyphs_(glyphs), size_(glyphs.Font().pixelSize()) {
    const QPageLayout& layout = target.layout;
    const QRectF full = layout.fullRectPoints();
    const QRectF paint = layout.paintRect(QPageLayout::Point);
    pageWidth_ = full.width();
    pageHeight_ = full.height();
    scale_ = 72.0 / target.resolution;
    height_ = layout.paintRectPixels(target.resolution).height();
    left_ = paint.left();
    bottom_ = full.height() - paint.top() - height_ * scale_;
    for (int byte = 0x20; byte < 256; ++byte) {
      const char c = static_cast<char>(byte);
      const QString character = platform::ToQt({&c, 1});
      writer.DefineGlyph(static_cast<std::uint16_t>(glyphs.Glyph(c)),
                         glyphs.Advance(c) / size_ * 1000,
                         character.isEmpty() ? 0 : character[0].unicode());
    }
    Start();
  }

  void Fill(const QRectF& rect) override {
    writer_.FillRectangle(rect.left(), height_ - rect.bottom(), rect.width(), rect.height(),
                          kPdfTableColour);
  }

  void Text(double x, double baseline, std::string_view bytes) override {
    run_.clear();
    for (const char c : bytes) run_.push_back(static_cast<std::uint16_t>(glyphs_.Glyph(c)));
    writer_.Text(x, height_ - baseline, size_, run_);
  }

  void Line(QPointF from, QPointF to, double width) override {
    writer_.Line(from.x(), height_ - from.y(), to.x(), height_ - to.y(), width, kPdfTableColour);
  }

  bool NewPage() override {
    if (!writer_.EndPage()) return false;
    Start();
    return true;
  }

 private:
  void Start() {
    writer_.BeginPage(pageWidth_, pageHeight_);
    writer_.Transform(scale_, 0, 0, scale_, left_, bottom_);
  }

  platform::pdf::Writer& writer_;
  const Glyphs& glyphs_;
  double size_;
  double pageWidth_ = 0;
  double pageHeight_ = 0;
  double scale_ = 1;
  double height_ = 0;
  double left_ = 0;
  double bottom_ = 0;
  std::vector<std::uint16_t> run_;
};

} // namespace

bool DrawResultsDocument(QPagedPaintDevice& device, const ExportTable& table) {
  QPainter painter;
  if (!painter.begin(&device)) return false;
  const Glyphs glyphs(ListFont(device.logicalDpiY()));
  painter.setPen(Qt::black);
  PainterSurface surface(painter, device, glyphs);
  const QSizeF page = device.pageLayout().paintRectPixels(device.logicalDpiX()).size().toSizeF();
  if (!LayOut(surface, page, device.logicalDpiX(), glyphs, table)) {
    painter.end();
    return false;
  }
  return painter.end();
}

bool WriteResultsPdf(const platform::PdfTarget& target, const ExportTable& table,
                     const platform::pdf::FontFile& font, platform::pdf::Output& out) {
  const Glyphs glyphs(ListFont(target.resolution));
  platform::pdf::Writer writer(out, target.grayscale);
  if (!writer.Begin(font)) return false;
  PdfSurface surface(writer, target, glyphs);
  const QSizeF page = target.layout.paintRectPixels(target.resolution).size().toSizeF();
  if (!LayOut(surface, page, target.resolution, glyphs, table)) return false;
  if (!writer.EndPage()) return false;
  return writer.Finish({platform::ToQt(target.title).toStdString(),
                        platform::ToQt(target.author).toStdString(), "Tallyra"});
}

std::optional<platform::pdf::FontFile> ResultsFontFile(const QRawFont& font) {
  return platform::pdf::TrueTypeFont(
      [&font](std::string_view tag) {
        const std::string name(tag);
        return font.fontTable(name.c_str()).toStdString();
      },
      font.familyName().toStdString());
}

platform::Document ResultsDocument(const ExportTable& table) {
  platform::DocumentPainter draw = [&table](QPagedPaintDevice& device) {
    return DrawResultsDocument(device, table);
  };
  std::optional<platform::pdf::FontFile> font = ResultsFontFile(ListFont(300));
  if (!font) return draw;
  auto file = std::make_shared<const platform::pdf::FontFile>(std::move(*font));
  return {std::move(draw),
          [&table, file](const platform::PdfTarget& target, platform::pdf::Output& out) {
            return WriteResultsPdf(target, table, *file, out);
          }};
}

} // namespace tallyra
