/*
 * Paints the opaque background picture in layers, each over the last: a diagonal blue gradient, a
 * faint grid, a large translucent Ω with an offset shadow, and a magnifying glass near the lower
 * right. Omega returns the glyph as a path centred on a point, and MagnifyingGlass draws onto the
 * caller's painter. Positions and sizes are fractions of width and height, so the composition
 * scales with the requested size.
 */
#include "Artwork.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace artwork {
namespace {

// The glyph is laid out at the origin and then moved so that its bounding-box centre lands on
// centre; centring by the box rather than by the baseline keeps it centred whatever the font's
// metrics.
QPainterPath Omega(const QPointF& centre, double height) {
  QFont font("DejaVu Serif");
  font.setBold(true);
  font.setPixelSize(static_cast<int>(height * 1.35));
  QPainterPath path;
  path.addText(0, 0, font, QString(QChar(0x03A9)));
  const QRectF box = path.boundingRect();
  return path.translated(centre - box.center());
}

void MagnifyingGlass(QPainter& painter, const QPointF& lens, double radius,
                     const QPointF& handleEnd) {
  // Handle first, so the rim covers its joint.
  const QLineF handle(lens, handleEnd);
  // pointAt takes a fraction of the line's length, so radius / length puts the handle's start on
  // the lens circle; for example, a radius of 10 on a 40-pixel line gives 0.25.
  const QPointF from = handle.pointAt(radius / handle.length());
  QLinearGradient grip(from, handleEnd);
  grip.setColorAt(0, QColor(40, 40, 48));
  grip.setColorAt(1, QColor(90, 60, 40));
  painter.setPen(QPen(QBrush(grip), radius * 0.36, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(from, handleEnd);

  // The gradient's focus sits up and to the left of the lens centre, so the bright spot falls
  // there, and alpha 90 down to 25 keeps the background visible through the glass.
  QRadialGradient glass(lens - QPointF(radius * 0.35, radius * 0.35), radius * 1.4);
  glass.setColorAt(0, QColor(255, 255, 255, 90));
  glass.setColorAt(1, QColor(190, 225, 255, 25));
  painter.setPen(Qt::NoPen);
  painter.setBrush(glass);
  painter.drawEllipse(lens, radius, radius);

  // The rim runs from light at the top left to dark at the bottom right, which matches the glass's
  // highlight.
  QLinearGradient rim(lens - QPointF(radius, radius), lens + QPointF(radius, radius));
  rim.setColorAt(0, QColor(245, 245, 250));
  rim.setColorAt(0.5, QColor(150, 155, 165));
  rim.setColorAt(1, QColor(70, 72, 80));
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(QBrush(rim), radius * 0.18));
  painter.drawEllipse(lens, radius, radius);

  // A glint on the glass.
  painter.setPen(QPen(QColor(255, 255, 255, 170), radius * 0.08, Qt::SolidLine, Qt::RoundCap));
  // drawArc counts angles in sixteenths of a degree, so this is 60° starting at 100°, an arc on a
  // circle of 0.7 radius in the glass's upper left.
  const QRectF arc(lens.x() - radius * 0.7, lens.y() - radius * 0.7, radius * 1.4, radius * 1.4);
  painter.drawArc(arc, 100 * 16, 60 * 16);
}

} // namespace

QImage Background(int width, int height) {
  // The format has no alpha, and the fillRect below covers every pixel, so no uninitialised data
  // is left.
  QImage image(width, height, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);

  // Light enough that the sliders' black tick marks stay readable over it.
  QLinearGradient sky(0, 0, width * 0.6, height);
  sky.setColorAt(0.0, QColor(160, 200, 240));
  sky.setColorAt(0.55, QColor(96, 150, 214));
  sky.setColorAt(1.0, QColor(60, 108, 184));
  painter.fillRect(image.rect(), sky);

  // The lines fall at 8, 24, 40 and so on; the +0.5 puts each 1-pixel line on pixel centres, so
  // antialiasing lights one column rather than two at half strength.
  painter.setPen(QPen(QColor(255, 255, 255, 22), 1));
  for (int x = 8; x < width; x += 16)
    painter.drawLine(QPointF(x + 0.5, 0), QPointF(x + 0.5, height));
  for (int y = 8; y < height; y += 16)
    painter.drawLine(QPointF(0, y + 0.5), QPointF(width, y + 0.5));

  const QPainterPath omega = Omega(QPointF(width * 0.52, height * 0.52), height * 0.62);
  // The shadow is filled first, offset by (4, 5), so that the glyph is drawn on top of it.
  painter.fillPath(omega.translated(4, 5), QColor(10, 30, 80, 60));
  QLinearGradient glyph(0, height * 0.2, 0, height * 0.85);
  glyph.setColorAt(0, QColor(255, 255, 255, 120));
  glyph.setColorAt(1, QColor(255, 255, 255, 45));
  painter.fillPath(omega, glyph);
  painter.setPen(QPen(QColor(255, 255, 255, 140), 1.5));
  painter.drawPath(omega);

  MagnifyingGlass(painter, QPointF(width * 0.70, height * 0.74), height * 0.125,
                  QPointF(width * 0.93, height * 0.95));
  return image;
}

} // namespace artwork
