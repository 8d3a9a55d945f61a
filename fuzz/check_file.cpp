// Check files, through the repair wizard's analysis on a simulated machine whose readings come
// from the input, and through the shortcut restoration into folders of a private folder, beside a
// file of the user's and a link that must stay as they are. Nothing here measures or changes the
// real machine.

#include "fuzz/FuzzFolder.h"
#include "maintenance/common/AppRegistry.h"
#include "maintenance/common/CheckFile.h"
#include "maintenance/repair/Analysis.h"
#include "maintenance/repair/Shortcuts.h"
#include "platform/registry/Registry.h"
#include "tests/maintenance_common/SimulatedMachine.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr maintenance::WinVersionCode kVersions[] = {
    maintenance::WinUnknown, maintenance::Win95,   maintenance::Win98Se, maintenance::WinMe,
    maintenance::WinNt4,     maintenance::Win2000, maintenance::WinXp,   maintenance::WinCe};

constexpr std::string_view kUserText = "[Desktop Entry]\nName=\xC0 l'utilisateur\n";

const std::string kAppKey = std::string(maintenance::kRepairRootKey) + "\\Colorohm";

// A store naming one application whose check file is check.chk in the private folder.
platform::RegistryStore& Store() {
  static platform::RegistryStore store(fuzz::Folder().File("registry.db"));
  static const platform::RegResult filled = [] {
    platform::RegKey key;
    platform::RegResult result = store.CreateKey(platform::Hive::LocalMachine, kAppKey, key);
    for (const auto& [name, data] :
         {std::pair<std::string, std::string>{"", "Colorohm 2.0"},
          {"Chemin", fuzz::Folder().MakeFolder("Colorohm")},
          {"FichierConfig", fuzz::Folder().File("check.chk")},
          {std::string(maintenance::kUninstallerValue), "/opt/Colorohm/desinstaller"}}) {
      if (result == platform::RegResult::Ok) result = key.SetValue(name, data);
    }
    return result;
  }();
  if (filled != platform::RegResult::Ok) std::abort();
  return store;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  maintenance::testing::SimulatedMachine machine;
  machine.windows = input.PickValueInArray(kVersions);
  machine.browser = {input.ConsumeIntegral<std::uint8_t>(), input.ConsumeIntegral<std::uint8_t>(),
                     input.ConsumeIntegral<std::uint16_t>()};
  machine.memoryBytes = std::uint64_t{input.ConsumeIntegral<std::uint16_t>()} << 20;
  machine.cpuMHz = input.ConsumeIntegral<std::uint32_t>();
  machine.freeDiskBytes = input.ConsumeIntegral<std::uint64_t>();
  machine.bitsPerPixel = input.ConsumeIntegralInRange(0, 32);
  machine.soundInputs = input.ConsumeIntegralInRange(0, 2);
  if (input.ConsumeBool()) machine.libraries.clear();
  const bool single = input.ConsumeBool();
  const bool restoreShortcuts = input.ConsumeBool();
  const std::string text = input.ConsumeRemainingBytesAsString();

  const std::string checkPath = fuzz::Folder().Write("check.chk", text);
  maintenance::CheckFileReader reader;
  if (!reader.Open(checkPath)) std::abort();
  // A name from a shortcut line never holds a control character: each would reach a file name.
  std::string line, value;
  while (reader.ReadLine(line)) {
    maintenance::NormaliseRequirementLine(line);
    if (maintenance::MatchShortcutKey(line, "RACCOURCIS=", value) &&
        maintenance::HasControlCharacter(maintenance::SplitShortcutValue(value).name))
      std::abort();
  }

  maintenance::AppTable table;
  table.count = 2;
  table.records[0].checkFile = checkPath;
  table.records[0].selected = true;
  table.records[1].checkFile = fuzz::Folder().File("absent.chk");
  table.records[1].selected = !single;
  table.diskFolder = fuzz::Folder().Path();
  maintenance::ErrorList errors;
  maintenance::AnalyseApplications(table, errors, single, machine);
  if (errors.count < 0 || errors.count > maintenance::kErrorListCapacity) std::abort();
  if (machine.cpuMeasurements > 1) std::abort();

  if (restoreShortcuts) {
    platform::RegistryStore& store = Store();
    const std::string out = fuzz::Folder().MakeFolder("out");
    const maintenance::ShortcutFolders folders{{out, "applications"},
                                               {out, "directories"},
                                               {out, "menus"},
                                               {out, "Bureau"},
                                               {out, "quick"}};
    // A file of the user's and a link to one where the file's names may land: neither is ever
    // replaced, whatever the names hold.
    const std::string outside = fuzz::Folder().Write("outside/target.desktop", kUserText);
    fuzz::Folder().Write("out/Bureau/thesis.odt", kUserText);
    fuzz::Folder().Write("out/Bureau/user.desktop", kUserText);
    std::filesystem::create_symlink(outside, out + "/Bureau/linked.desktop");
    std::vector<std::string> written;
    maintenance::RestoreShortcuts(store, "Colorohm", folders, &written);
    // Names and targets from the file never lead out of the shortcut folders.
    for (const std::string& path : written)
      if (path.compare(0, out.size() + 1, out + "/") != 0 ||
          path.find("/../") != std::string::npos || !path.ends_with(".desktop") ||
          maintenance::HasControlCharacter(path))
        std::abort();
    if (fuzz::ReadFile(outside) != kUserText ||
        fuzz::ReadFile(out + "/Bureau/thesis.odt") != kUserText ||
        fuzz::ReadFile(out + "/Bureau/user.desktop") != kUserText ||
        !std::filesystem::is_symlink(out + "/Bureau/linked.desktop"))
      std::abort();
    // Every file written is an entry, a directory file or a menu, under a name without control
    // characters, and a menu is text an XML reader takes.
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(out, error), end; !error && it != end;
         it.increment(error)) {
      const std::string name = it->path().filename().string();
      if (maintenance::HasControlCharacter(name)) std::abort();
      if (!it->is_regular_file() || name == "thesis.odt") continue;
      if (!name.ends_with(".desktop") && !name.ends_with(".directory") && !name.ends_with(".menu"))
        std::abort();
      if (name.ends_with(".menu")) {
        for (char c : fuzz::ReadFile(it->path()))
          if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') std::abort();
      }
    }
    fuzz::EmptyFolder(out);
    std::filesystem::remove_all(fuzz::Folder().File("outside"));
  }
  return 0;
}
