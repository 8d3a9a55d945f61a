#pragma once
// Reads a file ahead on a thread of its own: the next piece is copied out of the page cache while
// the caller works through the current one, so that with a free processor a long file costs its
// parsing and not also the kernel's copy. Only the thread reads the descriptor while it runs.

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>

namespace tallyra {

class ReadAhead {
 public:
  explicit ReadAhead(std::size_t pieceSize) : pieceSize_(pieceSize) {}
  ~ReadAhead() { Stop(); }
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // Starts reading fd from its current position; false when no thread can be started (the caller
  // then goes on reading by itself).
  [[nodiscard]] bool Start(int fd);
  bool Running() const { return thread_.joinable(); }
  // Waits for the next piece and takes it in exchange for buffer (pieceSize bytes, read into
  // next): the bytes read, 0 at the end of the file, -1 on a read error.
  long Next(std::unique_ptr<char[]>& buffer);
  // Waits for a read under way to end; the descriptor is then the caller's again.
  void Stop();

 private:
  void Run();

  const std::size_t pieceSize_;
  std::unique_ptr<char[]> piece_; // the thread's while !ready_
  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread thread_;
  int fd_ = -1;
  long result_ = 0;
  bool ready_ = false; // piece_ holds a read the caller has not taken
  bool ended_ = false; // the end of the file or an error was read: the thread is done
  bool stop_ = false;
};

} // namespace tallyra
