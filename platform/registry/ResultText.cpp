/*
 * Turns a store result into a short English message; the store is consulted for the two answers
 * whose wording depends on it: its read-only state and its last recorded error.
 */
#include "platform/registry/ResultText.h"

namespace platform {

std::string ResultText(RegResult result, const RegistryStore& store) {
  switch (result) {
    case RegResult::Ok:
      return "done";
    case RegResult::NotFound:
      return "not found";
    case RegResult::AccessDenied:
      // A writable store refuses only what its machine-wide layer holds.
      return store.IsReadOnly() ? "access denied (read-only store)"
                                : "access denied (held by the machine-wide store)";
    case RegResult::HasSubkeys:
      return "the key has subkeys";
    case RegResult::InvalidName:
      return "invalid key or value name";
    case RegResult::StoreError:
      return "settings store error: " + store.LastError();
  }
  // Reached only for a value outside the enumerators the switch names.
  return "unknown error";
}

} // namespace platform
