/*
 * Recognises switches among command-line parameters and matches them against a wizard's keyword
 * table by upper-cased prefix, so the table's keywords must be in capitals.
 */
#include "maintenance/common/CommandKeywords.h"

#include "platform/text/Text.h"

namespace maintenance {

std::optional<std::string_view> SwitchText(std::string_view parameter) {
  if (parameter.empty() || (parameter.front() != '/' && parameter.front() != '-'))
    return std::nullopt;
  return parameter.substr(1);
}

std::optional<KeywordMatch> MatchKeyword(std::string_view switchText,
                                         std::span<const std::string_view> keywords) {
  for (std::size_t i = 0; i < keywords.size(); ++i) {
    const std::string_view keyword = keywords[i];
    if (switchText.size() < keyword.size()) continue;
    // Table order decides between keywords that share a prefix: with "CONFIG" listed before
    // "CONF", "config:x" matches "CONFIG".
    if (platform::ToUpperCp1252(switchText.substr(0, keyword.size())) == keyword)
      return KeywordMatch{i, switchText.substr(keyword.size())};
  }
  return std::nullopt;
}

} // namespace maintenance
