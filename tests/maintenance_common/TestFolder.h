#pragma once
// A fresh temporary folder per test, removed with everything in it at the end.

#include "tests/support/TempFolder.h"

namespace maintenance::testing {

using TestFolder = test_support::TempFolder;

} // namespace maintenance::testing
