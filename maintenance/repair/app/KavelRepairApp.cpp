/*
 * Starts the repair wizard: InitInstance parses the arguments, keeps the silent flag and runs the
 * shared wizard program with the repair identity and the uninstall and silent options. The window
 * chosen from the command line opens through the startup's openWindow hook when one is set.
 */
#include "maintenance/repair/app/KavelRepairApp.h"

#include "maintenance/common/AppRegistry.h"

namespace maintenance {
namespace {

// The name, root key and mutex name come from the registry header; alreadyRunningId is the string
// shown when another instance holds the mutex.
constexpr WizardIdentity kRepairIdentity{.name = kRepairWizardName,
                                         .rootKey = kRepairRootKey,
                                         .mutexName = kRepairMutexName,
                                         .alreadyRunningId = 118};

} // namespace

CKavelRepairApp::CKavelRepairApp(RepairStartup startup) : startup_(std::move(startup)) {}

RepairStart CKavelRepairApp::InitInstance(std::span<const std::string> arguments) {
  CRepairCommandLineInfo commandLine;
  commandLine.ParseArguments(arguments);
  silent_ = commandLine.silent;
  return RunWizardProgram(startup_, kRepairIdentity,
                          {.uninstall = commandLine.uninstall, .silent = silent_}, [&] {
                            // Without an openWindow hook no window opens, yet the callback still
                            // reports WindowClosed.
                            if (startup_.openWindow)
                              startup_.openWindow(ChooseRepairWindow(commandLine), silent_);
                            return WizardStart::WindowClosed;
                          });
}

} // namespace maintenance
