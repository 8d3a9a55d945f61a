#pragma once
// Text colours kept readable on dark backgrounds: the programs' fixed colours were chosen for
// light ones, and under a dark palette some of them all but vanish.

#include <QColor>

namespace platform {

// The WCAG contrast ratio of two colours, from 1 (none) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);

// The colour to draw text of the fixed colour `fixed` in over `background`. On a light
// background, or where it already reaches 4.5:1, that is `fixed` itself. On a dark one it is
// `preferred` when given and readable, else `fixed` lightened, keeping its hue, until it reads.
QColor ReadableTextColour(const QColor& fixed, const QColor& background,
                          const QColor& preferred = QColor());

} // namespace platform
