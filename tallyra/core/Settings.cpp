/*
 * Reads setting text as a leading integer, and keeps a sort order only when ArrangementOf knows
 * it, otherwise 0.
 */
#include "tallyra/core/Settings.h"

#include "platform/text/Text.h"

namespace tallyra {

int SettingNumber(std::string_view text) { return platform::AtoiPrefix(text); }

int SortOrderOf(std::string_view text) {
  const int value = SettingNumber(text);
  return ArrangementOf(value) != nullptr ? value : 0;
}

} // namespace tallyra
