/*
 * Checks AnalyseApplications, which reads the check file of each application in an AppTable line
 * by line, tests every requirement line against a SimulatedMachine and appends one ErrorRecord per
 * failed line to an ErrorList. The fixture builds applications whose check files live in a
 * TestFolder, runs the analysis, and reduces the errors to (application index, title id) pairs
 * through Titles. The tests cover how lines are parsed and matched, the order of errors, how often
 * the machine is measured, unreadable files, selection, the list's capacity, a stop request and
 * the facts each error keeps.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "maintenance/repair/Analysis.h"
#include "tests/maintenance_common/SimulatedMachine.h"
#include "tests/maintenance_common/TestFolder.h"

namespace maintenance {
namespace {

using testing::SimulatedMachine;
using testing::TestFolder;

// One error as the tests compare it; the defaulted == compares both fields.
struct Found {
  int appIndex;
  int titleId;
  bool operator==(const Found&) const = default;
};

// Prints a Found as "(app, title)" so that gtest shows readable pairs when two vectors differ.
std::ostream& operator<<(std::ostream& out, const Found& f) {
  return out << "(" << f.appIndex << ", " << f.titleId << ")";
}

// Keeps the first errors.count records in list order and checks on each one the rules every
// analysis error follows, so every test that goes through Analyse checks them too.
std::vector<Found> Titles(const ErrorList& errors) {
  std::vector<Found> found;
  for (int i = 0; i < errors.count; ++i) {
    const ErrorRecord& e = errors.records[i];
    // A description id is always its title id plus 100, e.g. title 512 goes with text 612.
    EXPECT_EQ(e.textId, e.titleId + 100);
    EXPECT_EQ(e.link, "");
    found.push_back({e.appIndex, e.titleId});
  }
  return found;
}

class AnalysisTest : public ::testing::Test {
 protected:
  TestFolder folder;
  SimulatedMachine machine;
  AppTable table;

  // Adds a selected application whose check file holds content (none when content is null).
  void AddApp(const char* content) {
    // The new record takes index table.count, so the first application added is index 0, named
    // "App 0.0", with check file app0.chk; the next is index 1 with app1.chk.
    AppRecord& app = table.records[table.count];
    app.displayName = "App " + std::to_string(table.count) + ".0";
    app.checkFile = folder.File("app" + std::to_string(table.count) + ".chk");
    // With null content only the path is set and no file is written, so the analysis meets a
    // missing check file (title 500 in the tests below).
    if (content) folder.Write("app" + std::to_string(table.count) + ".chk", content);
    app.selected = true;
    ++table.count;
  }

  // A fresh ErrorList on each call keeps results from piling up across calls; false is the mode
  // that analyses only selected applications.
  std::vector<Found> Analyse(bool singleApplication = false) {
    ErrorList errors;
    AnalyseApplications(table, errors, singleApplication, machine);
    return Titles(errors);
  }
};

// One check file, a change to a default SimulatedMachine, and the titles expected for application
// 0 in line order.
struct LineCase {
  const char* label;
  const char* checkFile;
  std::function<void(SimulatedMachine&)> machine;
  std::vector<int> titles;
};

// Leaves the default machine as it is; cases that use it rely on its defaults, e.g. it passes
// FREQUENCEMINI=2400 but fails 2401, and fails every Windows token except NONE.
const auto kSoundMachine = [](SimulatedMachine&) {};

TEST_F(AnalysisTest, EachRequirementLineAgainstTheMachine) {
  const auto win98 = [](SimulatedMachine& m) { m.windows = Win98; };
  const auto xp = [](SimulatedMachine& m) { m.windows = WinXp; };
  // Values are read like atoi: "64MO" is 64, so 63 MiB fails and 64 MiB passes, and "-1" becomes a
  // threshold nothing meets. At 16 bits per pixel 65536 colours pass and 65537 fail. Tokens match
  // without regard to case but a blank before one makes it match nothing, and a plain key such as
  // NEEDSON also matches a line that merely starts with it.
  const LineCase cases[] = {
      {"sound missing", "NEEDSON\n", [](SimulatedMachine& m) { m.soundInputs = 0; }, {512}},
      {"sound present", "NEEDSON\n", kSoundMachine, {}},
      {"lower case with blanks",
       "  needson \r\n",
       [](SimulatedMachine& m) { m.soundInputs = 0; },
       {512}},
      {"zero thresholds",
       "RAMMINI=0\nDISQUEMINI=0\nRAMMINI=\n",
       [](SimulatedMachine& m) {
         // Thresholds of zero pass even on a machine with no memory or free disk, and "RAMMINI="
         // with no value raises nothing.
         m.memoryBytes = 0;
         m.freeDiskBytes = 0;
       },
       {}},
      {"megabytes read as atoi",
       "RAMMINI=64MO\n",
       [](SimulatedMachine& m) { m.memoryBytes = 63ull << 20; },
       {511}},
      {"enough memory",
       "RAMMINI=64MO\n",
       [](SimulatedMachine& m) { m.memoryBytes = 64ull << 20; },
       {}},
      {"negative reads as a huge threshold", "RAMMINI=-1\n", kSoundMachine, {511}},
      {"disk",
       "DISQUEMINI=200\n",
       [](SimulatedMachine& m) { m.freeDiskBytes = 199ull << 20; },
       {503}},
      {"colours",
       "ECRANMINI=65536\nECRANMINI=65537\n",
       [](SimulatedMachine& m) { m.bitsPerPixel = 16; },
       {504}},
      {"frequency", "FREQUENCEMINI=2400\nFREQUENCEMINI=2401\n", kSoundMachine, {505}},
      {"98 passes WIN_98", "WINDOWSMINI=WIN_98\n", win98, {}},
      {"98 fails WIN_98_SE", "WINDOWSMINI=WIN_98_SE\n", win98, {514}},
      {"98 passes NT NONE", "WINDOWSNTMINI=NONE\n", win98, {}},
      {"98 fails NT 4", "WINDOWSNTMINI=WIN_NT_4\n", win98, {514}},
      {"lower-case token", "windowsmini=win_98_se\n", win98, {514}},
      {"blank before the token matches none", "WINDOWSMINI= WIN_98_SE\n", win98, {}},
      {"XP passes NONE and WIN_ME", "WINDOWSMINI=NONE\nWINDOWSMINI=WIN_ME\n", xp, {}},
      {"XP fails NT NONE", "WINDOWSNTMINI=NONE\n", xp, {514}},
      {"Linux fails every Windows token",
       "WINDOWSMINI=WIN_95\nWINDOWSNTMINI=WIN_NT_351\n",
       kSoundMachine,
       {514, 514}},
      {"Linux passes NONE", "WINDOWSMINI=NONE\nWINDOWSNTMINI=NONE\n", kSoundMachine, {}},
      {"browser 4.70.1155 passes IE_4",
       "VERSIONIEMINI=IE_4\n",
       [](SimulatedMachine& m) {
         // Version 4.70.1155 meets IE_4 here, while 3.2.1000 below does not.
         m.browser = {4, 70, 1155};
       },
       {}},
      {"browser 3.2.1000 fails IE_4",
       "VERSIONIEMINI=IE_4\n",
       [](SimulatedMachine& m) {
         m.browser = {3, 2, 1000};
       },
       {513}},
      {"no browser",
       "VERSIONIEMINI=IE_3\nVERSIONIEMINI=IE_6\nVERSIONIEMINI=IE_7\n",
       kSoundMachine,
       {513, 513}},
      {"missing extra library", "NEEDEXTRASYSFILE=libsolvane-absent.so.1\n", kSoundMachine, {514}},
      {"extra library in the case written",
       "needextrasysfile=libMixedCase.so.2\n",
       [](SimulatedMachine& m) { m.libraries.insert("libMixedCase.so.2"); },
       {}},
      {"run-time sets",
       "NEEDVB6RUNTIME\nNEEDMFC6RUNTIME\nNEEDVC7RUNTIME\n",
       [](SimulatedMachine& m) { m.libraries.erase("libQt6PrintSupport.so.6"); },
       {501}},
      {"common controls",
       "NEEDCOMCTRL\n",
       [](SimulatedMachine& m) { m.versions["libQt6Widgets.so.6"] = PackVersion(4, 70); },
       {502}},
      {"html help unregistered",
       "NEEDHTMLHELP\n",
       [](SimulatedMachine& m) { m.htmlHelpRegistered = false; },
       {506}},
      {"free text and near misses",
       "Ceci est un commentaire\nNEED SON\nXNEEDSON\n\n",
       [](SimulatedMachine& m) { m.soundInputs = 0; },
       {}},
      {"anything after a plain key",
       "NEEDSONORE\n",
       [](SimulatedMachine& m) { m.soundInputs = 0; },
       {512}},
  };
  // Table and machine are reset for each case so that no change leaks into the next; the machine
  // is edited before the analysis reads it, and every expected error belongs to application 0.
  for (const LineCase& c : cases) {
    table = AppTable();
    machine = SimulatedMachine();
    c.machine(machine);
    AddApp(c.checkFile);
    std::vector<Found> expected;
    for (int title : c.titles) expected.push_back({0, title});
    EXPECT_EQ(Analyse(), expected) << c.label;
  }
}

// Errors follow the order of the lines, and a repeated line fails again: at 300 MHz both
// FREQUENCEMINI=500 lines give 505. Removing libQt6Core.so.6 after AddApp still counts, since the
// machine is only read during Analyse.
TEST_F(AnalysisTest, ErrorsFollowTheLinesOfTheFile) {
  machine = SimulatedMachine();
  machine.soundInputs = 0;
  machine.cpuMHz = 300;
  AddApp("FREQUENCEMINI=500\nNEEDSON\nNEEDVB6RUNTIME\nFREQUENCEMINI=500\n");
  machine.libraries.erase("libQt6Core.so.6");
  EXPECT_EQ(Analyse(), (std::vector<Found>{{0, 505}, {0, 512}, {0, 501}, {0, 505}}));
}

// Two applications of 5001 lines each cost one measurement per call; the values 2000 to 2399 all
// pass on the default machine, so only the last line, 2401, fails in each application.
TEST_F(AnalysisTest, FrequencyIsMeasuredOncePerAnalysisWhateverTheNumberOfLines) {
  std::string lines;
  for (int i = 0; i < 5000; ++i) lines += "FREQUENCEMINI=" + std::to_string(2000 + i % 400) + "\n";
  lines += "FREQUENCEMINI=2401\n";
  AddApp(lines.c_str());
  AddApp(lines.c_str());
  EXPECT_EQ(Analyse(), (std::vector<Found>{{0, 505}, {1, 505}}));
  EXPECT_EQ(machine.cpuMeasurements, 1);
  Analyse();
  EXPECT_EQ(machine.cpuMeasurements, 2); // a new analysis measures again

  table = AppTable();
  AddApp("RAMMINI=1\nNEEDSON\n");
  Analyse();
  EXPECT_EQ(machine.cpuMeasurements, 2); // nothing asked for it
}

// Free space is measured in table.diskFolder once for each DISQUEMINI line, here once per
// application, giving two entries.
TEST_F(AnalysisTest, FreeSpaceIsMeasuredInTheFolderTheTableKeeps) {
  AddApp("DISQUEMINI=1\n");
  AddApp("DISQUEMINI=1\n");
  table.diskFolder = folder.Path();
  Analyse();
  EXPECT_EQ(machine.diskFoldersMeasured, (std::vector<std::string>{folder.Path(), folder.Path()}));
}

// With every resource at zero or absent, each of the sixteen lines fails once, and the titles come
// out in the order of the lines.
TEST_F(AnalysisTest, EveryKeyFailsOnABareMachineInLineOrder) {
  machine.libraries.clear();
  machine.htmlHelpRegistered = false;
  machine.memoryBytes = machine.freeDiskBytes = 0;
  machine.cpuMHz = machine.bitsPerPixel = machine.soundInputs = 0;
  AddApp(
      "WINDOWSNTMINI=WIN_NT_XP\nNEEDEXTRASYSFILE=libx.so\nWINDOWSMINI=WIN_ME\n"
      "VERSIONIEMINI=IE_55\nNEEDSON\nRAMMINI=1\nFREQUENCEMINI=1\nECRANMINI=2\n"
      "DISQUEMINI=1\nNEEDHTMLHELP\nNEEDVC7RUNTIME\nNEEDVC6RUNTIME\nNEEDMFC7RUNTIME\n"
      "NEEDMFC6RUNTIME\nNEEDCOMCTRL\nNEEDVB6RUNTIME\n");
  // Matches the lines above one for one, e.g. NEEDSON gives 512, RAMMINI 511 and NEEDVB6RUNTIME
  // 501.
  const int expected[] = {514, 514, 514, 513, 512, 511, 505, 504,
                          503, 506, 510, 509, 508, 507, 502, 501};
  std::vector<Found> found = Analyse();
  ASSERT_EQ(found.size(), std::size(expected));
  for (size_t i = 0; i < found.size(); ++i) EXPECT_EQ(found[i].titleId, expected[i]) << i;
}

// A file never written, a folder path ending in "/" and an empty path each give one 500 for their
// application, and the applications after them are still analysed.
TEST_F(AnalysisTest, UnopenableCheckFileGivesOneErrorAndTheOthersGoOn) {
  machine.soundInputs = 0;
  AddApp("NEEDSON\n");
  AddApp(nullptr);
  AddApp("NEEDSON\n");
  table.records[2].checkFile = folder.Path() + "/";
  AddApp("NEEDSON\n");
  table.records[3].checkFile = "";
  AddApp("NEEDSON\n");
  EXPECT_EQ(Analyse(), (std::vector<Found>{{0, 512}, {1, 500}, {2, 500}, {3, 500}, {4, 512}}));
}

// In single-application mode every record is analysed whatever its selected flag; otherwise only
// selected ones, and with none selected the list stays empty.
TEST_F(AnalysisTest, OnlySelectedApplicationsUnlessStartedForOne) {
  machine.soundInputs = 0;
  AddApp("NEEDSON\n");
  AddApp("NEEDSON\n");
  table.records[0].selected = false;
  EXPECT_EQ(Analyse(false), (std::vector<Found>{{1, 512}}));
  EXPECT_EQ(Analyse(true), (std::vector<Found>{{0, 512}, {1, 512}}));
  table.records[1].selected = false;
  EXPECT_EQ(Analyse(false), std::vector<Found>{});
}

// Even with no applications at all, either mode reports one missing check file for index 0.
TEST_F(AnalysisTest, EmptyTableIsAMissingCheckFileOfApplicationZero) {
  EXPECT_EQ(Analyse(true), (std::vector<Found>{{0, 500}}));
  EXPECT_EQ(Analyse(false), (std::vector<Found>{{0, 500}}));
}

// 300 failures across two applications are cut at kErrorListCapacity (200): record 149 is the last
// of application 0 and record 199 is the 50th of application 1.
TEST_F(AnalysisTest, ListStopsAtTwoHundred) {
  machine.soundInputs = 0;
  std::string lines;
  for (int i = 0; i < 150; ++i) lines += "NEEDSON\n";
  AddApp(lines.c_str());
  AddApp(lines.c_str());
  ErrorList errors;
  AnalyseApplications(table, errors, false, machine);
  EXPECT_EQ(errors.count, kErrorListCapacity);
  EXPECT_EQ(errors.records[149].appIndex, 0);
  EXPECT_EQ(errors.records[199].appIndex, 1);
}

// The fixed seed makes the 256 KiB of random bytes the same on every run; only the NEEDSON line
// between the two blocks raises an error.
TEST_F(AnalysisTest, BinaryJunkRaisesNothingOfItsOwn) {
  machine.soundInputs = 0;
  std::mt19937 random(1234);
  std::string junk(256 * 1024, '\0');
  for (char& c : junk) c = static_cast<char>(random());
  // A real line after the junk is still read.
  const std::string content = junk + "\nNEEDSON\n" + junk;
  folder.Write("junk.chk", content);
  AddApp(nullptr);
  table.records[0].checkFile = folder.File("junk.chk");
  EXPECT_EQ(Analyse(), (std::vector<Found>{{0, 512}}));
}

// Line lengths over a megabyte: the huge RAMMINI value saturates and fails (511), the long library
// name is not found (514), and the blank-padded NEEDSON fails (512); WINDOWSMINI=NONE passes after
// trimming, and DISQUEMINI passes against the largest free space.
TEST_F(AnalysisTest, MegabyteLinesAreReadLikeShortOnes) {
  machine.soundInputs = 0;
  const std::string megabyte(1 << 20, '9');
  const std::string blanks(1 << 20, ' ');
  const std::string content = "RAMMINI=" + megabyte + "\n" +          // saturates: too much
                              "NEEDEXTRASYSFILE=" + megabyte + "\n" + // no such library
                              blanks + "NEEDSON" + blanks + "\n" +    // found past the blanks
                              "WINDOWSMINI=NONE" + blanks + "\n" +    // trailing blanks trimmed
                              "DISQUEMINI=" + megabyte + "\n";
  folder.Write("long.chk", content);
  AddApp(nullptr);
  table.records[0].checkFile = folder.File("long.chk");
  machine.freeDiskBytes = ~0ull; // 2^44 megabytes: passes any threshold
  EXPECT_EQ(Analyse(), (std::vector<Found>{{0, 511}, {0, 514}, {0, 512}}));
}

// A library beside the application (the folder loading the applications leaves current) was
// reported missing.
TEST_F(AnalysisTest, LibraryInTheApplicationsOwnFolderPasses) {
  // Each library is tried first as written, then joined to table.diskFolder with "/"; libx.so and
  // ./liby.so are found the second way and libz.so in neither, giving one 514.
  table.diskFolder = folder.Path();
  machine.libraries = {folder.Path() + "/libx.so", folder.Path() + "/./liby.so"};
  AddApp("NEEDEXTRASYSFILE=libx.so\nNEEDEXTRASYSFILE=./liby.so\nNEEDEXTRASYSFILE=libz.so\n");
  EXPECT_EQ(Analyse(), (std::vector<Found>{{0, 514}}));
  EXPECT_EQ(machine.librariesTried,
            (std::vector<std::string>{"libx.so", folder.Path() + "/libx.so", "./liby.so",
                                      folder.Path() + "/./liby.so", "libz.so",
                                      folder.Path() + "/libz.so"}));
}

// The stop flag is already set before the call, so nothing is recorded although every line would
// fail.
TEST_F(AnalysisTest, StopEndsTheAnalysisBeforeTheNextLine) {
  machine.soundInputs = 0;
  AddApp("NEEDSON\nNEEDSON\n");
  AddApp("NEEDSON\n");
  std::atomic<bool> stop{true};
  ErrorList errors;
  AnalyseApplications(table, errors, false, machine, &stop);
  EXPECT_EQ(errors.count, 0);
}

// Builds the expected ErrorFacts with empty defaults, so each case names only the fields it sets.
ErrorFacts Facts(std::string requirement, FactKind kind, std::string required = "",
                 std::string measured = "", std::string folder = "",
                 std::vector<std::string> missing = {}, bool helpUnregistered = false) {
  ErrorFacts facts;
  facts.requirement = std::move(requirement);
  facts.kind = kind;
  facts.required = std::move(required);
  facts.measured = std::move(measured);
  facts.folder = std::move(folder);
  facts.missing = std::move(missing);
  facts.helpUnregistered = helpUnregistered;
  return facts;
}

// Each error keeps the line, what it asked and what this machine gave.
TEST_F(AnalysisTest, FailedRequirementsKeepWhatWasAskedAndWhatWasFound) {
  // These values come back as the measured strings below: 256 and 100 MB, 800 MHz, 8 bits per
  // pixel as 256 colours, no sound input and browser 5.0.1.
  machine.memoryBytes = 256ull << 20;
  machine.freeDiskBytes = 100ull << 20;
  machine.cpuMHz = 800;
  machine.bitsPerPixel = 8;
  machine.soundInputs = 0;
  machine.browser = {5, 0, 1};
  machine.libraries = {"libchm.so.1"};
  machine.htmlHelpRegistered = false;
  table.diskFolder = folder.Path();
  // The requirement is kept as written without its surrounding blanks, case included
  // ("disqueMini=2000"). Free-space and extra-library errors also keep the folder searched,
  // library errors list what is missing, and Windows errors keep only the required token.
  const struct {
    std::string line;
    ErrorFacts facts;
  } cases[] = {
      {"RAMMINI=512", Facts("RAMMINI=512", FactKind::Megabytes, "512", "256")},
      {"  disqueMini=2000  ",
       Facts("disqueMini=2000", FactKind::FreeMegabytes, "2000", "100", folder.Path())},
      {"FREQUENCEMINI=1000", Facts("FREQUENCEMINI=1000", FactKind::Frequency, "1000", "800")},
      {"ECRANMINI=65536", Facts("ECRANMINI=65536", FactKind::Colours, "65536", "256")},
      {"NEEDSON", Facts("NEEDSON", FactKind::SoundDevices, "1", "0")},
      {"VERSIONIEMINI=IE_6", Facts("VERSIONIEMINI=IE_6", FactKind::Version, "IE_6", "5.0.1")},
      {"NEEDCOMCTRL",
       Facts("NEEDCOMCTRL", FactKind::Version, "4.71", "0.0", "", {"libQt6Widgets.so.6"})},
      {"WINDOWSNTMINI=win_nt_xp", Facts("WINDOWSNTMINI=win_nt_xp", FactKind::Windows, "win_nt_xp")},
      {"NEEDEXTRASYSFILE=libAbsente.so", Facts("NEEDEXTRASYSFILE=libAbsente.so", FactKind::Files,
                                               "", "", folder.Path(), {"libAbsente.so"})},
      {"NEEDVC6RUNTIME", Facts("NEEDVC6RUNTIME", FactKind::Files, "", "", "",
                               {"libc.so.6", "libm.so.6", "libgcc_s.so.1", "libstdc++.so.6"})},
      {"NEEDHTMLHELP", Facts("NEEDHTMLHELP", FactKind::Files, "", "", "", {}, true)},
  };
  // Each line gets a fresh table that keeps the disk folder and a CRLF ending, and must give
  // exactly one error.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    table = AppTable();
    table.diskFolder = folder.Path();
    AddApp((c.line + "\r\n").c_str());
    ErrorList errors;
    AnalyseApplications(table, errors, false, machine);
    ASSERT_EQ(errors.count, 1);
    EXPECT_EQ(errors.records[0].facts, c.facts);
  }
}

} // namespace
} // namespace maintenance
