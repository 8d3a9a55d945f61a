// The application object's start-up with a recorded message sink and a stand-in window.

#include "maintenance/repair/app/KavelRepairApp.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/registry/Registry.h"
#include "platform/ui/MessageBoxes.h"
#include "resources/KavelRepairResources.h"
#include "tests/support/Environment.h"
#include "tests/support/TempFolder.h"

namespace {

using maintenance::CKavelRepairApp;
using maintenance::RepairStart;
using maintenance::RepairWindow;
using maintenance::RepairWindowChoice;
using platform::InstanceLock;
using platform::InstanceLockResult;

// The accented letters are single bytes, so the expected text is in the single-byte code page, not
// UTF-8; the literal is split after each escape because a following hex letter such as "c" would
// otherwise be read into the escape.
const std::string kMessage118 =
    "KavelRepair est d\xE9j\xE0 ex\xE9"
    "cut\xE9. Vous ne pouvez pas lancer plusieurs instances du "
    "programme.\n\nBasculez vers l'autre application.";
// Split for the same reason: "c" after the escape is a hex digit.
const std::string kMessage103 =
    "L'initialisation des sockets Windows a \xE9"
    "chou\xE9.";

// Each test starts the application object against its own registry file, program file and recorded
// message boxes, with hooks that record what the start-up did.
class KavelRepairAppTest : public ::testing::Test {
 protected:
  // The runtime folder is set in SetUp rather than at construction so it lies inside this test's
  // folder, which exists only once the members are built.
  void SetUp() override { runtime_.emplace("XDG_RUNTIME_DIR", folder.MakeFolder("run")); }

  // Builds a fresh start-up each call, so one test can call Start twice and see separate runs
  // against the same store and messages.
  RepairStart Start(std::vector<std::string> arguments) {
    maintenance::RepairStartup startup{{.store = store,
                                        .messages = messages,
                                        .resources = KavelRepairResources(),
                                        .executablePath = program}};
    // The lambda reads socketsWork when called, so a test can set it to false before Start.
    startup.socketLayerWorks = [this] { return socketsWork; };
    startup.prepareWindows = [this] { ++windowSetUps; };
    // Records every window choice and whether it was silent, and tries the instance lock from here
    // to learn whether the application holds it while its window runs.
    startup.openWindow = [this](const RepairWindowChoice& choice, bool silent) {
      opened.push_back(choice);
      openedSilent = silent;
      lockDuringWindow = InstanceLock().Acquire(maintenance::kRepairMutexName);
    };
    // The application is built, started and destroyed in one statement, so checks after Start see
    // its state once it is gone.
    return CKavelRepairApp(std::move(startup)).InitInstance(arguments);
  }

  // Reads the program path the application stored; the open and query results are ignored, so an
  // absent value comes back as the empty string.
  std::string Chemin() {
    platform::RegKey key;
    std::string value;
    (void)store.OpenKey(platform::Hive::LocalMachine, "Software\\Apps Kavel\\KavelRepair",
                        platform::KeyAccess::Read, key);
    (void)key.QueryValue("Chemin", value); // missing: "", which the callers compare
    return value;
  }

  // Declared first because the store and program paths below are built from it, and members are
  // constructed in declaration order.
  test_support::TempFolder folder;
  platform::RegistryStore store{folder.File("registry.db")};
  platform::RecordingMessageBoxes messages;
  // A real file, so the uninstall test can see it deleted.
  std::string program = folder.Write("Programmes/KavelRepair", "program");
  bool socketsWork = true;
  int windowSetUps = 0;
  std::vector<RepairWindowChoice> opened;
  bool openedSilent = false;
  // Starts as Unavailable so a run that never opened a window stays distinct from HeldElsewhere or
  // Acquired.
  InstanceLockResult lockDuringWindow = InstanceLockResult::Unavailable;

 private:
  std::optional<test_support::EnvironmentValue> runtime_;
};

// "/RACCOURCIS:B" picks the wizard with its flag set and "B" as its text, and "-silent" makes the
// window silent.
TEST_F(KavelRepairAppTest, ChosenWindowRunsUnderTheLockWhichIsReleasedAfter) {
  EXPECT_EQ(Start({"/CONFIG:A", "/RACCOURCIS:B", "-silent"}), RepairStart::WindowClosed);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], (RepairWindowChoice{RepairWindow::Wizard, true, "B"}));
  EXPECT_TRUE(openedSilent);
  // HeldElsewhere means the application still held the lock when the window ran; the next check
  // proves it was let go afterwards.
  EXPECT_EQ(lockDuringWindow, InstanceLockResult::HeldElsewhere);
  EXPECT_EQ(InstanceLock().Acquire(maintenance::kRepairMutexName), InstanceLockResult::Acquired);
  EXPECT_EQ(windowSetUps, 1);
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(Chemin(), program);
}

// While another lock holds the name, a second start stops with AlreadyRunning and never reaches
// the window.
TEST_F(KavelRepairAppTest, SecondCopyShows118UnlessSilentAndOpensNothing) {
  InstanceLock first;
  ASSERT_EQ(first.Acquire(maintenance::kRepairMutexName), InstanceLockResult::Acquired);

  EXPECT_EQ(Start({"/DESINSTALLATION:Colorohm"}), RepairStart::AlreadyRunning);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, kMessage118);
  EXPECT_EQ(messages.shown[0].caption, "KavelRepair");
  EXPECT_EQ(messages.shown[0].icon, platform::MessageIcon::Stop);
  EXPECT_EQ(messages.shown[0].buttons, platform::MessageButtons::Ok);

  // "/SILENTLY" suppresses message 118: the count stays at 1.
  EXPECT_EQ(Start({"/SILENTLY"}), RepairStart::AlreadyRunning);
  EXPECT_EQ(messages.shown.size(), 1u);
  EXPECT_TRUE(opened.empty());
  // An instance that stops early never writes its path.
  EXPECT_EQ(Chemin(), "");
}

// When the socket layer fails, the start ends before the window and the lock is free afterwards.
TEST_F(KavelRepairAppTest, SocketLayerFailureShows103AndEndsWithoutAWindow) {
  socketsWork = false;
  EXPECT_EQ(Start({}), RepairStart::SocketsFailed);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, kMessage103);
  EXPECT_EQ(messages.shown[0].icon, platform::MessageIcon::None);
  EXPECT_EQ(messages.shown[0].buttons, platform::MessageButtons::Ok);
  EXPECT_EQ(messages.shown[0].caption, "KavelRepair");
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(InstanceLock().Acquire(maintenance::kRepairMutexName), InstanceLockResult::Acquired);
}

// Uninstall starts with the lock taken elsewhere and still runs, so it neither takes the lock nor
// prepares windows.
TEST_F(KavelRepairAppTest, UninstallRunsWithoutLockOrWindowSystem) {
  InstanceLock first;
  ASSERT_EQ(first.Acquire(maintenance::kRepairMutexName), InstanceLockResult::Acquired);
  platform::RegKey app;
  ASSERT_EQ(store.CreateKey(platform::Hive::LocalMachine,
                            "Software\\Apps Kavel\\KavelRepair\\Tallyra", app),
            platform::RegResult::Ok);

  // While the "Tallyra" key exists under the application key, the check leaves the program in
  // place.
  EXPECT_EQ(Start({"/UNINSTALL", "/CONFIG:Tallyra"}), RepairStart::SelfRemovalChecked);
  EXPECT_TRUE(std::filesystem::exists(program));
  ASSERT_EQ(
      store.DeleteKey(platform::Hive::LocalMachine, "Software\\Apps Kavel\\KavelRepair\\Tallyra"),
      platform::RegResult::Ok);
  // With that key gone, the check deletes the program and its now-empty "Programmes" folder.
  EXPECT_EQ(Start({"-Uninstall"}), RepairStart::SelfRemovalChecked);
  EXPECT_FALSE(std::filesystem::exists(program));
  EXPECT_FALSE(std::filesystem::exists(folder.File("Programmes")));

  EXPECT_EQ(windowSetUps, 0);
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_TRUE(opened.empty());
}

// The folder name is written in UTF-8 on disk but the stored value has the single byte for the
// accented letter, so the path is converted to the code page before it is written.
TEST_F(KavelRepairAppTest, ProgramPathIsStoredInTheCodePageAndAFailedWriteIsIgnored) {
  program = folder.Write("R\xC3\xA9paration/KavelRepair", "program");
  (void)Start({});
  EXPECT_EQ(Chemin(), folder.Path() + "/R\xE9paration/KavelRepair");

  // Emptying the store and then making its file read-only leaves the application no way to write
  // its path.
  ASSERT_EQ(store.DeleteTree(platform::Hive::LocalMachine, "Software"), platform::RegResult::Ok);
  ASSERT_EQ(::chmod(folder.File("registry.db").c_str(), 0444), 0);
  platform::RegistryStore readOnly(folder.File("registry.db"));
  ASSERT_TRUE(readOnly.IsReadOnly());
  maintenance::RepairStartup startup{{.store = readOnly,
                                      .messages = messages,
                                      .resources = KavelRepairResources(),
                                      .executablePath = program}};
  bool windowOpened = false;
  startup.openWindow = [&](const RepairWindowChoice&, bool) { windowOpened = true; };
  // The failed write changes nothing visible: the window still opens and no message is shown.
  EXPECT_EQ(CKavelRepairApp(std::move(startup)).InitInstance({}), RepairStart::WindowClosed);
  EXPECT_TRUE(windowOpened);
  EXPECT_TRUE(messages.shown.empty());
}

} // namespace
