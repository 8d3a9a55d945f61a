#include "maintenance/update/UpdateList.h"

#include "maintenance/common/AppRegistry.h"
#include "platform/registry/Registry.h"
#include "platform/text/Text.h"

#include <algorithm>

namespace maintenance {
namespace {

// "Version" is read into a buffer of this many bytes, its terminating NUL included.
constexpr std::size_t kVersionBuffer = 260;

} // namespace

std::uint32_t LeadingNumber(std::string_view text) {
  return static_cast<std::uint32_t>(platform::AtoiPrefix(text));
}

bool LineReader::Next(std::string& line) {
  line.clear();
  if (position_ >= body_.size()) return false;
  const std::size_t end = std::min(body_.find('\n', position_), body_.size());
  const std::string_view raw = body_.substr(position_, end - position_);
  position_ = end + 1;
  line.assign(raw);
  std::erase(line, '\r');
  return true;
}

ListReading ReadUpdateList(std::string_view body,
                           const std::function<bool(UpdateEntry&&)>& onRecord) {
  LineReader reader(body);
  std::string current;
  bool more = true;
  bool first = true;
  // Once the data ends, every remaining field takes the (empty) current line.
  const auto advance = [&] {
    if (more) more = reader.Next(current);
  };
  for (;;) {
    if (!reader.Next(current)) break;
    if (first) {
      first = false;
      if (current != kListHeader) return ListReading::HeaderMismatch;
      more = reader.Next(current);
    }
    UpdateEntry entry;
    entry.appKey = current;
    advance();
    entry.version = current;
    advance();
    entry.listText = current;
    advance();
    entry.detailsText = current;
    advance();
    entry.downloadUrl = current;
    if (!onRecord(std::move(entry)) || !more) break;
  }
  return ListReading::Read;
}

const std::optional<std::string>& InstalledVersions::Of(const std::string& appKey) {
  if (const auto found = known_.find(appKey); found != known_.end()) return found->second;
  std::optional<std::string>& version = known_[appKey];
  platform::RegKey key;
  if (store_.OpenKey(platform::Hive::LocalMachine, std::string(kUpdateRootKey) + "\\" + appKey,
                     platform::KeyAccess::Read, key) != platform::RegResult::Ok)
    return version;
  std::string text;
  if (key.QueryValue("Version", text) != platform::RegResult::Ok) return version;
  if (text.size() + 1 > kVersionBuffer) return version;
  if (const std::size_t nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
  version = std::move(text);
  return version;
}

bool AddUpdate(UpdateList& list, const CheckScope& scope, InstalledVersions& installed,
               UpdateEntry entry) {
  if (list.count >= kUpdateListCapacity) return false;
  const bool kept = (!scope.programGiven || entry.appKey == scope.programName) && [&] {
    const std::optional<std::string>& version = installed.Of(entry.appKey);
    return version && LeadingNumber(entry.version) > LeadingNumber(*version);
  }();
  if (kept) list.entries[list.count++] = std::move(entry);
  return list.count < kUpdateListCapacity;
}

} // namespace maintenance
