// The conversion of an old results file, on a file of the fuzzer's bytes. Whatever the bytes, a
// file that is not converted stays byte for byte as it was, and a converted one keeps the original
// beside it and reads back as a current file whole.

#include "tallyra/core/Conversion.h"
#include "fuzz/FuzzFolder.h"
#include "tallyra/core/RecordReader.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string original(reinterpret_cast<const char*>(data), size);
  const std::string path = fuzz::Folder().Write("mt.dat", original);

  std::string backup;
  switch (tallyra::ConvertOldDataFile(path, &backup)) {
    case tallyra::ConversionResult::Converted: {
      if (fuzz::ReadFile(backup) != original) std::abort();
      tallyra::RecordReader records;
      if (!records.Open(path)) std::abort();
      tallyra::ResultRecord record;
      tallyra::ReadStatus status;
      while ((status = records.Next(record, tallyra::QuestionMode::Read)) ==
             tallyra::ReadStatus::Ok) {
      }
      if (status != tallyra::ReadStatus::End) std::abort();
      break;
    }
    case tallyra::ConversionResult::NotOld:
    case tallyra::ConversionResult::Damaged:
      if (fuzz::ReadFile(path) != original) std::abort();
      break;
    case tallyra::ConversionResult::Unreadable:
    case tallyra::ConversionResult::WriteFailed:
      break;
  }
  fuzz::EmptyFolder();
  return 0;
}
