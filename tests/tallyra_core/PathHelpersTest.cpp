// The path helpers of the settings (the settings in the store: SettingsStoreTest.cpp).

#include "platform/files/Files.h"

#include <gtest/gtest.h>

namespace tallyra {
namespace {

// One splitter for every path of the suite: a bare name lies in ".", a name at the root in "/".
TEST(PathHelpers, SplitAtTheLastSlash) {
  EXPECT_EQ(platform::FolderOfPath("/home/prof/mt.dat"), "/home/prof");
  EXPECT_EQ(platform::FileNameOfPath("/home/prof/mt.dat"), "mt.dat");
  EXPECT_EQ(platform::FolderOfPath("mt.dat"), ".");
  EXPECT_EQ(platform::FileNameOfPath("mt.dat"), "mt.dat");
  EXPECT_EQ(platform::FolderOfPath("/mt.dat"), "/");
}

} // namespace
} // namespace tallyra
