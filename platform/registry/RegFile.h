#pragma once
// REGEDIT4 files, as the Windows registry editor writes them: the line "REGEDIT4", then
// [HKEY_...\Key] sections of "Name"="text", @="default", dword:0000000a and hex:../hex(N):..
// values (hex lists may go on over lines ending in '\'). Windows-1252 bytes, CR LF line ends
// written, CR LF or LF read. On import [-KEY] removes a key tree and "Name"=- a value.

#include "platform/registry/Registry.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct RegFileEntry {
  enum class Kind { Key, DeleteTree, SetValue, DeleteValue };
  Kind kind = Kind::Key;
  int line = 0;
  Hive hive = Hive::LocalMachine;
  std::string path; // key entries only; values belong to the key entry before them
  std::string name; // value entries only
  std::string data;
  ValueType type = ValueType::String;
};

struct RegFileError {
  int line = 0; // 0 when the error belongs to no line
  std::string message;
};

// Reads a whole file into entries, in file order. False, with the first error, when malformed.
[[nodiscard]] bool ParseRegFile(std::string_view bytes, std::vector<RegFileEntry>& entries,
                                RegFileError& error);

// Parses and applies a file in one transaction: on any error the store is left unchanged.
[[nodiscard]] bool ImportRegFile(RegistryStore& store, std::string_view bytes, RegFileError& error);

// The file for the key at `path` and everything below it, keys depth-first in enumeration order.
// A key below `path` that holds no value but has subkeys gets no section of its own: the sections
// of its subkeys, which name it in their paths, recreate it on import.
[[nodiscard]] bool ExportRegFile(RegistryStore& store, Hive hive, std::string_view path,
                                 std::string& bytes, RegFileError& error);

} // namespace platform
