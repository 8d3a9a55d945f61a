#include "platform/registry/StoreImpl.h"

#include "platform/registry/KeyPath.h"
#include "platform/registry/OwnedFile.h"
#include "platform/registry/Statement.h"
#include "platform/text/Text.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

constexpr std::int64_t kSchemaVersion = 1;
// Writers hold the lock for one short transaction; a long wait only means a busy machine.
constexpr int kBusyTimeoutMs = 30000;

constexpr const char* kSchema = R"sql(
CREATE TABLE meta(name TEXT PRIMARY KEY, value INTEGER NOT NULL);
CREATE TABLE keys(id INTEGER PRIMARY KEY, parent INTEGER, name BLOB NOT NULL, fold BLOB NOT NULL,
                  UNIQUE(parent, fold));
CREATE TABLE vals(id INTEGER PRIMARY KEY, key INTEGER NOT NULL, name BLOB NOT NULL,
                  fold BLOB NOT NULL, type INTEGER NOT NULL, data BLOB NOT NULL,
                  UNIQUE(key, fold));
INSERT INTO keys(id, parent, name, fold) VALUES (1, NULL, X'', X''), (2, NULL, X'', X'');
INSERT INTO meta(name, value) VALUES ('schema_version', 1);
)sql";

// A machine value replaced by the per-user value of the same name keeps its place.
constexpr const char* kLayeredValues =
    "SELECT name, type, data FROM ("
    " SELECT 0 AS layer, m.id AS pos, coalesce(u.name, m.name) AS name,"
    "  coalesce(u.type, m.type) AS type, coalesce(u.data, m.data) AS data"
    " FROM machine.vals AS m LEFT JOIN main.vals AS u ON u.key = ?1 AND u.fold = m.fold"
    " WHERE m.key = ?2"
    " UNION ALL"
    " SELECT 1, u.id, u.name, u.type, u.data FROM main.vals AS u WHERE u.key = ?1 AND NOT EXISTS"
    "  (SELECT 1 FROM machine.vals AS m WHERE m.key = ?2 AND m.fold = u.fold))"
    " ORDER BY layer, pos";
constexpr const char* kLayeredChildren =
    "SELECT u.id, m.id, u.name, u.fold FROM main.keys AS u"
    " LEFT JOIN machine.keys AS m ON m.parent = ?2 AND m.fold = u.fold WHERE u.parent = ?1"
    " UNION ALL"
    " SELECT 0, m.id, m.name, m.fold FROM machine.keys AS m WHERE m.parent = ?2 AND NOT EXISTS"
    "  (SELECT 1 FROM main.keys AS u WHERE u.parent = ?1 AND u.fold = m.fold)"
    " ORDER BY 4";

} // namespace

std::int64_t HiveRootId(Hive hive) { return hive == Hive::LocalMachine ? 1 : 2; }

void RegistryStore::Impl::Open() {
  if (path.empty()) {
    lastError = "no store file given";
    return;
  }
  struct stat info {};
  // stat follows links, so a link to a device is judged by the device. SQLite would open a
  // device, a pipe or a socket as a file and create its journal beside it.
  if (stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) {
      lastError = "is a folder, not a store file";
      return;
    }
    if (!S_ISREG(info.st_mode)) {
      lastError = "is not a regular file";
      return;
    }
    // A file without any write permission bit counts as read-only even for root, as the
    // read-only attribute does on Windows.
    readOnly = access(path.c_str(), W_OK) != 0 || (info.st_mode & 0222) == 0;
  } else {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code error;
    if (!folder.empty()) std::filesystem::create_directories(folder, error);
    if (error) {
      lastError = "cannot create folder " + folder.string() + ": " + error.message();
      return;
    }
  }
  int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  // URIs let the machine store be attached read-only. The per-user path they then also apply to
  // is absolute, so never taken for a URI.
  if (!machinePath.empty()) flags |= SQLITE_OPEN_URI;
  const int code = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  if (code != SQLITE_OK) {
    lastError = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    Close();
    return;
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  usable = true;
  if (CheckSchema() != RegResult::Ok) {
    usable = false;
    Close();
    return;
  }
  if (!machinePath.empty()) AttachMachine();
}

void RegistryStore::Impl::AttachMachine() {
  // Another user able to write the machine store (or to replace it) could set what every user's
  // programs run, such as a wizard's "Chemin".
  std::string resolved;
  if (CheckOwnedFile(machinePath, geteuid(), resolved, machineIgnored) != FileTrust::Trusted)
    return;
  struct stat machine {};
  struct stat user {};
  // The same file twice would only shadow itself and lock twice.
  if (stat(resolved.c_str(), &machine) == 0 && stat(path.c_str(), &user) == 0 &&
      user.st_dev == machine.st_dev && user.st_ino == machine.st_ino) {
    machineIgnored = "is the per-user store itself";
    return;
  }
  std::string uri = "file:";
  for (const unsigned char c : resolved) {
    if (std::isalnum(c) || std::strchr("/._-~", c)) {
      uri += static_cast<char>(c);
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  uri += "?mode=ro";
  Statement attach(statements, "ATTACH ?1 AS machine");
  attach.BindBytes(1, uri);
  if (attach.Step() != SQLITE_DONE) {
    machineIgnored = std::string("cannot be opened: ") + sqlite3_errmsg(db);
    return;
  }
  // A machine store that cannot be read or is no store is no layer; its failure is not the
  // per-user store's, so the error text is left as it was.
  std::int64_t version = 0;
  std::int64_t roots = 0;
  std::string unread;
  const RegResult read = Read([&] {
    Statement check(statements,
                    "SELECT (SELECT value FROM machine.meta WHERE name = 'schema_version'),"
                    " (SELECT count(*) FROM machine.keys WHERE id IN (1, 2) AND parent IS NULL)");
    if (const int code = check.Step(); code != SQLITE_ROW) {
      unread = sqlite3_errmsg(db);
      return RegResult::StoreError;
    }
    version = check.Int(0);
    roots = check.Int(1);
    return RegResult::Ok;
  });
  if (read == RegResult::Ok && version == kSchemaVersion && roots == 2) {
    layered = true;
    return;
  }
  machineIgnored = read == RegResult::Ok ? "is not a settings store" : "cannot be read: " + unread;
  Execute(statements, "DETACH machine");
}

void RegistryStore::Impl::Close() {
  statements.Clear();
  sqlite3_close(db);
  db = nullptr;
}

RegResult RegistryStore::Impl::CheckSchema() {
  bool empty = false;
  std::int64_t version = 0;
  RegResult result = Read([&] { return ReadSchema(empty, version); });
  if (result == RegResult::Ok && empty && !readOnly) {
    // The rollback journal (not WAL) keeps a read-only store file readable: WAL readers need to
    // write the shared-memory file beside it.
    Execute(statements, "PRAGMA journal_mode=DELETE");
    result = Write([&] {
      const RegResult read = ReadSchema(empty, version);
      if (read != RegResult::Ok || !empty) return read;
      empty = false;
      version = kSchemaVersion;
      return CreateSchema();
    });
  }
  if (result != RegResult::Ok) return result;
  if (empty) {
    lastError = "empty read-only file, not a settings store";
    return RegResult::StoreError;
  }
  if (version != kSchemaVersion) {
    lastError = version == 0 ? "not a settings store"
                             : "settings store of unknown version " + std::to_string(version);
    return RegResult::StoreError;
  }
  return RegResult::Ok;
}

RegResult RegistryStore::Impl::ReadSchema(bool& empty, std::int64_t& version) {
  Statement tables(statements,
                   "SELECT count(*), sum(name = 'meta') FROM sqlite_master"
                   " WHERE type = 'table'");
  const int code = tables.Step();
  if (code != SQLITE_ROW) return Fail(code);
  empty = tables.Int(0) == 0;
  version = 0;
  if (tables.Int(1) == 0) return RegResult::Ok;
  Statement meta(statements, "SELECT value FROM meta WHERE name = 'schema_version'");
  const int metaCode = meta.Step();
  if (metaCode == SQLITE_ROW)
    version = meta.Int(0);
  else if (metaCode != SQLITE_DONE)
    return Fail(metaCode);
  return RegResult::Ok;
}

RegResult RegistryStore::Impl::CreateSchema() {
  const int code = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
  return code == SQLITE_OK ? RegResult::Ok : Fail(code);
}

RegResult RegistryStore::Impl::Fail(int code) {
  lastError = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  return (code & 0xff) == SQLITE_READONLY ? RegResult::AccessDenied : RegResult::StoreError;
}

RegResult RegistryStore::Impl::AtKey(Hive hive, std::string_view path, bool write,
                                     const std::function<RegResult(KeyNode&)>& body) {
  auto run = [&] {
    KeyNode node;
    const RegResult found = Resolve(hive, path, node);
    return found == RegResult::Ok ? body(node) : found;
  };
  return write ? Write(run) : Read(run);
}

void RegistryStore::Impl::CheckMachine() {
  std::string reason;
  {
    Statement probe(statements, "SELECT id FROM machine.keys WHERE id = 1");
    const int code = probe.Step();
    // A busy machine store is waited for at its turn, as the per-user store is.
    if (code == SQLITE_ROW || (code & 0xff) == SQLITE_BUSY) return;
    reason = std::string("cannot be read: ") + sqlite3_errmsg(db);
  }
  // Typically a hot journal that only root may roll back: the layer is gone for this store's
  // life rather than failing every call on the user's own keys.
  if (Execute(statements, "DETACH machine") != SQLITE_OK) return;
  layered = false;
  machineIgnored = reason;
}

RegResult RegistryStore::Impl::Read(const std::function<RegResult()>& body) {
  if (!usable) return RegResult::StoreError;
  if (depth > 0) return body();
  if (layered) CheckMachine();
  const int code = Execute(statements, "BEGIN");
  if (code != SQLITE_OK) return Fail(code);
  ++depth;
  const RegResult result = body();
  --depth;
  Execute(statements, "ROLLBACK");
  return result;
}

RegResult RegistryStore::Impl::Write(const std::function<RegResult()>& body) {
  if (!usable) return RegResult::StoreError;
  if (readOnly) return RegResult::AccessDenied;
  // A write inside a read transaction would have to upgrade its lock.
  if (depth > 0) return writing ? body() : RegResult::AccessDenied;
  if (layered) CheckMachine();
  // Taking the write lock up front means a transaction never has to upgrade a read lock, the
  // case where SQLite gives up at once instead of waiting.
  int code = Execute(statements, "BEGIN IMMEDIATE");
  if (code != SQLITE_OK) return Fail(code);
  ++depth;
  writing = true;
  RegResult result = body();
  writing = false;
  --depth;
  if (result == RegResult::Ok) {
    code = Execute(statements, "COMMIT");
    if (code == SQLITE_OK) return RegResult::Ok;
    result = Fail(code);
  }
  if (!sqlite3_get_autocommit(db)) Execute(statements, "ROLLBACK");
  return result;
}

RegResult RegistryStore::Impl::Resolve(Hive hive, std::string_view keyPath, KeyNode& node,
                                       std::string* storedPath) {
  std::vector<std::string_view> parts;
  if (!SplitKeyPath(keyPath, parts)) return RegResult::InvalidName;
  node.user = HiveRootId(hive);
  node.machine = layered ? HiveRootId(hive) : 0;
  std::string stored;
  Statement findUser(statements, "SELECT id, name FROM main.keys WHERE parent = ?1 AND fold = ?2");
  std::optional<Statement> findMachine;
  if (layered)
    findMachine.emplace(statements,
                        "SELECT id, name FROM machine.keys WHERE parent = ?1 AND fold = ?2");
  // Looks `fold` up under `id` (0: the layer lacks the parent), setting id to the child's or 0.
  auto find = [&](Statement& statement, std::int64_t& id, std::string_view fold,
                  std::string* name) {
    if (id == 0) return SQLITE_DONE;
    statement.Reset();
    statement.BindInt(1, id);
    statement.BindBytes(2, fold);
    const int code = statement.Step();
    id = code == SQLITE_ROW ? statement.Int(0) : 0;
    if (code == SQLITE_ROW && name) *name = statement.Bytes(1);
    return code;
  };
  for (std::string_view part : parts) {
    const std::string fold = ToUpperCp1252(part);
    std::string name;
    int code = find(findUser, node.user, fold, &name);
    if (code != SQLITE_ROW && code != SQLITE_DONE) return Fail(code);
    if (findMachine) {
      const bool named = code == SQLITE_ROW;
      code = find(*findMachine, node.machine, fold, named ? nullptr : &name);
      if (code != SQLITE_ROW && code != SQLITE_DONE) return Fail(code);
    }
    if (node.user == 0 && node.machine == 0) return RegResult::NotFound;
    if (!stored.empty()) stored += '\\';
    stored += name;
  }
  if (storedPath) *storedPath = std::move(stored);
  return RegResult::Ok;
}

RegResult RegistryStore::Impl::MakeUserKey(Hive hive, std::string_view keyPath, KeyNode& node,
                                           std::string& storedPath) {
  std::vector<std::string_view> parts;
  if (!SplitKeyPath(keyPath, parts)) return RegResult::InvalidName;
  node.user = HiveRootId(hive);
  node.machine = layered ? HiveRootId(hive) : 0;
  storedPath.clear();
  Statement findUser(statements, "SELECT id, name FROM main.keys WHERE parent = ?1 AND fold = ?2");
  Statement insert(statements, "INSERT INTO main.keys(parent, name, fold) VALUES (?1, ?2, ?3)");
  std::optional<Statement> findMachine;
  if (layered)
    findMachine.emplace(statements,
                        "SELECT id, name FROM machine.keys WHERE parent = ?1 AND fold = ?2");
  if (findUser.PrepareCode() != SQLITE_OK) return Fail(findUser.PrepareCode());
  if (insert.PrepareCode() != SQLITE_OK) return Fail(insert.PrepareCode());
  for (std::string_view part : parts) {
    const std::string fold = ToUpperCp1252(part);
    std::string name(part);
    if (findMachine && node.machine != 0) {
      findMachine->Reset();
      findMachine->BindInt(1, node.machine);
      findMachine->BindBytes(2, fold);
      const int code = findMachine->Step();
      if (code != SQLITE_ROW && code != SQLITE_DONE) return Fail(code);
      node.machine = code == SQLITE_ROW ? findMachine->Int(0) : 0;
      if (code == SQLITE_ROW) name = findMachine->Bytes(1);
    }
    findUser.Reset();
    findUser.BindInt(1, node.user);
    findUser.BindBytes(2, fold);
    int code = findUser.Step();
    if (!storedPath.empty()) storedPath += '\\';
    if (code == SQLITE_ROW) {
      node.user = findUser.Int(0);
      storedPath += findUser.Bytes(1);
      continue;
    }
    if (code != SQLITE_DONE) return Fail(code);
    insert.Reset();
    insert.BindInt(1, node.user);
    insert.BindBytes(2, name);
    insert.BindBytes(3, fold);
    code = insert.Step();
    if (code != SQLITE_DONE) return Fail(code);
    node.user = sqlite3_last_insert_rowid(db);
    storedPath += name;
  }
  return RegResult::Ok;
}

RegResult RegistryStore::Impl::Values(const KeyNode& node, std::vector<RegValue>& values) {
  values.clear();
  Statement query(statements, ValuesQuery(node, false).c_str());
  query.BindInt(1, node.user);
  if (node.machine != 0) query.BindInt(2, node.machine);
  int code;
  while ((code = query.Step()) == SQLITE_ROW) {
    values.push_back({query.Bytes(0), query.Bytes(2), StoredType(query.Int(1))});
  }
  return code == SQLITE_DONE ? RegResult::Ok : Fail(code);
}

RegResult RegistryStore::Impl::Children(const KeyNode& node,
                                        std::vector<std::pair<KeyNode, std::string>>& children) {
  children.clear();
  Statement query(statements, ChildrenQuery(node, false).c_str());
  query.BindInt(1, node.user);
  if (node.machine != 0) query.BindInt(2, node.machine);
  int code;
  while ((code = query.Step()) == SQLITE_ROW)
    children.emplace_back(KeyNode{query.Int(0), query.Int(1)}, query.Bytes(2));
  return code == SQLITE_DONE ? RegResult::Ok : Fail(code);
}

std::string ValuesQuery(const KeyNode& node, bool one) {
  if (node.machine == 0)
    return one ? "SELECT name, type, data FROM main.vals WHERE key = ?1 ORDER BY id"
                 " LIMIT 1 OFFSET ?2"
               : "SELECT name, type, data FROM main.vals WHERE key = ?1 ORDER BY id";
  return one ? std::string(kLayeredValues) + " LIMIT 1 OFFSET ?3" : kLayeredValues;
}

std::string ChildrenQuery(const KeyNode& node, bool one) {
  if (node.machine == 0)
    return one ? "SELECT id, 0, name FROM main.keys WHERE parent = ?1 ORDER BY fold"
                 " LIMIT 1 OFFSET ?2"
               : "SELECT id, 0, name FROM main.keys WHERE parent = ?1 ORDER BY fold";
  return one ? std::string(kLayeredChildren) + " LIMIT 1 OFFSET ?3" : kLayeredChildren;
}

ValueType StoredType(std::int64_t column) {
  return static_cast<ValueType>(static_cast<std::uint32_t>(column));
}

} // namespace platform
