/*
 * Runs a table of argument lists through CRepairCommandLineInfo::ParseArguments and then
 * ChooseRepairWindow, checking each parsed flag and the window chosen from them. Each case states
 * only the flags it expects set. The rest keep the defaults in Flags, so an empty expectation
 * means nothing was recognised.
 */
#include "maintenance/repair/RepairCommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using maintenance::ChooseRepairWindow;
using maintenance::CRepairCommandLineInfo;
using maintenance::RepairWindow;

// Expected parse results. The defaults match a command line with no switch, and window defaults to
// the wizard.
struct Flags {
  std::string keyName = {};
  bool restoreShortcuts = false, uninstall = false, singleApplication = false, silent = false,
       maintenance = false;
  RepairWindow window = RepairWindow::Wizard;
};

struct Case {
  const char* name;
  std::vector<std::string> argv; // after the program's name, as the system hands it over
  Flags expected;
};

TEST(RepairCommandLine, ParsesSwitchesAndChoosesTheWindow) {
  // The cases show the parser's rules. Switches start with '/' or '-', and names match in any
  // case. The value after ':' keeps its case and blanks. A name that lacks its ':' is ignored.
  // When several valued switches appear, the last value wins.
  const Case cases[] = {
      {"nothing", {}, {}},
      {"config lower case keeps the value's case",
       {"/config:MonAppli"},
       {.keyName = "MonAppli", .singleApplication = true}},
      {"dash switch", {"-CONFIG:MonAppli"}, {.keyName = "MonAppli", .singleApplication = true}},
      {"without switch character ignored", {"config:MonAppli"}, {}},
      {"config then raccourcis: last value, single mode first",
       {"/CONFIG:A", "/RACCOURCIS:B"},
       {.keyName = "B", .restoreShortcuts = true, .singleApplication = true}},
      {"raccourcis then desinstallation",
       {"/RACCOURCIS:B", "/DESINSTALLATION:C"},
       {.keyName = "C",
        .restoreShortcuts = true,
        .maintenance = true,
        .window = RepairWindow::RestoreShortcuts}},
      {"desinstallation alone",
       {"/Desinstallation:Tallyra"},
       {.keyName = "Tallyra", .maintenance = true, .window = RepairWindow::Maintenance}},
      {"silently is silent", {"/SILENTLY"}, {.silent = true}},
      {"uninstall lower case", {"/uninstall"}, {.uninstall = true}},
      {"uninstaller is uninstall", {"-UNINSTALLER"}, {.uninstall = true}},
      {"quoted key with blanks is one parameter",
       {"/CONFIG:Mon Appli 2"},
       {.keyName = "Mon Appli 2", .singleApplication = true}},
      {"empty value", {"/CONFIG:"}, {.singleApplication = true}},
      {"short of the colon", {"/CONFIG"}, {}},
      {"unknown switch and plain words", {"/SILEN", "/", "-", "SILENT", "/HELP"}, {}},
      {"accented value kept",
       {"/CONFIG:\xC9l\xE8ve"},
       {.keyName = "\xC9l\xE8ve", .singleApplication = true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRepairCommandLineInfo info;
    info.ParseArguments(c.argv);
    EXPECT_EQ(info.keyName, c.expected.keyName);
    EXPECT_EQ(info.restoreShortcuts, c.expected.restoreShortcuts);
    EXPECT_EQ(info.uninstall, c.expected.uninstall);
    EXPECT_EQ(info.singleApplication, c.expected.singleApplication);
    EXPECT_EQ(info.silent, c.expected.silent);
    EXPECT_EQ(info.maintenance, c.expected.maintenance);
    const maintenance::RepairWindowChoice choice = ChooseRepairWindow(info);
    EXPECT_EQ(choice.window, c.expected.window);
    EXPECT_EQ(choice.singleApplication, c.expected.singleApplication);
    // The choice carries the key only for a window other than the wizard, or in single-application
    // mode. "/SILENTLY" expects an empty key, while "/Desinstallation:Tallyra" keeps Tallyra for
    // the maintenance window.
    EXPECT_EQ(choice.keyName,
              c.expected.window == RepairWindow::Wizard && !c.expected.singleApplication
                  ? std::string()
                  : c.expected.keyName);
  }
}

} // namespace
