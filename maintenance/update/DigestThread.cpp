#include "maintenance/update/DigestThread.h"

#include <system_error>

namespace maintenance {

DigestThread::DigestThread() {
  try {
    worker_ = std::thread([this] { Work(); });
  } catch (const std::system_error&) {
    // No thread: Add hashes in place.
  }
}

DigestThread::~DigestThread() { Join(); }

void DigestThread::Add(std::string_view bytes) {
  if (!worker_.joinable()) {
    digest_.Update(bytes);
    return;
  }
  {
    const std::lock_guard lock(mutex_);
    parts_.emplace_back(bytes);
  }
  changed_.notify_one();
}

ListDigest::Hash DigestThread::Final() {
  Join();
  return digest_.Final();
}

void DigestThread::Join() {
  if (!worker_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    ended_ = true;
  }
  changed_.notify_one();
  worker_.join();
}

void DigestThread::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return ended_ || !parts_.empty(); });
    if (parts_.empty()) return;
    const std::string part = std::move(parts_.front());
    parts_.pop_front();
    lock.unlock();
    digest_.Update(part);
    lock.lock();
  }
}

} // namespace maintenance
