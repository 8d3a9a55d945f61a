#pragma once
// What stands for the animation control playing an AVI resource: a bitmap holding equal frames
// side by side, shown in turn in a label while it plays.

#include <QPixmap>
#include <QTimer>

#include <vector>

class QLabel;

namespace maintenance {

class StripAnimation {
 public:
  explicit StripAnimation(int frameCount, int frameMs = 90);

  // Cuts strip into its frames and shows the first in label. A null label or strip shows nothing.
  void Open(QLabel* label, const QPixmap& strip);
  void Play() { timer_.start(); }
  void Stop() { timer_.stop(); }

  QLabel* Label() const { return label_; }
  int Frame() const { return frame_; }

 private:
  void Show(int frame);

  int frameCount_;
  QLabel* label_ = nullptr;
  std::vector<QPixmap> frames_;
  QTimer timer_;
  int frame_ = 0;
};

} // namespace maintenance
