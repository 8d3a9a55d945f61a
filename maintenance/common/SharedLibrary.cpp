/*
 * Resolves a library name to the file the dynamic loader would map, without loading it.
 * FindSharedLibrary walks a LibrarySearchPath in a fixed order: the LD_LIBRARY_PATH folders, then
 * the matching entries of the loader cache parsed by CachedPaths, then the default folders. Each
 * candidate must pass IsSharedObjectForThisMachine. That check reads only the ELF identification,
 * type and machine, and compares them with constants fixed when this program is built. Files are
 * opened through OpenRegularFile and closed by FileDescriptor when they go out of scope.
 */
#include "maintenance/common/SharedLibrary.h"

#include <elf.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "maintenance/common/CheckFile.h"
#include "maintenance/common/RegularFile.h"

namespace maintenance {

namespace {

#if defined(__x86_64__)
// The e_machine value a candidate must carry; each build selects exactly one branch.
constexpr uint16_t kMachine = EM_X86_64;
#elif defined(__i386__)
constexpr uint16_t kMachine = EM_386;
#elif defined(__aarch64__)
constexpr uint16_t kMachine = EM_AARCH64;
#elif defined(__arm__)
constexpr uint16_t kMachine = EM_ARM;
#elif defined(__riscv)
constexpr uint16_t kMachine = EM_RISCV;
#elif defined(__powerpc64__)
constexpr uint16_t kMachine = EM_PPC64;
#elif defined(__powerpc__)
constexpr uint16_t kMachine = EM_PPC;
#elif defined(__s390x__)
constexpr uint16_t kMachine = EM_S390;
#elif defined(__loongarch64)
constexpr uint16_t kMachine = 258; // EM_LOONGARCH
#elif defined(__mips__)
constexpr uint16_t kMachine = EM_MIPS;
#else
#error "the ELF machine code of this processor is needed here"
#endif

// A 64-bit build accepts only ELFCLASS64 files, a 32-bit build only ELFCLASS32.
constexpr unsigned char kClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
constexpr unsigned char kData =
    __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;

// Owns one descriptor and closes it on destruction; -1 is kept and never closed, and copying is
// deleted so the close happens once.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// The loader's cache is far smaller; a larger file is not one.
constexpr off_t kMaxCacheSize = 64 << 20;

// Returns false only when the open or fstat fails or the file exceeds 64 MiB; a short read keeps
// the bytes that arrived and still returns true.
bool ReadWholeFile(const std::string& path, std::string& bytes) {
  bytes.clear();
  const FileDescriptor file(OpenRegularFile(path));
  struct stat info {};
  if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || info.st_size > kMaxCacheSize)
    return false;
  bytes.resize(static_cast<size_t>(info.st_size));
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::read(file.get(), bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  bytes.resize(done);
  return true;
}

// The value is in this machine's byte order; the caller must ensure that at + 4 does not pass the
// end.
uint32_t ReadU32(std::string_view bytes, size_t at) {
  uint32_t value = 0;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}

// The NUL-terminated string at offset, empty when it does not end inside the data.
std::string_view StringAt(std::string_view data, uint32_t offset) {
  // An offset at or past the end gives empty, and so does a string that has no terminating NUL.
  if (offset >= data.size()) return {};
  const size_t end = data.find('\0', offset);
  return end == std::string_view::npos ? std::string_view() : data.substr(offset, end - offset);
}

// glibc's cache, "glibc-ld.so.cache1.1", possibly after the old "ld.so-1.7.0" table: a header of
// 48 bytes, then entries of 24 bytes (flags, key, value, unused, hardware capabilities) whose key
// and value are offsets of strings counted from the start of that header.
std::vector<std::string> CachedPaths(const std::string& cacheFile, std::string_view name) {
  static constexpr std::string_view kOldMagic = "ld.so-1.7.0";
  static constexpr std::string_view kMagic = "glibc-ld.so.cache1.1";
  constexpr size_t kOldHeader = 16, kOldEntry = 12, kHeader = 48, kEntry = 24;

  std::string bytes;
  if (!ReadWholeFile(cacheFile, bytes)) return {};
  std::string_view data(bytes);
  if (data.starts_with(kOldMagic) && data.size() >= kOldHeader) {
    // The old table has a 16-byte header with its entry count at offset 12, followed by 12-byte
    // entries. The new header starts at the next multiple of 8: 3 entries give 16 + 36 = 52, so it
    // starts at 56.
    const uint64_t oldSize = kOldHeader + uint64_t{ReadU32(data, 12)} * kOldEntry;
    const uint64_t start = (oldSize + 7) & ~uint64_t{7};
    if (start >= data.size()) return {};
    data.remove_prefix(static_cast<size_t>(start));
  }
  if (!data.starts_with(kMagic) || data.size() < kHeader) return {};
  const uint64_t count = ReadU32(data, 20);
  // This bounds count so that every entry lies inside the data: 288 bytes allow at most (288 - 48)
  // / 24 = 10 entries.
  if (count > (data.size() - kHeader) / kEntry) return {};

  std::vector<std::string> paths;
  for (uint64_t i = 0; i < count; ++i) {
    const size_t entry = static_cast<size_t>(kHeader + i * kEntry);
    // The key offset is at entry + 4 and the value offset at entry + 8, both counted from the new
    // header. Every entry whose key equals name is kept, in cache order.
    if (StringAt(data, ReadU32(data, entry + 4)) != name) continue;
    const std::string_view value = StringAt(data, ReadU32(data, entry + 8));
    if (!value.empty()) paths.emplace_back(value);
  }
  return paths;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  // A trailing slash is not doubled: "/opt/lib/" and "libx.so" give "/opt/lib/libx.so".
  return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

} // namespace

LibrarySearchPath LibrarySearchPath::OfThisProcess() {
  LibrarySearchPath search;
  const char* libraryPath = std::getenv("LD_LIBRARY_PATH");
  // The variable is ignored when AT_SECURE is nonzero, as in a set-user-ID process.
  if (libraryPath && getauxval(AT_SECURE) == 0) {
    const std::string_view list(libraryPath);
    size_t start = 0;
    // The <= also visits the entry after the last separator. "a::b:" yields "a", "", "b", "", and
    // the empty entries are dropped; both ':' and ';' separate entries.
    while (start <= list.size()) {
      const size_t end = std::min(list.find_first_of(":;", start), list.size());
      const std::string_view folder = list.substr(start, end - start);
      if (!folder.empty() && folder.find('$') == std::string_view::npos)
        search.libraryPath.emplace_back(folder);
      start = end + 1;
    }
  }
  search.cacheFile = "/etc/ld.so.cache";
#ifdef SOLVANE_MULTIARCH
  // The multiarch folders come first, and only when SOLVANE_MULTIARCH is defined at build time.
  search.defaultFolders = {"/lib/" SOLVANE_MULTIARCH, "/usr/lib/" SOLVANE_MULTIARCH};
#endif
  search.defaultFolders.insert(search.defaultFolders.end(), {"/lib", "/usr/lib"});
  return search;
}

bool IsSharedObjectForThisMachine(const std::string& path) {
  const FileDescriptor file(OpenRegularFile(path));
  if (file.get() < 0) return false;
  // The identification bytes plus two 16-bit fields, e_type and e_machine.
  unsigned char header[EI_NIDENT + 4] = {};
  // A file shorter than these bytes is refused.
  if (::pread(file.get(), header, sizeof header, 0) != static_cast<ssize_t>(sizeof header))
    return false;
  if (std::memcmp(header, ELFMAG, SELFMAG) != 0 || header[EI_CLASS] != kClass ||
      header[EI_DATA] != kData || header[EI_VERSION] != EV_CURRENT)
    return false;
  // e_type and e_machine follow the identification in both classes, in the file's byte order,
  // which is this machine's.
  uint16_t type = 0;
  uint16_t machine = 0;
  std::memcpy(&type, header + EI_NIDENT, sizeof type);
  std::memcpy(&machine, header + EI_NIDENT + 2, sizeof machine);
  return type == ET_DYN && machine == kMachine;
}

bool FindSharedLibrary(const std::string& name, const LibrarySearchPath& search,
                       std::string& path) {
  path.clear();
  // No file name of the system holds a NUL, which would also cut the name short.
  if (name.empty() || HasControlCharacter(name)) return false;
  // Any slash makes the name a path: an absolute one is checked directly, and a relative one is
  // refused.
  if (name.find('/') != std::string::npos) {
    if (name.front() != '/' || !IsSharedObjectForThisMachine(name)) return false;
    path = name;
    return true;
  }
  // path is assigned only for an accepted candidate, so after the clear above it stays empty when
  // nothing is found.
  const auto found = [&path](const std::string& candidate) {
    if (!IsSharedObjectForThisMachine(candidate)) return false;
    path = candidate;
    return true;
  };
  for (const std::string& folder : search.libraryPath)
    if (found(JoinPath(folder, name))) return true;
  // The cache file is read again on each call.
  for (const std::string& cached : CachedPaths(search.cacheFile, name))
    if (found(cached)) return true;
  for (const std::string& folder : search.defaultFolders)
    if (found(JoinPath(folder, name))) return true;
  return false;
}

} // namespace maintenance
