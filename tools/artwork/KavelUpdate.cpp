// Writes KavelUpdate's artwork as PNG files into a folder:
//   kavelupdate_artwork <folder>
// Run under QT_QPA_PLATFORM=offscreen; the output is committed in resources/KavelUpdate/bitmaps.
//
// One motif throughout: a globe with a green arrow coming down from it, in the suite's blues.
// The hand cursor is KavelRepair's, copied.

#include "Shared.h"

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

namespace {

using namespace artwork;

const QColor kGreen(60, 170, 70);
const QColor kDeepGreen(20, 100, 30);

// A globe of radius r with its meridians and parallels, the meridians turned by `turn` (0..1).
void DrawGlobe(QPainter& p, QPointF centre, qreal r, qreal turn) {
  QRadialGradient sea(centre - QPointF(r * 0.35, r * 0.35), r * 1.4);
  sea.setColorAt(0, kSky);
  sea.setColorAt(0.6, kBlue);
  sea.setColorAt(1, kDeepBlue);
  p.setPen(QPen(kDeepBlue, r * 0.05));
  p.setBrush(sea);
  p.drawEllipse(centre, r, r);
  p.save();
  QPainterPath clip;
  clip.addEllipse(centre, r, r);
  p.setClipPath(clip);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(255, 255, 255, 150), r * 0.035));
  for (int i = -2; i <= 2; ++i) {
    const qreal y = centre.y() + i * r * 0.38;
    const qreal half = std::sqrt(std::max<qreal>(0, r * r - (y - centre.y()) * (y - centre.y())));
    p.drawLine(QPointF(centre.x() - half, y), QPointF(centre.x() + half, y));
  }
  for (int i = 0; i < 4; ++i) {
    const qreal phase = std::fmod(turn + i * 0.25, 1.0);
    const qreal w = r * std::cos(phase * M_PI);
    p.drawEllipse(centre, std::abs(w), r);
  }
  p.restore();
}

// A downward arrow whose tip is at `tip`, `length` long.
void DrawArrow(QPainter& p, QPointF tip, qreal length) {
  const qreal w = length * 0.5;
  QPainterPath arrow;
  arrow.moveTo(tip);
  arrow.lineTo(tip + QPointF(-w * 0.8, -length * 0.45));
  arrow.lineTo(tip + QPointF(-w * 0.32, -length * 0.45));
  arrow.lineTo(tip + QPointF(-w * 0.32, -length));
  arrow.lineTo(tip + QPointF(w * 0.32, -length));
  arrow.lineTo(tip + QPointF(w * 0.32, -length * 0.45));
  arrow.lineTo(tip + QPointF(w * 0.8, -length * 0.45));
  arrow.closeSubpath();
  QLinearGradient fill(tip + QPointF(-w, 0), tip + QPointF(w, 0));
  fill.setColorAt(0, kGreen.lighter(130));
  fill.setColorAt(1, kDeepGreen);
  p.setPen(QPen(kDeepGreen, length * 0.04));
  p.setBrush(fill);
  p.drawPath(arrow);
}

void DrawMotif(QPainter& p, QPointF centre, qreal size) {
  DrawGlobe(p, centre - QPointF(size * 0.08, size * 0.1), size * 0.36, 0.1);
  DrawArrow(p, centre + QPointF(size * 0.2, size * 0.44), size * 0.52);
}

QImage Icon(int size) {
  QImage image = Blank(size, size);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  DrawMotif(p, QPointF(size / 2.0, size / 2.0), size * 0.95);
  return image;
}

QImage Watermark(int width, int height) {
  QImage image = WatermarkBackdrop(width, height);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 24));
  p.drawEllipse(QPointF(width * 0.1, height * 0.85), width * 0.55, width * 0.55);
  p.setBrush(QColor(255, 255, 255, 16));
  p.drawEllipse(QPointF(width * 0.95, height * 0.6), width * 0.3, width * 0.3);
  DrawMotif(p, QPointF(width * 0.5, height * 0.3), width * 0.7);
  return image;
}

// The connection: the globe turns while a packet of data comes down to a computer screen.
QImage ConnectionStrip(int frames, int width, int height) {
  QImage image = Blank(width * frames, height);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  for (int f = 0; f < frames; ++f) {
    p.save();
    p.translate(f * width, 0);
    const qreal t = qreal(f) / frames;
    DrawGlobe(p, QPointF(width * 0.2, height * 0.48), height * 0.36, t);
    // The screen on the right.
    const QRectF screen(width * 0.68, height * 0.18, width * 0.24, height * 0.5);
    p.setPen(QPen(kSteelDark, 2));
    p.setBrush(kSteel);
    p.drawRoundedRect(screen, 4, 4);
    QLinearGradient glass(screen.topLeft(), screen.bottomRight());
    glass.setColorAt(0, kSky);
    glass.setColorAt(1, kBlue);
    p.setBrush(glass);
    p.setPen(Qt::NoPen);
    p.drawRect(screen.adjusted(5, 5, -5, -5));
    p.setBrush(kSteelDark);
    p.drawRect(QRectF(screen.center().x() - 6, screen.bottom(), 12, height * 0.1));
    p.drawRoundedRect(
        QRectF(screen.center().x() - 18, screen.bottom() + height * 0.1, 36, height * 0.06), 2, 2);
    // Dots on the way, the lit one moving from the globe to the screen.
    for (int d = 0; d < 6; ++d) {
      const qreal x = width * (0.4 + d * 0.045);
      const bool lit = d == f % 6;
      p.setBrush(lit ? kGreen : QColor(200, 210, 220));
      p.drawEllipse(QPointF(x, height * 0.45), lit ? 5.0 : 3.5, lit ? 5.0 : 3.5);
    }
    p.restore();
  }
  return image;
}

} // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  artwork::Output out;
  if (!out.Open(argc, argv, "kavelupdate_artwork")) return 2;
  bool ok = true;
  ok &= out.Save(128, "kavelupdate", Icon(256));
  ok &= out.Save(1, "connexion", ConnectionStrip(12, 200, 80));
  ok &= out.Save(138, "entete", Icon(64));
  ok &= out.Save(1008, "filigrane", Watermark(328, 628));
  return ok ? 0 : 1;
}
