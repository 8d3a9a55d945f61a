#include "maintenance/repair/app/ProgramMain.h"

#include "maintenance/common/LinuxProbes.h"
#include "maintenance/common/WizardProgram.h"
#include "maintenance/common/ui/ScreenDepth.h"
#include "maintenance/repair/app/KavelRepairApp.h"
#include "maintenance/repair/dialogs/RaccourcisDlg.h"
#include "maintenance/repair/dialogs/UninstDlg.h"
#include "maintenance/repair/wizard/RepairServices.h"
#include "platform/files/Files.h"
#include "platform/registry/Registry.h"
#include "platform/shell/Shell.h"
#include "platform/text/Text.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/MessageLog.h"
#include "platform/ui/QtText.h"
#include "resources/KavelRepairResources.h"

#include <QApplication>

#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace maintenance {
int RunKavelRepair(int& argc, char** argv, const WizardWindow& wizard) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);

  // Made only when a message or a window is due: the self-removal runs without a display.
  std::optional<QApplication> application;

  platform::RegistryStore store(platform::RegistryStore::DefaultPath());
  const std::unique_ptr<platform::MessageBoxes> messages = platform::ProgramMessageBoxes();
  platform::SystemShell shell;
  platform::QtClipboard clipboard;
  LinuxMachineProbes probes(&store, PrimaryScreenDepth);
  const platform::ResourceSet& resources = KavelRepairResources();

  RepairStartup startup{.store = store,
                        .messages = *messages,
                        .resources = resources,
                        .executablePath = platform::RunningExecutablePath()};
  // The start-up is moved into the application object; the windows keep their own copy.
  const std::string title = ProgramTitle(startup.executablePath, kRepairWizardName);
  startup.prepareWindows = [&] {
    if (application) return;
    application.emplace(argc, argv);
    // Qt's own texts (standard buttons, the wizard's "< &Précédent", "&Suivant >") in French.
    platform::UseQtLanguage("fr");
  };
  startup.openWindow = [&](const RepairWindowChoice& choice, bool silent) {
    RepairServices services{store, *messages, shell, clipboard, probes, resources, silent};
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
  app.InitInstance(arguments);
  return 0;
}

} // namespace maintenance
