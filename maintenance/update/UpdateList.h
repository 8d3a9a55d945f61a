#pragma once
// KavelUpdate's update check, plain logic without Qt.
//
//   UpdateList.h     the list file "listemaj.txt" (its lines and five-line records), the updates
//                    kept (UpdateList, at most 50) and the matching rule (AddUpdate)
//   HttpClient.h     the small interface the check fetches through; CurlClient.h its libcurl side
//   UpdateCheck.h    CheckForUpdates: the two servers, the fetch, the reading and the matching;
//                    UpdateCheck, the one check a program builds and runs
//   UpdateCommandLine.h  the program's switches (SILENT, UNINSTALL, PROG:)
//
// Texts are Windows-1252 bytes, as the list file and the settings store hold them.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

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

// The number atoi reads (blanks, a sign, digits), by the suite's one rule (platform::AtoiPrefix,
// which check-file thresholds use too: out of the range of int it clamps), as the unsigned 32-bit
// value the comparison uses: a negative number wraps, so "-1" reads 4294967295.
std::uint32_t LeadingNumber(std::string_view text);

// The "Version" of each application key under KavelUpdate's key for the length of one check. The
// installed applications are read at once, in one transaction: a list names hundreds of keys,
// again and again, and most of them are not installed. A name that is a path is read as one.
class InstalledVersions {
 public:
  explicit InstalledVersions(platform::RegistryStore& store);

  // Nothing when the key cannot be opened or its "Version" is missing or does not fit.
  const std::optional<std::string>& Of(const std::string& appKey);
  // A value of KavelUpdate's key itself, read in the same transaction (the check keeps its own
  // values there); nothing when it is missing or the key could not be read.
  std::optional<std::string> OwnValue(std::string_view name) const;

 private:
  platform::RegistryStore& store_;
  std::vector<std::pair<std::string, std::string>> ownValues_; // name, data
  bool allRead_ = false; // every plain key name is in known_, under its upper-case form
  std::unordered_map<std::string, std::optional<std::string>> known_;
};

// The list file: a header line "KavelUpdate", then records of five lines each (key, version,
// list text, details, address) with nothing between them.
inline constexpr std::string_view kListHeader = "KavelUpdate";

enum class [[nodiscard]] ListReading{
    Read,           // the records, if any, were handed on
    HeaderMismatch, // the first line is not the header; no record was read
};

// Hands each record of the body to onRecord in file order, as long as onRecord answers true (a
// full list keeps nothing more, and a long list need not be read to its end). Lines end at LF,
// which they do not keep; every CR is dropped wherever it stands; a last line without LF is still
// a line. An empty body has no header and no record and reads as a list. A list that ends inside
// a record still offers it, its missing fields empty; the header alone offers one empty record.
ListReading ReadUpdateList(std::string_view body,
                           const std::function<bool(UpdateEntry&&)>& onRecord);

// ReadUpdateList on a body that arrives in parts: the records are handed on as their lines
// arrive, and nothing of the body is kept but the line being read.
class UpdateListReader {
 public:
  explicit UpdateListReader(std::function<bool(UpdateEntry&&)> onRecord)
      : onRecord_(std::move(onRecord)) {}

  void Add(std::string_view part);
  // The last line, the record it ends, and what the body read as.
  ListReading End();

 private:
  void Line();

  std::function<bool(UpdateEntry&&)> onRecord_;
  std::string line_;
  bool lineStarted_ = false; // a line has begun, even if only with CRs
  bool headerRead_ = false;
  bool stopped_ = false; // onRecord wants no more, or the header did not match
  ListReading reading_ = ListReading::Read;
  int field_ = 0;           // of the record being read, 0 before its first line
  bool recordSeen_ = false; // a line after the header
  UpdateEntry entry_;
};

// Appends the record when the list has room, it is in scope, its application key holds a
// "Version" under KavelUpdate's key, and the offered number is greater than the installed one.
// Whether the list has room for more.
bool AddUpdate(UpdateList& list, const CheckScope& scope, InstalledVersions& installed,
               UpdateEntry entry);

} // namespace maintenance
