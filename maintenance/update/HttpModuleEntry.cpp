// The entry point of libsolvane_http.so: a libcurl client with the check's limits.

#include "maintenance/update/CurlClient.h"
#include "maintenance/update/HttpModule.h"

#include <new>

extern "C" __attribute__((visibility("default"))) maintenance::HttpClient* SolvaneMakeHttpClient(
    const char* userAgent, const std::atomic<bool>* stop) {
  return new (std::nothrow) maintenance::CurlClient(userAgent, maintenance::CurlLimits{}, stop);
}
