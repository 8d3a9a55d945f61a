// kavelupdate-check against a local nginx, beside curl fetching the same list in the same run:
// the wall time of each (median of several runs, process start included) for a list of 2 000
// records, and the time and peak memory (maximum resident set) of each for 50 000 records. Goal:
// kavelupdate-check within twice curl's time on the 2 000-record list.
//
//   bench_kavelupdate [RUNS]     (default 15 runs per measure)

#include "maintenance/common/AppRegistry.h"
#include "platform/registry/Registry.h"
#include "tests/maintenance_update/LocalServers.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kKeys = 200;     // distinct applications named by a list
constexpr int kInstalled = 10; // of which installed, each at version 5

struct Run {
  double seconds = 0;
  long maxRssKiB = 0;
  int exitCode = -1;
};

// Runs the program with its output thrown away; the environment is this process's.
Run Execute(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
  argv.push_back(nullptr);
  const auto start = Clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  Run run;
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  run.maxRssKiB = usage.ru_maxrss;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

Run Median(std::vector<Run> all) {
  std::sort(all.begin(), all.end(),
            [](const Run& a, const Run& b) { return a.seconds < b.seconds; });
  Run median = all[all.size() / 2];
  for (const Run& run : all) median.maxRssKiB = std::max(median.maxRssKiB, run.maxRssKiB);
  return median;
}

// The two commands in turn, so that a change in the machine's load falls on both alike.
std::pair<Run, Run> MedianOfEach(const std::vector<std::string>& first,
                                 const std::vector<std::string>& second, int runs) {
  std::vector<Run> a, b;
  for (int i = 0; i < runs; ++i) {
    a.push_back(Execute(first));
    b.push_back(Execute(second));
  }
  return {Median(a), Median(b)};
}

// Record i names application i % 200 with version i / 200 + 1, so that the installed ones gain
// updates as the list goes on, up to the 50 kept.
std::string List(int records) {
  std::string list = "KavelUpdate\r\n";
  for (int i = 0; i < records; ++i) {
    const std::string key = "App" + std::to_string(i % kKeys);
    const std::string version = std::to_string(i / kKeys + 1);
    list += key + "\r\n" + version + "\r\n" + key + " version " + version + "\r\n" +
            "Corrections et am\xE9liorations de " + key + ", version " + version + ".\r\n" +
            "http://www.solvane.fr/maj/" + key + "-" + version + ".exe\r\n";
  }
  return list;
}

} // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  const fs::path folder =
      fs::temp_directory_path() / ("bench-kavelupdate-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  testing_servers::NginxServer nginx(folder / "nginx");
  if (const std::string failure = nginx.Start(); !failure.empty()) {
    std::fprintf(stderr, "bench_kavelupdate: %s\n", failure.c_str());
    fs::remove_all(folder);
    return 1;
  }
  const std::string store = (folder / "registry.db").string();
  {
    platform::RegistryStore registry(store);
    for (int i = 0; i < kInstalled; ++i) {
      platform::RegKey key;
      if (registry.CreateKey(platform::Hive::LocalMachine,
                             std::string(maintenance::kUpdateRootKey) + "\\App" + std::to_string(i),
                             key) != platform::RegResult::Ok ||
          key.SetValue("", "App" + std::to_string(i) + " 1.0") != platform::RegResult::Ok ||
          key.SetValue("Version", "5") != platform::RegResult::Ok) {
        std::fprintf(stderr, "bench_kavelupdate: cannot write %s\n", store.c_str());
        fs::remove_all(folder);
        return 1;
      }
    }
  }
  ::setenv("SOLVANE_REGISTRY", store.c_str(), 1);
  ::setenv("SOLVANE_UPDATE_MIRROR", testing_servers::BaseUrl(nginx.mirrorPort).c_str(), 1);
  ::setenv("SOLVANE_UPDATE_SERVER", testing_servers::BaseUrl(nginx.makerPort).c_str(), 1);
  ::unsetenv("http_proxy");
  const std::string url =
      nginx.mirrorPort ? testing_servers::BaseUrl(nginx.mirrorPort) + "/listemaj.txt" : "";

  std::printf("%-8s %9s  %-18s %10s %12s\n", "records", "bytes", "program", "time (ms)",
              "peak (KiB)");
  int verdict = 0;
  for (const int records : {2000, 50000}) {
    const std::string body = List(records);
    std::ofstream(nginx.MirrorList(), std::ios::binary) << body;
    const auto [check, curl] = MedianOfEach({KAVELUPDATE_CHECK_PATH},
                                            {"/usr/bin/curl", "-s", "-o", "/dev/null", url}, runs);
    std::printf("%-8d %9zu  %-18s %10.2f %12ld   exit %d\n", records, body.size(),
                "kavelupdate-check", check.seconds * 1000, check.maxRssKiB, check.exitCode);
    std::printf("%-8d %9zu  %-18s %10.2f %12ld\n", records, body.size(), "curl",
                curl.seconds * 1000, curl.maxRssKiB);
    if (records == 2000) {
      const double ratio = check.seconds / curl.seconds;
      std::printf(
          "2 000 records: kavelupdate-check takes %.2f times curl's time (goal: 2 or less)\n",
          ratio);
      if (ratio > 2) verdict = 1;
    }
  }
  nginx.Stop();
  fs::remove_all(folder);
  return verdict;
}
