#include "tallyra/core/ReadAhead.h"

#include <cerrno>
#include <system_error>
#include <unistd.h>

namespace tallyra {

bool ReadAhead::Start(int fd) {
  Stop();
  if (!piece_) piece_.reset(new char[pieceSize_]);
  fd_ = fd;
  result_ = 0;
  ready_ = ended_ = stop_ = false;
  try {
    thread_ = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void ReadAhead::Run() {
  for (;;) {
    char* target = nullptr;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return stop_ || !ready_; });
      if (stop_) return;
      target = piece_.get();
    }
    ssize_t n;
    do {
      n = ::read(fd_, target, pieceSize_);
    } while (n < 0 && errno == EINTR);
    {
      std::lock_guard lock(mutex_);
      result_ = n < 0 ? -1 : static_cast<long>(n);
      ready_ = true;
      ended_ = n <= 0;
    }
    changed_.notify_all();
    if (n <= 0) return;
  }
}

long ReadAhead::Next(std::unique_ptr<char[]>& buffer) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return ready_; });
  if (ended_) return result_; // nothing more will come; the same answer again
  buffer.swap(piece_);
  ready_ = false;
  const long result = result_;
  lock.unlock();
  changed_.notify_all();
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
