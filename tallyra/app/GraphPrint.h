#pragma once
// The graph's drawing, shared by the window's picture and the graph on paper (the printer, a PDF
// file): the same lines, bars and texts, in vectors on paper so its labels stay text.

#include "tallyra/core/GraphGeometry.h"

#include <QImage>
#include <QSize>

class QFont;
class QPainter;
class QPaintDevice;
class QPagedPaintDevice;

namespace tallyra {

// Paints drawing with painter, whose units are twips; device is the one painted on (the texts'
// sizes follow its resolution) and base the font the graph's fonts derive from.
void PaintGraph(QPainter& painter, const GraphPicture& drawing, const QPaintDevice& device,
                const QFont& base);

// A white picture of twips size at 96 dpi, with the pixels of a screen at ratio (1 for the
// picture that is copied and saved).
QImage BlankGraphImage(QSize twips, qreal ratio);

// Paints drawing on image, a picture of BlankGraphImage.
void PaintGraphImage(QImage& image, const GraphPicture& drawing);

// One page with the graph of twips size across its width at its top, keeping its proportions.
// False when the device cannot be painted on.
[[nodiscard]] bool DrawGraphDocument(QPagedPaintDevice& device, const GraphPicture& drawing,
                                     QSize twips);

} // namespace tallyra
