// KavelUpdate's main: the machine of a wizard program (maintenance/common/ui/WizardProgramMain.h),
// the one update check (libcurl towards the configured servers, the settings store), and the
// application object with the wizard sheet as its window.

#include "maintenance/common/ui/WizardProgramMain.h"
#include "maintenance/update/app/KavelUpdateApp.h"
#include "maintenance/update/wizard/KavelUpdateDlg.h"
#include "platform/ui/DesktopEntry.h"
#include "resources/KavelUpdateResources.h"

#include <filesystem>

int main(int argc, char** argv) {
  using namespace maintenance;
  platform::MatchDesktopEntry("KavelUpdate");
  WizardProgramMain program(argc, argv, KavelUpdateResources());
  // The user agent is the application name, the executable's base name.
  std::string agent = std::filesystem::path(program.executablePath).stem().string();
  if (agent.empty()) agent = kUpdateWizardName;
  const UpdateCheck check = ConfiguredCheck(program.store, agent);

  UpdateStartup startup{program.Startup()};
  startup.check = [&](const CheckScope& scope, UpdateList& updates) {
    return check.Run(scope, updates);
  };
  startup.openWizard = [&](const UpdateCommandLine& line, UpdateList& updates) {
    UpdateServices services{program.store, *program.messages, program.shell, program.resources,
                            check};
    CKavelUpdateDlg dlg(services, line, updates);
    dlg.exec();
  };
  CKavelUpdateApp app(std::move(startup));
  // Every outcome has told the user what they must know; the exit status is always 0.
  (void)app.InitInstance(program.arguments);
  return 0;
}
