/*
 * Starts the program. When the command line asks for the install step, it runs that step against
 * the registry store and exits with 0 or 1 before any Qt application exists. Otherwise it sets up
 * Qt in French, builds the main window from the stored settings and runs the event loop.
 */
#include "platform/files/Files.h"
#include "platform/registry/Registry.h"
#include "platform/ui/DesktopEntry.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/QtText.h"
#include "tallyra/app/Principale.h"
#include "tallyra/app/ProgramIcon.h"
#include "tallyra/core/SettingsStore.h"

#include <QApplication>

#include <string>

int main(int argc, char* argv[]) {
  std::string commandLine;
  // Arguments are joined with single spaces, so any quoting is lost before IsInstallCommand sees
  // them.
  for (int i = 1; i < argc; ++i) {
    commandLine += (i > 1 ? " " : "") + std::string(argv[i]);
  }
  platform::RegistryStore store(platform::RegistryStore::DefaultPath());
  const std::string exePath = platform::RunningExecutablePath();
  if (tallyra::IsInstallCommand(commandLine)) {
    return tallyra::RunInstallStep(store, exePath) ? 0 : 1;
  }

  platform::MatchDesktopEntry("Tallyra");
  QApplication app(argc, argv);
  // Missing Qt translations only produce a warning; the program still runs.
  if (!platform::UseQtLanguage("fr"))
    qWarning("Qt's French texts (qtbase_fr.qm) are not installed: its own texts stay in English");
  QApplication::setWindowIcon(tallyra::TallyraProgramIcon());
  platform::QtMessageBoxes messages;
  platform::QtFileDialogs files;
  tallyra::Principale window(tallyra::ReadSettings(store), {store, messages, files, exePath});
  window.ShowCentred();
  return app.exec();
}
