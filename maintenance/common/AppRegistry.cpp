/*
 * Reads application records from the settings store under HKEY_LOCAL_MACHINE into an AppTable.
 * EnumerateApps opens the root key for reading and passes each subkey's path to LoadAppRecord.
 * LoadAppRecord reopens the subkey with full access through OpenAppKey and reads its string
 * values. It appends a record only when the default value exists and the folder can be entered.
 * Each accepted record also replaces the table's diskFolder, so the last application accepted
 * decides it.
 */
#include "maintenance/common/AppRegistry.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/text/Text.h"

namespace maintenance {

platform::RegKey OpenAppKey(platform::RegistryStore& store, std::string_view path) {
  platform::RegKey key;
  if (store.OpenKey(platform::Hive::LocalMachine, path, platform::KeyAccess::Full, key) !=
      platform::RegResult::Ok)
    return platform::RegKey();
  return key;
}

std::string FileSystemPath(std::string_view cp1252Path) {
  return platform::Utf8FromCp1252(cp1252Path);
}

namespace {

// What the folder needs to become a current directory: to be a folder that may be entered.
bool CanEnterFolder(const std::string& cp1252Folder) {
  // An empty or absent "Chemin" refuses the record.
  if (cp1252Folder.empty()) return false;
  const std::string path = FileSystemPath(cp1252Folder);
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

} // namespace

bool LoadAppRecord(platform::RegistryStore& store, AppTable& table, std::string_view keyPath,
                   bool readCheckFile) {
  if (table.IsFull()) return false;
  platform::RegKey key = OpenAppKey(store, keyPath);
  if (!key.IsOpen()) return false;

  AppRecord record;
  if (!ReadStringValue(key, "", record.displayName)) return false;
  if (readCheckFile) ReadStringValue(key, "FichierConfig", record.checkFile);
  std::string folder;
  ReadStringValue(key, "Chemin", folder);
  ReadStringValue(key, "Version", record.versionText);
  ReadStringValue(key, "Icon", record.iconFile);

  // The folder is checked only after every value is read. A refused record leaves both count and
  // diskFolder unchanged.
  if (!CanEnterFolder(folder)) return false;
  table.records[table.count++] = std::move(record);
  table.diskFolder = std::move(folder);
  return true;
}

void EnumerateApps(platform::RegistryStore& store, AppTable& table, std::string_view rootPath,
                   bool readCheckFile) {
  platform::RegKey root;
  if (store.OpenKey(platform::Hive::LocalMachine, rootPath, platform::KeyAccess::Read, root) !=
      platform::RegResult::Ok)
    return;
  std::string name;
  for (int index = 0; root.EnumKey(index, name) == platform::RegResult::Ok; ++index) {
    std::string path(rootPath);
    path += '\\';
    path += name;
    LoadAppRecord(store, table, path, readCheckFile);
  }
}

} // namespace maintenance
