// kavelcheck end to end: applications registered by `kavelreg import` of a .reg file, check files
// in a temporary folder, the real machine's probes.

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "tests/maintenance_common/TestFolder.h"

// Each spawned program gets this process's whole environment, so variables set with setenv in a
// test reach it, such as QT_QPA_PLATFORM or SOLVANE_MARKER_FILE.
extern char** environ;

namespace {

using maintenance::testing::TestFolder;

// Holds what a child wrote to standard output and how it ended. Standard error is not captured, so
// an empty out only means nothing went to standard output. exitCode also stays -1 when the pipe or
// the spawn fails, or when a signal ends the child.
struct ProgramRun {
  int exitCode = -1; // -1 when it did not end by itself within 30 seconds
  std::string out;
};

// Starts args[0] exactly as given, with no PATH search, so callers pass full paths such as
// /bin/sh. The child's standard output is the pipe's write end, and the child does not keep the
// read end. Each poll waits 100 ms, and only polls with nothing to read add to waitedMs. A child
// is therefore killed after 30 seconds of silence in total, not after 30 seconds of running.
ProgramRun RunProgram(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  int pipe[2];
  if (::pipe(pipe) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe[0]);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  // The parent then closes its own write end. Without that, read would never return 0, and every
  // run would end only through the 30-second kill.
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe[1]);
  ProgramRun run;
  char buffer[4096];
  bool hung = false;
  // The loop is skipped when posix_spawn failed, which leaves out empty and exitCode at -1.
  for (int waitedMs = 0; spawned == 0;) {
    pollfd output{pipe[0], POLLIN, 0};
    if (::poll(&output, 1, 100) == 0) {
      if ((waitedMs += 100) < 30000) continue;
      hung = true;
      ::kill(child, SIGKILL);
      break;
    }
    const ssize_t n = ::read(pipe[0], buffer, sizeof buffer);
    // Zero means end of file: every holder of the write end has closed it. A negative result ends
    // the reading too.
    if (n <= 0) break;
    run.out.append(buffer, n);
  }
  ::close(pipe[0]);
  int status = 0;
  // The child is reaped in every spawned case, also after the kill. A hung child, or one ended by
  // a signal, keeps exitCode -1.
  if (spawned == 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && !hung)
    run.exitCode = WEXITSTATUS(status);
  return run;
}

// The unindented, non-empty lines: the rows and the count.
std::vector<std::string> Rows(const std::string& output) {
  std::vector<std::string> rows;
  std::istringstream lines(output);
  // Descriptions are indented by four spaces, as the first test shows, so only titles and the
  // closing count are kept.
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && line[0] != ' ') rows.push_back(line);
  return rows;
}

class KavelcheckTest : public ::testing::Test {
 protected:
  // Declared before store, whose initialiser calls folder.File, so folder is constructed first.
  TestFolder folder;
  std::string store = folder.File("registry.db");

  void SetUp() override {
    // The offscreen platform gives the child that reads the screen a 32-bit screen.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    folder.MakeFolder("alpha");
    folder.MakeFolder("beta");
    folder.MakeFolder("delta");
    folder.MakeFolder("gamma");
    // Alpha's file mixes CR LF ends, a lowercase key, keys repeated with a small and a huge value,
    // and a present and an absent extra library. The later tests show that the failing RAM and
    // frequency rows come from the large values, RAMMINI=2000000000 and 100000 MHz.
    folder.Write("alpha.chk",
                 "Exigences d'Alpha\r\n"
                 "NEEDVB6RUNTIME\r\nNEEDCOMCTRL\r\nNEEDMFC7RUNTIME\r\nNEEDVC6RUNTIME\r\n"
                 "NEEDHTMLHELP\r\n"
                 "RAMMINI=1\r\nRAMMINI=2000000000\r\nDISQUEMINI=0\r\n"
                 "FREQUENCEMINI=1\r\nFREQUENCEMINI=100000\r\nECRANMINI=16777216\r\n"
                 "WINDOWSNTMINI=NONE\r\nWINDOWSMINI=WIN_98\r\nVERSIONIEMINI=IE_4\r\n"
                 "NEEDEXTRASYSFILE=libstdc++.so.6\r\n"
                 "needextrasysfile=libsolvane-absent.so.1\r\n"
                 "RACCOURCIS=Alpha,alpha,Lance Alpha\r\n");
    std::string junk;
    // Gives 70 000 bytes with values from 1 to 251, none of them zero, followed by a one-MiB line
    // of x. Delta's check file is garbage and must add no row to the full listing.
    for (int i = 0; i < 70000; ++i) junk += static_cast<char>((i * 7919) % 251 + 1);
    folder.Write("delta.chk", junk + "\n" + std::string(1 << 20, 'x') + "\n");
    // Gamma's three requirements pass: the single-application test finds no error for it.
    folder.Write("gamma.chk", "NEEDVC7RUNTIME\nRAMMINI=16\nWINDOWSMINI=NONE\n");

    // Every application key sits under this parent. Beta's check file does not exist, and Omega
    // has no FichierConfig value at all. The full listing treats them differently: Beta gets a
    // bracketed row, Omega gets none.
    const std::string root = "[HKEY_LOCAL_MACHINE\\Software\\Apps Kavel\\KavelRepair\\";
    const std::string reg =
        "REGEDIT4\r\n\r\n" + root + "Alpha]\r\n@=\"Alpha 1.0\"\r\n\"Chemin\"=\"" +
        folder.File("alpha") + "\"\r\n\"FichierConfig\"=\"" + folder.File("alpha.chk") +
        "\"\r\n\r\n" + root + "Beta]\r\n@=\"\xC9l\xE8ve 2.0\"\r\n\"Chemin\"=\"" +
        folder.File("beta") + "\"\r\n\"FichierConfig\"=\"" + folder.File("absent.chk") +
        "\"\r\n\r\n" + root + "Delta]\r\n@=\"Delta 1.1\"\r\n\"Chemin\"=\"" + folder.File("delta") +
        "\"\r\n\"FichierConfig\"=\"" + folder.File("delta.chk") + "\"\r\n\r\n" + root +
        "Gamma]\r\n@=\"Gamma\"\r\n\"Chemin\"=\"" + folder.File("gamma") +
        "\"\r\n\"FichierConfig\"=\"" + folder.File("gamma.chk") + "\"\r\n\r\n" + root +
        "Omega]\r\n@=\"Omega 9.0\"\r\n\"Chemin\"=\"" + folder.File("absent") + "\"\r\n\r\n" +
        "[HKEY_CLASSES_ROOT\\CLSID\\{ADB880A4-D8FF-11CF-9377-00AA003B7A11}\\InprocServer32]\r\n"
        "@=\"/usr/lib/libchm.so.1\"\r\n";
    const std::string regFile = folder.Write("apps.reg", reg);
    // The store is filled through kavelreg itself. A failed import stops the test before any
    // kavelcheck run.
    const ProgramRun import = RunProgram({KAVELREG_PATH, "--store", store, "import", regFile});
    ASSERT_EQ(import.exitCode, 0) << import.out;
  }
};

// Expects six rows, five for Alpha and one for Beta, with Delta, Gamma and Omega adding none. Exit
// code 1 means errors were found.
TEST_F(KavelcheckTest, ListsEveryErrorOfEveryApplicationInOrder) {
  const ProgramRun run = RunProgram({KAVELCHECK_PATH, "--store", store});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(Rows(run.out), (std::vector<std::string>{
                               "[Alpha 1.0] : Quantité de RAM insuffisante",
                               "[Alpha 1.0] : Fréquence du processeur faible",
                               "[Alpha 1.0] : Version de Windows non valide",
                               "[Alpha 1.0] : Version d'Internet Explorer non valide",
                               "[Alpha 1.0] : Version de Windows non valide",
                               "[Élève 2.0] : Fichier de configuration non trouvé",
                               "6 erreur(s) détectée(s).",
                           }))
      << run.out;
  // The description's two lines follow the title directly, each indented four spaces and ending in
  // a bare newline.
  EXPECT_NE(run.out.find("[Élève 2.0] : Fichier de configuration non trouvé\n"
                         "    Le fichier qui contient les éléments à vérifier pour cette "
                         "application n'a pas été trouvé.\n"
                         "    Exécutez le programme d'installation de cette application à "
                         "nouveau.\n"),
            std::string::npos)
      << run.out;
}

// When nothing fails, the output is the no-error message, an empty line and a count of zero, and
// the exit code is 0.
TEST_F(KavelcheckTest, OneApplicationWithoutError) {
  const ProgramRun run = RunProgram({KAVELCHECK_PATH, "--store", store, "Gamma"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "Aucune erreur trouvée.\n\n0 erreur(s) détectée(s).\n");
}

// A key absent from the store and a key without a check-file value both give one error, whose
// title has no application name in brackets.
TEST_F(KavelcheckTest, UnknownOrUnloadableKeyIsAMissingCheckFileWithoutBrackets) {
  for (const char* key : {"Absent", "Omega"}) {
    const ProgramRun run = RunProgram({KAVELCHECK_PATH, "--store", store, key});
    EXPECT_EQ(run.exitCode, 1) << key;
    EXPECT_EQ(Rows(run.out), (std::vector<std::string>{"Fichier de configuration non trouvé",
                                                       "1 erreur(s) détectée(s)."}))
        << key;
  }
}

// The store holds only the parent key, so there is no application. The rfind at position 0 checks
// that the output starts with the message.
TEST_F(KavelcheckTest, WithoutApplicationsSaysSo) {
  const std::string empty = folder.File("empty.db");
  ASSERT_EQ(
      RunProgram({KAVELREG_PATH, "--store", empty, "add", "HKLM\\Software\\Apps Kavel"}).exitCode,
      0);
  const ProgramRun run = RunProgram({KAVELCHECK_PATH, "--store", empty});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out.rfind("Aucune application Solvane compatible n'a été trouvée", 0), 0u)
      << run.out;
}

// Covers an unknown switch, --store without its value, two application names, --probes with a
// name, and a store that does not exist. Each exits 2 with nothing on standard output, and the
// missing store is not created.
TEST_F(KavelcheckTest, BadUsage) {
  const std::vector<std::vector<std::string>> cases = {
      {KAVELCHECK_PATH, "--bogus"},
      {KAVELCHECK_PATH, "--store"},
      {KAVELCHECK_PATH, "--store", store, "Alpha", "Beta"},
      {KAVELCHECK_PATH, "--store", store, "--probes", "Alpha"},
      {KAVELCHECK_PATH, "--store", folder.File("missing.db")},
  };
  for (const auto& args : cases) {
    const ProgramRun run = RunProgram(args);
    EXPECT_EQ(run.exitCode, 2) << args.back();
    EXPECT_EQ(run.out, "") << args.back();
  }
  EXPECT_FALSE(std::filesystem::exists(folder.File("missing.db")));
}

// A check file that names a pipe and a library whose initialiser would leave a marker: the pipe
// is no library, the library is present, and neither is opened as the loader would open them.
TEST_F(KavelcheckTest, ExtraLibrariesAreFoundWithoutLoadingAnything) {
  // Opening a FIFO for reading blocks until a writer comes. Opening this one would stall the child
  // until RunProgram's 30-second kill, leaving exitCode at -1.
  const std::string pipe = folder.File("libpipe.so");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  ::setenv("SOLVANE_MARKER_FILE", folder.File("marker").c_str(), 1);
  // One more application in the same store, and only this one is checked below.
  const std::string reg =
      "REGEDIT4\r\n\r\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Apps Kavel\\KavelRepair\\Hostile]\r\n"
      "@=\"Hostile 1.0\"\r\n\"Chemin\"=\"" +
      folder.File("alpha") + "\"\r\n\"FichierConfig\"=\"" + folder.File("hostile.chk") + "\"\r\n";
  folder.Write("hostile.chk",
               "NEEDEXTRASYSFILE=" + pipe + "\nNEEDEXTRASYSFILE=" MARKER_LIBRARY_PATH "\n");
  const std::string regFile = folder.Write("hostile.reg", reg);
  ASSERT_EQ(RunProgram({KAVELREG_PATH, "--store", store, "import", regFile}).exitCode, 0);

  // SOLVANE_MARKER_FILE reaches the child through environ and is removed right after, so later
  // runs in this process do not inherit it.
  const ProgramRun run = RunProgram({KAVELCHECK_PATH, "--store", store, "Hostile"});
  ::unsetenv("SOLVANE_MARKER_FILE");
  EXPECT_EQ(run.exitCode, 1);
  // The pipe counts as a missing file and the marker library as present, which gives exactly one
  // row.
  EXPECT_EQ(Rows(run.out),
            (std::vector<std::string>{"[Hostile 1.0] : Version de Windows non valide",
                                      "1 erreur(s) détectée(s)."}))
      << run.out;
  EXPECT_FALSE(std::filesystem::exists(folder.File("marker")));
}

// The three report formats through the wizard's own report code: the JSON parsed back, the CSV
// with its BOM, the text with the facts and the Linux system.
TEST_F(KavelcheckTest, FormatWritesTheReportAsTextCsvOrJson) {
  // Each format goes to standard output, with the same exit code 1 as the plain listing.
  const ProgramRun json = RunProgram({KAVELCHECK_PATH, "--store", store, "--format", "json"});
  EXPECT_EQ(json.exitCode, 1);
  QJsonParseError error;
  const QJsonDocument document =
      QJsonDocument::fromJson(QByteArray::fromStdString(json.out), &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError) << json.out;
  const QJsonArray errors = document.object()["errors"].toArray();
  // The same six errors appear in the same order: the first is Alpha's RAMMINI=2000000000 line,
  // the last is Beta's missing check file.
  ASSERT_EQ(errors.size(), 6);
  const QJsonObject memory = errors[0].toObject();
  EXPECT_EQ(memory["application"].toString(), QString("Alpha 1.0"));
  EXPECT_EQ(memory["titleId"].toInt(), 511);
  EXPECT_EQ(memory["requirement"].toString(), QString("RAMMINI=2000000000"));
  EXPECT_EQ(memory["required"].toString(), QString("2000000000 Mo"));
  // Only the unit is checked, because the measured amount depends on the machine.
  EXPECT_TRUE(memory["measured"].toString().endsWith(" Mo"));
  EXPECT_EQ(errors[5].toObject()["title"].toString(),
            QString("Fichier de configuration non trouvé"));
  EXPECT_FALSE(document.object()["machine"].toArray().isEmpty());

  const ProgramRun csv = RunProgram({KAVELCHECK_PATH, "--store", store, "--format", "csv"});
  EXPECT_EQ(csv.exitCode, 1);
  // The CSV starts with the UTF-8 byte order mark, then quoted column names separated by
  // semicolons.
  EXPECT_TRUE(csv.out.starts_with("\xEF\xBB\xBF\"Application\";\"Titre\";")) << csv.out;

  const ProgramRun text =
      RunProgram({KAVELCHECK_PATH, "--store", store, "--format", "text", "Alpha"});
  EXPECT_EQ(text.exitCode, 1);
  EXPECT_NE(text.out.find("Requis : 100000 MHz — mesuré sur cet ordinateur : "), std::string::npos)
      << text.out;
  // The text report uses CR LF line ends, and the machine section follows the errors.
  EXPECT_NE(text.out.find("\r\nCet ordinateur\r\nSystème : "), std::string::npos) << text.out;

  // An unknown format, an empty format, and --format together with --probes are usage errors with
  // exit code 2.
  for (const char* bad : {"xml", ""})
    EXPECT_EQ(RunProgram({KAVELCHECK_PATH, "--store", store, "--format", bad}).exitCode, 2);
  EXPECT_EQ(
      RunProgram({KAVELCHECK_PATH, "--store", store, "--probes", "--format", "json"}).exitCode, 2);
}

TEST_F(KavelcheckTest, StorePathThatCannotBeExaminedIsRefusedNotACrash) {
  // A path this long cannot be examined on Linux. kavelcheck must answer with exit code 2 and no
  // output, not end on a signal.
  const ProgramRun run = RunProgram({KAVELCHECK_PATH, "--store", std::string(5000, 'x')});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, "");
}

TEST_F(KavelcheckTest, ProbesStartedInARemovedFolderStillPrint) {
  const std::string gone = folder.MakeFolder("gone");
  // The shell enters the new folder, removes it, and replaces itself with kavelcheck, which then
  // starts in a current directory that no longer exists. $0 is "sh", $1 is the folder and $2 is
  // the program. No --store is given.
  const ProgramRun run =
      RunProgram({"/bin/sh", "-c", "cd \"$1\" && rmdir \"$1\" && exec \"$2\" --probes", "sh", gone,
                  KAVELCHECK_PATH});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.out.find("free disk (.): "), std::string::npos) << run.out;
}

TEST_F(KavelcheckTest, ProbesPrintTheMachinesReadings) {
  // The 32-bit screen comes from the offscreen platform set in SetUp, and 2 to the 32nd power
  // gives 4294967296 colours.
  const ProgramRun run = RunProgram({KAVELCHECK_PATH, "--store", store, "--probes"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.out.find("screen: 32 bits, 4294967296 colours\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("HTML help: 1\n"), std::string::npos) << run.out;
  // Windows facts stay unknown; the Linux ones stand beside them.
  EXPECT_NE(run.out.find("windows: "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\ndistribution: "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\nkernel: Linux "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\ndesktop session: "), std::string::npos) << run.out;
  // Prints the readings into the test log for a reader; nothing checks them.
  std::cout << run.out;
}

} // namespace
