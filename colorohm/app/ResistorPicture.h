#pragma once
// The place of the drawn resistor in the calculator window, for assistive tools: a graphic named
// "Résistance" whose description reads the bands and the value. The window paints the resistor
// itself; this widget draws nothing and lets the mouse through.

#include <QWidget>

namespace colorohm {

class CResistorPicture : public QWidget {
 public:
  explicit CResistorPicture(QWidget* parent);
};

} // namespace colorohm
