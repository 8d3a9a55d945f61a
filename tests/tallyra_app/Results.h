#pragma once
// Results for the window tests: records with UTF-8 names kept in the data file's code page,
// and the data file text holding them.

#include "platform/text/Text.h"
#include "tallyra/core/RecordWriter.h"
#include "tallyra/core/ResultRecord.h"

#include <string>
#include <string_view>
#include <vector>

namespace tallyra::test {

inline std::string Cp(std::string_view utf8) { return platform::Cp1252FromUtf8(utf8); }

// A record of one question, taken by `name` at `takenAt`.
inline ResultRecord Record(std::string_view name, std::string_view quiz, int score,
                           std::string_view takenAt) {
  ResultRecord record;
  record.StudentName = Cp(name);
  record.QuizName = Cp(quiz);
  record.ScorePercent = score;
  record.TakenAt = takenAt;
  record.Questions.resize(1);
  return record;
}

// The version line and the records, as the data file holds them.
inline std::string DataText(const std::vector<ResultRecord>& records,
                            std::string_view versionLine = "1.4") {
  std::string text;
  AppendLine(text, versionLine);
  for (const ResultRecord& record : records) AppendRecord(text, record);
  return text;
}

} // namespace tallyra::test
