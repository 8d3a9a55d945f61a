// Every file writer of the suite run as a real process and made to fail: killed with SIGKILL at a
// random moment, out of disk space (a preloaded library that fails writes with ENOSPC after a
// number of bytes) and over the file-size limit (RLIMIT_FSIZE in the child). Afterwards what it
// wrote is either as it was or wholly the new version, a failure is reported as one, and the next
// run leaves no scratch file behind.
//
// Short by default; SOLVANE_LONG_FAULTS=1 kills each writer 200 times and tries more disk sizes.
// The kill moments come from a seed printed at the start (SOLVANE_FAULT_SEED replays one).

#include "colorohm/app/Settings.h"
#include "colorohm/model/BitmapFile.h"
#include "maintenance/common/AppRegistry.h"
#include "maintenance/repair/Shortcuts.h"
#include "platform/registry/Registry.h"
#include "tallyra/core/Conversion.h"
#include "tallyra/core/Export.h"
#include "tallyra/core/SettingsStore.h"
#include "tests/faults_writers/Variants.h"
#include "tests/support/TempFolder.h"
#include "tests/tallyra_core/DataFiles.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

namespace faults {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Files = std::map<std::string, std::string>; // relative path → bytes

bool LongVariant() {
  const char* value = std::getenv("SOLVANE_LONG_FAULTS");
  return value != nullptr && std::string(value) == "1";
}

unsigned Seed() {
  static const unsigned seed = [] {
    const char* given = std::getenv("SOLVANE_FAULT_SEED");
    const unsigned s = given != nullptr ? static_cast<unsigned>(std::strtoul(given, nullptr, 10))
                                        : std::random_device()();
    std::printf("fault seed %u (SOLVANE_FAULT_SEED=%u replays it)\n", s, s);
    return s;
  }();
  return seed;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Every regular file below folder with its bytes.
Files Snapshot(const std::string& folder) {
  Files files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file())
      files[fs::relative(entry.path(), folder).string()] = ReadAll(entry.path().string());
  return files;
}

std::vector<std::string> Names(const Files& files) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : files) names.push_back(name);
  return names;
}

// Puts folder back to exactly the files given.
void Restore(const std::string& folder, const Files& files) {
  for (const auto& [name, bytes] : Snapshot(folder))
    if (!files.contains(name)) fs::remove(folder + "/" + name);
  for (const auto& [name, bytes] : files) tallyra::test::WriteFile(folder + "/" + name, bytes);
}

struct Faults {
  std::optional<long long> diskBytes = {};            // ENOSPC once this many bytes are written
  std::optional<rlim_t> fileSize = {};                // RLIMIT_FSIZE
  std::optional<std::chrono::microseconds> kill = {}; // SIGKILL after this long
};

struct Ending {
  int exitCode = -1; // -1 when ended by a signal
  std::string output;
};

Ending RunWriter(const std::vector<std::string>& command, const Faults& faults = {}) {
  int out[2];
  if (::pipe(out) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(out[1], 1);
    ::dup2(out[1], 2);
    ::close(out[0]);
    ::close(out[1]);
    if (faults.diskBytes) {
      ::setenv("LD_PRELOAD", FULL_DISK_LIBRARY, 1);
      ::setenv("SOLVANE_DISK_BYTES", std::to_string(*faults.diskBytes).c_str(), 1);
      // A sanitized writer has its runtime first otherwise; the preloaded library only wraps.
      const char* asan = std::getenv("ASAN_OPTIONS");
      ::setenv("ASAN_OPTIONS",
               (std::string(asan ? asan : "") + ":verify_asan_link_order=0").c_str(), 1);
    }
    if (faults.fileSize) {
      ::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{*faults.fileSize, *faults.fileSize};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  if (faults.kill) {
    std::this_thread::sleep_for(*faults.kill);
    ::kill(child, SIGKILL);
  }
  Ending run;
  char buffer[4096];
  // A helper process the writer started may outlive it and hold the pipe until it is done.
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    run.output.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(out[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

enum class State { Before, After, Mixed, Torn };

const char* StateName(State s) {
  switch (s) {
    case State::Before:
      return "as before";
    case State::After:
      return "wholly new";
    case State::Mixed:
      return "some files new, each whole";
    case State::Torn:
      return "TORN";
  }
  return "";
}

std::ostream& operator<<(std::ostream& out, State state) { return out << StateName(state); }

// One writer: how to set up its old state in a folder, the command that writes the new one, and
// how to tell what the folder holds afterwards.
struct Writer {
  std::string name;
  std::function<void(const std::string& folder)> prepare;
  std::function<std::vector<std::string>(const std::string& folder)> command;
  // Looks at what the writer is about (nullopt: compare every file with the two snapshots).
  std::function<std::optional<State>(const std::string& folder)> look = {};
  std::string failureText = {}; // what the writer prints when it fails, if it says anything
  long long newBytes = 0;       // the least a successful run writes; 0: its largest file
  bool piecewise = false;       // several files, each replaced on its own
  // For a piecewise writer: whether bytes at name are a whole file of its own making that is
  // neither the old nor the final version (one it wrote on the way, or in another place).
  std::function<bool(const std::string& name, const std::string& bytes, const Files& after)>
      wholeOnTheWay = {};
};

class WriterFaults : public ::testing::TestWithParam<Writer> {
 protected:
  void SetUp() override {
    Seed();
    GetParam().prepare(folder_.Path());
    before_ = Snapshot(folder_.Path());
    const auto start = Clock::now();
    const Ending first = RunWriter(Command());
    duration_ = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    after_ = Snapshot(folder_.Path());
    ASSERT_NE(after_, before_);
    newBytes_ = GetParam().newBytes;
    for (const auto& [name, bytes] : after_)
      if (GetParam().newBytes == 0 && (!before_.contains(name) || before_.at(name) != bytes))
        newBytes_ = std::max<long long>(newBytes_, static_cast<long long>(bytes.size()));
    Restore(folder_.Path(), before_);
  }

  std::vector<std::string> Command() const { return GetParam().command(folder_.Path()); }

  // The files the writer changes tell: each must be its old or its new version. A file it
  // creates may be missing or must be whole; one that it does not touch must stay as it was.
  State Look() const {
    if (GetParam().look) {
      if (const std::optional<State> state = GetParam().look(folder_.Path())) return *state;
    }
    const Files now = Snapshot(folder_.Path());
    bool changesFiles = false;
    for (const auto& [name, bytes] : before_)
      changesFiles |= after_.contains(name) && after_.at(name) != bytes;
    bool old = false;
    bool made = false;
    Files all = before_;
    all.insert(after_.begin(), after_.end());
    // Files of a piecewise writer found in neither version; scratch files (hidden) are left to
    // the check of what the next run leaves.
    for (const auto& [name, bytes] : now)
      if (GetParam().piecewise && !fs::path(name).filename().string().starts_with("."))
        all.insert({name, bytes});
    for (const auto& [name, unused] : all) {
      const auto was = before_.find(name);
      const auto will = after_.find(name);
      const auto is = now.find(name);
      const bool existed = was != before_.end();
      torn_ = name;
      if (existed && will != after_.end() && was->second == will->second) {
        if (is == now.end() || is->second != was->second) return State::Torn;
        continue;
      }
      const bool votes = existed || !changesFiles || GetParam().piecewise;
      if (is == now.end()) {
        if (existed) return State::Torn;
        old |= votes;
      } else if (existed && is->second == was->second) {
        old = true;
      } else if (will != after_.end() && is->second == will->second) {
        made |= votes;
      } else if (GetParam().piecewise && GetParam().wholeOnTheWay &&
                 GetParam().wholeOnTheWay(name, is->second, after_)) {
        made = true;
      } else {
        return State::Torn;
      }
    }
    torn_ = "old and new files together";
    if (old && made) return GetParam().piecewise ? State::Mixed : State::Torn;
    return made ? State::After : State::Before;
  }

  // What a run under faults must have left: reported success only with the new version in place,
  // a failure with the old one, and no file but the writer's own.
  void CheckOutcome(const Ending& run, const std::string& what) {
    const State state = Look();
    const std::vector<std::string> names = Names(Snapshot(folder_.Path()));
    if (run.exitCode == 0) {
      EXPECT_TRUE(state == State::After || (GetParam().piecewise && state != State::Torn))
          << what << ": reported success, left " << StateName(state) << " " << torn_;
      if (!GetParam().piecewise) {
        EXPECT_EQ(names, Names(after_)) << what;
      }
      // Each file the writer says it wrote is there whole.
      std::istringstream written(GetParam().piecewise ? run.output : "");
      for (std::string path; std::getline(written, path);) {
        const std::string name = fs::relative(path, folder_.Path()).string();
        const std::string bytes = ReadAll(path);
        EXPECT_TRUE((after_.contains(name) && bytes == after_.at(name)) ||
                    GetParam().wholeOnTheWay(name, bytes, after_))
            << what << ": " << path;
      }
    } else {
      EXPECT_EQ(run.exitCode, 1) << what << "\n" << run.output;
      EXPECT_EQ(state, State::Before)
          << what << ": failed, left " << StateName(state) << " " << torn_;
      EXPECT_EQ(names, Names(before_)) << what;
      if (!GetParam().failureText.empty()) {
        EXPECT_NE(run.output.find(GetParam().failureText), std::string::npos) << what << "\n"
                                                                              << run.output;
      }
    }
  }

  test_support::TempFolder folder_;
  Files before_;
  Files after_;
  std::chrono::microseconds duration_{};
  long long newBytes_ = 0;
  mutable std::string torn_; // what made the last look torn
};

void PrintTo(const Writer& writer, std::ostream* out) { *out << writer.name; }

TEST_P(WriterFaults, KilledAtRandomMomentsLeavesOldOrNewAndTheNextRunCleansUp) {
  const int kills = LongVariant() ? 200 : 15;
  std::mt19937 random(Seed() ^ static_cast<unsigned>(std::hash<std::string>()(GetParam().name)));
  // Moments spread over the whole run, a little beyond its end as measured once.
  std::uniform_int_distribution<long> moment(0, duration_.count() * 5 / 4 + 500);
  std::map<State, int> seen;
  for (int i = 0; i < kills; ++i) {
    Restore(folder_.Path(), before_);
    const auto at = std::chrono::microseconds(moment(random));
    RunWriter(Command(), {.kill = at});
    const State state = Look();
    ++seen[state];
    EXPECT_NE(state, State::Torn) << "killed after " << at.count() << " µs: " << torn_;
    const Ending next = RunWriter(Command());
    EXPECT_EQ(next.exitCode, 0) << next.output;
    EXPECT_NE(Look(), State::Before) << "run after a kill at " << at.count() << " µs";
    EXPECT_EQ(Names(Snapshot(folder_.Path())), Names(after_))
        << "left behind by a kill at " << at.count() << " µs and the next run";
  }
  std::printf("%s: %d kills (run %ld µs):", GetParam().name.c_str(), kills,
              static_cast<long>(duration_.count()));
  for (const auto& [state, count] : seen) std::printf(" %d %s;", count, StateName(state));
  std::printf("\n");
}

TEST_P(WriterFaults, DiskFullIsAFailureThatChangesNothing) {
  const long long size = newBytes_;
  std::vector<long long> budgets{0, 1, 4095, size / 2, size - 1};
  if (LongVariant())
    for (long long n = 1; n < size; n = n * 3 + 7) budgets.push_back(n);
  int failed = 0;
  for (const long long budget : budgets) {
    if (budget < 0) continue;
    Restore(folder_.Path(), before_);
    const Ending run = RunWriter(Command(), {.diskBytes = budget});
    CheckOutcome(run, "disk full after " + std::to_string(budget) + " bytes");
    if (!GetParam().piecewise) {
      EXPECT_NE(run.exitCode, 0) << budget << " bytes sufficed";
    }
    failed += run.exitCode != 0;
  }
  Restore(folder_.Path(), before_);
  const Ending roomy = RunWriter(Command(), {.diskBytes = size * 4 + (8 << 20)});
  EXPECT_EQ(roomy.exitCode, 0) << roomy.output;
  CheckOutcome(roomy, "disk with room");
  std::printf("%s: %zu disk sizes, %d reported a failure\n", GetParam().name.c_str(),
              budgets.size() + 1, failed);
}

TEST_P(WriterFaults, FileSizeLimitIsAFailureThatChangesNothing) {
  const long long size = newBytes_;
  for (const long long limit : {0LL, 1LL, 4096LL, size / 2}) {
    Restore(folder_.Path(), before_);
    const Ending run = RunWriter(Command(), {.fileSize = static_cast<rlim_t>(limit)});
    CheckOutcome(run, "file-size limit " + std::to_string(limit));
    if (!GetParam().piecewise) {
      EXPECT_NE(run.exitCode, 0) << "limit " << limit << " sufficed";
    }
  }
}

// --- the writers ---

Writer AtomicReplacement() {
  return {.name = "WriteFileAtomically",
          .prepare =
              [](const std::string& f) {
                tallyra::test::WriteFile(f + "/cible.bin", std::string(1 << 20, 'a'));
              },
          .command = [](const std::string& f) -> std::vector<std::string> {
            return {FAULT_WRITER, "atomic", f + "/cible.bin", std::to_string(3 << 20), "b"};
          },
          .newBytes = 3 << 20};
}

Writer ColorohmBitmap() {
  constexpr int kWidth = 900, kHeight = 700;
  return {.name = "ColorohmBitmap",
          .prepare =
              [](const std::string& f) {
                tallyra::test::WriteFile(
                    f + "/r\xC3\xA9sistance.bmp",
                    colorohm::EncodeBitmapFile(40, 20, 24, Picture(40, 20, 1)));
              },
          .command = [](const std::string& f) -> std::vector<std::string> {
            return {FAULT_WRITER,
                    "bitmap",
                    f + "/r\xC3\xA9sistance.bmp",
                    std::to_string(kWidth),
                    std::to_string(kHeight),
                    "24",
                    "2"};
          },
          .newBytes = 54 + colorohm::BitmapRowBytes(kWidth, 24) * kHeight};
}

std::vector<tallyra::ResultRecord> Records(const std::string& name, int count) {
  std::vector<tallyra::ResultRecord> records;
  for (int i = 0; i < count; ++i)
    records.push_back(tallyra::test::MakeRecord(name + " " + std::to_string(i % 53),
                                                "Quiz " + std::to_string(i % 7), i % 101,
                                                "12/05/2004 14:30:00", 3));
  return records;
}

// The data file is its old bytes followed by whole imports: none, one, or (after the next run)
// two of them.
Writer TallyraImport() {
  static const std::string data = tallyra::test::DataText(Records("El\xE8ve", 300));
  static const std::string source = tallyra::test::DataText(Records("Import", 400));
  return {.name = "TallyraImport",
          .prepare =
              [](const std::string& f) {
                tallyra::test::WriteFile(f + "/mt.dat", data);
                tallyra::test::WriteFile(f + "/source.dat", source);
              },
          .command = [](const std::string& f) -> std::vector<std::string> {
            return {TALLYRA_CLI, "import", f + "/mt.dat", f + "/source.dat"};
          },
          .look = [](const std::string& f) -> std::optional<State> {
            const std::string now = ReadAll(f + "/mt.dat");
            const std::string records = source.substr(5); // after "1.4\r\n"
            if (!now.starts_with(data)) return State::Torn;
            std::size_t at = data.size();
            int imports = 0;
            for (; at < now.size() && now.compare(at, records.size(), records) == 0;
                 at += records.size())
              ++imports;
            if (at != now.size()) return State::Torn;
            return imports == 0 ? State::Before : State::After;
          },
          .failureText =
              "impossible d'\xC3\xA9"
              "crire",
          .newBytes = static_cast<long long>(source.size() - 5)};
}

std::string OldFormatFile(int records) {
  std::string text = "1.0\r\n";
  for (int i = 0; i < records; ++i)
    text += "Dupont " + std::to_string(i % 97) + "\r\n " + std::to_string(i % 3) +
            "\r\nCalcul\r\n\r\n " + std::to_string(i % 101) + "\r\n12/05/2004 14:30:00\r\n";
  return text;
}

Writer TallyraConversion() {
  static const std::string old = OldFormatFile(20000);
  return {.name = "TallyraConversion",
          .prepare = [](const std::string& f) { tallyra::test::WriteFile(f + "/mt.dat", old); },
          .command = [](const std::string& f) -> std::vector<std::string> {
            return {TALLYRA_CLI, "convert", f + "/mt.dat"};
          },
          .failureText = "impossible de convertir"};
}

Writer TallyraExport(const std::string& command, const std::string& file) {
  static const std::string data = tallyra::test::DataText(Records("\xC9l\xE8ve", 6000));
  return {.name = "Tallyra " + command,
          .prepare =
              [file](const std::string& f) {
                tallyra::test::WriteFile(f + "/mt.dat", data);
                tallyra::test::WriteFile(f + "/" + file, "ancien export\r\n");
              },
          .command = [command, file](const std::string& f) -> std::vector<std::string> {
            return {TALLYRA_CLI, command, f + "/mt.dat", f + "/" + file};
          },
          .failureText =
              "impossible d'\xC3\xA9"
              "crire"};
}

// Tallyra's "Exporter": the data file copied over an earlier copy.
Writer TallyraDataCopy() {
  static const std::string data = tallyra::test::DataText(Records("\xC9l\xE8ve", 6000));
  return {.name = "Tallyra data copy",
          .prepare =
              [](const std::string& f) {
                tallyra::test::WriteFile(f + "/mt.dat", data);
                tallyra::test::WriteFile(f + "/copie.dat", "ancienne copie\r\n");
              },
          .command = [](const std::string& f) -> std::vector<std::string> {
            return {FAULT_WRITER, "copy-data", f + "/mt.dat", f + "/copie.dat"};
          }};
}

// Colorohm registered for KavelRepair with a check file naming shortcuts of every kind, one
// desktop entry already there from an earlier restoration.
Writer Shortcuts() {
  return {.name = "KavelRepairShortcuts",
          .prepare =
              [](const std::string& f) {
                const std::string check = f + "/Colorohm.chk";
                tallyra::test::WriteFile(
                    check,
                    "GROUPEPROGRAMME=Solvane Colorohm\r\n"
                    "RACCOURCIS=Colorohm,bin/Colorohm,Calculateur de code couleur\r\n"
                    "RACCOURCIS=D\xE9sinstaller,Uninstall.EXE,Supprime Colorohm\r\n"
                    "RACCOURCIS=Mise \xE0 jour,update.exe\r\n"
                    "BUREAU=Colorohm,bin/Colorohm,Calculateur\r\n"
                    "QUICK=Colorohm,bin/Colorohm\r\n");
                tallyra::test::WriteFile(f + "/home/Bureau/Colorohm.desktop",
                                         "[Desktop Entry]\nType=Application\nName=Colorohm\n"
                                         "Exec=/ancien/Colorohm\n" +
                                             std::string(maintenance::kRestoredMarker) + "\n");
                platform::RegistryStore store(f + "/registry.db");
                const auto set = [&](std::string_view path, const std::string& name,
                                     const std::string& value) {
                  platform::RegKey key;
                  ASSERT_EQ(store.CreateKey(platform::Hive::LocalMachine, path, key),
                            platform::RegResult::Ok);
                  ASSERT_EQ(key.SetValue(name, value), platform::RegResult::Ok);
                };
                const std::string key = std::string(maintenance::kRepairRootKey) + "\\Colorohm";
                set(key, "Chemin", "/opt/Colorohm");
                set(key, std::string(maintenance::kUninstallerValue), "/opt/Colorohm/desinstaller");
                set(key, "FichierConfig", check);
                set(maintenance::kUpdateRootKey, "Chemin", "/usr/bin/KavelUpdate");
              },
          .command = [](const std::string& f) -> std::vector<std::string> {
            return {FAULT_WRITER, "shortcuts", f + "/registry.db", "Colorohm", f + "/home"};
          },
          .piecewise = true,
          .wholeOnTheWay =
              [](const std::string& name, const std::string& bytes, const Files& after) {
                // A menu cut short by the fault lists the entries written before it: the final
                // menu without the others.
                if (name.ends_with(".menu") && after.contains(name)) {
                  std::istringstream lines(after.at(name));
                  std::string kept;
                  for (std::string line; std::getline(lines, line);)
                    if (line.find("<Filename>") == std::string::npos ||
                        bytes.find(line + "\n") != std::string::npos)
                      kept += line + "\n";
                  return kept == bytes;
                }
                // An entry whose group could not be made lies where entries without a group go.
                const std::string file = fs::path(name).filename().string();
                for (const auto& [made, text] : after)
                  if (fs::path(made).filename() == file && text == bytes) return true;
                return false;
              }};
}

// A settings save is one transaction of the store: the store reads as the old settings or the new
// ones, whatever its file bytes.
Writer TallyraSettingsSave() {
  return {.name = "TallyraSaveSettings",
          .prepare =
              [](const std::string& f) {
                platform::RegistryStore store(f + "/registry.db");
                tallyra::SaveSettings(store, TallyraSettings(0), TallyraExePath(0));
              },
          .command = [](const std::string& f) -> std::vector<std::string> {
            return {FAULT_WRITER, "tallyra-settings", f + "/registry.db", "1"};
          },
          .look = [](const std::string& f) -> std::optional<State> {
            platform::RegistryStore store(f + "/registry.db");
            const tallyra::Settings read = tallyra::ReadSettings(store);
            const std::string exe = tallyra::RegReadString(store, "Chemin EXE");
            if (SameTallyraSettings(read, TallyraSettings(0)) && exe == TallyraExePath(0))
              return State::Before;
            if (SameTallyraSettings(read, TallyraSettings(1)) && exe == TallyraExePath(1))
              return State::After;
            return State::Torn;
          },
          .newBytes = 4096};
}

Writer ColorohmSettingsSave() {
  return {.name = "ColorohmSaveSettings",
          .prepare =
              [](const std::string& f) {
                platform::RegistryStore store(f + "/registry.db");
                colorohm::SettingsRecord record = ColorohmSettings(0);
                colorohm::ExchangeSettings(store, record, colorohm::Exchange::Save);
              },
          .command = [](const std::string& f) -> std::vector<std::string> {
            return {FAULT_WRITER, "colorohm-settings", f + "/registry.db", "1"};
          },
          .look = [](const std::string& f) -> std::optional<State> {
            platform::RegistryStore store(f + "/registry.db");
            // Every value is read over a record that differs from both versions in each of them.
            colorohm::SettingsRecord read = ColorohmSettings(2);
            colorohm::ExchangeSettings(store, read, colorohm::Exchange::Load);
            if (read == ColorohmSettings(0)) return State::Before;
            if (read == ColorohmSettings(1)) return State::After;
            return State::Torn;
          },
          .newBytes = 4096};
}

INSTANTIATE_TEST_SUITE_P(Writers, WriterFaults,
                         ::testing::Values(AtomicReplacement(), ColorohmBitmap(), TallyraImport(),
                                           TallyraConversion(),
                                           TallyraExport("export-txt", "r\xC3\xA9sultats.txt"),
                                           TallyraExport("export-html", "r\xC3\xA9sultats.html"),
                                           TallyraExport("export-csv", "r\xC3\xA9sultats.csv"),
                                           TallyraDataCopy(), Shortcuts(), TallyraSettingsSave(),
                                           ColorohmSettingsSave()),
                         [](const ::testing::TestParamInfo<Writer>& info) {
                           std::string name;
                           for (char c : info.param.name)
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           return name;
                         });

} // namespace
} // namespace faults

namespace faults {
namespace {

// A conversion killed after it linked the original to "mt.dat.old" and before its rename leaves
// the file unconverted with that link beside it; the next conversion takes the link as its
// backup instead of adding "mt.dat.old.2".
TEST(ConversionAfterAKill, BackupLeftByAKilledConversionIsNotDoubled) {
  test_support::TempFolder folder;
  const std::string old = OldFormatFile(3);
  const std::string data = folder.Write("mt.dat", old);
  ASSERT_EQ(::link(data.c_str(), (data + ".old").c_str()), 0);
  const Ending run = RunWriter({TALLYRA_CLI, "convert", data});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(Names(Snapshot(folder.Path())), (std::vector<std::string>{"mt.dat", "mt.dat.old"}));
  EXPECT_EQ(ReadAll(data + ".old"), old);
  EXPECT_TRUE(ReadAll(data).starts_with("1.4\r\n"));
}

} // namespace
} // namespace faults
