#pragma once
// What the update check needs of HTTP: one GET whose whole body comes back, and whether the
// request could be opened at all, which decides whether the second server is tried.

#include <functional>
#include <string>
#include <string_view>

namespace maintenance {

enum class FetchStatus {
  Answered,  // a response came; body holds it, whatever its status code
  NotOpened, // no response with a whole head: refused, unknown host, no answer within the
             // connect time, a head cut short or stalled, a redirect that led nowhere
  Failed,    // a response began but could not be read whole (reset, stalled, too large)
  Stopped,   // the stop flag was raised
};

struct [[nodiscard]] FetchResult {
  FetchStatus status = FetchStatus::NotOpened;
  std::string body;
  std::string reason; // for people, in English, when status is not Answered
};

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  virtual FetchResult Get(const std::string& url) = 0;
  // The same, handing the body to onBody part by part as it arrives instead of keeping it, so
  // that a long body is read while the rest is on its way and never held whole. This one hands
  // it over at the end.
  virtual FetchResult Get(const std::string& url,
                          const std::function<void(std::string_view)>& onBody) {
    FetchResult result = Get(url);
    if (result.status == FetchStatus::Answered) onBody(result.body);
    result.body.clear();
    return result;
  }
  // The same as Get(url), doing meanwhile's work once the request is on its way, while the
  // answer is awaited. This one does it first.
  virtual FetchResult GetMeanwhile(const std::string& url, const std::function<void()>& meanwhile) {
    meanwhile();
    return Get(url);
  }
};

} // namespace maintenance
