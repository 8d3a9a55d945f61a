// Runs the built kavelupdate-check against a real nginx and checks what it prints and how it
// exits: updates, none, and a failed check are three different answers.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "maintenance/common/AppRegistry.h"
#include "platform/registry/Registry.h"
#include "tests/maintenance_update/LocalServers.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using testing_servers::BaseUrl;

struct Outcome {
  int exitCode = -1;
  std::string out;
  std::string err;
};

class KavelupdateCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    if (testing_servers::NginxPath().empty()) GTEST_SKIP() << "nginx is not installed";
    const std::string failure = nginx_.Start();
    ASSERT_TRUE(failure.empty()) << failure;
    platform::RegistryStore store(folder_.File("registry.db"));
    for (const char* key : {"Demo", "Autre"}) {
      platform::RegKey appKey;
      ASSERT_EQ(store.CreateKey(platform::Hive::LocalMachine,
                                std::string(maintenance::kUpdateRootKey) + "\\" + key, appKey),
                platform::RegResult::Ok);
      ASSERT_EQ(appKey.SetValue("", key), platform::RegResult::Ok);
      ASSERT_EQ(appKey.SetValue("Version", "3"), platform::RegResult::Ok);
    }
  }

  Outcome Invoke(const std::vector<std::string>& args, std::string mirror = {},
                 const char* program = KAVELUPDATE_CHECK_PATH) {
    if (mirror.empty()) mirror = BaseUrl(nginx_.mirrorPort);
    const std::string out = folder_.File("out"), err = folder_.File("err");
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    Outcome run;
    const pid_t pid = fork();
    if (pid == 0) {
      if (!std::freopen(out.c_str(), "wb", stdout) || !std::freopen(err.c_str(), "wb", stderr))
        _exit(126);
      ::setenv("SOLVANE_REGISTRY", folder_.File("registry.db").c_str(), 1);
      ::setenv("SOLVANE_UPDATE_MIRROR", mirror.c_str(), 1);
      ::setenv("SOLVANE_UPDATE_SERVER", BaseUrl(nginx_.makerPort).c_str(), 1);
      ::unsetenv("http_proxy");
      if (publicKey.empty())
        ::setenv("SOLVANE_UPDATE_PUBLIC_KEY", "", 1); // no key, whatever the build's
      else
        ::setenv("SOLVANE_UPDATE_PUBLIC_KEY", publicKey.c_str(), 1);
      ::unsetenv("DISPLAY");
      ::unsetenv("WAYLAND_DISPLAY");
      ::unsetenv("QT_QPA_PLATFORM");
      ::setenv("XDG_RUNTIME_DIR", folder_.MakeFolder("run").c_str(), 1);
      ::setenv("SOLVANE_RECORD_MESSAGES", folder_.File("messages").c_str(), 1);
      execv(program, argv.data());
      _exit(127);
    }
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
      run.exitCode = WEXITSTATUS(status);
    run.out = testing_servers::ReadWhole(out);
    run.err = testing_servers::ReadWhole(err);
    return run;
  }

  void ServeOnMirror(const std::string& body) {
    std::ofstream(nginx_.MirrorList(), std::ios::binary) << body;
  }

  std::string publicKey; // the maker's key the programs are given; empty: none
  test_support::TempFolder folder_;
  test_support::TempFolder serverFolder_;
  testing_servers::NginxServer nginx_{serverFolder_.Path()};
};

TEST_F(KavelupdateCheck, PrintsEachUpdateAsUtf8TextTabAddress) {
  ServeOnMirror(
      "KavelUpdate\r\nDemo\r\n4\r\nDemo 4 (d\xE9"
      "cembre)\r\nx\r\nhttp://d/4\r\n"
      "Autre\r\n9\r\nAutre 9\r\ny\r\nhttp://a/9\r\nDemo\r\n2\r\nvieux\r\nz\r\nhttp://d/2\r\n");
  const Outcome all = Invoke({});
  EXPECT_EQ(all.exitCode, 0) << all.err;
  EXPECT_EQ(all.out,
            "Demo 4 (d\xC3\xA9"
            "cembre)\thttp://d/4\nAutre 9\thttp://a/9\n");
  const Outcome one = Invoke({"--prog", "Autre"});
  EXPECT_EQ(one.exitCode, 0) << one.err;
  EXPECT_EQ(one.out, "Autre 9\thttp://a/9\n");
}

// Texts from the network reach a terminal: escape sequences must not drive it, a TAB must not
// add a field, and an address the window would not open is no update to print.
TEST_F(KavelupdateCheck, NetworkTextIsEscapedAndRefusedAddressesAreNotPrinted) {
  ServeOnMirror(
      "KavelUpdate\nDemo\n4\nDemo\x1b]0;titre\x07 4\tbis\\\nx\nhttp://d/4\n"
      "Demo\n5\nfichier\nx\nfile:///etc/passwd\n"
      "Demo\n6\nscript\nx\njavascript:alert(1)\n"
      "Demo\n7\nshell\nx\n/bin/sh\n"
      "Autre\n9\nAutre\x9d 9\ny\nhttps://a/9\x01\n");
  const Outcome run = Invoke({});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "Demo\\x1b]0;titre\\x07 4\\tbis\\\\\thttp://d/4\n"
            "Autre\\x9d 9\thttps://a/9\\x01\n");

  ServeOnMirror("KavelUpdate\nDemo\n5\nfichier\nx\nfile:///etc/passwd\n");
  const Outcome refusedOnly = Invoke({});
  EXPECT_EQ(refusedOnly.exitCode, 1);
  EXPECT_EQ(refusedOnly.out, "");
}

TEST_F(KavelupdateCheck, NoneFailedAndBadUsageAreDistinct) {
  ServeOnMirror("KavelUpdate\nDemo\n3\nDemo 3\nx\nhttp://d/3\n");
  const Outcome none = Invoke({});
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_EQ(none.out, "");

  ServeOnMirror("<html>Not a list</html>\n");
  const Outcome notAList = Invoke({});
  EXPECT_EQ(notAList.exitCode, 3);
  EXPECT_EQ(notAList.out, "");
  EXPECT_NE(notAList.err.find("not an update list"), std::string::npos) << notAList.err;

  const Outcome unreachable =
      Invoke({}, BaseUrl(testing_servers::FreePort())); // mirror refused, the maker answers 404
  EXPECT_EQ(unreachable.exitCode, 3);

  EXPECT_EQ(Invoke({"--prog"}).exitCode, 2);
  EXPECT_EQ(Invoke({"extra"}).exitCode, 2);
}

// With the maker's key set, a list without its signature is refused: exit 3 with the reason on
// standard error, never "no update"; the silent KavelUpdate shows nothing.
TEST_F(KavelupdateCheck, UnsignedListIsRefusedWhenAKeyIsSet) {
  publicKey = "RWTo5L8gkk5sckIuXiiJn+mq9jGzShfp6cl7IDHXJRguJNVl4MvLKeOW";
  ServeOnMirror("KavelUpdate\nDemo\n4\nDemo 4\nx\nhttps://d/4\n");
  const Outcome run = Invoke({});
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("signature"), std::string::npos) << run.err;
  const Outcome silent = Invoke({"/SILENT"}, {}, KAVELUPDATE_PATH);
  EXPECT_EQ(silent.exitCode, 0) << silent.err;
  EXPECT_FALSE(fs::exists(folder_.File("messages")));
  EXPECT_TRUE(nginx_.MirrorLogHas("listemaj.txt.minisig"));
}

// The autostart entry runs "KavelUpdate /SILENT" at login: with nothing to show it needs no
// display and says nothing, whether the list had no update or could not be read.
TEST_F(KavelupdateCheck, SilentKavelUpdateWithNothingToShowEndsWithoutDisplayOrMessage) {
  for (const char* body : {"KavelUpdate\nDemo\n3\nDemo 3\nx\nhttp://d/3\n", "<html>\n"}) {
    ServeOnMirror(body);
    const Outcome run = Invoke({"/SILENT"}, {}, KAVELUPDATE_PATH);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_FALSE(fs::exists(folder_.File("messages"))) << body;
  }
  EXPECT_TRUE(nginx_.MirrorLogHas("\"KavelUpdate\""));
}

} // namespace
