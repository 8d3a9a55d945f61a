#pragma once
// The inside of RegistryStore, shared by the store's and the key handles' code.
//
// The per-user store may have the machine-wide store attached beneath it, read-only, as schema
// "machine". A key then lives in either layer or both: Node holds its id in each, 0 where the
// layer lacks it. Without the machine layer every node's machine id is 0, and the queries are
// those of a single store.

#include "platform/registry/Registry.h"
#include "platform/registry/Statement.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

namespace platform {

struct KeyNode {
  std::int64_t user = 0;
  std::int64_t machine = 0;
};

struct RegistryStore::Impl {
  std::string path;
  std::string machinePath; // empty when no machine layer is wanted
  sqlite3* db = nullptr;
  bool usable = false;
  bool readOnly = false;
  bool layered = false;       // the machine store is attached
  std::string machineIgnored; // why the machine store named is not (or no longer) attached
  std::string lastError;
  int depth = 0;          // > 0 while a transaction is open
  bool writing = false;   // the open transaction may write
  std::uint64_t work = 0; // virtual-machine steps of every statement run
  StatementCache statements{db, work};

  void Open();
  void Close();

  // Records SQLite's message for `code` and maps it to a result.
  RegResult Fail(int code);
  // Run `body` in a read or a write transaction, or inside the one already open.
  RegResult Read(const std::function<RegResult()>& body);
  RegResult Write(const std::function<RegResult()>& body);

  // The key at `path` in both layers; `storedPath` (when given) receives it in stored case,
  // each component as the per-user layer spells it when it has it.
  RegResult Resolve(Hive hive, std::string_view path, KeyNode& node,
                    std::string* storedPath = nullptr);
  // Runs body with the key at `path`, in a read or a write transaction; a key that does not
  // resolve answers as Resolve does, without running body.
  RegResult AtKey(Hive hive, std::string_view path, bool write,
                  const std::function<RegResult(KeyNode&)>& body);
  // Gives the key at `path` an id in the per-user layer, creating there every component it
  // lacks (in the machine layer's case where that has it); inside a write transaction.
  RegResult MakeUserKey(Hive hive, std::string_view path, KeyNode& node, std::string& storedPath);
  // The values of a key: the machine layer's in creation order, each replaced by the per-user
  // value of the same name, then the per-user layer's own. Its subkeys in enumeration order.
  RegResult Values(const KeyNode& node, std::vector<RegValue>& values);
  RegResult Children(const KeyNode& node, std::vector<std::pair<KeyNode, std::string>>& children);

 private:
  void AttachMachine();
  // Before each transaction: drops the machine layer once it cannot be read.
  void CheckMachine();
  RegResult CheckSchema();
  RegResult ReadSchema(bool& empty, std::int64_t& version);
  RegResult CreateSchema();
};

// The fixed ids of the hives' root keys.
std::int64_t HiveRootId(Hive hive);

// The SQL listing a key's values (name, type, data) or subkeys (per-user id, machine id, name):
// ?1 is the per-user id, ?2 the machine id when the node has one; with `one` a last parameter
// is the index of the single row wanted.
std::string ValuesQuery(const KeyNode& node, bool one);
std::string ChildrenQuery(const KeyNode& node, bool one);

// A type column as the unsigned 32-bit type it was written from.
ValueType StoredType(std::int64_t column);

} // namespace platform
