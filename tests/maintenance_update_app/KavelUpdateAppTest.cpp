// The application object's start-up with a recorded message sink, a scripted check and a
// stand-in window.

#include "maintenance/update/app/KavelUpdateApp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "maintenance/common/AppRegistry.h"
#include "platform/registry/Registry.h"
#include "platform/ui/MessageBoxes.h"
#include "resources/KavelUpdateResources.h"
#include "tests/support/Environment.h"
#include "tests/support/TempFolder.h"

namespace {

using maintenance::CheckOutcome;
using maintenance::CheckResult;
using maintenance::CheckScope;
using maintenance::CKavelUpdateApp;
using maintenance::UpdateCommandLine;
using maintenance::UpdateList;
using maintenance::UpdateStart;
using platform::InstanceLock;
using platform::InstanceLockResult;

// The literal is split after "ex\xE9" because a hex escape runs on through hex digits, and \xE9c
// would be read as one escape.
const std::string kMessage115 =
    "KavelUpdate est d\xE9j\xE0 ex\xE9"
    "cut\xE9. Vous ne pouvez pas lancer plusieurs instances du "
    "programme.\n\nBasculez vers l'autre application.";

class KavelUpdateAppTest : public ::testing::Test {
 protected:
  // The EnvironmentValue is made in SetUp, once the temporary folder exists, and is held in the
  // optional until the fixture is destroyed.
  void SetUp() override { runtime_.emplace("XDG_RUNTIME_DIR", folder.MakeFolder("run")); }

  // InitInstance runs with scripted hooks. The check hook records the scope, appends `found` rows
  // titled "maj" and returns checkOutcome. The wizard hook records the command line and the row
  // count, and tries the instance lock while the window is open.
  UpdateStart Start(std::vector<std::string> arguments) {
    maintenance::UpdateStartup startup{{.store = store,
                                        .messages = messages,
                                        .resources = KavelUpdateResources(),
                                        .executablePath = program}};
    startup.socketLayerWorks = [this] { return socketsWork; };
    startup.prepareWindows = [this] { ++windowSetUps; };
    startup.check = [this](const CheckScope& scope, UpdateList& updates) {
      checkedScopes.push_back(scope);
      for (int i = 0; i < found; ++i) updates.entries[updates.count++].listText = "maj";
      return CheckResult{checkOutcome, {}};
    };
    startup.openWizard = [this](const UpdateCommandLine& line, UpdateList& updates) {
      opened.push_back(line);
      rowsGiven = updates.count;
      // A second InstanceLock tried here shows whether InitInstance still holds the lock while the
      // wizard runs.
      lockDuringWindow = InstanceLock().Acquire(maintenance::kUpdateMutexName);
    };
    return CKavelUpdateApp(std::move(startup)).InitInstance(arguments);
  }

  // Reads Chemin under kUpdateRootKey; open and query failures are ignored.
  std::string Chemin() {
    platform::RegKey key;
    std::string value;
    (void)store.OpenKey(platform::Hive::LocalMachine, maintenance::kUpdateRootKey,
                        platform::KeyAccess::Read, key);
    (void)key.QueryValue("Chemin", value); // missing: "", which the callers compare
    return value;
  }

  test_support::TempFolder folder;
  platform::RegistryStore store{folder.File("registry.db")};
  platform::RecordingMessageBoxes messages;
  std::string program = folder.Write("Programmes/KavelUpdate", "program");
  bool socketsWork = true;
  CheckOutcome checkOutcome = CheckOutcome::Completed;
  int found = 0;
  int windowSetUps = 0;
  std::vector<CheckScope> checkedScopes;
  std::vector<UpdateCommandLine> opened;
  int rowsGiven = -1;
  // Unavailable until the wizard hook overwrites it, so a test can tell whether the wizard ran.
  InstanceLockResult lockDuringWindow = InstanceLockResult::Unavailable;

 private:
  std::optional<test_support::EnvironmentValue> runtime_;
};

// After the return the lock can be taken again, so it was released. Chemin holds the executable's
// path, and no check ran at start-up.
TEST_F(KavelUpdateAppTest, InteractiveStartOpensTheWizardUnderTheLock) {
  EXPECT_EQ(Start({"/PROG:Colorohm"}), UpdateStart::WindowClosed);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_TRUE(opened[0].programGiven);
  EXPECT_EQ(opened[0].programName, "Colorohm");
  EXPECT_TRUE(checkedScopes.empty()); // the connection page checks, not the start-up
  EXPECT_EQ(lockDuringWindow, InstanceLockResult::HeldElsewhere);
  EXPECT_EQ(InstanceLock().Acquire(maintenance::kUpdateMutexName), InstanceLockResult::Acquired);
  EXPECT_EQ(Chemin(), program);
  EXPECT_TRUE(messages.shown.empty());
}

// With the lock held by the test, a plain start shows message 115 with the Stop icon, and
// "-silent" adds no message. The wizard never opens.
TEST_F(KavelUpdateAppTest, SecondCopyShows115UnlessSilent) {
  InstanceLock first;
  ASSERT_EQ(first.Acquire(maintenance::kUpdateMutexName), InstanceLockResult::Acquired);
  EXPECT_EQ(Start({}), UpdateStart::AlreadyRunning);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, kMessage115);
  EXPECT_EQ(messages.shown[0].caption, "KavelUpdate");
  EXPECT_EQ(messages.shown[0].icon, platform::MessageIcon::Stop);
  EXPECT_EQ(Start({"-silent"}), UpdateStart::AlreadyRunning);
  EXPECT_EQ(messages.shown.size(), 1u);
  EXPECT_TRUE(opened.empty());
}

// Every case starts silently for Demo. Only a completed check with rows opens the wizard; the
// other outcomes give NothingToShow and no message.
TEST_F(KavelUpdateAppTest, SilentCheckOpensAWindowOnlyWithUpdates) {
  const struct {
    CheckOutcome outcome;
    int found;
    UpdateStart start;
  } cases[] = {
      {CheckOutcome::Completed, 0, UpdateStart::NothingToShow},
      {CheckOutcome::HeaderMismatch, 0, UpdateStart::NothingToShow},
      {CheckOutcome::Unreachable, 0, UpdateStart::NothingToShow},
      {CheckOutcome::Completed, 2, UpdateStart::WindowClosed},
  };
  for (const auto& c : cases) {
    checkOutcome = c.outcome;
    found = c.found;
    opened.clear();
    windowSetUps = 0;
    EXPECT_EQ(Start({"/SILENT", "/PROG:Demo"}), c.start);
    EXPECT_EQ(opened.size(), c.found > 0 ? 1u : 0u);
    // No display is needed until there is something to show.
    EXPECT_EQ(windowSetUps, c.found > 0 ? 1 : 0);
  }
  // rowsGiven comes from the last case, the only one that opened the wizard.
  EXPECT_EQ(rowsGiven, 2);
  ASSERT_FALSE(checkedScopes.empty());
  EXPECT_TRUE(checkedScopes[0].programGiven);
  EXPECT_EQ(checkedScopes[0].programName, "Demo");
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(Chemin(), program);
}

// Message 103 is shown even in silent mode, and no check runs.
TEST_F(KavelUpdateAppTest, SocketLayerFailureShows103) {
  socketsWork = false;
  EXPECT_EQ(Start({"/SILENT"}), UpdateStart::SocketsFailed);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, KavelUpdateResources().String(103));
  EXPECT_TRUE(checkedScopes.empty());
}

// While the Colorohm key remains, the program file stays. After that key is deleted, the file and
// the root key are removed. Both switch forms are used, and no window is prepared.
TEST_F(KavelUpdateAppTest, UninstallRemovesOnlyOnceNoApplicationRemains) {
  platform::RegKey app;
  ASSERT_EQ(store.CreateKey(platform::Hive::LocalMachine,
                            std::string(maintenance::kUpdateRootKey) + "\\Colorohm", app),
            platform::RegResult::Ok);
  EXPECT_EQ(Start({"/UNINSTALL"}), UpdateStart::SelfRemovalChecked);
  EXPECT_TRUE(std::filesystem::exists(program));
  ASSERT_EQ(store.DeleteKey(platform::Hive::LocalMachine,
                            std::string(maintenance::kUpdateRootKey) + "\\Colorohm"),
            platform::RegResult::Ok);
  EXPECT_EQ(Start({"-uninstall"}), UpdateStart::SelfRemovalChecked);
  EXPECT_FALSE(std::filesystem::exists(program));
  platform::RegKey key;
  EXPECT_NE(store.OpenKey(platform::Hive::LocalMachine, maintenance::kUpdateRootKey,
                          platform::KeyAccess::Read, key),
            platform::RegResult::Ok);
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(windowSetUps, 0);
}

} // namespace
