/*
 * Checks three predicates that decide whether a version token fails on a given system:
 * WindowsMiniFails for tokens against a WinVersionCode, WindowsNtMiniFails for NT tokens, and
 * VersionIeMiniFails for browser tokens against a major.minor.build triple. Each test runs a table
 * of rows through its predicate and names the failing row's token and version when a result
 * differs. In these tables a token with a leading space, an unlisted name or an empty token never
 * fails.
 */
#include <gtest/gtest.h>

#include "maintenance/repair/VersionTokens.h"

namespace maintenance {
namespace {

// One table row: the token, the system code it is checked against, and whether the check is
// expected to fail.
struct WindowsCase {
  const char* token;
  WinVersionCode code;
  bool fails;
};

// Read from the table: "NONE" fails on Win95 and Win98 but not on WinXp or WinUnknown, and
// "WIN_95" does not fail on WinCe.
TEST(VersionTokensTest, WindowsMini) {
  const WindowsCase cases[] = {
      {"WIN_95", Win95, false},        {"WIN_95", WinUnknown, true}, {"WIN_98", Win98, false},
      {"WIN_98", Win95Osr2, true},     {"WIN_98_SE", Win98, true},   {"WIN_98_SE", Win98Se, false},
      {"WIN_ME", Win98Se, true},       {"WIN_ME", WinXp, false},     {"NONE", Win98, true},
      {"NONE", Win95, true},           {"NONE", WinXp, false},       {"NONE", WinUnknown, false},
      {"WIN_ME", WinUnknown, true},    {"WIN_95", WinCe, false},     {" WIN_98", WinUnknown, false},
      {"WIN_2000", WinUnknown, false}, {"", WinUnknown, false},
  };
  // The token and code streamed after EXPECT_EQ identify which row broke, since the loop gives no
  // row number.
  for (const WindowsCase& c : cases)
    EXPECT_EQ(WindowsMiniFails(c.token, c.code), c.fails) << c.token << " on " << c.code;
}

TEST(VersionTokensTest, WindowsNtMini) {
  // The NT table also covers codes outside the NT line: "WIN_NT_4" fails on Win98, while "NONE"
  // fails on WinXp and WinNt351 but not on Win98.
  const WindowsCase cases[] = {
      {"WIN_NT_351", WinNt351, false}, {"WIN_NT_351", WinMe, true},  {"WIN_NT_4", Win98, true},
      {"WIN_NT_4", WinNt351, true},    {"WIN_NT_4", WinNt4, false},  {"WIN_NT_2000", WinNt4, true},
      {"WIN_NT_2000", Win2000, false}, {"WIN_NT_XP", Win2000, true}, {"WIN_NT_XP", WinXp, false},
      {"WIN_NT_XP", WinCe, false},     {"NONE", WinXp, true},        {"NONE", WinNt351, true},
      {"NONE", Win98, false},          {"NONE", WinUnknown, false},  {"WIN_NT_4", WinUnknown, true},
      {"WIN_NT_5", WinUnknown, false},
  };
  for (const WindowsCase& c : cases)
    EXPECT_EQ(WindowsNtMiniFails(c.token, c.code), c.fails) << c.token << " on " << c.code;
}

TEST(VersionTokensTest, BrowserMini) {
  // The triple is compared part by part; for "IE_5", build 2013 with major 5 fails and build 2014
  // passes, while 5.50.0 passes on its minor.
  const struct {
    const char* token;
    BrowserVersion version;
    bool fails;
  } cases[] = {
      {"IE_4", {4, 70, 1155}, false}, // the major is not below 4
      {"IE_4", {3, 2, 1000}, true},
      {"IE_3", {0, 0, 0}, true},
      {"IE_4", {0, 0, 0}, true},
      {"IE_55", {0, 0, 0}, true},
      {"IE_55", {4, 0, 3110}, true},
      {"IE_55", {4, 72, 3110}, false}, // minor 72 is not below 50
      {"IE_55", {5, 0, 2014}, false},
      {"IE_55", {4, 72, 4134}, false}, // one part at its bound is enough
      {"IE_3", {3, 0, 1155}, false},
      {"IE_5", {0, 0, 0}, true},
      {"IE_5", {4, 72, 3612}, true},
      {"IE_5", {5, 0, 2013}, true},
      {"IE_5", {5, 0, 2014}, false},
      {"IE_5", {5, 50, 0}, false},
      {"IE_6", {5, 50, 4807}, true},
      {"IE_6", {6, 0, 2462}, false},
      {"IE_6", {6, 0, 2600}, false},
      {"IE_7", {0, 0, 0}, false},
      {" IE_4", {0, 0, 0}, false},
  };
  // The version is printed as major.minor.build so a failing row reads like the triple in the
  // table.
  for (const auto& c : cases)
    EXPECT_EQ(VersionIeMiniFails(c.token, c.version), c.fails)
        << c.token << " on " << c.version.major << "." << c.version.minor << "." << c.version.build;
}

} // namespace
} // namespace maintenance
