// Starts Colorohm as the program does and, at the first paint of its window, prints the monotonic
// clock (ns) and the resident memory (kB), then quits. Run by bench_colorohm, which timed the
// start. With "bare W H" after the folder, a bare Qt dialog of that size (a label and a button)
// stands in for the calculator, as the baseline.
//   bench_colorohm_first_frame <folder> [bare W H]

#include "colorohm/app/ColorohmApp.h"
#include "colorohm/app/ColorohmDlg.h"
#include "resources/ColorohmResources.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

namespace {

long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

void ReportFirstFrame() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  std::printf("%lld %ld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
              ResidentKb());
  std::fflush(stdout);
  std::_Exit(0);
}

class BareDialog : public QDialog {
 protected:
  void paintEvent(QPaintEvent* event) override {
    QDialog::paintEvent(event);
    ReportFirstFrame();
  }
};

} // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  colorohm::UseProgramFont();
  if (argc > 4 && std::strcmp(argv[2], "bare") == 0) {
    BareDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Colorohm")));
    layout->addWidget(new QPushButton(QStringLiteral("&Fermer")));
    dialog.setFixedSize(std::atoi(argv[3]), std::atoi(argv[4]));
    dialog.show();
    return QApplication::exec();
  }
  platform::RegistryStore store(platform::RegistryStore::DefaultPath());
  platform::RecordingMessageBoxes messages;
  colorohm::CColorohmApp app(store, messages, ColorohmResources(), argc > 1 ? argv[1] : ".");
  app.InitInstance();
  auto window = app.CreateCalculatorWindow();
  QObject::connect(window.get(), &colorohm::CColorohmDlg::Painted, [] { ReportFirstFrame(); });
  window->show();
  return QApplication::exec();
}
