#pragma once
// Tallyra's program icon: a small bar chart of its own, drawn at 16, 32, 48 and 64 pixels. Apart
// from the window so that the icon exporter draws it without linking the program.

#include <QIcon>

namespace tallyra {

QIcon TallyraProgramIcon();

} // namespace tallyra
