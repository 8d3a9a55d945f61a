// KavelRepair as a process: single instance, "SILENT", a killed copy, and "UNINSTALL", each run
// with its own settings store, runtime folder and message file, on the offscreen platform.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/process/InstanceLock.h"
#include "platform/registry/Registry.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::Hive;
using platform::KeyAccess;
using platform::RegKey;
using platform::RegResult;

// The key under LocalMachine where a running copy writes its "Chemin" value.
constexpr const char* kRepairKey = "Software\\Apps Kavel\\KavelRepair";
// The exact bytes the message file must hold once a second copy is refused. The escapes are
// compared byte for byte as written.
const std::string kLine118 =
    "Stop Ok KavelRepair: KavelRepair est d\xE9j\xE0 ex\xE9"
    "cut\xE9. Vous ne pouvez pas lancer "
    "plusieurs instances du programme.\\n\\nBasculez vers l'autre application.\n";

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class KavelRepairProgram : public ::testing::Test {
 protected:
  // env_ is the complete environment given to every spawned copy, so only PATH is inherited from
  // the test process. Each test gets its own registry file, runtime folder, state folder and
  // message file.
  void SetUp() override {
    // A runtime folder as the session manager makes it: the owner's alone.
    const std::string runtime = folder.MakeFolder("run");
    ::chmod(runtime.c_str(), 0700);
    env_ = {"SOLVANE_REGISTRY=" + folder.File("registry.db"),
            "XDG_RUNTIME_DIR=" + runtime,
            "XDG_STATE_HOME=" + folder.MakeFolder("state"),
            "SOLVANE_RECORD_MESSAGES=" + messages,
            "QT_QPA_PLATFORM=offscreen",
            "ASAN_OPTIONS=detect_leaks=0"};
    if (const char* path = std::getenv("PATH")) env_.push_back(std::string("PATH=") + path);
  }
  // Any copy still tracked is killed and reaped, so none outlives its test or still holds the
  // instance lock when the next test starts.
  void TearDown() override {
    for (pid_t pid : running_) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }

  // args is taken by value so the program path can be inserted as argv[0]. The data() pointers
  // stay valid until posix_spawn returns. posix_spawn does not search PATH, so program must be a
  // path. On failure it returns -1 and tracks nothing.
  pid_t Start(const std::string& program, std::vector<std::string> args) {
    args.insert(args.begin(), program);
    std::vector<char*> argv, envp;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    for (std::string& var : env_) envp.push_back(var.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
      return -1;
    running_.push_back(pid);
    return pid;
  }

  // The exit code, or -1 when the program is still running after 30 seconds.
  int Wait(pid_t pid) {
    // Polling every 20 ms for up to 30 s, instead of blocking, turns a hung copy into a failed
    // check rather than a hung test. A signal gives 128 plus its number, for example 137 for
    // SIGKILL.
    for (auto waited = 0ms; waited < 30s; waited += 20ms) {
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        // A reaped pid is dropped so TearDown never signals a pid that may have been reused.
        std::erase(running_, pid);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(20ms);
    }
    // On timeout the pid stays in running_, so TearDown kills it.
    return -1;
  }

  int Run(const std::string& program, std::vector<std::string> args) {
    return Wait(Start(program, std::move(args)));
  }

  // waitpid with WNOHANG returns 0 only while the child is alive. Once it returns the pid, the
  // child has been reaped, so a later Wait on it will not see an exit status.
  bool IsRunning(pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) == 0; }

  // SIGKILL cannot be caught, so the copy gets no chance to release its lock or tidy up. This is
  // the situation the killed-copy test needs.
  void Kill(pid_t pid) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    std::erase(running_, pid);
  }

  // Opens the store afresh on each call so it sees what a child has just written. Returns an empty
  // string when either the key or the value is missing.
  std::string Chemin() {
    platform::RegistryStore store(folder.File("registry.db"));
    RegKey key;
    std::string value;
    if (store.OpenKey(Hive::LocalMachine, kRepairKey, KeyAccess::Read, key) != RegResult::Ok ||
        key.QueryValue("Chemin", value) != RegResult::Ok)
      value.clear();
    return value;
  }

  // A copy has reached its window once it has written "Chemin", which it does under the lock.
  bool ReachesItsWindow(pid_t pid) {
    // Returns false as soon as the copy exits without writing the value, so a crashed start does
    // not cost the full 30 seconds.
    for (auto waited = 0ms; waited < 30s; waited += 20ms) {
      if (Chemin() == KAVELREPAIR_PATH) return true;
      if (!IsRunning(pid)) return false;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }

  // Deletes the value a killed copy left behind. Without this, ReachesItsWindow for the next copy
  // could succeed on that stale value.
  void ForgetChemin() {
    platform::RegistryStore store(folder.File("registry.db"));
    RegKey key;
    ASSERT_EQ(store.OpenKey(Hive::LocalMachine, kRepairKey, KeyAccess::Full, key), RegResult::Ok);
    ASSERT_EQ(key.DeleteValue("Chemin"), RegResult::Ok);
  }

  // folder is declared before messages, so the message file path is built from a folder that
  // already exists.
  test_support::TempFolder folder;
  const std::string messages = folder.File("messages.txt");
  std::vector<std::string> env_;
  std::vector<pid_t> running_;
};

// The second copy exits 0 both with an argument like "/CONFIG:..." and with "-SILENT". After both
// runs the message file holds exactly one refusal line, and the first copy keeps running.
TEST_F(KavelRepairProgram, SecondCopyShows118AndEndsWhileTheFirstRuns) {
  const pid_t first = Start(KAVELREPAIR_PATH, {});
  ASSERT_TRUE(ReachesItsWindow(first));

  EXPECT_EQ(Run(KAVELREPAIR_PATH, {"/CONFIG:Colorohm"}), 0);
  EXPECT_EQ(ReadFile(messages), kLine118);
  EXPECT_EQ(Run(KAVELREPAIR_PATH, {"-SILENT"}), 0);
  EXPECT_EQ(ReadFile(messages), kLine118);
  EXPECT_TRUE(IsRunning(first));
}

// The lock held by a copy killed with SIGKILL must not outlive it. A missing message file shows
// the next copy recorded no refusal.
TEST_F(KavelRepairProgram, CopyKilledWithSigkillNeverBlocksTheNextStart) {
  const pid_t first = Start(KAVELREPAIR_PATH, {});
  ASSERT_TRUE(ReachesItsWindow(first));
  Kill(first);
  ForgetChemin();

  const pid_t next = Start(KAVELREPAIR_PATH, {});
  EXPECT_TRUE(ReachesItsWindow(next));
  EXPECT_FALSE(fs::exists(messages));
}

// The two application subkeys under the repair key are what keeps the program installed. The
// KavelUpdate and Colorohm keys elsewhere must survive the removal.
TEST_F(KavelRepairProgram, UninstallRemovesKeyAndProgramOnlyWhenNoApplicationIsLeft) {
  {
    platform::RegistryStore store(folder.File("registry.db"));
    RegKey key;
    for (const char* path : {"Software\\Apps Kavel\\KavelRepair\\Colorohm",
                             "Software\\Apps Kavel\\KavelRepair\\KavelUpdate",
                             "Software\\Apps Kavel\\KavelUpdate\\Colorohm",
                             "Software\\Apps Kavel\\Colorohm\\Version 2.0"})
      ASSERT_EQ(store.CreateKey(Hive::LocalMachine, path, key), RegResult::Ok);
  }
  const std::string alone = folder.MakeFolder("alone") + "/KavelRepair";
  const std::string shared = folder.MakeFolder("shared") + "/KavelRepair";
  // Working on copies keeps the built binary in place for the other tests.
  fs::copy_file(KAVELREPAIR_PATH, alone);
  fs::copy_file(KAVELREPAIR_PATH, shared);
  folder.Write("shared/Lisezmoi.txt", "notes");
  // Removal needs neither the lock nor a window system.
  env_.push_back("QT_QPA_PLATFORM=no-such-platform");
  // std::erase removes only entries equal to the whole string, so the offscreen setting is dropped
  // and the unknown platform is kept.
  std::erase(env_, "QT_QPA_PLATFORM=offscreen");
  ::setenv("XDG_RUNTIME_DIR", folder.File("run").c_str(), 1);
  platform::InstanceLock running;
  ASSERT_EQ(running.Acquire("KAVELREPAIR-088FA840-B10D-11D3-BC36-006067709674"),
            platform::InstanceLockResult::Acquired);

  // While the Colorohm and KavelUpdate subkeys remain, uninstall exits 0 but leaves the program
  // file.
  EXPECT_EQ(Run(alone, {"/UNINSTALL"}), 0);
  EXPECT_TRUE(fs::exists(alone));
  platform::RegistryStore store(folder.File("registry.db"));
  ASSERT_EQ(store.DeleteKey(Hive::LocalMachine, "Software\\Apps Kavel\\KavelRepair\\Colorohm"),
            RegResult::Ok);

  // The lower-case, dash-prefixed form of the switch is accepted too. With only the KavelUpdate
  // subkey left, the repair key goes entirely.
  EXPECT_EQ(Run(shared, {"-uninstall"}), 0);
  RegKey key;
  EXPECT_EQ(store.OpenKey(Hive::LocalMachine, kRepairKey, KeyAccess::Read, key),
            RegResult::NotFound);
  EXPECT_EQ(store.OpenKey(Hive::LocalMachine, "Software\\Apps Kavel\\KavelUpdate\\Colorohm",
                          KeyAccess::Read, key),
            RegResult::Ok);
  EXPECT_EQ(store.OpenKey(Hive::LocalMachine, "Software\\Apps Kavel\\Colorohm\\Version 2.0",
                          KeyAccess::Read, key),
            RegResult::Ok);
  // Only the program file is deleted. The folder stays because it still holds another file.
  EXPECT_FALSE(fs::exists(shared));
  EXPECT_EQ(ReadFile(folder.File("shared/Lisezmoi.txt")), "notes");
  EXPECT_TRUE(fs::exists(alone));

  // The repair key is already gone. This time the "alone" folder held nothing but the program, so
  // the whole folder is removed.
  EXPECT_EQ(Run(alone, {"/UNINSTALL"}), 0);
  EXPECT_FALSE(fs::exists(folder.File("alone")));
  EXPECT_TRUE(fs::exists(KAVELREPAIR_PATH));
  EXPECT_FALSE(fs::exists(messages));
}

// "RACCOURCIS:" once ended the program without doing anything.
TEST_F(KavelRepairProgram, RaccourcisSwitchRestoresTheShortcuts) {
  // HOME and the XDG folders point into the temp folder. user-dirs.dirs sets the desktop to
  // $HOME/Bureau, and that is where the restored shortcut must appear.
  const std::string home = folder.MakeFolder("home");
  env_.push_back("HOME=" + home);
  env_.push_back("XDG_DATA_HOME=" + home + "/data");
  env_.push_back("XDG_CONFIG_HOME=" + home + "/config");
  folder.Write("home/config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n");
  // Write returns the file's path, which is stored in the registry as "FichierConfig".
  const std::string check = folder.Write("Colorohm.chk", "BUREAU=Colorohm,Colorohm,Calculateur\n");
  {
    platform::RegistryStore store(folder.File("registry.db"));
    RegKey key;
    ASSERT_EQ(store.CreateKey(Hive::LocalMachine, std::string(kRepairKey) + "\\Colorohm", key),
              RegResult::Ok);
    ASSERT_EQ(key.SetValue("Chemin", "/opt/Colorohm"), RegResult::Ok);
    ASSERT_EQ(key.SetValue("FichierConfig", check), RegResult::Ok);
  }
  EXPECT_EQ(Run(KAVELREPAIR_PATH, {"/RACCOURCIS:Colorohm"}), 0);
  EXPECT_EQ(ReadFile(messages),
            "Information Ok Colorohm: Les raccourcis du programme ont \xE9t\xE9 correctement "
            "restaur\xE9s !\n");
  EXPECT_TRUE(fs::exists(home + "/Bureau/Colorohm.desktop"));
}

} // namespace
