/*
 * Builds the objects that a wizard program's main hands to its application object, and leaves the
 * QApplication to a prepareWindows callback so that only runs showing a message or window need a
 * display.
 */
#include "maintenance/common/ui/WizardProgramMain.h"

#include "platform/files/Files.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/MessageLog.h"
#include "platform/ui/QtText.h"

#include <QApplication>

namespace maintenance {

WizardProgramMain::WizardProgramMain(int& argc, char** argv, const platform::ResourceSet& resources)
    : argc_(argc),
      argv_(argv),
      arguments(argv + 1, argv + argc),
      store(platform::RegistryStore::DefaultPath()),
      messages(platform::ProgramMessageBoxes()),
      resources(resources),
      executablePath(platform::RunningExecutablePath()) {}

WizardProgramMain::~WizardProgramMain() = default;

WizardStartup WizardProgramMain::Startup() {
  return {.store = store,
          .messages = *messages,
          .resources = resources,
          .executablePath = executablePath,
          .prepareWindows = [this] {
            // Later calls keep the first QApplication; argc_ is held by reference because
            // QApplication needs the argc it is given to outlive it.
            if (application_) return;
            application_ = std::make_unique<QApplication>(argc_, argv_);
            // Qt's own texts (standard buttons, the wizard's "< &Précédent", "&Suivant >").
            if (!platform::UseQtLanguage("fr"))
              qWarning(
                  "Qt's French texts (qtbase_fr.qm) are not installed: its own texts stay "
                  "in English");
          }};
}

} // namespace maintenance
