#pragma once
// Reads the records of a current-format data file one after the other. Every record is consumed
// whole, its question entries read or skipped, so the next one always starts in step.
//
// A record whose LastQuestionIndex is negative or over 400 does not fit the format's 401 entries:
// its header is still returned (OutOfRange), max(0, LastQuestionIndex + 1) entries are consumed
// and none is kept. A file that ends inside a record gives Truncated: that is what a record looks
// like while Mentiva is still writing it, so readers leave it out rather than guess at it.
//
// A line longer than any field holds (FileLineReader) or a record whose entries, read, would take
// more than kMaxRecordBytes gives Damaged, and so does a path that is no regular file: whatever the
// file, a reader holds at most one record of bounded size.

#include "tallyra/core/FileLineReader.h"
#include "tallyra/core/ResultRecord.h"

#include <cstdint>
#include <string>

namespace tallyra {

inline constexpr std::uint64_t kMaxRecordBytes = std::uint64_t{64} << 20;

enum class [[nodiscard]] ReadStatus{
    Ok,
    OutOfRange, // LastQuestionIndex outside 0..400; entries consumed, not kept
    End,        // no further record
    Truncated,  // the file ends inside the record
    ReadError,
    Damaged, // a line or a record too long for any field
};

enum class QuestionMode { Skip, Read };

class RecordReader {
 public:
  // Opens the file and reads its version line (an empty file has the empty line, version 0).
  // False also when the path is no regular file or the version line is too long: Refused().
  [[nodiscard]] bool Open(const std::string& path);
  // Whether the last Open failed because the file cannot be a data file at all.
  bool Refused() const { return refused_; }
  void Close() { lines_.Close(); }
  int Version() const { return version_; }
  // Whether the version line ended with LF (a file holding only "1.4" does not).
  bool VersionLineTerminated() const { return versionTerminated_; }
  std::uint64_t VersionLineEnd() const { return versionEnd_; }

  // The 11 header lines. On Ok or OutOfRange the entries follow and must be consumed next.
  ReadStatus ReadHeader(ResultRecord& record);
  // Reads the entries into record.Questions (left empty when out of range).
  ReadStatus ReadQuestions(ResultRecord& record);
  ReadStatus SkipQuestions(const ResultRecord& record);
  // The same with midway run halfway through the entries: work waiting for memory, which the
  // skipping of the rest then hides.
  template <typename Midway>
  ReadStatus SkipQuestions(const ResultRecord& record, Midway&& midway) {
    const long lines = QuestionCountOf(record) * kQuestionLines;
    const long half = lines / 2;
    const bool whole = lines_.SkipLines(half) == half;
    midway();
    if (!whole || lines_.SkipLines(lines - half) != lines - half) {
      return Shortfall();
    }
    return QuestionIndexInRange(record) ? ReadStatus::Ok : ReadStatus::OutOfRange;
  }
  // Header and entries at once.
  ReadStatus Next(ResultRecord& record, QuestionMode mode);

  // Bytes consumed so far: after a complete record, where the next one starts.
  std::uint64_t Offset() const { return lines_.Offset(); }
  // Whether the last line consumed ended with LF.
  bool LastLineTerminated() const { return lines_.LastLineTerminated(); }
  int Descriptor() const { return lines_.Descriptor(); }

 private:
  bool Line(std::string& out);
  ReadStatus Shortfall() const;

  FileLineReader lines_;
  std::string scratch_;
  int version_ = 0;
  bool refused_ = false;
  std::uint64_t recordStart_ = 0;
  bool versionTerminated_ = false;
  std::uint64_t versionEnd_ = 0;
};

} // namespace tallyra
