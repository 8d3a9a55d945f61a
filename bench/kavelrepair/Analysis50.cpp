// bench_kavelrepair_analysis [runs]: the requirement analysis of 50 applications with 20
// requirements each on this machine, without and with naming the packages of missing
// libraries, the JSON report of its errors, and `kavelcheck --format json` on the same
// applications, each as the median of the runs.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/ProcessStart.h"
#include "maintenance/common/AppRegistry.h"
#include "maintenance/common/LinuxProbes.h"
#include "maintenance/common/LinuxSystem.h"
#include "maintenance/repair/Analysis.h"
#include "maintenance/repair/PackageLookup.h"
#include "maintenance/repair/RepairReport.h"
#include "platform/registry/Registry.h"
#include "resources/KavelRepairResources.h"

namespace {

using Clock = std::chrono::steady_clock;

// Used both for the loop that writes the store and for table.count.
constexpr int kApplications = 50;

// Twenty lines that fail in part on any machine: missing libraries among them.
const char* const kLines[20] = {"RAMMINI=64",
                                "RAMMINI=99999999",
                                "DISQUEMINI=1",
                                "DISQUEMINI=99999999",
                                "FREQUENCEMINI=1",
                                "FREQUENCEMINI=999999",
                                "ECRANMINI=256",
                                "NEEDSON",
                                "NEEDVC6RUNTIME",
                                "NEEDVC7RUNTIME",
                                "NEEDMFC6RUNTIME",
                                "NEEDVB6RUNTIME",
                                "NEEDCOMCTRL",
                                "NEEDHTMLHELP",
                                "VERSIONIEMINI=IE_6",
                                "WINDOWSMINI=WIN_ME",
                                "WINDOWSNTMINI=WIN_NT_XP",
                                "NEEDEXTRASYSFILE=libstdc++.so.6",
                                "NEEDEXTRASYSFILE=libxml2.so.2",
                                "NEEDEXTRASYSFILE=libabsente-%d.so.1"};

// Converts a clock duration to fractional milliseconds for the sample lists.
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

} // namespace

int main(int argc, char** argv) {
  // At least one run, so the analysis, lookup and report lists each hold one sample or more for
  // bench::Median.
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  // The process id in the folder name keeps benches that run at the same time apart.
  const std::string folder = (std::filesystem::temp_directory_path() /
                              ("solvane-bench-analysis-" + std::to_string(::getpid())))
                                 .string();
  std::filesystem::create_directories(folder);
  const std::string storePath = folder + "/registry.db";
  maintenance::AppTable table;
  {
    // The store is destroyed at the end of the block, before the analysis and kavelcheck read the
    // same file.
    platform::RegistryStore store(storePath);
    for (int i = 0; i < kApplications; ++i) {
      const std::string name = "App" + std::to_string(i);
      const std::string check = folder + "/" + name + ".chk";
      std::ofstream out(check);
      for (const char* line : kLines) {
        char text[128];
        // The line is used as the format. Only the last line has %d, so application 7 asks for
        // libabsente-7.so.1 and each application names a library of its own. The other lines
        // contain no %, so they come out unchanged.
        std::snprintf(text, sizeof text, line, i);
        out << text << "\r\n";
      }
      platform::RegKey key;
      // Each application gets a key under kRepairRootKey holding its display name, folder and
      // check file. Any write that fails stops the bench with 1.
      if (store.CreateKey(platform::Hive::LocalMachine,
                          std::string(maintenance::kRepairRootKey) + "\\" + name,
                          key) != platform::RegResult::Ok ||
          key.SetValue("", name + " 1.0") != platform::RegResult::Ok ||
          key.SetValue("Chemin", folder) != platform::RegResult::Ok ||
          key.SetValue("FichierConfig", check) != platform::RegResult::Ok) {
        std::fprintf(stderr, "bench_kavelrepair_analysis: cannot write the store\n");
        return 1;
      }
      // The in-process table mirrors the keys just written, so the analysis sees the same 50
      // applications that the store gives kavelcheck.
      table.records[i].displayName = name + " 1.0";
      table.records[i].checkFile = check;
      table.records[i].selected = true;
    }
    table.count = kApplications;
    table.diskFolder = folder;
  }

  const maintenance::StringLookup strings = [](int id) {
    return KavelRepairResources().String(id);
  };
  std::vector<double> analysis, lookup, report, command;
  size_t errorCount = 0, reportBytes = 0;
  for (int run = 0; run < runs; ++run) {
    // New probes and a new error list each run, so no readings or errors carry over between runs.
    maintenance::LinuxMachineProbes probes(nullptr, {});
    auto errors = std::make_unique<maintenance::ErrorList>();
    Clock::time_point start = Clock::now();
    maintenance::AnalyseApplications(table, *errors, false, probes);
    analysis.push_back(Ms(Clock::now() - start));
    start = Clock::now();
    maintenance::AddPackages(*errors, maintenance::PackageSources::OfThisSystem(),
                             std::chrono::milliseconds(500));
    lookup.push_back(Ms(Clock::now() - start));
    start = Clock::now();
    // MachineFacts is built inside the timed span, so its probing counts toward the report's time.
    const std::string json = maintenance::RepairReport(
        table, *errors,
        maintenance::MachineFacts(probes, folder, maintenance::ThisLinuxSystem(), strings), strings,
        maintenance::ReportFormat::Json);
    report.push_back(Ms(Clock::now() - start));
    // Only the last run's error count and JSON size are kept for the summary line.
    errorCount = static_cast<size_t>(errors->count);
    reportBytes = json.size();

    std::string output;
    long long startNs = 0;
    // The clock starts before the process is launched. Runs where RunFromStart fails are dropped,
    // so command can end up empty and its line is then skipped.
    const Clock::time_point before = Clock::now();
    if (bench::RunFromStart(KAVELCHECK_PATH, {"--store", storePath, "--format", "json"}, output,
                            startNs))
      command.push_back(Ms(Clock::now() - before));
  }
  std::printf(
      "%d applications x 20 requirements, %zu errors, %zu bytes of JSON, %d runs (median)\n",
      kApplications, errorCount, reportBytes, runs);
  std::printf("analysis                 %8.1f ms\n", bench::Median(analysis));
  std::printf("package lookup           %8.1f ms\n", bench::Median(lookup));
  // The sum of the two medians, not the median of each run's sum.
  std::printf("analysis + lookup        %8.1f ms\n",
              bench::Median(analysis) + bench::Median(lookup));
  std::printf("JSON report              %8.1f ms (includes the machine's readings)\n",
              bench::Median(report));
  if (!command.empty()) std::printf("kavelcheck --format json %8.1f ms\n", bench::Median(command));
  std::filesystem::remove_all(folder);
  return 0;
}
