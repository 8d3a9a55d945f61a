// KavelUpdate: the application object with the wizard sheet as its window.

#include "maintenance/update/app/ProgramMain.h"
#include "maintenance/update/wizard/KavelUpdateDlg.h"
#include "platform/ui/DesktopEntry.h"

int main(int argc, char** argv) {
  platform::MatchDesktopEntry("KavelUpdate");
  return maintenance::RunKavelUpdate(
      argc, argv,
      [](maintenance::UpdateServices& services, const maintenance::UpdateCommandLine& line,
         maintenance::UpdateList& updates) {
        maintenance::CKavelUpdateDlg dlg(services, line, updates);
        dlg.exec();
      });
}
