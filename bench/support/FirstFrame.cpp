#include "bench/support/FirstFrame.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

namespace bench {

namespace {

long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

// The first paint event starts the frame; the report waits until the event loop is back, when
// the whole frame has been painted and flushed.
class FirstPaint : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !seen_ && watched->isWidgetType()) {
      seen_ = true;
      const QWidget* window = static_cast<QWidget*>(watched)->window();
      QTimer::singleShot(0, [window] { ReportFirstFrame(window); });
    }
    return false;
  }

 private:
  bool seen_ = false;
};

} // namespace

void ReportFirstFrame(const QWidget* window) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  std::printf("%lld %ld %d %d\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
              ResidentKb(), window->width(), window->height());
  std::fflush(stdout);
  std::_Exit(0);
}

void ReportAtFirstFrame() { qApp->installEventFilter(new FirstPaint); }

} // namespace bench
