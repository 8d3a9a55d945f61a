// Preloaded into a writer to make the disk fill up: once SOLVANE_DISK_BYTES bytes have gone to
// regular files, writing to them fails with ENOSPC, the write that reaches the line being cut
// short as a real disk would. The terminal and pipes (descriptors 0 to 2, anything not a regular
// file) are never counted, so the writer's messages still come out.

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace {

constexpr long long kUnlimited = -1;

std::atomic<long long>& Left() {
  static std::atomic<long long> left{[] {
    const char* text = std::getenv("SOLVANE_DISK_BYTES");
    return text != nullptr && *text != '\0' ? std::atoll(text) : kUnlimited;
  }()};
  return left;
}

bool Counted(int fd) {
  struct stat st {};
  return fd > 2 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

// How many of want bytes may still go to fd; the caller fails with ENOSPC on 0 (when want > 0).
size_t Take(int fd, size_t want) {
  if (want == 0 || !Counted(fd)) return want;
  std::atomic<long long>& left = Left();
  long long now = left.load();
  for (;;) {
    if (now == kUnlimited) return want;
    const long long granted =
        now < static_cast<long long>(want) ? now : static_cast<long long>(want);
    if (left.compare_exchange_weak(now, now - granted)) return static_cast<size_t>(granted);
  }
}

// Bytes taken for a write that then wrote fewer go back.
void GiveBack(int fd, size_t granted, ssize_t wrote) {
  if (!Counted(fd) || Left().load() == kUnlimited) return;
  const size_t used = wrote > 0 ? static_cast<size_t>(wrote) : 0;
  if (used < granted) Left() += static_cast<long long>(granted - used);
}

template <typename F>
F Real(const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

ssize_t Full() {
  errno = ENOSPC;
  return -1;
}

size_t Total(const iovec* iov, int count) {
  size_t total = 0;
  for (int i = 0; i < count; ++i) total += iov[i].iov_len;
  return total;
}

// The first `bytes` bytes of iov as a vector of at most count entries in out.
int Cut(const iovec* iov, int count, size_t bytes, iovec* out) {
  int n = 0;
  for (int i = 0; i < count && bytes > 0; ++i, ++n) {
    out[n] = iov[i];
    if (out[n].iov_len > bytes) out[n].iov_len = bytes;
    bytes -= out[n].iov_len;
  }
  return n;
}

using WriteFn = ssize_t (*)(int, const void*, size_t);
using PwriteFn = ssize_t (*)(int, const void*, size_t, off_t);
using Pwrite64Fn = ssize_t (*)(int, const void*, size_t, off64_t);
using WritevFn = ssize_t (*)(int, const iovec*, int);
using PwritevFn = ssize_t (*)(int, const iovec*, int, off_t);
using CopyFn = ssize_t (*)(int, off64_t*, int, off64_t*, size_t, unsigned);
using SendfileFn = ssize_t (*)(int, int, off_t*, size_t);
using FallocateFn = int (*)(int, int, off_t, off_t);
using PosixFallocateFn = int (*)(int, off_t, off_t);

} // namespace

extern "C" {

ssize_t write(int fd, const void* data, size_t size) {
  static const auto real = Real<WriteFn>("write");
  const size_t granted = Take(fd, size);
  if (granted == 0 && size > 0) return Full();
  const ssize_t wrote = real(fd, data, granted);
  GiveBack(fd, granted, wrote);
  return wrote;
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) {
  static const auto real = Real<PwriteFn>("pwrite");
  const size_t granted = Take(fd, size);
  if (granted == 0 && size > 0) return Full();
  const ssize_t wrote = real(fd, data, granted, offset);
  GiveBack(fd, granted, wrote);
  return wrote;
}

ssize_t pwrite64(int fd, const void* data, size_t size, off64_t offset) {
  static const auto real = Real<Pwrite64Fn>("pwrite64");
  const size_t granted = Take(fd, size);
  if (granted == 0 && size > 0) return Full();
  const ssize_t wrote = real(fd, data, granted, offset);
  GiveBack(fd, granted, wrote);
  return wrote;
}

ssize_t writev(int fd, const iovec* iov, int count) {
  static const auto real = Real<WritevFn>("writev");
  const size_t size = Total(iov, count);
  const size_t granted = Take(fd, size);
  if (granted == 0 && size > 0) return Full();
  if (granted == size) {
    const ssize_t wrote = real(fd, iov, count);
    GiveBack(fd, granted, wrote);
    return wrote;
  }
  iovec cut[IOV_MAX];
  const ssize_t wrote = real(fd, cut, Cut(iov, count < IOV_MAX ? count : IOV_MAX, granted, cut));
  GiveBack(fd, granted, wrote);
  return wrote;
}

ssize_t pwritev(int fd, const iovec* iov, int count, off_t offset) {
  static const auto real = Real<PwritevFn>("pwritev");
  const size_t size = Total(iov, count);
  const size_t granted = Take(fd, size);
  if (granted == 0 && size > 0) return Full();
  iovec cut[IOV_MAX];
  const ssize_t wrote =
      real(fd, cut, Cut(iov, count < IOV_MAX ? count : IOV_MAX, granted, cut), offset);
  GiveBack(fd, granted, wrote);
  return wrote;
}

ssize_t copy_file_range(int in, off64_t* inOffset, int out, off64_t* outOffset, size_t size,
                        unsigned flags) {
  static const auto real = Real<CopyFn>("copy_file_range");
  const size_t granted = Take(out, size);
  if (granted == 0 && size > 0) return Full();
  const ssize_t wrote = real(in, inOffset, out, outOffset, granted, flags);
  GiveBack(out, granted, wrote);
  return wrote;
}

ssize_t sendfile(int out, int in, off_t* offset, size_t size) {
  static const auto real = Real<SendfileFn>("sendfile");
  const size_t granted = Take(out, size);
  if (granted == 0 && size > 0) return Full();
  const ssize_t wrote = real(out, in, offset, granted);
  GiveBack(out, granted, wrote);
  return wrote;
}

// Reserving space is refused outright once the disk is full; the space is not counted, as the
// bytes written into it later are.
int fallocate(int fd, int mode, off_t offset, off_t length) {
  static const auto real = Real<FallocateFn>("fallocate");
  if (Counted(fd) && Left().load() == 0) return static_cast<int>(Full());
  return real(fd, mode, offset, length);
}

int posix_fallocate(int fd, off_t offset, off_t length) {
  static const auto real = Real<PosixFallocateFn>("posix_fallocate");
  if (Counted(fd) && Left().load() == 0) return ENOSPC;
  return real(fd, offset, length);
}

} // extern "C"
