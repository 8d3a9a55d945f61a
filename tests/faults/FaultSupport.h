#pragma once
// What the fault tests share: the long switch, the seed, and waiting for a child with a limit.

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

namespace faults {

// SOLVANE_LONG_FAULTS=1 asks for the long variant of every fault test.
inline bool LongRun() {
  const char* value = std::getenv("SOLVANE_LONG_FAULTS");
  return value && std::string(value) == "1";
}

// SOLVANE_FAULT_SEED replays a run; otherwise a fresh seed, which the tests print.
inline unsigned Seed() {
  if (const char* value = std::getenv("SOLVANE_FAULT_SEED"); value && *value)
    return static_cast<unsigned>(std::strtoul(value, nullptr, 10));
  return std::random_device{}();
}

// The child's exit code, 128 + signal when a signal ended it, or -1 when it was still running at
// the limit (it is then killed, so that no test leaves it behind).
inline int WaitWithin(pid_t pid, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid)
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

} // namespace faults
