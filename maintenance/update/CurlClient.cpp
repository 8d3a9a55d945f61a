#include "maintenance/update/CurlClient.h"

#include "platform/text/Text.h"

#include <curl/curl.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string_view>

namespace maintenance {
namespace {

struct Transfer {
  // The head of the final response arrived whole: only then was the request opened, as WinInet
  // opens one, and a request that was not opened sends the check on to the other server.
  bool headComplete = false;
  long headStatus = 0;
  bool redirected = false; // the head being read is a redirect that curl follows
  CURL* handle = nullptr;
  std::string body; // unless handed to onBody
  std::size_t received = 0;
  std::size_t maxBytes = 0;
  bool tooLarge = false;
  const std::atomic<bool>* stop = nullptr;
  const std::function<void(std::string_view)>* onBody = nullptr;
};

// The cap is kept here: CURLOPT_MAXFILESIZE does not stop a body of unannounced length.
std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  if (transfer.received + bytes > transfer.maxBytes) {
    transfer.tooLarge = true;
    return 0;
  }
  const bool handedOn = transfer.onBody && *transfer.onBody;
  if (transfer.received == 0 && !handedOn) {
    // The whole body at once when its length is announced: a long list is not copied as it grows.
    curl_off_t length = -1;
    if (curl_easy_getinfo(transfer.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) ==
            CURLE_OK &&
        length > 0 && static_cast<std::size_t>(length) <= transfer.maxBytes)
      transfer.body.reserve(static_cast<std::size_t>(length));
  }
  transfer.received += bytes;
  if (handedOn)
    (*transfer.onBody)(std::string_view(data, bytes));
  else
    transfer.body.append(data, bytes);
  return bytes;
}

// Called once per header line of every response, redirects and interim answers included.
std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const std::string_view line(data, size * count);
  if (platform::StartsWithNoCase(line, "http/")) {
    transfer.headComplete = false;
    transfer.redirected = false;
    const std::size_t blank = line.find(' ');
    transfer.headStatus = blank == std::string_view::npos ? 0 : std::atol(data + blank + 1);
  } else if (line == "\r\n" || line == "\n") {
    const bool interim = transfer.headStatus >= 100 && transfer.headStatus < 200;
    transfer.headComplete = !interim && !transfer.redirected;
  } else if (platform::StartsWithNoCase(line, "location:") && transfer.headStatus >= 300 &&
             transfer.headStatus < 400) {
    transfer.redirected = true;
  }
  return line.size();
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto& transfer = *static_cast<Transfer*>(user);
  return transfer.stop && transfer.stop->load() ? 1 : 0;
}

void InitialiseOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

void CurlClient::HandleCleanup::operator()(void* handle) const { curl_easy_cleanup(handle); }

void CurlClient::MultiCleanup::operator()(void* multi) const { curl_multi_cleanup(multi); }

CurlClient::CurlClient(std::string userAgent, CurlLimits limits, const std::atomic<bool>* stop)
    : userAgent_(std::move(userAgent)), limits_(limits), stop_(stop) {
  InitialiseOnce();
}

FetchResult CurlClient::Get(const std::string& url) { return Fetch(url, {}, {}); }

FetchResult CurlClient::Get(const std::string& url,
                            const std::function<void(std::string_view)>& onBody) {
  return Fetch(url, onBody, {});
}

FetchResult CurlClient::GetMeanwhile(const std::string& url,
                                     const std::function<void()>& meanwhile) {
  return Fetch(url, {}, meanwhile);
}

int CurlClient::Perform(const std::function<void()>& meanwhile) {
  CURL* handle = curl_.get();
  if (!multi_) multi_.reset(curl_multi_init());
  if (!multi_ || curl_multi_add_handle(multi_.get(), handle) != CURLM_OK) {
    if (meanwhile) meanwhile();
    return curl_easy_perform(handle);
  }
  int running = 0;
  CURLMcode state = curl_multi_perform(multi_.get(), &running);
  if (meanwhile) meanwhile();
  while (state == CURLM_OK && running > 0) {
    // curl shortens the wait to its own next time-out (connect, stall, overall limit).
    state = curl_multi_poll(multi_.get(), nullptr, 0, 1000, nullptr);
    if (state == CURLM_OK) state = curl_multi_perform(multi_.get(), &running);
  }
  CURLcode code = state == CURLM_OK ? CURLE_OK : CURLE_RECV_ERROR;
  int left = 0;
  while (const CURLMsg* message = curl_multi_info_read(multi_.get(), &left)) {
    if (message->msg == CURLMSG_DONE && message->easy_handle == handle) code = message->data.result;
  }
  curl_multi_remove_handle(multi_.get(), handle);
  return code;
}

FetchResult CurlClient::Fetch(const std::string& url,
                              const std::function<void(std::string_view)>& onBody,
                              const std::function<void()>& meanwhile) {
  FetchResult result;
  if (stop_ && stop_->load()) {
    result.status = FetchStatus::Stopped;
    result.reason = "stopped";
    if (meanwhile) meanwhile();
    return result;
  }
  // One handle for the client's requests: the signature is asked for on the list's connection.
  if (curl_)
    curl_easy_reset(curl_.get());
  else
    curl_.reset(curl_easy_init());
  if (!curl_) {
    result.status = FetchStatus::Failed;
    result.reason = "the HTTP session could not be created";
    if (meanwhile) meanwhile();
    return result;
  }
  Transfer transfer;
  transfer.maxBytes = limits_.maxBodyBytes;
  transfer.stop = stop_;
  transfer.onBody = &onBody;
  char error[CURL_ERROR_SIZE] = {};

  CURL* handle = curl_.get();
  transfer.handle = handle;
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle, CURLOPT_USERAGENT, userAgent_.c_str());
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  // What came over https goes on over https only: a redirect must not strip the transport.
  curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR,
                   platform::StartsWithNoCase(url, "https://") ? "https" : "http,https");
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!limits_.caFile.empty()) curl_easy_setopt(handle, CURLOPT_CAINFO, limits_.caFile.c_str());
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(std::chrono::milliseconds(limits_.connect).count()));
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, limits_.stallBytesPerSecond);
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits_.stallTime.count()));
  curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS,
                   static_cast<long>(std::chrono::milliseconds(limits_.total).count()));
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(handle, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);

  const auto code = static_cast<CURLcode>(Perform(meanwhile));

  // curl ends a connection closed inside the head as a complete answer, with no body.
  if (code == CURLE_OK && !transfer.headComplete) {
    result.status = FetchStatus::NotOpened;
    result.reason = "the answer ended inside its head";
    return result;
  }
  if (code == CURLE_OK) {
    result.status = FetchStatus::Answered;
    result.body = std::move(transfer.body);
    return result;
  }
  result.reason = *error ? error : curl_easy_strerror(code);
  if (code == CURLE_ABORTED_BY_CALLBACK)
    result.status = FetchStatus::Stopped;
  else if (transfer.tooLarge) {
    result.status = FetchStatus::Failed;
    result.reason = "the list is larger than " + std::to_string(limits_.maxBodyBytes) + " bytes";
  } else
    // A response whose head arrived whole was opened, even if its body then broke off; a head
    // cut short, or a redirect that led nowhere, is a request that could not be opened.
    result.status = transfer.headComplete ? FetchStatus::Failed : FetchStatus::NotOpened;
  return result;
}

} // namespace maintenance
