/*
 * Checks SplitCommandLine against Windows argument-splitting cases, and SystemShell's Open and
 * Print against real scripts in a temporary folder. Each fixture test gets a named pipe and a
 * script that sends its standard output there. A started program's output is read back through
 * Output(), and since opening a pipe for writing blocks until a reader opens it, the script waits
 * there until Output() is called after Open. Results above 32 mean success and the kShell
 * constants report failures. Documents and addresses go to the opener given to the constructor,
 * and print requests go to the print program.
 */
#include "platform/shell/Shell.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using platform::SplitCommandLine;
using platform::SystemShell;

namespace {

// One splitting case: the raw parameter text and the arguments it must give, in order.
struct SplitCase {
  const char* params;
  std::vector<std::string> args;
};

// Backslashes count only before a quote: 2n of them give n and the quote toggles quoting, 2n+1
// give n and a literal quote. For example, a, three backslashes, a quote and b give a, one
// backslash, a quote and b. Inside quotes, a doubled quote gives a literal quote and ends the
// quoted part: a"b"" c d gives ab", then c, then d. An unclosed quote runs to the end, and ""
// alone gives an empty argument.
TEST(SplitCommandLine, FollowsTheWindowsRules) {
  const SplitCase cases[] = {
      {"", {}},
      {" \t ", {}},
      {"/PROG:\"Colorohm\"", {"/PROG:Colorohm"}},
      {"/CONFIG:\"Colorohm\"", {"/CONFIG:Colorohm"}},
      {"  a   b\tc  ", {"a", "b", "c"}},
      {"\"a b c\" d e", {"a b c", "d", "e"}},
      {"\"ab\\\"c\" \"\\\\\" d", {"ab\"c", "\\", "d"}},
      {"a\\\\\\b d\"e f\"g h", {"a\\\\\\b", "de fg", "h"}},
      {"a\\\\\\\"b c d", {"a\\\"b", "c", "d"}},
      {"a\\\\\\\\\"b c\" d e", {"a\\\\b c", "d", "e"}},
      {"C:\\Program Files\\ \"C:\\Program Files\\\\\"",
       {"C:\\Program", "Files\\", "C:\\Program Files\\"}},
      {"\"\"", {""}},
      {"\"\" x", {"", "x"}},
      {"\"unterminated quote", {"unterminated quote"}},
      {"a\"b\"\" c d", {"ab\"", "c", "d"}},
      {"\"\"\"a\"\"\"", {"\"a\""}},
      {"\\\"", {"\""}},
      {"/repair", {"/repair"}},
  };
  // The params text is streamed into the failure message so a failing case can be identified.
  for (const SplitCase& c : cases) EXPECT_EQ(SplitCommandLine(c.params), c.args) << c.params;
}

// Each test gets a fresh temporary folder holding the pipe "out" and the executable tool.sh.
class SystemShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pipe lives in the test's own folder, so it goes away with the folder.
    fifo_ = dir_ / "out";
    ASSERT_EQ(mkfifo(fifo_.c_str(), 0600), 0);
    // Prints its folder, then each argument in brackets, into the fifo.
    WriteScript(dir_ / "tool.sh", "pwd\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done\n");
  }

  // The exec line comes first, so everything the script body prints goes to the pipe. owner_all
  // makes the script executable for the shell to start.
  void WriteScript(const fs::path& path, const std::string& body) {
    std::ofstream(path) << "#!/bin/sh\nexec > '" << fifo_.string() << "'\n" << body;
    fs::permissions(path, fs::perms::owner_all);
  }

  // What the started program wrote, read until it closes the fifo (or 20 s pass).
  std::string Output() const {
    // A non-blocking open does not wait for a writer. O_CLOEXEC keeps the descriptor out of any
    // program started later.
    const int fd = open(fifo_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return "<no fifo>";
    std::string text;
    for (;;) {
      pollfd p{fd, POLLIN, 0};
      // A timeout (20000 ms with no data) or a poll error ends the read with whatever has arrived
      // so far.
      if (poll(&p, 1, 20000) <= 0) break;
      char buffer[512];
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n > 0)
        text.append(buffer, static_cast<size_t>(n));
      else if (n == 0 || errno != EAGAIN)
        break;
    }
    close(fd);
    return text;
  }

  // folder_ is declared before dir_, and members are initialised in declaration order, so dir_
  // reads the path of a folder that already exists.
  test_support::TempFolder folder_;
  const fs::path dir_{folder_.Path()};
  fs::path fifo_;
};

TEST_F(SystemShellTest, StartsAnExecutableWithItsParametersSplit) {
  // The opener does not exist, so success shows that an executable file is started directly, not
  // handed to the opener.
  SystemShell shell("/nonexistent/opener");
  const int result =
      shell.Open((dir_ / "tool.sh").string(), "/PROG:\"Colorohm\" \"two words\" a\\\"b");
  // Without a working folder, the script's pwd prints the test process's current folder.
  EXPECT_GT(result, 32);
  EXPECT_EQ(Output(), fs::current_path().string() + "\n[/PROG:Colorohm]\n[two words]\n[a\"b]\n");
}

// A bare file name is looked up in the given folder, which also becomes the started program's
// current folder.
TEST_F(SystemShellTest, RelativeExecutableIsFoundAndStartedInTheGivenFolder) {
  SystemShell shell;
  EXPECT_TRUE(platform::ShellSucceeded(shell.Open("tool.sh", "", dir_.string())));
  EXPECT_EQ(Output(), dir_.string() + "\n");
}

// The opener script prints only its arguments, so the output shows exactly what it was given.
TEST_F(SystemShellTest, DocumentsAndAddressesGoToTheOpenerWithoutParameters) {
  WriteScript(dir_ / "opener.sh", "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done\n");
  SystemShell shell((dir_ / "opener.sh").string());
  std::ofstream(dir_ / "results.htm") << "<html></html>";

  // The params are dropped: the opener receives only the document's path.
  EXPECT_GT(shell.Open((dir_ / "results.htm").string(), "ignored params"), 32);
  EXPECT_EQ(Output(), "[" + (dir_ / "results.htm").string() + "]\n");

  const std::string link =
      "http://example.invalid/redirprog.php?url=co_index&ver=2.0.39&prog=Colorohm";
  // An address goes to the opener as it is, query string included, as one argument.
  EXPECT_GT(shell.Open(link), 32);
  EXPECT_EQ(Output(), "[" + link + "]\n");
}

// The opener and print program do not exist, so each call exercises a failure path.
TEST_F(SystemShellTest, FailuresAreReportedAsSmallResults) {
  SystemShell shell("/nonexistent/opener", "/nonexistent/lp");
  std::ofstream(dir_ / "doc.txt") << "text";
  std::ofstream(dir_ / "garbage") << "\x7f"
                                     "not a program";
  fs::permissions(dir_ / "garbage", fs::perms::owner_all);

  EXPECT_EQ(shell.Open((dir_ / "missing").string()), platform::kShellFileNotFound);
  EXPECT_EQ(shell.Open("missing", "", dir_.string()), platform::kShellFileNotFound);
  EXPECT_EQ(shell.Open(""), platform::kShellFileNotFound);
  // A path that runs through a regular file, as if it were a folder, reports path-not-found rather
  // than file-not-found.
  EXPECT_EQ(shell.Open((dir_ / "doc.txt/sub").string()), platform::kShellPathNotFound);
  // An existing document with no usable opener reports no association.
  EXPECT_EQ(shell.Open((dir_ / "doc.txt").string()), platform::kShellNoAssociation);
  EXPECT_EQ(shell.Open("https://example.invalid/"), platform::kShellNoAssociation);
  // The file is executable but not a program the system can start, which gives the bad-format
  // code.
  EXPECT_EQ(shell.Open((dir_ / "garbage").string()), platform::kShellBadFormat);
  // A working folder that does not exist reports file-not-found even though the program itself
  // exists.
  EXPECT_EQ(shell.Open((dir_ / "tool.sh").string(), "", (dir_ / "nofolder").string()),
            platform::kShellFileNotFound);
  EXPECT_EQ(shell.Print((dir_ / "doc.txt").string()), platform::kShellNoAssociation);
  EXPECT_EQ(shell.Print((dir_ / "missing.htm").string()), platform::kShellFileNotFound);
}

// xdg-open answers "no browser" by its exit status; it used to be started and forgotten.
TEST_F(SystemShellTest, OpenerFailureIsNotLostAsSuccess) {
  // Each case pairs an opener script body with the result Open must return for it.
  struct Case {
    const char* body;
    int result;
  };
  // Exit status 2 maps to file-not-found, status 0 to started, and other statuses or death by a
  // signal to no association.
  const Case cases[] = {
      {"exit 3", platform::kShellNoAssociation},     {"exit 4", platform::kShellNoAssociation},
      {"exit 1", platform::kShellNoAssociation},     {"exit 2", platform::kShellFileNotFound},
      {"kill -9 $$", platform::kShellNoAssociation}, {"exit 0", platform::kShellStarted}};
  for (const Case& c : cases) {
    const fs::path opener = dir_ / "opener";
    std::ofstream(opener) << "#!/bin/sh\n" << c.body << "\n";
    fs::permissions(opener, fs::perms::owner_all);
    SystemShell shell(opener.string());
    // The same mapping must hold for an address and for a local document.
    EXPECT_EQ(shell.Open("https://example.invalid/"), c.result) << c.body;
    std::ofstream(dir_ / "page.htm") << "<html></html>";
    EXPECT_EQ(shell.Open((dir_ / "page.htm").string()), c.result) << c.body;
  }
}

// The opener sleeps for 5 s, longer than the 200 passed as the constructor's third argument.
TEST_F(SystemShellTest, OpenerStillRunningCountsAsStartedOnceTheWaitIsOver) {
  const fs::path opener = dir_ / "opener";
  std::ofstream(opener) << "#!/bin/sh\nexec sleep 5\n";
  fs::permissions(opener, fs::perms::owner_all);
  SystemShell shell(opener.string(), "lp", 200);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(shell.Open("https://example.invalid/"), platform::kShellStarted);
  // Open returns once that wait is over and does not wait for the opener to end.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  errno = 0;
  // waitpid returning -1 shows the test process has no child left, so the still-sleeping opener is
  // not its child.
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
}

// The print program receives only the file's path, like the opener does.
TEST_F(SystemShellTest, PrintHandsTheFileToThePrintProgram) {
  WriteScript(dir_ / "lp.sh", "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done\n");
  SystemShell shell("/nonexistent/opener", (dir_ / "lp.sh").string());
  std::ofstream(dir_ / "results.htm") << "<html></html>";
  EXPECT_GT(shell.Print((dir_ / "results.htm").string()), 32);
  EXPECT_EQ(Output(), "[" + (dir_ / "results.htm").string() + "]\n");
}

// Output() waits until the script has finished writing before checking for leftover children.
TEST_F(SystemShellTest, StartedProgramsLeaveNoChildBehind) {
  SystemShell shell;
  ASSERT_GT(shell.Open((dir_ / "tool.sh").string()), 32);
  Output();
  errno = 0;
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  // ECHILD confirms that the -1 means no children at all, not some other error.
  EXPECT_EQ(errno, ECHILD);
}

} // namespace
