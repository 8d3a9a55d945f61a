/*
 * Finds which Debian packages hold given file names by scanning the dpkg database's installed-file
 * lists, then apt's Contents indexes, comparing only the last part of each path. LineSource hands
 * out the lines of each file through GzipBytes or Lz4Bytes, chosen from its first bytes.
 * PackagesProviding collects the packages per file name without duplicates under a time budget,
 * PreferredPackage picks one, and AddPackages joins both to fill ErrorFacts::package.
 */
#include "maintenance/repair/PackageLookup.h"

#include <dirent.h>
#include <lz4frame.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>

#include "maintenance/common/AppRegistry.h"
#include "maintenance/common/RegularFile.h"
#include "maintenance/repair/ErrorList.h"

namespace maintenance {
namespace {

using Clock = std::chrono::steady_clock;

std::string_view BaseName(std::string_view path) {
  // A path without '/' is its own base name; one ending in '/' gives an empty name.
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::vector<std::string> FilesIn(const std::string& folder, std::string_view part,
                                 std::string_view suffix) {
  std::vector<std::string> files;
  // An empty or unopenable folder yields no files. Only the folder itself is read, not its
  // subfolders, and entries of every type are kept.
  DIR* dir = folder.empty() ? nullptr : ::opendir(folder.c_str());
  if (!dir) return files;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name(entry->d_name);
    if (name.find(part) != std::string_view::npos && name.ends_with(suffix))
      files.push_back(folder + "/" + std::string(name));
  }
  ::closedir(dir);
  std::sort(files.begin(), files.end());
  return files;
}

// The bytes of a file, plain or gzip-compressed.
class GzipBytes {
 public:
  // The fd belongs to this object from here: gzclose closes it, and when gzdopen fails it is
  // closed at once.
  explicit GzipBytes(int fd) : file_(::gzdopen(fd, "rb")) { // gzip reads a plain file as it is
    if (!file_) ::close(fd);
  }
  ~GzipBytes() {
    if (file_) ::gzclose(file_);
  }
  GzipBytes(const GzipBytes&) = delete;
  GzipBytes& operator=(const GzipBytes&) = delete;

  // Up to size bytes into buffer; 0 at the end or on damage.
  std::size_t Read(char* buffer, std::size_t size) {
    const int got = file_ ? ::gzread(file_, buffer, static_cast<unsigned>(size)) : 0;
    return got > 0 ? static_cast<std::size_t>(got) : 0;
  }

 private:
  gzFile file_;
};

// The bytes of an lz4 frame file, as apt stores its indexes by default.
class Lz4Bytes {
 public:
  explicit Lz4Bytes(int fd) : fd_(fd) {
    // Without a context every Read returns 0; the destructor closes the owned fd either way.
    if (LZ4F_isError(LZ4F_createDecompressionContext(&context_, LZ4F_VERSION))) context_ = nullptr;
  }
  ~Lz4Bytes() {
    LZ4F_freeDecompressionContext(context_);
    ::close(fd_);
  }
  Lz4Bytes(const Lz4Bytes&) = delete;
  Lz4Bytes& operator=(const Lz4Bytes&) = delete;

  // Up to size bytes into buffer; 0 at the end or on damage, what came before the damage standing.
  std::size_t Read(char* buffer, std::size_t size) {
    while (context_ && !damaged_) {
      // Input is refilled 64 KiB at a time only once the previous chunk is consumed; a read error
      // or the end of file leaves it empty and marks the file ended.
      if (at_ == input_.size() && !fileEnded_) {
        input_.resize(64 << 10);
        const ssize_t got = ::read(fd_, input_.data(), input_.size());
        input_.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        at_ = 0;
        fileEnded_ = input_.empty();
      }
      std::size_t written = size;
      std::size_t taken = input_.size() - at_;
      if (LZ4F_isError(
              LZ4F_decompress(context_, buffer, &written, input_.data() + at_, &taken, nullptr))) {
        // Damage sticks: every later Read returns 0.
        damaged_ = true;
        return 0;
      }
      at_ += taken;
      if (written > 0) return written; // a block decoded earlier may still be handed out in parts
      // No output and no input left after the end means the frame is finished; otherwise the loop
      // reads or decodes more.
      if (fileEnded_ && at_ == input_.size()) return 0;
    }
    return 0;
  }

 private:
  int fd_;
  LZ4F_dctx* context_ = nullptr;
  std::string input_;
  std::size_t at_ = 0;
  bool fileEnded_ = false;
  bool damaged_ = false;
};

// Reads a text file line by line, plain, gzip- or lz4-compressed (told by its first bytes); only
// regular files are opened.
class LineSource {
 public:
  explicit LineSource(const std::string& path) {
    const int fd = OpenRegularFile(path);
    // A file that cannot be opened gets neither reader, so Next returns false at once.
    if (fd < 0) return;
    unsigned char magic[4] = {};
    // These four bytes are the lz4 frame magic number in little-endian order. pread leaves the
    // file offset unchanged, so whichever reader takes the fd starts where the file was opened.
    const bool lz4 = ::pread(fd, magic, sizeof magic, 0) == sizeof magic && magic[0] == 0x04 &&
                     magic[1] == 0x22 && magic[2] == 0x4D && magic[3] == 0x18;
    if (lz4)
      lz4_.emplace(fd);
    else
      gzip_.emplace(fd);
  }

  [[nodiscard]] bool Next(std::string& line) {
    line.clear();
    for (;;) {
      const std::size_t end = pending_.find('\n', at_);
      if (end != std::string::npos) {
        // A line is handed out without its '\n'; a '\r' before it stays.
        line.assign(pending_, at_, end - at_);
        at_ = end + 1;
        return true;
      }
      pending_.erase(0, at_);
      at_ = 0;
      // No index has lines this long: a file that does is not one, and is read no further.
      if (pending_.size() > kLongestLine) return false;
      char buffer[64 << 10];
      const std::size_t got = lz4_    ? lz4_->Read(buffer, sizeof buffer)
                              : gzip_ ? gzip_->Read(buffer, sizeof buffer)
                                      : 0;
      if (got == 0) {
        // A last line without its end still counts.
        line.swap(pending_);
        pending_.clear();
        // After the end or damage, what remains is one last line; an empty remainder ends the
        // reading.
        return !line.empty();
      }
      pending_.append(buffer, got);
    }
  }

 private:
  static constexpr std::size_t kLongestLine = std::size_t{1} << 20;

  std::optional<GzipBytes> gzip_;
  std::optional<Lz4Bytes> lz4_;
  std::string pending_; // read, not yet handed out from at_ on
  std::size_t at_ = 0;
};

void Add(std::map<std::string, std::vector<std::string>>& found, const std::string& file,
         std::string package) {
  // A file name keeps its packages in the order first added, without duplicates.
  std::vector<std::string>& packages = found[file];
  if (std::find(packages.begin(), packages.end(), package) == packages.end())
    packages.push_back(std::move(package));
}

} // namespace

PackageSources PackageSources::OfThisSystem() {
  PackageSources sources;
  sources.dpkgInfo = "/var/lib/dpkg/info";
  for (const char* folder : {"/var/cache/apt/apt-file", "/var/lib/apt/lists"}) {
    // Names ending in .diff_Index are left out; every other name holding "Contents-" is kept.
    for (const std::string& file : FilesIn(folder, "Contents-", ""))
      if (!file.ends_with(".diff_Index")) sources.contents.push_back(file);
  }
  return sources;
}

std::map<std::string, std::vector<std::string>> PackagesProviding(
    const std::set<std::string>& fileNames, const PackageSources& sources,
    std::chrono::milliseconds budget) {
  std::map<std::string, std::vector<std::string>> found;
  if (fileNames.empty()) return found;
  const Clock::time_point end = Clock::now() + budget;
  const auto late = [end] { return Clock::now() >= end; };
  std::string line;
  for (const std::string& list : FilesIn(sources.dpkgInfo, "", ".list")) {
    // The budget is checked before each installed list, not inside one.
    if (late()) return found;
    std::string package(BaseName(list));
    package.resize(package.size() - 5);
    package = package.substr(0, package.find(':')); // "libfoo1:amd64" names libfoo1
    LineSource lines(list);
    while (lines.Next(line)) {
      const std::string name(BaseName(line));
      // Only base names are compared, so a name matches in any folder.
      if (fileNames.count(name)) Add(found, name, package);
    }
  }
  // Once all installed lists are read their packages are sorted; packages from the indexes are
  // appended after them in the order found.
  for (auto& [name, packages] : found) std::sort(packages.begin(), packages.end());
  for (const std::string& index : sources.contents) {
    LineSource lines(index);
    for (long n = 0; lines.Next(line); ++n) {
      if ((n & 0xFFF) == 0 && late()) return found;
      // "path<blanks>area/section/package,area/section/other"
      const size_t blank = line.find_last_of(" \t");
      if (blank == std::string::npos) continue;
      // The path runs to the first blank and the package list starts after the last one, so any
      // number of blanks may lie between.
      const std::string_view path = std::string_view(line).substr(0, line.find_first_of(" \t"));
      const std::string name(BaseName(path));
      if (!fileNames.count(name)) continue;
      std::string_view list = std::string_view(line).substr(blank + 1);
      while (!list.empty()) {
        const size_t comma = std::min(list.find(','), list.size());
        // The base name of each area/section/package entry is the package: "usr/lib/libfoo.so.1
        // libs/libfoo1,libdevel/libfoo-dev" adds libfoo1 and libfoo-dev.
        Add(found, name, std::string(BaseName(list.substr(0, comma))));
        // Past the last comma the removal is capped at the size, which empties list and ends the
        // loop.
        list.remove_prefix(std::min(comma + 1, list.size()));
      }
    }
  }
  return found;
}

std::string PreferredPackage(const std::vector<std::string>& candidates) {
  for (const std::string& package : candidates)
    if (!package.ends_with("-dbg") && !package.ends_with("-dbgsym") && !package.ends_with("-dev"))
      return package;
  // {"libfoo-dev", "libfoo1"} gives "libfoo1"; an empty list gives an empty name.
  return candidates.empty() ? std::string() : candidates.front();
}

void AddPackages(ErrorList& errors, const PackageSources& sources,
                 std::chrono::milliseconds budget) {
  std::set<std::string> names;
  for (int i = 0; i < errors.count; ++i) {
    const ErrorFacts& facts = errors.records[i].facts;
    // Only the first missing file of a Files error is looked up, keyed by the base name of its
    // FileSystemPath; the second pass builds the same key.
    if (facts.kind == FactKind::Files && !facts.missing.empty())
      names.insert(std::string(BaseName(FileSystemPath(facts.missing.front()))));
  }
  // One lookup for all names, so each index is read once for every error.
  const auto found = PackagesProviding(names, sources, budget);
  for (int i = 0; i < errors.count; ++i) {
    ErrorFacts& facts = errors.records[i].facts;
    if (facts.kind != FactKind::Files || facts.missing.empty()) continue;
    const auto it = found.find(std::string(BaseName(FileSystemPath(facts.missing.front()))));
    // An error whose name was not found, or not reached within the budget, keeps its package
    // unchanged.
    if (it != found.end()) facts.package = PreferredPackage(it->second);
  }
}

} // namespace maintenance
