#pragma once
// Finding a shared library the way the dynamic loader would, without loading it: a check file
// names libraries, and loading one would run its initialisers inside the wizard.

#include <string>
#include <vector>

namespace maintenance {

// Where a name without a slash is looked for, in this order.
struct LibrarySearchPath {
  std::vector<std::string> libraryPath; // the folders of LD_LIBRARY_PATH
  std::string cacheFile;                // the loader's cache, /etc/ld.so.cache
  std::vector<std::string> defaultFolders;

  // This process's: LD_LIBRARY_PATH (not in secure mode, as the loader ignores it there; empty
  // entries, which would mean the current directory, and entries with $ tokens are left out),
  // the system cache, and the loader's default folders for this machine's multiarch layout.
  static LibrarySearchPath OfThisProcess();
};

// Whether path is a regular file holding an ELF shared object (ET_DYN) of this machine: its
// class, byte order and machine. Only the header is read; a pipe or a device is never opened.
[[nodiscard]] bool IsSharedObjectForThisMachine(const std::string& path);

// The file the loader would map for name (UTF-8): an absolute path is taken as it is; a name
// without a slash is looked for in each folder of the search path, then among the cache's
// entries of that name, and the first candidate that is a shared object for this machine is the
// answer, as the loader skips the others. A relative path with a slash is refused: it would
// depend on the process's current directory. Folders named in the executable (RUNPATH) and the
// hardware-capability subfolders are not searched; our programs have neither and the cache lists
// the latter.
[[nodiscard]] bool FindSharedLibrary(const std::string& name, const LibrarySearchPath& search,
                                     std::string& path);

} // namespace maintenance
