#pragma once
// The commands of colorcode. Each takes its arguments (UTF-8, command name excluded), prints its
// result as UTF-8 and returns the exit code: 0, 2 for bad usage or a bad colour, 1 for a marking
// code that denotes no value.

#include <string_view>
#include <vector>

namespace colorcode {

using Args = std::vector<std::string_view>;

inline constexpr int kUsageError = 2;
// smd: a code that denotes no value.
inline constexpr int kBadCode = 1;

extern const char kBandsUsage[];
extern const char kValueUsage[];
extern const char kSeriesUsage[];
extern const char kOhmUsage[];
extern const char kSmdUsage[];

int Bands(const Args& args);
int Value(const Args& args);
int Series(const Args& args);
int Ohm(const Args& args);
int Smd(const Args& args);

} // namespace colorcode
