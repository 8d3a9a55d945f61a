#include "maintenance/update/UpdateList.h"

#include "maintenance/common/AppRegistry.h"
#include "platform/registry/Registry.h"

#include <limits>

namespace maintenance {
namespace {

// "Version" is read into a buffer of this many bytes, its terminating NUL included.
constexpr std::size_t kVersionBuffer = 260;

bool IsCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

} // namespace

std::uint32_t LeadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsCSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // As glibc's atoi: the long value saturates, then keeps its low 32 bits.
  constexpr std::uint64_t kLimit = std::uint64_t{std::numeric_limits<std::int64_t>::max()};
  std::uint64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    const unsigned digit = static_cast<unsigned>(text[i] - '0');
    value = value > (kLimit - digit) / 10 ? kLimit + (negative ? 1 : 0) : value * 10 + digit;
  }
  if (negative) value = ~value + 1;
  return static_cast<std::uint32_t>(value);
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

void AddUpdate(UpdateList& list, const CheckScope& scope, InstalledVersions& installed,
               UpdateEntry entry) {
  if (list.count >= kUpdateListCapacity) return;
  if (scope.programGiven && entry.appKey != scope.programName) return;
  const std::optional<std::string>& version = installed.Of(entry.appKey);
  if (!version) return;
  if (LeadingNumber(entry.version) <= LeadingNumber(*version)) return;
  list.entries[list.count++] = std::move(entry);
}

} // namespace maintenance
