/*
 * Reads the update list and decides which of its records are kept. UpdateListReader collects
 * incoming parts into lines. The first line must be the header, and each later group of five lines
 * fills an UpdateEntry that goes to the callback; ReadUpdateList runs the reader on a whole body.
 * InstalledVersions reads the installed keys' "Version" values from the settings store once, and
 * AddUpdate uses it to keep an entry only when its offered leading number exceeds the installed
 * one.
 */
#include "maintenance/update/UpdateList.h"

#include "maintenance/common/AppRegistry.h"
#include "platform/registry/Registry.h"
#include "platform/text/Text.h"

#include <algorithm>

namespace maintenance {
namespace {

// "Version" is read into a buffer of this many bytes, its terminating NUL included.
constexpr std::size_t kVersionBuffer = 260;

// The version a "Version" value's data gives: cut at its first NUL; nothing when it does not fit.
std::optional<std::string> VersionOf(std::string data) {
  // The +1 counts the terminating NUL: 259 bytes of data fit the 260-byte buffer, but 260 bytes do
  // not.
  if (data.size() + 1 > kVersionBuffer) return std::nullopt;
  // The size is checked before the cut, so over-long data is refused even if it holds an early
  // NUL.
  if (const std::size_t nul = data.find('\0'); nul != std::string::npos) data.resize(nul);
  return data;
}

} // namespace

std::uint32_t LeadingNumber(std::string_view text) {
  return static_cast<std::uint32_t>(platform::AtoiPrefix(text));
}

ListReading ReadUpdateList(std::string_view body,
                           const std::function<bool(UpdateEntry&&)>& onRecord) {
  UpdateListReader reader(onRecord);
  reader.Add(body);
  return reader.End();
}

void UpdateListReader::Add(std::string_view part) {
  // A part may end mid-line: the text before the next LF joins line_, and only a found LF
  // completes the line. Once stopped, all later input is ignored.
  while (!part.empty() && !stopped_) {
    const std::size_t end = part.find('\n');
    const std::string_view piece = part.substr(0, end);
    // This is set even for an empty piece, so End still flushes a line made only of CRs.
    lineStarted_ = true;
    const std::size_t from = line_.size();
    line_.append(piece);
    // Only the newly appended text is stripped, because earlier text was stripped when it arrived.
    line_.erase(std::remove(line_.begin() + static_cast<std::ptrdiff_t>(from), line_.end(), '\r'),
                line_.end());
    if (end == std::string_view::npos) return;
    part.remove_prefix(end + 1);
    Line();
  }
}

ListReading UpdateListReader::End() {
  if (lineStarted_ && !stopped_) Line();
  if (stopped_) return reading_;
  // Once the data ends, every remaining field of the record is empty; the header alone makes
  // one empty record.
  if (field_ > 0 || (headerRead_ && !recordSeen_)) (void)onRecord_(std::move(entry_));
  return reading_;
}

void UpdateListReader::Line() {
  // line_ is cleared after the move because a moved-from string's contents are unspecified.
  std::string line = std::move(line_);
  line_.clear();
  lineStarted_ = false;
  if (!headerRead_) {
    headerRead_ = true;
    if (line != kListHeader) {
      reading_ = ListReading::HeaderMismatch;
      stopped_ = true;
    }
    return;
  }
  recordSeen_ = true;
  std::string* const fields[] = {&entry_.appKey, &entry_.version, &entry_.listText,
                                 &entry_.detailsText, &entry_.downloadUrl};
  *fields[field_] = std::move(line);
  if (++field_ < 5) return;
  field_ = 0;
  if (!onRecord_(std::move(entry_))) stopped_ = true;
  // The entry is reset so the next record starts with empty fields.
  entry_ = {};
}

InstalledVersions::InstalledVersions(platform::RegistryStore& store) : store_(store) {
  std::vector<platform::RegTreeKey> tree;
  // If the tree cannot be read, allRead_ stays false and Of falls back to opening each key on its
  // own.
  if (store.ReadTree(platform::Hive::LocalMachine, kUpdateRootKey, tree) != platform::RegResult::Ok)
    return;
  for (platform::RegTreeKey& key : tree) {
    // Depth 0 is the root key itself and depth 1 its direct subkeys; deeper keys are skipped.
    if (key.depth == 0) {
      for (platform::RegValue& value : key.values)
        ownValues_.emplace_back(std::move(value.name), std::move(value.data));
    }
    if (key.depth != 1) continue;
    // Every subkey gets an entry, nothing when it has no usable "Version", so a plain lookup never
    // reaches the store afterwards.
    std::optional<std::string>& version = known_[platform::ToUpperCp1252(key.name)];
    for (const platform::RegValue& value : key.values) {
      if (platform::EqualsNoCase(value.name, "Version")) version = VersionOf(value.data);
    }
  }
  allRead_ = true;
}

std::optional<std::string> InstalledVersions::OwnValue(std::string_view name) const {
  for (const auto& [valueName, data] : ownValues_) {
    if (platform::EqualsNoCase(valueName, name)) return data;
  }
  return std::nullopt;
}

const std::optional<std::string>& InstalledVersions::Of(const std::string& appKey) {
  static const std::optional<std::string> kNone;
  // An empty name, or one with a backslash, is a path and is read directly rather than from the
  // preloaded map.
  const bool plain = !appKey.empty() && appKey.find('\\') == std::string::npos;
  if (allRead_ && plain) {
    const auto found = known_.find(platform::ToUpperCp1252(appKey));
    return found != known_.end() ? found->second : kNone;
  }
  if (const auto found = known_.find(appKey); found != known_.end()) return found->second;
  // The entry is created before the read, so a failed read is remembered as nothing. References
  // into known_ stay valid because unordered_map never moves its elements.
  std::optional<std::string>& version = known_[appKey];
  platform::RegKey key;
  std::string text;
  if (store_.OpenKey(platform::Hive::LocalMachine, std::string(kUpdateRootKey) + "\\" + appKey,
                     platform::KeyAccess::Read, key) == platform::RegResult::Ok &&
      key.QueryValue("Version", text) == platform::RegResult::Ok)
    version = VersionOf(std::move(text));
  return version;
}

bool AddUpdate(UpdateList& list, const CheckScope& scope, InstalledVersions& installed,
               UpdateEntry entry) {
  if (list.count >= kUpdateListCapacity) return false;
  // The scope test runs first, so an out-of-scope entry skips the lookup. For example, installed
  // "3" and offered "10" give 10 > 3, so the entry is kept; offered "3b" reads 3 and is dropped.
  const bool kept = (!scope.programGiven || entry.appKey == scope.programName) && [&] {
    const std::optional<std::string>& version = installed.Of(entry.appKey);
    return version && LeadingNumber(entry.version) > LeadingNumber(*version);
  }();
  if (kept) list.entries[list.count++] = std::move(entry);
  // This turns false once the 50th entry is stored, which stops the reader.
  return list.count < kUpdateListCapacity;
}

} // namespace maintenance
