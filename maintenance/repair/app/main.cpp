// KavelRepair: the application object with the wizard sheet as its window.

#include "maintenance/repair/app/ProgramMain.h"
#include "maintenance/repair/wizard/KavelRepairDlg.h"
#include "platform/ui/DesktopEntry.h"

int main(int argc, char** argv) {
  platform::MatchDesktopEntry("KavelRepair");
  return maintenance::RunKavelRepair(
      argc, argv, [](maintenance::RepairServices& services, bool single, const std::string& key) {
        maintenance::CKavelRepairDlg dlg(services, single, key);
        dlg.exec();
      });
}
