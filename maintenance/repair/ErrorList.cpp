/*
 * Appends error records to the fixed list, dropping any past its capacity, so count never exceeds
 * 200.
 */
#include "maintenance/repair/ErrorList.h"

namespace maintenance {

void AddError(ErrorList& list, int appIndex, int titleId, int textId, std::string_view link,
              ErrorFacts facts) {
  if (list.count >= kErrorListCapacity) return;
  list.records[list.count++] =
      ErrorRecord{appIndex, titleId, textId, std::string(link), std::move(facts)};
}

} // namespace maintenance
