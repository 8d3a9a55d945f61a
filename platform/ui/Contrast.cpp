#include "platform/ui/Contrast.h"

#include <cmath>

namespace platform {
namespace {

constexpr double kReadable = 4.5;

double Linear(double channel) {
  return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& colour) {
  const QColor rgb = colour.toRgb();
  return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) + 0.0722 * Linear(rgb.blueF());
}

} // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableTextColour(const QColor& fixed, const QColor& background, const QColor& preferred) {
  // Dark means white text would read better than black on it.
  const bool dark = ContrastRatio(Qt::white, background) > ContrastRatio(Qt::black, background);
  if (!dark || ContrastRatio(fixed, background) >= kReadable) return fixed;
  if (preferred.isValid() && ContrastRatio(preferred, background) >= kReadable) return preferred;
  // Mixing towards white keeps the hue and ends at 21:1 on black, so the loop always ends.
  const QColor rgb = fixed.toRgb();
  for (int step = 1; step <= 20; ++step) {
    const double t = step / 20.0;
    const QColor mixed = QColor::fromRgbF(float(rgb.redF() + (1 - rgb.redF()) * t),
                                          float(rgb.greenF() + (1 - rgb.greenF()) * t),
                                          float(rgb.blueF() + (1 - rgb.blueF()) * t));
    if (ContrastRatio(mixed, background) >= kReadable) return mixed;
  }
  return QColor(Qt::white);
}

} // namespace platform
