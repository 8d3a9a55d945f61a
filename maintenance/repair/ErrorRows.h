#pragma once
// How the errors page and the end page word the analysis: one row per error and the count.

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "maintenance/common/AppTable.h"
#include "maintenance/repair/ErrorList.h"

namespace maintenance {

// The text of a string id of KavelRepair's string table (Windows-1252).
using StringLookup = std::function<std::string(int id)>;

// "[display name] : title", or the title alone when the table holds no application.
std::string ErrorRowText(const AppTable& table, const ErrorRecord& error,
                         const StringLookup& strings);

// String 114 ("%1!d! erreur(s) détectée(s).") with the count in place of %1!d!.
std::string ErrorCountText(const StringLookup& strings, int count);

// What the error's requirement asked and what was found, one fact a line (LF), in the words of
// strings 700-713; empty when the error carries no facts.
std::string ErrorFactsText(const ErrorFacts& facts, const StringLookup& strings);

// What the requirement asked and what was measured, each with its unit, as ErrorFactsText words
// them; for missing files, the files asked for and nothing measured.
std::string RequiredText(const ErrorFacts& facts, const StringLookup& strings);
std::string MeasuredText(const ErrorFacts& facts, const StringLookup& strings);

// The description of the error, then, when it has facts, a blank line and its facts.
std::string ErrorDetailsText(const ErrorRecord& error, const StringLookup& strings);

// text with %1, %2... replaced by the values given, in order.
std::string FillText(std::string text, std::initializer_list<std::string_view> values);

inline constexpr int kStringErrorCount = 114;

} // namespace maintenance
