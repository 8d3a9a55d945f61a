// KavelRepair's start: time from process start to the first painted page of the wizard, against
// a bare Qt dialog started the same way in the same run (starts alternate, so both see the same
// machine). Prints median, min and max of each and the ratio of the medians.
//   QT_QPA_PLATFORM=offscreen bench_kavelrepair [runs]

#include "bench/support/ProcessStart.h"
#include "platform/registry/Registry.h"

#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

void Report(const char* what, const std::vector<double>& samples) {
  std::printf("%-34s median %8.1f ms   min %8.1f   max %8.1f   (%zu runs)\n", what,
              bench::Median(samples), *std::min_element(samples.begin(), samples.end()),
              *std::max_element(samples.begin(), samples.end()), samples.size());
}

// One start of the first-page program in mode: the ms from spawn to its first paint, or false.
bool TimeOneStart(const std::string& program, const char* mode, double& ms) {
  std::string out;
  long long startNs = 0;
  long long paintedNs = 0;
  if (!bench::RunFromStart(program, {mode}, out, startNs) ||
      std::sscanf(out.c_str(), "%lld", &paintedNs) != 1)
    return false;
  ms = static_cast<double>(paintedNs - startNs) / 1e6;
  return true;
}

} // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  QTemporaryDir folder;
  const std::string store = folder.filePath("reg.db").toStdString();
  setenv("SOLVANE_REGISTRY", store.c_str(), 1);
  {
    // Three installed applications, as the welcome page's Next would list them.
    platform::RegistryStore seeded(store);
    for (const char* name : {"Colorohm", "Tallyra", "Mentiva"}) {
      platform::RegKey key;
      if (seeded.CreateKey(platform::Hive::LocalMachine,
                           std::string("Software\\Apps Kavel\\KavelRepair\\") + name,
                           key) != platform::RegResult::Ok ||
          key.SetValue("", std::string(name) + " 2.0") != platform::RegResult::Ok ||
          key.SetValue("Chemin", folder.path().toStdString()) != platform::RegResult::Ok) {
        std::fprintf(stderr, "bench_kavelrepair: cannot write %s\n", store.c_str());
        return 1;
      }
    }
  }
  const std::string program =
      (std::filesystem::path(argv[0]).parent_path() / "bench_kavelrepair_first_page").string();
  std::vector<double> wizard, bare;
  for (int i = 0; i < runs; ++i) {
    double ms = 0;
    for (const char* mode : {"bare", "wizard"}) {
      if (!TimeOneStart(program, mode, ms)) {
        std::fprintf(stderr, "bench_kavelrepair: %s %s did not report its first paint\n",
                     program.c_str(), mode);
        return 1;
      }
      (mode[0] == 'b' ? bare : wizard).push_back(ms);
    }
  }
  Report("bare dialog: start to first paint", bare);
  Report("wizard: start to first page", wizard);
  std::printf("ratio of medians %.2f (goal: at most 1.5)\n",
              bench::Median(wizard) / bench::Median(bare));
  return 0;
}
