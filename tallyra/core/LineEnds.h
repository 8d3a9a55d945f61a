#pragma once
// Skipping lines fast: most of a load is passing over question entries, one line each. The
// processor's widest comparisons are used where it has them; each way gives the same answer.

namespace tallyra {

enum class LineEndSkipper { Baseline, Avx2, Avx512 };

// Whether this processor can run skipper.
bool CanUse(LineEndSkipper skipper);

// Moves p past the remaining-th line end before end, or to end when there are fewer, taking
// remaining down by the line ends passed. The second form uses the fastest skipper available.
const char* SkipLineEnds(LineEndSkipper skipper, const char* p, const char* end, long& remaining);
const char* SkipLineEnds(const char* p, const char* end, long& remaining);

} // namespace tallyra
