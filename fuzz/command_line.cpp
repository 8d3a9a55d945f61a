// The programs' command lines. The first byte chooses how the rest becomes arguments: split at NUL
// bytes, as the system hands argv over, or split by the shell's rules, as when Colorohm starts a
// wizard through "open". Every parser then reads the same arguments: Tallyra's "/INSTALL" test,
// KavelRepair's switches with the window they choose, KavelUpdate's switches.

#include "maintenance/repair/RepairCommandLine.h"
#include "maintenance/update/UpdateCommandLine.h"
#include "platform/shell/Shell.h"
#include "tallyra/core/SettingsStore.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<std::string> SplitAtNul(std::string_view text) {
  std::vector<std::string> arguments;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find('\0', start);
    arguments.emplace_back(text.substr(start, end - start));
    if (end == std::string_view::npos) return arguments;
    start = end + 1;
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::vector<std::string> arguments =
      data[0] & 1 ? platform::SplitCommandLine(text) : SplitAtNul(text);

  std::string joined;
  for (const std::string& argument : arguments) joined += (joined.empty() ? "" : " ") + argument;
  tallyra::IsInstallCommand(joined);

  maintenance::CRepairCommandLineInfo repair;
  repair.ParseArguments(arguments);
  const maintenance::RepairWindowChoice choice = maintenance::ChooseRepairWindow(repair);
  if (choice.window != maintenance::RepairWindow::Wizard && choice.keyName != repair.keyName)
    std::abort();

  maintenance::UpdateCommandLine update;
  update.ParseArguments(arguments);
  if (!update.programGiven && !update.programName.empty()) std::abort();
  return 0;
}
