#pragma once
// What the update check needs of HTTP: one GET whose whole body comes back, and whether the
// request could be opened at all, which decides whether the second server is tried.

#include <string>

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
};

} // namespace maintenance
