/*
 * Computes the figures declared in Statistics.h in one pass over the data file. ComputeStatistics
 * hands LoadResultsVisiting a visitor that keeps a node and percent pair for every record, and
 * tallies question entries only for records of the requested questionnaire. Once the tree is
 * whole, it filters the pairs by the requested node and turns the rest into ScoreFigures through
 * FiguresOf. It then finishes each question's rate and median time and sorts hardest first.
 * StatisticsTable turns the result into rows of UTF-8 texts, which StatisticsCsv and
 * StatisticsTabbed serialise for a file and for the clipboard.
 */
#include "tallyra/core/Statistics.h"

#include "platform/text/Text.h"
#include "tallyra/core/Rtf.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

namespace tallyra {
namespace {

// Questionnaire names compare ignoring case and the blanks around them.
bool Same(std::string_view a, std::string_view b) {
  return platform::EqualsNoCase(platform::Trim(a), platform::Trim(b));
}

// Reorders the caller's vector and reads values[middle], so it must not be given an empty one;
// both callers check for that first. nth_element leaves only smaller or equal values before the
// middle, so for an even count the lower middle is the largest of the first half. Example:
// {3,1,4,2} puts 3 at index 2 with a largest of 2 before it, giving a median of 2.5.
double Median(std::vector<double>& values) {
  const std::size_t middle = values.size() / 2;
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle),
                   values.end());
  const double upper = values[middle];
  if (values.size() % 2 != 0) return upper;
  const double lower =
      *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle));
  return (lower + upper) / 2;
}

// "H:MM:SS" or "H:MM" as seconds since midnight.
std::optional<int> SecondsOfDay(std::string_view text) {
  // Each part is one or two digits, and there are at most three parts; hours must be 0-23 and the
  // others 0-59. Example: "9:05" gives parts {9,5,0} and 32700 seconds. "9:5:7:1" fails because
  // the loop stops after three parts with text left, and "123" fails at the third digit, which is
  // not ':'.
  text = platform::Trim(text);
  int parts[3] = {0, 0, 0};
  int count = 0;
  std::size_t i = 0;
  while (count < 3) {
    const std::size_t start = i;
    int value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - start < 2) {
      value = value * 10 + (text[i] - '0');
      ++i;
    }
    if (i == start) return std::nullopt;
    parts[count++] = value;
    if (i == text.size()) break;
    if (text[i] != ':') return std::nullopt;
    ++i;
  }
  if (i != text.size() || count < 2 || parts[0] > 23 || parts[1] > 59 || parts[2] > 59) {
    return std::nullopt;
  }
  return parts[0] * 3600 + parts[1] * 60 + parts[2];
}

// The plain text of a theme or title, without the blanks and line ends around it (an RTF title
// ends with its paragraph's).
std::string PlainText(std::string_view value) {
  // Trims only after the RTF is turned into text, because the paragraph end comes out of the
  // conversion.
  std::string text = RtfToText(value);
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Per question: the figures being built, plus every duration kept until its median is taken.
struct QuestionTally {
  QuestionFigures figures;
  std::vector<double> seconds;
};

// Formats with a decimal point; DecimalComma swaps it for a comma afterwards.
std::string Number(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

} // namespace

ScoreFigures FiguresOf(std::vector<int> percents, ScoreUnit unit) {
  ScoreFigures figures;
  figures.count = static_cast<int>(percents.size());
  if (percents.empty()) return figures;
  // Every figure is computed in percent and scaled last; out of 20 is percent times 0.2, so 75 %
  // becomes 15.
  const double scale = unit == ScoreUnit::Percent ? 1.0 : 0.2;
  long double sum = 0;
  for (const int p : percents) {
    sum += p;
    // Ten points of percent are one bin in either unit (2 out of 20 is 10 %).
    const int bin = p < 0 ? 0 : std::min(kStatisticsBins - 1, p / 10);
    // Example: 100 % gives 10, clamped to the last bin 9, so a full score shares the top bin; a
    // negative score goes to bin 0.
    ++figures.bins[static_cast<std::size_t>(bin)];
  }
  // Sum and squares are long double, and the deviation divides by the count, not the count minus
  // one.
  const long double mean = sum / static_cast<long double>(percents.size());
  long double squares = 0;
  for (const int p : percents) squares += (p - mean) * (p - mean);
  const auto [lowest, highest] = std::minmax_element(percents.begin(), percents.end());
  figures.lowest = *lowest * scale;
  figures.highest = *highest * scale;
  figures.mean = static_cast<double>(mean) * scale;
  figures.deviation =
      std::sqrt(static_cast<double>(squares / static_cast<long double>(percents.size()))) * scale;
  // Median reorders its argument, so it is given a copy as doubles.
  std::vector<double> values(percents.begin(), percents.end());
  figures.median = Median(values) * scale;
  return figures;
}

std::optional<double> SecondsBetween(std::string_view started, std::string_view ended) {
  const std::optional<int> from = SecondsOfDay(started);
  const std::optional<int> to = SecondsOfDay(ended);
  if (!from || !to) return std::nullopt;
  // An end before the start counts as the next day: "23:59:00" to "0:01:00" gives 60 + 86400 -
  // 86340 = 120.
  return *to >= *from ? *to - *from : *to + 86400 - *from;
}

void SortHardestFirst(std::vector<QuestionFigures>& questions) {
  // stable_sort keeps first-seen order for entries equal in all four keys.
  std::stable_sort(questions.begin(), questions.end(),
                   [](const QuestionFigures& a, const QuestionFigures& b) {
                     if (a.rate != b.rate) return a.rate < b.rate;
                     if (a.attempts != b.attempts) return a.attempts > b.attempts;
                     if (a.theme != b.theme) return a.theme < b.theme;
                     return a.title < b.title;
                   });
}

Statistics ComputeStatistics(const std::string& dataPath, const StatisticsRequest& request) {
  Statistics statistics;
  // Per record: the node it falls under and its score, 8 bytes; the set is chosen once the tree
  // is whole, since a record can be placed under a node made after it.
  std::vector<std::pair<int, int>> scores;
  // Maps theme and title to a place in tallies, which keeps first-seen order until the sort. The
  // two are joined by a NUL, so theme "a" with title "bc" and theme "ab" with title "c" stay
  // apart.
  std::unordered_map<std::string, std::size_t> questionIndex;
  std::vector<QuestionTally> tallies;
  // Reused for every entry rather than building a new string each time.
  std::string key;
  // Also given to the loader as its filter on whose question entries are read; without a requested
  // quiz no record is wanted.
  const auto wants = [&](const ResultRecord& header) {
    return request.quiz && Same(header.QuizName, *request.quiz);
  };
  const LoadOutcome load = LoadResultsVisiting(
      dataPath, request.sortOrder, request.unit, wants, [&](int node, const ResultRecord& record) {
        // Every record's score is kept whatever its quiz, because the node filter can only run
        // once the tree is complete.
        scores.emplace_back(node, record.ScorePercent);
        if (!wants(record)) return;
        statistics.quizFound = true;
        for (const QuestionEntry& entry : record.Questions) {
          std::string theme = PlainText(entry.Theme);
          std::string title = PlainText(entry.QuestionTitle);
          key.assign(theme).append(1, '\0').append(title);
          // A new key takes the next index, tallies.size(), and its tally is appended right after.
          auto [found, added] = questionIndex.try_emplace(key, tallies.size());
          if (added) {
            tallies.emplace_back();
            tallies.back().figures.theme = std::move(theme);
            tallies.back().figures.title = std::move(title);
          }
          QuestionTally& tally = tallies[found->second];
          ++tally.figures.attempts;
          // Any nonzero score counts as a success, including a partial one.
          tally.figures.successes += entry.QuestionScore != 0;
          if (const auto seconds = SecondsBetween(entry.StartedAt, entry.EndedAt)) {
            tally.seconds.push_back(*seconds);
          }
        }
      });
  statistics.status = load.status;
  // A load that does not succeed returns its status alone, dropping the scores and tallies
  // gathered so far.
  if (load.status != LoadStatus::Ok) return {load.status, {}, false, {}};

  const ResultTree& tree = load.tree;
  // Without a requested parent both indices stay -1 and the loop below keeps every score.
  const int parent = request.parent ? tree.FindFirstLevel(*request.parent) : -1;
  const int second =
      request.parent && request.node ? tree.FindSecondLevel(parent, *request.node) : -1;
  std::vector<int> percents;
  for (const auto& [node, percent] : scores) {
    if (request.parent) {
      const int placed = PlacedNode(tree, node);
      if (placed < 0) continue;
      // With a node, a score counts only if its placed node is that second-level node; without
      // one, only if the placed node's parent is the requested first-level node. A negative parent
      // drops every score.
      if (request.node ? placed != second
                       : tree.Nodes()[static_cast<std::size_t>(placed)].parent != parent) {
        continue;
      }
      if (parent < 0) continue;
    }
    percents.push_back(percent);
  }
  // Swapping with an empty vector frees the pairs' memory before the figures are built.
  std::vector<std::pair<int, int>>().swap(scores);
  statistics.scores = FiguresOf(std::move(percents), request.unit);

  for (QuestionTally& tally : tallies) {
    QuestionFigures& figures = tally.figures;
    // attempts is at least 1, because a tally is only created for an entry that is counted at
    // once.
    figures.rate = static_cast<double>(figures.successes) / figures.attempts;
    if (!tally.seconds.empty()) figures.medianSeconds = Median(tally.seconds);
    statistics.questions.push_back(std::move(figures));
  }
  SortHardestFirst(statistics.questions);
  return statistics;
}

std::string DecimalComma(double value) {
  // Example: 12.5 prints as "12.50", becomes "12.5" and then "12,5"; 3 gives "3.00" and then "3".
  // A tiny negative value rounds to "-0.00" and ends as "0".
  std::string text = Number(value, 2);
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  if (text == "-0") text = "0";
  std::replace(text.begin(), text.end(), '.', ',');
  return text;
}

std::vector<std::vector<std::string>> StatisticsTable(const Statistics& statistics, ScoreUnit unit,
                                                      bool withQuestions) {
  std::vector<std::vector<std::string>> table;
  std::vector<std::string> header = {"Effectif", "Moyenne", "Médiane",
                                     "Minimum",  "Maximum", "Écart type"};
  // Bin width in the unit shown: 10 for percent, 2 out of 20, giving headers "0-10 %" to "90-100
  // %" or "0-2" to "18-20".
  const int step = unit == ScoreUnit::Percent ? 10 : 2;
  for (int i = 0; i < kStatisticsBins; ++i) {
    header.push_back(std::to_string(i * step) + "-" + std::to_string((i + 1) * step) +
                     (unit == ScoreUnit::Percent ? " %" : ""));
  }
  const ScoreFigures& s = statistics.scores;
  std::vector<std::string> values = {std::to_string(s.count)};
  for (const double figure : {s.mean, s.median, s.lowest, s.highest, s.deviation}) {
    // With a count of 0 the figures and bins are left blank rather than shown as zeros.
    values.push_back(s.count == 0 ? "" : DecimalComma(figure));
  }
  for (const int bin : s.bins) values.push_back(s.count == 0 ? "" : std::to_string(bin));
  table.push_back(std::move(header));
  table.push_back(std::move(values));
  if (!withQuestions) return table;
  // An empty row separates the set's figures from the question table.
  table.push_back({});
  table.push_back(
      {"Thème", "Question", "Réponses", "Réussites", "Taux de réussite (%)", "Durée médiane (s)"});
  for (const QuestionFigures& q : statistics.questions) {
    // The rate is shown as a percent; a question with no readable times leaves its last cell
    // empty.
    table.push_back({q.theme, q.title, std::to_string(q.attempts), std::to_string(q.successes),
                     DecimalComma(100 * q.rate),
                     q.medianSeconds ? DecimalComma(*q.medianSeconds) : ""});
  }
  return table;
}

std::string StatisticsCsv(const std::vector<std::vector<std::string>>& table) {
  // Starts with the UTF-8 byte order mark that the header promises.
  std::string out = "\xEF\xBB\xBF";
  for (const std::vector<std::string>& row : table) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (i > 0) out += ';';
      out += '"';
      for (const char c : row[i]) {
        // A quote inside a field is doubled. Since every field is quoted, a ';' inside one needs
        // no escape.
        if (c == '"') out += '"';
        out += c;
      }
      out += '"';
    }
    out += "\r\n";
  }
  return out;
}

std::string StatisticsTabbed(const std::vector<std::vector<std::string>>& table) {
  std::string out;
  for (const std::vector<std::string>& row : table) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (i > 0) out += '\t';
      // A cell's own TAB or line end would split it in the spreadsheet.
      std::string cell = row[i];
      std::replace_if(
          cell.begin(), cell.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; },
          ' ');
      // Converted cell by cell after the TABs and line ends are replaced.
      out += platform::Cp1252FromUtf8(cell);
    }
    out += "\r\n";
  }
  return out;
}

} // namespace tallyra
