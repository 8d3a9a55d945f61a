/*
 * Hashes a list as it arrives. Bytes up to kLongList are hashed on the caller's thread; past that
 * they are gathered into kBufferBytes buffers that a worker thread hashes in arrival order. Add
 * feeds bytes, Finish hands over the last partial buffer, and Final joins the worker and returns
 * the hash. Buffers travel to the worker through waiting_ and come back for reuse through spare_,
 * all under mutex_, with changed_ signalling both ways.
 */
#include "maintenance/update/DigestThread.h"

#include <system_error>

namespace maintenance {

DigestThread::DigestThread() = default;

DigestThread::~DigestThread() { Join(); }

void DigestThread::Add(std::string_view bytes) {
  received_ += bytes.size();
  if (threadless_ || received_ <= kLongList) {
    digest_.Update(bytes);
    return;
  }
  if (filling_.capacity() < kBufferBytes) filling_.reserve(kBufferBytes);
  while (!bytes.empty()) {
    const std::size_t taken = std::min(bytes.size(), kBufferBytes - filling_.size());
    filling_.append(bytes.substr(0, taken));
    bytes.remove_prefix(taken);
    // A buffer is handed over only when full, so Finish or Join must pass on the remainder.
    if (filling_.size() == kBufferBytes) HandOver();
  }
}

void DigestThread::Finish() {
  if (worker_.joinable() && !filling_.empty()) HandOver();
}

ListDigest::Hash DigestThread::Final() {
  Join();
  return digest_.Final();
}

void DigestThread::HandOver() {
  // The thread starts with the first full buffer of a long list.
  if (!threadless_ && !worker_.joinable()) {
    try {
      worker_ = std::thread([this] { Work(); });
    } catch (const std::system_error&) {
      // Without a thread, this buffer and every later one is hashed inline, which keeps the order.
      threadless_ = true;
    }
  }
  if (threadless_) {
    digest_.Update(filling_);
    filling_.clear();
    return;
  }
  {
    std::unique_lock lock(mutex_);
    // A transfer faster than the hash waits for it rather than piling up the list in memory.
    changed_.wait(lock, [this] { return waiting_.size() < kMaxWaiting; });
    waiting_.push_back(std::move(filling_));
    filling_.clear();
    if (!spare_.empty()) {
      filling_ = std::move(spare_.back());
      spare_.pop_back();
    }
  }
  changed_.notify_all();
  filling_.reserve(kBufferBytes);
}

void DigestThread::Join() {
  if (!worker_.joinable()) {
    // With no worker ever started, the remaining bytes are hashed here, after the inline ones.
    digest_.Update(filling_);
    filling_.clear();
    return;
  }
  if (!filling_.empty()) HandOver();
  {
    const std::lock_guard lock(mutex_);
    ended_ = true;
  }
  changed_.notify_all();
  worker_.join();
}

void DigestThread::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return ended_ || !waiting_.empty(); });
    // The thread ends only on an empty queue, so every buffer handed over gets hashed.
    if (waiting_.empty()) return;
    std::string buffer = std::move(waiting_.front());
    waiting_.pop_front();
    lock.unlock();
    changed_.notify_all();
    // The buffer is hashed outside the lock so Add can keep filling meanwhile. Once cleared, it
    // keeps its capacity for reuse through spare_.
    digest_.Update(buffer);
    buffer.clear();
    lock.lock();
    spare_.push_back(std::move(buffer));
  }
}

} // namespace maintenance
