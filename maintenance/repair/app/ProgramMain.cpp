#include "maintenance/repair/app/ProgramMain.h"

#include "maintenance/common/LinuxProbes.h"
#include "maintenance/common/ui/ScreenDepth.h"
#include "maintenance/common/ui/WizardProgramMain.h"
#include "maintenance/repair/app/KavelRepairApp.h"
#include "maintenance/repair/dialogs/RaccourcisDlg.h"
#include "maintenance/repair/dialogs/UninstDlg.h"
#include "maintenance/repair/wizard/RepairServices.h"
#include "platform/text/Text.h"
#include "platform/ui/Clipboard.h"
#include "resources/KavelRepairResources.h"

namespace maintenance {
int RunKavelRepair(int& argc, char** argv, const WizardWindow& wizard) {
  WizardProgramMain program(argc, argv, KavelRepairResources());
  platform::QtClipboard clipboard;
  LinuxMachineProbes probes(&program.store, PrimaryScreenDepth);
  const std::string title = ProgramTitle(program.executablePath, kRepairWizardName);

  RepairStartup startup{program.Startup()};
  startup.openWindow = [&](const RepairWindowChoice& choice, bool silent) {
    RepairServices services{program.store, *program.messages, program.shell, clipboard,
                            probes,        program.resources, silent};
    // The store's names are Windows-1252; the command line is UTF-8.
    const std::string keyName = platform::Cp1252FromUtf8(choice.keyName);
    switch (choice.window) {
      case RepairWindow::Wizard:
        wizard(services, choice.singleApplication, keyName);
        break;
      case RepairWindow::RestoreShortcuts: {
        CRaccourcisDlg dlg(services, keyName, title);
        dlg.DoModal();
        break;
      }
      case RepairWindow::Maintenance: {
        // The repair choice opens the full wizard in this process once the dialog has closed,
        // as the application object itself would.
        CUninstDlg dlg(services, keyName, title, [&] { wizard(services, false, {}); });
        dlg.exec();
        break;
      }
    }
  };

  CKavelRepairApp app(std::move(startup));
  // Every outcome has told the user what they must know; the exit status is always 0.
  (void)app.InitInstance(program.arguments);
  return 0;
}

} // namespace maintenance
