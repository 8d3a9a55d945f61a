#pragma once
// Timing programs from their start: a start benchmark starts a program that prints the monotonic
// clock and its resident memory at its first painted frame (FirstFrame.h), against a bare window
// started the same way, the starts alternating so that both see the same machine.

#include <string>
#include <vector>

namespace bench {

double Median(std::vector<double> samples);

// Prints "<what> median <m> <unit>   min   max   (n runs)" on one line.
void Report(const char* what, const char* unit, std::vector<double> samples);

// Starts program with args and reads its standard output to the end. startNs is the steady clock
// (CLOCK_MONOTONIC, in ns) just before the start. False when the program cannot be started.
bool RunFromStart(const std::string& program, const std::vector<std::string>& args,
                  std::string& output, long long& startNs);

// One start of a program that reports its first frame as FirstFrame.h writes it.
struct StartSample {
  double ms = 0; // from the start to the first frame
  double mb = 0; // resident memory then
  int width = 0; // size of the window painted
  int height = 0;
};
[[nodiscard]] bool TimeStart(const std::string& program, const std::vector<std::string>& args,
                             StartSample& sample);

struct Command {
  std::string program;
  std::vector<std::string> args;
};
// Starts the commands one after the other, runs times over; samples[i] holds command i's. False,
// naming the command on standard error, when one does not report its first frame.
[[nodiscard]] bool AlternateStarts(const std::vector<Command>& commands, int runs,
                                   std::vector<std::vector<StartSample>>& samples);

// The times or the memory of samples.
std::vector<double> Milliseconds(const std::vector<StartSample>& samples);
std::vector<double> Megabytes(const std::vector<StartSample>& samples);

} // namespace bench
