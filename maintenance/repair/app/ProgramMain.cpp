#include "maintenance/repair/app/ProgramMain.h"

#include "maintenance/common/LinuxProbes.h"
#include "maintenance/common/ui/ScreenDepth.h"
#include "maintenance/repair/app/KavelRepairApp.h"
#include "maintenance/repair/app/MessageLog.h"
#include "maintenance/repair/wizard/RepairServices.h"
#include "platform/files/Files.h"
#include "platform/registry/Registry.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/QtText.h"
#include "resources/KavelRepairResources.h"

#include <QApplication>

#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace maintenance {
namespace {

std::unique_ptr<platform::MessageBoxes> MessageSink() {
  if (const char* log = std::getenv("SOLVANE_RECORD_MESSAGES"); log && *log)
    return std::make_unique<MessageLog>(log);
  return std::make_unique<platform::QtMessageBoxes>();
}

} // namespace

int RunKavelRepair(int& argc, char** argv, const WizardWindow& wizard) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);

  // Made only when a message or a window is due: the self-removal runs without a display.
  std::optional<QApplication> application;

  platform::RegistryStore store(platform::RegistryStore::DefaultPath());
  const std::unique_ptr<platform::MessageBoxes> messages = MessageSink();
  platform::SystemShell shell;
  platform::QtClipboard clipboard;
  LinuxMachineProbes probes(&store, PrimaryScreenDepth);
  const platform::ResourceSet& resources = KavelRepairResources();

  RepairStartup startup{.store = store,
                        .messages = *messages,
                        .resources = resources,
                        .executablePath = platform::RunningExecutablePath()};
  startup.prepareWindows = [&] {
    if (application) return;
    application.emplace(argc, argv);
    // Qt's own texts (standard buttons, the wizard's "< &Précédent", "&Suivant >") in French.
    platform::UseQtLanguage("fr");
  };
  startup.openWindow = [&](const RepairWindowChoice& choice, bool silent) {
    // The shortcut restoration and maintenance dialogs are not part of the program yet: those
    // choices end it without a window.
    if (choice.window != RepairWindow::Wizard) return;
    RepairServices services{store, *messages, shell, clipboard, probes, resources, silent};
    wizard(services, choice.singleApplication, choice.keyName);
  };

  CKavelRepairApp app(std::move(startup));
  app.InitInstance(arguments);
  return 0;
}

} // namespace maintenance
