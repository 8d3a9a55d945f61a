#include "platform/shell/Shell.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {
namespace {

int ResultOfErrno(int err) {
  switch (err) {
    case ENOENT:
      return kShellFileNotFound;
    case ENOTDIR:
      return kShellPathNotFound;
    case EACCES:
    case EPERM:
      return kShellAccessDenied;
    case ENOEXEC:
      return kShellBadFormat;
    case ENOMEM:
    case E2BIG:
      return kShellOutOfMemory;
    default:
      return kShellOutOfResources;
  }
}

// "scheme:" as in RFC 3986, at least two letters long so that nothing like a drive letter counts.
bool IsAddress(const std::string& text) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos || colon < 2) return false;
  auto isAlpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (!isAlpha(text[0])) return false;
  for (size_t i = 1; i < colon; ++i) {
    const char c = text[i];
    if (!isAlpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

bool IsRunnable(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The program's path: as given when it holds a '/', else the first runnable match in PATH.
std::string FindProgram(const std::string& name) {
  if (name.find('/') != std::string::npos) return IsRunnable(name) ? name : std::string();
  const char* pathVar = std::getenv("PATH");
  const std::string path = pathVar ? pathVar : "/usr/local/bin:/usr/bin:/bin";
  for (size_t start = 0; start <= path.size();) {
    size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    const std::string folder = end > start ? path.substr(start, end - start) : ".";
    if (const std::string candidate = folder + "/" + name; IsRunnable(candidate)) return candidate;
    start = end + 1;
  }
  return {};
}

// What the intermediate process tells us through the pipe: an errno of the start, or the exit
// status of a program waited for.
struct Report {
  enum Kind : int { kStartError, kExitStatus } kind;
  int value;
};

[[noreturn]] void ReportAndExit(int pipeFd, Report report) {
  [[maybe_unused]] const ssize_t n = write(pipeFd, &report, sizeof report);
  _exit(127);
}

// Waits up to waitMs for the child to end and reports how it ended; one still running counts
// as started.
[[noreturn]] void WatchAndExit(int pipeFd, pid_t child, int waitMs) {
  const timespec step{0, 10'000'000};
  for (int waited = 0; waited < waitMs; waited += 10) {
    int status = 0;
    const pid_t ended = waitpid(child, &status, WNOHANG);
    if (ended == child) {
      const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      ReportAndExit(pipeFd, {Report::kExitStatus, code});
    }
    if (ended < 0 && errno != EINTR) break;
    nanosleep(&step, nullptr);
  }
  _exit(0);
}

// xdg-open's exit codes: 2 the file does not exist, 1 (bad use), 3 (a required tool is missing)
// and 4 (the action failed) mean nothing could open it, such as no browser set up.
int ResultOfOpenerExit(int code) {
  if (code == 0) return kShellStarted;
  return code == 2 ? kShellFileNotFound : kShellNoAssociation;
}

// Starts argv[0] in folder (the current one when empty). With waitMs > 0 the program's exit
// within that time is its result (a program still running then has succeeded); else it is not
// waited for. Only async-signal-safe calls happen between fork and exec: the caller may be
// multi-threaded.
int Spawn(const std::vector<std::string>& args, const std::string& folder, int waitMs = 0) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  int errorPipe[2];
  if (pipe2(errorPipe, O_CLOEXEC) != 0) return ResultOfErrno(errno);
  const pid_t middle = fork();
  if (middle < 0) {
    const int err = errno;
    close(errorPipe[0]);
    close(errorPipe[1]);
    return ResultOfErrno(err);
  }
  if (middle == 0) {
    const pid_t child = fork();
    if (child < 0) ReportAndExit(errorPipe[1], {Report::kStartError, errno});
    if (child > 0) {
      if (waitMs > 0) WatchAndExit(errorPipe[1], child, waitMs);
      _exit(0);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGPIPE, SIG_DFL);
    signal(SIGCHLD, SIG_DFL);
    setsid();
    if (!folder.empty() && chdir(folder.c_str()) != 0)
      ReportAndExit(errorPipe[1], {Report::kStartError, errno});
    // Our open files (settings store, display connection) are none of the program's business.
    close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    execv(argv[0], argv.data());
    ReportAndExit(errorPipe[1], {Report::kStartError, errno});
  }

  close(errorPipe[1]);
  while (waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
  }
  Report report{};
  ssize_t n;
  do {
    n = read(errorPipe[0], &report, sizeof report);
  } while (n < 0 && errno == EINTR);
  close(errorPipe[0]);
  if (n != static_cast<ssize_t>(sizeof report)) return kShellStarted;
  return report.kind == Report::kStartError ? ResultOfErrno(report.value)
                                            : ResultOfOpenerExit(report.value);
}

// The child changes folder before it starts, so relative paths are fixed against ours first.
std::string Absolute(const std::string& path) {
  if (path[0] == '/') return path;
  char cwd[4096];
  return getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" + path : path;
}

} // namespace

SystemShell::SystemShell(std::string opener, std::string printer, int openerWaitMs)
    : opener_(std::move(opener)), printer_(std::move(printer)), openerWaitMs_(openerWaitMs) {}

int SystemShell::Open(const std::string& file, const std::string& params,
                      const std::string& folder) {
  if (file.empty()) return kShellFileNotFound;
  if (IsAddress(file)) {
    const std::string opener = FindProgram(opener_);
    return opener.empty() ? kShellNoAssociation : Spawn({opener, file}, folder, openerWaitMs_);
  }
  const std::string path = Absolute(file[0] != '/' && !folder.empty() ? folder + "/" + file : file);
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return ResultOfErrno(errno);
  if (S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0) {
    std::vector<std::string> args{path};
    for (std::string& arg : SplitCommandLine(params)) args.push_back(std::move(arg));
    return Spawn(args, folder);
  }
  const std::string opener = FindProgram(opener_);
  return opener.empty() ? kShellNoAssociation : Spawn({opener, path}, folder, openerWaitMs_);
}

int SystemShell::Print(const std::string& file) {
  if (file.empty()) return kShellFileNotFound;
  const std::string path = Absolute(file);
  if (access(path.c_str(), F_OK) != 0) return ResultOfErrno(errno);
  const std::string printer = FindProgram(printer_);
  return printer.empty() ? kShellNoAssociation : Spawn({printer, path}, {});
}

} // namespace platform
