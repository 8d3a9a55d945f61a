// The update list as the server sends it, read and matched against the installed versions of a
// store in a private folder (which the runs only read), with a scope from the input, and a
// signature file for it checked against a fixed key.

#include "fuzz/FuzzFolder.h"
#include "maintenance/common/AppRegistry.h"
#include "maintenance/update/ListSignature.h"
#include "maintenance/update/UpdateCheck.h"
#include "maintenance/update/UpdateList.h"
#include "platform/registry/Registry.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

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
  const std::string signature = input.ConsumeRandomLengthString(512);
  const std::string body = input.ConsumeRemainingBytesAsString();

  // A signature file against a fixed key: whatever it holds, never a valid signature.
  static const std::optional<maintenance::ListPublicKey> key =
      maintenance::ReadListPublicKey("RWTo5L8gkk5sckIuXiiJn+mq9jGzShfp6cl7IDHXJRguJNVl4MvLKeOW");
  if (!key || maintenance::VerifyListSignature(*key, body, signature).check ==
                  maintenance::SignatureCheck::Valid)
    std::abort();
  (void)maintenance::ReadTrustedComment(signature);
  (void)maintenance::ReadListPublicKey(signature);

  // Read as it arrives, in parts cut anywhere, the body gives the records it gives read whole.
  const auto records = [&](std::size_t partSize) {
    std::vector<std::string> fields;
    const auto keep = [&](maintenance::UpdateEntry&& entry) {
      for (std::string* field :
           {&entry.appKey, &entry.version, &entry.listText, &entry.detailsText, &entry.downloadUrl})
        fields.push_back(std::move(*field));
      return fields.size() < 5 * 60;
    };
    maintenance::ListReading reading = maintenance::ListReading::Read;
    if (partSize == 0) {
      reading = maintenance::ReadUpdateList(body, keep);
    } else {
      maintenance::UpdateListReader reader(keep);
      for (std::size_t at = 0; at < body.size(); at += partSize)
        reader.Add(std::string_view(body).substr(at, partSize));
      reading = reader.End();
    }
    fields.push_back(reading == maintenance::ListReading::Read ? "read" : "mismatch");
    return fields;
  };
  if (records(0) != records(1 + size % 7)) std::abort();

  maintenance::InstalledVersions installed(Store());
  maintenance::UpdateList list;
  (void)maintenance::ReadUpdateList(body, [&](maintenance::UpdateEntry&& entry) {
    maintenance::LeadingNumber(entry.version);
    // What kavelupdate-check prints: no control character may get through.
    for (const std::string& text :
         {maintenance::TerminalText(entry.listText), maintenance::TerminalText(entry.downloadUrl)})
      for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const bool c1 =
            byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0;
        if (byte < 0x20 || byte == 0x7F || c1) std::abort();
      }
    if (maintenance::IsLaunchableAddress(entry.downloadUrl) && entry.downloadUrl.find(':') > 5)
      std::abort();
    (void)maintenance::AddUpdate(list, scope, installed, std::move(entry));
    if (list.count < 0 || list.count > maintenance::kUpdateListCapacity) std::abort();
    return true;
  });
  return 0;
}
