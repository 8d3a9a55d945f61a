#include "tallyra/core/LineEnds.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace tallyra {
namespace {

// Byte by byte: where the remaining-th line end leaves p, and what is left to skip.
const char* Reference(const char* p, const char* end, long& remaining) {
  for (; p < end; ++p) {
    if (*p == '\n' && --remaining == 0) return p + 1;
  }
  return p;
}

// Each skipper this processor runs answers as the reference, for line ends sparse or dense, for
// counts that end inside a wide step, at its edge or past the buffer's end, from any start.
TEST(LineEnds, EverySkipperAnswersAsOneByteAtATime) {
  std::mt19937 random(20261213);
  for (const LineEndSkipper skipper :
       {LineEndSkipper::Baseline, LineEndSkipper::Avx2, LineEndSkipper::Avx512}) {
    if (!CanUse(skipper)) continue;
    for (const int lineEvery : {1, 3, 40, 200}) {
      std::string bytes(1000, 'x');
      for (char& byte : bytes) {
        if (random() % lineEvery == 0) byte = '\n';
      }
      for (int run = 0; run < 300; ++run) {
        const std::size_t start = random() % bytes.size();
        const std::size_t stop = start + random() % (bytes.size() - start + 1);
        const long wanted = 1 + static_cast<long>(random() % 60);
        long expectedLeft = wanted;
        long left = wanted;
        const char* expected = Reference(bytes.data() + start, bytes.data() + stop, expectedLeft);
        const char* got = SkipLineEnds(skipper, bytes.data() + start, bytes.data() + stop, left);
        ASSERT_EQ(got - bytes.data(), expected - bytes.data())
            << "skipper " << static_cast<int>(skipper) << ", every " << lineEvery << ", from "
            << start << " to " << stop << ", " << wanted << " lines";
        ASSERT_EQ(left, expectedLeft);
      }
    }
  }
}

} // namespace
} // namespace tallyra
