#pragma once
// A widget that shows a picture its window keeps and redraws (the graph, the statistics' chart),
// at the picture's own device pixel ratio. To a screen reader it is a chart, named, whose
// description reads its bars as text; given the focus, it shows a focus frame.

#include <QImage>
#include <QStringList>
#include <QWidget>

namespace tallyra {

class KeptPicture : public QWidget {
  Q_OBJECT

 public:
  KeptPicture(const QImage& image, QWidget* parent);

  // A white picture of size (logical pixels) with the pixels of a screen at ratio: drawn in the
  // same coordinates at any ratio, its texts and lines keep the screen's sharpness.
  static QImage Blank(QSize size, qreal ratio);

  // What a screen reader says of the picture: name, then heading (when given) and each bar as
  // "label : value", in the order drawn.
  void Describe(const QString& name, const QString& heading, const QStringList& bars);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  const QImage& image_;
};

} // namespace tallyra
