#pragma once
// Timing a program from its start: the benchmarks that compare a window's first paint with a bare
// dialog's start a small program that prints the monotonic clock when it has painted.

#include <string>
#include <vector>

namespace bench {

double Median(std::vector<double> samples);

// Starts program with args and reads its standard output to the end. startNs is the steady clock
// (CLOCK_MONOTONIC, in ns) just before the start. False when the program cannot be started.
bool RunFromStart(const std::string& program, const std::vector<std::string>& args,
                  std::string& output, long long& startNs);

} // namespace bench
