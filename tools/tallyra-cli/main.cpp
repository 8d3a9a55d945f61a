// tallyra-cli: Tallyra's data-file operations from the command line, through the same core as
// the window. Output is UTF-8; the data files themselves stay Windows-1252.

#include "platform/files/Files.h"
#include "platform/text/Text.h"
#include "platform/ui/PdfFile.h"
#include "tallyra/app/ResultsPrint.h"
#include "tallyra/core/Conversion.h"
#include "tallyra/core/Export.h"
#include "tallyra/core/Import.h"
#include "tallyra/core/RecordReader.h"
#include "tallyra/core/Results.h"
#include "tallyra/core/Rtf.h"
#include "tallyra/core/Statistics.h"
#include "tallyra/core/Version.h"

#include <QApplication>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace tallyra;

constexpr int kUsageError = 2;

const char kUsage[] =
    "usage: tallyra-cli tree FILE [--sort N] [--unit 0|1]\n"
    "       tallyra-cli rows FILE PARENT NODE [--sort N] [--unit 0|1]\n"
    "       tallyra-cli import DATA SOURCE\n"
    "       tallyra-cli convert FILE\n"
    "       tallyra-cli export-txt FILE OUT [--sort N] [--unit 0|1] [--tabbed|--aligned]\n"
    "       tallyra-cli export-html FILE OUT [--sort N] [--unit 0|1]\n"
    "       tallyra-cli export-csv FILE OUT [--sort N] [--unit 0|1]\n"
    "       tallyra-cli export-pdf FILE OUT [--sort N] [--unit 0|1]\n"
    "       tallyra-cli stats FILE [--sort N] [--unit 0|1] [--node PARENT [CHILD]]\n"
    "                             [--questions QUIZ] [--csv]\n"
    "       tallyra-cli rtf2txt FILE\n";

// One message serves both too-new and damaged data files, so the commands report those two cases
// the same way.
const char kDamaged[] = "Version du fichier de données incorrecte ou fichier endommagé !";

int Usage() {
  std::fputs(kUsage, stderr);
  return kUsageError;
}

// Core texts are Windows-1252; each one passes through here to reach standard output as UTF-8.
void Print(std::string_view cp1252) {
  const std::string text = platform::Utf8FromCp1252(cp1252);
  std::fwrite(text.data(), 1, text.size(), stdout);
}

// Every operational failure exits with 1, apart from the usage exit of 2 and success at 0.
int Fail(const std::string& message) {
  std::fprintf(stderr, "tallyra-cli: %s\n", message.c_str());
  return 1;
}

// The whole text must be a number inside [low, high]: "3x" fails because parsing stops before the
// end, "-1" parses but falls below a low of 0, and an empty text is rejected by from_chars.
bool ParseInt(std::string_view text, int low, int high, int& out) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size() && out >= low && out <= high;
}

// Without options a view uses sort order 0 and scores out of 20; layout stays empty unless
// export-txt gives one.
struct ViewOptions {
  int sortOrder = 0;
  ScoreUnit unit = ScoreUnit::OutOf20;
  std::optional<ExportFormat> layout; // export-txt's --tabbed or --aligned
};

// Reads --sort N and --unit N, and one --tabbed or --aligned when withLayout, in any order; false
// on anything else.
bool ParseViewOptions(const std::vector<std::string_view>& args, ViewOptions& options,
                      bool withLayout = false) {
  // Only the first --tabbed or --aligned counts as a layout flag; a second one reaches the pair
  // branch and fails. Every other option needs a value, and a repeated --sort or --unit overwrites
  // the earlier one. Example: {"--unit", "1", "--aligned"} sets unit from 1 and layout to
  // TxtAligned.
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (withLayout && !options.layout && (args[i] == "--tabbed" || args[i] == "--aligned")) {
      options.layout = args[i] == "--aligned" ? ExportFormat::TxtAligned : ExportFormat::TxtTabbed;
      continue;
    }
    int value = 0;
    // An option name in last place has no value, so the whole line is rejected instead of reading
    // past the end.
    if (i + 1 >= args.size()) {
      return false;
    }
    if (args[i] == "--sort" && ParseInt(args[i + 1], 0, kSortOrderCount - 1, value)) {
      options.sortOrder = value;
    } else if (args[i] == "--unit" && ParseInt(args[i + 1], 0, 1, value)) {
      options.unit = ScoreUnitOf(value);
    } else {
      return false;
    }
    // Skips the value that was just consumed.
    ++i;
  }
  return true;
}

// Turns a load status into its message and exit 1; Ok, or a status outside the enum, returns 0, so
// callers call it only once the status is known to be bad.
int LoadFailure(LoadStatus status, const std::string& path) {
  switch (status) {
    case LoadStatus::Ok:
      break;
    case LoadStatus::NoDataPath:
      return Fail("Aucun fichier de données n'a été spécifié !");
    case LoadStatus::CannotOpen:
      return Fail("impossible d'ouvrir " + path);
    case LoadStatus::ConversionFailed:
      return Fail("impossible de convertir " + path);
    case LoadStatus::TooNew:
    case LoadStatus::Damaged:
      return Fail(kDamaged);
  }
  return 0;
}

// Prints the status bar line, then each first-level node followed by its children indented two
// spaces; lower nodes appear only as the children of a first-level node.
int Tree(const std::string& path, const ViewOptions& options) {
  const LoadOutcome load = LoadResults(path, options.sortOrder, options.unit);
  if (load.status != LoadStatus::Ok) {
    return LoadFailure(load.status, path);
  }
  Print(StatusBarText(load.students, load.quizzes) + "\n");
  const auto& nodes = load.tree.Nodes();
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (!nodes[i].IsFirstLevel()) {
      continue;
    }
    Print(nodes[i].text + "\n");
    for (const int child : load.tree.Children(static_cast<int>(i))) {
      Print("  " + nodes[static_cast<std::size_t>(child)].text + "\n");
    }
  }
  return 0;
}

int Rows(const std::string& path, std::string_view parent, std::string_view node,
         const ViewOptions& options) {
  // The probe open is what turns an unreadable or refused file into exit 1, with the damaged
  // message when the reader refused it; ResultRows is called without any status check here.
  RecordReader probe;
  if (!probe.Open(path)) {
    return Fail(probe.Refused() ? std::string(kDamaged) : "impossible d'ouvrir " + path);
  }
  // The probe is closed before ResultRows reads the same path.
  probe.Close();
  // Parent and node come in as UTF-8 and are converted to Windows-1252 to match the tree's texts.
  const NodeRows rows =
      ResultRows(path, options.sortOrder, options.unit, platform::Cp1252FromUtf8(parent),
                 platform::Cp1252FromUtf8(node));
  for (const ResultRow& row : rows.rows) {
    Print(row.column1 + "\t" + row.column2 + "\n");
  }
  return 0;
}

// Each ImportResult has its own message, except the four too-new and damaged cases, which share
// kDamaged; the final return 1 covers a value outside the enum.
int Import(const std::string& data, const std::string& source) {
  int count = 0;
  switch (ImportDataFile(data, source, &count)) {
    case ImportResult::Ok:
      std::printf("%d résultat(s) importé(s).\n", count);
      return 0;
    case ImportResult::NoDataFile:
      return Fail("Aucun fichier de données n'a été spécifié !");
    case ImportResult::SourceUnreadable:
      return Fail("impossible de lire " + source);
    case ImportResult::SourceTooNew:
    case ImportResult::SourceDamaged:
    case ImportResult::DataTooNew:
    case ImportResult::DataDamaged:
      return Fail(kDamaged);
    case ImportResult::WriteFailed:
      return Fail("impossible d'écrire " + data + " (fichier inchangé)");
  }
  return 1;
}

// On success the backup path filled in by ConvertOldDataFile is printed, so the user knows where
// the original went.
int Convert(const std::string& path) {
  std::string backup;
  switch (ConvertOldDataFile(path, &backup)) {
    case ConversionResult::Converted:
      std::printf("Fichier converti ; l'original est gardé dans %s.\n", backup.c_str());
      return 0;
    case ConversionResult::NotOld: {
      // A file that is not old may still be newer than this program, so it is reopened to check
      // its version. Too new exits 1; otherwise the file is reported as already current.
      RecordReader reader;
      if (reader.Open(path) && IsTooNew(reader.Version())) {
        return Fail(kDamaged);
      }
      std::puts("Le fichier est déjà au format actuel.");
      return 0;
    }
    case ConversionResult::Damaged:
      return Fail(std::string(kDamaged) + " (fichier inchangé)");
    case ConversionResult::Unreadable:
      return Fail("impossible de lire " + path);
    case ConversionResult::WriteFailed:
      // A write failure falls through to the generic "cannot convert" message below, as does any
      // value outside the enum.
      break;
  }
  return Fail("impossible de convertir " + path + " (fichier inchangé)");
}

// The exports of the main window's menus; a file that cannot be loaded is an error here, where
// the window would write a header alone.
int Export(const std::string& path, const std::string& out, ExportFormat format,
           const ViewOptions& options) {
  // Loading first only screens for load errors; ExportResultsTo reads the file again itself.
  const LoadOutcome load = LoadResults(path, options.sortOrder, options.unit);
  if (load.status != LoadStatus::Ok) {
    return LoadFailure(load.status, path);
  }
  std::string error;
  if (!ExportResultsTo(path, options.sortOrder, options.unit, format, out, &error)) {
    return Fail("impossible d'écrire " + out + " : " + error);
  }
  return 0;
}

// stats: --node PARENT [CHILD], --questions QUIZ and --csv among the view options, in any order.
bool ParseStatsOptions(const std::vector<std::string_view>& args, StatisticsRequest& request,
                       bool& csv) {
  // Each of --csv, --node and --questions is accepted once; a repeat fails. --sort and --unit
  // pairs are gathered into view unchecked and validated by ParseViewOptions below.
  std::vector<std::string_view> view;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--csv" && !csv) {
      csv = true;
    } else if (args[i] == "--node" && !request.parent && i + 1 < args.size()) {
      request.parent = platform::Cp1252FromUtf8(args[++i]);
      // CHILD is optional and is taken only when the next argument does not begin with "--".
      // "--node A --csv" sets parent A with no node, while "--node A B" also sets node B.
      if (i + 1 < args.size() && !args[i + 1].starts_with("--")) {
        request.node = platform::Cp1252FromUtf8(args[++i]);
      }
    } else if (args[i] == "--questions" && !request.quiz && i + 1 < args.size()) {
      request.quiz = platform::Cp1252FromUtf8(args[++i]);
    } else if ((args[i] == "--sort" || args[i] == "--unit") && i + 1 < args.size()) {
      view.push_back(args[i]);
      view.push_back(args[++i]);
    } else {
      return false;
    }
  }
  // When no --sort or --unit was given, the request receives the defaults, 0 and out of 20.
  ViewOptions options;
  if (!ParseViewOptions(view, options)) return false;
  request.sortOrder = options.sortOrder;
  request.unit = options.unit;
  return true;
}

// A text on one line of the output: its TABs and line ends become blanks.
std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  }
  return text;
}

// Numbers for scripts: a full stop and four decimals.
std::string Figure(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.4f", value);
  return text;
}

// With --questions and no questions found, a notice goes to standard error but the command still
// prints and exits 0. The notice tells a quiz with no results from one with no recorded questions.
int Stats(const std::string& path, const StatisticsRequest& request, bool csv) {
  const Statistics statistics = ComputeStatistics(path, request);
  if (statistics.status != LoadStatus::Ok) {
    return LoadFailure(statistics.status, path);
  }
  if (request.quiz && statistics.questions.empty()) {
    std::fprintf(stderr, "tallyra-cli: %s\n",
                 statistics.quizFound ? "ce questionnaire n'a aucune question enregistrée"
                                      : "aucun résultat pour ce questionnaire");
  }
  // CSV mode writes the same table whichever mode is chosen, with the question layout when a quiz
  // was requested.
  if (csv) {
    const std::string text =
        StatisticsCsv(StatisticsTable(statistics, request.unit, request.quiz.has_value()));
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
  }
  if (request.quiz) {
    for (const QuestionFigures& q : statistics.questions) {
      // One tab-separated line per question: theme, title, attempts, successes, the success rate
      // in percent (a rate of 0.25 prints 25.0000), and the median seconds or an empty field when
      // there is none.
      std::printf("%s\t%s\t%d\t%d\t%s\t%s\n", OneLine(q.theme).c_str(), OneLine(q.title).c_str(),
                  q.attempts, q.successes, Figure(100 * q.rate).c_str(),
                  q.medianSeconds ? Figure(*q.medianSeconds).c_str() : "");
    }
    return 0;
  }
  const ScoreFigures& s = statistics.scores;
  std::printf("count\t%d\n", s.count);
  // With no scores only the count line is printed, since mean, median and the other figures have
  // nothing to describe.
  if (s.count == 0) return 0;
  const std::pair<const char*, double> figures[] = {{"mean", s.mean},
                                                    {"median", s.median},
                                                    {"min", s.lowest},
                                                    {"max", s.highest},
                                                    {"stddev", s.deviation}};
  for (const auto& [key, value] : figures) std::printf("%s\t%s\n", key, Figure(value).c_str());
  // Bins are printed as bin0, bin1 and so on, one line each, in index order.
  for (std::size_t i = 0; i < s.bins.size(); ++i) std::printf("bin%zu\t%d\n", i, s.bins[i]);
  return 0;
}

int RtfToPlainText(const std::string& path) {
  int fd = -1;
  // OpenRegularFile's status decides success; a failure is reported as unreadable.
  if (platform::OpenRegularFile(path, O_RDONLY | O_CLOEXEC, fd) != platform::OpenStatus::Ok) {
    return Fail("impossible de lire " + path);
  }
  std::string bytes;
  char buffer[65536];
  // Reads until read returns 0 at end of file. EINTR retries, while any other error closes the
  // descriptor and exits 1 without printing partial text.
  for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) != 0;) {
    if (got < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return Fail("impossible de lire " + path);
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  // The conversion runs over the whole file at once, after everything has been read.
  const std::string text = RtfPlainText(bytes);
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}

// The results list as the window prints it, as a PDF file; OUT without an extension gets ".pdf".
int ExportPdf(const std::string& path, const std::string& out, const ViewOptions& options,
              char* program) {
  // The load check runs before Qt starts, so a bad data file fails without needing any Qt
  // platform.
  const LoadOutcome load = LoadResults(path, options.sortOrder, options.unit);
  if (load.status != LoadStatus::Ok) {
    return LoadFailure(load.status, path);
  }
  // Fonts need a GUI application; a script has no display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // QApplication keeps a reference to the count and the argument array, so both are locals that
  // outlive the application. The array holds the program name and a terminating null.
  int qtArgc = 1;
  char* qtArgv[] = {program, nullptr};
  // The application has to exist while the document is built and the PDF written; it is destroyed
  // on return.
  const QApplication application(qtArgc, qtArgv);
  const ExportTable table(path, options.sortOrder, options.unit);
  const std::string file = platform::WithPdfExtension(out);
  std::string error;
  if (!platform::WritePdfFile(file, {"R\xE9sultats", "Tallyra"}, ResultsDocument(table), &error)) {
    return Fail("impossible d'écrire " + file + " : " + error);
  }
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  platform::IgnoreFileSizeSignal();
  // The arguments after the program's name; args[0] is the command.
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.empty()) {
    return Usage();
  }
  const std::string_view command = args[0];
  // Only the branch whose command matches parses into these options. Any command whose argument
  // count or options do not fit falls through to Usage at the end.
  ViewOptions options;
  if (command == "tree" && args.size() >= 2 &&
      ParseViewOptions({args.begin() + 2, args.end()}, options)) {
    return Tree(std::string(args[1]), options);
  }
  if (command == "rows" && args.size() >= 4 &&
      ParseViewOptions({args.begin() + 4, args.end()}, options)) {
    return Rows(std::string(args[1]), args[2], args[3], options);
  }
  if (command == "import" && args.size() == 3) {
    return Import(std::string(args[1]), std::string(args[2]));
  }
  if (command == "convert" && args.size() == 2) {
    return Convert(std::string(args[1]));
  }
  if (command == "stats" && args.size() >= 2) {
    StatisticsRequest request;
    bool csv = false;
    if (ParseStatsOptions({args.begin() + 2, args.end()}, request, csv)) {
      return Stats(std::string(args[1]), request, csv);
    }
  }
  if (command == "rtf2txt" && args.size() == 2) {
    return RtfToPlainText(std::string(args[1]));
  }
  // Only export-txt accepts a layout flag, and it defaults to tabbed. For export-html and
  // export-csv, --tabbed and --aligned are rejected as unknown options.
  if ((command == "export-txt" || command == "export-html" || command == "export-csv") &&
      args.size() >= 3) {
    const bool txt = command == "export-txt";
    if (ParseViewOptions({args.begin() + 3, args.end()}, options, txt)) {
      const ExportFormat format = txt ? options.layout.value_or(ExportFormat::TxtTabbed)
                                  : command == "export-html" ? ExportFormat::Html
                                                             : ExportFormat::Csv;
      return Export(std::string(args[1]), std::string(args[2]), format, options);
    }
  }
  if (command == "export-pdf" && args.size() >= 3 &&
      ParseViewOptions({args.begin() + 3, args.end()}, options)) {
    // argv[0] becomes the program name in the argument list Qt receives.
    return ExportPdf(std::string(args[1]), std::string(args[2]), options, argv[0]);
  }
  return Usage();
}
