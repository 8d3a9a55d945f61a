// Opens KavelRepair's wizard as the program does, on the store given by $SOLVANE_REGISTRY, and
// at the first paint of its first page reports the frame (bench/support/FirstFrame.h), then quits.
// With "bare" it opens a plain dialog with one text and one button instead, the floor any window
// pays. With "stay <page>" it goes on to that page (welcome, list, analysis, errors, end, about)
// and stays open, for looking at the pages.
//   bench_kavelrepair_first_page wizard|bare
//   bench_kavelrepair_first_page stay <page>

#include "bench/support/FirstFrame.h"
#include "maintenance/common/LinuxProbes.h"
#include "maintenance/common/ui/ScreenDepth.h"
#include "maintenance/repair/wizard/KavelRepairDlg.h"
#include "maintenance/repair/wizard/PageAnalyse.h"
#include "platform/registry/Registry.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/MessageBoxes.h"
#include "resources/KavelRepairResources.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>
#include <QVBoxLayout>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

// Reports the frame and quits at the first paint of the watched widget.
class FirstPaint : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && watched->isWidgetType())
      bench::ReportFirstFrame(static_cast<QWidget*>(watched)->window());
    return QObject::eventFilter(watched, event);
  }
};

void GoTo(maintenance::CKavelRepairDlg& wizard, const QString& page) {
  using maintenance::CKavelRepairDlg;
  if (page == "welcome") return;
  if (page == "about") {
    QTimer::singleShot(300, &wizard, [&wizard] { wizard.ShowAbout(); });
    return;
  }
  wizard.next();
  if (page == "list") return;
  if (page == "analysis") {
    wizard.next();
    return;
  }
  QObject::connect(&wizard, &QWizard::currentIdChanged, &wizard, [&wizard, page](int id) {
    if (id == CKavelRepairDlg::kPageErrors && page == "end") wizard.next();
  });
  wizard.next();
}

// The machine, with a processor measurement that lasts long enough to look at the analysis page.
class SlowProcessor : public maintenance::LinuxMachineProbes {
 public:
  using LinuxMachineProbes::LinuxMachineProbes;
  uint32_t CpuMHz() override {
    std::this_thread::sleep_for(std::chrono::seconds(30));
    return LinuxMachineProbes::CpuMHz();
  }
};

} // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QTranslator qtTexts;
  if (qtTexts.load(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&qtTexts);
  const bool stay = argc > 2 && std::strcmp(argv[1], "stay") == 0;
  const bool bare = argc > 1 && std::strcmp(argv[1], "bare") == 0;
  FirstPaint firstPaint;

  if (bare) {
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Assistant Réparation des applications Solvane")));
    layout->addWidget(new QPushButton(QStringLiteral("&Suivant >")));
    dialog.installEventFilter(&firstPaint);
    dialog.show();
    return QApplication::exec();
  }

  platform::RegistryStore store(platform::RegistryStore::DefaultPath());
  platform::QtMessageBoxes messages;
  platform::SystemShell shell;
  platform::QtClipboard clipboard;
  SlowProcessor slowProbes(&store, maintenance::PrimaryScreenDepth);
  maintenance::LinuxMachineProbes fastProbes(&store, maintenance::PrimaryScreenDepth);
  const bool hold = stay && std::strcmp(argv[2], "analysis") == 0;
  maintenance::MachineProbes& probes =
      hold ? static_cast<maintenance::MachineProbes&>(slowProbes) : fastProbes;
  maintenance::RepairServices services{store,     messages, shell,
                                       clipboard, probes,   KavelRepairResources()};
  maintenance::CKavelRepairDlg wizard(services, false, "");
  if (stay) {
    wizard.show();
    GoTo(wizard, QString::fromLocal8Bit(argv[2]));
    return wizard.exec();
  }
  wizard.page(wizard.startId())->installEventFilter(&firstPaint);
  return wizard.exec();
}
