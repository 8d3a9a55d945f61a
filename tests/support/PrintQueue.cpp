/*
 * Runs a private CUPS scheduler in a temporary folder for tests. Start writes its configuration
 * and a default queue whose shell backend copies each job into a jobs folder. It then launches
 * cupsd in the foreground in its own process group, waits until its Unix socket accepts
 * connections, and points CUPS_SERVER at it. Jobs and WaitForJobs read the job files back, and
 * Stop ends the scheduler. The destructor also restores CUPS_SERVER and deletes the folder.
 */
#include "tests/support/PrintQueue.h"

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <thread>

namespace testing_support {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCupsd = "/usr/sbin/cupsd";
constexpr const char* kSystemServerBin = "/usr/lib/cups";

// The stream state is checked only after close, so a failure to open, write or flush is reported
// here alike; an existing file is truncated.
bool WriteText(const fs::path& path, const std::string& text, std::string* error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) {
    *error = "cannot write " + path.string();
    return false;
  }
  return true;
}

// Writes each job under a hidden name first and renames it, so a job file is seen only whole.
// The sixth argument is the spooled document; without it the document comes on standard input.
std::string BackendScript() {
  // Called with no arguments, the backend is being asked to list its devices and answers with one
  // direct device line. The folder is the device URI after the copyjob: prefix. Job ids are
  // zero-padded to six digits, so job 7 becomes job-000007 and names sort in job order.
  return "#!/bin/sh\n"
         "if [ $# -eq 0 ]; then echo 'direct copyjob \"Unknown\" \"Test job folder\"'; exit 0; fi\n"
         "folder=\"${DEVICE_URI#copyjob:}\"\n"
         "name=\"job-$(printf '%06d' \"$1\")\"\n"
         "if [ -n \"$6\" ]; then cat \"$6\"; else cat; fi > \"$folder/.$name\" || exit 1\n"
         "mv \"$folder/.$name\" \"$folder/$name\" || exit 1\n"
         "exit 0\n";
}

// Readiness probe: it succeeds only once cupsd listens on the socket. The path is cut to fit
// sun_path, but Start rejects paths that long beforehand.
bool CanConnect(const std::string& socketPath) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof(address.sun_path) - 1);
  const bool connected =
      ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  ::close(fd);
  return connected;
}

// Keeps the last 2000 bytes of the log for an error message; a missing log gives an empty string.
std::string ReadTail(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  constexpr std::size_t kTail = 2000;
  return text.size() > kTail ? text.substr(text.size() - kTail) : text;
}

} // namespace

PrintQueue::PrintQueue() = default;

// CUPS_SERVER is restored only if Start got as far as setting it. root_ is set as soon as mkdtemp
// succeeds, so the folder of a failed Start is removed here as well.
PrintQueue::~PrintQueue() {
  Stop();
  if (serverChanged_) {
    if (savedServer_) {
      ::setenv("CUPS_SERVER", savedServer_->c_str(), 1);
    } else {
      ::unsetenv("CUPS_SERVER");
    }
  }
  if (!root_.empty()) {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
}

bool PrintQueue::Start(std::string* error) {
  std::string ignoredError;
  // Lets every failure branch below write through error even when the caller passed null.
  if (!error) error = &ignoredError;
  // A second Start while the scheduler runs changes nothing.
  if (pid_ > 0) return true;
  if (::access(kCupsd, X_OK) != 0) {
    *error = std::string(kCupsd) + " is not installed";
    return false;
  }

  // mkdtemp replaces the trailing X's in place, hence the mutable string.
  std::string pattern = (fs::temp_directory_path() / "solvane-cups-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    *error = "cannot create a temporary folder: " + std::string(std::strerror(errno));
    return false;
  }
  root_ = pattern;
  const fs::path root(root_);
  jobs_ = (root / "jobs").string();
  const fs::path socketPath = root / "cups.sock";
  // sun_path also needs room for the terminating NUL, so the path must be strictly shorter than
  // the array.
  if (socketPath.string().size() >= sizeof(sockaddr_un::sun_path)) {
    *error = "the socket path is too long: " + socketPath.string();
    return false;
  }

  std::error_code failed;
  for (const char* sub : {"jobs", "conf", "conf/ppd", "spool", "spool/tmp", "cache", "state",
                          "state/certs", "log", "bin", "bin/backend"}) {
    fs::create_directories(root / sub, failed);
    if (failed) {
      *error = "cannot create " + (root / sub).string() + ": " + failed.message();
      return false;
    }
  }
  // The jobs folder is written by the backend, which the scheduler may run as its own user.
  fs::permissions(root / "jobs", fs::perms::all, failed);
  // The root and spool folders stay traversable by others but not listable, so another user
  // reaches only paths it already knows.
  fs::permissions(root, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec,
                  failed);
  fs::permissions(root / "spool",
                  fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec, failed);

  // Filters and helper programs come from the system; only the backend is ours.
  for (const char* sub : {"filter", "daemon", "cgi-bin", "monitor", "notifier", "driver"}) {
    const fs::path system = fs::path(kSystemServerBin) / sub;
    // Links only the folders the system has, and a link that fails is passed over.
    if (fs::exists(system)) fs::create_directory_symlink(system, root / "bin" / sub, failed);
  }
  const fs::path backend = root / "bin" / "backend" / "copyjob";
  if (!WriteText(backend, BackendScript(), error)) return false;
  // Owner-only, so a root scheduler runs it as root and it can write wherever the test runs.
  fs::permissions(backend, fs::perms::owner_all, failed);
  // Others may list and enter the backend folder, so a scheduler running as another user can find
  // the backend.
  fs::permissions(root / "bin" / "backend",
                  fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec |
                      fs::perms::group_read | fs::perms::others_read,
                  failed);

  const bool asRoot = ::geteuid() == 0;
  std::string files;
  files += "ServerRoot " + (root / "conf").string() + "\n";
  files += "RequestRoot " + (root / "spool").string() + "\n";
  files += "TempDir " + (root / "spool" / "tmp").string() + "\n";
  files += "CacheDir " + (root / "cache").string() + "\n";
  files += "StateDir " + (root / "state").string() + "\n";
  files += "ServerBin " + (root / "bin").string() + "\n";
  files += "DataDir /usr/share/cups\n";
  files += "DocumentRoot /usr/share/cups/doc-root\n";
  files += "AccessLog " + (root / "log" / "access_log").string() + "\n";
  files += "ErrorLog " + (root / "log" / "error_log").string() + "\n";
  files += "PageLog " + (root / "log" / "page_log").string() + "\n";
  // Refuses file: device URIs, so jobs reach the folder only through the copyjob backend.
  files += "FileDevice No\n";
  files += "Sandboxing Relaxed\n";
  if (asRoot) {
    files += "SystemGroup root\n";
  }
  if (!WriteText(root / "conf" / "cups-files.conf", files, error)) return false;

  std::string daemon;
  daemon += "Listen " + socketPath.string() + "\n";
  daemon += "LogLevel warn\n";
  daemon += "Browsing No\n";
  daemon += "DefaultAuthType None\n";
  daemon += "WebInterface No\n";
  daemon += "PreserveJobFiles No\n";
  daemon += "PreserveJobHistory No\n";
  daemon += "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n";
  daemon += "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
  if (!WriteText(root / "conf" / "cupsd.conf", daemon, error)) return false;

  std::string printers;
  printers += std::string("<DefaultPrinter ") + kQueueName + ">\n";
  printers += "Info Solvane test queue\n";
  // The backend reads this folder back from DEVICE_URI.
  printers += "DeviceURI copyjob:" + jobs_ + "\n";
  printers += "State Idle\nAccepting Yes\nShared No\n";
  printers += "</DefaultPrinter>\n";
  if (!WriteText(root / "conf" / "printers.conf", printers, error)) return false;
  // A client.conf of the machine must not send the programs elsewhere.
  if (!WriteText(root / "conf" / "client.conf", "ServerName " + socketPath.string() + "\n",
                 error)) {
    return false;
  }

  const std::string cupsdConf = (root / "conf" / "cupsd.conf").string();
  const std::string filesConf = (root / "conf" / "cups-files.conf").string();
  // Both paths are built before fork, so the child only has to call execl.
  const pid_t pid = ::fork();
  if (pid < 0) {
    *error = "cannot start cupsd: " + std::string(std::strerror(errno));
    return false;
  }
  if (pid == 0) {
    ::setpgid(0, 0);
    ::execl(kCupsd, kCupsd, "-f", "-c", cupsdConf.c_str(), "-s", filesConf.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  pid_ = pid;

  // Polls every 20 ms for up to 15 seconds. A child that has exited, including one whose exec
  // failed with status 127, is reaped and reported with the tail of the error log.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (!CanConnect(socketPath.string())) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      *error = "cupsd stopped at once: " + ReadTail(root / "log" / "error_log");
      return false;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      // Stop kills and reaps the scheduler that is still running.
      Stop();
      *error = "cupsd did not open its socket: " + ReadTail(root / "log" / "error_log");
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }

  // Saved only after the scheduler answers, so a failed Start leaves CUPS_SERVER untouched.
  if (const char* current = std::getenv("CUPS_SERVER")) savedServer_ = current;
  ::setenv("CUPS_SERVER", socketPath.c_str(), 1);
  serverChanged_ = true;
  return true;
}

// Lists only finished job files, since the backend's half-written copies start with a dot. Sorting
// gives job order because of the zero-padded ids. A folder that cannot be read yields only the
// names read before the error.
std::vector<std::string> PrintQueue::Jobs() const {
  std::vector<std::string> found;
  std::error_code failed;
  for (fs::directory_iterator it(jobs_, failed), end; !failed && it != end; it.increment(failed)) {
    const std::string name = it->path().filename().string();
    if (name.rfind("job-", 0) == 0) found.push_back(it->path().string());
  }
  std::sort(found.begin(), found.end());
  return found;
}

// Returns as soon as count files exist, or whatever exists when the deadline passes, which may be
// fewer. Before Start has created the jobs folder it returns empty at once.
std::vector<std::string> PrintQueue::WaitForJobs(std::size_t count, int timeoutMs) {
  if (jobs_.empty()) return {};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    std::vector<std::string> found = Jobs();
    if (found.size() >= count || std::chrono::steady_clock::now() >= deadline) return found;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
}

// Sends SIGTERM and waits up to 5 seconds. After that it sends SIGKILL to the whole process group
// and to cupsd, then waits without a time limit so that no zombie remains.
void PrintQueue::Stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  int status = 0;
  while (::waitpid(pid_, &status, WNOHANG) != pid_) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(-pid_, SIGKILL);
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  pid_ = -1;
}

} // namespace testing_support
