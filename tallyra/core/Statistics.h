#pragma once
// What a teacher reads before the next lesson: the figures of a set of results (count, mean,
// median, lowest, highest, spread and a distribution in ten bins) and, for a questionnaire, each
// question's success rate and median time, hardest first.
//
// One pass over the data file through the load itself (the same reader, the same tree, the same
// damaged-file answers), keeping 8 bytes per result; question entries are read only for the
// records of the questionnaire asked about. Scores are the exact ones: ScorePercent, or
// ScorePercent / 5 out of 20, never the rounded mark the list shows.

#include "tallyra/core/Arrangement.h"
#include "tallyra/core/Results.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace tallyra {

inline constexpr int kStatisticsBins = 10;

// The figures of a set of results, in the unit asked for. With count 0 nothing else is set.
struct ScoreFigures {
  int count = 0;
  double mean = 0;
  double median = 0; // the mean of the two middle values for an even count
  double lowest = 0;
  double highest = 0;
  double deviation = 0; // population standard deviation
  // Ten equal bins of the scale (0-2, 2-4, ... 18-20, or 0-10 %, ... 90-100 %), each holding its
  // lower edge, the last both; a score outside the scale counts in the nearest end bin.
  std::array<int, kStatisticsBins> bins{};
};

// One question of a questionnaire, told by its theme and title (plain text, UTF-8), not by its
// place: questions may come in any order.
struct QuestionFigures {
  std::string theme;
  std::string title;
  int attempts = 0;
  int successes = 0;                   // QuestionScore not zero
  double rate = 0;                     // successes / attempts, 0 to 1
  std::optional<double> medianSeconds; // EndedAt - StartedAt, over the entries where both are times
};

// Which results: all of them (no parent), those under a first-level node (parent alone) or under
// a second-level one (parent and node), in the arrangement sortOrder, as the tree shows them.
struct StatisticsRequest {
  int sortOrder = 0;
  ScoreUnit unit = ScoreUnit::OutOf20;
  std::optional<std::string> parent; // Windows-1252, as the tree's texts
  std::optional<std::string> node;
  std::optional<std::string> quiz; // also the questions of this questionnaire (Windows-1252)
};

struct Statistics {
  LoadStatus status = LoadStatus::Ok;
  ScoreFigures scores;
  bool quizFound = false;                 // a record of the questionnaire was read
  std::vector<QuestionFigures> questions; // hardest first: rate, then more attempts first
};

Statistics ComputeStatistics(const std::string& dataPath, const StatisticsRequest& request);

// The figures of scores given in percent, in unit.
ScoreFigures FiguresOf(std::vector<int> percents, ScoreUnit unit);

// Seconds from a time "H:MM:SS" (or "H:MM") to another, a day later when it comes before; none
// when either does not read as a time.
std::optional<double> SecondsBetween(std::string_view started, std::string_view ended);

// Orders questions hardest first: lower rate, then more attempts, then theme and title.
void SortHardestFirst(std::vector<QuestionFigures>& questions);

// The figures as a table of texts (UTF-8, decimal comma): a header
// row and a value row for the set, then, when questions were asked for, an empty row, a header
// row and one row per question. What the window copies (cells joined by TAB) and saves as CSV.
std::vector<std::vector<std::string>> StatisticsTable(const Statistics& statistics, ScoreUnit unit,
                                                      bool withQuestions);
// The table as the results CSV is written: UTF-8 with a byte order mark, ";", every field
// quoted, CR LF.
std::string StatisticsCsv(const std::vector<std::vector<std::string>>& table);
// The table as text to paste into a spreadsheet: cells joined by TAB, CR LF, in Windows-1252 as
// the clipboard service takes it.
std::string StatisticsTabbed(const std::vector<std::vector<std::string>>& table);

// A number with a decimal comma and at most two decimals ("12,5", "3"), as the window shows it.
std::string DecimalComma(double value);

} // namespace tallyra
