#pragma once
// CheckForUpdates: fetch the list from the mirror, or from the maker's server only when the
// mirror's request could not be opened; read it whatever the HTTP status; match its records.

#include <atomic>
#include <functional>
#include <memory>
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

enum class [[nodiscard]] CheckOutcome{
    Completed,      // the list was read, whether or not an update qualified
    Unreachable,    // neither server's request could be opened
    HeaderMismatch, // the list's first line is not "KavelUpdate"
    ReadFailed,     // a response could not be read whole
    Stopped,        // the check was stopped from outside
};

struct [[nodiscard]] CheckResult {
  CheckOutcome outcome = CheckOutcome::Unreachable;
  std::string reason; // for people, in English, when the check failed
  bool Failed() const { return outcome != CheckOutcome::Completed; }
};

// Appends the updates found to list. The caller shows the warning of a header mismatch: the
// check itself never talks to the user.
CheckResult CheckForUpdates(HttpClient& http, const UpdateServers& servers, const CheckScope& scope,
                            platform::RegistryStore& store, UpdateList& list);

// One update check as a program runs it: the store of installed versions, the two servers and
// the HTTP client. The program builds it once (ConfiguredCheck); its silent start and its
// connection page both run it.
struct UpdateCheck {
  platform::RegistryStore& store;
  UpdateServers servers;
  // The HTTP client of one run; stop, when given, ends its transfers at once.
  std::function<std::unique_ptr<HttpClient>(const std::atomic<bool>* stop)> makeHttp;

  // CheckForUpdates with a client of its own.
  CheckResult Run(const CheckScope& scope, UpdateList& list,
                  const std::atomic<bool>* stop = nullptr) const;
};

// The programs' check: libcurl naming itself userAgent, towards ConfiguredServers().
UpdateCheck ConfiguredCheck(platform::RegistryStore& store, std::string userAgent);

// Whether an address from a downloaded list may be handed to the shell: http and https only.
[[nodiscard]] bool IsLaunchableAddress(std::string_view url);

// A text of the list for one line of a terminal: UTF-8, with the backslash and every control
// character (C0, DEL, and the C1 controls that the code page's undefined bytes become) written as
// a C escape, so that a text from the network can neither drive the terminal nor add a field or
// a line.
std::string TerminalText(std::string_view cp1252);

} // namespace maintenance
