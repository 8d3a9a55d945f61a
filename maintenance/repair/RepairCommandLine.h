#pragma once
// KavelRepair's command line and the one window it leads to. No Qt.
//
// Switches, tested in this order against the first characters of the upper-cased switch (see
// maintenance/common/CommandKeywords.h): "RACCOURCIS:", "UNINSTALL", "CONFIG:", "SILENT",
// "DESINSTALLATION:". The keywords ending in ':' carry the application's key name; the last one
// given wins. Plain parameters and unknown switches are ignored.

#include <span>
#include <string>
#include <string_view>

namespace maintenance {

inline constexpr std::string_view kRepairWizardName = "KavelRepair";
inline constexpr std::string_view kRepairMutexName =
    "KAVELREPAIR-088FA840-B10D-11D3-BC36-006067709674";

class CRepairCommandLineInfo {
 public:
  // One parameter, as the program received it; isSwitch when it began with '/' or '-', which
  // param no longer holds.
  void ParseParam(std::string_view param, bool isSwitch);
  // Every parameter after the program's name. Each element of argv is one parameter already: the
  // system has split the command line and removed its quotes.
  void ParseArguments(std::span<const std::string> arguments);

  std::string keyName;
  bool restoreShortcuts = false;
  bool uninstall = false;
  bool singleApplication = false;
  bool silent = false;
  bool maintenance = false;
};

enum class RepairWindow {
  Wizard,           // the wizard sheet, for every application or, in single mode, for keyName
  RestoreShortcuts, // the shortcut restoration dialog for keyName ("RACCOURCIS:")
  Maintenance,      // the maintenance dialog for keyName ("DESINSTALLATION:")
};

struct RepairWindowChoice {
  RepairWindow window = RepairWindow::Wizard;
  bool singleApplication = false;
  std::string keyName;

  bool operator==(const RepairWindowChoice&) const = default;
};

// Single-application mode first, then shortcut restoration, then maintenance, else the full wizard.
RepairWindowChoice ChooseRepairWindow(const CRepairCommandLineInfo& info);

} // namespace maintenance
