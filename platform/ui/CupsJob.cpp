/*
 * Prints a document's PDF through CUPS. libcups is loaded with dlopen on first use, and its three
 * functions are kept in a static table. PrintPdfOnQueue has the document writer fill a scratch
 * file through FileOutput, with the target TargetOf derives from the printer. It then builds the
 * job options with CupsJobOptions, submits the file with cupsPrintFile and removes it.
 */
#include "platform/ui/CupsJob.h"

#include "platform/files/Files.h"
#include "platform/pdf/Writer.h"
#include "platform/ui/QtText.h"

#include <QDir>
#include <QPrintEngine>
#include <QPrinter>

#include <cups/cups.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

namespace platform {
namespace {

// Where Qt's engine keeps the print dialog's CUPS options, as name/value string pairs.
constexpr auto kCupsOptionsProperty = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// Adapts an open descriptor to pdf::Output. It never closes fd_; PrintPdfOnQueue closes it after
// the writer returns.
class FileOutput : public pdf::Output {
 public:
  explicit FileOutput(int fd) : fd_(fd) {}
  [[nodiscard]] bool Write(std::string_view bytes) override { return WriteAll(fd_, bytes); }

 private:
  int fd_;
};

// libcups, loaded at the first job rather than with the program: linked in, it and the libraries
// it needs (TLS, Kerberos, Avahi) would load at every start and add a sixth to a program's memory.
struct Cups {
  decltype(&cupsAddOption) addOption = nullptr;
  decltype(&cupsFreeOptions) freeOptions = nullptr;
  decltype(&cupsPrintFile) printFile = nullptr;
};

const Cups& LoadedCups() {
  // The table is filled once, on the first call; a failed dlopen leaves every pointer null.
  static const Cups cups = [] {
    Cups loaded;
    void* library = ::dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return loaded;
    loaded.addOption =
        reinterpret_cast<decltype(&cupsAddOption)>(::dlsym(library, "cupsAddOption"));
    loaded.freeOptions =
        reinterpret_cast<decltype(&cupsFreeOptions)>(::dlsym(library, "cupsFreeOptions"));
    loaded.printFile =
        reinterpret_cast<decltype(&cupsPrintFile)>(::dlsym(library, "cupsPrintFile"));
    // All or nothing: if any symbol is missing, the table is cleared. That lets PrintPdfOnQueue
    // test printFile alone before it calls all three.
    if (!loaded.addOption || !loaded.freeOptions || !loaded.printFile) loaded = {};
    return loaded;
  }();
  return cups;
}

std::string Sides(const QPrinter& printer) {
  switch (printer.duplex()) {
    case QPrinter::DuplexNone:
      return "one-sided";
    case QPrinter::DuplexAuto:
      // For automatic duplex the binding edge follows the orientation: portrait binds on the long
      // edge, landscape on the short one.
      return printer.pageLayout().orientation() == QPageLayout::Portrait ? "two-sided-long-edge"
                                                                         : "two-sided-short-edge";
    case QPrinter::DuplexLongSide:
      return "two-sided-long-edge";
    case QPrinter::DuplexShortSide:
      return "two-sided-short-edge";
  }
  // Reached only for a duplex value outside the cases above.
  return "one-sided";
}

} // namespace

// The last member is left value-initialised.
PdfTarget TargetOf(const QPrinter& printer, const std::string& title) {
  return {printer.pageLayout(),
          printer.resolution(),
          printer.colorMode() == QPrinter::GrayScale,
          title,
          {}};
}

std::vector<std::pair<std::string, std::string>> CupsJobOptions(QPrinter& printer) {
  std::vector<std::pair<std::string, std::string>> options;
  // A repeated name replaces the value in place. A later setting wins but keeps the position of
  // the first one: a "sides" pair from the dialog overwrites the computed "sides" entry.
  const auto set = [&options](const std::string& name, const std::string& value) {
    const auto same = std::find_if(options.begin(), options.end(),
                                   [&name](const auto& option) { return option.first == name; });
    if (same != options.end()) {
      same->second = value;
    } else {
      options.emplace_back(name, value);
    }
  };
  const QPageSize size = printer.pageLayout().pageSize();
  // A custom size is sent as its size in points, rounded: 200.4 by 300.6 pt gives
  // "Custom.200x301".
  if (size.id() != QPageSize::Custom) {
    set("media", size.key().toStdString());
  } else {
    const QSizeF points = size.size(QPageSize::Point);
    set("media", "Custom." + std::to_string(qRound(points.width())) + "x" +
                     std::to_string(qRound(points.height())));
  }
  // With a single copy neither option is sent.
  if (printer.copyCount() > 1) {
    set("copies", std::to_string(printer.copyCount()));
    set("Collate", printer.collateCopies() ? "True" : "False");
  }
  set("sides", Sides(printer));
  if (QPrintEngine* engine = printer.printEngine()) {
    const QStringList chosen = engine->property(kCupsOptionsProperty).toStringList();
    // The list holds name, value, name, value...; the i + 1 test skips a trailing name that has no
    // value.
    for (qsizetype i = 0; i + 1 < chosen.size(); i += 2) {
      set(chosen[i].toStdString(), chosen[i + 1].toStdString());
    }
  }
  return options;
}

bool PrintPdfOnQueue(QPrinter& printer, const PdfDocumentWriter& document,
                     const std::string& title) {
  const Cups& cups = LoadedCups();
  const std::string name = printer.printerName().toStdString();
  if (name.empty() || !cups.printFile) return false;
  const std::string path = CreateScratchFile(QDir::tempPath().toStdString(), "solvane-print-");
  if (path.empty()) return false;
  bool written = false;
  // There is no O_CREAT: the file must already exist, as CreateScratchFile made it.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd >= 0) {
    FileOutput out(fd);
    written = document(TargetOf(printer, title), out);
    // close runs first so that it happens even when writing failed. A failed close also fails the
    // job, since buffered bytes may not have reached the file.
    written = ::close(fd) == 0 && written;
  }
  int job = 0;
  if (written) {
    cups_option_t* options = nullptr;
    int count = 0;
    for (const auto& [option, value] : CupsJobOptions(printer)) {
      // cupsAddOption returns the new count and may reallocate the array, so both are threaded
      // through each call, starting from nullptr and 0.
      count = cups.addOption(option.c_str(), value.c_str(), count, &options);
    }
    // cupsPrintFile sends the whole file before it returns: the scratch file can go then.
    job = cups.printFile(name.c_str(), path.c_str(), ToQt(title).toStdString().c_str(), count,
                         options);
    cups.freeOptions(count, options);
  }
  (void)RemoveFile(path);
  // cupsPrintFile returns the new job's id, 0 when the job was not accepted.
  return job != 0;
}

} // namespace platform
