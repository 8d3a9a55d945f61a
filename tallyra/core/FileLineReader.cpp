#include "tallyra/core/FileLineReader.h"

#include "platform/files/Files.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <fcntl.h>
#include <unistd.h>

namespace tallyra {
namespace {

// Large reads: the kernel's copy out of the page cache costs a third less per byte in 1 MiB
// pieces than in 64 KiB ones, and it is most of what reading a large file costs.
constexpr std::size_t kBufferSize = std::size_t{1} << 20;

#if defined(__SSE2__)
// How many line ends 64 bytes hold (without a popcount instruction, which the baseline lacks).
int CountLineEnds(const char* p) {
  const __m128i lf = _mm_set1_epi8('\n');
  __m128i hits = _mm_setzero_si128();
  for (int i = 0; i < 4; ++i) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    hits = _mm_sub_epi8(hits, _mm_cmpeq_epi8(bytes, lf));
  }
  const __m128i sums = _mm_sad_epu8(hits, _mm_setzero_si128());
  return _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
}
#else
int CountLineEnds(const char* p) {
  int count = 0;
  for (int i = 0; i < 64; ++i) {
    count += p[i] == '\n';
  }
  return count;
}
#endif

const char* SkipLineEndsTail(const char* p, const char* end, long& remaining) {
  for (; p < end; ++p) {
    if (*p == '\n' && --remaining == 0) {
      return p + 1;
    }
  }
  return p;
}

// Moves p past the remaining-th line end before end, or to end when there are fewer, taking
// remaining down by the line ends passed. Line ends are counted 64 bytes at a time.
const char* SkipLineEndsBaseline(const char* p, const char* end, long& remaining) {
  while (end - p >= 64) {
    const int count = CountLineEnds(p);
    if (count >= remaining) {
      break;
    }
    remaining -= count;
    p += 64;
  }
  return SkipLineEndsTail(p, end, remaining);
}

#if defined(__x86_64__)
// The same with AVX2 and popcnt, for the processors that have them: skipping question entries is
// most of the work of a load.
__attribute__((target("avx2,popcnt"))) const char* SkipLineEndsAvx2(const char* p, const char* end,
                                                                    long& remaining) {
  const __m256i lf = _mm256_set1_epi8('\n');
  while (end - p >= 64) {
    const auto low = static_cast<std::uint32_t>(_mm256_movemask_epi8(
        _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), lf)));
    const auto high = static_cast<std::uint32_t>(_mm256_movemask_epi8(
        _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32)), lf)));
    std::uint64_t ends = static_cast<std::uint64_t>(high) << 32 | low;
    const int count = __builtin_popcountll(ends);
    if (count >= remaining) {
      while (--remaining > 0) {
        ends &= ends - 1; // drop the lowest line end
      }
      return p + __builtin_ctzll(ends) + 1;
    }
    remaining -= count;
    p += 64;
  }
  return SkipLineEndsTail(p, end, remaining);
}

// The same with AVX-512, 128 bytes a step: one comparison gives the line ends of 64 bytes.
__attribute__((target("avx512f,avx512bw,popcnt"))) const char* SkipLineEndsAvx512(const char* p,
                                                                                  const char* end,
                                                                                  long& remaining) {
  const __m512i lf = _mm512_set1_epi8('\n');
  while (end - p >= 128) {
    const std::uint64_t low = _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(p), lf);
    const std::uint64_t high = _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(p + 64), lf);
    const int count = __builtin_popcountll(low) + __builtin_popcountll(high);
    if (count >= remaining) {
      break;
    }
    remaining -= count;
    p += 128;
  }
  while (end - p >= 64) {
    std::uint64_t ends = _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(p), lf);
    const int count = __builtin_popcountll(ends);
    if (count >= remaining) {
      while (--remaining > 0) {
        ends &= ends - 1; // drop the lowest line end
      }
      return p + __builtin_ctzll(ends) + 1;
    }
    remaining -= count;
    p += 64;
  }
  return SkipLineEndsTail(p, end, remaining);
}

enum class Skipper { Baseline, Avx2, Avx512 };

Skipper BestSkipper() {
  if (__builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("popcnt")) {
    return Skipper::Avx512;
  }
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt")) {
    return Skipper::Avx2;
  }
  return Skipper::Baseline;
}
#endif

const char* SkipLineEnds(const char* p, const char* end, long& remaining) {
#if defined(__x86_64__)
  static const Skipper skipper = BestSkipper();
  if (skipper == Skipper::Avx512) {
    return SkipLineEndsAvx512(p, end, remaining);
  }
  if (skipper == Skipper::Avx2) {
    return SkipLineEndsAvx2(p, end, remaining);
  }
#endif
  return SkipLineEndsBaseline(p, end, remaining);
}

} // namespace

FileLineReader::FileLineReader() : buffer_(new char[kBufferSize]) {}

FileLineReader::~FileLineReader() { Close(); }

bool FileLineReader::Open(const std::string& path) {
  Close();
  notRegular_ = platform::OpenRegularFile(path, O_RDONLY, fd_) == platform::OpenStatus::NotRegular;
  pos_ = end_ = 0;
  bufferStart_ = 0;
  eof_ = failed_ = damaged_ = false;
  lastTerminated_ = true;
  skippedLineBytes_ = 0;
  return fd_ >= 0;
}

void FileLineReader::Close() {
  if (ahead_) {
    ahead_->Stop();
  }
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

bool FileLineReader::Fill() {
  if (fd_ < 0 || eof_ || failed_) {
    return false;
  }
  bufferStart_ += end_;
  pos_ = end_ = 0;
  ssize_t n = 0;
  if (ahead_ && ahead_->Running()) {
    n = ahead_->Next(buffer_);
  } else {
    do {
      n = ::read(fd_, buffer_.get(), kBufferSize);
    } while (n < 0 && errno == EINTR);
    if (n == static_cast<ssize_t>(kBufferSize)) {
      if (!ahead_) ahead_ = std::make_unique<ReadAhead>(kBufferSize);
      static_cast<void>(ahead_->Start(fd_)); // else read here, as before
    }
  }
  if (n > 0) {
    end_ = static_cast<std::size_t>(n);
    return true;
  }
  if (n == 0) {
    eof_ = true;
  } else {
    failed_ = true;
  }
  return false;
}

bool FileLineReader::ReadLine(std::string& line) {
  line.clear();
  bool any = false;
  for (;;) {
    if (pos_ == end_ && !Fill()) {
      if (!any || failed_) {
        return false;
      }
      lastTerminated_ = false;
      break;
    }
    any = true;
    const char* start = buffer_.get() + pos_;
    const auto* lf = static_cast<const char*>(std::memchr(start, '\n', end_ - pos_));
    if (lf != nullptr) {
      line.append(start, lf);
      pos_ += static_cast<std::size_t>(lf - start) + 1;
      lastTerminated_ = true;
      break;
    }
    line.append(start, end_ - pos_);
    pos_ = end_;
    if (line.size() > kMaxLineBytes) {
      damaged_ = failed_ = true;
      return false;
    }
  }
  if (!line.empty() && line.back() == '\r') {
    line.pop_back();
  }
  return true;
}

bool FileLineReader::ReadLine(std::string_view& line, std::string& spill) {
  if (pos_ < end_) {
    const char* start = buffer_.get() + pos_;
    const auto* lf = static_cast<const char*>(std::memchr(start, '\n', end_ - pos_));
    if (lf != nullptr) {
      pos_ += static_cast<std::size_t>(lf - start) + 1;
      lastTerminated_ = true;
      line = {start,
              static_cast<std::size_t>(lf > start && lf[-1] == '\r' ? lf - 1 - start : lf - start)};
      return true;
    }
  }
  if (!ReadLine(spill)) {
    return false;
  }
  line = spill;
  return true;
}

long FileLineReader::SkipLines(long count) {
  long remaining = count;
  bool midLine = false;
  while (remaining > 0) {
    if (pos_ == end_ && !Fill()) {
      if (midLine && !failed_) {
        --remaining;
        lastTerminated_ = false;
      }
      break;
    }
    const char* start = buffer_.get() + pos_;
    const char* stop = SkipLineEnds(start, buffer_.get() + end_, remaining);
    pos_ += static_cast<std::size_t>(stop - start);
    midLine = stop > start && stop[-1] != '\n';
    if (!midLine) {
      lastTerminated_ = true;
      skippedLineBytes_ = 0;
      continue;
    }
    const auto* lastEnd =
        static_cast<const char*>(::memrchr(start, '\n', static_cast<std::size_t>(stop - start)));
    skippedLineBytes_ = lastEnd != nullptr
                            ? static_cast<std::size_t>(stop - lastEnd - 1)
                            : skippedLineBytes_ + static_cast<std::size_t>(stop - start);
    if (skippedLineBytes_ > kMaxLineBytes) {
      damaged_ = failed_ = true;
      break;
    }
  }
  return count - remaining;
}

} // namespace tallyra
