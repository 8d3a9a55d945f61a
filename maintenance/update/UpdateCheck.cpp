#include "maintenance/update/UpdateCheck.h"

#include "maintenance/common/AppRegistry.h"
#include "maintenance/update/CurlClient.h"
#include "maintenance/update/DigestThread.h"
#include "platform/registry/Registry.h"
#include "platform/text/Text.h"

#include <chrono>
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

// The newest timestamp this user accepted from each list address, beside "Chemin".
std::string ListDateValue(const std::string& listUrl) { return "HorodatageListe " + listUrl; }

std::int64_t Now(const UpdateTrust& trust) {
  if (trust.now) return trust.now();
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::optional<std::int64_t> NewestListDate(platform::RegistryStore& store,
                                           const std::string& listUrl) {
  platform::RegKey key;
  std::string text;
  if (store.OpenKey(platform::Hive::LocalMachine, kUpdateRootKey, platform::KeyAccess::Read, key) !=
          platform::RegResult::Ok ||
      key.QueryValue(ListDateValue(listUrl), text) != platform::RegResult::Ok)
    return std::nullopt;
  return ReadTrustedComment("timestamp:" + text).timestamp;
}

void RememberListDate(platform::RegistryStore& store, const std::string& listUrl,
                      std::int64_t timestamp) {
  const std::optional<std::int64_t> newest = NewestListDate(store, listUrl);
  if (newest && *newest >= timestamp) return;
  platform::RegKey key;
  if (store.CreateKey(platform::Hive::LocalMachine, kUpdateRootKey, key) != platform::RegResult::Ok)
    return;
  // A date that cannot be kept only weakens the next check's replay test.
  (void)key.SetValue(ListDateValue(listUrl), std::to_string(timestamp));
}

CheckResult Refusal(ListRefusal refusal, std::string reason) {
  return {CheckOutcome::Refused, std::move(reason), refusal};
}

// Whether the list at listUrl is the maker's and fresh; its timestamp when it is.
CheckResult BelieveList(const UpdateTrust& trust, platform::RegistryStore& store,
                        const std::string& listUrl, std::string_view body,
                        const ListDigest::Hash& listHash, const FetchResult& signature,
                        std::optional<std::int64_t>& timestamp) {
  if (trust.keys.empty()) return Refusal(ListRefusal::NotSigned, "the update key is not readable");
  if (signature.status != FetchStatus::Answered)
    return Refusal(ListRefusal::NotSigned,
                   "the list's signature could not be read: " + signature.reason);
  ListSignatureResult verified;
  for (const ListPublicKey& key : trust.keys) {
    verified = VerifyListSignature(key, body, signature.body, &listHash);
    if (verified.check != SignatureCheck::OtherKey) break;
  }
  switch (verified.check) {
    case SignatureCheck::Valid:
      break;
    case SignatureCheck::Malformed:
      return Refusal(ListRefusal::NotSigned, "the list has no readable signature");
    case SignatureCheck::OtherKey:
      return Refusal(ListRefusal::NotSigned, "the list is signed by another key");
    case SignatureCheck::Invalid:
      return Refusal(ListRefusal::NotSigned, "the list does not match its signature");
  }
  if (!verified.dates.timestamp)
    return Refusal(ListRefusal::NotSigned, "the list's signature carries no timestamp");
  const std::int64_t now = Now(trust);
  constexpr std::int64_t kDay = 24 * 60 * 60;
  if (*verified.dates.timestamp > now + kDay)
    return Refusal(ListRefusal::Future, "the list is dated more than a day ahead");
  if (verified.dates.expires && now > *verified.dates.expires)
    return Refusal(ListRefusal::Expired, "the list has expired");
  if (const std::optional<std::int64_t> newest = NewestListDate(store, listUrl);
      newest && *verified.dates.timestamp < *newest)
    return Refusal(ListRefusal::Older, "the list is older than the newest one accepted");
  timestamp = verified.dates.timestamp;
  return {CheckOutcome::Completed, {}};
}

// The records of body that qualify, appended to list. One read transaction for them all: a long
// list names the same applications again and again.
ListReading ReadUpdates(std::string_view body, const CheckScope& scope,
                        platform::RegistryStore& store, UpdateList& list) {
  InstalledVersions installed(store);
  ListReading reading = ListReading::Read;
  bool read = false;
  const auto readAll = [&] {
    read = true;
    reading = ReadUpdateList(body, [&](UpdateEntry&& entry) {
      return AddUpdate(list, scope, installed, std::move(entry));
    });
    return platform::RegResult::Ok;
  };
  (void)store.InReadTransaction(readAll);
  // A store that cannot start a transaction still answers each read alone (or not at all).
  if (!read) (void)readAll();
  return reading;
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

std::string SignatureUrl(const std::string& listUrl) { return listUrl + ".minisig"; }

UpdateTrust ConfiguredTrust() {
  const char* variable = std::getenv("SOLVANE_UPDATE_PUBLIC_KEY");
  const std::string text = variable ? variable : SOLVANE_UPDATE_PUBLIC_KEY;
  UpdateTrust trust;
  std::string_view rest = text;
  while (!(rest = platform::TrimLeft(rest)).empty()) {
    std::size_t end = 0;
    while (end < rest.size() && !platform::IsBlank(rest[end])) ++end;
    trust.keySet = true;
    const std::optional<ListPublicKey> key = ReadListPublicKey(rest.substr(0, end));
    rest.remove_prefix(end);
    if (!key) {
      // One unreadable key makes the setting unreadable: believe nothing rather than less.
      trust.keys.clear();
      break;
    }
    trust.keys.push_back(*key);
  }
  return trust;
}

CheckResult CheckForUpdates(HttpClient& http, const UpdateServers& servers, const CheckScope& scope,
                            platform::RegistryStore& store, UpdateList& list,
                            const UpdateTrust& trust) {
  // With a key, the list is hashed on a thread of its own as it arrives, each request afresh: on
  // a long list the hash costs as much as the rest of the check.
  std::optional<DigestThread> digest;
  const auto fetch = [&](const std::string& url) {
    if (!trust.keySet) return http.Get(url);
    digest.emplace();
    return http.Get(url, [&](std::string_view bytes) { digest->Add(bytes); });
  };
  std::string listUrl = servers.MirrorListUrl();
  FetchResult fetched = fetch(listUrl);
  if (fetched.status == FetchStatus::NotOpened) {
    const std::string mirrorReason = fetched.reason;
    listUrl = servers.MakerListUrl();
    fetched = fetch(listUrl);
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
  // The records are read while the hash is finished; they count only once the list is believed.
  UpdateList read = list;
  const ListReading reading = ReadUpdates(fetched.body, scope, store, read);
  std::optional<std::int64_t> timestamp;
  if (trust.keySet) {
    // The signature comes from the server that gave the list; a refusal never sends the check
    // to the other server.
    const FetchResult signature = http.Get(SignatureUrl(listUrl));
    const ListDigest::Hash hash = digest->Final();
    if (signature.status == FetchStatus::Stopped)
      return {CheckOutcome::Stopped, "the check was stopped"};
    const CheckResult believed =
        BelieveList(trust, store, listUrl, fetched.body, hash, signature, timestamp);
    if (believed.outcome != CheckOutcome::Completed) return believed;
  }
  if (reading == ListReading::HeaderMismatch)
    return {CheckOutcome::HeaderMismatch, "the answer is not an update list"};
  list = std::move(read);
  if (timestamp) RememberListDate(store, listUrl, *timestamp);
  return {CheckOutcome::Completed, {}};
}

CheckResult UpdateCheck::Run(const CheckScope& scope, UpdateList& list,
                             const std::atomic<bool>* stop) const {
  const std::unique_ptr<HttpClient> http = makeHttp(stop);
  return CheckForUpdates(*http, servers, scope, store, list, trust);
}

UpdateCheck ConfiguredCheck(platform::RegistryStore& store, std::string userAgent) {
  return {
      store, ConfiguredServers(),
      [agent = std::move(userAgent)](const std::atomic<bool>* stop) {
        return std::unique_ptr<HttpClient>(std::make_unique<CurlClient>(agent, CurlLimits{}, stop));
      },
      ConfiguredTrust()};
}

bool IsLaunchableAddress(std::string_view url, const UpdateTrust& trust) {
  return platform::StartsWithNoCase(url, "https://") ||
         (!trust.keySet && platform::StartsWithNoCase(url, "http://"));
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
