#pragma once
// The update check's libcurl client lives in a module of its own beside the program
// (libsolvane_http.so), loaded with the first check: libcurl and the TLS and directory libraries
// under it weigh more than the rest of KavelUpdate, and its first page needs none of them.

#include "maintenance/update/HttpClient.h"

#include <atomic>
#include <memory>
#include <string>

namespace maintenance {

// The module's entry point, exported under this name; stop as CurlClient takes it.
using MakeHttpClientFunction = HttpClient* (*)(const char* userAgent,
                                               const std::atomic<bool>* stop);
inline constexpr char kMakeHttpClientSymbol[] = "SolvaneMakeHttpClient";

// A libcurl client from the module, loaded once per process. When the module cannot be loaded,
// a client whose requests all fail as not opened, saying why.
std::unique_ptr<HttpClient> MakeCurlClient(const std::string& userAgent,
                                           const std::atomic<bool>* stop);

} // namespace maintenance
