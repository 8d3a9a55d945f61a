#include "maintenance/repair/PackageLookup.h"

#include <dirent.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string_view>

#include "maintenance/common/AppRegistry.h"
#include "maintenance/common/RegularFile.h"
#include "maintenance/repair/ErrorList.h"

namespace maintenance {
namespace {

using Clock = std::chrono::steady_clock;

std::string_view BaseName(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::vector<std::string> FilesIn(const std::string& folder, std::string_view part,
                                 std::string_view suffix) {
  std::vector<std::string> files;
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

// Reads a text file line by line, plain or gzip-compressed; only regular files are opened.
class LineSource {
 public:
  explicit LineSource(const std::string& path) {
    const int fd = OpenRegularFile(path);
    if (fd >= 0) file_ = ::gzdopen(fd, "rb"); // gzip reads a plain file as it is
  }
  ~LineSource() {
    if (file_) ::gzclose(file_);
  }
  LineSource(const LineSource&) = delete;
  LineSource& operator=(const LineSource&) = delete;

  [[nodiscard]] bool Next(std::string& line) {
    line.clear();
    if (!file_) return false;
    char buffer[4096];
    while (::gzgets(file_, buffer, sizeof buffer)) {
      line += buffer;
      if (!line.empty() && line.back() == '\n') {
        line.pop_back();
        return true;
      }
    }
    return !line.empty();
  }

 private:
  gzFile file_ = nullptr;
};

void Add(std::map<std::string, std::vector<std::string>>& found, const std::string& file,
         std::string package) {
  std::vector<std::string>& packages = found[file];
  if (std::find(packages.begin(), packages.end(), package) == packages.end())
    packages.push_back(std::move(package));
}

} // namespace

PackageSources PackageSources::OfThisSystem() {
  PackageSources sources;
  sources.dpkgInfo = "/var/lib/dpkg/info";
  for (const char* folder : {"/var/cache/apt/apt-file", "/var/lib/apt/lists"}) {
    for (const std::string& file : FilesIn(folder, "Contents-", ""))
      if (!file.ends_with(".lz4") && !file.ends_with(".diff_Index"))
        sources.contents.push_back(file);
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
    if (late()) return found;
    std::string package(BaseName(list));
    package.resize(package.size() - 5);
    package = package.substr(0, package.find(':')); // "libfoo1:amd64" names libfoo1
    LineSource lines(list);
    while (lines.Next(line)) {
      const std::string name(BaseName(line));
      if (fileNames.count(name)) Add(found, name, package);
    }
  }
  for (auto& [name, packages] : found) std::sort(packages.begin(), packages.end());
  for (const std::string& index : sources.contents) {
    LineSource lines(index);
    for (long n = 0; lines.Next(line); ++n) {
      if ((n & 0xFFF) == 0 && late()) return found;
      // "path<blanks>area/section/package,area/section/other"
      const size_t blank = line.find_last_of(" \t");
      if (blank == std::string::npos) continue;
      const std::string_view path = std::string_view(line).substr(0, line.find_first_of(" \t"));
      const std::string name(BaseName(path));
      if (!fileNames.count(name)) continue;
      std::string_view list = std::string_view(line).substr(blank + 1);
      while (!list.empty()) {
        const size_t comma = std::min(list.find(','), list.size());
        Add(found, name, std::string(BaseName(list.substr(0, comma))));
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
  return candidates.empty() ? std::string() : candidates.front();
}

void AddPackages(ErrorList& errors, const PackageSources& sources,
                 std::chrono::milliseconds budget) {
  std::set<std::string> names;
  for (int i = 0; i < errors.count; ++i) {
    const ErrorFacts& facts = errors.records[i].facts;
    if (facts.kind == FactKind::Files && !facts.missing.empty())
      names.insert(std::string(BaseName(FileSystemPath(facts.missing.front()))));
  }
  const auto found = PackagesProviding(names, sources, budget);
  for (int i = 0; i < errors.count; ++i) {
    ErrorFacts& facts = errors.records[i].facts;
    if (facts.kind != FactKind::Files || facts.missing.empty()) continue;
    const auto it = found.find(std::string(BaseName(FileSystemPath(facts.missing.front()))));
    if (it != found.end()) facts.package = PreferredPackage(it->second);
  }
}

} // namespace maintenance
