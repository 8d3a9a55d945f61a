/*
 * Lends cached prepared statements to Statement handles and takes them back when the handles go. A
 * handle takes the cached statement for its SQL when that statement is free. When the statement is
 * already lent, the handle prepares a private one, which is finalized at its end. A text seen for
 * the first time is prepared persistent and kept only if preparing succeeds. Each reset and each
 * destruction adds the statement's virtual-machine steps to the shared work counter, and clears
 * the count so no step is added twice.
 */
#include "platform/registry/Statement.h"

#include <sqlite3.h>

namespace platform {

void StatementCache::Clear() {
  for (auto& [sql, kept] : kept_) sqlite3_finalize(kept.stmt);
  kept_.clear();
}

Statement::Statement(StatementCache& cache, std::string_view sql) : cache_(cache) {
  auto found = cache.kept_.find(sql);
  if (found != cache.kept_.end() && !found->second.lent) {
    kept_ = &found->second;
    kept_->lent = true;
    stmt_ = kept_->stmt;
    return;
  }
  // Only a text never seen is kept; a second copy of a busy text is prepared without the
  // persistent flag.
  const bool keep = found == cache.kept_.end();
  prepareCode_ = sqlite3_prepare_v3(cache.db_, sql.data(), static_cast<int>(sql.size()),
                                    keep ? SQLITE_PREPARE_PERSISTENT : 0, &stmt_, nullptr);
  // A statement that does not prepare (a layer not attached) is not kept: it may later.
  if (!keep || prepareCode_ != SQLITE_OK) return;
  kept_ = &cache.kept_.emplace(std::string(sql), StatementCache::Kept{stmt_, true}).first->second;
}

Statement::~Statement() {
  CountWork();
  if (!kept_) {
    sqlite3_finalize(stmt_);
    return;
  }
  // Reset and unbind before handing it back, so the next borrower starts with no pending row or
  // stale parameter.
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
  kept_->lent = false;
}

void Statement::CountWork() {
  if (stmt_)
    cache_.work_ += static_cast<std::uint64_t>(
        sqlite3_stmt_status(stmt_, SQLITE_STMTSTATUS_VM_STEP, /*resetFlg=*/1));
}

void Statement::BindInt(int index, std::int64_t value) { sqlite3_bind_int64(stmt_, index, value); }

void Statement::BindBytes(int index, std::string_view bytes) {
  // A null pointer would bind NULL, not an empty blob.
  sqlite3_bind_blob64(stmt_, index, bytes.empty() ? "" : bytes.data(), bytes.size(),
                      SQLITE_TRANSIENT);
}

// A statement that failed to prepare is null, so Step reports the preparing code instead.
int Statement::Step() { return stmt_ ? sqlite3_step(stmt_) : prepareCode_; }

void Statement::Reset() {
  CountWork();
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

std::int64_t Statement::Int(int column) const { return sqlite3_column_int64(stmt_, column); }

// A NULL column or an empty blob yields a null pointer; both read as an empty string.
std::string Statement::Bytes(int column) const {
  const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
  const int size = sqlite3_column_bytes(stmt_, column);
  return bytes ? std::string(bytes, static_cast<std::size_t>(size)) : std::string();
}

int Execute(StatementCache& cache, std::string_view sql) {
  Statement statement(cache, sql);
  const int code = statement.Step();
  // A returned row still counts as success, since Execute reads no rows.
  return code == SQLITE_DONE || code == SQLITE_ROW ? SQLITE_OK : code;
}

} // namespace platform
