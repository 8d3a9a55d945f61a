#include "maintenance/repair/wizard/ReportPaper.h"

#include <QApplication>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>

namespace maintenance {
namespace {

constexpr double kMarginMillimetres = 15;
constexpr double kTextPoints = 10;
constexpr double kTitlePoints = 14;

// Lays the lines down one after another, starting a page before a line that does not fit.
class PageWriter {
 public:
  PageWriter(QPainter& painter, QPagedPaintDevice& device) : painter_(painter), device_(device) {
    const double dpi = device.logicalDpiX();
    const QPageLayout layout = device.pageLayout();
    const QRectF full = layout.fullRectPixels(static_cast<int>(dpi)).toRectF();
    const QRectF paint = layout.paintRectPixels(static_cast<int>(dpi)).toRectF();
    const double margin = kMarginMillimetres / 25.4 * dpi;
    // The painter's origin is the printable area's corner; the printer's own margins count
    // towards ours.
    const QRectF wanted = full.adjusted(margin, margin, -margin, -margin).intersected(paint);
    area_ = wanted.translated(-paint.topLeft());
  }

  bool Paragraph(const QString& text, const QFont& font) {
    QTextLayout layout(text, font, &device_);
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(area_.width());
    }
    layout.endLayout();
    for (int i = 0; i < layout.lineCount(); ++i) {
      const QTextLine line = layout.lineAt(i);
      // A blank line that would open or end a page is left out: the page break separates.
      if (text.isEmpty() && (y_ == 0 || y_ + line.height() > area_.height())) return true;
      if (y_ > 0 && y_ + line.height() > area_.height()) {
        if (!device_.newPage()) return false;
        y_ = 0;
      }
      line.draw(&painter_, QPointF(area_.left(), area_.top() + y_ - line.y()));
      y_ += line.height();
    }
    return true;
  }

 private:
  QPainter& painter_;
  QPagedPaintDevice& device_;
  QRectF area_;
  double y_ = 0;
};

} // namespace

bool DrawReportDocument(QPagedPaintDevice& device, const QString& title, const QString& text) {
  QPainter painter;
  if (!painter.begin(&device)) return false;
  painter.setPen(Qt::black);
  QFont font = QApplication::font();
  font.setPointSizeF(kTextPoints);
  // Ligatures would leave a PDF's text searched or copied with "ﬁ" for "fi".
  font.setStyleStrategy(QFont::PreferNoShaping);
  QFont titleFont = font;
  titleFont.setPointSizeF(kTitlePoints);
  titleFont.setBold(true);
  PageWriter pages(painter, device);
  bool drawn = pages.Paragraph(title, titleFont) && pages.Paragraph({}, font);
  QString lines = text;
  lines.remove(QLatin1Char('\r'));
  if (lines.endsWith(QLatin1Char('\n'))) lines.chop(1);
  for (const QString& line : lines.split(QLatin1Char('\n'))) {
    if (!drawn) break;
    drawn = pages.Paragraph(line, font);
  }
  return painter.end() && drawn;
}

} // namespace maintenance
