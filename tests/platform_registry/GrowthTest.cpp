// How the cost of kavelreg's commands grows with their input, seen through the store's work
// (SQLite virtual-machine steps), the size of what they write and the memory the .reg reader
// allocates, never through time. Each case compares an input with one four times larger: linear
// work grows about 4 times, quadratic work 16 times.

#include "platform/registry/RegFile.h"
#include "platform/registry/Registry.h"
#include "tests/support/TempFolder.h"
#include "tools/kavelreg/Command.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>
#include <tuple>

namespace {
// Total bytes requested from operator new since the program started. Delete never subtracts, so a
// difference taken across a call is everything that call allocated, not its peak. It is atomic
// because any thread may allocate.
std::atomic<std::size_t> allocatedBytes{0};
} // namespace

// Replaces the global allocator for the whole test binary so allocations can be counted. A
// zero-byte request asks malloc for one byte, because malloc(0) may return null, which would be
// taken for failure and throw.
void* operator new(std::size_t size) {
  allocatedBytes += size;
  if (void* block = std::malloc(size ? size : 1)) return block;
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

using platform::Hive;
using platform::KeyAccess;
using platform::RegFileError;
using platform::RegistryStore;
using platform::RegKey;
using platform::RegResult;
using platform::ValueType;
using test_support::TempFolder;

namespace {

// With inputs of 500 and 2000, n log n gives 4 × ln 2000 / ln 500 ≈ 4.9, which stays under this
// bound of 6, while quadratic work gives 16.
constexpr double kLinearLimit = 4 * 1.5; // four times the input, with room for n log n

class GrowthTest : public ::testing::Test {
 protected:
  // A store holding `count` values in HKLM\Software\Wide.
  std::string WideStore(int count) {
    const std::string path = folder_.File("wide" + std::to_string(count) + ".db");
    RegistryStore store(path);
    // All values go in one transaction. The loop stops at the first failure and that result leaves
    // the lambda, so a failed setup shows up here.
    EXPECT_EQ(store.InTransaction([&] {
      RegKey key;
      RegResult result = store.CreateKey(Hive::LocalMachine, "Software\\Wide", key);
      for (int i = 0; i < count && result == RegResult::Ok; ++i)
        result = key.SetValue("v" + std::to_string(i), "data " + std::to_string(i));
      return result;
    }),
              RegResult::Ok);
    return path;
  }

  // A store holding one chain of `depth` keys below HKLM\Software\Deep, a value at its end.
  std::string DeepStore(int depth) {
    const std::string path = folder_.File("deep" + std::to_string(depth) + ".db");
    std::string keyPath = "Software\\Deep";
    // Names cycle through k0 to k9. Each component adds three characters, so depth 250 adds about
    // 750 characters and depth 1000 about 3000.
    for (int i = 0; i < depth; ++i) keyPath += "\\k" + std::to_string(i % 10);
    RegistryStore store(path);
    RegKey key;
    EXPECT_EQ(store.CreateKey(Hive::LocalMachine, keyPath, key), RegResult::Ok);
    EXPECT_EQ(key.SetValue("end", "1"), RegResult::Ok);
    return path;
  }

  // Runs one command against the given store and returns the work count that the command reports.
  // args is taken by value, so prepending --store leaves the caller's list alone. A non-zero exit
  // fails the test and prints the error stream.
  std::uint64_t CommandWork(const std::string& store, std::vector<std::string> args,
                            std::string* out = nullptr) {
    args.insert(args.begin(), {"--store", store});
    std::ostringstream text, err;
    std::uint64_t work = 0;
    EXPECT_EQ(kavelreg::RunCommand(args, text, err, &work), 0) << err.str();
    if (out) *out = text.str();
    return work;
  }

  std::size_t FileSize(const std::string& path) {
    // Opened at its end, so the read position equals the file's length in bytes.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    return static_cast<std::size_t>(file.tellg());
  }

  TempFolder folder_;
};

TEST_F(GrowthTest, QueryAndExportOfAWideKeyGrowLinearly) {
  const std::string small = WideStore(500), large = WideStore(2000);
  std::string listing;
  const double query = double(CommandWork(large, {"query", "HKLM\\Software\\Wide"}, &listing)) /
                       double(CommandWork(small, {"query", "HKLM\\Software\\Wide"}));
  EXPECT_LT(query, kLinearLimit);
  EXPECT_NE(listing.find("    v1999    REG_SZ    data 1999\n"), std::string::npos);

  const double exported =
      double(CommandWork(large, {"export", "HKLM\\Software\\Wide", folder_.File("l.reg")})) /
      double(CommandWork(small, {"export", "HKLM\\Software\\Wide", folder_.File("s.reg")}));
  EXPECT_LT(exported, kLinearLimit);
}

TEST_F(GrowthTest, ExportOfADeepTreeIsLinearInDepthAndImportsBack) {
  const std::string small = DeepStore(250), large = DeepStore(1000);
  const double work =
      double(CommandWork(large, {"export", "HKLM\\Software\\Deep", folder_.File("l.reg")})) /
      double(CommandWork(small, {"export", "HKLM\\Software\\Deep", folder_.File("s.reg")}));
  EXPECT_LT(work, kLinearLimit);
  // Size is checked on its own. A file with a full-path section for every key of the chain would
  // hold about 1.5 × depth² characters, which gives a ratio near 16 between depths 250 and 1000.
  const double size =
      double(FileSize(folder_.File("l.reg"))) / double(FileSize(folder_.File("s.reg")));
  EXPECT_LT(size, kLinearLimit);

  // The keys left out of the file come back through the paths of the sections below them.
  const std::string copy = folder_.File("copy.db");
  // No file exists at the copy path beforehand. Import builds the store from the large file, and a
  // second export must give the same bytes.
  CommandWork(copy, {"import", folder_.File("l.reg")});
  CommandWork(copy, {"export", "HKLM\\Software\\Deep", folder_.File("again.reg")});
  std::ifstream first(folder_.File("l.reg")), second(folder_.File("again.reg"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(first), {}),
            std::string(std::istreambuf_iterator<char>(second), {}));
  RegistryStore store(copy);
  RegKey key;
  EXPECT_EQ(store.OpenKey(Hive::LocalMachine, "Software\\Deep\\k0\\k1\\k2", KeyAccess::Read, key),
            RegResult::Ok);
}

TEST_F(GrowthTest, ReadingThroughTheMachineLayerGrowsLinearly) {
  // `count` values and subkeys in the machine store, every other one shadowed by the user's
  // store, which has as many of its own.
  auto work = [&](int count) {
    const std::string machine = folder_.File("machine" + std::to_string(count) + ".db");
    const std::string user = folder_.File("user" + std::to_string(count) + ".db");
    // The machine store gets m0 up to count−1. The user store gets the even m names, shadowing
    // half of them, and then as many even u names of its own.
    for (const auto& [path, prefix, step] :
         {std::tuple{machine, "m", 1}, std::tuple{user, "m", 2}, std::tuple{user, "u", 2}}) {
      RegistryStore store(path);
      // Structured bindings can't be captured by a lambda before C++20, hence the init-captures of
      // prefix and step.
      EXPECT_EQ(store.InTransaction([&, &prefix = prefix, &step = step] {
        RegKey key, sub;
        RegResult result = store.CreateKey(Hive::LocalMachine, "Software\\Wide", key);
        for (int i = 0; i < count && result == RegResult::Ok; i += step) {
          const std::string name = prefix + std::to_string(i);
          result = key.SetValue(name, "data");
          if (result == RegResult::Ok) result = key.CreateSubKey(name, sub);
        }
        return result;
      }),
                RegResult::Ok);
    }
    RegistryStore store(user, machine);
    const std::uint64_t before = store.Work();
    std::vector<platform::RegTreeKey> keys;
    EXPECT_EQ(store.ReadTree(Hive::LocalMachine, "Software\\Wide", keys), RegResult::Ok);
    // The root key, plus count machine subkeys, plus count/2 of the user's own; a shadowed name
    // counts once. For 500: 1 + 500 + 250 = 751.
    EXPECT_EQ(keys.size(), std::size_t(1 + count + count / 2));
    EXPECT_EQ(keys.front().values.size(), std::size_t(count + count / 2));
    return double(store.Work() - before);
  };
  EXPECT_LT(work(2000) / work(500), kLinearLimit);
}

TEST_F(GrowthTest, ReadingALongHexListAllocatesInProportionToTheFile) {
  RegistryStore store(folder_.File("bytes.db"));
  RegKey key;
  ASSERT_EQ(store.CreateKey(Hive::LocalMachine, "Software\\Bytes", key), RegResult::Ok);
  std::string data(64 * 1024, '\0');
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
  ASSERT_EQ(key.SetValue("blob", data, ValueType::Binary), RegResult::Ok);
  std::string file;
  RegFileError error;
  ASSERT_TRUE(platform::ExportRegFile(store, Hive::LocalMachine, "Software\\Bytes", file, error));

  std::vector<platform::RegFileEntry> entries;
  // Read after the file text and the vector exist, so only what ParseRegFile allocates is counted.
  const std::size_t before = allocatedBytes;
  ASSERT_TRUE(platform::ParseRegFile(file, entries, error)) << error.line << ": " << error.message;
  // Each byte takes about three characters of hex text. The bound allows up to sixteen allocated
  // bytes per input character, summed over all allocations including every regrowth of a buffer.
  EXPECT_LT(allocatedBytes - before, 16 * file.size());
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].data, data);
  EXPECT_EQ(entries[1].type, ValueType::Binary);
}

} // namespace
