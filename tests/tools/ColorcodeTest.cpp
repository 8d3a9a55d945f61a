// Runs the built colorcode binary and checks what it prints and how it exits.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// exitCode stays -1 when fork or waitpid fails or the child is ended by a signal, so any exit-code
// check then fails. out and err hold the raw bytes the child wrote to its two streams.
struct Outcome {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Reads the whole file in binary mode, so UTF-8 bytes and line endings come back unchanged. A file
// that cannot be opened yields an empty string.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Each test gets its own TempFolder. Every Invoke in a test reuses the same two output files.
class ColorcodeCommand : public ::testing::Test {
 protected:
  Outcome Invoke(const std::vector<std::string>& args) {
    // The child's output goes to files rather than pipes. The parent can therefore block in
    // waitpid without the child stalling on a full pipe, and read everything afterwards.
    const fs::path out = dir_ / "out", err = dir_ / "err";
    // execv takes non-const char pointers but does not write through them. Each string lives in
    // args, which outlives the exec.
    std::vector<char*> argv{const_cast<char*>(COLORCODE_PATH)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    // execv needs a null pointer to end the argument list.
    argv.push_back(nullptr);

    Outcome run;
    const pid_t pid = fork();
    // Only the child runs this block. Exit 126 means the redirection failed and 127 means execv
    // returned, both distinct from the 0, 1 and 2 the tool itself is expected to return.
    if (pid == 0) {
      if (!std::freopen(out.c_str(), "wb", stdout) || !std::freopen(err.c_str(), "wb", stderr))
        _exit(126);
      execv(COLORCODE_PATH, argv.data());
      _exit(127);
    }
    int status = 0;
    // A child ended by a signal fails WIFEXITED, so exitCode keeps -1.
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
      run.exitCode = WEXITSTATUS(status);
    // The files are read only after the child has exited, so everything it wrote is already in
    // them. Each "wb" open truncates, so nothing left over from an earlier Invoke can show.
    run.out = ReadFile(out);
    run.err = ReadFile(err);
    return run;
  }

  // folder_ is declared before dir_, so it is built first and Path() is valid when dir_ is
  // initialised.
  test_support::TempFolder folder_;
  const fs::path dir_{folder_.Path()};
};

// args follow the program name. out is the whole expected stdout in the first two tests, and a
// piece that stderr must contain in the third.
struct Case {
  std::vector<std::string> args;
  std::string out;
};

// Colour names are accepted in more than one language and letter case. For example, yellow, violet
// and red give digits 4 and 7 times 10², which is 4700 Ω, printed as "4,7 kOhms" with a decimal
// comma.
TEST_F(ColorcodeCommand, PrintsWhatTheModelComputes) {
  const Case cases[] = {
      {{"bands", "jaune", "violet", "rouge", "or"}, "4,7 kOhms \xC3\xA0 5 %\n"},
      {{"bands", "Yellow", "VIOLET", "green", "orange", "brown"}, "475 kOhms \xC3\xA0 1 %\n"},
      {{"bands", "marron", "noir", "noir", "bleu", "marron", "rouge"},
       "100 MOhms \xC3\xA0 1 %, 50 ppm/\xC2\xB0"
       "C\n"},
      {{"bands", "gray", "white", "black", "gold"}, "89 Ohms \xC3\xA0 5 %\n"},
      {{"bands", "marron", "N\xC3\x94IR", "rouge", "argent"}, "1 kOhms \xC3\xA0 10 %\n"},
      {{"value", "4,7", "kOhms", "--bands", "4"}, "Jaune Violet Rouge\n"},
      {{"value", "0,47", "Ohms", "--bands", "5"}, "Noir Jaune Violet Argent\n"},
      {{"value", "1000", "mohms", "--bands", "4"}, "Marron Noir Bleu\n"},
      {{"value", "12a3", "Ohms"}, "Marron Rouge Orange Noir\n"},
      {{"series", "3", "kOhms", "--tolerance", "1"},
       "  E3 : 2,2 kOhm\n  E6 : 3,3 kOhm\n  E12 : 3,3 kOhm\n* E24 : 3 kOhm\n  E48 : 3,01 kOhm\n"
       "  E96 : 3,01 kOhm\n  E192 : 3,01 kOhm\n"},
      {{"series", "4,7", "kOhms", "--tolerance", "5"},
       "  E3 : 4,7 kOhm\n  E6 : 4,7 kOhm\n  E12 : 4,7 kOhm\n  E24 : 4,7 kOhm\n  E48 : 4,64 kOhm\n"
       "  E96 : 4,75 kOhm\n  E192 : 4,7 kOhm\n"},
      {{"ohm", "--R", "100", "--I", "0,5", "U"}, "50 (U=RI)\n"},
      {{"ohm", "--I", "2", "--P", "8", "r"}, "2 (R=P/I\xC2\xB2)\n"},
      {{"ohm", "--U", "-12", "--R", "4", "I"}, "-3 (I=U/R)\n"},
      {{"ohm", "--R", "50", "--P", "-2", "I"}, "Impossible\n"},
  };
  for (const Case& c : cases) {
    const Outcome run = Invoke(c.args);
    // Every case here has at least two arguments, so args[1] is a valid label for the failing
    // case.
    EXPECT_EQ(run.exitCode, 0) << c.args[0] << " " << c.args[1];
    EXPECT_EQ(run.out, c.out) << c.args[0] << " " << c.args[1];
    EXPECT_EQ(run.err, "") << c.args[0] << " " << c.args[1];
  }
}

TEST_F(ColorcodeCommand, SmdCodesBothWaysAndNearestValuesOnBothSides) {
  const Case cases[] = {
      {{"smd", "472"}, "4,7 kOhms\n"},
      {{"smd", "4r7"}, "4,7 Ohms\n"},
      {{"smd", "01C"}, "10 kOhms\n"},
      {{"smd", "R047"}, "0,047 Ohms\n"},
      {{"smd", "--value", "4,7", "kOhms"}, "3-digit\t472\n4-digit\t4701\n"},
      {{"smd", "--value", "10", "kOhms"}, "3-digit\t103\n4-digit\t1002\neia96\t01C\n"},
      {{"smd", "--value", "1,234", "Ohms"}, ""},
      {{"series", "9,95", "kOhms", "--both", "--tolerance", "0"},
       "  E3 : 4,7 kOhm\t4,7 kOhms (-52,76 %)\t10 kOhms (+0,5 %)\n"
       "  E6 : 6,8 kOhm\t6,8 kOhms (-31,66 %)\t10 kOhms (+0,5 %)\n"
       "* E12 : 8,2 kOhm\t8,2 kOhms (-17,59 %)\t10 kOhms (+0,5 %)\n"
       "  E24 : 9,1 kOhm\t9,1 kOhms (-8,54 %)\t10 kOhms (+0,5 %)\n"
       "  E48 : 9,53 kOhm\t9,53 kOhms (-4,22 %)\t10 kOhms (+0,5 %)\n"
       "  E96 : 9,76 kOhm\t9,76 kOhms (-1,91 %)\t10 kOhms (+0,5 %)\n"
       "  E192 : 9,88 kOhm\t9,88 kOhms (-0,7 %)\t10 kOhms (+0,5 %)\n"},
  };
  for (const Case& c : cases) {
    const Outcome run = Invoke(c.args);
    EXPECT_EQ(run.exitCode, 0) << c.args[1];
    EXPECT_EQ(run.out, c.out) << c.args[1];
    EXPECT_EQ(run.err, "") << c.args[1];
  }
  // An unreadable code, including an empty argument, exits 1 with "code illisible" on stderr. A
  // wrong argument count exits 2, as shown next.
  for (const char* junk : {"4R7R", "12345", "", "01Q"}) {
    const Outcome run = Invoke({"smd", junk});
    EXPECT_EQ(run.exitCode, 1) << junk;
    EXPECT_EQ(run.out, "") << junk;
    EXPECT_NE(run.err.find("code illisible"), std::string::npos) << junk;
  }
  const Outcome usage = Invoke({"smd", "--value", "4,7"});
  EXPECT_EQ(usage.exitCode, 2);
  EXPECT_NE(usage.err.find("usage: colorcode smd"), std::string::npos);
}

TEST_F(ColorcodeCommand, BadArgumentsExitWithTwoAndSayWhy) {
  const Case cases[] = {
      {{"bands", "marron", "noir", "blanc", "or"}, "band 4 (multiplier)"},
      {{"bands", "marron", "noir", "rouge", "or", "or", "vert"},
       "band 6 (temperature coefficient)"},
      {{"bands", "rose", "noir", "rouge", "or"}, "unknown colour \"rose\""},
      {{"bands", "marron", "noir", "rouge"}, "usage: colorcode bands"},
      {{"value", "4,7", "furlongs"}, "usage: colorcode value"},
      {{"value", "4,7", "Ohms", "--bands", "7"}, "usage: colorcode value"},
      {{"value", "4,7", "Ohms", "--bands"}, "usage: colorcode value"},
      {{"series", "4,7", "Ohms", "--tolerance", "8"}, "usage: colorcode series"},
      {{"ohm", "--R", "100"}, "usage: colorcode ohm"},
      {{"ohm", "X"}, "usage: colorcode ohm"},
      {{"ohm", "U", "I"}, "usage: colorcode ohm"},
      {{"resistor"}, "usage: colorcode bands"},
      {{}, "usage: colorcode bands"},
  };
  for (const Case& c : cases) {
    const Outcome run = Invoke(c.args);
    // The last case has no arguments at all, so it is labelled "(none)" rather than indexing args.
    // Other cases are labelled by command and argument count, such as "bands 5".
    const std::string name =
        c.args.empty() ? "(none)" : c.args[0] + " " + std::to_string(c.args.size());
    EXPECT_EQ(run.exitCode, 2) << name;
    EXPECT_EQ(run.out, "") << name;
    // The whole of stderr is printed on failure, to show which message actually came out.
    EXPECT_NE(run.err.find(c.out), std::string::npos) << name << ": " << run.err;
  }
}

TEST_F(ColorcodeCommand, HelpGoesToStandardOutput) {
  const Outcome all = Invoke({"--help"});
  EXPECT_EQ(all.exitCode, 0);
  for (const char* command : {"bands", "value", "series", "ohm"})
    EXPECT_NE(all.out.find(std::string("usage: colorcode ") + command), std::string::npos)
        << command;

  const Outcome ohm = Invoke({"ohm", "--help"});
  EXPECT_EQ(ohm.exitCode, 0);
  // rfind with position 0 only matches at the very start. Combined with the next check, this shows
  // that "ohm --help" prints the ohm usage first and no other command's usage.
  EXPECT_EQ(ohm.out.rfind("usage: colorcode ohm", 0), 0u);
  EXPECT_EQ(ohm.out.find("usage: colorcode bands"), std::string::npos);
}

} // namespace
