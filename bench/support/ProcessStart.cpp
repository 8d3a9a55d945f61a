/*
 * Starts a program with its standard output on a pipe, times it from just before the start, and
 * turns the one line the program prints at its first frame into a StartSample. RunFromStart spawns
 * the program, reads its output to the end and reaps it. TimeStart parses the last line of that
 * output against the start time. AlternateStarts repeats TimeStart over several commands, and
 * Median and Report summarise the resulting values.
 */
#include "bench/support/ProcessStart.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

extern char** environ;

namespace bench {

// The vector is taken by value, so sorting leaves the caller's samples untouched. With an even
// count this returns the upper middle: for 4 samples it is index 2, the third smallest.
double Median(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

void Report(const char* what, const char* unit, std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  std::printf("%-40s median %9.2f %s   min %9.2f   max %9.2f   (%zu runs)\n", what,
              samples[samples.size() / 2], unit, samples.front(), samples.back(), samples.size());
}

bool RunFromStart(const std::string& program, const std::vector<std::string>& args,
                  std::string& output, long long& startNs) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's standard output becomes the pipe's write end; the child also drops the read end,
  // so it holds only what it writes to.
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must close its write end, or read below would never see end of file once the child
  // exits.
  close(pipeFds[1]);
  if (spawned != 0) {
    close(pipeFds[0]);
    return false;
  }
  output.clear();
  char buffer[256];
  // Reads until end of file, which comes when the child ends; the report ends the process right
  // after printing.
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
    output.append(buffer, static_cast<size_t>(n));
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // The start is taken before posix_spawn, so the time includes creating the process.
  startNs = std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch()).count();
  return true;
}

bool TimeStart(const std::string& program, const std::vector<std::string>& args,
               StartSample& sample) {
  std::string out;
  long long startNs = 0;
  if (!RunFromStart(program, args, out, startNs)) return false;
  long long paintedNs = 0;
  long residentKb = 0;
  // The program may have printed before; its report is the last line.
  const std::size_t last = out.rfind('\n', out.size() > 1 ? out.size() - 2 : 0);
  const char* line = out.c_str() + (last == std::string::npos ? 0 : last + 1);
  // The time and the memory must both parse; width and height stay 0 when absent.
  if (std::sscanf(line, "%lld %ld %d %d", &paintedNs, &residentKb, &sample.width, &sample.height) <
      2)
    return false;
  sample.ms = static_cast<double>(paintedNs - startNs) / 1e6;
  // kB to MB, e.g. 51200 kB gives 50.
  sample.mb = static_cast<double>(residentKb) / 1024.0;
  return true;
}

bool AlternateStarts(const std::vector<Command>& commands, int runs,
                     std::vector<std::vector<StartSample>>& samples) {
  // samples is cleared to one empty list per command.
  samples.assign(commands.size(), {});
  // The outer loop is over runs, so each run starts every command once, in order, before the next
  // run begins.
  for (int run = 0; run < runs; ++run) {
    for (std::size_t i = 0; i < commands.size(); ++i) {
      StartSample sample;
      if (!TimeStart(commands[i].program, commands[i].args, sample)) {
        std::fprintf(stderr, "%s did not report its first frame\n", commands[i].program.c_str());
        return false;
      }
      samples[i].push_back(sample);
    }
  }
  return true;
}

std::vector<double> Milliseconds(const std::vector<StartSample>& samples) {
  std::vector<double> values;
  for (const StartSample& sample : samples) values.push_back(sample.ms);
  return values;
}

std::vector<double> Megabytes(const std::vector<StartSample>& samples) {
  std::vector<double> values;
  for (const StartSample& sample : samples) values.push_back(sample.mb);
  return values;
}

} // namespace bench
