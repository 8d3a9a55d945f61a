// Random command lines against every parser of the suite, each compared with a small model of the
// rules written here afresh: a parameter is a switch when it begins with '/' or '-'; a keyword
// matches when the switch's first characters equal it upper-cased (the Windows-1252 upper case
// maps no other byte onto an ASCII letter, so ASCII folding is the whole rule); the first keyword
// in the program's order wins; a value is the rest of the switch, its case kept; the last value
// given wins. Tallyra's install step wants the whole line, upper-cased, to be "/INSTALL" or
// "\INSTALL". Colorohm reads no command line, so it has no parser to test.
//
// Then a few random command lines through KavelRepair and KavelUpdate as processes, while the
// test holds their single-instance lock: each ends at once, and says exactly what its command line
// asks for. Seeds are printed; SOLVANE_FAULT_SEED replays one, SOLVANE_LONG_FAULTS=1 runs
// 1 000 000 command lines per parser and 400 runs per program.

#include "maintenance/repair/RepairCommandLine.h"
#include "maintenance/update/UpdateCommandLine.h"
#include "platform/process/InstanceLock.h"
#include "platform/registry/Registry.h"
#include "tallyra/core/SettingsStore.h"
#include "tests/faults/FaultSupport.h"
#include "tests/support/Environment.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

using namespace std::chrono_literals;

namespace {

using Arguments = std::vector<std::string>;

// The generator's keyword pool: every switch of both parsers plus the install word. Entries ending
// in ':' take a value, so mutating them also tests how the value is cut out.
constexpr std::array<std::string_view, 7> kWords = {
    "SILENT", "UNINSTALL", "PROG:", "RACCOURCIS:", "CONFIG:", "DESINSTALLATION:", "INSTALL"};

// Bytes at or above 0x80 fail both ranges whether char is signed or not, so the model never folds
// them.
bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The keyword must be given in upper case. Each text byte must equal the keyword byte or, for a
// letter, its lower case made by setting bit 0x20. Example: text "sIlentX" against "SILENT": 's'
// is 'S'|0x20, 'I' is equal, and so on, so it matches; the trailing 'X' is ignored, so a longer
// word that begins with a keyword still matches.
bool ModelBeginsWith(std::string_view text, std::string_view keyword) {
  // A text shorter than the keyword can never match, and this check also keeps text[i] below in
  // range.
  if (text.size() < keyword.size()) return false;
  for (std::size_t i = 0; i < keyword.size(); ++i) {
    const char k = keyword[i];
    if (text[i] != k && !(IsAsciiLetter(k) && text[i] == static_cast<char>(k | 0x20))) return false;
  }
  return true;
}

// Only the first byte decides. A backslash lead is therefore not a switch here, even though the
// install rule accepts it.
bool ModelIsSwitch(std::string_view argument) {
  return !argument.empty() && (argument[0] == '/' || argument[0] == '-');
}

// Keywords are tried in the order SILENT, UNINSTALL, PROG:, and only the first that matches counts
// for a switch. Flags once set stay set, and a later PROG: overwrites the name: "/prog:A -PROG:b"
// leaves programName "b".
struct UpdateModel {
  bool silent = false, uninstall = false, programGiven = false;
  std::string programName;
  explicit UpdateModel(const Arguments& arguments) {
    for (const std::string& argument : arguments) {
      if (!ModelIsSwitch(argument)) continue;
      // The lead byte is dropped; the rest is what gets compared and, for value keywords, sliced.
      const std::string_view text = std::string_view(argument).substr(1);
      if (ModelBeginsWith(text, "SILENT")) {
        silent = true;
      } else if (ModelBeginsWith(text, "UNINSTALL")) {
        uninstall = true;
      } else if (ModelBeginsWith(text, "PROG:")) {
        programGiven = true;
        // 5 is the length of "PROG:". The value keeps its case and may be empty: "/PROG:" sets
        // programGiven with an empty name.
        programName = text.substr(5);
      }
    }
  }
};

// Keyword order here is RACCOURCIS:, UNINSTALL, CONFIG:, SILENT, DESINSTALLATION:. The three value
// keywords share one keyName, so whichever of them comes last sets it, while their flags add up.
struct RepairModel {
  bool restoreShortcuts = false, uninstall = false, singleApplication = false, silent = false,
       maintenance = false;
  std::string keyName;
  explicit RepairModel(const Arguments& arguments) {
    for (const std::string& argument : arguments) {
      if (!ModelIsSwitch(argument)) continue;
      const std::string_view text = std::string_view(argument).substr(1);
      if (ModelBeginsWith(text, "RACCOURCIS:")) {
        restoreShortcuts = true;
        // 11, 7 and 16 are the lengths of "RACCOURCIS:", "CONFIG:" and "DESINSTALLATION:".
        keyName = text.substr(11);
      } else if (ModelBeginsWith(text, "UNINSTALL")) {
        uninstall = true;
      } else if (ModelBeginsWith(text, "CONFIG:")) {
        singleApplication = true;
        keyName = text.substr(7);
      } else if (ModelBeginsWith(text, "SILENT")) {
        silent = true;
      } else if (ModelBeginsWith(text, "DESINSTALLATION:")) {
        maintenance = true;
        keyName = text.substr(16);
      }
    }
  }
  // The window is chosen by flag precedence, not by position on the line: CONFIG: beats
  // RACCOURCIS:, which beats DESINSTALLATION:. Example: "/DESINSTALLATION:a /CONFIG:b" gives the
  // wizard with the second member true and key "b". With none of the three, the wizard starts with
  // an empty key.
  maintenance::RepairWindowChoice Window() const {
    using maintenance::RepairWindow;
    if (singleApplication) return {RepairWindow::Wizard, true, keyName};
    if (restoreShortcuts) return {RepairWindow::RestoreShortcuts, false, keyName};
    if (maintenance) return {RepairWindow::Maintenance, false, keyName};
    return {RepairWindow::Wizard, false, {}};
  }
};

// The arguments are rejoined with single spaces, exactly as the test joins the line for
// IsInstallCommand. The result must be 8 bytes: '/' or a backslash, then INSTALL in any ASCII
// case. A '-' lead fails, and so does any extra argument, even an empty one: {"/INSTALL", ""}
// joins to 9 bytes.
bool ModelIsInstall(const Arguments& arguments) {
  std::string line;
  for (std::size_t i = 0; i < arguments.size(); ++i) line += (i ? " " : "") + arguments[i];
  return line.size() == 8 && (line[0] == '/' || line[0] == '\\') &&
         ModelBeginsWith(std::string_view(line).substr(1), "INSTALL");
}

// Random argument vectors: half of random bytes, half of keywords in random case, mutated.
class CommandLines {
 public:
  // With forProcesses set, NUL bytes are stripped. An argv string ends at its first NUL, so a
  // spawned program would otherwise see a shorter argument than the model did.
  explicit CommandLines(unsigned seed, bool forProcesses = false)
      : random_(seed), forProcesses_(forProcesses) {}

  Arguments Next() {
    // Zero to five arguments, each equally likely to be raw bytes or a mutated keyword.
    Arguments arguments(Below(6));
    for (std::string& argument : arguments) argument = Below(2) ? RandomBytes() : MutatedWord();
    // Tallyra's one accepted line, now and then, in every case and with both leads.
    if (Below(20) == 0) arguments = {std::string(1, "/\\-"[Below(3)]) + InRandomCase("INSTALL")};
    if (forProcesses_)
      for (std::string& argument : arguments) std::erase(argument, '\0');
    return arguments;
  }

 private:
  // Returns 0 to n-1 inclusive, so n must be at least 1.
  std::size_t Below(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
  }
  char AnyByte() { return static_cast<char>(Below(256)); }
  // Two slashes and two dashes make a switch lead four times in seven. A backslash, a space or 'x'
  // yields an argument that the parsers must skip.
  char Lead() { return "//--\\ x"[Below(7)]; }

  // Up to 23 bytes of any value, NUL included. Half of the non-empty ones get a lead, so random
  // text also reaches the switch path.
  std::string RandomBytes() {
    std::string bytes(Below(24), '\0');
    for (char& c : bytes) c = AnyByte();
    if (!bytes.empty() && Below(2)) bytes[0] = Lead();
    return bytes;
  }

  // Each ASCII letter is lowered with probability one half, giving mixed case such as "UnInStAll".
  std::string InRandomCase(std::string_view word) {
    std::string text(word);
    for (char& c : text)
      if (IsAsciiLetter(c) && Below(2)) c = static_cast<char>(c | 0x20);
    return text;
  }

  std::string MutatedWord() {
    std::string text = InRandomCase(kWords[Below(kWords.size())]);
    // Cases 0 to 3 damage the word; cases 4 and 5 keep it, so a third of the words stay whole and
    // should match.
    switch (Below(6)) {
      case 0: // one byte replaced, often by a byte that looks like a letter elsewhere
        if (!text.empty())
          text[Below(text.size())] = "\xC9\xE9\xD3\xF3\xB5\xFF\x9A\x8A i"[Below(11)];
        break;
      case 1:
        // Every keyword has at least 5 bytes and this case has not changed the word's length, so
        // there is always a byte to erase.
        text.erase(Below(text.size()), 1);
        break;
      case 2:
        text.insert(Below(text.size() + 1), 1, AnyByte());
        break;
      case 3:
        // Truncation to any length from empty to whole, which produces prefixes such as "SIL" that
        // must not match.
        text.resize(Below(text.size() + 1));
        break;
      default: // kept whole
        break;
    }
    if (Below(2)) text += RandomBytes(); // a value, or a longer word that still begins with it
    // The lead may be a non-switch byte, in which case both the parsers and the model skip the
    // argument.
    return Lead() + text;
  }

  std::mt19937 random_;
  bool forProcesses_;
};

// Printable ASCII is shown as it is and every other byte as \xNN, with each argument in brackets,
// so a failing line with NULs or high bytes can be read and rebuilt. The 5-byte buffer fits a
// backslash, 'x', two digits and the terminator.
std::string Shown(const Arguments& arguments) {
  std::string text;
  for (const std::string& argument : arguments) {
    text += " [";
    for (unsigned char c : argument) {
      char hex[5];
      std::snprintf(hex, sizeof hex, c >= 0x20 && c < 0x7f ? "%c" : "\\x%02x", c);
      text += hex;
    }
    text += "]";
  }
  return text;
}

// 10 000 lines per parser by default.
int Count() { return faults::LongRun() ? 1000000 : 10000; }

TEST(CommandLineFaults, ParsersAgreeWithTheRulesOnRandomCommandLines) {
  const unsigned seed = faults::Seed();
  const int count = Count();
  std::printf("command lines: seed %u, %d per parser\n", seed, count);
  CommandLines lines(seed);
  int installs = 0, updateFlags = 0, repairFlags = 0;
  for (int i = 0; i < count; ++i) {
    const Arguments arguments = lines.Next();

    maintenance::UpdateCommandLine update;
    update.ParseArguments(arguments);
    const UpdateModel updateModel(arguments);
    ASSERT_TRUE(update.silent == updateModel.silent && update.uninstall == updateModel.uninstall &&
                update.programGiven == updateModel.programGiven &&
                update.programName == updateModel.programName)
        << "KavelUpdate, line " << i << ":" << Shown(arguments);
    // The bools add as 0 or 1; these tallies feed the reach checks at the end.
    updateFlags += updateModel.silent + updateModel.uninstall + updateModel.programGiven;

    maintenance::CRepairCommandLineInfo repair;
    repair.ParseArguments(arguments);
    const RepairModel repairModel(arguments);
    ASSERT_TRUE(repair.restoreShortcuts == repairModel.restoreShortcuts &&
                repair.uninstall == repairModel.uninstall &&
                repair.singleApplication == repairModel.singleApplication &&
                repair.silent == repairModel.silent &&
                repair.maintenance == repairModel.maintenance &&
                repair.keyName == repairModel.keyName &&
                maintenance::ChooseRepairWindow(repair) == repairModel.Window())
        << "KavelRepair, line " << i << ":" << Shown(arguments);
    repairFlags += repairModel.restoreShortcuts + repairModel.uninstall +
                   repairModel.singleApplication + repairModel.silent + repairModel.maintenance;

    std::string line;
    // The same space-joining as ModelIsInstall, so IsInstallCommand sees exactly the line the
    // model judged.
    for (std::size_t a = 0; a < arguments.size(); ++a) line += (a ? " " : "") + arguments[a];
    const bool install = ModelIsInstall(arguments);
    ASSERT_EQ(tallyra::IsInstallCommand(line), install)
        << "Tallyra, line " << i << ":" << Shown(arguments);
    installs += install;
  }
  // The generator must reach the keywords, or the comparison proves little.
  std::printf("command lines: %d flags set for KavelUpdate, %d for KavelRepair, %d installs\n",
              updateFlags, repairFlags, installs);
  // With 10 000 lines the thresholds are 500 flags per parser and 100 installs. The injection at
  // the top of Next alone gives about 10 000 / 20 × 2/3 ≈ 333 accepted installs.
  EXPECT_GT(updateFlags, count / 20);
  EXPECT_GT(repairFlags, count / 20);
  EXPECT_GT(installs, count / 100);
}

// If the file cannot be opened, nothing is copied and the result is "". The quiet check below
// relies on that after the messages file has been removed.
std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The wizards as processes, with the lock of each held by the test: an interactive start shows
// the "already running" message and ends, a "SILENT" one ends without a word, an "UNINSTALL" one
// finds an application still registered and removes nothing.
TEST(CommandLineFaults, WizardsStartedWithRandomCommandLinesEndAsTheirSwitchesSay) {
  test_support::TempFolder folder;
  const std::string runtime = folder.MakeFolder("run");
  ::chmod(runtime.c_str(), 0700);
  // The test's own environment points at the same runtime folder as the children's, so the locks
  // it takes below are the ones the children look for.
  test_support::EnvironmentValue runtimeDir("XDG_RUNTIME_DIR", runtime);
  const std::string storePath = folder.File("registry.db");
  {
    platform::RegistryStore store(storePath);
    for (const char* key :
         {"Software\\Apps Kavel\\KavelRepair\\Demo", "Software\\Apps Kavel\\KavelUpdate\\Demo"}) {
      platform::RegKey app;
      ASSERT_EQ(store.CreateKey(platform::Hive::LocalMachine, key, app), platform::RegResult::Ok);
    }
  }
  // Both locks stay held until the test ends, so every spawned program meets a taken
  // single-instance lock.
  platform::InstanceLock repairLock, updateLock;
  ASSERT_EQ(repairLock.Acquire(maintenance::kRepairMutexName),
            platform::InstanceLockResult::Acquired);
  ASSERT_EQ(updateLock.Acquire(maintenance::kUpdateMutexName),
            platform::InstanceLockResult::Acquired);

  const unsigned seed = faults::Seed();
  const int runs = faults::LongRun() ? 400 : 40;
  std::printf("wizard processes: seed %u, %d runs per program\n", seed, runs);
  // forProcesses is set, so the arguments carry no NUL bytes that argv could not pass.
  CommandLines lines(seed, true);
  const std::string messages = folder.File("messages");
  std::vector<std::string> environment = {"SOLVANE_REGISTRY=" + storePath,
                                          "SOLVANE_SYSTEM_REGISTRY=",
                                          "XDG_RUNTIME_DIR=" + runtime,
                                          "XDG_STATE_HOME=" + folder.MakeFolder("state"),
                                          "SOLVANE_RECORD_MESSAGES=" + messages,
                                          "SOLVANE_UPDATE_MIRROR=http://127.0.0.1:9",
                                          "SOLVANE_UPDATE_SERVER=http://127.0.0.1:9",
                                          "QT_QPA_PLATFORM=offscreen",
                                          "ASAN_OPTIONS=detect_leaks=0"};
  std::vector<char*> envp;
  // envp points into the strings of environment, so that vector must not grow or be destroyed
  // while envp is in use.
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);

  const struct {
    const char* path;
    const char* alreadyRunning;
  } programs[] = {
      {KAVELREPAIR_PATH, "Stop Ok KavelRepair: KavelRepair est d\xE9j\xE0 ex\xE9"},
      {KAVELUPDATE_PATH, "Stop Ok KavelUpdate: KavelUpdate est d\xE9j\xE0 ex\xE9"},
  };
  for (const auto& program : programs) {
    for (int run = 0; run < runs; ++run) {
      Arguments arguments = lines.Next();
      SCOPED_TRACE(std::string(program.path) + Shown(arguments));
      // Either flag in the model means the program must say nothing. Since the choice comes from
      // the model, each run also checks that the program reads its line as the model does.
      bool quiet = false;
      if (program.path == std::string_view(KAVELREPAIR_PATH)) {
        const RepairModel model(arguments);
        quiet = model.uninstall || model.silent;
      } else {
        const UpdateModel model(arguments);
        quiet = model.uninstall || model.silent;
      }
      // The messages file is removed first, so an empty read means this run wrote nothing.
      std::filesystem::remove(messages);
      // argv[0] is the program path. The arguments are passed as char* because posix_spawn takes a
      // char* const array.
      std::vector<char*> argv{const_cast<char*>(program.path)};
      for (std::string& argument : arguments) argv.push_back(argument.data());
      argv.push_back(nullptr);
      pid_t pid = -1;
      ASSERT_EQ(posix_spawn(&pid, program.path, nullptr, nullptr, argv.data(), envp.data()), 0);
      // The exit code must be 0. WaitWithin gives -1 and kills the child if it is still running
      // after 30 s.
      ASSERT_EQ(faults::WaitWithin(pid, 30s), 0);
      const std::string said = ReadWhole(messages);
      if (quiet) {
        EXPECT_EQ(said, "");
      } else {
        // rfind at position 0 is a starts-with test; the newline count below then asks for exactly
        // one message.
        EXPECT_EQ(said.rfind(program.alreadyRunning, 0), 0u) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
      }
      // The program's own file must still be there after every run, uninstall runs included.
      ASSERT_TRUE(std::filesystem::exists(program.path));
    }
  }
  // After all runs, the Demo key still opens, so no uninstall run removed it.
  platform::RegistryStore store(storePath);
  platform::RegKey app;
  EXPECT_EQ(store.OpenKey(platform::Hive::LocalMachine, "Software\\Apps Kavel\\KavelUpdate\\Demo",
                          platform::KeyAccess::Read, app),
            platform::RegResult::Ok);
}

// KavelRepair restoring the shortcuts of check files shaped as an attacker would shape them
// (names cut by NUL bytes, control characters, markup, paths and long names, names of the user's
// files and of links): the user's file, the link and the file it leads to stay byte for byte, and
// nothing is written outside the shortcut folders.
TEST(CommandLineFaults, HostileCheckFilesRestoreShortcutsWithoutTouchingTheUsersFiles) {
  test_support::TempFolder folder;
  const std::string home = folder.MakeFolder("home");
  const std::string desktop = folder.MakeFolder("home/Desktop");
  const std::string outside = folder.Write("outside/target.desktop", "[Desktop Entry]\nName=x\n");
  const std::string thesis = folder.Write("home/Desktop/thesis.odt", "PK\x03\x04 th\xE8se");
  const std::string notes = folder.Write("home/Desktop/notes.desktop", "[Desktop Entry]\n");
  // The link sits among the shortcuts, but its target lies outside home; both must survive every
  // run unchanged.
  std::filesystem::create_symlink(outside, desktop + "/linked.desktop");
  const std::string check = folder.File("hostile.chk");
  const std::string storePath = folder.File("registry.db");
  {
    platform::RegistryStore store(storePath);
    platform::RegKey app;
    ASSERT_EQ(store.CreateKey(platform::Hive::LocalMachine,
                              "Software\\Apps Kavel\\KavelRepair\\Demo", app),
              platform::RegResult::Ok);
    // The default value, Chemin and FichierConfig give the application a name and a folder, and
    // point it at the check file that each run rewrites.
    ASSERT_EQ(app.SetValue("", "Demo 1.0"), platform::RegResult::Ok);
    ASSERT_EQ(app.SetValue("Chemin", folder.MakeFolder("app")), platform::RegResult::Ok);
    ASSERT_EQ(app.SetValue("FichierConfig", check), platform::RegResult::Ok);
  }
  const std::string messages = folder.File("messages");
  std::vector<std::string> environment = {"SOLVANE_REGISTRY=" + storePath,
                                          "SOLVANE_SYSTEM_REGISTRY=",
                                          "HOME=" + home,
                                          "XDG_RUNTIME_DIR=" + folder.MakeFolder("run"),
                                          "XDG_STATE_HOME=" + folder.MakeFolder("state"),
                                          "SOLVANE_RECORD_MESSAGES=" + messages,
                                          "QT_QPA_PLATFORM=offscreen",
                                          "ASAN_OPTIONS=detect_leaks=0"};
  std::vector<char*> envp;
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  ::chmod(folder.File("run").c_str(), 0700);

  // Each check-file line is built as key, name, an optional run of 300 'L', ",bin/prog,", a second
  // name, then CRLF.
  const std::string_view keys[] = {"BUREAU=", "RACCOURCIS=", "QUICK=", "GROUPEPROGRAMME="};
  // Explicit lengths keep the embedded NUL bytes. The last name is split into two literals so the
  // hex escape ends before the following letter.
  const std::string_view names[] = {std::string_view("thesis.odt\0", 11),
                                    "thesis.odt",
                                    "notes",
                                    "linked",
                                    std::string_view("nul\0.menu", 9),
                                    "a\x01b",
                                    "<img src=\"file:///dev/zero\">",
                                    "../../outside/target",
                                    "..",
                                    "x\\y",
                                    "\x1B[31mrouge",
                                    "file:///etc/passwd",
                                    "Entr\xE9"
                                    "e"};
  const unsigned seed = faults::Seed();
  std::mt19937 random(seed);
  const int runs = faults::LongRun() ? 200 : 20;
  std::printf("hostile check files: seed %u, %d runs\n", seed, runs);
  // Picks a uniform index over either array; std::size fits both.
  const auto pick = [&random](const auto& list) {
    return list[std::uniform_int_distribution<size_t>(0, std::size(list) - 1)(random)];
  };
  for (int run = 0; run < runs; ++run) {
    std::string text;
    for (int line = 0; line < 12; ++line) {
      text += pick(keys);
      text += pick(names);
      if (random() % 4 == 0) text += std::string(300, 'L');
      text += ",bin/prog,";
      text += pick(names);
      text += "\r\n";
    }
    { std::ofstream(check, std::ios::binary) << text; }
    SCOPED_TRACE("run " + std::to_string(run));
    std::filesystem::remove(messages);
    char program[] = KAVELREPAIR_PATH;
    char argument[] = "/RACCOURCIS:Demo";
    char* argv[] = {program, argument, nullptr};
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, program, nullptr, nullptr, argv, envp.data()), 0);
    ASSERT_EQ(faults::WaitWithin(pid, 30s), 0);
    // Even with every entry hostile, the run must still report a restoration in its messages.
    EXPECT_NE(ReadWhole(messages).find("restaur"), std::string::npos) << ReadWhole(messages);
    EXPECT_EQ(ReadWhole(thesis), "PK\x03\x04 th\xE8se");
    EXPECT_EQ(ReadWhole(notes), "[Desktop Entry]\n");
    EXPECT_EQ(ReadWhole(outside), "[Desktop Entry]\nName=x\n");
    // The link must remain a link, not be replaced by a regular file.
    EXPECT_TRUE(std::filesystem::is_symlink(desktop + "/linked.desktop"));
    std::error_code error;
    // The error_code form ends the walk on the first error instead of throwing.
    for (std::filesystem::recursive_directory_iterator it(folder.Path(), error), end;
         !error && it != end; it.increment(error)) {
      const std::string path = it->path().string();
      // Skipped are the files the test itself made or the programs keep (state, run, messages, and
      // the store with any side file that shares its name as a prefix); every other regular file
      // must be a shortcut.
      if (!it->is_regular_file() || path == thesis || path == outside || path == check ||
          path.starts_with(folder.File("state")) || path.starts_with(folder.File("run")) ||
          path == messages || path.starts_with(storePath))
        continue;
      // Every other regular file must be a shortcut-type file somewhere under home.
      EXPECT_TRUE(
          path.starts_with(home + "/") &&
          (path.ends_with(".desktop") || path.ends_with(".directory") || path.ends_with(".menu")))
          << path;
      // No path may contain a control byte below 0x20.
      EXPECT_EQ(std::count_if(path.begin(), path.end(),
                              [](char c) { return static_cast<unsigned char>(c) < 0x20; }),
                0)
          << path;
    }
  }
}

} // namespace
