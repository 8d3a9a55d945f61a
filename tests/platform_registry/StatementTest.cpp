/*
 * Tests the prepared-statement cache. A Statement takes a prepared statement for its text from a
 * StatementCache and returns it when destroyed, reset and with its bindings cleared, so the next
 * Statement with the same text can reuse it. The fixture opens an in-memory database holding three
 * rows; its destructor clears the cache before sqlite3_close, so any statement left unfinalized
 * makes the close fail. A last test checks that a whole store releases its file when it closes.
 */
#include "platform/registry/Registry.h"
#include "platform/registry/Statement.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

namespace platform {
namespace {

class StatementCacheTest : public testing::Test {
 protected:
  StatementCacheTest() {
    sqlite3_open(":memory:", &db);
    sqlite3_exec(db, "CREATE TABLE t(v INTEGER); INSERT INTO t VALUES (1), (2), (3);", nullptr,
                 nullptr, nullptr);
  }
  ~StatementCacheTest() override {
    cache.Clear();
    EXPECT_EQ(sqlite3_close(db), SQLITE_OK) << "a statement was left unfinalized";
  }

  sqlite3* db = nullptr;
  std::uint64_t work = 0;
  // Declared after db and work, the two members it is constructed from.
  StatementCache cache{db, work};
};

constexpr const char* kCount = "SELECT count(*) FROM t WHERE v >= ?1";

TEST_F(StatementCacheTest, AKeptStatementComesBackResetAndUnbound) {
  {
    Statement first(cache, kCount);
    first.BindInt(1, 2);
    ASSERT_EQ(first.Step(), SQLITE_ROW);
    EXPECT_EQ(first.Int(0), 2);
  }
  Statement again(cache, kCount);
  ASSERT_EQ(again.Step(), SQLITE_ROW);
  EXPECT_EQ(again.Int(0), 0) << "the earlier binding is gone: NULL compares false";
  EXPECT_GT(work, 0u);
}

// While one Statement holds the cached statement for a text, a second Statement with the same text
// gets a statement of its own, so stepping the inner one leaves the outer cursor where it was.
TEST_F(StatementCacheTest, OneTextInUseTwiceRunsTwoStatements) {
  Statement outer(cache, "SELECT v FROM t ORDER BY v");
  ASSERT_EQ(outer.Step(), SQLITE_ROW);
  {
    Statement inner(cache, "SELECT v FROM t ORDER BY v");
    ASSERT_EQ(inner.Step(), SQLITE_ROW);
    ASSERT_EQ(inner.Step(), SQLITE_ROW);
    EXPECT_EQ(inner.Int(0), 2);
  }
  ASSERT_EQ(outer.Step(), SQLITE_ROW);
  EXPECT_EQ(outer.Int(0), 2) << "the outer run went on where it was";
}

// A text that fails to prepare is not kept in the cache: once its table exists, the same text
// prepares and runs. Stepping the failed statement returns the prepare error.
TEST_F(StatementCacheTest, AStatementThatDoesNotPrepareIsNotKept) {
  {
    Statement missing(cache, "SELECT w FROM later");
    EXPECT_NE(missing.PrepareCode(), SQLITE_OK);
    EXPECT_EQ(missing.Step(), missing.PrepareCode());
  }
  ASSERT_EQ(Execute(cache, "CREATE TABLE later(w INTEGER)"), SQLITE_OK);
  Statement now(cache, "SELECT w FROM later");
  EXPECT_EQ(now.PrepareCode(), SQLITE_OK);
  EXPECT_EQ(now.Step(), SQLITE_DONE);
}

// A store keeps its statements prepared; closing it must still release the file.
TEST(StoreStatementsTest, ClosingTheStoreReleasesItsFile) {
  test_support::TempFolder folder;
  const std::string path = folder.File("registry.db");
  // Counts this process's open file descriptors by listing /proc/self/fd.
  const auto openFiles = [] {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                         std::filesystem::directory_iterator());
  };
  const auto before = openFiles();
  {
    RegistryStore store(path);
    RegKey key;
    ASSERT_EQ(store.CreateKey(Hive::LocalMachine, "Software\\Demo", key), RegResult::Ok);
    ASSERT_EQ(key.SetValue("Version", "5"), RegResult::Ok);
    std::string version;
    ASSERT_EQ(key.QueryValue("Version", version), RegResult::Ok);
  }
  // Equal counts before and after mean each descriptor the store opened was closed along with it.
  EXPECT_EQ(openFiles(), before);
}

} // namespace
} // namespace platform
