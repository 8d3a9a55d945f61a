#pragma once
// Buffered reading of a data file line by line. Lines end with LF, optionally preceded by CR,
// which is dropped. A last line without a line end is still a line, but is reported as
// unterminated so that a writer still busy with it can be told apart from a finished record.
// Skipping counts line ends in place, without copying them, which keeps loads close to the speed
// of the disk whatever the length of the skipped texts. A file longer than one buffer is read
// ahead on a thread (ReadAhead).
//
// Only a regular file is opened (platform::OpenRegularFile): a FIFO or a device at the path is
// refused without ever blocking or being read. A line longer than kMaxLineBytes is more than any
// field holds: reading stops there and the file counts as damaged, so memory stays bounded
// whatever the file holds (a link to /dev/zero, a sparse file of zeros).

#include "tallyra/core/ReadAhead.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tallyra {

inline constexpr std::size_t kMaxLineBytes = std::size_t{4} << 20;

class FileLineReader {
 public:
  FileLineReader();
  ~FileLineReader();
  FileLineReader(const FileLineReader&) = delete;
  FileLineReader& operator=(const FileLineReader&) = delete;

  [[nodiscard]] bool Open(const std::string& path);
  // Why the last Open failed: the path names something other than a regular file.
  bool NotRegular() const { return notRegular_; }
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  // The open file's descriptor, for the caller that must stat or lock it.
  int Descriptor() const { return fd_; }

  // The next line without its line end; false at the end of the file or on a read error.
  [[nodiscard]] bool ReadLine(std::string& line);
  // The same as a view into the buffer when the line lies whole in it, else read into spill; the
  // view lasts until the next read.
  [[nodiscard]] bool ReadLine(std::string_view& line, std::string& spill);
  // Consumes up to count lines; returns how many there were.
  long SkipLines(long count);

  // A read error, or a line too long (Damaged).
  bool Failed() const { return failed_; }
  bool Damaged() const { return damaged_; }
  // Whether the last line consumed ended with LF.
  bool LastLineTerminated() const { return lastTerminated_; }
  // Bytes consumed from the start of the file.
  std::uint64_t Offset() const { return bufferStart_ + pos_; }

 private:
  bool Fill();

  int fd_ = -1;
  std::unique_ptr<char[]> buffer_; // kBufferSize bytes, not cleared
  // Started once a read fills the whole buffer: a file that long is read ahead.
  std::unique_ptr<ReadAhead> ahead_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  std::uint64_t bufferStart_ = 0;
  bool eof_ = false;
  bool failed_ = false;
  bool damaged_ = false;
  bool notRegular_ = false;
  bool lastTerminated_ = true;
  std::size_t skippedLineBytes_ = 0; // of the line SkipLines is in
};

} // namespace tallyra
