#include "tallyra/app/ResultsPrint.h"

#include "platform/ui/QtText.h"
#include "tallyra/core/Export.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <array>

namespace tallyra {
namespace {

// The export page's table: a light blue heading and light blue lines between the columns.
const QColor kTableColour(0xDF, 0xF1, 0xFF);
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextWrapAnywhere;

class PageWriter {
 public:
  PageWriter(QPainter& painter, QPagedPaintDevice& device)
      : painter_(painter), device_(device), metrics_(painter.font(), &device) {
    const QRectF paint = device.pageLayout().paintRectPixels(device.logicalDpiX()).toRectF();
    // Painter coordinates start at the printable area's top left corner.
    page_ = QRectF(QPointF(0, 0), paint.size());
    const double px = device.logicalDpiY() / 96.0; // one pixel of the HTML page
    padX_ = 3 * px;
    padY_ = 2 * px;
    minRow_ = 19 * px;
    column_ = page_.width() / 4;
  }

  // The height of a row of these texts, at most a page's body.
  double Height(const std::array<QString, 4>& cells) const {
    double text = metrics_.height();
    for (const QString& cell : cells) {
      if (metrics_.horizontalAdvance(cell) <= TextWidth()) continue;
      text = std::max(
          text, metrics_.boundingRect(QRectF(0, 0, TextWidth(), 1e9), kTextFlags, cell).height());
    }
    return std::min(std::max(minRow_, text + 2 * padY_), page_.height() - HeadingHeight());
  }

  void Heading(const std::array<QString, 4>& names) {
    top_ = y_;
    painter_.fillRect(QRectF(0, y_, page_.width(), HeadingHeight()), kTableColour);
    Cells(names, HeadingHeight());
    y_ += HeadingHeight();
  }

  bool Fits(double height) const { return y_ + height <= page_.height(); }

  void Row(const std::array<QString, 4>& cells, double height) {
    Cells(cells, height);
    y_ += height;
  }

  // The column lines of the page's rows, then a new page with the heading.
  bool NextPage(const std::array<QString, 4>& names) {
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
  double TextWidth() const { return column_ - 2 * padX_; }
  double HeadingHeight() const { return std::max(minRow_, metrics_.height() + 2 * padY_); }

  void Cells(const std::array<QString, 4>& cells, double height) {
    for (int i = 0; i < 4; ++i) {
      const QRectF box(i * column_ + padX_, y_ + padY_, TextWidth(), height - 2 * padY_);
      painter_.drawText(box, kTextFlags, cells[static_cast<std::size_t>(i)]);
    }
  }

  QPainter& painter_;
  QPagedPaintDevice& device_;
  QFontMetricsF metrics_;
  QRectF page_;
  double padX_ = 0;
  double padY_ = 0;
  double minRow_ = 0;
  double column_ = 0;
  double y_ = 0;
  double top_ = 0;
};

} // namespace

bool DrawResultsDocument(QPagedPaintDevice& device, const ExportTable& table) {
  QPainter painter;
  if (!painter.begin(&device)) return false;
  QFont font = QApplication::font();
  font.setPointSizeF(9);
  painter.setFont(font);
  PageWriter pages(painter, device);
  std::array<QString, 4> names;
  for (std::size_t i = 0; i < 4; ++i) names[i] = platform::ToQt(table.ColumnNames()[i]);
  pages.Heading(names);
  std::array<QString, 4> cells;
  for (std::size_t row = 0; row < table.Size(); ++row) {
    const std::array<std::string_view, 4> texts = table.Row(row);
    for (std::size_t i = 0; i < 4; ++i) cells[i] = platform::ToQt(texts[i]);
    const double height = pages.Height(cells);
    if (!pages.Fits(height) && !pages.NextPage(names)) {
      painter.end();
      return false;
    }
    pages.Row(cells, height);
  }
  pages.EndPage();
  return painter.end();
}

} // namespace tallyra
