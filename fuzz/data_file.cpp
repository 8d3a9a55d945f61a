// The results data file, read as Tallyra's loads read it: record after record, the entries read or
// skipped, and line by line as the lower reader sees it.

#include "fuzz/FuzzFolder.h"
#include "tallyra/core/FileLineReader.h"
#include "tallyra/core/RecordReader.h"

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
  if (records.Open(path)) {
    tallyra::ResultRecord record;
    std::uint64_t offset = records.Offset();
    for (;;) {
      const tallyra::ReadStatus status = records.Next(record, mode);
      if (records.Offset() < offset || records.Offset() > fileSize) std::abort();
      offset = records.Offset();
      if (status != tallyra::ReadStatus::Ok && status != tallyra::ReadStatus::OutOfRange) break;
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
  return 0;
}
