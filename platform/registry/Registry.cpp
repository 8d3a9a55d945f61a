#include "platform/registry/Registry.h"

#include "platform/registry/Statement.h"
#include "platform/registry/StoreImpl.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return ".";
}

// Copies the whole database at `source` into a new file at `target` (which must not exist).
bool BackUpStore(const std::string& source, const std::string& target) {
  sqlite3* from = nullptr;
  sqlite3* to = nullptr;
  bool copied = false;
  if (sqlite3_open_v2(source.c_str(), &from, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
      sqlite3_open_v2(target.c_str(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) ==
          SQLITE_OK) {
    if (sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main")) {
      copied = sqlite3_backup_step(backup, -1) == SQLITE_DONE;
      copied = sqlite3_backup_finish(backup) == SQLITE_OK && copied;
    }
    // A file that is not a store fails the backup, or copies an empty schema: refuse both.
    if (copied) {
      sqlite3_stmt* keys = nullptr;
      copied =
          sqlite3_prepare_v2(to, "SELECT 1 FROM keys LIMIT 1", -1, &keys, nullptr) == SQLITE_OK;
      sqlite3_finalize(keys);
    }
  }
  sqlite3_close(from);
  sqlite3_close(to);
  return copied;
}

std::string PerUserPath() {
  std::string data;
  // The XDG rules ignore a relative XDG_DATA_HOME.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
    data = xdg;
  else
    data = HomeFolder() + "/.local/share";
  return data + "/solvane/registry.db";
}

} // namespace

bool RegistryStore::SeedFrom(const std::string& path, const std::string& sourcePath) {
  struct stat info {};
  if (path.empty() || sourcePath.empty() || lstat(path.c_str(), &info) == 0 ||
      stat(sourcePath.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    return false;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  std::error_code error;
  if (!folder.empty()) std::filesystem::create_directories(folder, error);
  if (error) return false;
  std::string temporary = path + ".seed-XXXXXX";
  const int descriptor = mkstemp(temporary.data());
  if (descriptor < 0) return false;
  close(descriptor);
  // link() refuses an existing name, where rename() would replace a store made meanwhile.
  const bool seeded =
      BackUpStore(sourcePath, temporary) && link(temporary.c_str(), path.c_str()) == 0;
  unlink(temporary.c_str());
  return seeded;
}

std::string RegistryStore::DefaultPath() {
  if (const char* chosen = std::getenv("SOLVANE_REGISTRY"); chosen && *chosen) return chosen;
  return PerUserPath();
}

std::string RegistryStore::SystemDefaultPath() {
  if (const char* chosen = std::getenv("SOLVANE_SYSTEM_REGISTRY")) return chosen;
  return "/var/lib/solvane/registry.db";
}

RegistryStore::RegistryStore(std::string path) : impl_(new Impl) {
  // Only the per-user store is seeded: a store named on purpose (tests, kavelreg --store, the
  // setup step writing the system store) starts as it is.
  if (path == PerUserPath()) SeedFrom(path, SystemDefaultPath());
  impl_->path = std::move(path);
  impl_->Open();
}

RegistryStore::~RegistryStore() {
  impl_->Close();
  delete impl_;
}

const std::string& RegistryStore::Path() const { return impl_->path; }
bool RegistryStore::IsUsable() const { return impl_->usable; }
bool RegistryStore::IsReadOnly() const { return impl_->readOnly; }
const std::string& RegistryStore::LastError() const { return impl_->lastError; }
std::uint64_t RegistryStore::Work() const { return impl_->work; }

RegResult RegistryStore::OpenKey(Hive hive, std::string_view path, KeyAccess access, RegKey& out) {
  std::string stored;
  RegResult result = RegResult::AccessDenied;
  if (!impl_->usable)
    result = RegResult::StoreError;
  else if (access == KeyAccess::Read || !impl_->readOnly) {
    result = impl_->Read([&] {
      std::int64_t id = 0;
      return impl_->Resolve(hive, path, id, &stored);
    });
  }
  out = RegKey();
  if (result != RegResult::Ok) return result;
  out.store_ = this;
  out.hive_ = hive;
  out.path_ = std::move(stored);
  out.access_ = access;
  return RegResult::Ok;
}

RegResult RegistryStore::CreateKey(Hive hive, std::string_view path, RegKey& out) {
  std::string stored;
  const RegResult result = impl_->Write([&] {
    std::int64_t id = 0;
    return impl_->Create(hive, path, id, stored);
  });
  out = RegKey();
  if (result != RegResult::Ok) return result;
  out.store_ = this;
  out.hive_ = hive;
  out.path_ = std::move(stored);
  out.access_ = KeyAccess::Full;
  return RegResult::Ok;
}

RegResult RegistryStore::DeleteKey(Hive hive, std::string_view path) {
  return impl_->AtKey(hive, path, true, [&](std::int64_t id) {
    if (id == HiveRootId(hive)) return RegResult::InvalidName;
    Statement child(impl_->db, impl_->work, "SELECT 1 FROM keys WHERE parent = ?1 LIMIT 1");
    child.BindInt(1, id);
    const int code = child.Step();
    if (code == SQLITE_ROW) return RegResult::HasSubkeys;
    if (code != SQLITE_DONE) return impl_->Fail(code);
    for (const char* sql : {"DELETE FROM vals WHERE key = ?1", "DELETE FROM keys WHERE id = ?1"}) {
      Statement remove(impl_->db, impl_->work, sql);
      remove.BindInt(1, id);
      if (const int removed = remove.Step(); removed != SQLITE_DONE) return impl_->Fail(removed);
    }
    return RegResult::Ok;
  });
}

RegResult RegistryStore::DeleteTree(Hive hive, std::string_view path) {
  return impl_->AtKey(hive, path, true, [&](std::int64_t id) {
    if (id == HiveRootId(hive)) return RegResult::InvalidName;
    // Values first: their keys are found through the tree that the second statement removes.
    for (const char* sql : {"WITH RECURSIVE tree(id) AS (SELECT ?1 UNION ALL"
                            " SELECT keys.id FROM keys JOIN tree ON keys.parent = tree.id)"
                            " DELETE FROM vals WHERE key IN tree",
                            "WITH RECURSIVE tree(id) AS (SELECT ?1 UNION ALL"
                            " SELECT keys.id FROM keys JOIN tree ON keys.parent = tree.id)"
                            " DELETE FROM keys WHERE id IN tree"}) {
      Statement remove(impl_->db, impl_->work, sql);
      remove.BindInt(1, id);
      if (const int removed = remove.Step(); removed != SQLITE_DONE) return impl_->Fail(removed);
    }
    return RegResult::Ok;
  });
}

RegResult RegistryStore::ReadTree(Hive hive, std::string_view path, std::vector<RegTreeKey>& keys) {
  keys.clear();
  return impl_->Read([&] {
    struct Pending {
      std::int64_t id;
      std::size_t depth;
      std::string name;
    };
    std::vector<Pending> pending(1);
    RegResult result = impl_->Resolve(hive, path, pending[0].id, &pending[0].name);
    std::vector<std::pair<std::int64_t, std::string>> children;
    // Depth-first without recursion: a deep tree must not exhaust the stack.
    while (result == RegResult::Ok && !pending.empty()) {
      Pending next = std::move(pending.back());
      pending.pop_back();
      RegTreeKey key;
      key.depth = next.depth;
      key.name = std::move(next.name);
      result = impl_->Values(next.id, key.values);
      if (result == RegResult::Ok) result = impl_->Children(next.id, children);
      key.hasSubkeys = !children.empty();
      keys.push_back(std::move(key));
      for (auto child = children.rbegin(); child != children.rend(); ++child)
        pending.push_back({child->first, next.depth + 1, std::move(child->second)});
    }
    if (result != RegResult::Ok) keys.clear();
    return result;
  });
}

RegResult RegistryStore::InTransaction(const std::function<RegResult()>& changes) {
  return impl_->Write(changes);
}

RegResult RegistryStore::InReadTransaction(const std::function<RegResult()>& reads) {
  return impl_->Read(reads);
}

} // namespace platform
