// Starts Colorohm as the program does and, at the first paint of its window, reports the frame
// (bench/support/FirstFrame.h), then quits. Run by bench_colorohm, which timed the
// start. With "bare W H" after the folder, a bare Qt dialog of that size (a label and a button)
// stands in for the calculator, as the baseline.
//   bench_colorohm_first_frame <folder> [bare W H]

#include "bench/support/FirstFrame.h"
#include "colorohm/app/ColorohmApp.h"
#include "colorohm/app/ColorohmDlg.h"
#include "resources/ColorohmResources.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdlib>
#include <cstring>

namespace {

class BareDialog : public QDialog {
 protected:
  void paintEvent(QPaintEvent* event) override {
    QDialog::paintEvent(event);
    bench::ReportFirstFrame(this);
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
  QObject::connect(window.get(), &colorohm::CColorohmDlg::Painted,
                   [&window] { bench::ReportFirstFrame(window.get()); });
  window->show();
  return QApplication::exec();
}
