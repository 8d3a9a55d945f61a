/*
 * This file picks the store files from the environment and owns the Impl that the constructors
 * open and the destructor closes. It builds the key-level operations on Impl's Read, Write, AtKey
 * and Resolve. OpenKey and CreateKey fill a RegKey with the stored-case path that Resolve reports,
 * which later RegKey calls resolve again. DeleteKey and DeleteTree remove only per-user rows.
 * ReadTree walks a subtree inside one read.
 */
#include "platform/registry/Registry.h"

#include "platform/registry/Statement.h"
#include "platform/registry/StoreImpl.h"

#include <cstdlib>
#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

namespace platform {
namespace {

std::string HomeFolder() {
  // HOME is used when it is set and non-empty, then the passwd entry of the real user id, and "."
  // as a last resort.
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return ".";
}

std::string PerUserPath() {
  std::string data;
  // The XDG rules ignore a relative XDG_DATA_HOME.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
    data = xdg;
  else
    data = HomeFolder() + "/.local/share";
  // With XDG_DATA_HOME="/data" this gives "/data/solvane/registry.db". Unset or relative, it gives
  // "$HOME/.local/share/solvane/registry.db".
  return data + "/solvane/registry.db";
}

} // namespace

std::string RegistryStore::DefaultPath() {
  // An empty $SOLVANE_REGISTRY counts as unset.
  if (const char* chosen = std::getenv("SOLVANE_REGISTRY"); chosen && *chosen) return chosen;
  return PerUserPath();
}

std::string RegistryStore::SystemDefaultPath() {
  // Unlike DefaultPath, a set but empty value is returned as it stands: an empty machine path,
  // meaning no machine layer.
  if (const char* chosen = std::getenv("SOLVANE_SYSTEM_REGISTRY")) return chosen;
  return "/var/lib/solvane/registry.db";
}

RegistryStore::RegistryStore(std::string path)
    // Only the per-user store has the machine layer beneath it: a store named on purpose (tests,
    // kavelreg --store, the setup step writing the machine store) is all there is.
    : RegistryStore(path, path == PerUserPath() ? SystemDefaultPath() : std::string()) {}

RegistryStore::RegistryStore(std::string path, std::string machinePath) : impl_(new Impl) {
  // Path and machinePath must be set before Open, which reads them and sets usable, readOnly and
  // the error texts.
  impl_->path = std::move(path);
  impl_->machinePath = std::move(machinePath);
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
const std::string& RegistryStore::IgnoredMachineLayer() const { return impl_->machineIgnored; }
std::uint64_t RegistryStore::Work() const { return impl_->work; }

RegResult RegistryStore::OpenKey(Hive hive, std::string_view path, KeyAccess access, RegKey& out) {
  std::string stored;
  // AccessDenied is the default: a Full request on a read-only store skips the lookup and keeps
  // it.
  RegResult result = RegResult::AccessDenied;
  if (!impl_->usable)
    result = RegResult::StoreError;
  else if (access == KeyAccess::Read || !impl_->readOnly) {
    result = impl_->Read([&] {
      KeyNode node;
      return impl_->Resolve(hive, path, node, &stored);
    });
  }
  // out is reset whatever the result, so a failed open leaves the null key rather than an older
  // handle.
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
  // A key that either layer has is opened as it is: the per-user layer gets its path only when
  // something is written there.
  const RegResult result = impl_->Write([&] {
    KeyNode node;
    const RegResult found = impl_->Resolve(hive, path, node, &stored);
    // Only NotFound leads to creation; a StoreError or InvalidName from Resolve is returned as it
    // is.
    return found == RegResult::NotFound ? impl_->MakeUserKey(hive, path, node, stored) : found;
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
  return impl_->AtKey(hive, path, true, [&](KeyNode& node) {
    // The hive root itself cannot be deleted.
    if (node.user == HiveRootId(hive)) return RegResult::InvalidName;
    // What the machine layer holds is the machine's, as HKEY_LOCAL_MACHINE is for a user. A key
    // of the per-user layer alone has no subkey in the machine layer either.
    if (node.machine != 0) return RegResult::AccessDenied;
    Statement child(impl_->statements, "SELECT 1 FROM main.keys WHERE parent = ?1 LIMIT 1");
    child.BindInt(1, node.user);
    const int code = child.Step();
    if (code == SQLITE_ROW) return RegResult::HasSubkeys;
    if (code != SQLITE_DONE) return impl_->Fail(code);
    // The key's values go before the key row, so no value row is left pointing at a removed key.
    for (const char* sql :
         {"DELETE FROM main.vals WHERE key = ?1", "DELETE FROM main.keys WHERE id = ?1"}) {
      Statement remove(impl_->statements, sql);
      remove.BindInt(1, node.user);
      if (const int removed = remove.Step(); removed != SQLITE_DONE) return impl_->Fail(removed);
    }
    return RegResult::Ok;
  });
}

RegResult RegistryStore::DeleteTree(Hive hive, std::string_view path) {
  return impl_->AtKey(hive, path, true, [&](KeyNode& node) {
    if (node.user == HiveRootId(hive)) return RegResult::InvalidName;
    if (node.machine != 0) return RegResult::AccessDenied;
    // Values first: their keys are found through the tree that the second statement removes.
    for (const char* sql : {"WITH RECURSIVE tree(id) AS (SELECT ?1 UNION ALL"
                            " SELECT keys.id FROM main.keys JOIN tree ON keys.parent = tree.id)"
                            " DELETE FROM main.vals WHERE key IN tree",
                            "WITH RECURSIVE tree(id) AS (SELECT ?1 UNION ALL"
                            " SELECT keys.id FROM main.keys JOIN tree ON keys.parent = tree.id)"
                            " DELETE FROM main.keys WHERE id IN tree"}) {
      Statement remove(impl_->statements, sql);
      remove.BindInt(1, node.user);
      if (const int removed = remove.Step(); removed != SQLITE_DONE) return impl_->Fail(removed);
    }
    return RegResult::Ok;
  });
}

RegResult RegistryStore::ReadTree(Hive hive, std::string_view path, std::vector<RegTreeKey>& keys) {
  keys.clear();
  return impl_->Read([&] {
    struct Pending {
      KeyNode node;
      std::size_t depth;
      std::string name;
    };
    // The one default Pending is the start key at depth 0; Resolve writes its full stored path as
    // its name.
    std::vector<Pending> pending(1);
    RegResult result = impl_->Resolve(hive, path, pending[0].node, &pending[0].name);
    std::vector<std::pair<KeyNode, std::string>> children;
    // Depth-first without recursion: a deep tree must not exhaust the stack.
    while (result == RegResult::Ok && !pending.empty()) {
      Pending next = std::move(pending.back());
      pending.pop_back();
      RegTreeKey key;
      key.depth = next.depth;
      key.name = std::move(next.name);
      result = impl_->Values(next.node, key.values);
      // The children vector is reused; when Values fails, Children is not called, but the loop
      // then ends and keys is cleared.
      if (result == RegResult::Ok) result = impl_->Children(next.node, children);
      key.hasSubkeys = !children.empty();
      keys.push_back(std::move(key));
      // Children are pushed in reverse so the first one is popped next. For children A, B, C the
      // stack takes C, B, A, and A's subtree is listed before B.
      for (auto child = children.rbegin(); child != children.rend(); ++child)
        pending.push_back({child->first, next.depth + 1, std::move(child->second)});
    }
    // A failure returns no keys at all, never a partial tree.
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
