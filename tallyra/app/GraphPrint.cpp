/*
 * Paints a GraphPicture, whose coordinates are twips, on any Qt paint device. PaintGraph does the
 * drawing. The image path scales the painter down by 15 so twips land on 96-dpi pixels, while
 * DrawGraphDocument scales the same twips to fit a page; both pass their device so text sizes
 * follow its resolution.
 */
#include "tallyra/app/GraphPrint.h"

#include "platform/ui/DialogUnits.h"
#include "platform/ui/QtResources.h"
#include "platform/ui/QtText.h"
#include "tallyra/app/Graphique.h"
#include "tallyra/app/KeptPicture.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>

namespace tallyra {
namespace {

// A twip is 1/1440 inch, so a 96-dpi pixel is 1440 / 96 = 15 twips.
constexpr int kTwipsPerPixel = 15;
// 96 / 0.0254 is about 3780 dots per meter, so the image reports 96 dpi.
constexpr int kDotsPerMeter96 = 3780;

} // namespace

void PaintGraph(QPainter& painter, const GraphPicture& drawing, const QPaintDevice& device,
                const QFont& base) {
  QPen pen(Qt::black);
  // 15 twips wide, one pixel at 96 dpi.
  pen.setWidth(kTwipsPerPixel);
  pen.setJoinStyle(Qt::MiterJoin);
  painter.setPen(pen);
  for (const GraphLine& axis : drawing.axes) {
    painter.drawLine(axis.x1, axis.y1, axis.x2, axis.y2);
  }
  for (const GraphBar& bar : drawing.bars) {
    const QRect rect(QPoint(bar.left, bar.top), QPoint(bar.right, bar.bottom));
    painter.fillRect(rect, platform::ToQColor(bar.colour));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(bar.left, bar.top, bar.right - bar.left, bar.bottom - bar.top));
  }
  // Sizes are for 96 dpi; in twips they are 15 times larger, and a point on a device of other
  // resolution covers another number of its units.
  const double pointScale = kTwipsPerPixel * 96.0 / device.logicalDpiY();
  for (const GraphText& text : drawing.texts) {
    const QFont font = GraphQtFont(text.font, base);
    QFont scaled = font;
    // The pixel-sized font is multiplied by 15 into twips directly; a point-sized one goes through
    // pointScale, e.g. 15 * 96 / 600 = 2.4 on a 600-dpi printer, 15 on a 96-dpi image.
    if (font.pixelSize() > 0) {
      scaled.setPixelSize(font.pixelSize() * kTwipsPerPixel);
    } else {
      scaled.setPointSizeF(font.pointSizeF() * pointScale);
    }
    painter.setFont(scaled);
    const QFontMetrics metrics(scaled, &device);
    painter.save();
    painter.translate(text.x, text.y);
    if (text.font == GraphFont::Rotated) painter.rotate(90); // escapement 2700: runs downward
    // Texts are positioned by their top-left corner, so the baseline goes at the ascent below the
    // origin; after a rotation it runs down the rotated axis.
    painter.drawText(0, metrics.ascent(), platform::ToQt(text.text));
    painter.restore();
  }
}

QImage BlankGraphImage(QSize twips, qreal ratio) {
  QImage image = KeptPicture::Blank(
      QSize(platform::TwipsToPixels(twips.width()), platform::TwipsToPixels(twips.height())),
      ratio);
  image.setDotsPerMeterX(kDotsPerMeter96);
  image.setDotsPerMeterY(kDotsPerMeter96);
  return image;
}

void PaintGraphImage(QImage& image, const GraphPicture& drawing) {
  QPainter painter(&image);
  painter.scale(1.0 / kTwipsPerPixel, 1.0 / kTwipsPerPixel);
  PaintGraph(painter, drawing, image, QApplication::font());
}

bool DrawGraphDocument(QPagedPaintDevice& device, const GraphPicture& drawing, QSize twips) {
  QPainter painter;
  if (!painter.begin(&device)) return false;
  const QSize page = device.pageLayout().paintRectPixels(device.logicalDpiX()).size();
  QSizeF size(twips);
  size.scale(QSizeF(page), Qt::KeepAspectRatio);
  // The scaled size fits the page's width or height, whichever binds first; it is centred across
  // and kept at the top.
  painter.translate((page.width() - size.width()) / 2, 0);
  painter.scale(size.width() / twips.width(), size.height() / twips.height());
  // Set after the scale, so it is in twips and cuts anything drawn past the graph's size.
  painter.setClipRect(QRect(QPoint(0, 0), twips));
  PaintGraph(painter, drawing, device, QApplication::font());
  return painter.end();
}

} // namespace tallyra
