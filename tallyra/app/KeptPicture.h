#pragma once
// A widget that shows a picture its window keeps and redraws (the graph, the statistics' chart),
// at the picture's own device pixel ratio.

#include <QImage>
#include <QPainter>
#include <QWidget>

namespace tallyra {

class KeptPicture : public QWidget {
 public:
  KeptPicture(const QImage& image, QWidget* parent) : QWidget(parent), image_(image) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), image_);
  }

 private:
  const QImage& image_;
};

} // namespace tallyra
