#pragma once
// SQLite statements kept prepared for the store's life, and a handle that runs one. Texts travel
// as blobs so that names and data keep every byte and compare bytewise. The virtual-machine steps
// a statement runs are added to the store's work.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// One prepared statement per SQL text: a program asks the same few questions of the store again
// and again (a check reads two values for each of hundreds of applications), and compiling a
// statement costs more than running it.
class StatementCache {
 public:
  StatementCache(sqlite3*& db, std::uint64_t& work) : db_(db), work_(work) {}
  ~StatementCache() { Clear(); }
  StatementCache(const StatementCache&) = delete;
  StatementCache& operator=(const StatementCache&) = delete;

  // Finalizes every statement kept; the connection can only be closed once they are.
  void Clear();

 private:
  friend class Statement;
  struct Kept {
    sqlite3_stmt* stmt = nullptr;
    bool lent = false;
  };
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };

  sqlite3*& db_;
  std::uint64_t& work_;
  std::unordered_map<std::string, Kept, TextHash, std::equal_to<>> kept_;
};

// A statement of the cache, reset and handed back when it goes; one whose text is already in use
// (a query run inside another's loop) is prepared for this handle alone.
class Statement {
 public:
  Statement(StatementCache& cache, std::string_view sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // The SQLite code of preparing, SQLITE_OK when the statement is ready.
  int PrepareCode() const { return prepareCode_; }
  void BindInt(int index, std::int64_t value);
  void BindBytes(int index, std::string_view bytes);
  // SQLITE_ROW, SQLITE_DONE or an error code.
  [[nodiscard]] int Step();
  // Ready to run again with new bindings.
  void Reset();
  std::int64_t Int(int column) const;
  std::string Bytes(int column) const;

 private:
  void CountWork();

  StatementCache& cache_;
  StatementCache::Kept* kept_ = nullptr; // null when the statement is this handle's own
  sqlite3_stmt* stmt_ = nullptr;
  int prepareCode_ = 0;
};

// Runs one statement of the cache without parameters or rows; SQLITE_OK or the SQLite code.
int Execute(StatementCache& cache, std::string_view sql);

} // namespace platform
