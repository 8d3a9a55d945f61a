// Printing the results list against the HTML export, at 1 000, 10 000 and 100 000 results: the
// time to write every page into a PDF file as the printer service does before it hands the file
// to CUPS (the list's own PDF at the printer's 1200 dpi), the time Qt's PDF engine takes to draw
// the same pages (the path taken when the font cannot be embedded), and the time to write the
// HTML page, best of a few runs, and the peak resident size a print adds to a process that has
// loaded the file.
//
//   bench_tallyra_print [FOLDER]   (QT_QPA_PLATFORM=offscreen is set when unset)

#include "bench/tallyra/DataGenerator.h"
#include "platform/files/Files.h"
#include "platform/pdf/Writer.h"
#include "platform/ui/CupsJob.h"
#include "tallyra/app/ResultsPrint.h"
#include "tallyra/core/Export.h"

#include <QApplication>
#include <QPdfWriter>
#include <QPrinter>

#include <fcntl.h>
#include <unistd.h>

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

class FileOutput : public platform::pdf::Output {
 public:
  explicit FileOutput(int fd) : fd_(fd) {}
  bool Write(std::string_view bytes) override { return platform::WriteAll(fd_, bytes); }

 private:
  int fd_;
};

// As QtPrinter writes the scratch file it submits: the document's own PDF for an A4 printer at
// high resolution.
bool PrintToPdf(const std::string& dataPath, const std::string& pdfPath) {
  const tallyra::ExportTable table(dataPath, 0, tallyra::ScoreUnit::OutOf20);
  const platform::Document document = tallyra::ResultsDocument(table);
  if (!document.pdf) return false;
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageSize(QPageSize(QPageSize::A4));
  const int fd = ::open(pdfPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  FileOutput out(fd);
  const bool written = document.pdf(platform::TargetOf(printer, "R\xE9sultats"), out);
  return ::close(fd) == 0 && written;
}

// Drawn through Qt's PDF engine at the same resolution.
bool PaintToPdf(const std::string& dataPath, const std::string& pdfPath) {
  const tallyra::ExportTable table(dataPath, 0, tallyra::ScoreUnit::OutOf20);
  QPdfWriter writer(QString::fromStdString(pdfPath));
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setResolution(1200);
  return tallyra::DrawResultsDocument(writer, table);
}

} // namespace

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  const std::filesystem::path folder =
      argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::temp_directory_path();
  std::printf("%9s %9s %9s %10s %9s %9s %8s %8s %9s %10s %10s %11s\n", "results", "html ms",
              "print ms", "print/html", "html cpu", "print cpu", "cpu x", "PDF MB", "rss KiB",
              "+print KiB", "painted ms", "painted/html");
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
    double paintTime = 1e9;
    double paintCpu = 1e9;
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
    for (int i = 0; i < kRuns; ++i) {
      paintTime = std::min(paintTime,
                           Seconds([&] { printed = PaintToPdf(path, pdf) && printed; }, paintCpu));
    }
    std::printf("%9d %9.1f %9.1f %10.2f %9.1f %9.1f %8.2f %8.1f %9ld %10ld %10.1f %11.2f%s\n",
                results, htmlTime * 1e3, printTime * 1e3, printTime / htmlTime, htmlCpu * 1e3,
                printCpu * 1e3, printCpu / htmlCpu, pdfMb, before, peak - before, paintTime * 1e3,
                paintTime / htmlTime, printed ? "" : "  (print failed)");
    std::filesystem::remove(html);
    std::filesystem::remove(pdf);
    std::filesystem::remove(path);
  }
  return 0;
}
