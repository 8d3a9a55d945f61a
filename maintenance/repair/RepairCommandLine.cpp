/*
 * Sets flags and the key name from KavelRepair's switches and picks the window they lead to.
 * ParseArguments hands each argument to ParseParam, which matches switches against kKeywords by
 * index; ChooseRepairWindow then reads the flags in a fixed order.
 */
#include "maintenance/repair/RepairCommandLine.h"

#include "maintenance/common/CommandKeywords.h"

#include <array>

namespace maintenance {
namespace {

enum Keyword { kRaccourcis, kUninstall, kConfig, kSilent, kDesinstallation };

// This order must follow Keyword, since the match index is read as one.
constexpr std::array<std::string_view, 5> kKeywords = {"RACCOURCIS:", "UNINSTALL",
                                                       "CONFIG:", "SILENT", "DESINSTALLATION:"};

} // namespace

void CRepairCommandLineInfo::ParseParam(std::string_view param, bool isSwitch) {
  if (!isSwitch) return;
  const std::optional<KeywordMatch> match = MatchKeyword(param, kKeywords);
  if (!match) return;
  switch (match->index) {
    case kRaccourcis:
      restoreShortcuts = true;
      // All three keywords with a value share keyName, so the last one given wins whichever it
      // was.
      keyName = match->value;
      break;
    case kUninstall:
      uninstall = true;
      break;
    case kConfig:
      singleApplication = true;
      keyName = match->value;
      break;
    case kSilent:
      silent = true;
      break;
    case kDesinstallation:
      maintenance = true;
      keyName = match->value;
      break;
  }
}

void CRepairCommandLineInfo::ParseArguments(std::span<const std::string> arguments) {
  for (const std::string& argument : arguments) {
    if (const std::optional<std::string_view> text = SwitchText(argument))
      ParseParam(*text, true);
    else
      ParseParam(argument, false);
  }
}

RepairWindowChoice ChooseRepairWindow(const CRepairCommandLineInfo& info) {
  // Flags are not exclusive: "/CONFIG:A /RACCOURCIS:B" sets both and keyName "B", giving the
  // wizard in single mode for "B". uninstall and silent play no part here.
  if (info.singleApplication) return {RepairWindow::Wizard, true, info.keyName};
  if (info.restoreShortcuts) return {RepairWindow::RestoreShortcuts, false, info.keyName};
  if (info.maintenance) return {RepairWindow::Maintenance, false, info.keyName};
  return {RepairWindow::Wizard, false, {}};
}

} // namespace maintenance
