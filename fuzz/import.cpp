// The import of one results file into another, both of the fuzzer's bytes, in a private folder.
// A failed import leaves the data file as it was (unless it was old and got converted first); a
// successful one keeps the data file's bytes and appends after them, something exactly when it
// imported records.

#include "tallyra/core/Import.h"
#include "fuzz/FuzzFolder.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string dataBytes = input.ConsumeRandomLengthString(size);
  const std::string sourceBytes = input.ConsumeRemainingBytesAsString();
  const auto& folder = fuzz::Folder();
  const std::string dataPath = folder.Write("mt.dat", dataBytes);
  const std::string sourcePath = folder.Write("import.dat", sourceBytes);

  int imported = 0;
  const tallyra::ImportResult result = tallyra::ImportDataFile(dataPath, sourcePath, &imported);
  const bool dataConverted = std::filesystem::exists(dataPath + ".old");
  const std::string after = fuzz::ReadFile(dataPath);
  if (!dataConverted) {
    if (result == tallyra::ImportResult::Ok) {
      if (after.compare(0, dataBytes.size(), dataBytes) != 0) std::abort();
      // Nothing imported adds nothing, but an empty data file still gets its version line.
      const bool grown = after.size() != dataBytes.size();
      if (imported > 0 ? !grown : grown && !(dataBytes.empty() && after == "1.4\r\n")) std::abort();
    } else if (after != dataBytes) {
      std::abort();
    }
  }
  fuzz::EmptyFolder();
  return 0;
}
