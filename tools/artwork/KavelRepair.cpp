// Writes KavelRepair's artwork as PNG files into a folder:
//   kavelrepair_artwork <folder>
// Run under QT_QPA_PLATFORM=offscreen; the output is committed in resources/KavelRepair/bitmaps.
//
// One motif throughout: a wrench laid across a gear, in the suite's blues. The watermark is drawn
// at twice the size the wizard shows it, so that it stays sharp when the page is taller.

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

// A gear of `teeth` teeth around centre, rotated by `degrees`, with a hole.
QPainterPath Gear(QPointF centre, qreal outer, qreal inner, qreal hole, int teeth, qreal degrees) {
  // The rim is one closed outline: each tooth adds four points (two flanks and a flat tip), then
  // an arc along the root circle leads to the next tooth.
  QPainterPath rim;
  // With 10 teeth, step is 36°: each tooth spans ±9° at the root and ±5.76° at the tip, and the
  // gap between teeth is an 18° arc.
  const qreal step = 2 * M_PI / teeth;
  const qreal start = qDegreesToRadians(degrees);
  for (int i = 0; i < teeth; ++i) {
    const qreal a = start + i * step;
    // Each pair is an angle in radians and a radius, measured with screen y pointing down.
    const qreal points[4][2] = {{a - step * 0.25, inner},
                                {a - step * 0.16, outer},
                                {a + step * 0.16, outer},
                                {a + step * 0.25, inner}};
    for (int k = 0; k < 4; ++k) {
      const QPointF p(centre.x() + points[k][1] * std::cos(points[k][0]),
                      centre.y() + points[k][1] * std::sin(points[k][0]));
      // Only the very first point starts the path; every later point and arc continues it, so it
      // stays a single subpath.
      if (i == 0 && k == 0)
        rim.moveTo(p);
      else
        rim.lineTo(p);
    }
    const qreal next = a + step * 0.75;
    // arcTo measures angles counter-clockwise with y up, so the negations turn the screen-down
    // angles into its convention; the sweep is half a step, which ends at the next tooth's first
    // flank point, a + 0.75 step.
    rim.arcTo(QRectF(centre.x() - inner, centre.y() - inner, 2 * inner, 2 * inner),
              -qRadiansToDegrees(a + step * 0.25), -qRadiansToDegrees(next - (a + step * 0.25)));
  }
  rim.closeSubpath();
  QPainterPath holePath;
  holePath.addEllipse(centre, hole, hole);
  // Subtracting the hole's circle leaves a ring, so the background shows through the centre.
  return rim.subtracted(holePath);
}

// An open-ended wrench along the x axis from 0 to length, head at the right, centred on y = 0.
QPainterPath Wrench(qreal length, qreal width) {
  QPainterPath handle;
  // The handle covers 78 % of the length, with fully rounded ends of radius width / 2.
  handle.addRoundedRect(QRectF(0, -width / 2, length * 0.78, width), width / 2, width / 2);
  const qreal r = width * 1.35;
  QPainterPath head;
  // The head circle is centred r from the end, so it touches x = length; for example, width 15
  // gives r = 20.25.
  head.addEllipse(QPointF(length - r, 0), r, r);
  QPainterPath jaw;
  // The jaw rectangle runs from 0.9 r inside the end to past it, cutting the head's opening
  // through its right side; the eye is a small hole near the left end.
  jaw.addRect(QRectF(length - r * 0.9, -r * 0.42, r * 1.2, r * 0.84));
  QPainterPath eye;
  eye.addEllipse(QPointF(width * 0.9, 0), width * 0.28, width * 0.28);
  return handle.united(head).subtracted(jaw).subtracted(eye);
}

void DrawMotif(QPainter& p, QPointF centre, qreal size, qreal gearDegrees, const QColor& gearColour,
               const QColor& gearEdge, bool shadow) {
  // The gear has an outer radius of 0.46 size, a root radius of 0.36 and a hole of 0.15, with 10
  // teeth.
  const QPainterPath gear = Gear(centre, size * 0.46, size * 0.36, size * 0.15, 10, gearDegrees);
  // QTransform applies the last call first: the wrench is shifted left by half its 1.24 size
  // length, so its midpoint is at the origin, then rotated 45° with the head going up and right,
  // then moved onto centre.
  QPainterPath wrench = QTransform()
                            .translate(centre.x(), centre.y())
                            .rotate(-45)
                            .translate(-size * 0.62, 0)
                            .map(Wrench(size * 1.24, size * 0.15));
  if (shadow) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    // The union makes the gear and wrench one shadow shape, so where they overlap it is not
    // darkened twice.
    p.drawPath(QTransform::fromTranslate(size * 0.03, size * 0.04).map(gear.united(wrench)));
  }
  QLinearGradient gearFill(centre - QPointF(size / 2, size / 2),
                           centre + QPointF(size / 2, size / 2));
  gearFill.setColorAt(0, gearColour.lighter(130));
  gearFill.setColorAt(1, gearColour.darker(115));
  // The pen width is size / 48 but never below 1 pixel, so the edge survives at small sizes.
  p.setPen(QPen(gearEdge, qMax(1.0, size / 48)));
  p.setBrush(gearFill);
  p.drawPath(gear);
  QLinearGradient steel(centre - QPointF(0, size / 2), centre + QPointF(0, size / 2));
  steel.setColorAt(0, Qt::white);
  steel.setColorAt(0.45, kSteel);
  steel.setColorAt(1, kSteelDark);
  p.setPen(QPen(QColor(60, 70, 84), qMax(1.0, size / 56)));
  p.setBrush(steel);
  // The wrench is drawn after the gear, so it lies over it.
  p.drawPath(wrench);
}

QImage Icon(int size) {
  QImage image = Blank(size, size);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // The tile is inset by 4 % on each side; its corner radius is 20 % of size.
  const QRectF tile(size * 0.04, size * 0.04, size * 0.92, size * 0.92);
  QLinearGradient back(tile.topLeft(), tile.bottomRight());
  back.setColorAt(0, kSky);
  back.setColorAt(0.5, kBlue);
  back.setColorAt(1, kDeepBlue);
  p.setPen(QPen(kDeepBlue.darker(130), size / 64.0));
  p.setBrush(back);
  p.drawRoundedRect(tile, size * 0.2, size * 0.2);
  DrawMotif(p, tile.center(), size * 0.78, 8, QColor(250, 196, 64), QColor(150, 96, 10), true);
  return image;
}

// The header picture: the motif on the white header, small.
QImage Header(int size) {
  QImage image = Blank(size, size);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // The glow goes from pale blue at the centre to transparent white at the rim of the inscribed
  // circle.
  QRadialGradient glow(QPointF(size / 2.0, size / 2.0), size / 2.0);
  glow.setColorAt(0, QColor(200, 224, 250));
  glow.setColorAt(1, QColor(255, 255, 255, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(glow);
  p.drawEllipse(QRectF(0, 0, size, size));
  DrawMotif(p, QPointF(size / 2.0, size / 2.0), size * 0.9, 8, kBlue, kDeepBlue, false);
  return image;
}

QImage Watermark(int width, int height) {
  // The backdrop is opaque, so the translucent white gears below only lighten it.
  QImage image = WatermarkBackdrop(width, height);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // Faint large gears behind, cut by the edges, then the motif itself.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 28));
  // These large gears are centred near the image's edges, so the edges cut them off.
  p.drawPath(
      Gear(QPointF(width * 0.05, height * 0.86), width * 0.55, width * 0.44, width * 0.16, 12, 4));
  p.setBrush(QColor(255, 255, 255, 20));
  p.drawPath(
      Gear(QPointF(width * 0.98, height * 0.62), width * 0.32, width * 0.25, width * 0.1, 9, 10));
  DrawMotif(p, QPointF(width * 0.5, height * 0.3), width * 0.62, 8, QColor(250, 196, 64),
            QColor(150, 96, 10), true);
  QLinearGradient shine(0, 0, width, 0);
  shine.setColorAt(0, QColor(255, 255, 255, 0));
  shine.setColorAt(1, QColor(255, 255, 255, 40));
  // The gradient spans the whole width, but only the last 1/40 is filled; at width 328 that strip
  // is about 8 pixels, with alpha from about 39 up to 40.
  p.fillRect(QRectF(width - width / 40.0, 0, width / 40.0, height), shine);
  return image;
}

// The analysis: a magnifying glass passing over a row of three program tiles while a gear turns.
QImage AnalysisStrip(int frames, int width, int height) {
  // The frames lie side by side, each width pixels wide, in one image.
  QImage image = Blank(width * frames, height);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  for (int f = 0; f < frames; ++f) {
    p.save();
    p.translate(f * width, 0);
    // t runs from 0 to (frames − 1) / frames and never reaches 1, so the last frame leads back
    // into the first without a repeat.
    const qreal t = qreal(f) / frames;
    for (int i = 0; i < 3; ++i) {
      const QRectF tile(width * (0.1 + i * 0.22), height * 0.3, width * 0.16, height * 0.46);
      QLinearGradient fill(tile.topLeft(), tile.bottomRight());
      fill.setColorAt(0, Qt::white);
      fill.setColorAt(1, kSteel);
      p.setPen(QPen(kSteelDark, 1));
      p.setBrush(fill);
      p.drawRoundedRect(tile, 3, 3);
      p.setPen(QPen(kSky, 2));
      for (int line = 0; line < 3; ++line) {
        const qreal y = tile.top() + tile.height() * (0.28 + line * 0.22);
        p.drawLine(QPointF(tile.left() + 4, y), QPointF(tile.right() - 4, y));
      }
    }
    // The glass goes left to right and back, its lens over the tiles.
    const qreal swing = 0.5 - 0.5 * std::cos(2 * M_PI * t);
    const QPointF lens(width * (0.18 + swing * 0.44), height * 0.5);
    const qreal r = height * 0.22;
    p.setPen(QPen(QColor(70, 50, 30), r * 0.32, Qt::SolidLine, Qt::RoundCap));
    // The handle leaves the lens at 45° down and to the right, and is drawn first, so the lens
    // covers its inner end.
    p.drawLine(lens + QPointF(r * 0.7, r * 0.7), lens + QPointF(r * 1.6, r * 1.6));
    QRadialGradient glass(lens - QPointF(r * 0.3, r * 0.3), r * 1.2);
    glass.setColorAt(0, QColor(255, 255, 255, 170));
    glass.setColorAt(1, QColor(150, 200, 255, 90));
    p.setPen(QPen(kDeepBlue, r * 0.18));
    p.setBrush(glass);
    p.drawEllipse(lens, r, r);
    // Ten teeth repeat every 36 degrees: the turn loops with the frames.
    DrawMotif(p, QPointF(width * 0.87, height * 0.52), height * 0.62, 36.0 * t, kBlue, kDeepBlue,
              false);
    // restore undoes this frame's translate, so the next frame's offset starts from the origin.
    p.restore();
  }
  return image;
}

// A pointing hand, white with a black outline, hot spot at the index finger's tip (9, 1).
QImage HandCursor() {
  QImage image = Blank(32, 32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath hand;
  hand.addRoundedRect(QRectF(7, 1, 5, 15), 2.5, 2.5);   // index
  hand.addRoundedRect(QRectF(12, 8, 4.5, 9), 2.2, 2.2); // middle
  hand.addRoundedRect(QRectF(16.5, 9, 4.5, 9), 2.2, 2.2);
  hand.addRoundedRect(QRectF(21, 10.5, 4, 8.5), 2, 2);
  QPainterPath palm;
  palm.addRoundedRect(QRectF(7, 13, 18, 13), 4, 4);
  QPainterPath thumb;
  thumb.moveTo(7.5, 22);
  thumb.lineTo(2.5, 15.5);
  thumb.quadTo(1.5, 12.5, 4.5, 13.2);
  thumb.lineTo(8, 17);
  thumb.closeSubpath();
  // Uniting the fingers, palm and thumb, then simplifying, gives one outline, so the black pen
  // traces only the hand's outer edge.
  QPainterPath whole = hand.united(palm).united(thumb).simplified();
  p.setPen(QPen(Qt::black, 1.2));
  p.setBrush(Qt::white);
  p.drawPath(whole);
  p.setPen(QPen(QColor(0, 0, 0, 160), 0.9));
  // Short dark lines mark the gaps between the fingers across the palm.
  p.drawLine(QPointF(12, 14), QPointF(12, 17));
  p.drawLine(QPointF(16.5, 15), QPointF(16.5, 18));
  p.drawLine(QPointF(21, 16), QPointF(21, 19));
  return image;
}

// The maintenance dialog's option icons share a frame: a program window, to which each adds its
// sign.
void ProgramWindow(QPainter& p, int size) {
  const QRectF window(size * 0.06, size * 0.1, size * 0.7, size * 0.62);
  QLinearGradient fill(window.topLeft(), window.bottomRight());
  fill.setColorAt(0, Qt::white);
  fill.setColorAt(1, kSteel);
  p.setPen(QPen(kSteelDark, size / 32.0));
  p.setBrush(fill);
  p.drawRoundedRect(window, size * 0.05, size * 0.05);
  p.setPen(Qt::NoPen);
  p.setBrush(kBlue);
  // The title bar is the top 18 % of the window, filled with no pen over the window's fill.
  p.drawRect(QRectF(window.left(), window.top(), window.width(), window.height() * 0.18));
  p.setPen(QPen(kSky, size / 24.0));
  for (int line = 0; line < 3; ++line) {
    const qreal y = window.top() + window.height() * (0.38 + line * 0.18);
    p.drawLine(QPointF(window.left() + size * 0.08, y), QPointF(window.right() - size * 0.16, y));
  }
}

// A round badge at the lower right, where each option draws its sign.
QRectF Badge(QPainter& p, int size, const QColor& colour) {
  // The badge is half the icon wide, at the lower right; the returned rectangle lets the caller
  // centre its sign in it.
  const QRectF badge(size * 0.46, size * 0.44, size * 0.5, size * 0.5);
  QRadialGradient fill(badge.center() - QPointF(size * 0.08, size * 0.08), badge.width() * 0.7);
  fill.setColorAt(0, colour.lighter(140));
  fill.setColorAt(1, colour.darker(110));
  p.setPen(QPen(colour.darker(160), size / 32.0));
  p.setBrush(fill);
  p.drawEllipse(badge);
  return badge;
}

// The enumerators' order indexes colours[] in OptionIcon.
enum class OptionSign { Uninstall, Modify, Repair, Update };

QImage OptionIcon(OptionSign sign, int size) {
  QImage image = Blank(size, size);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  ProgramWindow(p, size);
  // Repair shows the gear and wrench motif instead of a badge and returns before the colour
  // lookup, so its empty QColor entry is never read.
  if (sign == OptionSign::Repair) {
    DrawMotif(p, QPointF(size * 0.68, size * 0.66), size * 0.6, 8, QColor(250, 196, 64),
              QColor(150, 96, 10), true);
    return image;
  }
  const QColor colours[] = {QColor(204, 40, 32), QColor(40, 150, 60), QColor(), kBlue};
  const QRectF badge = Badge(p, size, colours[static_cast<int>(sign)]);
  const QPointF c = badge.center();
  // The sign's half-extent r is about an eighth of the badge's width.
  const qreal r = badge.width() * 0.26;
  p.setPen(QPen(Qt::white, size * 0.08, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  switch (sign) {
    case OptionSign::Uninstall: // a cross: the program goes away
      p.drawLine(c + QPointF(-r, -r), c + QPointF(r, r));
      p.drawLine(c + QPointF(-r, r), c + QPointF(r, -r));
      break;
    case OptionSign::Modify: // a plus: components added
      p.drawLine(c + QPointF(-r * 1.2, 0), c + QPointF(r * 1.2, 0));
      p.drawLine(c + QPointF(0, -r * 1.2), c + QPointF(0, r * 1.2));
      break;
    case OptionSign::Update: { // an arrow down: a newer version comes in
      p.drawLine(c + QPointF(0, -r * 1.2), c + QPointF(0, r * 1.1));
      QPainterPath head;
      head.moveTo(c + QPointF(-r, r * 0.2));
      head.lineTo(c + QPointF(0, r * 1.2));
      head.lineTo(c + QPointF(r, r * 0.2));
      p.drawPath(head);
      break;
    }
    case OptionSign::Repair:
      break;
  }
  return image;
}

} // namespace

// Open's failure exits with 2; each Save runs even after an earlier one fails, and any failure
// makes the exit status 1.
int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  artwork::Output out;
  if (!out.Open(argc, argv, "kavelrepair_artwork")) return 2;
  bool ok = true;
  // The number and name form the file name, so this writes 128_kavelrepair.png.
  ok &= out.Save(128, "kavelrepair", Icon(256));
  ok &= out.Save(1, "analyse", AnalysisStrip(12, 200, 80));
  ok &= out.Save(130, "main", HandCursor());
  ok &= out.Save(138, "entete", Header(64));
  ok &= out.Save(1008, "filigrane", Watermark(328, 628));
  ok &= out.Save(144, "desinstaller", OptionIcon(OptionSign::Uninstall, 64));
  ok &= out.Save(145, "modifier", OptionIcon(OptionSign::Modify, 64));
  ok &= out.Save(146, "reparer", OptionIcon(OptionSign::Repair, 64));
  ok &= out.Save(147, "mettre_a_jour", OptionIcon(OptionSign::Update, 64));
  return ok ? 0 : 1;
}
