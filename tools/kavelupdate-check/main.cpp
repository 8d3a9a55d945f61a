// kavelupdate-check [--prog KEY]: KavelUpdate's check without a window, for scripts and cron.
// Prints each update kept whose address the window would open as "<list text>\t<address>" in
// UTF-8, control characters and backslashes escaped. Exit 0 with updates, 1 with none, 3 when the
// check failed (the reason on standard error), 2 on a bad command line.

#include "maintenance/update/CurlClient.h"
#include "maintenance/update/UpdateCheck.h"
#include "platform/registry/Registry.h"
#include "platform/text/Text.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>

namespace {

constexpr int kUpdates = 0;
constexpr int kNoUpdate = 1;
constexpr int kUsage = 2;
constexpr int kCheckFailed = 3;

int Usage() {
  std::cerr << "usage: kavelupdate-check [--prog KEY]\n";
  return kUsage;
}

} // namespace

int main(int argc, char** argv) {
  maintenance::CheckScope scope;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--prog" && i + 1 < argc) {
      scope.programGiven = true;
      // Keys are Windows-1252 in the store and in the list.
      scope.programName = platform::Cp1252FromUtf8(argv[++i]);
    } else {
      return Usage();
    }
  }

  platform::RegistryStore store(platform::RegistryStore::DefaultPath());
  maintenance::UpdateCheck check = maintenance::ConfiguredCheck(store, "kavelupdate-check");
  // No window to show first: libcurl is linked in rather than loaded from the programs' module.
  check.makeHttp = [](const std::atomic<bool>* stop) -> std::unique_ptr<maintenance::HttpClient> {
    return std::make_unique<maintenance::CurlClient>("kavelupdate-check", maintenance::CurlLimits{},
                                                     stop);
  };
  maintenance::UpdateList list;
  const maintenance::CheckResult result = check.Run(scope, list);
  if (result.Failed()) {
    std::cerr << "kavelupdate-check: " << result.reason << "\n";
    return kCheckFailed;
  }
  // Only what the window would open is an update here; texts are escaped for the terminal.
  std::string out;
  for (int i = 0; i < list.count; ++i) {
    const maintenance::UpdateEntry& entry = list.entries[i];
    if (!maintenance::IsLaunchableAddress(entry.downloadUrl, check.trust)) continue;
    out += maintenance::TerminalText(entry.listText) + "\t" +
           maintenance::TerminalText(entry.downloadUrl) + "\n";
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return out.empty() ? kNoUpdate : kUpdates;
}
