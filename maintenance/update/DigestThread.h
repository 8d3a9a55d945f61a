#pragma once
// A list's hash taken on a thread of its own while the list arrives, so that hashing a long list
// costs no time beside its transfer: Add hands over each part as it comes, Final waits for the
// last. Where no thread can be started the parts are hashed as they are added.

#include "maintenance/update/ListSignature.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace maintenance {

class DigestThread {
 public:
  DigestThread();
  ~DigestThread();
  DigestThread(const DigestThread&) = delete;
  DigestThread& operator=(const DigestThread&) = delete;

  void Add(std::string_view bytes);
  // The hash of every part added; nothing may be added after it.
  ListDigest::Hash Final();

 private:
  void Work();
  // Hashes what is left, then ends the thread.
  void Join();

  ListDigest digest_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::string> parts_;
  bool ended_ = false;
  std::thread worker_;
};

} // namespace maintenance
