// Printing the results list against the HTML export, at 1 000, 10 000 and 100 000 results: the
// time to draw every page into a PDF file (what the printer service hands to CUPS) and to write
// the HTML page, best of a few runs, and the peak resident size a print adds to a process that
// has loaded the file.
//
//   bench_tallyra_print [FOLDER]   (QT_QPA_PLATFORM=offscreen is set when unset)

#include "bench/tallyra/DataGenerator.h"
#include "tallyra/app/ResultsPrint.h"
#include "tallyra/core/Export.h"

#include <QApplication>
#include <QPdfWriter>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 3;

// Wall time; the processor time this process spent goes to cpu (the machine may be shared).
template <typename F>
double Seconds(F&& run, double& cpu) {
  const auto start = Clock::now();
  const std::clock_t startCpu = std::clock();
  run();
  cpu = std::min(cpu, static_cast<double>(std::clock() - startCpu) / CLOCKS_PER_SEC);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

long ResidentKiB(const char* field) {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  long value = 0;
  char line[256];
  while (status != nullptr && std::fgets(line, sizeof line, status) != nullptr) {
    if (std::strncmp(line, field, std::strlen(field)) == 0)
      value = std::atol(line + std::strlen(field));
  }
  if (status != nullptr) std::fclose(status);
  return value;
}

bool PrintToPdf(const std::string& dataPath, const std::string& pdfPath) {
  const tallyra::ExportTable table(dataPath, 0, tallyra::ScoreUnit::OutOf20);
  QPdfWriter writer(QString::fromStdString(pdfPath));
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setResolution(600);
  return tallyra::DrawResultsDocument(writer, table);
}

} // namespace

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  const std::filesystem::path folder =
      argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::temp_directory_path();
  std::printf("%9s %9s %9s %10s %9s %9s %8s %8s %9s %10s\n", "results", "html ms", "print ms",
              "print/html", "html cpu", "print cpu", "cpu x", "PDF MB", "rss KiB", "+print KiB");
  for (const int results : {1000, 10000, 100000}) {
    const std::string path =
        (folder / ("bench-tallyra-print-" + std::to_string(results) + ".dat")).string();
    tallyra::bench::GeneratorOptions options;
    options.results = results;
    if (!tallyra::bench::WriteResultsFile(path, options)) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
    const std::string html = path + ".htm";
    const std::string pdf = path + ".pdf";
    double htmlTime = 1e9;
    double printTime = 1e9;
    double htmlCpu = 1e9;
    double printCpu = 1e9;
    const long before = ResidentKiB("VmRSS:");
    bool printed = true;
    for (int i = 0; i < kRuns; ++i) {
      htmlTime = std::min(htmlTime, Seconds(
                                        [&] {
                                          (void)tallyra::ExportResultsTo(
                                              path, 0, tallyra::ScoreUnit::OutOf20,
                                              tallyra::ExportFormat::Html, html, nullptr);
                                        },
                                        htmlCpu));
      printTime = std::min(printTime,
                           Seconds([&] { printed = PrintToPdf(path, pdf) && printed; }, printCpu));
    }
    const long peak = ResidentKiB("VmHWM:");
    const double pdfMb = static_cast<double>(std::filesystem::file_size(pdf)) / (1 << 20);
    std::printf("%9d %9.1f %9.1f %10.2f %9.1f %9.1f %8.2f %8.1f %9ld %10ld%s\n", results,
                htmlTime * 1e3, printTime * 1e3, printTime / htmlTime, htmlCpu * 1e3,
                printCpu * 1e3, printCpu / htmlCpu, pdfMb, before, peak - before,
                printed ? "" : "  (print failed)");
    std::filesystem::remove(html);
    std::filesystem::remove(pdf);
    std::filesystem::remove(path);
  }
  return 0;
}
