#include "maintenance/update/UpdateCheck.h"

#include "maintenance/update/ListFormat.h"
#include "platform/text/Text.h"

#include <cstdlib>

namespace maintenance {
namespace {

std::string WithoutTrailingSlashes(std::string base) {
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base;
}

std::string FromEnvironment(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value && *value ? value : fallback;
}

} // namespace

std::string UpdateServers::MirrorListUrl() const {
  return WithoutTrailingSlashes(mirror) + "/listemaj.txt";
}

std::string UpdateServers::MakerListUrl() const {
  return WithoutTrailingSlashes(maker) + "/kavelupdate/listemaj.txt";
}

UpdateServers ConfiguredServers() {
  return {FromEnvironment("SOLVANE_UPDATE_MIRROR", SOLVANE_UPDATE_MIRROR),
          FromEnvironment("SOLVANE_UPDATE_SERVER", SOLVANE_UPDATE_SERVER)};
}

CheckResult CheckForUpdates(HttpClient& http, const UpdateServers& servers, const CheckScope& scope,
                            platform::RegistryStore& store, UpdateList& list) {
  FetchResult fetched = http.Get(servers.MirrorListUrl());
  if (fetched.status == FetchStatus::NotOpened) {
    const std::string mirrorReason = fetched.reason;
    fetched = http.Get(servers.MakerListUrl());
    if (fetched.status == FetchStatus::NotOpened)
      return {CheckOutcome::Unreachable,
              "no server answered (mirror: " + mirrorReason + "; maker: " + fetched.reason + ")"};
  }
  switch (fetched.status) {
    case FetchStatus::Answered:
      break;
    case FetchStatus::Stopped:
      return {CheckOutcome::Stopped, "the check was stopped"};
    case FetchStatus::Failed:
    case FetchStatus::NotOpened:
      return {CheckOutcome::ReadFailed, "the list could not be read: " + fetched.reason};
  }
  InstalledVersions installed(store);
  const ListReading reading = ReadUpdateList(fetched.body, [&](UpdateEntry&& entry) {
    AddUpdate(list, scope, installed, std::move(entry));
  });
  if (reading == ListReading::HeaderMismatch)
    return {CheckOutcome::HeaderMismatch, "the answer is not an update list"};
  return {CheckOutcome::Completed, {}};
}

bool IsLaunchableAddress(std::string_view url) {
  return platform::StartsWithNoCase(url, "http://") || platform::StartsWithNoCase(url, "https://");
}

} // namespace maintenance
