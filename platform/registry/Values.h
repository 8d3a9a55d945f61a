#pragma once
// The programs' ways of reading and writing string values: one reader with the rules every
// program applies, and an exchanger that loads or saves a settings record value by value.

#include "platform/registry/Registry.h"

#include <string>
#include <string_view>

namespace platform {

// Reads one value (the default value when name is empty) into out, which is emptied first.
// False when the value does not exist; the text ends at its first NUL; the value's type is
// ignored. Not [[nodiscard]]: false tells a missing value from an empty one, and a caller to
// whom both mean "no text" may drop it.
bool ReadStringValue(const RegKey& key, std::string_view name, std::string& out);

enum class Exchange { Load, Save };

// Walks settings under one key of HKEY_LOCAL_MACHINE, reading each value (Load) or writing it as
// a REG_SZ text (Save). A section is a subkey of that key, "" the key itself; each is opened with
// full access, created when missing, for each value. Names are Windows-1252.
//
// Loading keeps what a value holds when it is missing or its section cannot be opened. Saving
// records the first failure in Result(), so that a save run inside InTransaction and answering
// Result() is kept whole or not at all.
class ValueExchanger {
 public:
  ValueExchanger(RegistryStore& store, std::string keyPath, Exchange mode);

  void Text(std::string_view section, std::string_view name, std::string& value);
  // Written with "%i"; read by the text's leading decimal integer (0 when there is none).
  void Integer(std::string_view section, std::string_view name, int& value);

  // Ok, or the first write that failed.
  RegResult Result() const { return result_; }

 private:
  RegistryStore& store_;
  std::string keyPath_;
  Exchange mode_;
  RegResult result_ = RegResult::Ok;
};

} // namespace platform
