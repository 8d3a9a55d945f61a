/*
 * Every RegKey call follows the same path: it checks the handle, then passes a lambda to
 * impl.AtKey with the hive, the stored path and a flag that is true only for SetValue and
 * DeleteValue. The lambda gets a KeyNode whose user and machine ids name the key in the per-user
 * (main) and machine tables, 0 where that layer lacks it. Reads look in the per-user layer first
 * and then the machine layer. Writes touch only the per-user tables. Value names are matched
 * through their ToUpperCp1252 fold, so lookups ignore case.
 */
#include "platform/registry/KeyPath.h"
#include "platform/registry/Registry.h"
#include "platform/registry/Statement.h"
#include "platform/registry/StoreImpl.h"
#include "platform/text/Text.h"

#include <sqlite3.h>

namespace platform {

// The type is read and thrown away; its initial value matters only to satisfy the three-argument
// call.
RegResult RegKey::QueryValue(std::string_view name, std::string& data) const {
  ValueType type = ValueType::String;
  return QueryValue(name, data, type);
}

RegResult RegKey::QueryValue(std::string_view name, std::string& data, ValueType& type) const {
  if (!store_) return RegResult::NotFound;
  if (!IsValidValueName(name)) return RegResult::InvalidName;
  RegistryStore::Impl& impl = *store_->impl_;
  return impl.AtKey(hive_, path_, false, [&](KeyNode& node) {
    const std::string fold = ToUpperCp1252(name);
    // The per-user layer first: its value shadows the machine's.
    for (const auto& [id, sql] :
         {std::pair{node.user, "SELECT type, data FROM main.vals WHERE key = ?1 AND fold = ?2"},
          std::pair{node.machine,
                    "SELECT type, data FROM machine.vals WHERE key = ?1 AND fold = ?2"}}) {
      // An id of 0 means this layer has no such key, so there is nothing to query there.
      if (id == 0) continue;
      Statement query(impl.statements, sql);
      query.BindInt(1, id);
      query.BindBytes(2, fold);
      const int code = query.Step();
      // No row in this layer moves on to the next; when both layers miss, the lambda answers
      // NotFound.
      if (code == SQLITE_DONE) continue;
      if (code != SQLITE_ROW) return impl.Fail(code);
      type = StoredType(query.Int(0));
      data = query.Bytes(1);
      return RegResult::Ok;
    }
    return RegResult::NotFound;
  });
}

RegResult RegKey::SetValue(std::string_view name, std::string_view data, ValueType type) {
  if (!store_) return RegResult::NotFound;
  if (access_ != KeyAccess::Full) return RegResult::AccessDenied;
  if (!IsValidValueName(name)) return RegResult::InvalidName;
  RegistryStore::Impl& impl = *store_->impl_;
  return impl.AtKey(hive_, path_, true, [&](KeyNode& node) {
    const std::string fold = ToUpperCp1252(name);
    std::string spelling(name);
    // When the machine layer already has this name, its stored spelling replaces the caller's.
    // Setting "PATH" over a machine "Path" therefore inserts the per-user row as "Path".
    if (node.machine != 0) {
      // Shadowing a machine value is an update in place: the name keeps its first spelling.
      Statement machine(impl.statements,
                        "SELECT name FROM machine.vals WHERE key = ?1 AND fold = ?2");
      machine.BindInt(1, node.machine);
      machine.BindBytes(2, fold);
      const int code = machine.Step();
      if (code == SQLITE_ROW)
        spelling = machine.Bytes(0);
      else if (code != SQLITE_DONE)
        return impl.Fail(code);
    }
    // MakeUserKey gives the key a per-user id and fills node.user; the path it writes to `stored`
    // is not needed here.
    if (node.user == 0) {
      std::string stored;
      if (const RegResult made = impl.MakeUserKey(hive_, path_, node, stored);
          made != RegResult::Ok)
        return made;
    }
    // An update in place keeps the name's first spelling and the value's place in enumeration.
    Statement upsert(
        impl.statements,
        "INSERT INTO main.vals(key, name, fold, type, data) VALUES (?1, ?2, ?3, ?4, ?5)"
        " ON CONFLICT(key, fold) DO UPDATE SET type = excluded.type,"
        " data = excluded.data");
    // From here node.user is nonzero, either found by AtKey or just made.
    upsert.BindInt(1, node.user);
    upsert.BindBytes(2, spelling);
    upsert.BindBytes(3, fold);
    // The type is stored as its raw 32-bit number, so types outside the enum come back unchanged.
    upsert.BindInt(4, static_cast<std::uint32_t>(type));
    upsert.BindBytes(5, data);
    const int code = upsert.Step();
    return code == SQLITE_DONE ? RegResult::Ok : impl.Fail(code);
  });
}

RegResult RegKey::DeleteValue(std::string_view name) {
  if (!store_) return RegResult::NotFound;
  if (access_ != KeyAccess::Full) return RegResult::AccessDenied;
  if (!IsValidValueName(name)) return RegResult::InvalidName;
  RegistryStore::Impl& impl = *store_->impl_;
  return impl.AtKey(hive_, path_, true, [&](KeyNode& node) {
    const std::string fold = ToUpperCp1252(name);
    if (node.machine != 0) {
      Statement machine(impl.statements, "SELECT 1 FROM machine.vals WHERE key = ?1 AND fold = ?2");
      machine.BindInt(1, node.machine);
      machine.BindBytes(2, fold);
      const int code = machine.Step();
      // A value the machine layer holds cannot be removed, even when a per-user row shadows it;
      // the shadow stays too.
      if (code == SQLITE_ROW) return RegResult::AccessDenied;
      if (code != SQLITE_DONE) return impl.Fail(code);
    }
    if (node.user == 0) return RegResult::NotFound;
    Statement remove(impl.statements, "DELETE FROM main.vals WHERE key = ?1 AND fold = ?2");
    remove.BindInt(1, node.user);
    remove.BindBytes(2, fold);
    const int code = remove.Step();
    if (code != SQLITE_DONE) return impl.Fail(code);
    // sqlite3_changes counts the rows the DELETE removed; 0 means neither layer had the value.
    return sqlite3_changes(impl.db) > 0 ? RegResult::Ok : RegResult::NotFound;
  });
}

RegResult RegKey::EnumKey(int index, std::string& name) const {
  if (!store_ || index < 0) return RegResult::NotFound;
  RegistryStore::Impl& impl = *store_->impl_;
  return impl.AtKey(hive_, path_, false, [&](KeyNode& node) {
    // The query text depends on whether a machine layer exists, which sets the parameters. The
    // index is bound to the last one: ?2 without a machine id, ?3 with one. The name is read from
    // the third column.
    Statement query(impl.statements, ChildrenQuery(node, true).c_str());
    query.BindInt(1, node.user);
    if (node.machine != 0) query.BindInt(2, node.machine);
    query.BindInt(node.machine != 0 ? 3 : 2, index);
    const int code = query.Step();
    if (code == SQLITE_DONE) return RegResult::NotFound;
    if (code != SQLITE_ROW) return impl.Fail(code);
    name = query.Bytes(2);
    return RegResult::Ok;
  });
}

RegResult RegKey::EnumValue(int index, std::string& name, std::string& data,
                            ValueType& type) const {
  if (!store_ || index < 0) return RegResult::NotFound;
  RegistryStore::Impl& impl = *store_->impl_;
  return impl.AtKey(hive_, path_, false, [&](KeyNode& node) {
    // This uses the same parameter scheme as EnumKey; the columns are name, type and data.
    Statement query(impl.statements, ValuesQuery(node, true).c_str());
    query.BindInt(1, node.user);
    if (node.machine != 0) query.BindInt(2, node.machine);
    query.BindInt(node.machine != 0 ? 3 : 2, index);
    const int code = query.Step();
    if (code == SQLITE_DONE) return RegResult::NotFound;
    if (code != SQLITE_ROW) return impl.Fail(code);
    name = query.Bytes(0);
    type = StoredType(query.Int(1));
    data = query.Bytes(2);
    return RegResult::Ok;
  });
}

RegResult RegKey::ReadValues(std::vector<RegValue>& values) const {
  // The output is cleared first, so a null handle answers NotFound with an empty list.
  values.clear();
  if (!store_) return RegResult::NotFound;
  RegistryStore::Impl& impl = *store_->impl_;
  return impl.AtKey(hive_, path_, false, [&](KeyNode& node) { return impl.Values(node, values); });
}

RegResult RegKey::ReadSubKeyNames(std::vector<std::string>& names) const {
  names.clear();
  if (!store_) return RegResult::NotFound;
  RegistryStore::Impl& impl = *store_->impl_;
  std::vector<std::pair<KeyNode, std::string>> children;
  return impl.AtKey(hive_, path_, false, [&](KeyNode& node) {
    const RegResult result = impl.Children(node, children);
    // Only the names are kept; each child's KeyNode is dropped.
    for (auto& child : children) names.push_back(std::move(child.second));
    return result;
  });
}

RegResult RegKey::OpenSubKey(std::string_view subPath, KeyAccess access, RegKey& out) const {
  if (!store_) {
    out = RegKey();
    return RegResult::NotFound;
  }
  // The requested access stands on its own, so a read handle can open a subkey with full access.
  // OpenKey still refuses Full on a read-only store.
  const std::string path = JoinKeyPath(path_, subPath);
  return store_->OpenKey(hive_, path, access, out);
}

RegResult RegKey::CreateSubKey(std::string_view subPath, RegKey& out) const {
  // The handle's fields are copied before out is reset, because out may be *this. Resetting first
  // would clear store_ and path_ before they are used.
  RegistryStore* store = store_;
  const std::string path = JoinKeyPath(path_, subPath);
  const bool full = access_ == KeyAccess::Full;
  out = RegKey();
  if (!store) return RegResult::NotFound;
  if (!full) return RegResult::AccessDenied;
  return store->CreateKey(hive_, path, out);
}

RegResult RegKey::DeleteSubKey(std::string_view subPath) const {
  if (!store_) return RegResult::NotFound;
  if (access_ != KeyAccess::Full) return RegResult::AccessDenied;
  return store_->DeleteKey(hive_, JoinKeyPath(path_, subPath));
}

} // namespace platform
