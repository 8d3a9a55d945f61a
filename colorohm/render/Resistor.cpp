/*
 * Paints the resistor with Qt into off-screen images. PaintResistor fills the button face and
 * draws the background picture. It then draws each body and legend bitmap, using a prepared
 * see-through copy when PrepareSeeThrough made one and masking the bitmap on the spot otherwise,
 * and finally calls DrawBand for every band. DrawBand layers the gradient rectangles.
 * BuildExportImage draws the small body and plain band rectangles onto white.
 */
#include "colorohm/render/Resistor.h"

#include "platform/ui/QtResources.h"
#include "platform/ui/QtText.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPaintDevice>

#include <algorithm>

namespace colorohm {
namespace {

// "Image fond" naming the built-in picture.
constexpr std::string_view kDefaultBackground =
    "D\xE9"
    "faut";

// Right and bottom are exclusive, so width and height are the plain differences.
QRect ToQRect(Rect r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

QRgb KeyOf(Rgb key) { return qRgb(key.red, key.green, key.blue); }

QImage SeeThroughCopy(const QImage& bitmap, Rgb key) {
  QImage masked = bitmap.convertToFormat(QImage::Format_ARGB32);
  const QRgb keyRgb = KeyOf(key);
  for (int y = 0; y < masked.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(masked.scanLine(y));
    for (int x = 0; x < masked.width(); ++x) {
      // Only the exact key is see-through; every other pixel covers the surface, whatever alpha
      // the file gave it.
      line[x] = (line[x] & RGB_MASK) == (keyRgb & RGB_MASK) ? 0u : (line[x] | ~RGB_MASK);
    }
  }
  return masked;
}

} // namespace

QImage RenderAssets::Bitmap(int id) const {
  const auto found = bitmaps.find(id);
  // A missing id yields a null image, which DrawTransparentBitmap and PrepareSeeThrough skip.
  return found == bitmaps.end() ? QImage() : found->second;
}

QImage BackgroundPicture(const std::string& imageFond, const RenderAssets& assets) {
  // An empty setting means no picture.
  if (imageFond.empty()) return QImage();
  if (imageFond == kDefaultBackground) return assets.Bitmap(kBitmapBackground);
  const QString path = platform::ToQt(imageFond);
  // Only regular files: reading a pipe or a device could block the paint for ever.
  if (!QFileInfo(path).isFile()) return QImage();
  QImageReader reader(path);
  // A file QImageReader cannot decode gives a null image.
  return reader.read();
}

Rgb BandPaint(const BandSet& bands, int band) {
  return PositionEntry(KindOfBand(band), bands.Position(band)).paint;
}

QImage PaintResistor(const ResistorScene& scene, const RenderAssets& assets, QSize clientSize,
                     QColor buttonFace, qreal devicePixelRatio) {
  // A ratio of zero or below is treated as 1.
  const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1;
  // The buffer has clientSize × ratio device pixels, but with its ratio set the painter still
  // works in window coordinates.
  QImage buffer(clientSize * ratio, QImage::Format_RGB32);
  buffer.setDevicePixelRatio(ratio);
  buffer.fill(buttonFace);
  {
    QPainter painter(&buffer);
    // The bitmaps exist at one pixel per window pixel only.
    if (ratio != 1) painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QPoint(0, 0), BackgroundPicture(scene.imageFond, assets));
    for (const BitmapPlacement& placed : ResistorBitmaps(scene.layout, scene.bands.Count())) {
      const QPoint point(placed.x, placed.y);
      // Lookup by id and key. PrepareSeeThrough fills this from the six-band list, so the
      // coefficient legend is found whichever band count is shown.
      const auto ready = assets.seeThrough.find({placed.id, KeyOf(placed.key)});
      if (ready != assets.seeThrough.end())
        painter.drawImage(point, ready->second);
      else
        DrawTransparentBitmap(painter, point, assets.Bitmap(placed.id), placed.key);
    }
    // Bands come last so that they cover the body bitmap.
    for (int band = 1; band <= BandSet::kBands; ++band) DrawBand(painter, scene, band);
  }
  return buffer;
}

void DrawBand(QPainter& painter, const ResistorScene& scene, int band) {
  if (!BandInUse(band, scene.bands.Count())) return;
  const Rgb colour = BandPaint(scene.bands, band);
  // Steps per window pixel: one per device pixel, so that the gradient stays smooth.
  const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
  // A ratio of 2 gives 100 steps, each half a window pixel long.
  const int fine = std::max(1, qRound(ratio));
  const int steps = kGradientSteps * fine;
  const int length = BandStepLength(scene.layout, band);
  const QRect whole = ToQRect(BandRect(scene.layout, band));
  for (int step = 0; step <= steps; ++step) {
    QRectF r(whole);
    // With length 1 and fine 2, step 100 shifts the edge 50 pixels, the same end point as the
    // 50-step fill.
    const qreal shift = qreal(step * length) / fine;
    if (scene.layout == Layout::Upright)
      r.setLeft(r.left() + shift);
    else
      r.setTop(r.top() + shift);
    painter.fillRect(r, platform::ToQColor(BandStepColour(colour, step, scene.gradient, steps)));
  }
}

void DrawTransparentBitmap(QPainter& painter, QPoint point, const QImage& bitmap, Rgb key) {
  if (bitmap.isNull()) return;
  painter.drawImage(point, SeeThroughCopy(bitmap, key));
}

void PrepareSeeThrough(RenderAssets& assets, Layout layout) {
  // Six bands so that the coefficient legend is also prepared.
  for (const BitmapPlacement& placed : ResistorBitmaps(layout, NombreBandes::Six)) {
    const QImage bitmap = assets.Bitmap(placed.id);
    if (!bitmap.isNull())
      assets.seeThrough[{placed.id, KeyOf(placed.key)}] = SeeThroughCopy(bitmap, placed.key);
  }
}

QImage BuildExportImage(Layout layout, const BandSet& bands, const RenderAssets& assets) {
  QImage image(ExportWidth(layout), ExportHeight(layout), QImage::Format_RGB32);
  // White shows wherever the small body bitmap does not cover the image, including when that
  // bitmap is missing.
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.drawImage(QPoint(0, 0), assets.Bitmap(ExportBodyBitmap(layout)));
    for (int band = 1; band <= BandSet::kBands; ++band) {
      if (!BandInUse(band, bands.Count())) continue;
      painter.fillRect(ToQRect(ExportBandRect(layout, band)),
                       platform::ToQColor(BandPaint(bands, band)));
    }
  }
  return image;
}

} // namespace colorohm
