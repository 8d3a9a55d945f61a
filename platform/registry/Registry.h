#pragma once
// The settings store that stands in for the Windows registry: a tree of keys holding named
// values, kept in one SQLite file that several processes may use at once.
//
// Rules kept from the registry: two hives; key and value names are case-insensitive (under the
// Windows-1252 case mapping) and keep the case they were created with; the unnamed default value
// is the value whose name is empty; data are bytes (REG_SZ texts are stored exactly as given, so a
// text that carries its NUL terminator keeps it); subkeys enumerate by index in case-insensitive
// name order; a key that has subkeys cannot be deleted; full access fails on a read-only store.
// The per-user store reads the machine-wide store through, beneath its own keys.
//
// RegistryStore owns the database connection; RegKey is a light handle (store, hive, path,
// access) that resolves its path on every call, so a key deleted behind an open handle simply
// reads as missing; the store must outlive its handles, and every call on the null key answers
// NotFound. Each call is one SQLite transaction of its own unless it runs inside InTransaction.
// Nothing here throws.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class Hive { LocalMachine, ClassesRoot };
enum class KeyAccess { Read, Full };

// Value types kept for faithful export; readers ignore them, as the programs do. Any 32-bit
// unsigned number is a type and comes back as it was given.
enum class ValueType : std::uint32_t {
  String = 1,
  ExpandString = 2,
  Binary = 3,
  Dword = 4,
  MultiString = 7,
};

enum class [[nodiscard]] RegResult{
    Ok,
    NotFound,     // key or value missing, or an index past the end of an enumeration
    AccessDenied, // write through a read handle, or full access on a read-only store
    HasSubkeys,   // delete of a key that still has subkeys
    InvalidName,  // empty path component, or a name the registry would refuse
    StoreError,   // store file missing, unreadable, not a database, or an SQLite failure
};

class RegKey;

struct RegValue {
  std::string name;
  std::string data;
  ValueType type = ValueType::String;
};

// One key of a subtree as ReadTree lists it.
struct RegTreeKey {
  std::size_t depth = 0; // 0 for the key read, 1 for its subkeys, and so on
  std::string name;      // at depth 0 the key's full path, below it the key's own name
  bool hasSubkeys = false;
  std::vector<RegValue> values; // in creation order
};

class RegistryStore {
 public:
  // Opens the store file, creating it (and its folder) when missing. A file that cannot be
  // opened or is not a store leaves the object unusable: every call then answers StoreError,
  // which the programs read as empty keys. The per-user store (DefaultPath() when
  // $SOLVANE_REGISTRY is not set) has the machine-wide store (SystemDefaultPath()) beneath it.
  explicit RegistryStore(std::string path);
  // Opens `path` with the store at `machinePath` beneath it, read-only, standing in together
  // for HKEY_LOCAL_MACHINE as a user sees it: a key exists when either has it; values and
  // subkeys are their union, the per-user layer winning by name; writes go to the per-user
  // store, which gets the key path as needed; deleting what the machine layer holds answers
  // AccessDenied. A missing, unreadable or foreign machine store, an empty path, or a store that
  // a user other than root and the current one could have written, is no layer.
  RegistryStore(std::string path, std::string machinePath);
  ~RegistryStore();
  RegistryStore(const RegistryStore&) = delete;
  RegistryStore& operator=(const RegistryStore&) = delete;

  // $SOLVANE_REGISTRY when set, else the per-user store: registry.db in the per-user XDG data
  // folder ($XDG_DATA_HOME or ~/.local/share) under "solvane".
  static std::string DefaultPath();
  // The machine-wide store that the setup step writes: $SOLVANE_SYSTEM_REGISTRY when set (empty
  // for none), else /var/lib/solvane/registry.db.
  static std::string SystemDefaultPath();

  const std::string& Path() const;
  bool IsUsable() const;
  bool IsReadOnly() const;
  // Human-readable reason of the last StoreError (for kavelreg's messages).
  const std::string& LastError() const;
  // Why the machine-wide store named beneath this one is not read (for kavelreg's messages):
  // it is not a regular file, is owned or writable by another user than root and the current
  // one, cannot be read, is no store, or is this store itself. Empty when it is read, and when
  // none is named or nothing is at its path.
  const std::string& IgnoredMachineLayer() const;
  // SQLite virtual-machine steps run so far: the store's work, by which benchmarks and tests see
  // how the cost of an operation grows with its input.
  std::uint64_t Work() const;

  // Path components are separated by '\'; leading and trailing separators are ignored.
  RegResult OpenKey(Hive hive, std::string_view path, KeyAccess access, RegKey& out);
  // Opens with full access, creating every missing component (RegCreateKeyEx).
  RegResult CreateKey(Hive hive, std::string_view path, RegKey& out);
  RegResult DeleteKey(Hive hive, std::string_view path);
  // Deletes a key with all its subkeys and values (RegDeleteTree); the hive itself is refused.
  RegResult DeleteTree(Hive hive, std::string_view path);

  // Runs `changes` as one write transaction: everything it did is kept when it answers Ok and
  // nothing otherwise. Calls made inside join this transaction.
  RegResult InTransaction(const std::function<RegResult()>& changes);
  // Runs `reads` as one read transaction, so that they all see the same state of the store;
  // writes inside it answer AccessDenied.
  RegResult InReadTransaction(const std::function<RegResult()>& reads);

  // The key at `path` and every key below it, each key before its subkeys and subkeys in
  // enumeration order, read in one transaction at a cost that grows with the subtree's size.
  RegResult ReadTree(Hive hive, std::string_view path, std::vector<RegTreeKey>& keys);

 private:
  friend class RegKey;
  struct Impl;
  Impl* impl_;
};

class RegKey {
 public:
  RegKey() = default; // the null key

  bool IsOpen() const { return store_ != nullptr; }
  void Close() { store_ = nullptr; }
  // Full path with each component in its stored case.
  const std::string& Path() const { return path_; }

  // An empty name is the default value.
  RegResult QueryValue(std::string_view name, std::string& data) const;
  RegResult QueryValue(std::string_view name, std::string& data, ValueType& type) const;
  RegResult SetValue(std::string_view name, std::string_view data,
                     ValueType type = ValueType::String);
  RegResult DeleteValue(std::string_view name);

  // NotFound once index passes the last subkey or value.
  RegResult EnumKey(int index, std::string& name) const;
  RegResult EnumValue(int index, std::string& name, std::string& data, ValueType& type) const;
  // Every value in creation order, or every subkey name in enumeration order, in one call:
  // listing a whole key this way costs what the key holds, where indexes cost that per index.
  RegResult ReadValues(std::vector<RegValue>& values) const;
  RegResult ReadSubKeyNames(std::vector<std::string>& names) const;

  RegResult OpenSubKey(std::string_view subPath, KeyAccess access, RegKey& out) const;
  RegResult CreateSubKey(std::string_view subPath, RegKey& out) const;
  RegResult DeleteSubKey(std::string_view subPath) const;

 private:
  friend class RegistryStore;
  RegistryStore* store_ = nullptr;
  Hive hive_ = Hive::LocalMachine;
  std::string path_;
  KeyAccess access_ = KeyAccess::Read;
};

} // namespace platform
