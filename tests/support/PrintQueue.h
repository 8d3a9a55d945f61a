#pragma once
// A private CUPS scheduler for tests that print: a cupsd listening on a socket in a temporary
// folder, with one raw queue (the default) whose backend copies each job into a folder, so a
// printed page can be checked for real without touching the machine's printers.

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

class PrintQueue {
 public:
  PrintQueue();
  ~PrintQueue(); // stops cupsd, restores CUPS_SERVER
  PrintQueue(const PrintQueue&) = delete;
  PrintQueue& operator=(const PrintQueue&) = delete;

  // Starts the scheduler and points CUPS_SERVER at it; false (with why) when cupsd cannot run here.
  bool Start(std::string* error);

  // The job files received so far, oldest first, once count of them are there or timeoutMs has
  // passed.
  std::vector<std::string> WaitForJobs(std::size_t count, int timeoutMs);

  // The queue's name, which is also the scheduler's default destination.
  static constexpr const char* kQueueName = "solvane-test";

 private:
  void Stop();
  std::vector<std::string> Jobs() const;

  std::string root_;
  std::string jobs_;
  pid_t pid_ = -1;
  std::optional<std::string> savedServer_;
  bool serverChanged_ = false;
};

} // namespace testing_support
