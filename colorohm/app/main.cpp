// Colorohm: the settings store is $SOLVANE_REGISTRY or the per-user default; language files
// (langue*.dll) are looked for beside the executable.

#include "colorohm/app/ColorohmApp.h"
#include "platform/files/Files.h"
#include "platform/ui/DesktopEntry.h"
#include "platform/ui/QtText.h"
#include "resources/ColorohmResources.h"

#include <QApplication>

#include <filesystem>

int main(int argc, char** argv) {
  platform::MatchDesktopEntry("Colorohm");
  QApplication application(argc, argv);
  colorohm::UseProgramFont();
  if (!platform::UseQtLanguage("fr"))
    qWarning("Qt's French texts (qtbase_fr.qm) are not installed: its own texts stay in English");

  platform::RegistryStore store(platform::RegistryStore::DefaultPath());
  platform::QtMessageBoxes messages;
  const std::string folder =
      std::filesystem::path(platform::RunningExecutablePath()).parent_path().string();
  colorohm::CColorohmApp app(store, messages, ColorohmResources(), folder);
  app.InitInstance();
  return app.Run();
}
