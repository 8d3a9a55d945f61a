#pragma once
// FIFOs that tell whether anything opened them for reading. A reader's open() of a FIFO waits
// for a writer; the watch keeps trying to open each one for writing without blocking, which
// succeeds only while a reader waits, records it, and closes again so the reader gets an empty
// file instead of hanging the test.

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace test_support {

class FifoWatch {
 public:
  // Makes a FIFO at each path and starts watching them.
  explicit FifoWatch(std::vector<std::string> paths) : paths_(std::move(paths)) {
    for (const std::string& path : paths_) ::mkfifo(path.c_str(), 0600);
    thread_ = std::thread([this] {
      while (!stop_) {
        for (const std::string& path : paths_) {
          const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
          if (fd < 0) continue;
          ::close(fd);
          const std::lock_guard lock(mutex_);
          opened_.insert(path);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    });
  }
  ~FifoWatch() { Stop(); }
  FifoWatch(const FifoWatch&) = delete;
  FifoWatch& operator=(const FifoWatch&) = delete;

  // The FIFOs opened for reading so far.
  std::set<std::string> Opened() {
    const std::lock_guard lock(mutex_);
    return opened_;
  }

  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::vector<std::string> paths_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::set<std::string> opened_;
  std::thread thread_;
};

} // namespace test_support
