#pragma once
// CheckForUpdates: fetch the list from the mirror, or from the maker's server only when the
// mirror's request could not be opened; read it whatever the HTTP status; match its records.

#include <string>
#include <string_view>

#include "maintenance/update/HttpClient.h"
#include "maintenance/update/UpdateList.h"

namespace platform {
class RegistryStore;
}

namespace maintenance {

// Base addresses ("http://host[:port]"), without the list's path.
struct UpdateServers {
  std::string mirror;
  std::string maker;

  std::string MirrorListUrl() const; // + "/listemaj.txt"
  std::string MakerListUrl() const;  // + "/kavelupdate/listemaj.txt"
};

// The build's addresses, each replaced by $SOLVANE_UPDATE_MIRROR / $SOLVANE_UPDATE_SERVER when
// that is set and not empty.
UpdateServers ConfiguredServers();

enum class CheckOutcome {
  Completed,      // the list was read, whether or not an update qualified
  Unreachable,    // neither server's request could be opened
  HeaderMismatch, // the list's first line is not "KavelUpdate"
  ReadFailed,     // a response could not be read whole
  Stopped,        // the check was stopped from outside
};

struct CheckResult {
  CheckOutcome outcome = CheckOutcome::Unreachable;
  std::string reason; // for people, in English, when the check failed
  bool Failed() const { return outcome != CheckOutcome::Completed; }
};

// Appends the updates found to list. The caller shows the warning of a header mismatch: the
// check itself never talks to the user.
CheckResult CheckForUpdates(HttpClient& http, const UpdateServers& servers, const CheckScope& scope,
                            platform::RegistryStore& store, UpdateList& list);

// Whether an address from a downloaded list may be handed to the shell: http and https only.
bool IsLaunchableAddress(std::string_view url);

} // namespace maintenance
