// solvane-uninstall, Colorohm's uninstaller ("Désinstallation"), as the repair wizard and the
// menu start it. A suite installed by the package is removed through the package manager, with
// pkexec asking for the administrator's password; one installed from source has its registration
// removed from the user's store, and its files are left to whoever installed them. It is started
// from a desktop menu, so what stops it is said in a message box, not on an unseen terminal.

#include "platform/text/Text.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/MessageLog.h"
#include "platform/ui/QtText.h"

#include <QApplication>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// pkexec's status when the user dismissed the password dialog: the user chose, nothing to say.
constexpr int kPkexecDismissed = 126;

bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x != nullptr && *x != '\0') || (wayland != nullptr && *wayland != '\0');
}

// Runs the program (looked up in PATH) and gives its exit status, or -1 when it could not run or
// was killed.
int Run(const std::vector<std::string>& args, bool quiet) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (quiet) posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int failed = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return -1;
  int status = 0;
  while (waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool InstalledByPackage(const std::string& folder) {
  return Run({"dpkg-query", "-S", folder + "/Colorohm"}, true) == 0;
}

bool Found(const std::string& name) {
  return !QStandardPaths::findExecutable(QString::fromStdString(name)).isEmpty();
}

int TellUser(int& argc, char** argv, bool tried) {
  const std::string utf8 =
      std::string(tried ? "La désinstallation de Solvane n'a pas abouti.\n\n"
                        : "Solvane a été installé par le paquet solvane.\n\n") +
      "Pour le désinstaller, ouvrez un terminal et tapez :\n\nsudo apt remove solvane";
  std::fprintf(stderr, "%s\n", utf8.c_str());
  if (!HasDisplay() && std::getenv("SOLVANE_RECORD_MESSAGES") == nullptr) return 1;
  QApplication application(argc, argv);
  if (!platform::UseQtLanguage("fr"))
    qWarning("Qt's French texts (qtbase_fr.qm) are not installed: its own texts stay in English");
  platform::Message message{.text = platform::Cp1252FromUtf8(utf8),
                            .caption = platform::Cp1252FromUtf8("Désinstallation de Colorohm"),
                            .icon = platform::MessageIcon::Exclamation};
  platform::ProgramMessageBoxes()->Show(message);
  return 1;
}

} // namespace

int main(int argc, char** argv) {
  std::error_code error;
  const std::string folder =
      std::filesystem::read_symlink("/proc/self/exe", error).parent_path().string();
  if (!InstalledByPackage(folder)) {
    const std::string setup = folder + "/solvane-setup";
    execl(setup.c_str(), setup.c_str(), "uninstall", "--user", nullptr);
    std::perror(setup.c_str());
    return 1;
  }
  if (!HasDisplay() || !Found("pkexec")) return TellUser(argc, argv, false);
  const int status = Run({"pkexec", "apt-get", "remove", "-y", "solvane"}, false);
  if (status == 0) return 0;
  if (status == kPkexecDismissed) return 1;
  return TellUser(argc, argv, true);
}
