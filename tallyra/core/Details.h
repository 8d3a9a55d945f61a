#pragma once
// What the details window shows of one result: its value labels, its question rows and the
// preview of a question. Texts come out in UTF-8; line ends in the preview are CR LF.

#include "tallyra/core/Arrangement.h"
#include "tallyra/core/ResultRecord.h"

#include <optional>
#include <string>
#include <vector>

namespace tallyra {

struct DetailsLabels {
  std::string quizName;
  std::optional<std::string> type; // none for an unknown QuizType: the label stays as it is
  std::string score;
  std::string date;
  std::string questionCount;
  std::string order;
  std::string direction;
  std::string timeLimit;
};

DetailsLabels LabelsOf(const ResultRecord& record, ScoreUnit unit);

struct QuestionRow {
  std::string number; // " 1"
  std::string theme;
  std::string score; // " 1"
  std::string startedAt;
  std::string endedAt;
};

std::vector<QuestionRow> QuestionRowsOf(const ResultRecord& record);

// The preview of entry index (0 for the first row); empty when there is no such entry.
std::string QuestionPreview(const ResultRecord& record, std::size_t index);

} // namespace tallyra
