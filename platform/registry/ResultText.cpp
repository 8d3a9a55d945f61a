#include "platform/registry/ResultText.h"

namespace platform {

std::string ResultText(RegResult result, const RegistryStore& store) {
  switch (result) {
    case RegResult::Ok:
      return "done";
    case RegResult::NotFound:
      return "not found";
    case RegResult::AccessDenied:
      return "access denied (read-only store)";
    case RegResult::HasSubkeys:
      return "the key has subkeys";
    case RegResult::InvalidName:
      return "invalid key or value name";
    case RegResult::StoreError:
      return "settings store error: " + store.LastError();
  }
  return "unknown error";
}

} // namespace platform
