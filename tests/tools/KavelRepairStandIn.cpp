// KavelRepair's start-up with a plain dialog standing in for the wizard sheet, for the tests that
// run the program as a process.

#include "maintenance/repair/app/ProgramMain.h"

#include <QDialog>

int main(int argc, char** argv) {
  return maintenance::RunKavelRepair(argc, argv,
                                     [](maintenance::RepairServices&, bool, const std::string&) {
                                       QDialog window;
                                       window.setWindowTitle(QStringLiteral("KavelRepair"));
                                       window.exec();
                                     });
}
