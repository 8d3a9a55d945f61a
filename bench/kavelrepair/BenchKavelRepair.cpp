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
  std::vector<std::vector<bench::StartSample>> samples;
  if (!bench::AlternateStarts({{program, {"bare"}}, {program, {"wizard"}}}, runs, samples))
    return 1;
  const std::vector<double> bare = bench::Milliseconds(samples[0]);
  const std::vector<double> wizard = bench::Milliseconds(samples[1]);
  bench::Report("bare dialog: start to first paint", "ms", bare);
  bench::Report("wizard: start to first page", "ms", wizard);
  std::printf("ratio of medians %.2f (goal: at most 1.5)\n",
              bench::Median(wizard) / bench::Median(bare));
  return 0;
}
