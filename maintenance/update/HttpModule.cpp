/*
 * Loads the HTTP module beside the running program once per process and makes clients from it.
 * Module finds the program's folder through /proc/self/exe, opens the library there and looks up
 * the factory, keeping either the function or why it is missing. MakeCurlClient calls that factory
 * for each client, and otherwise returns a client that answers every request as NotOpened with
 * that reason.
 */
#include "maintenance/update/HttpModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace maintenance {
namespace {

struct LoadedModule {
  MakeHttpClientFunction make = nullptr;
  std::string failure; // why make is missing
};

const LoadedModule& Module() {
  // Built on the first call only, with concurrent first calls waiting for it; a failed load is
  // kept too and is never tried again.
  static const LoadedModule module = [] {
    LoadedModule loaded;
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    // Only the module beside the program: a bare name would send the loader searching.
    if (error || !program.has_parent_path()) {
      loaded.failure = "the program's folder is unknown";
      return loaded;
    }
    const std::string path = (program.parent_path() / SOLVANE_HTTP_MODULE).string();
    void* handle = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!handle) {
      const char* reason = ::dlerror();
      loaded.failure = reason ? reason : "cannot load " + path;
      return loaded;
    }
    loaded.make = reinterpret_cast<MakeHttpClientFunction>(::dlsym(handle, kMakeHttpClientSymbol));
    if (!loaded.make) loaded.failure = path + " has no " + kMakeHttpClientSymbol;
    return loaded;
  }();
  return module;
}

class UnavailableHttp : public HttpClient {
 public:
  explicit UnavailableHttp(std::string reason) : reason_(std::move(reason)) {}
  FetchResult Get(const std::string&) override {
    return {FetchStatus::NotOpened, {}, "HTTP is not available: " + reason_};
  }

 private:
  std::string reason_;
};

} // namespace

std::unique_ptr<HttpClient> MakeCurlClient(const std::string& userAgent,
                                           const std::atomic<bool>* stop) {
  const LoadedModule& module = Module();
  if (module.make) {
    if (HttpClient* client = module.make(userAgent.c_str(), stop))
      return std::unique_ptr<HttpClient>(client);
  }
  // Also reached when the factory exists but returns null, in which case failure is empty.
  return std::make_unique<UnavailableHttp>(
      module.failure.empty() ? "the HTTP session could not be created" : module.failure);
}

} // namespace maintenance
