// kavelupdate-check against a local nginx, beside curl fetching the same list in the same run:
// the wall time of each (median of several runs, process start included) and the peak memory
// (maximum resident set), for lists of 2 000 and 50 000 records, the check run without a key and
// with one (the list signed by minisign with a key pair made for the run). What verification
// adds is the median of each round's ratio of the signed to the unsigned check, run side by
// side: a drift of the machine's speed between rounds falls on both. Goals: the signed check at
// most 5 % slower than the unsigned one on 2 000 records; every check within twice curl's time.
//
//   bench_kavelupdate [RUNS]     (default 101 rounds)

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
#include <ctime>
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

// Runs the program with its output thrown away; the environment is this process's, with
// $SOLVANE_UPDATE_PUBLIC_KEY set to key (empty: no key).
Run Execute(const std::vector<std::string>& command, const std::string& key = {}) {
  std::vector<char*> argv;
  for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
  argv.push_back(nullptr);
  const auto start = Clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::setenv("SOLVANE_UPDATE_PUBLIC_KEY", key.c_str(), 1);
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

// The value at fraction f of the sorted values.
double Quantile(std::vector<double> values, double f) {
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(f * static_cast<double>(values.size() - 1) + 0.5)];
}

Run Median(std::vector<Run> all) {
  std::sort(all.begin(), all.end(),
            [](const Run& a, const Run& b) { return a.seconds < b.seconds; });
  Run median = all[all.size() / 2];
  for (const Run& run : all) median.maxRssKiB = std::max(median.maxRssKiB, run.maxRssKiB);
  return median;
}

// The commands in turn, each with its key, so that a change in the machine's load falls on all
// alike; each round starts with a different one.
std::vector<std::vector<Run>> Rounds(
    const std::vector<std::pair<std::vector<std::string>, std::string>>& commands, int runs) {
  std::vector<std::vector<Run>> all(commands.size());
  for (int i = 0; i < runs; ++i)
    for (std::size_t k = 0; k < commands.size(); ++k) {
      const std::size_t c = (k + static_cast<std::size_t>(i)) % commands.size();
      all[c].push_back(Execute(commands[c].first, commands[c].second));
    }
  return all;
}

bool Shell(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1 </dev/null").c_str()) == 0;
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
            "https://www.solvane.fr/maj/" + key + "-" + version + ".exe\r\n";
  }
  return list;
}

} // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 101;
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

  // The maker's key pair, made for this run.
  const std::string keys = (folder / "key").string();
  if (!Shell("minisign -G -f -W -p " + keys + ".pub -s " + keys + ".sec")) {
    std::fprintf(stderr, "bench_kavelupdate: minisign could not make a key pair\n");
    fs::remove_all(folder);
    return 1;
  }
  std::string key;
  {
    std::ifstream pub(keys + ".pub");
    std::getline(pub, key);
    std::getline(pub, key);
  }

  std::printf("%-8s %9s  %-26s %10s %12s\n", "records", "bytes", "program", "time (ms)",
              "peak (KiB)");
  int verdict = 0;
  for (const int records : {2000, 50000}) {
    const std::string body = List(records);
    std::ofstream(nginx.MirrorList(), std::ios::binary) << body;
    const std::string list = nginx.MirrorList().string();
    if (!Shell("minisign -S -s " + keys + ".sec -m " + list +
               " -t 'timestamp:" + std::to_string(std::time(nullptr)) + "'")) {
      std::fprintf(stderr, "bench_kavelupdate: minisign could not sign the list\n");
      verdict = 1;
      break;
    }
    const std::vector<std::vector<Run>> rounds =
        Rounds({{{KAVELUPDATE_CHECK_PATH}, ""},
                {{KAVELUPDATE_CHECK_PATH}, key},
                {{"/usr/bin/curl", "-s", "-o", "/dev/null", url}, ""}},
               runs);
    std::vector<Run> measured;
    for (const std::vector<Run>& each : rounds) measured.push_back(Median(each));
    std::vector<double> added;
    for (int i = 0; i < runs; ++i) added.push_back(rounds[1][i].seconds / rounds[0][i].seconds - 1);
    const char* names[] = {"kavelupdate-check", "kavelupdate-check (signed)", "curl"};
    for (std::size_t i = 0; i < measured.size(); ++i)
      std::printf("%-8d %9zu  %-26s %10.2f %12ld   exit %d\n", records, body.size(), names[i],
                  measured[i].seconds * 1000, measured[i].maxRssKiB, measured[i].exitCode);
    const double unsignedRatio = measured[0].seconds / measured[2].seconds;
    const double signedRatio = measured[1].seconds / measured[2].seconds;
    const double verification = Quantile(added, 0.5);
    const long peak = std::max(measured[0].maxRssKiB, measured[1].maxRssKiB);
    const double memoryRatio = static_cast<double>(peak) / measured[2].maxRssKiB;
    std::printf(
        "%d records: %.2f and %.2f (signed) times curl's time (goal: 1.5 or less); "
        "peak memory %.2f times curl's (goal: 1.5 or less); verification adds %.1f %% "
        "(rounds' quartiles %.1f to %.1f)%s\n",
        records, unsignedRatio, signedRatio, memoryRatio, verification * 100,
        Quantile(added, 0.25) * 100, Quantile(added, 0.75) * 100,
        records == 2000 ? " (goal: 5 or less)" : "");
    if (unsignedRatio > 1.5 || signedRatio > 1.5 || memoryRatio > 1.5 || measured[1].exitCode != 0)
      verdict = 1;
    if (records == 2000 && verification > 0.05) verdict = 1;
  }
  nginx.Stop();
  fs::remove_all(folder);
  return verdict;
}
