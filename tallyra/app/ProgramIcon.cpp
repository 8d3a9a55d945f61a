/*
 * Draws the program icon at eight sizes from 16 to 256 pixels into one QIcon, so Qt can pick the
 * nearest size for each use. Each size is a light rounded square, three coloured bars of rising
 * height and a dark blue base line, all scaled from a bar width of a fifth of the size.
 */
#include "tallyra/app/ProgramIcon.h"

#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace tallyra {

QIcon TallyraProgramIcon() {
  QIcon icon;
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xF4, 0xF7, 0xFF));
    painter.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 8.0, size / 8.0);
    const QColor colours[3] = {QColor(0xD9, 0x3A, 0x2B), QColor(0xF2, 0x9B, 0x1D),
                               QColor(0x2E, 0x9E, 0x44)};
    const double heights[3] = {0.35, 0.6, 0.85};
    const double bar = size / 5.0;
    for (int i = 0; i < 3; ++i) {
      painter.setBrush(colours[i]);
      // size - 2 * bar / 2 is size - bar; at 32 pixels, bar is 6.4 and the first bar is 0.35 ×
      // 25.6 = 8.96 high, its left at 3.84.
      const double h = heights[i] * (size - 2 * bar / 2);
      painter.drawRect(QRectF(bar * (0.6 + 1.3 * i), size - bar / 2 - h, bar, h));
    }
    // The base line is at least one pixel wide and grows with the size.
    painter.setPen(QPen(QColor(0, 0, 0x80), std::max(1.0, size / 24.0)));
    painter.drawLine(QPointF(bar / 3, size - bar / 2), QPointF(size - bar / 3, size - bar / 2));
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

} // namespace tallyra
