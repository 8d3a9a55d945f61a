// Start-up of the four programs, as they are built: time from process start to the first painted
// frame of each one's main window, and resident memory then, each against a bare Qt window of the
// same kind and size started the same way (bench_startup_bare), the starts alternating. The
// programs run unchanged: a watcher preloaded into them (and into the bare windows) reports the
// first frame. Each program gets a store of its own, past its first start.
//   QT_QPA_PLATFORM=offscreen bench_startup [runs]

#include "bench/support/ProcessStart.h"
#include "colorohm/app/ColorohmApp.h"
#include "platform/registry/Registry.h"
#include "resources/ColorohmResources.h"
#include "tallyra/core/SettingsStore.h"

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Program {
  const char* name;
  const char* window; // what is measured
  const char* bareKind;
  std::string store;
};

void SeedColorohm(const std::string& store, const std::string& folder) {
  platform::RegistryStore seeded(store);
  platform::RecordingMessageBoxes messages;
  colorohm::CColorohmApp app(seeded, messages, ColorohmResources(), folder);
  app.InitInstance();
  app.Settings().premierDemarrage = 0;
  app.SaveSettings();
}

void SeedTallyra(const std::string& store, const std::string& folder) {
  std::filesystem::copy_file(SAMPLE_DATA, folder + "/mt.dat",
                             std::filesystem::copy_options::overwrite_existing);
  platform::RegistryStore seeded(store);
  if (!tallyra::RunInstallStep(seeded, folder + "/Tallyra")) std::abort();
}

// Three installed applications, as the repair wizard's list would show them.
void SeedWizards(const std::string& store, const std::string& folder) {
  platform::RegistryStore seeded(store);
  for (const char* name : {"Colorohm", "Tallyra", "Mentiva"}) {
    platform::RegKey key;
    if (seeded.CreateKey(platform::Hive::LocalMachine,
                         std::string("Software\\Apps Kavel\\KavelRepair\\") + name,
                         key) != platform::RegResult::Ok)
      std::abort();
    if (key.SetValue("", std::string(name) + " 2.0") != platform::RegResult::Ok) std::abort();
    if (key.SetValue("Chemin", folder) != platform::RegResult::Ok) std::abort();
  }
}

} // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  QApplication application(argc, argv);
  QTemporaryDir folder;
  const std::string root = folder.path().toStdString();
  // No update check may leave the machine: a closed loopback port answers at once.
  setenv("SOLVANE_UPDATE_MIRROR", "http://127.0.0.1:9/", 1);
  setenv("SOLVANE_UPDATE_SERVER", "http://127.0.0.1:9/", 1);
  setenv("XDG_RUNTIME_DIR", root.c_str(), 1);

  std::vector<Program> programs{
      {"Colorohm", "calculator", "dialog", root + "/colorohm.db"},
      {"Tallyra", "main window on the sample file", "mainwindow", root + "/tallyra.db"},
      {"KavelRepair", "first page", "wizard", root + "/wizards.db"},
      {"KavelUpdate", "first page", "wizard", root + "/wizards.db"}};
  SeedColorohm(programs[0].store, root);
  SeedTallyra(programs[1].store, root);
  SeedWizards(programs[2].store, root);

  setenv("LD_PRELOAD", PRELOAD, 1);
  bool allWithin = true;
  for (const Program& program : programs) {
    setenv("SOLVANE_REGISTRY", program.store.c_str(), 1);
    const std::string path = std::string(BIN) + "/" + program.name;
    // One start first, for the window's size the bare window takes.
    bench::StartSample probe;
    if (!bench::TimeStart(path, {}, probe)) {
      std::fprintf(stderr, "bench_startup: %s did not report its first frame\n", path.c_str());
      return 1;
    }
    std::vector<std::vector<bench::StartSample>> samples;
    const std::vector<bench::Command> commands{
        {path, {}},
        {BARE, {program.bareKind, std::to_string(probe.width), std::to_string(probe.height)}}};
    if (!bench::AlternateStarts(commands, runs, samples)) return 1;
    const std::string name = std::string(program.name) + ": " + program.window;
    const std::string bare = std::string("bare ") + program.bareKind + " " +
                             std::to_string(probe.width) + "x" + std::to_string(probe.height);
    bench::Report((name + ", first frame").c_str(), "ms", bench::Milliseconds(samples[0]));
    bench::Report((bare + ", first frame").c_str(), "ms", bench::Milliseconds(samples[1]));
    bench::Report((name + ", memory").c_str(), "MB", bench::Megabytes(samples[0]));
    bench::Report((bare + ", memory").c_str(), "MB", bench::Megabytes(samples[1]));
    const double time = bench::Median(bench::Milliseconds(samples[0])) /
                        bench::Median(bench::Milliseconds(samples[1]));
    const double memory =
        bench::Median(bench::Megabytes(samples[0])) / bench::Median(bench::Megabytes(samples[1]));
    std::printf("%s against the bare window: first frame %.2f, memory %.2f (goal: 1.3 each)\n\n",
                program.name, time, memory);
    allWithin = allWithin && time <= 1.3 && memory <= 1.3;
  }
  return allWithin ? 0 : 3;
}
