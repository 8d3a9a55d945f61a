#pragma once
// CheckForUpdates: fetch the list from the mirror, or from the maker's server only when the
// mirror's request could not be opened; when a key is set, take it only signed by that key and
// fresh; read it whatever the HTTP status; match its records.

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "maintenance/update/HttpClient.h"
#include "maintenance/update/ListSignature.h"
#include "maintenance/update/UpdateList.h"

namespace platform {
class RegistryStore;
}

namespace maintenance {

// Base addresses ("https://host[:port]"), without the list's path.
struct UpdateServers {
  std::string mirror;
  std::string maker;

  std::string MirrorListUrl() const; // + "/listemaj.txt"
  std::string MakerListUrl() const;  // + "/kavelupdate/listemaj.txt"
};

// The list's signature sits beside it: <list address>.minisig.
std::string SignatureUrl(const std::string& listUrl);

// The build's addresses, each replaced by $SOLVANE_UPDATE_MIRROR / $SOLVANE_UPDATE_SERVER when
// that is set and not empty.
UpdateServers ConfiguredServers();

enum class CheckOutcome {
  Completed,      // the list was read, whether or not an update qualified
  Unreachable,    // neither server's request could be opened
  HeaderMismatch, // the list's first line is not "KavelUpdate"
  ReadFailed,     // a response could not be read whole
  Stopped,        // the check was stopped from outside
  Refused,        // a key is set and the list is not the maker's, or not fresh: refusal says why
};

enum class ListRefusal {
  None,
  NotSigned, // no signature, a damaged one, another key's, or one the list or comment fails
  Older,     // signed before the newest list this user accepted from that address
  Expired,   // past the "expires" of its trusted comment
  Future,    // dated more than a day ahead of this machine's clock
};

struct [[nodiscard]] CheckResult {
  CheckOutcome outcome = CheckOutcome::Unreachable;
  std::string reason; // for people, in English, when the check failed
  ListRefusal refusal = ListRefusal::None;
  bool Failed() const { return outcome != CheckOutcome::Completed; }
};

// Which lists are believed. Without a key every list is taken as it comes; with one, a list
// counts only when its ".minisig" verifies under that key, its trusted comment holds a
// "timestamp", it is not past its "expires" nor dated more than a day ahead, and it is not older
// than the newest this user accepted from the same address (kept in the store).
struct UpdateTrust {
  bool keySet = false;
  // A list signed by any of them is the maker's: while the maker changes keys, a build trusts the
  // old and the new one. Empty with keySet: the keys given are unreadable, and no list can be
  // believed.
  std::vector<ListPublicKey> keys;
  std::function<std::int64_t()> now; // unix seconds; the system clock when empty
};

// $SOLVANE_UPDATE_PUBLIC_KEY when it is set (empty: no key), else the build's setting (empty:
// none): the base64 lines of minisign public keys, separated by blanks.
UpdateTrust ConfiguredTrust();

// Appends the updates found to list. The caller shows the warning of a header mismatch: the
// check itself never talks to the user.
CheckResult CheckForUpdates(HttpClient& http, const UpdateServers& servers, const CheckScope& scope,
                            platform::RegistryStore& store, UpdateList& list,
                            const UpdateTrust& trust = {});

// One update check as a program runs it: the store of installed versions, the two servers and
// the HTTP client. The program builds it once (ConfiguredCheck); its silent start and its
// connection page both run it.
struct UpdateCheck {
  platform::RegistryStore& store;
  UpdateServers servers;
  // The HTTP client of one run; stop, when given, ends its transfers at once.
  std::function<std::unique_ptr<HttpClient>(const std::atomic<bool>* stop)> makeHttp;
  UpdateTrust trust;

  // CheckForUpdates with a client of its own.
  CheckResult Run(const CheckScope& scope, UpdateList& list,
                  const std::atomic<bool>* stop = nullptr) const;
};

// The programs' check: libcurl naming itself userAgent, towards ConfiguredServers(), believing
// what ConfiguredTrust() believes.
UpdateCheck ConfiguredCheck(platform::RegistryStore& store, std::string userAgent);

// Whether an address from a downloaded list may be handed to the shell: http and https, or only
// https when a key is set (a signed list is worth no more than the download it leads to).
[[nodiscard]] bool IsLaunchableAddress(std::string_view url, const UpdateTrust& trust = {});

// A text of the list for one line of a terminal: UTF-8, with the backslash and every control
// character (C0, DEL, and the C1 controls that the code page's undefined bytes become) written as
// a C escape, so that a text from the network can neither drive the terminal nor add a field or
// a line.
std::string TerminalText(std::string_view cp1252);

} // namespace maintenance
