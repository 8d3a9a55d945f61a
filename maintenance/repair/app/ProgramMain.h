#pragma once
// KavelRepair's main: the settings store ($SOLVANE_REGISTRY or the per-user default), the real
// shell, clipboard and machine probes, the program's resources, and message boxes on the screen,
// or written to the file named by $SOLVANE_RECORD_MESSAGES when that is set
// (platform/ui/MessageLog.h).

#include <functional>
#include <string>

namespace maintenance {

struct RepairServices;

// Shows the wizard sheet modally for every application, or for keyName alone in single mode.
using WizardWindow = std::function<void(RepairServices& services, bool singleApplication,
                                        const std::string& keyName)>;

// Runs the program's whole life on the command line argc/argv and returns its exit code.
int RunKavelRepair(int& argc, char** argv, const WizardWindow& wizard);

} // namespace maintenance
