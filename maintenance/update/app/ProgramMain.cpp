/*
 * Builds KavelUpdate's start-up from real services and runs the application object on it. The
 * store, message boxes, shell, resources, executable path, user agent and servers are made once
 * here and captured by reference in three callbacks. prepareWindows creates the QApplication on
 * first need, check runs one update check through a fresh CurlClient, and openWizard builds
 * UpdateServices for the wizard callback. Everything they capture lives on RunKavelUpdate's stack,
 * so the callbacks are valid only while it runs.
 */
#include "maintenance/update/app/ProgramMain.h"

#include "maintenance/update/CurlClient.h"
#include "maintenance/update/app/KavelUpdateApp.h"
#include "maintenance/update/wizard/UpdateServices.h"
#include "platform/files/Files.h"
#include "platform/registry/Registry.h"
#include "platform/shell/Shell.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/MessageLog.h"
#include "platform/ui/QtText.h"
#include "resources/KavelUpdateResources.h"

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace maintenance {
int RunKavelUpdate(int& argc, char** argv, const UpdateWizardWindow& wizard) {
  // argv[0], the program's own path, is left out.
  const std::vector<std::string> arguments(argv + 1, argv + argc);

  // Made only when a message or a window is due: the self-removal and a silent check that finds
  // nothing run without a display.
  std::optional<QApplication> application;

  platform::RegistryStore store(platform::RegistryStore::DefaultPath());
  const std::unique_ptr<platform::MessageBoxes> messages = platform::ProgramMessageBoxes();
  platform::SystemShell shell;
  const platform::ResourceSet& resources = KavelUpdateResources();
  const std::string executablePath = platform::RunningExecutablePath();
  // The user agent is the application name, the executable's base name.
  std::string agent = std::filesystem::path(executablePath).stem().string();
  // This fallback applies when the path has no base name, for example when the path is empty.
  if (agent.empty()) agent = kUpdateWizardName;
  const UpdateServers servers = ConfiguredServers();

  UpdateStartup startup{.store = store,
                        .messages = *messages,
                        .resources = resources,
                        .executablePath = executablePath};
  startup.prepareWindows = [&] {
    // Later calls do nothing, so only one QApplication is ever created.
    if (application) return;
    // argc is passed by reference because QApplication requires argc to stay valid for its whole
    // life.
    application.emplace(argc, argv);
    // Qt's own texts (standard buttons, the wizard's "< &Précédent", "&Suivant >") in French.
    platform::UseQtLanguage("fr");
  };
  startup.check = [&](const CheckScope& scope, UpdateList& updates) {
    CurlClient http(agent);
    return CheckForUpdates(http, servers, scope, store, updates);
  };
  startup.openWizard = [&](const UpdateCommandLine& line, UpdateList& updates) {
    UpdateServices services{store,
                            *messages,
                            shell,
                            resources,
                            servers,
                            [&](const std::atomic<bool>* stop) -> std::unique_ptr<HttpClient> {
                              // Each call makes a new client that watches the stop flag it is
                              // given.
                              return std::make_unique<CurlClient>(agent, CurlLimits{}, stop);
                            }};
    wizard(services, line, updates);
  };

  CKavelUpdateApp app(std::move(startup));
  app.InitInstance(arguments);
  // The start outcome is ignored, and the exit code is 0 in every case.
  return 0;
}

} // namespace maintenance
