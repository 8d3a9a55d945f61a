// tallyra-cli end to end, on a copy of the sample data file.

#include "tallyra/core/Export.h"
#include "tallyra/core/RecordReader.h"
#include "tests/support/TempFolder.h"
#include "tests/tallyra_core/DataFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tallyra {
namespace {

// Result of one run: exitCode stays -1 when the pipe cannot be opened or the shell does not exit
// normally, and out holds standard output, plus standard error when it is asked for.
struct CliRun {
  int exitCode = -1;
  std::string out;
};

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer the shadow memory needs a large address space, so neither Cli nor PeakOf
// caps it.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// Runs tallyra-cli with arguments already quoted for the shell, for 20 s (or seconds) at most
// and, unless sanitized, within 2 GB of memory; stderr is dropped unless asked for.
CliRun Cli(const std::string& arguments, bool withErrors = false, int seconds = 20) {
  CliRun run;
  // For Cli("tree 'x'") this builds "ulimit -v 2000000; timeout -s KILL 20 '<cli>' tree 'x'
  // 2>/dev/null"; only the program path is quoted here, so callers quote every argument
  // themselves.
  const std::string command = std::string(kSanitized ? "" : "ulimit -v 2000000; ") +
                              "timeout -s KILL " + std::to_string(seconds) + " '" + TALLYRA_CLI +
                              "' " + arguments + (withErrors ? " 2>&1" : " 2>/dev/null");
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) {
    return run;
  }
  char buffer[4096];
  // All output is drained before pclose, so the child never blocks on a full pipe; the loop ends
  // when fread returns 0 at end of file or on error.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    run.out.append(buffer, n);
  }
  const int status = ::pclose(pipe);
  // The status is that of the shell, whose exit code is that of its last command, so a kill by
  // timeout shows as a nonzero code rather than as -1.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Arguments that hold an apostrophe are written by the tests themselves with the shell's '\''
// sequence, as in RowsOfANode.
std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// The standard output of a shell command.
std::string Output(const std::string& command) {
  // Standard error is not redirected and the exit status is ignored; an empty string comes back
  // when popen fails.
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[65536];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

class CliTest : public ::testing::Test {
 protected:
  // Each test works on its own copy of the sample data, so commands that convert or append never
  // touch the shared file.
  void SetUp() override { test::WriteFile(data_, test::ReadFile(SAMPLE_DATA)); }

  test_support::TempFolder dir_;
  // Declared after dir_ because members are built in declaration order and the path needs the
  // folder to exist.
  std::string data_ = dir_.File("mt.dat");
};

TEST_F(CliTest, TreeOfTheSampleFile) {
  // The first line counts students and questionnaires; then each student is followed by their
  // questionnaires, each indented by two spaces.
  const CliRun run = Cli("tree " + Quoted(data_));
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out,
            "3 élève(s) - 3 questionnaire(s) effectué(s).\n"
            "Jérôme Dupont\n  Code des couleurs\n  Loi d'Ohm\n"
            "Zoé Lefèvre\n  Loi d'Ohm\n  Code des couleurs\n"
            "François Bœuf\n  Géographie : capitales\n  Code des couleurs\n");
  // Sort 3 groups by questionnaire first; the header line is skipped by starting after the first
  // newline.
  const CliRun byQuiz = Cli("tree " + Quoted(data_) + " --sort 3 --unit 1");
  EXPECT_TRUE(
      byQuiz.out.substr(byQuiz.out.find('\n') + 1)
          .starts_with("Code des couleurs\n  Jérôme Dupont\n  Zoé Lefèvre\n  François Bœuf\n"))
      << byQuiz.out;
}

TEST_F(CliTest, RowsOfANode) {
  // The student and questionnaire names match in any letter case, and the row is the date, a tab
  // and the score out of 20.
  EXPECT_EQ(Cli("rows " + Quoted(data_) + " 'JÉRÔME DUPONT' 'loi d'\\''ohm'").out,
            "13/05/2004 10:02:11\t10\n");
  // With sort 3 the questionnaire comes first in the node path, and unit 1 prints the score in
  // percent.
  EXPECT_EQ(
      Cli("rows " + Quoted(data_) + " 'Code des couleurs' 'Zoé Lefèvre' --sort 3 --unit 1").out,
      "14/05/2004 17:20:30\t90\n");
}

TEST_F(CliTest, ImportAndConvert) {
  const std::string copy = dir_.File("copie.dat");
  test::WriteFile(copy, test::ReadFile(SAMPLE_DATA));
  // The copy holds the sample's six results, all appended to data_, so every result now appears
  // twice, as the two identical rows below show.
  const CliRun import = Cli("import " + Quoted(data_) + " " + Quoted(copy));
  EXPECT_EQ(import.exitCode, 0);
  EXPECT_EQ(import.out, "6 résultat(s) importé(s).\n");
  EXPECT_EQ(Cli("rows " + Quoted(data_) + " 'Zoé Lefèvre' 'Loi d'\\''Ohm'").out,
            "13/05/2004 09:15:42\t20\n13/05/2004 09:15:42\t20\n");

  const std::string old = dir_.File("ancien.dat");
  // A version 1.0 file with one result at 75; converting rewrites the header as 1.4 and the score
  // reads 15 out of 20, since 75 % of 20 is 15.
  test::WriteFile(old, "1.0\r\nDupont\r\n 0\r\nCalcul\r\n\r\n 75\r\n12/05/2004 14:30:00\r\n");
  EXPECT_EQ(Cli("convert " + Quoted(old)).exitCode, 0);
  // The first 13 bytes are "1.4", CR LF, "Dupont", CR LF.
  EXPECT_EQ(test::ReadFile(old).substr(0, 13), "1.4\r\nDupont\r\n");
  EXPECT_EQ(Cli("rows " + Quoted(old) + " Dupont Calcul").out, "12/05/2004 14:30:00\t15\n");
}

TEST_F(CliTest, ExportsAreTheWindowsExports) {
  // The output name holds a UTF-8 "é", so paths outside ASCII are exercised; every case overwrites
  // the same file.
  const std::string out = dir_.File("r\xC3\xA9sultats.txt");
  // Each case pairs command line options with the sort order, unit and format that ExportResults
  // must turn into the very same bytes.
  const struct {
    std::string arguments;
    ExportFormat format;
    int sortOrder;
    ScoreUnit unit;
  } cases[] = {
      {"export-txt " + Quoted(data_) + " " + Quoted(out), ExportFormat::TxtTabbed, 0,
       ScoreUnit::OutOf20},
      {"export-txt " + Quoted(data_) + " " + Quoted(out) + " --sort 9 --aligned",
       ExportFormat::TxtAligned, 9, ScoreUnit::OutOf20},
      {"export-html " + Quoted(data_) + " " + Quoted(out) + " --unit 1", ExportFormat::Html, 0,
       ScoreUnit::Percent},
      {"export-csv " + Quoted(data_) + " " + Quoted(out) + " --sort 5 --unit 1", ExportFormat::Csv,
       5, ScoreUnit::Percent},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cli(c.arguments).exitCode, 0) << c.arguments;
    const std::string written = test::ReadFile(out);
    // More than 100 bytes rules out a match between two empty outputs.
    EXPECT_GT(written.size(), 100u) << c.arguments;
    EXPECT_EQ(written, ExportResults(data_, c.sortOrder, c.unit, c.format)) << c.arguments;
  }
  // A missing output folder and a missing data file are both failures with exit code 1, not usage
  // errors.
  EXPECT_EQ(Cli("export-txt " + Quoted(data_) + " " + Quoted(dir_.File("absent/x.txt"))).exitCode,
            1);
  EXPECT_EQ(Cli("export-html " + Quoted(dir_.File("absent.dat")) + " " + Quoted(out)).exitCode, 1);
}

// Every row of a long list is in the PDF, page after page under the column names, down to the
// last row on the last page; the file is named with ".pdf" and titled.
TEST_F(CliTest, ExportPdfHoldsEveryRowOfALongList) {
  // Names run from Eleve000000 to Eleve099999; questionnaires alternate between two and scores
  // cycle from 0 to 100.
  constexpr int kRows = 100000;
  std::vector<ResultRecord> records;
  records.reserve(kRows);
  for (int i = 0; i < kRows; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Eleve%06d", i);
    records.push_back(test::MakeRecord(name, i % 2 == 0 ? "Calcul" : "Lecture", i % 101));
  }
  test::WriteFile(data_, test::DataText(records));
  // The name has no extension, and the PDF is expected at the same name with ".pdf" added.
  const std::string out = dir_.File("liste");
  ASSERT_EQ(
      Cli("export-pdf " + Quoted(data_) + " " + Quoted(out) + " --unit 1", false, 600).exitCode, 0);
  const std::string pdf = out + ".pdf";
  // The leading newline lets the first field of pdfinfo be found with the same "\n" + name + ":"
  // search as the others.
  const std::string info = "\n" + Output("pdfinfo " + Quoted(pdf));
  const auto field = [&info](const std::string& name) {
    const std::size_t at = info.find("\n" + name + ":");
    if (at == std::string::npos) return std::string();
    // The value starts after the newline, the name and the colon, hence name.size() + 2, and then
    // past the padding spaces; an absent field gives an empty string.
    const std::size_t from = info.find_first_not_of(' ', at + name.size() + 2);
    return info.substr(from, info.find('\n', from) - from);
  };
  EXPECT_EQ(field("Title"), "R\xC3\xA9sultats") << info;
  EXPECT_EQ(field("Author"), "Tallyra") << info;
  // atoi yields 0 if the Pages field is missing, which the page count check below then rejects.
  const int pages = std::atoi(field("Pages").c_str());

  const std::string text = Output("pdftotext " + Quoted(pdf) + " -");
  std::vector<std::string> pageTexts;
  // pdftotext ends each page with a form feed, so splitting on it gives one text per page and
  // drops the empty tail.
  for (std::size_t from = 0, end; (end = text.find('\f', from)) != std::string::npos;
       from = end + 1) {
    pageTexts.push_back(text.substr(from, end - from));
  }
  ASSERT_EQ(static_cast<int>(pageTexts.size()), pages);
  // More than 1000 pages means fewer than 100 rows per page, so rows cannot all sit on a few
  // pages.
  EXPECT_GT(pages, kRows / 100);
  std::vector<bool> seen(kRows, false);
  for (const std::string& page : pageTexts) {
    EXPECT_NE(page.find("Questionnaire"), std::string::npos);
    // Each name is "Eleve" and six digits, 11 characters, so the search resumes just past it; the
    // digits start at offset 5.
    for (std::size_t p = 0; (p = page.find("Eleve", p)) != std::string::npos; p += 11) {
      const int row = std::atoi(page.substr(p + 5, 6).c_str());
      ASSERT_TRUE(row >= 0 && row < kRows);
      // A row printed twice, on one page or across two, is as wrong as one left out.
      EXPECT_FALSE(seen[static_cast<std::size_t>(row)]) << row;
      seen[static_cast<std::size_t>(row)] = true;
    }
  }
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), kRows);
  // The export's last row ends the last page.
  const std::string csv = ExportResults(data_, 0, ScoreUnit::Percent, ExportFormat::Csv);
  const std::size_t lastLine = csv.rfind("Eleve");
  ASSERT_NE(lastLine, std::string::npos);
  const std::string lastName = csv.substr(lastLine, 11);
  // The last name found on the last page must be that row, so nothing follows it and it is not cut
  // off.
  EXPECT_EQ(pageTexts.back().rfind("Eleve"), pageTexts.back().find(lastName)) << lastName;

  EXPECT_EQ(Cli("export-pdf " + Quoted(data_) + " " + Quoted(dir_.File("absent/x"))).exitCode, 1);
  // Without an output path the command is bad usage, exit code 2.
  EXPECT_EQ(Cli("export-pdf " + Quoted(data_)).exitCode, 2);
}

// The layout was read only as the last argument: "--tabbed --sort 1" was bad usage.
TEST_F(CliTest, ExportTxtRefusedTheLayoutBeforeOtherOptions) {
  const std::string out = dir_.File("r.txt");
  for (const char* options : {"--tabbed --sort 1", "--sort 1 --tabbed",
                              "--aligned --unit 1 --sort 1", "--sort 1 --aligned --unit 1"}) {
    // The layout option may come before or after sort and unit; the aligned cases also pass unit
    // 1, hence percent.
    const std::string arguments = "export-txt " + Quoted(data_) + " " + Quoted(out) + " " + options;
    ASSERT_EQ(Cli(arguments).exitCode, 0) << options;
    const bool aligned = std::string_view(options).find("--aligned") != std::string_view::npos;
    EXPECT_EQ(test::ReadFile(out),
              ExportResults(data_, 1, aligned ? ScoreUnit::Percent : ScoreUnit::OutOf20,
                            aligned ? ExportFormat::TxtAligned : ExportFormat::TxtTabbed))
        << options;
  }
  // Both layouts, the same layout twice, or a sort with no number after it are all usage errors.
  for (const char* options : {"--tabbed --aligned", "--tabbed --tabbed", "--sort --tabbed 1"}) {
    EXPECT_EQ(Cli("export-txt " + Quoted(data_) + " " + Quoted(out) + " " + options).exitCode, 2)
        << options;
  }
}

TEST_F(CliTest, StatsForScriptsAndAsCsv) {
  // 50, 80 and 95 %: out of 20 a mean of 15, a median of 16, 10 to 19, deviation 3.7417.
  test::WriteFile(data_, test::DataText({test::MakeRecord("Dupont", "Calcul", 50),
                                         test::MakeRecord("Martin", "Calcul", 80),
                                         test::MakeRecord("Durand", "Lecture", 95, "x", 0)}));
  // The ten bins split 0 to 20 into steps of 2: 10 falls in bin5, 16 in bin8 and 19 in bin9, and
  // the deviation is that of the population, the square root of 42 / 3.
  CliRun run = Cli("stats " + Quoted(data_));
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out,
            "count\t3\nmean\t15.0000\nmedian\t16.0000\nmin\t10.0000\nmax\t19.0000\n"
            "stddev\t3.7417\nbin0\t0\nbin1\t0\nbin2\t0\nbin3\t0\nbin4\t0\nbin5\t1\n"
            "bin6\t0\nbin7\t0\nbin8\t1\nbin9\t1\n");
  // In percent, the node path matched in any letter case leaves Dupont's Calcul result alone, at
  // 50.
  run = Cli("stats " + Quoted(data_) + " --unit 1 --node dupont CALCUL --sort 0");
  EXPECT_TRUE(run.out.starts_with("count\t1\nmean\t50.0000\n")) << run.out;
  // By questionnaire first (sort 3), the node "Calcul" alone: 50 and 80.
  run = Cli("stats " + Quoted(data_) + " --sort 3 --node Calcul");
  // Out of 20 the Calcul scores are 10 and 16, so both the mean and the median of the two are 13.
  EXPECT_TRUE(run.out.starts_with("count\t2\nmean\t13.0000\nmedian\t13.0000\n")) << run.out;
  // Each Calcul record has one entry "Thème 0" / "Titre", failed, 10 s long.
  run = Cli("stats " + Quoted(data_) + " --questions Calcul");
  EXPECT_EQ(run.out, "Th\xC3\xA8me 0\tTitre\t2\t0\t0.0000\t10.0000\n");
  // Standard error is kept because the message that there is no question is expected there, with
  // exit code 0 all the same.
  run = Cli("stats " + Quoted(data_) + " --questions Lecture", true);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.out.find("aucune question"), std::string::npos) << run.out;
  run = Cli("stats " + Quoted(data_) + " --csv --questions Calcul");
  // The CSV starts with a UTF-8 byte-order mark, quotes every field, separates with semicolons,
  // writes decimals with a comma, as in "3,74", and ends lines with CR LF.
  EXPECT_TRUE(run.out.starts_with("\xEF\xBB\xBF\"Effectif\";\"Moyenne\";")) << run.out;
  EXPECT_NE(run.out.find("\"3\";\"15\";\"16\";\"10\";\"19\";\"3,74\""), std::string::npos)
      << run.out;
  EXPECT_TRUE(run.out.ends_with("\"Th\xC3\xA8me 0\";\"Titre\";\"2\";\"0\";\"0\";\"10\"\r\n"))
      << run.out;
  // An empty data file yields only a zero count, without the other statistics.
  test::WriteFile(data_, "");
  EXPECT_EQ(Cli("stats " + Quoted(data_)).out, "count\t0\n");
  // An option with no value, unit 3, a repeated --csv and a stray argument are all bad usage.
  for (const char* options : {" --node", " --unit 3", " --questions", " --csv --csv", " x"}) {
    EXPECT_EQ(Cli("stats " + Quoted(data_) + options).exitCode, 2) << options;
  }
  EXPECT_EQ(Cli("stats " + Quoted(dir_.File("absent.dat"))).exitCode, 1);
}

TEST_F(CliTest, Rtf2TxtPrintsThePlainTextInUtf8) {
  const CliRun run = Cli("rtf2txt " + Quoted(std::string(RTF_FIXTURES) + "/lo_accents_fr.rtf"));
  EXPECT_EQ(run.exitCode, 0);
  // Only the start is compared, so output may follow the fixture's text.
  EXPECT_TRUE(
      run.out.starts_with(test::ReadFile(std::string(RTF_FIXTURES) + "/lo_accents_fr.txt")));
  EXPECT_EQ(Cli("rtf2txt " + Quoted(dir_.File("absent.rtf"))).exitCode, 1);
}

TEST_F(CliTest, BadUsageAndFailures) {
  // Each of these is bad usage, exit code 2, before any file is opened; "f" does not exist, and an
  // open attempt would give 1.
  for (const char* arguments : {"", "tree", "tree f --sort 12", "tree f --unit 2", "rows f p",
                                "import d", "convert", "frobnicate f", "export-txt f",
                                "export-html f o --tabbed", "export-csv f o --sort", "rtf2txt"}) {
    EXPECT_EQ(Cli(arguments).exitCode, 2) << arguments;
  }
  EXPECT_EQ(Cli("tree " + Quoted(dir_.File("absent.dat"))).exitCode, 1);
  // An unknown version header makes the file unreadable, exit code 1.
  test::WriteFile(data_, "2.0\r\n");
  EXPECT_EQ(Cli("tree " + Quoted(data_)).exitCode, 1);
}

// The message expected on standard error for every file that cannot be read as data.
const char kDamagedText[] = "Version du fichier de données incorrecte ou fichier endommagé !";

bool IsFifo(const std::string& path) {
  // lstat does not follow links, so this checks that the FIFO itself is still a FIFO and was not
  // replaced by a regular file.
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// Nothing but a regular file is read, converted or replaced, and nothing blocks on a FIFO: every
// command refuses a FIFO, a link to one and a link to /dev/zero as a damaged file, at once.
TEST_F(CliTest, DevicesAndFifosAreRefusedNotReplacedNorWaitedFor) {
  // With no writer, opening the FIFO for reading would block, and the 20 s timeout would then kill
  // the command with an exit code other than 1.
  const std::string fifo = dir_.File("tube.dat");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string toFifo = dir_.File("lien-tube.dat");
  const std::string toZero = dir_.File("zero.dat");
  ASSERT_EQ(::symlink(fifo.c_str(), toFifo.c_str()), 0);
  // Reading /dev/zero never reaches end of file, so it must be refused before any reading.
  ASSERT_EQ(::symlink("/dev/zero", toZero.c_str()), 0);
  const std::string sample = test::ReadFile(data_);
  for (const std::string& path : {fifo, toFifo, toZero}) {
    for (const std::string& arguments :
         {"tree " + Quoted(path), "rows " + Quoted(path) + " a b", "convert " + Quoted(path),
          "import " + Quoted(path) + " " + Quoted(data_),
          "import " + Quoted(data_) + " " + Quoted(path)}) {
      // Standard error is merged in so the damaged file message can be checked.
      const CliRun run = Cli(arguments, true);
      EXPECT_EQ(run.exitCode, 1) << arguments;
      EXPECT_NE(run.out.find(kDamagedText), std::string::npos) << arguments << "\n" << run.out;
    }
  }
  EXPECT_TRUE(IsFifo(fifo));
  EXPECT_EQ(test::ReadFile(data_), sample);
  // The folder holds only the four names made here: no converted copy, backup or scratch file.
  EXPECT_EQ(test::FolderEntries(dir_.Path()),
            (std::vector<std::string>{"lien-tube.dat", "mt.dat", "tube.dat", "zero.dat"}));
}

// Peak resident size in KiB of tallyra-cli run with arguments (no shell), and its exit code.
std::pair<long, int> PeakOf(const std::vector<std::string>& arguments) {
  // The CLI is executed without a shell, so the rusage that wait4 gathers is that of the CLI
  // alone.
  const pid_t child = ::fork();
  if (child == 0) {
    // Output is discarded so a large tree printout cannot fill a pipe; nothing reads it.
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    if (!kSanitized) {
      // The address space is capped at 2 GiB, as in Cli, unless sanitized.
      const rlimit cap{rlim_t{2} << 30, rlim_t{2} << 30};
      ::setrlimit(RLIMIT_AS, &cap);
    }
    std::vector<char*> argv{const_cast<char*>(TALLYRA_CLI)};
    for (const std::string& a : arguments) {
      argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    ::execv(TALLYRA_CLI, argv.data());
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  // On Linux ru_maxrss is in KiB; a kill by a signal comes back as its negative number, so it
  // cannot be mistaken for an exit code.
  return {usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status)};
}

TEST_F(CliTest, LineLongerThanAnyFieldIsDamagedWithinBoundedMemory) {
  const std::string sparse = dir_.File("creux.dat");
  {
    // ftruncate makes a 1 GiB file of zero bytes without writing them, a file with no line end
    // anywhere.
    const int fd = ::open(sparse.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_EQ(::ftruncate(fd, off_t{1} << 30), 0);
    ::close(fd);
  }
  std::string longText = test::ReadFile(data_);
  // 20 MiB of 'x' go right before "Loi d'Ohm", making one line far longer than any field.
  longText.insert(longText.find("Loi d'Ohm"), std::size_t{20} << 20, 'x');
  const std::string longPath = dir_.File("long.dat");
  test::WriteFile(longPath, longText);
  // Measured against the same program on a small file: what it needs to start (Qt's libraries,
  // and a sanitizer's shadow memory) is not the reading being bounded.
  const long baselineKiB = PeakOf({"tree", data_}).first;
  for (const auto& arguments : std::vector<std::vector<std::string>>{{"tree", sparse},
                                                                     {"convert", sparse},
                                                                     {"import", data_, sparse},
                                                                     {"tree", longPath},
                                                                     {"import", data_, longPath}}) {
    const auto [peakKiB, exitCode] = PeakOf(arguments);
    EXPECT_EQ(exitCode, 1) << arguments[0] << " " << arguments.back();
    // Peak memory must stay within 100 MiB above the baseline, far less than either file.
    EXPECT_LT(peakKiB, baselineKiB + 100 * 1024) << arguments[0] << " " << arguments.back();
  }
  struct stat st {};
  ASSERT_EQ(::stat(sparse.c_str(), &st), 0);
  // The sparse file keeps its size: neither convert nor import rewrote it.
  EXPECT_EQ(st.st_size, off_t{1} << 30);
  EXPECT_EQ(test::ReadFile(data_), test::ReadFile(SAMPLE_DATA));
}

// 1 000 current records saved with CR-only line ends or behind a UTF-8 byte-order mark read as an
// "old" file (version 0); they are not one, and stay exactly as they are.
TEST_F(CliTest, CurrentFilesThatOnlyLookOldAreLeftByteForByte) {
  std::string records;
  for (int i = 0; i < 1000; ++i) {
    // 1000 records over 37 student names and one questionnaire, with scores cycling from 0 to 100.
    records +=
        test::RecordText(test::MakeRecord("Eleve " + std::to_string(i % 37), "Quiz", i % 101));
  }
  std::string crOnly = "1.4\r\n" + records;
  // Erasing every LF turns each CR LF into a lone CR.
  std::erase(crOnly, '\n');
  // The cases are the CR-only text, the same text after a UTF-8 byte-order mark, and a version 1.0
  // file that stops partway through a date.
  const std::string cases[] = {crOnly,
                               "\xEF\xBB\xBF"
                               "1.4\r\n" +
                                   records,
                               "1.0\r\nDupont\r\n 1\r\nCalcul\r\naux\r\n 75\r\n12/05"};
  const std::string source = dir_.File("source.dat");
  test::WriteFile(source, test::DataText({test::MakeRecord("Dupont", "Calcul", 75)}));
  for (const std::string& bytes : cases) {
    test::WriteFile(data_, bytes);
    for (const std::string& arguments : {"convert " + Quoted(data_), "tree " + Quoted(data_),
                                         "import " + Quoted(data_) + " " + Quoted(source),
                                         "import " + Quoted(source) + " " + Quoted(data_)}) {
      const CliRun run = Cli(arguments, true);
      EXPECT_EQ(run.exitCode, 1) << arguments;
      EXPECT_NE(run.out.find(kDamagedText), std::string::npos) << run.out;
      // Each command must leave the bytes exactly as written, checked after every one of them.
      EXPECT_TRUE(test::ReadFile(data_) == bytes) << arguments;
    }
  }
  // No backup or scratch file was left beside the refused files.
  EXPECT_EQ(test::FolderEntries(dir_.Path()), (std::vector<std::string>{"mt.dat", "source.dat"}));
}

TEST_F(CliTest, ConversionKeepsTheOriginalBeside) {
  const std::string old = "1.0\r\nDupont\r\n 0\r\nCalcul\r\n\r\n 75\r\n12/05/2004 14:30:00\r\n";
  test::WriteFile(data_, old);
  // Reading an old file with tree converts it in place and keeps the original as data_ + ".old".
  EXPECT_EQ(Cli("tree " + Quoted(data_)).exitCode, 0);
  EXPECT_EQ(test::ReadFile(data_ + ".old"), old);
  test::WriteFile(data_, old);
  EXPECT_EQ(Cli("convert " + Quoted(data_)).exitCode, 0);
  // An existing ".old" is not overwritten: the second original goes to ".old.2", and ".old" keeps
  // its first content.
  EXPECT_EQ(test::ReadFile(data_ + ".old.2"), old);
  EXPECT_EQ(test::ReadFile(data_ + ".old"), old);
  EXPECT_EQ(test::ReadFile(data_).substr(0, 13), "1.4\r\nDupont\r\n");
}

// A file-size limit is an error like a full disk, never the end of the program by SIGXFSZ, and
// leaves neither a changed file nor a scratch file.
TEST_F(CliTest, FileSizeLimitIsAClearErrorNotASignal) {
  // 20000 old records, so the converted file outgrows the size limit set below.
  std::string old = "1.0\r\n";
  for (int i = 0; i < 20000; ++i) {
    old += "Dupont\r\n 0\r\nCalcul\r\n\r\n 75\r\n12/05/2004 14:30:00\r\n";
  }
  test::WriteFile(data_, old);
  const std::string source = dir_.File("source.dat");
  // The import stages its records within the limit; only the append goes beyond it.
  test::WriteFile(source, test::DataText(std::vector<ResultRecord>(
                              300, test::MakeRecord("Durand", "Q", 5, "d t", 10))));
  const std::string dataOnly = dir_.File("donnees.dat");
  test::WriteFile(dataOnly, test::DataText(std::vector<ResultRecord>(
                                600, test::MakeRecord("Martin", "Q", 5, "d t", 10))));
  const auto oldHash = test::FileHash(data_);
  const auto dataHash = test::FileHash(dataOnly);
  for (const std::string& arguments :
       {"convert " + Quoted(data_), "import " + Quoted(dataOnly) + " " + Quoted(source)}) {
    // exec makes the CLI replace the inner shell, so a death by SIGXFSZ would show as a status
    // other than exit code 1.
    const std::string command = "sh -c \"ulimit -f 1024; exec '" + std::string(TALLYRA_CLI) + "' " +
                                arguments + "\" >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << arguments;
  }
  // Hashes taken before the runs must be unchanged, and the folder must hold no scratch file.
  EXPECT_EQ(test::FileHash(data_), oldHash);
  EXPECT_EQ(test::FileHash(dataOnly), dataHash);
  EXPECT_EQ(test::FolderEntries(dir_.Path()),
            (std::vector<std::string>{"donnees.dat", "mt.dat", "source.dat"}));
}

// Scratch files of ours whose process is gone go at the next command that writes in the folder;
// a live owner's, and names that are not unmistakably ours, stay.
TEST_F(CliTest, AbandonedScratchFilesAreRemovedByTheNextWriter) {
  // The child exits at once and is reaped, so its process id names a process that is gone.
  const pid_t gone = ::fork();
  if (gone == 0) {
    ::_exit(0);
  }
  ::waitpid(gone, nullptr, 0);
  // Scratch names follow ".<data file>.solvane-<pid>-0.tmp"; the live one carries the test's own
  // process id.
  const std::string dead = ".mt.dat.solvane-" + std::to_string(gone) + "-0.tmp";
  const std::string alive = ".mt.dat.solvane-" + std::to_string(::getpid()) + "-0.tmp";
  for (const std::string& name :
       {dead, alive, std::string(".mt.dat.") + std::to_string(gone) + "-0.tmp"}) {
    test::WriteFile(dir_.File(name), std::string(1000, 'x'));
  }
  const std::string source = dir_.File("source.dat");
  test::WriteFile(source, test::DataText({test::MakeRecord("Dupont", "Calcul", 75)}));
  // The import writes in the folder, so it removes the dead owner's scratch file and only that
  // one.
  EXPECT_EQ(Cli("import " + Quoted(data_) + " " + Quoted(source)).exitCode, 0);
  EXPECT_EQ(test::FolderEntries(dir_.Path()),
            (std::vector<std::string>{".mt.dat." + std::to_string(gone) + "-0.tmp", alive, "mt.dat",
                                      "source.dat"}));
}

// Imports killed with SIGKILL at random moments while another program appends one record per
// write: the data file is always its old bytes followed by whole records, each import's records
// all together or not at all, and no appended record is lost.
TEST_F(CliTest, KilledImportsLoseNothingAndLeaveNoScratchFile) {
  const std::string source = dir_.File("source.dat");
  // 40 identical records, appended as one block by every import that gets to append.
  const std::vector<ResultRecord> imported(40, test::MakeRecord("Import", "Q", 50, "d t", 30));
  test::WriteFile(source, test::DataText(imported));
  const std::string old = test::ReadFile(data_);
  const std::string appended = test::RecordText(test::MakeRecord("Mentiva", "Q", 70, "d t", 3));
  std::atomic<bool> stop{false};
  std::atomic<int> appends{0};
  // Each O_APPEND write carries one whole record, and only writes that wrote the whole record are
  // counted.
  std::thread appender([&] {
    while (!stop) {
      const int fd = ::open(data_.c_str(), O_WRONLY | O_APPEND);
      if (fd >= 0 &&
          ::write(fd, appended.data(), appended.size()) == static_cast<ssize_t>(appended.size())) {
        ++appends;
      }
      ::close(fd);
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
  });
  // A fixed seed keeps the kill delays, 0 to 15 ms, the same on every run.
  std::mt19937 random(12345);
  int finished = 0;
  for (int kill = 0; kill < 20; ++kill) {
    const pid_t child = ::fork();
    if (child == 0) {
      ::execl(TALLYRA_CLI, TALLYRA_CLI, "import", data_.c_str(), source.c_str(), nullptr);
      ::_exit(127);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 15000));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Imports that exited 0 before their kill; the count is only printed at the end.
    finished += WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  stop = true;
  appender.join();
  // Let the import's writer finish if the kill came while it wrote.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));

  const std::string data = test::ReadFile(data_);
  ASSERT_TRUE(data.starts_with(old));
  // The first 5 bytes are the "1.4" CR LF header, which is not repeated when records are appended.
  const std::string importedText = test::DataText(imported).substr(5);
  int mentiva = 0;
  // The tail must split exactly into single appended records and whole import blocks; a partial
  // block fails the assertion.
  for (std::size_t at = old.size(); at < data.size();) {
    if (data.compare(at, appended.size(), appended) == 0) {
      ++mentiva;
      at += appended.size();
    } else {
      ASSERT_EQ(data.compare(at, importedText.size(), importedText), 0) << "at " << at;
      at += importedText.size();
    }
  }
  // Every counted append is found once, so no import overwrote or dropped one.
  EXPECT_EQ(mentiva, appends.load());
  EXPECT_GT(appends.load(), 0);
  // A last import must still succeed after the kills, and the folder must end with no scratch
  // file.
  EXPECT_EQ(Cli("import " + Quoted(data_) + " " + Quoted(source)).exitCode, 0);
  EXPECT_EQ(test::FolderEntries(dir_.Path()), (std::vector<std::string>{"mt.dat", "source.dat"}));
  std::printf("%d of 20 imports finished before their kill\n", finished);
}

} // namespace
} // namespace tallyra
