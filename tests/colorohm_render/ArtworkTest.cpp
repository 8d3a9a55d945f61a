#include "colorohm/render/BandGeometry.h"
#include "colorohm/render/Resistor.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTest>

using namespace colorohm;

namespace {

QImage Bitmap(int id) {
  const QDir folder(SOLVANE_COLOROHM_BITMAPS);
  const QStringList files = folder.entryList({QString("%1_*.png").arg(id)});
  return files.size() == 1 ? QImage(folder.filePath(files.front())) : QImage();
}

// Every pixel of r (shifted by the bitmap's place) is body, not the white key.
bool CoveredByBody(const QImage& body, Rect r, QPoint place) {
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (body.pixelColor(x - place.x(), y - place.y()) == QColor(Qt::white)) return false;
  return true;
}

RenderAssets ShippedAssets() {
  RenderAssets assets;
  const QDir folder(SOLVANE_COLOROHM_BITMAPS);
  for (const QString& file : folder.entryList({QStringLiteral("*.png")}))
    assets.bitmaps[file.section(QLatin1Char('_'), 0, 0).toInt()] = QImage(folder.filePath(file));
  return assets;
}

// A pixel the picture changes through, not just beside: on one axis both neighbours differ from it
// and from each other (a gradient, a tile's frame between two colours). An edge at a whole window
// pixel stays sharp and rightly fills all four pixels on each side at ratio 2.
bool HasDetail(const QImage& image, int x, int y) {
  const auto through = [&](QRgb before, QRgb after) {
    const QRgb here = image.pixel(x, y);
    return before != here && after != here && before != after;
  };
  return through(image.pixel(x - 1, y), image.pixel(x + 1, y)) ||
         through(image.pixel(x, y - 1), image.pixel(x, y + 1));
}

// The 2 × 2 pixels that stand for window pixel (x, y) at twice the resolution are all alike.
bool DoubledPixel(const QImage& image, int x, int y) {
  const QRgb first = image.pixel(2 * x, 2 * y);
  return image.pixel(2 * x + 1, 2 * y) == first && image.pixel(2 * x, 2 * y + 1) == first &&
         image.pixel(2 * x + 1, 2 * y + 1) == first;
}

QRect ToQRect(Rect r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

} // namespace

Q_DECLARE_METATYPE(colorohm::Layout)

// The shipped bitmaps must fit the places the drawing puts them and the bands drawn over them.
class ArtworkTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { QVERIFY(QApplication::topLevelWidgets().isEmpty()); }

  void bitmapsHaveTheirSizes() {
    const struct {
      int id, width, height;
    } sizes[] = {
        {kBitmapBackground, 332, 372},
        {kBitmapUprightBody, 82, 330},
        {kBitmapLyingBody, 330, 82},
        {kBitmapDigitLegendRow, 134, 10},
        {kBitmapMultiplierLegendRow, 133, 10},
        {kBitmapToleranceLegendRow, 133, 10},
        {kBitmapCoefficientLegendRow, 133, 10},
        {kBitmapDigitLegendColumn, 10, 134},
        {kBitmapMultiplierLegendColumn, 10, 133},
        {kBitmapToleranceLegendColumn, 10, 133},
        {kBitmapCoefficientLegendColumn, 10, 133},
        {kBitmapSmallLyingBody, 80, 34},
        {kBitmapSmallUprightBody, 34, 80},
        {128, 256, 256},
    };
    for (const auto& s : sizes) {
      QCOMPARE(Bitmap(s.id).size(), QSize(s.width, s.height));
    }
  }

  void bandsLieOnTheBody() {
    const QImage upright = Bitmap(kBitmapUprightBody);
    const QImage lying = Bitmap(kBitmapLyingBody);
    const QImage smallUpright = Bitmap(kBitmapSmallUprightBody);
    const QImage smallLying = Bitmap(kBitmapSmallLyingBody);
    for (int band = 1; band <= 6; ++band) {
      QVERIFY(CoveredByBody(upright, BandRect(Layout::Upright, band), QPoint(1, 1)));
      QVERIFY(CoveredByBody(lying, BandRect(Layout::Lying, band), QPoint(1, 1)));
      QVERIFY(CoveredByBody(smallUpright, ExportBandRect(Layout::Upright, band), QPoint(0, 0)));
      QVERIFY(CoveredByBody(smallLying, ExportBandRect(Layout::Lying, band), QPoint(0, 0)));
    }
    // The corners show the window through.
    QCOMPARE(lying.pixelColor(0, 0), QColor(Qt::white));
    QCOMPARE(upright.pixelColor(81, 329), QColor(Qt::white));
  }

  // On a screen of device pixel ratio 2 the window's picture has four pixels for each of its own
  // and puts them to use: wherever the picture changes from pixel to pixel at ratio 1 (a band's
  // gradient and edges, a legend's tiles), no four pixels are a copy of one. At ratio 1 nothing
  // moves.
  void drawingAtDoubleRatioIsNotPixelDoubled_data() {
    QTest::addColumn<Layout>("layout");
    QTest::newRow("upright") << Layout::Upright;
    QTest::newRow("lying") << Layout::Lying;
  }
  void drawingAtDoubleRatioIsNotPixelDoubled() {
    QFETCH(Layout, layout);
    BandSet bands;
    for (int band = 1; band <= 6; ++band) bands.SetPosition(band, band == 2 ? 7 : 1);
    const ResistorScene scene{layout, bands, true,
                              "D\xE9"
                              "faut"};
    const RenderAssets assets = ShippedAssets();
    const QSize client(420, 380);
    const QColor face(236, 233, 216);
    const QImage one = PaintResistor(scene, assets, client, face);
    const QImage two = PaintResistor(scene, assets, client, face, 2);
    QCOMPARE(one.devicePixelRatio(), 1.0);
    QCOMPARE(one.size(), client);
    QCOMPARE(two.devicePixelRatio(), 2.0);
    QCOMPARE(two.size(), client * 2);

    // Band 1 (black, the gradient's widest span) with a margin of body around it, and the digit
    // legend.
    const BitmapPlacement legend = ResistorBitmaps(layout, NombreBandes::Six)[1];
    const QRect legendArea(QPoint(legend.x, legend.y), assets.Bitmap(legend.id).size());
    int checked = 0;
    for (const QRect& area : {ToQRect(BandRect(layout, 1)).adjusted(-2, -2, 2, 2), legendArea}) {
      for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
          if (!HasDetail(one, x, y)) continue;
          ++checked;
          QVERIFY2(!DoubledPixel(two, x, y), qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
        }
      }
    }
    QVERIFY(checked > 500);
  }
};

QTEST_MAIN(ArtworkTest)
#include "ArtworkTest.moc"
