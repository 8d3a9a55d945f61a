/*
 * Reads and writes the hive-and-path form of key names, accepting long and short hive names in any
 * case and always writing the long one.
 */
#include "platform/registry/KeyName.h"

#include "platform/text/Text.h"

namespace platform {

bool ParseKeyName(std::string_view text, KeyName& out) {
  // With no backslash the whole text is the root and the path is empty: "HKCR" gives ClassesRoot
  // with path "".
  const std::size_t sep = text.find('\\');
  const std::string_view root = text.substr(0, sep);
  if (EqualsNoCase(root, "HKEY_LOCAL_MACHINE") || EqualsNoCase(root, "HKLM"))
    out.hive = Hive::LocalMachine;
  else if (EqualsNoCase(root, "HKEY_CLASSES_ROOT") || EqualsNoCase(root, "HKCR"))
    out.hive = Hive::ClassesRoot;
  else
    return false;
  out.path = sep == std::string_view::npos ? std::string() : std::string(text.substr(sep + 1));
  return true;
}

std::string_view HiveName(Hive hive) {
  return hive == Hive::LocalMachine ? "HKEY_LOCAL_MACHINE" : "HKEY_CLASSES_ROOT";
}

std::string FullKeyName(Hive hive, std::string_view path) {
  std::string name(HiveName(hive));
  if (!path.empty()) {
    name += '\\';
    name += path;
  }
  return name;
}

} // namespace platform
