/*
 * Splits a horizontal bitmap strip into equal frames and cycles them in a label on a timer, each
 * tick showing the next frame modulo the frame count.
 */
#include "maintenance/common/ui/StripAnimation.h"

#include <QLabel>

namespace maintenance {

StripAnimation::StripAnimation(int frameCount, int frameMs) : frameCount_(frameCount) {
  timer_.setInterval(frameMs);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Show(frame_ + 1); });
}

void StripAnimation::Open(QLabel* label, const QPixmap& strip) {
  label_ = label;
  frames_.clear();
  if (!strip.isNull() && frameCount_ > 0) {
    // Integer division drops leftover columns: a 250-pixel strip of 3 frames gives 83-pixel
    // frames, leaving the last column unused.
    const int width = strip.width() / frameCount_;
    for (int i = 0; i < frameCount_; ++i)
      frames_.push_back(strip.copy(i * width, 0, width, strip.height()));
  }
  Show(0);
}

void StripAnimation::Show(int frame) {
  frame_ = frameCount_ > 0 ? frame % frameCount_ : 0;
  if (frames_.empty() || !label_) return;
  label_->setPixmap(frames_[frame_]);
}

} // namespace maintenance
