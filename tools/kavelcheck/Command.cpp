/*
 * Runs kavelcheck. It parses the options, opens the settings store only when its file exists, and
 * builds Linux machine probes over that store and the screen-depth function it is given. --probes
 * prints the probed facts and stops. Otherwise the applications under the repair root key are
 * loaded (all of them, or the one named by KEY), marked selected and analysed. The resulting
 * errors are printed as indented text, or as a formatted report with package details. Exit codes:
 * 0 with no errors, 1 with errors or no application, 2 for bad usage or a missing named store.
 */
#include "tools/kavelcheck/Command.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iomanip>
#include <memory>
#include <optional>
#include <system_error>

#include "maintenance/common/AppRegistry.h"
#include "maintenance/common/LinuxProbes.h"
#include "maintenance/common/LinuxSystem.h"
#include "maintenance/repair/Analysis.h"
#include "maintenance/repair/ErrorRows.h"
#include "maintenance/repair/PackageLookup.h"
#include "maintenance/repair/RepairReport.h"
#include "platform/registry/Registry.h"
#include "platform/text/Text.h"
#include "resources/KavelRepairResources.h"

namespace kavelcheck {

namespace {

constexpr int kStringNoApplication = 102;
constexpr int kStringNoError = 105;

constexpr const char* kUsage =
    "usage: kavelcheck [--store FILE] [--probes | [--format text|csv|json] [KEY]]\n";

// storeGiven tells an explicit --store apart from the default path, which matters when the file is
// missing.
struct Options {
  std::string storePath;
  bool storeGiven = false;
  bool probes = false;
  std::optional<std::string> key;
  std::optional<maintenance::ReportFormat> format;
};

[[nodiscard]] bool ParseFormat(std::string_view name,
                               std::optional<maintenance::ReportFormat>& format) {
  if (name == "text")
    format = maintenance::ReportFormat::Text;
  else if (name == "csv")
    format = maintenance::ReportFormat::Csv;
  else if (name == "json")
    format = maintenance::ReportFormat::Json;
  else
    return false;
  return true;
}

// A --store or --format with no following value fails at the dash check. A second KEY fails, and
// so does an unknown format. A repeated --format keeps the last one.
bool ParseOptions(const std::vector<std::string>& args, Options& options) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--store" && i + 1 < args.size()) {
      options.storePath = args[++i];
      options.storeGiven = true;
    } else if (arg == "--probes") {
      options.probes = true;
    } else if (arg == "--format" && i + 1 < args.size()) {
      if (!ParseFormat(args[++i], options.format)) return false;
    } else if (arg.starts_with("-") || options.key || arg.empty()) {
      return false;
    } else {
      options.key = arg;
    }
  }
  // --probes cannot be combined with a KEY or with --format.
  return !(options.probes && (options.key || options.format));
}

std::string Text(int id) { return platform::Utf8FromCp1252(KavelRepairResources().String(id)); }

// A description's lines, each indented under its row.
void PrintIndented(std::ostream& out, const std::string& text) {
  size_t start = 0;
  // `<=` lets a text ending in a newline, or an empty text, still print a final four-space line.
  // An empty text prints exactly one such line.
  while (start <= text.size()) {
    // When no newline remains, find returns npos and min clamps it to the text's end.
    const size_t end = std::min(text.find('\n', start), text.size());
    out << "    " << text.substr(start, end - start) << "\n";
    start = end + 1;
  }
}

void PrintProbes(maintenance::MachineProbes& probes, std::ostream& out) {
  std::error_code error;
  const std::filesystem::path here = std::filesystem::current_path(error);
  const maintenance::WinVersionCode windows = probes.WindowsVersion();
  const maintenance::BrowserVersion browser = probes.Browser();
  const unsigned depth = probes.ScreenBitsPerPixel();
  // Memory and disk are shifted by 20 bits, giving whole MiB rounded down. Fixed notation with
  // precision 0 prints 2 to the power of the depth as an integer, for example 24 bits gives
  // 16777216 colours and a depth of 0 gives 1.
  out << "windows: " << maintenance::WinVersionText(windows) << " (" << windows << ")\n"
      << "browser: " << browser.major << "." << browser.minor << "." << browser.build << "\n"
      << "memory: " << (probes.TotalMemoryBytes() >> 20) << " MB\n"
      << "processor: " << probes.CpuMHz() << " MHz\n"
      << "free disk (" << (error ? "." : here.string()) << "): " << (probes.FreeDiskBytes("") >> 20)
      << " MB\n"
      << "screen: " << depth << " bits, " << std::fixed << std::setprecision(0)
      << std::pow(2.0, depth) << " colours\n"
      << "sound capture devices: " << probes.SoundInputDevices() << "\n"
      << "common controls 4.71: " << maintenance::HasCommonControls471(probes) << "\n"
      << "HTML help: " << maintenance::HasHtmlHelp(probes) << "\n";
  // What stands where the Windows facts cannot exist.
  const maintenance::LinuxSystem system = maintenance::ThisLinuxSystem();
  out << "distribution: " << system.distribution << "\n"
      << "distribution version: " << system.version << "\n"
      << "kernel: " << system.kernel << "\n"
      << "desktop session: " << system.session << "\n";
}

int PrintErrors(const maintenance::AppTable& table, const maintenance::ErrorList& errors,
                std::ostream& out) {
  const maintenance::StringLookup strings = [](int id) {
    return KavelRepairResources().String(id);
  };
  // Even with no errors, the count line below is still printed.
  if (errors.count == 0) out << Text(kStringNoError) << "\n";
  for (int i = 0; i < errors.count; ++i) {
    const maintenance::ErrorRecord& error = errors.records[i];
    out << platform::Utf8FromCp1252(maintenance::ErrorRowText(table, error, strings)) << "\n";
    PrintIndented(out, Text(error.textId));
  }
  out << "\n"
      << platform::Utf8FromCp1252(maintenance::ErrorCountText(strings, errors.count)) << "\n";
  return errors.count == 0 ? 0 : 1;
}

} // namespace

int RunCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const std::function<unsigned()>& screenDepth) {
  Options options;
  if (args.size() == 1 && args[0] == "--help") {
    out << kUsage;
    return 0;
  }
  if (!ParseOptions(args, options)) {
    err << kUsage;
    return 2;
  }
  // Without --store, a missing default store is not an error. Checking then goes on with no store
  // at all.
  if (!options.storeGiven) options.storePath = platform::RegistryStore::DefaultPath();
  // Only a store that exists is opened: checking must not create one.
  std::unique_ptr<platform::RegistryStore> store;
  std::error_code error;
  // An error while testing existence counts as a missing store, so nothing is opened.
  if (std::filesystem::exists(options.storePath, error)) {
    store = std::make_unique<platform::RegistryStore>(options.storePath);
  } else if (options.storeGiven) {
    err << "kavelcheck: no store at " << options.storePath << "\n";
    return 2;
  }

  maintenance::LinuxMachineProbes probes(store.get(), screenDepth);
  if (options.probes) {
    PrintProbes(probes, out);
    return 0;
  }

  maintenance::AppTable table;
  const bool singleApplication = options.key.has_value();
  // With a KEY, only that application is loaded, from the repair root key, a backslash and the key
  // converted to CP1252.
  if (store && singleApplication) {
    const std::string path =
        std::string(maintenance::kRepairRootKey) + "\\" + platform::Cp1252FromUtf8(*options.key);
    maintenance::LoadAppRecord(*store, table, path, true);
  } else if (store) {
    maintenance::EnumerateApps(*store, table, maintenance::kRepairRootKey, true);
  }
  // With a single KEY, an empty table is not reported here. The analysis runs anyway, in
  // single-application mode.
  if (!singleApplication && table.count == 0) {
    out << Text(kStringNoApplication) << "\n";
    return 1;
  }
  // Every loaded application is selected, so the analysis covers all of them.
  for (int i = 0; i < table.count; ++i) table.records[i].selected = true;

  auto errors = std::make_unique<maintenance::ErrorList>();
  maintenance::AnalyseApplications(table, *errors, singleApplication, probes);
  if (options.format) {
    // Package details are only looked up for a formatted report, with a 500 millisecond time limit
    // passed along.
    maintenance::AddPackages(*errors, maintenance::PackageSources::OfThisSystem(),
                             std::chrono::milliseconds(500));
    const maintenance::StringLookup strings = [](int id) {
      return KavelRepairResources().String(id);
    };
    out << maintenance::RepairReport(
        table, *errors,
        maintenance::MachineFacts(probes, table.diskFolder, maintenance::ThisLinuxSystem(),
                                  strings),
        strings, *options.format);
    return errors->count == 0 ? 0 : 1;
  }
  return PrintErrors(table, *errors, out);
}

} // namespace kavelcheck
