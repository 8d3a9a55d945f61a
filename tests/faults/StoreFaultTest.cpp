// The settings store written by several processes at once while one of them is killed with
// SIGKILL at a random moment: afterwards the store opens clean, every transaction that answered
// Ok to a writer that lived is there whole, the killed writer's last transaction is all or
// nothing, no hot journal outlives the next open, and no writer waits for ever.
//
// Seeds are printed; SOLVANE_FAULT_SEED replays one, SOLVANE_LONG_FAULTS=1 runs many more rounds.

#include "platform/registry/Registry.h"
#include "tallyra/core/SettingsStore.h"
#include "tests/faults/FaultSupport.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

using platform::Hive;
using platform::KeyAccess;
using platform::RegistryStore;
using platform::RegKey;
using platform::RegResult;
using platform::RegValue;
using test_support::TempFolder;
using namespace std::chrono_literals;

namespace {

constexpr int kKeys = 6;
constexpr int kSurvivors = 3;
constexpr int kTransactionsEach = 25;
// A writer keeps only its last two transactions: each one deletes the one before the last.
constexpr int kKept = 2;

std::string KeyPath(int k) { return "Software\\Faults\\K" + std::to_string(k); }
std::string Tag(int writer, int transaction) {
  return "w" + std::to_string(writer) + "t" + std::to_string(transaction);
}

// What every key holds, read in one read transaction: value name -> data.
using Snapshot = std::vector<std::map<std::string, std::string>>;

RegResult ReadAll(RegistryStore& store, Snapshot& snapshot) {
  snapshot.assign(kKeys, {});
  return store.InReadTransaction([&] {
    for (int k = 0; k < kKeys; ++k) {
      RegKey key;
      const RegResult opened = store.OpenKey(Hive::LocalMachine, KeyPath(k), KeyAccess::Read, key);
      if (opened == RegResult::NotFound) continue;
      if (opened != RegResult::Ok) return opened;
      std::vector<RegValue> values;
      if (const RegResult read = key.ReadValues(values); read != RegResult::Ok) return read;
      for (RegValue& value : values) snapshot[k][value.name] = value.data;
    }
    return RegResult::Ok;
  });
}

// Empty when every transaction seen is whole: each tag in every key with the same data, and the
// shared value "last" naming one transaction in every key.
std::string WholeTransactions(const Snapshot& snapshot, std::map<std::string, int>* tagsSeen) {
  std::map<std::string, int> count;
  for (const auto& key : snapshot)
    for (const auto& [name, data] : key) {
      if (name == "last") continue;
      if (data != name + "-data") return "value " + name + " holds " + data;
      ++count[name];
    }
  for (const auto& [tag, n] : count)
    if (n != kKeys)
      return tag + " is in " + std::to_string(n) + " keys of " + std::to_string(kKeys);
  std::set<std::string> lasts;
  for (const auto& key : snapshot) {
    const auto last = key.find("last");
    lasts.insert(last == key.end() ? "" : last->second);
  }
  if (lasts.size() != 1) return "the keys name different last transactions";
  if (tagsSeen) *tagsSeen = count;
  return {};
}

// One writer: each transaction writes its tag into every key (starting at a different key each
// time, so that writers overlap in every order), overwrites "last" in every key and deletes its
// own transaction before the last; after each one that answered Ok it tells the parent, then
// checks in a read transaction that everything it sees is whole. Exit 0 after `transactions`
// (never, when negative), 5 when a call fails, 7 when a read sees half a transaction.
[[noreturn]] void Writer(const std::string& path, int writer, int transactions, int report,
                         unsigned seed) {
  RegistryStore store(path);
  if (!store.IsUsable()) _exit(4);
  std::mt19937 random(seed);
  for (int t = 0; transactions < 0 || t < transactions; ++t) {
    const int first = static_cast<int>(random() % kKeys);
    const std::string tag = Tag(writer, t);
    const RegResult result = store.InTransaction([&] {
      for (int i = 0; i < kKeys; ++i) {
        RegKey key;
        if (const RegResult r =
                store.CreateKey(Hive::LocalMachine, KeyPath((first + i) % kKeys), key);
            r != RegResult::Ok)
          return r;
        if (const RegResult r = key.SetValue(tag, tag + "-data"); r != RegResult::Ok) return r;
        if (const RegResult r = key.SetValue("last", tag); r != RegResult::Ok) return r;
        if (t >= kKept) {
          const RegResult r = key.DeleteValue(Tag(writer, t - kKept));
          if (r != RegResult::Ok) return r;
        }
      }
      return RegResult::Ok;
    });
    if (result != RegResult::Ok) _exit(5);
    const std::string line = tag + "\n";
    if (write(report, line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(6);
    Snapshot snapshot;
    if (ReadAll(store, snapshot) != RegResult::Ok) _exit(5);
    if (!WholeTransactions(snapshot, nullptr).empty()) _exit(7);
  }
  _exit(0);
}

struct Child {
  pid_t pid = -1;
  int report = -1; // read end of the pipe the child reports its transactions on
};

Child StartWriter(const std::string& path, int writer, int transactions, unsigned seed) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipeEnds[0]);
    Writer(path, writer, transactions, pipeEnds[1], seed);
  }
  close(pipeEnds[1]);
  return {pid, pipeEnds[0]};
}

// How many transactions the child reported as answered Ok (the pipe is read to its end).
int ReportedOk(int report) {
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = read(report, buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(got));
  close(report);
  int lines = 0;
  for (char c : text) lines += c == '\n';
  return lines;
}

// The transactions of `writer` in the store, from the tags seen.
std::set<int> TransactionsOf(const std::map<std::string, int>& tags, int writer) {
  std::set<int> found;
  const std::string prefix = "w" + std::to_string(writer) + "t";
  for (const auto& [tag, n] : tags)
    if (tag.rfind(prefix, 0) == 0) found.insert(std::stoi(tag.substr(prefix.size())));
  return found;
}

std::set<int> LastTwoOf(int committed) {
  std::set<int> kept;
  for (int t = std::max(0, committed - kKept); t < committed; ++t) kept.insert(t);
  return kept;
}

// Whether a rollback journal that SQLite would play back is still beside the store. A writer
// killed before the journal's header reached the disk leaves one starting with a zero byte,
// which SQLite rightly ignores and removes at the next write.
bool HotJournal(const std::string& path) {
  std::ifstream journal(path + "-journal", std::ios::binary);
  char first = 0;
  return journal && journal.get(first) && first != 0;
}

std::string IntegrityCheck(const std::string& path) {
  sqlite3* db = nullptr;
  std::string answer;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK) {
      while (sqlite3_step(statement) == SQLITE_ROW)
        answer += reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    }
    sqlite3_finalize(statement);
  }
  if (answer.empty()) answer = sqlite3_errmsg(db);
  sqlite3_close(db);
  return answer;
}

TEST(StoreFaults, WritersKilledMidTransactionLeaveWholeTransactionsOnly) {
  const int rounds = faults::LongRun() ? 200 : 6;
  const unsigned seed = faults::Seed();
  std::printf("store faults: seed %u, %d rounds\n", seed, rounds);
  std::mt19937 random(seed);
  int journalsLeft = 0, killedCommitted = 0;

  for (int round = 0; round < rounds; ++round) {
    TempFolder folder;
    const std::string path = folder.File("registry.db");
    const unsigned roundSeed = static_cast<unsigned>(random());
    const auto killAfter = std::chrono::microseconds(random() % 150000);
    SCOPED_TRACE("round " + std::to_string(round) + ", round seed " + std::to_string(roundSeed) +
                 ", kill after " + std::to_string(killAfter.count()) + " us");

    std::vector<Child> survivors;
    for (int w = 0; w < kSurvivors; ++w)
      survivors.push_back(StartWriter(path, w, kTransactionsEach, roundSeed + w));
    const Child victim = StartWriter(path, kSurvivors, -1, roundSeed + kSurvivors);
    ASSERT_GT(victim.pid, 0);
    std::this_thread::sleep_for(killAfter);
    kill(victim.pid, SIGKILL);
    waitpid(victim.pid, nullptr, 0);
    const int victimOk = ReportedOk(victim.report);

    for (int w = 0; w < kSurvivors; ++w) {
      const int status = faults::WaitWithin(survivors[w].pid, 60s);
      EXPECT_EQ(status, 0) << "writer " << w << " (-1: still waiting after 60 s)";
      EXPECT_EQ(ReportedOk(survivors[w].report), kTransactionsEach) << "writer " << w;
    }

    journalsLeft += std::filesystem::exists(path + "-journal");
    {
      RegistryStore store(path);
      ASSERT_TRUE(store.IsUsable()) << store.LastError();
      Snapshot snapshot;
      ASSERT_EQ(ReadAll(store, snapshot), RegResult::Ok);
      EXPECT_FALSE(HotJournal(path));
      std::map<std::string, int> tags;
      const std::string whole = WholeTransactions(snapshot, &tags);
      ASSERT_EQ(whole, "");
      for (int w = 0; w < kSurvivors; ++w)
        EXPECT_EQ(TransactionsOf(tags, w), LastTwoOf(kTransactionsEach)) << "writer " << w;
      // The victim's reports lag its commits by at most the one transaction it was killed in.
      const std::set<int> victims = TransactionsOf(tags, kSurvivors);
      const bool reportedOnly = victims == LastTwoOf(victimOk);
      const bool oneMore = victims == LastTwoOf(victimOk + 1);
      EXPECT_TRUE(reportedOnly || oneMore) << "killed writer reported " << victimOk;
      killedCommitted += oneMore && !reportedOnly;
    }
    EXPECT_EQ(IntegrityCheck(path), "ok");
    if (HasFailure()) break;
  }
  std::printf(
      "store faults: %d rounds, %d with a journal left by the kill, %d kills after a "
      "commit not yet reported\n",
      rounds, journalsLeft, killedCommitted);
}

// Tallyra quitting in two copies at once, one of them killed while saving: the settings read
// afterwards are one save whole, never a mix of two.
TEST(StoreFaults, TallyraSaveKilledMidwayKeepsOneSaveWhole) {
  const int rounds = faults::LongRun() ? 200 : 8;
  const unsigned seed = faults::Seed();
  std::printf("tallyra save faults: seed %u, %d rounds\n", seed, rounds);
  std::mt19937 random(seed);
  for (int round = 0; round < rounds; ++round) {
    TempFolder folder;
    const std::string path = folder.File("registry.db");
    const auto killAfter = std::chrono::microseconds(random() % 100000);
    SCOPED_TRACE("round " + std::to_string(round) + ", kill after " +
                 std::to_string(killAfter.count()) + " us");
    pid_t savers[2];
    for (int s = 0; s < 2; ++s) {
      savers[s] = fork();
      if (savers[s] == 0) {
        RegistryStore store(path);
        // Every save ties its numbers to its data file name, so a mix shows.
        for (int i = 0; s == 1 || i < 200; ++i) {
          tallyra::Settings settings;
          settings.dataPath = "/d/" + std::to_string(s) + "/" + std::to_string(i);
          settings.sortOrder = i % 12;
          settings.windowState = i % 3;
          settings.showToolbar = s;
          settings.scoreUnit = i % 2 ? tallyra::ScoreUnit::Percent : tallyra::ScoreUnit::OutOf20;
          tallyra::SaveSettings(store, settings, "/opt/tallyra/" + std::to_string(i));
        }
        _exit(0);
      }
    }
    std::this_thread::sleep_for(killAfter);
    kill(savers[1], SIGKILL);
    waitpid(savers[1], nullptr, 0);
    EXPECT_EQ(faults::WaitWithin(savers[0], 60s), 0);

    RegistryStore store(path);
    const tallyra::Settings read = tallyra::ReadSettings(store);
    int s = -1, i = -1;
    ASSERT_EQ(std::sscanf(read.dataPath.c_str(), "/d/%d/%d", &s, &i), 2) << read.dataPath;
    EXPECT_EQ(read.sortOrder, i % 12) << read.dataPath;
    EXPECT_EQ(read.windowState, i % 3) << read.dataPath;
    EXPECT_EQ(read.showToolbar, s) << read.dataPath;
    EXPECT_EQ(read.scoreUnit, i % 2 ? tallyra::ScoreUnit::Percent : tallyra::ScoreUnit::OutOf20);
    EXPECT_EQ(tallyra::RegReadString(store, "Chemin EXE"), "/opt/tallyra/" + std::to_string(i));
    EXPECT_FALSE(HotJournal(path));
    EXPECT_EQ(IntegrityCheck(path), "ok");
    if (HasFailure()) break;
  }
}

} // namespace
