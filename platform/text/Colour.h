#pragma once
// The colour of a pixel as the programs hold it: the counterpart of a Windows COLORREF, channels
// 0 to 255. Plain data, no Qt, so that the core libraries and the windows share one type;
// platform/ui/QtResources.h turns it into a QColor.

namespace platform {

struct Rgb {
  int red = 0;
  int green = 0;
  int blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

} // namespace platform
