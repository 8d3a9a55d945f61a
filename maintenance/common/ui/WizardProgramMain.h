#pragma once
// The machine a wizard program's main gives its application object: the settings store
// ($SOLVANE_REGISTRY or the per-user default), message boxes on the screen or written to the file
// named by $SOLVANE_RECORD_MESSAGES (platform/ui/MessageLog.h), the real shell, the running
// executable's path, and the window system (QApplication with Qt's own texts in French), made
// only when a message or a window is due: the self-removal, and a silent check that finds
// nothing, run without a display.

#include "maintenance/common/WizardProgram.h"
#include "platform/registry/Registry.h"
#include "platform/shell/Shell.h"

#include <memory>
#include <string>
#include <vector>

class QApplication;

namespace platform {
class MessageBoxes;
class ResourceSet;
} // namespace platform

namespace maintenance {

class WizardProgramMain {
 public:
  WizardProgramMain(int& argc, char** argv, const platform::ResourceSet& resources);
  ~WizardProgramMain();
  WizardProgramMain(const WizardProgramMain&) = delete;
  WizardProgramMain& operator=(const WizardProgramMain&) = delete;

  // What the application object is given; its prepareWindows makes the QApplication once.
  WizardStartup Startup();

 private:
  // Made first and gone last: every window of the program lives inside it.
  std::unique_ptr<QApplication> application_;
  int& argc_;
  char** argv_;

 public:
  const std::vector<std::string> arguments; // the parameters after the program's name
  platform::RegistryStore store;
  const std::unique_ptr<platform::MessageBoxes> messages;
  platform::SystemShell shell;
  const platform::ResourceSet& resources;
  const std::string executablePath;
};

} // namespace maintenance
