/*
 * Turns the program's stored bitmap and icon bytes into Qt images and icons through the platform
 * converters, skipping whatever is absent or cannot be decoded.
 */
#include "colorohm/app/QtResources.h"

#include "platform/ui/QtResources.h"

namespace colorohm {

RenderAssets LoadRenderAssets(const ProgramResources& resources, std::optional<Layout> layout) {
  RenderAssets assets;
  std::vector<int> ids{kBitmapBackground};
  // With no layout both branches run, so the body and legend bitmaps of both layouts are decoded
  // and no see-through copies are made.
  if (!layout || *layout == Layout::Upright)
    ids.insert(ids.end(),
               {kBitmapUprightBody, kBitmapDigitLegendRow, kBitmapMultiplierLegendRow,
                kBitmapCoefficientLegendRow, kBitmapToleranceLegendRow, kBitmapSmallUprightBody});
  if (!layout || *layout == Layout::Lying)
    ids.insert(ids.end(), {kBitmapLyingBody, kBitmapCoefficientLegendColumn,
                           kBitmapDigitLegendColumn, kBitmapMultiplierLegendColumn,
                           kBitmapToleranceLegendColumn, kBitmapSmallLyingBody});
  for (const int id : ids) {
    const std::string* bytes = resources.FindBitmap(id);
    // A missing id is skipped silently, so the returned map simply lacks that key.
    if (!bytes) continue;
    QImage image = platform::ImageOf(*bytes);
    if (!image.isNull()) assets.bitmaps[id] = image;
  }
  if (layout) PrepareSeeThrough(assets, *layout);
  return assets;
}

QIcon LoadIcon(const ProgramResources& resources, int id) {
  const std::string* bytes = resources.FindIcon(id);
  return bytes ? platform::IconOf(*bytes) : QIcon();
}

} // namespace colorohm
