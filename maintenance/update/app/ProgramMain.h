#pragma once
// KavelUpdate's main: the settings store ($SOLVANE_REGISTRY or the per-user default), the real
// shell, libcurl towards the configured servers, the program's resources, and message boxes on
// the screen, or written to the file named by $SOLVANE_RECORD_MESSAGES when that is set
// (platform/ui/MessageLog.h).

#include <functional>

namespace maintenance {

struct UpdateServices;
struct UpdateCommandLine;
struct UpdateList;

// Shows the wizard sheet modally.
using UpdateWizardWindow = std::function<void(UpdateServices& services,
                                              const UpdateCommandLine& line, UpdateList& updates)>;

// Runs the program's whole life on the command line argc/argv and returns its exit code.
int RunKavelUpdate(int& argc, char** argv, const UpdateWizardWindow& wizard);

} // namespace maintenance
