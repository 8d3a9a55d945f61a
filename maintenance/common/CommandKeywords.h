#pragma once
// The wizards' command-line vocabulary: a parameter is a switch when it begins with '/' or '-'
// (that character is not part of the switch), and a switch names the first keyword of a table that
// equals its first n characters upper-cased, n being that keyword's length. The rest of the switch,
// with its case kept, is the keyword's value. Each wizard keeps its own table.

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace maintenance {

// The switch text of a parameter ("/CONFIG:x" gives "CONFIG:x"), or nothing for a plain one.
std::optional<std::string_view> SwitchText(std::string_view parameter);

struct KeywordMatch {
  std::size_t index = 0;  // position of the keyword in the table
  std::string_view value; // what follows the keyword in the switch
};

// The first keyword of the table that the switch begins with, case aside.
std::optional<KeywordMatch> MatchKeyword(std::string_view switchText,
                                         std::span<const std::string_view> keywords);

} // namespace maintenance
