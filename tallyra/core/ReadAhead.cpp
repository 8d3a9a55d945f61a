#include "tallyra/core/ReadAhead.h"

#include <cerrno>
#include <system_error>
#include <unistd.h>

namespace tallyra {

bool ReadAhead::Start(int fd) {
  Stop();
  for (auto& piece : pieces_) {
    if (!piece) piece.reset(new char[pieceSize_]);
  }
  fd_ = fd;
  filled_ = next_ = write_ = 0;
  threadWaiting_ = callerWaiting_ = stop_ = false;
  try {
    thread_ = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void ReadAhead::Run() {
  for (;;) {
    int slot = 0;
    {
      std::unique_lock lock(mutex_);
      while (!stop_ && filled_ == kPieces) {
        threadWaiting_ = true;
        changed_.wait(lock);
      }
      threadWaiting_ = false;
      if (stop_) return;
      slot = write_;
    }
    ssize_t n;
    do {
      n = ::read(fd_, pieces_[slot].get(), pieceSize_);
    } while (n < 0 && errno == EINTR);
    bool wake = false;
    {
      std::lock_guard lock(mutex_);
      results_[slot] = n < 0 ? -1 : static_cast<long>(n);
      write_ = (write_ + 1) % kPieces;
      ++filled_;
      wake = callerWaiting_;
    }
    if (wake) changed_.notify_all();
    if (n <= 0) return; // the end, or an error: the caller is given it again and again
  }
}

long ReadAhead::Next(std::unique_ptr<char[]>& buffer) {
  std::unique_lock lock(mutex_);
  while (filled_ == 0) {
    callerWaiting_ = true;
    changed_.wait(lock);
  }
  callerWaiting_ = false;
  const long result = results_[next_];
  if (result <= 0) return result;
  buffer.swap(pieces_[next_]);
  next_ = (next_ + 1) % kPieces;
  --filled_;
  const bool wake = threadWaiting_ && filled_ == 0;
  lock.unlock();
  if (wake) changed_.notify_all();
  return result;
}

void ReadAhead::Stop() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

} // namespace tallyra
