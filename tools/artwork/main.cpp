// Writes Colorohm's bitmaps as PNG files into a folder:
//   colorohm_artwork <folder>
// Run under QT_QPA_PLATFORM=offscreen; the output is committed in resources/Colorohm/bitmaps.

#include "Artwork.h"
#include "Shared.h"
#include "colorohm/render/BandGeometry.h"

#include <QGuiApplication>

// Exit codes: 2 when no output folder is usable, 1 when any picture failed to save, and 0 when all
// saved.
int main(int argc, char** argv) {
  // The application object is created before any artwork function runs, so every QImage below is
  // painted while a GUI application exists.
  QGuiApplication app(argc, argv);
  artwork::Output out;
  // Open has already reported the usage or the missing folder on stderr, so this only sets the
  // exit code.
  if (!out.Open(argc, argv, "colorohm_artwork")) return 2;

  using colorohm::BandKind;
  // Band spans follow the band rectangles of the window and of the export image, less the place
  // where each bitmap is drawn.
  const QImage lying = artwork::LyingBody(330, 82, 22, 301, 9, 71);
  // The last two arguments give the span where the bands go. The small lying body uses 4 to 26.
  const QImage smallLying = artwork::LyingBody(80, 34, 10, 67, 4, 26);
  // The small upright body is not the small lying one turned. It is drawn lying with its own band
  // span, 8 to 30, and then transposed. The large upright body, by contrast, reuses `lying` as it
  // stands.
  const QImage smallUpright = artwork::Transposed(artwork::LyingBody(80, 34, 10, 67, 8, 30));

  // With `&=`, every Save still runs after one fails, and any single failure leaves `ok` false.
  bool ok = true;
  ok &= out.Save(colorohm::kBitmapBackground, "fond", artwork::Background(332, 372));
  ok &= out.Save(colorohm::kBitmapLyingBody, "corps_horizontal", lying);
  ok &= out.Save(colorohm::kBitmapUprightBody, "corps_vertical", artwork::Transposed(lying));
  ok &= out.Save(colorohm::kBitmapSmallLyingBody, "petit_corps_horizontal", smallLying);
  ok &= out.Save(colorohm::kBitmapSmallUprightBody, "petit_corps_vertical", smallUpright);
  // Row legends are 10 pixels high and column legends 10 pixels wide. The digit legend is 134 long
  // and the other three are 133.
  ok &= out.Save(colorohm::kBitmapDigitLegendRow, "legende_chiffres_ligne",
                 artwork::LegendRow(BandKind::Digit, 134, 10));
  ok &= out.Save(colorohm::kBitmapMultiplierLegendRow, "legende_multiplicateur_ligne",
                 artwork::LegendRow(BandKind::Multiplier, 133, 10));
  ok &= out.Save(colorohm::kBitmapToleranceLegendRow, "legende_tolerance_ligne",
                 artwork::LegendRow(BandKind::Tolerance, 133, 10));
  ok &= out.Save(colorohm::kBitmapCoefficientLegendRow, "legende_coefficient_ligne",
                 artwork::LegendRow(BandKind::Coefficient, 133, 10));
  ok &= out.Save(colorohm::kBitmapDigitLegendColumn, "legende_chiffres_colonne",
                 artwork::LegendColumn(BandKind::Digit, 10, 134));
  ok &= out.Save(colorohm::kBitmapMultiplierLegendColumn, "legende_multiplicateur_colonne",
                 artwork::LegendColumn(BandKind::Multiplier, 10, 133));
  ok &= out.Save(colorohm::kBitmapToleranceLegendColumn, "legende_tolerance_colonne",
                 artwork::LegendColumn(BandKind::Tolerance, 10, 133));
  ok &= out.Save(colorohm::kBitmapCoefficientLegendColumn, "legende_coefficient_colonne",
                 artwork::LegendColumn(BandKind::Coefficient, 10, 133));
  // The icon is 256 by 256 and is saved under id 128, outside the colorohm::kBitmap ids used
  // above.
  ok &= out.Save(128, "colorohm", artwork::Icon(256));
  return ok ? 0 : 1;
}
