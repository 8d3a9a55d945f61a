#pragma once
// The Debian package that provides a file the analysis found missing, from what the package
// system keeps on disk: the installed packages' file lists (the dpkg database) and apt's Contents
// indexes (apt-file's cache, or those apt downloaded). No package tool is run and nothing is
// guessed: a name none of them holds has no package. No Qt.

#include <chrono>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace maintenance {

struct ErrorList;

struct PackageSources {
  std::string dpkgInfo;              // the folder of the installed packages' <name>.list files
  std::vector<std::string> contents; // Contents indexes, plain, gzip- or lz4-compressed

  // This system's: /var/lib/dpkg/info, and the Contents indexes in /var/cache/apt/apt-file and
  // /var/lib/apt/lists.
  static PackageSources OfThisSystem();
};

// For each file name asked (a bare name such as "libfoo.so.1", or the last part of a path), the
// packages that hold a file of that name, sorted: installed packages first, then those of the
// indexes. Reading stops when budget has passed; what was found until then is kept.
std::map<std::string, std::vector<std::string>> PackagesProviding(
    const std::set<std::string>& fileNames, const PackageSources& sources,
    std::chrono::milliseconds budget);

// The one package to name among candidates: the first that is not a debugging-symbols or
// development package, else the first.
std::string PreferredPackage(const std::vector<std::string>& candidates);

// Names the package of the first missing file of every error with missing files, looking them
// all up in one pass within budget.
void AddPackages(ErrorList& errors, const PackageSources& sources,
                 std::chrono::milliseconds budget);

} // namespace maintenance
