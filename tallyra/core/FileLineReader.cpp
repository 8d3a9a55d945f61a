/*
 * Reads a data file through one 1 MiB buffer that Fill refills from the descriptor or, once a read
 * has filled the whole buffer, from a ReadAhead thread. ReadLine copies a line across refills, the
 * view overload hands it back in place when its LF is already buffered, and SkipLines moves past
 * line ends without copying; all share pos_, end_ and the end and failure flags.
 */
#include "tallyra/core/FileLineReader.h"

#include "tallyra/core/LineEnds.h"

#include "platform/files/Files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tallyra {
namespace {

// Large reads: the kernel's copy out of the page cache costs a third less per byte in 1 MiB
// pieces than in 64 KiB ones, and it is most of what reading a large file costs.
constexpr std::size_t kBufferSize = std::size_t{1} << 20;

} // namespace

FileLineReader::FileLineReader() : buffer_(new char[kBufferSize]) {}

FileLineReader::~FileLineReader() { Close(); }

bool FileLineReader::Open(const std::string& path) {
  Close();
  notRegular_ = platform::OpenRegularFile(path, O_RDONLY, fd_) == platform::OpenStatus::NotRegular;
  pos_ = end_ = 0;
  bufferStart_ = 0;
  eof_ = failed_ = damaged_ = false;
  lastTerminated_ = true;
  skippedLineBytes_ = 0;
  return fd_ >= 0;
}

void FileLineReader::Close() {
  // The read-ahead thread is stopped before the descriptor it reads from is closed.
  if (ahead_) {
    ahead_->Stop();
  }
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

bool FileLineReader::Fill() {
  if (fd_ < 0 || eof_ || failed_) {
    return false;
  }
  // Adds the bytes just consumed, so Offset keeps counting from the start of the file.
  bufferStart_ += end_;
  pos_ = end_ = 0;
  ssize_t n = 0;
  if (ahead_ && ahead_->Running()) {
    n = ahead_->Next(buffer_);
  } else {
    do {
      n = ::read(fd_, buffer_.get(), kBufferSize);
    } while (n < 0 && errno == EINTR);
    // Only a read that fills the whole buffer tries to start the read-ahead; a shorter one never
    // does.
    if (n == static_cast<ssize_t>(kBufferSize)) {
      if (!ahead_) ahead_ = std::make_unique<ReadAhead>(kBufferSize);
      static_cast<void>(ahead_->Start(fd_)); // else read here, as before
    }
  }
  if (n > 0) {
    end_ = static_cast<std::size_t>(n);
    return true;
  }
  // Zero bytes means end of file and a negative count a read error; either makes every later Fill
  // return false at once.
  if (n == 0) {
    eof_ = true;
  } else {
    failed_ = true;
  }
  return false;
}

bool FileLineReader::ReadLine(std::string& line) {
  line.clear();
  bool any = false;
  for (;;) {
    if (pos_ == end_ && !Fill()) {
      // At end of file a partial line is still returned and marked unterminated; after a read
      // error it is dropped.
      if (!any || failed_) {
        return false;
      }
      lastTerminated_ = false;
      break;
    }
    any = true;
    const char* start = buffer_.get() + pos_;
    const auto* lf = static_cast<const char*>(std::memchr(start, '\n', end_ - pos_));
    if (lf != nullptr) {
      line.append(start, lf);
      pos_ += static_cast<std::size_t>(lf - start) + 1;
      lastTerminated_ = true;
      break;
    }
    line.append(start, end_ - pos_);
    pos_ = end_;
    if (line.size() > kMaxLineBytes) {
      damaged_ = failed_ = true;
      return false;
    }
  }
  // The CR is looked for only at the end of the whole line, so one that ended an earlier buffer
  // piece is still removed.
  if (!line.empty() && line.back() == '\r') {
    line.pop_back();
  }
  return true;
}

bool FileLineReader::ReadLine(std::string_view& line, std::string& spill) {
  if (pos_ < end_) {
    const char* start = buffer_.get() + pos_;
    const auto* lf = static_cast<const char*>(std::memchr(start, '\n', end_ - pos_));
    if (lf != nullptr) {
      pos_ += static_cast<std::size_t>(lf - start) + 1;
      lastTerminated_ = true;
      line = {start,
              static_cast<std::size_t>(lf > start && lf[-1] == '\r' ? lf - 1 - start : lf - start)};
      return true;
    }
  }
  // ReadLine continues from pos_, so the line's start, already in the buffer, is copied into spill
  // too.
  if (!ReadLine(spill)) {
    return false;
  }
  line = spill;
  return true;
}

long FileLineReader::SkipLines(long count) {
  long remaining = count;
  bool midLine = false;
  while (remaining > 0) {
    if (pos_ == end_ && !Fill()) {
      // End of file inside a line: that unterminated tail counts as one more line, unless reading
      // failed.
      if (midLine && !failed_) {
        --remaining;
        lastTerminated_ = false;
      }
      break;
    }
    const char* start = buffer_.get() + pos_;
    const char* stop = SkipLineEnds(start, buffer_.get() + end_, remaining);
    pos_ += static_cast<std::size_t>(stop - start);
    midLine = stop > start && stop[-1] != '\n';
    if (!midLine) {
      lastTerminated_ = true;
      skippedLineBytes_ = 0;
      continue;
    }
    const auto* lastEnd =
        static_cast<const char*>(::memrchr(start, '\n', static_cast<std::size_t>(stop - start)));
    // For a chunk "ab\ncd" this is 2, the bytes after its last LF; a chunk with no LF adds its
    // whole length.
    skippedLineBytes_ = lastEnd != nullptr
                            ? static_cast<std::size_t>(stop - lastEnd - 1)
                            : skippedLineBytes_ + static_cast<std::size_t>(stop - start);
    if (skippedLineBytes_ > kMaxLineBytes) {
      damaged_ = failed_ = true;
      break;
    }
  }
  return count - remaining;
}

} // namespace tallyra
