/*
 * Reads string values and carries a settings record to and from the store. For every value,
 * ValueExchanger opens its section under the local-machine hive, creating the key if needed, even
 * when loading. A save keeps only the first failure.
 */
#include "platform/registry/Values.h"

#include "platform/registry/KeyPath.h"
#include "platform/text/Text.h"

#include <algorithm>

namespace platform {

bool ReadStringValue(const RegKey& key, std::string_view name, std::string& out) {
  out.clear();
  std::string data;
  if (key.QueryValue(name, data) != RegResult::Ok) return false;
  // With no NUL, find gives npos and min keeps the whole size; "ab\0c" becomes "ab".
  data.resize(std::min(data.size(), data.find('\0')));
  out = std::move(data);
  return true;
}

ValueExchanger::ValueExchanger(RegistryStore& store, std::string keyPath, Exchange mode)
    : store_(store), keyPath_(std::move(keyPath)), mode_(mode) {}

void ValueExchanger::Text(std::string_view section, std::string_view name, std::string& value) {
  RegKey key;
  const RegResult opened =
      store_.CreateKey(Hive::LocalMachine, JoinKeyPath(keyPath_, section), key);
  if (mode_ == Exchange::Load) {
    std::string data;
    if (opened == RegResult::Ok && ReadStringValue(key, name, data)) value = std::move(data);
    return;
  }
  const RegResult written = opened == RegResult::Ok ? key.SetValue(name, value) : opened;
  // Only the first failure is kept; later writes still run.
  if (result_ == RegResult::Ok) result_ = written;
}

void ValueExchanger::Integer(std::string_view section, std::string_view name, int& value) {
  std::string text = std::to_string(value);
  Text(section, name, text);
  // On a failed load the text is still the number's own formatting, so it reads back as the same
  // value.
  value = AtoiPrefix(text);
}

} // namespace platform
