#include "maintenance/update/UpdateCheck.h"

#include "maintenance/update/CurlClient.h"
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

CheckResult UpdateCheck::Run(const CheckScope& scope, UpdateList& list,
                             const std::atomic<bool>* stop) const {
  const std::unique_ptr<HttpClient> http = makeHttp(stop);
  return CheckForUpdates(*http, servers, scope, store, list);
}

UpdateCheck ConfiguredCheck(platform::RegistryStore& store, std::string userAgent) {
  return {
      store, ConfiguredServers(), [agent = std::move(userAgent)](const std::atomic<bool>* stop) {
        return std::unique_ptr<HttpClient>(std::make_unique<CurlClient>(agent, CurlLimits{}, stop));
      }};
}

bool IsLaunchableAddress(std::string_view url) {
  return platform::StartsWithNoCase(url, "http://") || platform::StartsWithNoCase(url, "https://");
}

std::string TerminalText(std::string_view cp1252) {
  std::string escaped;
  escaped.reserve(cp1252.size());
  for (const char c : cp1252) {
    const auto byte = static_cast<unsigned char>(c);
    // Windows-1252 leaves these five bytes undefined; they convert to C1 controls.
    const bool c1 = byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
    if (c == '\\') {
      escaped += "\\\\";
    } else if (c == '\t') {
      escaped += "\\t";
    } else if (c == '\n') {
      escaped += "\\n";
    } else if (byte < 0x20 || byte == 0x7F || c1) {
      static constexpr char kHex[] = "0123456789abcdef";
      escaped += {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
    } else {
      escaped += c;
    }
  }
  return platform::Utf8FromCp1252(escaped);
}

} // namespace maintenance
