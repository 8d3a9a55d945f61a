#include "colorohm/app/QtResources.h"

#include "platform/ui/QtResources.h"

namespace colorohm {

RenderAssets LoadRenderAssets(const ProgramResources& resources) {
  RenderAssets assets;
  for (const int id :
       {kBitmapBackground, kBitmapUprightBody, kBitmapLyingBody, kBitmapDigitLegendRow,
        kBitmapMultiplierLegendRow, kBitmapCoefficientLegendRow, kBitmapToleranceLegendRow,
        kBitmapCoefficientLegendColumn, kBitmapDigitLegendColumn, kBitmapMultiplierLegendColumn,
        kBitmapToleranceLegendColumn, kBitmapSmallLyingBody, kBitmapSmallUprightBody}) {
    const std::string* bytes = resources.FindBitmap(id);
    if (!bytes) continue;
    QImage image = platform::ImageOf(*bytes);
    if (!image.isNull()) assets.bitmaps[id] = image;
  }
  return assets;
}

QIcon LoadIcon(const ProgramResources& resources, int id) {
  const std::string* bytes = resources.FindIcon(id);
  return bytes ? platform::IconOf(*bytes) : QIcon();
}

} // namespace colorohm
