#pragma once
// A list's hash taken while the list arrives. A short list is hashed on the caller's thread as it
// comes: handing parts to a thread, or keeping its end to hash while the signature is on its way,
// costs more than hashing them at once. A long list goes to a thread of its own, so that hashing
// it costs little time beside its transfer: Add gathers the parts into a few large buffers, used
// again and again, and hands each full one to the thread (waiting when the hash lags far behind,
// so that memory stays bounded); Final waits for the last. Where no thread can be started the parts
// are hashed as they come.

#include "maintenance/update/ListSignature.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace maintenance {

class DigestThread {
 public:
  DigestThread();
  ~DigestThread();
  DigestThread(const DigestThread&) = delete;
  DigestThread& operator=(const DigestThread&) = delete;

  void Add(std::string_view bytes);
  // The list has ended: a thread at work is handed what is left now, so that it hashes it while
  // the caller waits for something else (the signature). Nothing may be added after it.
  void Finish();
  // The hash of every part added; nothing may be added after it.
  ListDigest::Hash Final();

 private:
  static constexpr std::size_t kBufferBytes = std::size_t{64} << 10;
  static constexpr std::size_t kMaxWaiting = 4;
  // Past this many bytes a list is long enough for the thread: its start and hand-overs cost
  // about as much as hashing this much here.
  static constexpr std::size_t kLongList = std::size_t{256} << 10;

  void HandOver();
  // Hashes what is left, then ends the thread.
  void Join();
  void Work();

  ListDigest digest_;
  std::size_t received_ = 0;
  std::string filling_; // the buffer being gathered, this side of the thread
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::string> waiting_;
  std::vector<std::string> spare_;
  bool ended_ = false;
  bool threadless_ = false; // no thread could be started
  std::thread worker_;
};

} // namespace maintenance
