/*
 * Runs kavelreg. The arguments are parsed into Options, CheckShape checks that the command's
 * operands and options fit, and KEY is parsed. Only then is the settings store opened and handed
 * to Runner, which dispatches on the command word to query, add, delete, import or export. Names
 * and data cross between UTF-8 on the command line and output and CP1252 in the store. Usage
 * problems return kExitUsage before the store is touched; store and file problems return
 * kExitFailed.
 */
#include "tools/kavelreg/Command.h"

#include "platform/files/Files.h"
#include "platform/registry/KeyName.h"
#include "platform/registry/RegFile.h"
#include "platform/registry/Registry.h"
#include "platform/registry/ResultText.h"
#include "platform/text/Text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

namespace kavelreg {
namespace {

using platform::KeyName;
using platform::RegFileError;
using platform::RegResult;
using platform::ValueType;

constexpr const char* kUsage =
    "usage: kavelreg [--store FILE] query KEY [--value NAME]\n"
    "       kavelreg [--store FILE] add KEY [--value NAME] [--data TEXT]\n"
    "       kavelreg [--store FILE] delete KEY [--value NAME | --recursive]\n"
    "       kavelreg [--store FILE] import FILE.reg\n"
    "       kavelreg [--store FILE] export KEY FILE.reg\n"
    "       kavelreg --help\n"
    "KEY is HKEY_LOCAL_MACHINE\\path or HKLM\\path (also HKEY_CLASSES_ROOT, HKCR).\n"
    "--value \"\" names the default value. The store is $SOLVANE_REGISTRY, else\n"
    "$XDG_DATA_HOME/solvane/registry.db with the machine-wide store read beneath it\n"
    "(deleting what that holds is refused).\n";

// Optionals tell "not given" from "given empty", so --value "" can name the default value.
struct Options {
  std::vector<std::string> words; // the command and its operands
  std::optional<std::string> store, value, data;
  bool recursive = false;
  bool help = false;
};

// Flags are recorded as they come, and --store, --value and --data consume the next argument. Any
// other word starting with "--" is an error. A single-dash word other than -h becomes an operand.
[[nodiscard]] bool ParseOptions(const std::vector<std::string>& args, Options& options,
                                std::string& problem) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::optional<std::string>* target = nullptr;
    if (arg == "--store")
      target = &options.store;
    else if (arg == "--value")
      target = &options.value;
    else if (arg == "--data")
      target = &options.data;
    else if (arg == "--recursive")
      options.recursive = true;
    else if (arg == "--help" || arg == "-h")
      options.help = true;
    else if (arg.starts_with("--"))
      problem = "unknown option " + arg;
    else
      options.words.push_back(arg);
    // An unknown option stops the parse before any value is consumed.
    if (!problem.empty()) return false;
    if (!target) continue;
    // Giving a value option twice is refused. A value option at the very end has nothing to
    // consume.
    if (target->has_value())
      problem = arg + " given twice";
    else if (++i == args.size())
      problem = arg + " needs a value";
    else
      *target = args[i];
    if (!problem.empty()) return false;
  }
  return true;
}

// The operands and options each command accepts.
[[nodiscard]] bool CheckShape(const Options& options, std::string& problem) {
  // Each command takes a fixed number of operands after the command word: one KEY for query, add
  // and delete, one FILE for import, and KEY then FILE for export. For example, "export HKLM\\x"
  // has two words instead of three, and fails with "export takes 2 operand(s)".
  if (options.words.empty()) {
    problem = "no command given";
    return false;
  }
  const std::string& command = options.words[0];
  std::size_t operands = 0;
  bool value = false, data = false, recursive = false;
  if (command == "query")
    operands = 1, value = true;
  else if (command == "add")
    operands = 1, value = data = true;
  else if (command == "delete")
    operands = 1, value = recursive = true;
  else if (command == "import")
    operands = 1;
  else if (command == "export")
    operands = 2;
  else
    problem = "unknown command " + command;
  if (problem.empty() && options.words.size() != operands + 1)
    problem = command + " takes " + std::to_string(operands) + " operand(s)";
  else if (problem.empty() && ((options.value && !value) || (options.data && !data) ||
                               (options.recursive && !recursive)))
    problem = "option not accepted by " + command;
  else if (problem.empty() && options.value && options.recursive)
    problem = "--value and --recursive exclude each other";
  return problem.empty();
}

std::string Utf8(std::string_view cp1252) { return platform::Utf8FromCp1252(cp1252); }

std::string TypeName(ValueType type) {
  switch (type) {
    case ValueType::String:
      return "REG_SZ";
    case ValueType::ExpandString:
      return "REG_EXPAND_SZ";
    case ValueType::Binary:
      return "REG_BINARY";
    case ValueType::Dword:
      return "REG_DWORD";
    case ValueType::MultiString:
      return "REG_MULTI_SZ";
  }
  // A type outside the five named ones is shown as REG_ followed by its number.
  return "REG_" + std::to_string(static_cast<std::uint32_t>(type));
}

// Data as a reader sees them: texts up to their first NUL, a dword as its number, the rest in hex.
std::string Shown(std::string_view data, ValueType type) {
  // Without a NUL, find returns npos and the whole text is shown.
  if (type == ValueType::String || type == ValueType::ExpandString)
    return Utf8(data.substr(0, data.find('\0')));
  // A 4-byte dword is read little-endian. For example, bytes 01 02 00 00 give 0, 0, 2 and then
  // 2*256+1, so "513" is printed. A dword of any other size falls through to hex.
  if (type == ValueType::Dword && data.size() == 4) {
    unsigned long value = 0;
    for (int i = 3; i >= 0; --i) value = value * 256 + static_cast<unsigned char>(data[i]);
    return std::to_string(value);
  }
  std::string hex;
  char byte[3];
  for (char c : data) {
    // The three-byte buffer holds two upper-case hex digits plus the NUL, for example 0x0A becomes
    // "0A".
    std::snprintf(byte, sizeof byte, "%02X", static_cast<unsigned char>(c));
    hex += byte;
  }
  return hex;
}

// Far more than any setup's .reg file; what is larger is not one, and is not held in memory.
constexpr std::size_t kMaxRegFileBytes = std::size_t{64} << 20;

// A regular file only (a folder, a device such as /dev/zero or a FIFO is refused without being
// read or waited on), of at most kMaxRegFileBytes, however long it claims to be.
[[nodiscard]] bool ReadRegFileBytes(const std::string& path, std::string& bytes,
                                    std::string& problem) {
  int fd = -1;
  // A folder, a device or a FIFO is refused here without being read.
  switch (platform::OpenRegularFile(path, O_RDONLY, fd)) {
    case platform::OpenStatus::Ok:
      break;
    case platform::OpenStatus::Missing:
      problem = "no such file";
      return false;
    case platform::OpenStatus::NotRegular:
      problem = "not a regular file";
      return false;
    case platform::OpenStatus::Failed:
      problem = std::strerror(errno);
      return false;
  }
  bytes.clear();
  char buffer[65536];
  ssize_t got = 0;
  // Reading stops once the bytes pass the limit, so at most one 64 KiB buffer beyond it is ever
  // held. A read interrupted by a signal is retried. Reading ends at end of file or at any other
  // error.
  while (bytes.size() <= kMaxRegFileBytes &&
         ((got = ::read(fd, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR))) {
    if (got > 0) bytes.append(buffer, static_cast<std::size_t>(got));
  }
  // errno is captured before close can change it.
  const int readError = got < 0 ? errno : 0;
  ::close(fd);
  // Oversize is reported before any read error. On failure the bytes are cleared, so the caller
  // never receives a partial file.
  if (bytes.size() > kMaxRegFileBytes) {
    problem = "larger than " + std::to_string(kMaxRegFileBytes >> 20) + " MiB";
  } else if (readError != 0) {
    problem = std::strerror(readError);
  }
  if (problem.empty()) return true;
  bytes.clear();
  return false;
}

// Runs one checked command against an open store. It holds references to the store, options and
// streams, all owned by RunCommand for the whole call.
class Runner {
 public:
  Runner(platform::RegistryStore& store, const Options& options, std::ostream& out,
         std::ostream& err)
      : store_(store), options_(options), out_(out), err_(err) {}

  // `key` may be null only for import. For every other command, RunCommand passes a parsed key.
  int Run(const KeyName* key) {
    const std::string& command = options_.words[0];
    if (command == "query") return Query(*key);
    if (command == "add") return Add(*key);
    if (command == "delete") return Delete(*key);
    if (command == "import") return Import(options_.words[1]);
    // Export is the only command left, since CheckShape accepted only these five.
    return Export(*key, options_.words[2]);
  }

 private:
  int Query(const KeyName& key) {
    platform::RegKey handle;
    // Query opens the key read-only.
    RegResult result = store_.OpenKey(key.hive, key.path, platform::KeyAccess::Read, handle);
    if (result != RegResult::Ok) return Failed("key " + options_.words[1], result);
    if (options_.value) {
      std::string data;
      ValueType type{};
      result = handle.QueryValue(Cp1252(*options_.value), data, type);
      if (result != RegResult::Ok) return Failed("value " + ValueLabel(), result);
      out_ << Shown(data, type) << '\n';
      return kExitOk;
    }
    std::vector<platform::RegValue> values;
    std::vector<std::string> subkeys;
    result = handle.ReadValues(values);
    if (result == RegResult::Ok) result = handle.ReadSubKeyNames(subkeys);
    if (result != RegResult::Ok) return Failed("key " + options_.words[1], result);
    // The heading is built from the hive and the handle's own path, not from the text typed. Each
    // subkey line repeats that heading, then a backslash and the subkey.
    const std::string name = Utf8(platform::FullKeyName(key.hive, handle.Path()));
    out_ << name << '\n';
    for (const platform::RegValue& value : values) {
      // A value with an empty name is listed as "(default)".
      out_ << "    " << (value.name.empty() ? std::string("(default)") : Utf8(value.name)) << "    "
           << TypeName(value.type) << "    " << Shown(value.data, value.type) << '\n';
    }
    for (const std::string& subkey : subkeys) out_ << name << '\\' << Utf8(subkey) << '\n';
    return kExitOk;
  }

  int Add(const KeyName& key) {
    platform::RegKey handle;
    // The key is created if needed. Without --value or --data the command ends there. A missing
    // --value sets the default value, and missing --data stores empty data.
    RegResult result = store_.CreateKey(key.hive, key.path, handle);
    if (result != RegResult::Ok) return Failed("key " + options_.words[1], result);
    if (!options_.value && !options_.data) return kExitOk;
    result =
        handle.SetValue(Cp1252(options_.value.value_or("")), Cp1252(options_.data.value_or("")));
    return result == RegResult::Ok ? kExitOk : Failed("value " + ValueLabel(), result);
  }

  int Delete(const KeyName& key) {
    // With --value, only that value is deleted, through a key opened with full access, and the key
    // itself stays.
    if (options_.value) {
      platform::RegKey handle;
      RegResult result = store_.OpenKey(key.hive, key.path, platform::KeyAccess::Full, handle);
      if (result == RegResult::Ok) result = handle.DeleteValue(Cp1252(*options_.value));
      return result == RegResult::Ok ? kExitOk : Failed("value " + ValueLabel(), result);
    }
    const RegResult result = options_.recursive ? store_.DeleteTree(key.hive, key.path)
                                                : store_.DeleteKey(key.hive, key.path);
    // Without --recursive, a key with subkeys is refused, with a hint to add it.
    if (result == RegResult::HasSubkeys) {
      err_ << "kavelreg: " << options_.words[1]
           << " has subkeys; add --recursive to delete them too\n";
      return kExitFailed;
    }
    // A path that is empty or made only of backslashes names the hive itself. Its InvalidName
    // result gets this plainer message.
    if (result == RegResult::InvalidName && key.path.find_first_not_of('\\') == std::string::npos) {
      err_ << "kavelreg: a whole hive cannot be deleted\n";
      return kExitFailed;
    }
    return result == RegResult::Ok ? kExitOk : Failed("key " + options_.words[1], result);
  }

  int Import(const std::string& file) {
    std::string bytes, problem;
    if (!ReadRegFileBytes(file, bytes, problem)) {
      err_ << "kavelreg: cannot read " << file << ": " << problem << '\n';
      return kExitFailed;
    }
    RegFileError error;
    if (platform::ImportRegFile(store_, bytes, error)) return kExitOk;
    err_ << "kavelreg: " << file;
    // A line number is shown only when the error is tied to a positive line.
    if (error.line > 0) err_ << ':' << error.line;
    err_ << ": " << Utf8(error.message) << "; nothing was imported\n";
    return kExitFailed;
  }

  int Export(const KeyName& key, const std::string& file) {
    std::string bytes;
    RegFileError error;
    if (!platform::ExportRegFile(store_, key.hive, key.path, bytes, error)) {
      err_ << "kavelreg: " << options_.words[1] << ": " << Utf8(error.message) << '\n';
      return kExitFailed;
    }
    std::string problem;
    // The exported bytes are handed to WriteFileAtomically.
    if (platform::WriteFileAtomically(file, bytes, &problem)) return kExitOk;
    err_ << "kavelreg: cannot write " << file << ": " << problem << '\n';
    return kExitFailed;
  }

  static std::string Cp1252(const std::string& utf8) { return platform::Cp1252FromUtf8(utf8); }

  // An absent or empty value name is labelled "(default)". Any other name is quoted as typed.
  std::string ValueLabel() const {
    return options_.value && !options_.value->empty() ? "\"" + *options_.value + "\""
                                                      : std::string("(default)");
  }

  int Failed(const std::string& what, RegResult result) {
    // ResultText also receives the store, so the message can draw on the store's state.
    err_ << "kavelreg: " << what << ": " << Utf8(platform::ResultText(result, store_)) << '\n';
    return kExitFailed;
  }

  platform::RegistryStore& store_;
  const Options& options_;
  std::ostream& out_;
  std::ostream& err_;
};

} // namespace

int RunCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               std::uint64_t* work) {
  Options options;
  std::string problem;
  // --help is honoured only when the whole parse succeeds, and then it wins over every shape
  // check. For example, "kavelreg --help query" prints the usage, while "kavelreg --help --bogus"
  // is a usage error.
  if (ParseOptions(args, options, problem) && options.help) {
    out << kUsage;
    return kExitOk;
  }
  KeyName key;
  // CheckShape runs only after a clean parse, and the KEY is parsed only for commands that have
  // one, taking it from words[1].
  const bool hasKey =
      problem.empty() && CheckShape(options, problem) && options.words[0] != "import";
  if (hasKey && !platform::ParseKeyName(platform::Cp1252FromUtf8(options.words[1]), key))
    problem = "unknown root key in " + options.words[1];
  if (!problem.empty()) {
    err << "kavelreg: " << problem << '\n' << kUsage;
    return kExitUsage;
  }
  // The store path is --store when given, else the default path.
  platform::RegistryStore store(options.store.value_or(platform::RegistryStore::DefaultPath()));
  // An unusable store fails with kExitFailed, not a usage error, and the message gives its path
  // and last error.
  if (!store.IsUsable()) {
    err << "kavelreg: cannot use the settings store " << store.Path() << ": "
        << Utf8(store.LastError()) << '\n';
    return kExitFailed;
  }
  // Not an error: the command works on the per-user store alone, but its user should know why
  // the machine's settings are missing from it.
  if (const std::string& ignored = store.IgnoredMachineLayer(); !ignored.empty()) {
    err << "kavelreg: ignoring the machine-wide store "
        << platform::RegistryStore::SystemDefaultPath() << ": " << ignored << '\n';
  }
  // The key pointer is null for import, which Runner never dereferences.
  const int code = Runner(store, options, out, err).Run(hasKey ? &key : nullptr);
  // The store's work count is reported even when the command failed.
  if (work) *work = store.Work();
  return code;
}

} // namespace kavelreg
