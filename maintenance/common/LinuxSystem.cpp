/*
 * Gathers the Linux system description. ThisLinuxSystem reads an os-release file and parses it
 * with ParseOsRelease, then adds the kernel from uname and the desktop session from the
 * environment. Unquoted serves both os-release values and environment values, so both lose their
 * quotes and control characters the same way.
 */
#include "maintenance/common/LinuxSystem.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>

#include "maintenance/common/RegularFile.h"

namespace maintenance {
namespace {

constexpr size_t kLargestOsRelease = 64 * 1024;

std::string Unquoted(std::string_view value) {
  std::string out;
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    const bool escapes = value.front() == '"';
    value = value.substr(1, value.size() - 2);
    for (size_t i = 0; i < value.size(); ++i) {
      // Inside double quotes a backslash keeps the character after it, whatever it is, so a\"b
      // gives a"b. A final lone backslash is kept, and inside single quotes every backslash stays.
      if (escapes && value[i] == '\\' && i + 1 < value.size()) ++i;
      out += value[i];
    }
  } else {
    out = value;
  }
  // Control bytes are removed after unquoting, so an escaped one is dropped too, tabs included.
  std::erase_if(out, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7F'; });
  return out;
}

std::string ReadSmall(const std::string& path) {
  const int fd = OpenRegularFile(path);
  if (fd < 0) return {};
  std::string text(kLargestOsRelease, '\0');
  // A single read of up to 64 KiB: a longer file is cut there, and a failed read gives empty text.
  const ssize_t n = ::read(fd, text.data(), text.size());
  ::close(fd);
  text.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return text;
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? Unquoted(value) : std::string();
}

} // namespace

LinuxSystem ParseOsRelease(std::string_view text) {
  std::string prettyName, name, versionId, version;
  size_t start = 0;
  while (start < text.size()) {
    // A last line without LF ends at the end of the text; start then passes size and the loop
    // stops.
    const size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const size_t equals = line.find('=');
    if (line.empty() || line.front() == '#' || equals == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, equals);
    const std::string value = Unquoted(line.substr(equals + 1));
    if (key == "PRETTY_NAME")
      prettyName = value;
    else if (key == "NAME")
      name = value;
    else if (key == "VERSION_ID")
      versionId = value;
    else if (key == "VERSION")
      version = value;
  }
  LinuxSystem system;
  system.distribution = !prettyName.empty() ? prettyName : !name.empty() ? name : "Linux";
  system.version = !versionId.empty() ? versionId : version;
  return system;
}

LinuxSystem ThisLinuxSystem() {
  std::string text = ReadSmall("/etc/os-release");
  if (text.empty()) text = ReadSmall("/usr/lib/os-release");
  LinuxSystem system = ParseOsRelease(text);
  utsname names{};
  if (::uname(&names) == 0)
    system.kernel = std::string(names.sysname) + " " + names.release + " (" + names.machine + ")";
  system.session = Environment("XDG_CURRENT_DESKTOP");
  if (system.session.empty()) system.session = Environment("DESKTOP_SESSION");
  return system;
}

} // namespace maintenance
