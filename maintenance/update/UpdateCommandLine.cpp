/*
 * Sets the UpdateCommandLine fields from the program's arguments. Each argument that SwitchText
 * accepts is matched against the three keywords, and the index of the keyword found picks the
 * field to set.
 */
#include "maintenance/update/UpdateCommandLine.h"

#include "maintenance/common/CommandKeywords.h"

#include <array>
#include <string_view>

namespace maintenance {
namespace {

// The enumerators are used as indexes into kKeywords, so both must list the keywords in the same
// order.
enum Keyword { kSilent, kUninstall, kProg };
constexpr std::array<std::string_view, 3> kKeywords = {"SILENT", "UNINSTALL", "PROG:"};

} // namespace

void UpdateCommandLine::ParseArguments(std::span<const std::string> arguments) {
  for (const std::string& argument : arguments) {
    const std::optional<std::string_view> switchText = SwitchText(argument);
    if (!switchText) continue;
    const std::optional<KeywordMatch> match = MatchKeyword(*switchText, kKeywords);
    if (!match) continue;
    switch (match->index) {
      case kSilent:
        silent = true;
        break;
      case kUninstall:
        uninstall = true;
        break;
      case kProg:
        programGiven = true;
        // Only PROG: keeps a value, and a later PROG: argument replaces an earlier one.
        programName = std::string(match->value);
        break;
    }
  }
}

} // namespace maintenance
