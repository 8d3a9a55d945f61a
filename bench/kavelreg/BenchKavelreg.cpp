// Time of kavelreg's commands (in process, through RunCommand) as their input grows: query, export
// and import of one key holding 1 000, 10 000 and 100 000 values; import and export of a chain of
// keys 10 000 levels deep; export and re-import of a 1 MiB binary value. Beside each time is the
// store's work (SQLite virtual-machine steps) and, for exports, the file's size. Linear commands
// grow about 10 times per line of the table.
//
//   bench_kavelreg [FOLDER]     (stores and .reg files go to FOLDER, default the temporary folder)

#include "tools/kavelreg/Command.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// One command's cost: seconds is the wall time around RunCommand, and work is whatever count
// RunCommand writes through the pointer it is given.
struct Measure {
  double seconds = 0;
  std::uint64_t work = 0;
};

// Puts "--store store" in front of the arguments, so args[2] is the command name, such as
// "import", in the failure message.
Measure Run(const std::string& store, std::vector<std::string> args) {
  args.insert(args.begin(), {"--store", store});
  std::ostringstream out, err;
  Measure measure;
  const auto start = Clock::now();
  const int code = kavelreg::RunCommand(args, out, err, &measure.work);
  measure.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  // A failing command only prints its error text here; its measure is still returned and its row
  // still printed.
  if (code != 0) std::fprintf(stderr, "kavelreg %s failed: %s", args[2].c_str(), err.str().c_str());
  return measure;
}

// Binary mode writes the \r\n line ends byte for byte.
void Write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A missing file gives 0 rather than an error, and Row then leaves out the bytes column.
std::uintmax_t Size(const std::string& path) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(path, error);
  return error ? 0 : size;
}

void Row(const char* what, const Measure& measure, std::uintmax_t bytes = 0) {
  std::printf("%-34s %10.3f s %14llu steps", what, measure.seconds,
              static_cast<unsigned long long>(measure.work));
  if (bytes) std::printf(" %12llu bytes", static_cast<unsigned long long>(bytes));
  std::printf("\n");
}

// One key with values "value 0" to "value N-1". For values = 2 the file is the header line, a
// blank line, the key line, two value lines and a closing blank line.
std::string WideFile(int values) {
  std::string file = "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Wide]\r\n";
  for (int i = 0; i < values; ++i)
    file += "\"value " + std::to_string(i) + "\"=\"data of value " + std::to_string(i) + "\"\r\n";
  return file + "\r\n";
}

} // namespace

int main(int argc, char** argv) {
  const fs::path folder =
      (argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path()) / "bench-kavelreg";
  // Clears what an earlier run left behind, so every import below starts on a new store file.
  fs::remove_all(folder);
  fs::create_directories(folder);
  const auto file = [&](const std::string& name) { return (folder / name).string(); };

  // Each size has its own store. The query and the export must come after the import, because they
  // read the key that the import wrote.
  for (int values : {1000, 10000, 100000}) {
    const std::string n = std::to_string(values);
    const std::string store = file("wide" + n + ".db"), reg = file("wide" + n + ".reg");
    Write(reg, WideFile(values));
    Row(("import " + n + " values").c_str(), Run(store, {"import", reg}));
    Row(("query " + n + " values").c_str(), Run(store, {"query", "HKLM\\Software\\Wide"}));
    const std::string out = file("wide" + n + "-out.reg");
    const Measure exported = Run(store, {"export", "HKLM\\Software\\Wide", out});
    Row(("export " + n + " values").c_str(), exported, Size(out));
  }

  for (int depth : {1000, 10000}) {
    const std::string n = std::to_string(depth);
    std::string key = "HKEY_LOCAL_MACHINE\\Software\\Deep";
    // The i % 100 keeps names short (k0 to k99) while the path still grows one level per step.
    // Depth 1000 repeats each name 10 times along the chain.
    for (int i = 0; i < depth; ++i) key += "\\k" + std::to_string(i % 100);
    const std::string store = file("deep" + n + ".db"), reg = file("deep" + n + ".reg");
    Write(reg, "REGEDIT4\r\n\r\n[" + key + "]\r\n\"end\"=\"1\"\r\n\r\n");
    Row(("import tree " + n + " deep").c_str(), Run(store, {"import", reg}), Size(reg));
    const std::string out = file("deep" + n + "-out.reg");
    const Measure exported = Run(store, {"export", "HKLM\\Software\\Deep", out});
    Row(("export tree " + n + " deep").c_str(), exported, Size(out));
  }

  const std::string store = file("binary.db"), reg = file("binary.reg"), out = file("binary2.reg");
  std::string hex;
  // 1 048 576 bytes as comma-separated pairs, where byte i is the low 8 bits of i * 7. For i = 3
  // that is 21, written "15".
  for (int i = 0; i < 1024 * 1024; ++i) {
    static constexpr char kDigits[] = "0123456789abcdef";
    if (i) hex += ',';
    hex += kDigits[(i * 7 >> 4) & 15];
    hex += kDigits[(i * 7) & 15];
  }
  Write(reg, "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Binary]\r\n\"blob\"=hex:" + hex +
                 "\r\n\r\n");
  // This import only sets up the value, and its time is not shown.
  Run(store, {"import", reg});
  const Measure exported = Run(store, {"export", "HKLM\\Software\\Binary", out});
  Row("export 1 MiB binary value", exported, Size(out));
  // Deleting the key first means the re-import writes into a store that no longer holds it.
  Run(store, {"delete", "HKLM\\Software\\Binary", "--recursive"});
  Row("re-import of that export", Run(store, {"import", out}), Size(out));
  fs::remove_all(folder);
  return 0;
}
