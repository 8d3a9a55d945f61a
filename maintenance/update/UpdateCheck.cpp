#include "maintenance/update/UpdateCheck.h"

#include "maintenance/common/AppRegistry.h"
#include "maintenance/update/DigestThread.h"
#include "maintenance/update/HttpModule.h"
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

// A believed list's timestamp, and the newest one accepted from its address before it.
struct ListDates {
  std::int64_t accepted = 0;
  std::optional<std::int64_t> newest;
};

std::optional<std::int64_t> ListDate(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return ReadTrustedComment("timestamp:" + *text).timestamp;
}

std::optional<std::int64_t> NewestListDate(platform::RegistryStore& store,
                                           const std::string& listUrl) {
  platform::RegKey key;
  std::string text;
  if (store.OpenKey(platform::Hive::LocalMachine, kUpdateRootKey, platform::KeyAccess::Read, key) !=
          platform::RegResult::Ok ||
      key.QueryValue(ListDateValue(listUrl), text) != platform::RegResult::Ok)
    return std::nullopt;
  return ListDate(text);
}

void RememberListDate(platform::RegistryStore& store, const std::string& listUrl,
                      const ListDates& dates) {
  // The same list again (the usual case) leaves the store as it is. Otherwise the date is read
  // again: another check may have kept a newer one meanwhile.
  if (dates.newest && *dates.newest >= dates.accepted) return;
  const std::optional<std::int64_t> newest = NewestListDate(store, listUrl);
  if (newest && *newest >= dates.accepted) return;
  platform::RegKey key;
  if (store.CreateKey(platform::Hive::LocalMachine, kUpdateRootKey, key) != platform::RegResult::Ok)
    return;
  // A date that cannot be kept only weakens the next check's replay test.
  (void)key.SetValue(ListDateValue(listUrl), std::to_string(dates.accepted));
}

CheckResult Refusal(ListRefusal refusal, std::string reason) {
  return {CheckOutcome::Refused, std::move(reason), refusal};
}

// Whether the list is the maker's and fresh, newest being the newest date accepted from its
// address; its dates when it is.
CheckResult BelieveList(const UpdateTrust& trust, std::optional<std::int64_t> newest,
                        std::string_view body, const ListDigest::Hash& listHash,
                        const FetchResult& signature, std::optional<ListDates>& dates) {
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
  if (newest && *verified.dates.timestamp < *newest)
    return Refusal(ListRefusal::Older, "the list is older than the newest one accepted");
  dates = ListDates{*verified.dates.timestamp, newest};
  return {CheckOutcome::Completed, {}};
}

// What a fetch that did not answer whole makes of the check.
std::optional<CheckResult> FetchFailure(const FetchResult& fetched) {
  switch (fetched.status) {
    case FetchStatus::Answered:
      return std::nullopt;
    case FetchStatus::Stopped:
      return CheckResult{CheckOutcome::Stopped, "the check was stopped"};
    case FetchStatus::Failed:
    case FetchStatus::NotOpened:
      break;
  }
  return CheckResult{CheckOutcome::ReadFailed, "the list could not be read: " + fetched.reason};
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
  // The list is read as it arrives and never kept whole: on a long list, holding it costs more
  // than all the rest. With a key it is hashed as it comes, a long one on a thread that ends its
  // work while the signature is on its way. The records go to a copy of list that counts only
  // once the list is believed. Each request starts afresh.
  InstalledVersions installed(store);
  UpdateList read;
  const auto keep = [&](UpdateEntry&& entry) {
    return AddUpdate(read, scope, installed, std::move(entry));
  };
  std::optional<UpdateListReader> reader;
  std::optional<DigestThread> digest;
  const auto fetch = [&](const std::string& url) {
    read = list;
    reader.emplace(keep);
    if (trust.keySet) digest.emplace();
    return http.Get(url, [&](std::string_view part) {
      if (digest) digest->Add(part);
      reader->Add(part);
    });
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
  if (const std::optional<CheckResult> failed = FetchFailure(fetched)) return *failed;
  ListReading reading = reader->End();
  std::optional<ListDates> dates;
  if (trust.keySet) {
    // The signature comes from the server that gave the list; a refusal never sends the check
    // to the other server.
    digest->Finish();
    ListDigest::Hash hash{};
    const FetchResult signature =
        http.GetMeanwhile(SignatureUrl(listUrl), [&] { hash = digest->Final(); });
    // As it stood when the check began, read with the installed versions.
    const std::optional<std::int64_t> newest = ListDate(installed.OwnValue(ListDateValue(listUrl)));
    if (signature.status == FetchStatus::Stopped)
      return {CheckOutcome::Stopped, "the check was stopped"};
    // A legacy signature is over the list itself, which is then asked for again and kept.
    std::string whole;
    if (signature.status == FetchStatus::Answered && SignsWholeList(signature.body)) {
      FetchResult again = http.Get(listUrl);
      if (const std::optional<CheckResult> failed = FetchFailure(again)) return *failed;
      whole = std::move(again.body);
      read = list;
      reading = ReadUpdateList(whole, keep);
    }
    const CheckResult believed = BelieveList(trust, newest, whole, hash, signature, dates);
    if (believed.outcome != CheckOutcome::Completed) return believed;
  }
  if (reading == ListReading::HeaderMismatch)
    return {CheckOutcome::HeaderMismatch, "the answer is not an update list"};
  list = std::move(read);
  if (dates) RememberListDate(store, listUrl, *dates);
  return {CheckOutcome::Completed, {}};
}

CheckResult UpdateCheck::Run(const CheckScope& scope, UpdateList& list,
                             const std::atomic<bool>* stop) const {
  const std::unique_ptr<HttpClient> http = makeHttp(stop);
  return CheckForUpdates(*http, servers, scope, store, list, trust);
}

UpdateCheck ConfiguredCheck(platform::RegistryStore& store, std::string userAgent) {
  return {store, ConfiguredServers(),
          [agent = std::move(userAgent)](const std::atomic<bool>* stop) {
            return MakeCurlClient(agent, stop);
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
