#include "tallyra/core/LineEnds.h"

#include <cstdint>
#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tallyra {
namespace {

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
// The 64 bytes at p, their line ends the bits of ends: true with p past the remaining-th when
// they hold it, else false with p past them and remaining taken down by their count.
__attribute__((target("popcnt"))) inline bool PassLineEnds(std::uint64_t ends, const char*& p,
                                                           long& remaining) {
  const int count = __builtin_popcountll(ends);
  if (count < remaining) {
    remaining -= count;
    p += 64;
    return false;
  }
  while (--remaining > 0) {
    ends &= ends - 1; // drop the lowest line end
  }
  p += __builtin_ctzll(ends) + 1;
  return true;
}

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
    if (PassLineEnds(static_cast<std::uint64_t>(high) << 32 | low, p, remaining)) {
      return p;
    }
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
    if (PassLineEnds(_mm512_cmpeq_epi8_mask(_mm512_loadu_si512(p), lf), p, remaining)) {
      return p;
    }
  }
  return SkipLineEndsTail(p, end, remaining);
}

#endif

} // namespace

bool CanUse(LineEndSkipper skipper) {
  switch (skipper) {
    case LineEndSkipper::Baseline:
      return true;
#if defined(__x86_64__)
    case LineEndSkipper::Avx2:
      return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
    case LineEndSkipper::Avx512:
      return __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("popcnt");
#else
    case LineEndSkipper::Avx2:
    case LineEndSkipper::Avx512:
      return false;
#endif
  }
  return false;
}

const char* SkipLineEnds(LineEndSkipper skipper, const char* p, const char* end, long& remaining) {
#if defined(__x86_64__)
  if (skipper == LineEndSkipper::Avx512) {
    return SkipLineEndsAvx512(p, end, remaining);
  }
  if (skipper == LineEndSkipper::Avx2) {
    return SkipLineEndsAvx2(p, end, remaining);
  }
#endif
  return SkipLineEndsBaseline(p, end, remaining);
}

const char* SkipLineEnds(const char* p, const char* end, long& remaining) {
  static const LineEndSkipper best = CanUse(LineEndSkipper::Avx512) ? LineEndSkipper::Avx512
                                     : CanUse(LineEndSkipper::Avx2) ? LineEndSkipper::Avx2
                                                                    : LineEndSkipper::Baseline;
  return SkipLineEnds(best, p, end, remaining);
}

} // namespace tallyra
