// The update list as the server sends it, read and matched against the installed versions of a
// store in a private folder (which the runs only read), with a scope from the input.

#include "fuzz/FuzzFolder.h"
#include "maintenance/common/AppRegistry.h"
#include "maintenance/update/ListFormat.h"
#include "maintenance/update/UpdateList.h"
#include "platform/registry/Registry.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

platform::RegistryStore& Store() {
  static platform::RegistryStore store(fuzz::Folder().File("registry.db"));
  static const platform::RegResult filled = [] {
    platform::RegResult result = platform::RegResult::Ok;
    for (const auto& [name, version] :
         {std::pair{"Colorohm", "2.0"}, {"Tallyra", "1.4"}, {"Mentiva", "-1"}, {"Vide", ""}}) {
      platform::RegKey key;
      if (store.CreateKey(platform::Hive::LocalMachine,
                          std::string(maintenance::kUpdateRootKey) + "\\" + name,
                          key) != platform::RegResult::Ok ||
          key.SetValue("Version", version) != platform::RegResult::Ok)
        result = platform::RegResult::StoreError;
    }
    return result;
  }();
  if (filled != platform::RegResult::Ok) std::abort();
  return store;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  maintenance::CheckScope scope;
  scope.programGiven = input.ConsumeBool();
  scope.programName = input.ConsumeRandomLengthString(16);
  const std::string body = input.ConsumeRemainingBytesAsString();

  maintenance::LineReader lines(body);
  std::string line;
  std::size_t count = 0;
  while (lines.Next(line))
    if (++count > body.size() + 1) std::abort();

  maintenance::InstalledVersions installed(Store());
  maintenance::UpdateList list;
  maintenance::ReadUpdateList(body, [&](maintenance::UpdateEntry&& entry) {
    maintenance::LeadingNumber(entry.version);
    maintenance::AddUpdate(list, scope, installed, std::move(entry));
    if (list.count < 0 || list.count > maintenance::kUpdateListCapacity) std::abort();
  });
  return 0;
}
