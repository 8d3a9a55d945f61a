#pragma once
// The update check's HTTP on libcurl. User agent: the application name; proxy: the environment
// (http_proxy, https_proxy, no_proxy); only http and https, for the request and its redirects,
// and an https request never follows a redirect to http; https with certificate checks against
// the system's certificate authorities. Unlike the system's defaults, a request is bounded: a
// connect time-out, a stall limit, an overall limit and a body cap, so that a server that never
// answers or never stops sending ends the check as failed instead of holding it for ever.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "maintenance/update/HttpClient.h"

namespace maintenance {

struct CurlLimits {
  std::chrono::seconds connect{15};
  // A transfer slower than stallBytesPerSecond for stallTime is abandoned.
  std::chrono::seconds stallTime{30};
  long stallBytesPerSecond = 32;
  std::chrono::seconds total{180};
  // A list is a few hundred bytes per update; far beyond that is not a list.
  std::size_t maxBodyBytes = std::size_t{8} << 20;
  // The certificate authorities https trusts: a PEM file, or the system's store when empty.
  std::string caFile;
};

class CurlClient : public HttpClient {
 public:
  // stop, when given, is read during every transfer: raising it ends the request at once.
  explicit CurlClient(std::string userAgent, CurlLimits limits = {},
                      const std::atomic<bool>* stop = nullptr);

  FetchResult Get(const std::string& url) override;
  FetchResult Get(const std::string& url,
                  const std::function<void(std::string_view)>& onBody) override;
  FetchResult GetMeanwhile(const std::string& url, const std::function<void()>& meanwhile) override;

 private:
  struct HandleCleanup {
    void operator()(void* handle) const;
  };
  struct MultiCleanup {
    void operator()(void* multi) const;
  };

  FetchResult Fetch(const std::string& url, const std::function<void(std::string_view)>& onBody,
                    const std::function<void()>& meanwhile);
  // Runs the request set on the handle to its end, calling meanwhile once it is on its way.
  int Perform(const std::function<void()>& meanwhile);

  std::string userAgent_;
  CurlLimits limits_;
  const std::atomic<bool>* stop_;
  // The multi handle keeps the connection between requests, and is what lets a request be
  // awaited while other work is done. Both are made at the first request.
  std::unique_ptr<void, MultiCleanup> multi_;
  std::unique_ptr<void, HandleCleanup> curl_;
};

} // namespace maintenance
