// The results data file, read as Tallyra's loads read it: record after record, the entries read or
// skipped, and line by line as the lower reader sees it; then its statistics, with the questions
// of the first record's questionnaire, whose figures must hold together.

#include "fuzz/FuzzFolder.h"
#include "tallyra/core/FileLineReader.h"
#include "tallyra/core/RecordReader.h"
#include "tallyra/core/Statistics.h"
#include "tallyra/core/Version.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte chooses how the entries are consumed; the rest is the file.
  const auto mode = data[0] & 1 ? tallyra::QuestionMode::Read : tallyra::QuestionMode::Skip;
  const std::string path = fuzz::Folder().Write(
      "mt.dat", std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  const std::uint64_t fileSize = size - 1;

  tallyra::RecordReader records;
  int shown = 0;
  std::string firstQuiz;
  if (records.Open(path)) {
    tallyra::ResultRecord record;
    std::uint64_t offset = records.Offset();
    for (;;) {
      const tallyra::ReadStatus status = records.Next(record, mode);
      if (records.Offset() < offset || records.Offset() > fileSize) std::abort();
      offset = records.Offset();
      if (status != tallyra::ReadStatus::Ok && status != tallyra::ReadStatus::OutOfRange) break;
      if (shown++ == 0) firstQuiz = record.QuizName;
      if (status == tallyra::ReadStatus::OutOfRange && !record.Questions.empty()) std::abort();
    }
    records.Close();
  }

  tallyra::FileLineReader lines;
  if (lines.Open(path)) {
    std::string line;
    long step = 1;
    for (;;) {
      // Reading and skipping in turn, over runs of growing length.
      if (step % 2 ? !lines.ReadLine(line) : lines.SkipLines(step) < step) break;
      if (lines.Offset() > fileSize) std::abort();
      ++step;
    }
  }

  tallyra::StatisticsRequest request;
  request.quiz = firstQuiz;
  request.unit = data[0] & 2 ? tallyra::ScoreUnit::Percent : tallyra::ScoreUnit::OutOf20;
  const tallyra::Statistics stats = tallyra::ComputeStatistics(path, request);
  if (stats.status == tallyra::LoadStatus::Ok) {
    const tallyra::ScoreFigures& s = stats.scores;
    int binned = 0;
    for (const int bin : s.bins) binned += bin;
    // The load converts an old file on disk first (hence this comes last): the count is compared
    // on current files only.
    if (binned != s.count || (!tallyra::IsOldFormat(records.Version()) && s.count != shown)) {
      std::abort();
    }
    if (s.count > 0 && !(s.lowest <= s.median && s.median <= s.highest && s.lowest <= s.mean &&
                         s.mean <= s.highest && s.deviation >= 0)) {
      std::abort();
    }
    for (const tallyra::QuestionFigures& q : stats.questions) {
      if (q.attempts < 1 || q.successes < 0 || q.successes > q.attempts) std::abort();
      if (q.medianSeconds && (*q.medianSeconds < 0 || *q.medianSeconds >= 86400)) std::abort();
    }
  }
  return 0;
}
