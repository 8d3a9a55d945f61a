// The writers that have no command-line program of their own, each run once through the library
// function the programs call, so that the fault tests can kill it or run it out of disk:
//
//   fault-writer atomic PATH SIZE BYTE              WriteFileAtomically(PATH, SIZE times BYTE)
//   fault-writer bitmap PATH WIDTH HEIGHT BPP SEED  Colorohm's bitmap file of a test picture
//   fault-writer shortcuts STORE KEY HOME           RestoreShortcuts with every folder under HOME;
//                                                   prints each entry written
//   fault-writer tallyra-settings STORE VARIANT     Tallyra's settings save at quitting
//   fault-writer colorohm-settings STORE VARIANT    Colorohm's settings save at quitting
//   fault-writer copy-data DATA TARGET              Tallyra's "Exporter": the data file copied
//
// Exit 0 when the write was done (for the settings: the store now reads as the variant saved),
// 1 when it failed, 2 on bad usage.

#include "colorohm/app/Settings.h"
#include "colorohm/model/BitmapFile.h"
#include "maintenance/repair/Shortcuts.h"
#include "platform/files/Files.h"
#include "platform/registry/Registry.h"
#include "tallyra/core/Import.h"
#include "tallyra/core/SettingsStore.h"
#include "tests/faults_writers/Variants.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int Done(bool ok) { return ok ? 0 : 1; }

int Atomic(const std::string& path, long size, const std::string& byte) {
  if (size < 0 || byte.size() != 1) return 2;
  std::string error;
  const bool ok = platform::WriteFileAtomically(path, std::string(size, byte[0]), &error);
  if (!ok) std::fprintf(stderr, "fault-writer: %s\n", error.c_str());
  return Done(ok);
}

int Bitmap(const std::string& path, int width, int height, int bitsPerPixel, int seed) {
  const std::string bytes =
      colorohm::EncodeBitmapFile(width, height, bitsPerPixel, faults::Picture(width, height, seed));
  if (bytes.empty()) return 2;
  return Done(platform::WriteFileAtomically(path, bytes));
}

int Shortcuts(const std::string& storePath, const std::string& key, const std::string& home) {
  platform::RegistryStore store(storePath);
  maintenance::ShortcutFolders folders;
  folders.applications = {home + "/data", "applications"};
  folders.directories = {home + "/data", "desktop-directories"};
  folders.mergedMenus = {home + "/config", "menus/applications-merged"};
  folders.desktop = {home, "Bureau"};
  folders.quickLaunch = {home + "/data", "solvane/quick-launch"};
  std::vector<std::string> written;
  if (maintenance::RestoreShortcuts(store, key, folders, &written) !=
      maintenance::RestoreResult::Restored)
    return 1;
  for (const std::string& path : written) std::printf("%s\n", path.c_str());
  return 0;
}

int TallyraSettings(const std::string& storePath, int variant) {
  platform::RegistryStore store(storePath);
  tallyra::SaveSettings(store, faults::TallyraSettings(variant), faults::TallyraExePath(variant));
  return Done(
      faults::SameTallyraSettings(tallyra::ReadSettings(store), faults::TallyraSettings(variant)));
}

int ColorohmSettings(const std::string& storePath, int variant) {
  platform::RegistryStore store(storePath);
  colorohm::SettingsRecord saved = faults::ColorohmSettings(variant);
  colorohm::ExchangeSettings(store, saved, colorohm::Exchange::Save);
  colorohm::SettingsRecord read = faults::ColorohmSettings(1 - variant);
  colorohm::ExchangeSettings(store, read, colorohm::Exchange::Load);
  return Done(read == faults::ColorohmSettings(variant));
}

} // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> a(argv + 1, argv + argc);
  if (a.size() == 4 && a[0] == "atomic") return Atomic(a[1], std::atol(a[2].c_str()), a[3]);
  if (a.size() == 6 && a[0] == "bitmap")
    return Bitmap(a[1], std::atoi(a[2].c_str()), std::atoi(a[3].c_str()), std::atoi(a[4].c_str()),
                  std::atoi(a[5].c_str()));
  if (a.size() == 4 && a[0] == "shortcuts") return Shortcuts(a[1], a[2], a[3]);
  if (a.size() == 3 && a[0] == "tallyra-settings")
    return TallyraSettings(a[1], std::atoi(a[2].c_str()));
  if (a.size() == 3 && a[0] == "colorohm-settings")
    return ColorohmSettings(a[1], std::atoi(a[2].c_str()));
  if (a.size() == 3 && a[0] == "copy-data")
    return Done(tallyra::CopyDataFile(a[1], a[2]) == tallyra::CopyResult::Ok);
  std::fputs(
      "usage: fault-writer atomic|bitmap|shortcuts|tallyra-settings|colorohm-settings|copy-data "
      "...\n",
      stderr);
  return 2;
}
