#pragma once
// KavelUpdate's update check, plain logic without Qt.
//
//   UpdateList.h     the updates kept (UpdateList, at most 50) and the matching rule (AddUpdate)
//   ListFormat.h     the list file "listemaj.txt": its lines and its five-line records
//   HttpClient.h     the small interface the check fetches through; CurlClient.h its libcurl side
//   UpdateCheck.h    CheckForUpdates: the two servers, the fetch, the reading and the matching
//   UpdateCommandLine.h  the program's switches (SILENT, UNINSTALL, PROG:)
//
// Texts are Windows-1252 bytes, as the list file and the settings store hold them.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace platform {
class RegistryStore;
}

namespace maintenance {

inline constexpr int kUpdateListCapacity = 50;

struct UpdateEntry {
  std::string appKey;      // subkey of Software\Apps Kavel\KavelUpdate
  std::string version;     // offered version; only its leading number counts
  std::string listText;    // row of the updates list
  std::string detailsText; // "Détails" box
  std::string downloadUrl; // handed to the shell's "open"
};

// Appended in file order, never removed; count never passes the capacity.
struct UpdateList {
  std::array<UpdateEntry, kUpdateListCapacity> entries;
  int count = 0;
};

// Which records a check keeps: with programGiven, only those whose key is programName exactly.
struct CheckScope {
  bool programGiven = false;
  std::string programName;
};

// The number the C library's atoi reads (blanks, a sign, digits), as the unsigned 32-bit value
// the comparison uses: a negative number wraps, so "-1" reads 4294967295.
std::uint32_t LeadingNumber(std::string_view text);

// The "Version" of each application key under KavelUpdate's key, read from the store once per
// key name for the length of one check: a list names the same applications again and again.
class InstalledVersions {
 public:
  explicit InstalledVersions(platform::RegistryStore& store) : store_(store) {}

  // Nothing when the key cannot be opened or its "Version" is missing or does not fit.
  const std::optional<std::string>& Of(const std::string& appKey);

 private:
  platform::RegistryStore& store_;
  std::unordered_map<std::string, std::optional<std::string>> known_;
};

// Appends the record when the list has room, it is in scope, its application key holds a
// "Version" under KavelUpdate's key, and the offered number is greater than the installed one.
void AddUpdate(UpdateList& list, const CheckScope& scope, InstalledVersions& installed,
               UpdateEntry entry);

} // namespace maintenance
