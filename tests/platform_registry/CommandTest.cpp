/*
 * Tests kavelreg's command core, RunCommand, which takes arguments and output streams and returns
 * an exit code. The exit codes are 0 for success, 1 for a failure reported on standard error with
 * a "kavelreg: " prefix, and 2 for bad usage. Most tests go through Run, which points the command
 * at a fresh store in a temporary folder, so the calls within one test share state in that order.
 * A few tests run the built program through std::system to check real exit statuses and limits.
 * Other tests set environment variables to choose a machine-wide store without --store.
 */
#include "tools/kavelreg/Command.h"

#include "platform/registry/Registry.h"
#include "tests/support/Environment.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::Hive;
using platform::KeyAccess;
using platform::RegistryStore;
using platform::RegKey;
using platform::RegResult;
using test_support::TempFolder;

namespace {

// The exit code plus everything written to standard output and standard error.
struct Outcome {
  int code;
  std::string out, err;
};

class CommandTest : public ::testing::Test {
 protected:
  // args is taken by value, so the inserted --store never reaches the caller's vector.
  Outcome Run(std::vector<std::string> args) {
    args.insert(args.begin(), {"--store", store_});
    std::ostringstream out, err;
    const int code = kavelreg::RunCommand(args, out, err);
    return {code, out.str(), err.str()};
  }

  TempFolder folder_;
  // It is initialised from folder_ because it is declared after it; swapping the two members would
  // use an unconstructed folder.
  std::string store_ = folder_.File("registry.db");
};

TEST_F(CommandTest, BadUsageExitsTwoWithUsageOnStandardError) {
  // The cases cover no command, an unknown command, a missing key, an extra argument, the HKCU
  // hive, options that do not fit the command, a --value with no name, a repeated --value and an
  // unknown option.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"frobnicate", "HKLM\\Software"},
      {"query"},
      {"query", "HKLM\\Software", "extra"},
      {"query", "HKCU\\Software"},
      {"add", "HKLM\\Software", "--recursive"},
      {"delete", "HKLM\\Software", "--value", "a", "--recursive"},
      {"import", "a.reg", "--value", "x"},
      {"export", "HKLM\\Software"},
      {"query", "HKLM\\Software", "--value"},
      {"query", "HKLM\\Software", "--value", "a", "--value", "b"},
      {"query", "HKLM\\Software", "--verbose"},
  };
  for (const auto& args : cases) {
    const Outcome outcome = Run(args);
    std::string joined;
    for (const auto& arg : args) joined += arg + " ";
    EXPECT_EQ(outcome.code, 2) << joined;
    EXPECT_NE(outcome.err.find("usage: kavelreg"), std::string::npos) << joined;
    // A usage error writes nothing to standard output.
    EXPECT_TRUE(outcome.out.empty()) << joined;
  }
  // --help is not an error, so the usage goes to standard output with code 0.
  const Outcome help = Run({"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("usage: kavelreg"), std::string::npos);
}

TEST_F(CommandTest, AddStoresWindows1252AndQueryPrintsUtf8) {
  // The arguments arrive as UTF-8. With no --value, the data becomes the key's default value.
  EXPECT_EQ(Run({"add", "HKLM\\Software\\Apps Kavel\\Élève", "--data", "Colorohm 2.0"}).code, 0);
  // The full hive name and the lowercase "élève" reach the same key, because the key opened below
  // holds both values.
  EXPECT_EQ(Run({"add", "HKEY_LOCAL_MACHINE\\Software\\Apps Kavel\\élève", "--value",
                 "Désinstallation", "--data", "C:\\été.exe"})
                .code,
            0);
  {
    RegistryStore store(store_);
    RegKey key;
    // Read straight from the store, names and data are Windows-1252 bytes: 0xC9 for É, 0xE8 for è,
    // 0xE9 for é.
    ASSERT_EQ(store.OpenKey(Hive::LocalMachine, "Software\\Apps Kavel\\\xC9l\xE8ve",
                            KeyAccess::Read, key),
              RegResult::Ok);
    std::string data;
    ASSERT_EQ(key.QueryValue("D\xE9sinstallation", data), RegResult::Ok);
    EXPECT_EQ(data, "C:\\\xE9t\xE9.exe");
    // The empty name is the default value.
    ASSERT_EQ(key.QueryValue("", data), RegResult::Ok);
    EXPECT_EQ(data, "Colorohm 2.0");
  }
  // Matching of both the key path and the value name ignores case, accented letters included. With
  // --value, only the data is printed.
  Outcome query = Run({"query", "hklm\\software\\apps kavel\\ÉLÈVE", "--value", "DÉSINSTALLATION"});
  EXPECT_EQ(query.code, 0);
  EXPECT_EQ(query.out, "C:\\été.exe\n");
  // Without --value, the output shows the full hive name and the stored spelling, then one
  // indented "name    type    data" line per value, with the default shown as (default).
  query = Run({"query", "HKLM\\Software\\Apps Kavel\\Élève"});
  EXPECT_EQ(query.out,
            "HKEY_LOCAL_MACHINE\\Software\\Apps Kavel\\Élève\n"
            "    (default)    REG_SZ    Colorohm 2.0\n"
            "    Désinstallation    REG_SZ    C:\\été.exe\n");
  // A key alone gets no default value.
  EXPECT_EQ(Run({"add", "HKCR\\.txt"}).code, 0);
  // An empty --value asks for the default value. A key added with no --data has none, so the code
  // is 1.
  EXPECT_EQ(Run({"query", "HKCR\\.txt", "--value", ""}).code, 1);
}

TEST_F(CommandTest, MissingKeysAndValuesFailWithAMessage) {
  ASSERT_EQ(Run({"add", "HKLM\\Software\\X", "--value", "a", "--data", "1"}).code, 0);
  const std::vector<std::vector<std::string>> cases = {
      {"query", "HKLM\\Software\\Y"},
      {"query", "HKLM\\Software\\X", "--value", "b"},
      {"delete", "HKLM\\Software\\Y"},
      {"delete", "HKLM\\Software\\X", "--value", "b"},
      {"export", "HKLM\\Software\\Y", folder_.File("y.reg")},
      {"import", folder_.File("absent.reg")},
      {"add", "HKLM\\Software\\\\Z"},
  };
  for (const auto& args : cases) {
    const Outcome outcome = Run(args);
    // Every case has at least two arguments, so args[1] is always valid.
    EXPECT_EQ(outcome.code, 1) << args[0] << " " << args[1];
    EXPECT_NE(outcome.err.find("kavelreg: "), std::string::npos) << args[0] << " " << args[1];
  }
  EXPECT_FALSE(std::ifstream(folder_.File("y.reg")).good()) << "no file for a failed export";
}

TEST_F(CommandTest, DeleteRefusesSubkeysUnlessRecursive) {
  ASSERT_EQ(Run({"add", "HKLM\\Software\\A\\B", "--value", "v", "--data", "1"}).code, 0);
  // The key only has a subkey, yet the delete is refused, and the message points the user to
  // --recursive.
  Outcome outcome = Run({"delete", "HKLM\\Software\\A"});
  EXPECT_EQ(outcome.code, 1);
  EXPECT_NE(outcome.err.find("--recursive"), std::string::npos);
  EXPECT_EQ(Run({"query", "HKLM\\Software\\A\\B", "--value", "v"}).code, 0);
  EXPECT_EQ(Run({"delete", "HKLM\\Software\\A\\B", "--value", "v"}).code, 0);
  EXPECT_EQ(Run({"query", "HKLM\\Software\\A\\B", "--value", "v"}).code, 1);
  EXPECT_EQ(Run({"delete", "HKLM\\Software\\A", "--recursive"}).code, 0);
  EXPECT_EQ(Run({"query", "HKLM\\Software\\A"}).code, 1);
  // A bare hive is never deleted, even with --recursive.
  EXPECT_EQ(Run({"delete", "HKLM", "--recursive"}).code, 1);
  EXPECT_EQ(Run({"query", "HKLM\\Software"}).code, 0) << "the hive is left alone";
}

TEST_F(CommandTest, UnusableStoreIsNamedAndExitsOne) {
  const std::string garbage = folder_.File("garbage.db");
  std::ofstream(garbage) << std::string(4096, 'x');
  // The store is refused whether it is a 4096-byte file of 'x' or a folder, and the message names
  // that path. RunCommand is called directly so that this path is the only --store given.
  for (const std::string& path : {garbage, folder_.Path()}) {
    std::ostringstream out, err;
    EXPECT_EQ(kavelreg::RunCommand({"--store", path, "query", "HKLM"}, out, err), 1) << path;
    EXPECT_NE(err.str().find(path), std::string::npos) << err.str();
  }
}

TEST_F(CommandTest, ExportThenImportRestoresAKey) {
  ASSERT_EQ(Run({"add", "HKLM\\Software\\Apps Kavel\\Tallyra", "--value", "Fichier", "--data",
                 "C:\\Données\\mt.dat"})
                .code,
            0);
  const std::string file = folder_.File("tallyra.reg");
  ASSERT_EQ(Run({"export", "HKLM\\Software\\Apps Kavel", file}).code, 0);
  ASSERT_EQ(Run({"delete", "HKLM\\Software\\Apps Kavel", "--recursive"}).code, 0);
  ASSERT_EQ(Run({"import", file}).code, 0);
  // "fichier" matches the exported "Fichier", because lookups ignore case.
  EXPECT_EQ(Run({"query", "HKLM\\Software\\Apps Kavel\\Tallyra", "--value", "fichier"}).out,
            "C:\\Données\\mt.dat\n");

  // The fourth line's data, oops, is not a valid data form.
  std::ofstream(folder_.File("bad.reg"))
      << "REGEDIT4\r\n\r\n[HKLM\\Software\\New]\r\n\"a\"=oops\r\n";
  const Outcome bad = Run({"import", folder_.File("bad.reg")});
  EXPECT_EQ(bad.code, 1);
  EXPECT_NE(bad.err.find("bad.reg:4:"), std::string::npos) << bad.err;
  EXPECT_EQ(Run({"query", "HKLM\\Software\\New"}).code, 1);
}

TEST_F(CommandTest, TypesAreUnsignedAndWrittenBackAsTheyCame) {
  const std::string file = folder_.File("types.reg");
  // hex(N) carries a raw type number. ffffffff is read unsigned as 4294967295 and 80000000 as
  // 2147483648, not as negative values.
  std::ofstream(file) << "REGEDIT4\r\n\r\n[HKLM\\Software\\Types]\r\n"
                         "\"max\"=hex(ffffffff):01\r\n\"high\"=hex(80000000):\r\n\r\n";
  ASSERT_EQ(Run({"import", file}).code, 0);
  const Outcome query = Run({"query", "HKLM\\Software\\Types"});
  // Unknown types are printed as REG_ followed by the decimal number. A value with no bytes prints
  // empty data.
  EXPECT_EQ(query.out,
            "HKEY_LOCAL_MACHINE\\Software\\Types\n"
            "    max    REG_4294967295    01\n"
            "    high    REG_2147483648    \n");
  const std::string again = folder_.File("again.reg");
  ASSERT_EQ(Run({"export", "HKLM\\Software\\Types", again}).code, 0);
  std::ifstream in(again, std::ios::binary);
  // The export writes the type numbers back in hex as they came, and writes the hive's full name
  // in the header.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
            "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Types]\r\n"
            "\"max\"=hex(ffffffff):01\r\n\"high\"=hex(80000000):\r\n\r\n");
}

// The installed program, not only its core: exit codes reach the shell.
TEST_F(CommandTest, ProgramReportsExitCodes) {
  // KAVELREG_PROGRAM is the built program's path, given as a macro.
  const std::string program = KAVELREG_PROGRAM;
  const std::string store = " --store '" + store_ + "'";
  const auto status = [](const std::string& command) {
    const int raw = std::system((command + " >/dev/null 2>&1").c_str());
    // std::system returns a wait status. A program ended by a signal gives -1, which matches none
    // of the expected codes.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  };
  EXPECT_EQ(status(program + store + " add 'HKLM\\Software\\P' --data x"), 0);
  // The empty quoted argument names the default value, which the add set to x.
  EXPECT_EQ(status(program + store + " query 'HKLM\\Software\\P' --value ''"), 0);
  EXPECT_EQ(status(program + store + " query 'HKLM\\Software\\Q'"), 1);
  EXPECT_EQ(status(program + store + " nonsense"), 2);
}

// Import once read any path with a stream: a folder threw an uncaught std::ios_failure, /dev/zero
// grew until memory ran out and a FIFO blocked for ever. The program itself runs here, limited in
// memory and time, so that the fault shows as a failure rather than as a hung or dead test.
TEST_F(CommandTest, ImportRefusesFoldersFifosDevicesAndHugeFilesAtOnce) {
  // This value is checked at the end to show that no refused import changed the store.
  ASSERT_EQ(Run({"add", "HKLM\\Software\\Kept", "--data", "yes"}).code, 0);
  const std::string fifo = folder_.File("tube.reg");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string huge = folder_.File("huge.reg");
  std::ofstream(huge) << "REGEDIT4\r\n";
  // (64 << 20) + 1 is 67108865 bytes, one byte over the 64 MiB limit.
  ASSERT_EQ(truncate(huge.c_str(), (std::int64_t{64} << 20) + 1), 0); // sparse: nothing written
  const std::string err = folder_.File("err");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {folder_.MakeFolder("folder.reg"), "not a regular file"},
      {fifo, "not a regular file"},
      {"/dev/zero", "not a regular file"},
      {huge, "larger than 64 MiB"},
  };
#if defined(__SANITIZE_ADDRESS__)
  const std::string memoryLimit; // the sanitizer's shadow memory does not fit under any limit
#else
  // This caps the shell's virtual memory, so an unbounded read fails at the limit instead of
  // exhausting the machine.
  const std::string memoryLimit = "ulimit -v 2000000; ";
#endif
  for (const auto& [file, problem] : cases) {
    // exec hands the shell over to timeout, which sends SIGKILL after 5 seconds. Standard error
    // goes to a file so the exact message can be compared.
    const std::string command = memoryLimit + "exec timeout -s KILL 5 '" +
                                std::string(KAVELREG_PROGRAM) + "' --store '" + store_ +
                                "' import '" + file + "' 2>'" + err + "'";
    const auto start = std::chrono::steady_clock::now();
    const int raw = std::system(command.c_str());
    const auto took = std::chrono::steady_clock::now() - start;
    // A run killed by the timeout or the memory limit does not exit with 1, so the fault shows
    // here instead of hanging the test.
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1) << file << ": status " << raw;
    // A timely refusal should take well under the 5-second kill.
    EXPECT_LT(took, std::chrono::seconds(1)) << file;
    std::ifstream in(err);
    const std::string message(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(message, "kavelreg: cannot read " + file + ": " + problem + "\n") << file;
  }
  // The value stored before the imports still reads "yes".
  EXPECT_EQ(Run({"query", "HKLM\\Software\\Kept", "--value", ""}).out, "yes\n");
}

TEST_F(CommandTest, DeleteOfWhatTheMachineStoreHoldsIsRefusedWithItsReason) {
  ASSERT_EQ(Run({"add", "HKLM\\Software\\Apps Kavel\\Colorohm", "--value", "Chemin", "--data",
                 "/usr/lib/solvane"})
                .code,
            0);
  // The variable is wrapped and then cleared, so no per-user store path is forced.
  test_support::EnvironmentValue chosen("SOLVANE_REGISTRY");
  unsetenv("SOLVANE_REGISTRY");
  test_support::EnvironmentValue data("XDG_DATA_HOME", folder_.File("data"));
  // The store filled through Run becomes the machine-wide store.
  test_support::EnvironmentValue machine("SOLVANE_SYSTEM_REGISTRY", store_);
  // No --store is given, so RunCommand picks its stores from the variables set above.
  auto runPerUser = [](std::vector<std::string> args) {
    std::ostringstream out, err;
    const int code = kavelreg::RunCommand(args, out, err);
    return Outcome{code, out.str(), err.str()};
  };
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"delete", "HKLM\\Software\\Apps Kavel\\Colorohm", "--value",
                                 "Chemin"},
        std::vector<std::string>{"delete", "HKLM\\Software\\Apps Kavel", "--recursive"}}) {
    const Outcome refused = runPerUser(args);
    EXPECT_EQ(refused.code, 1) << args[1];
    // Deleting a value or a key tree that lives in the machine-wide store is refused with this
    // reason.
    EXPECT_NE(refused.err.find("access denied (held by the machine-wide store)"), std::string::npos)
        << refused.err;
  }
  const Outcome query =
      runPerUser({"query", "HKLM\\Software\\Apps Kavel\\Colorohm", "--value", "Chemin"});
  EXPECT_EQ(query.code, 0);
  // The machine-wide value stays readable after both refusals.
  EXPECT_EQ(query.out, "/usr/lib/solvane\n");
}

// kavelreg says why the machine's settings are missing when it ignores a store others could write.
TEST_F(CommandTest, GroupWritableMachineStoreIsIgnoredWithItsReason) {
  ASSERT_EQ(Run({"add", "HKLM\\Software\\Apps Kavel\\KavelUpdate", "--value", "Chemin", "--data",
                 "/usr/lib/solvane/KavelUpdate"})
                .code,
            0);
  // At 0664 the store becomes writable by its group.
  ASSERT_EQ(chmod(store_.c_str(), 0664), 0);
  test_support::EnvironmentValue chosen("SOLVANE_REGISTRY");
  unsetenv("SOLVANE_REGISTRY");
  test_support::EnvironmentValue data("XDG_DATA_HOME", folder_.File("data"));
  test_support::EnvironmentValue machine("SOLVANE_SYSTEM_REGISTRY", store_);
  std::ostringstream out, err;
  const int code = kavelreg::RunCommand(
      {"query", "HKLM\\Software\\Apps Kavel\\KavelUpdate", "--value", "Chemin"}, out, err);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(out.str(), "");
  // The warning comes first and gives the mode in octal. The lookup then fails because the
  // per-user store never held the key.
  EXPECT_EQ(err.str(), "kavelreg: ignoring the machine-wide store " + store_ +
                           ": the file is writable by group or others (mode 0664)\n"
                           "kavelreg: key HKLM\\Software\\Apps Kavel\\KavelUpdate: not found\n");
}

} // namespace
