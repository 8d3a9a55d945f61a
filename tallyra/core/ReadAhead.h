#pragma once
// Reads a file ahead on a thread of its own: the next pieces are copied out of the page cache
// while the caller works through the current one, so that with a free processor a long file costs
// its parsing and not also the kernel's copy. Only the thread reads the descriptor while it runs.
//
// The thread fills two pieces and then sleeps until the caller has taken both: waking a thread is
// dear (on a virtual machine more than copying the piece), so it is done once per two pieces.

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
  // later): the bytes read, 0 at the end of the file, -1 on a read error.
  long Next(std::unique_ptr<char[]>& buffer);
  // Waits for a read under way to end; the descriptor is then the caller's again.
  void Stop();

 private:
  static constexpr int kPieces = 2;
  void Run();

  const std::size_t pieceSize_;
  std::unique_ptr<char[]> pieces_[kPieces]; // the thread's while not filled
  long results_[kPieces] = {};
  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread thread_;
  int fd_ = -1;
  int filled_ = 0; // pieces read and not taken, from next_ on
  int next_ = 0;   // the piece the caller takes next
  int write_ = 0;  // the piece the thread reads into next
  bool threadWaiting_ = false;
  bool callerWaiting_ = false;
  bool stop_ = false;
};

} // namespace tallyra
