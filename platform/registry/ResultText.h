#pragma once

#include "platform/registry/Registry.h"

#include <string>

namespace platform {

// A short English explanation of a store answer; StoreError carries the store's own reason.
std::string ResultText(RegResult result, const RegistryStore& store);

} // namespace platform
