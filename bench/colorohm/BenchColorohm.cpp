// Colorohm's figures: time from process start to the first painted frame and resident memory
// (bench_colorohm_first_frame started N times), each against a bare Qt dialog of the calculator
// window's size started the same way in the same run (starts alternate, so both see the same
// machine load), then one full paint and one band redraw of the calculator window, each over
// repeated runs. Prints median and spread (min, max) and the ratios of the medians.
//   QT_QPA_PLATFORM=offscreen bench_colorohm [runs]

#include "bench/support/ProcessStart.h"
#include "colorohm/app/ColorohmApp.h"
#include "colorohm/app/ColorohmDlg.h"
#include "resources/ColorohmResources.h"

#include <QApplication>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::vector<double> TimeEach(int runs, const std::function<void()>& step) {
  std::vector<double> samples;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    step();
    samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  return samples;
}

} // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  QApplication application(argc, argv);
  colorohm::UseProgramFont();
  QTemporaryDir folder;
  const std::string store = folder.filePath("reg.db").toStdString();
  setenv("SOLVANE_REGISTRY", store.c_str(), 1);
  {
    // A store past the first start, as on every start but the first.
    platform::RegistryStore seeded(store);
    platform::RecordingMessageBoxes messages;
    colorohm::CColorohmApp app(seeded, messages, ColorohmResources(), folder.path().toStdString());
    app.InitInstance();
    app.Settings().premierDemarrage = 0;
    app.SaveSettings();
  }

  platform::RegistryStore reused(store);
  platform::RecordingMessageBoxes messages;
  colorohm::CColorohmApp app(reused, messages, ColorohmResources(), folder.path().toStdString());
  app.InitInstance();
  auto window = app.CreateCalculatorWindow();
  const QSize size = window->size();

  const std::string firstFrame =
      (std::filesystem::path(argv[0]).parent_path() / "bench_colorohm_first_frame").string();
  const std::vector<std::string> calculatorArgs{folder.path().toStdString()};
  const std::vector<std::string> bareArgs{folder.path().toStdString(), "bare",
                                          std::to_string(size.width()),
                                          std::to_string(size.height())};
  std::vector<std::vector<bench::StartSample>> samples;
  if (!bench::AlternateStarts({{firstFrame, bareArgs}, {firstFrame, calculatorArgs}}, runs,
                              samples))
    return 1;
  const std::vector<double> bareMs = bench::Milliseconds(samples[0]);
  const std::vector<double> bareMb = bench::Megabytes(samples[0]);
  const std::vector<double> startMs = bench::Milliseconds(samples[1]);
  const std::vector<double> residentMb = bench::Megabytes(samples[1]);
  bench::Report("start to first frame", "ms", startMs);
  bench::Report("bare dialog: first frame", "ms", bareMs);
  bench::Report("resident memory", "MB", residentMb);
  bench::Report("bare dialog: memory", "MB", bareMb);
  std::printf("first frame against bare dialog: %.2f (goal: at most 1.5)\n",
              bench::Median(startMs) / bench::Median(bareMs));
  std::printf("memory against bare dialog:      %.2f (goal: at most 1.3)\n",
              bench::Median(residentMb) / bench::Median(bareMb));

  window->show();
  if (!QTest::qWaitForWindowExposed(window.get())) return 1;
  bench::Report("full paint", "ms", TimeEach(runs * 10, [&] {
                  window->InvalidateAll();
                  window->repaint();
                }));
  window->repaint();
  int position = 1;
  bench::Report("band redraw", "ms", TimeEach(runs * 50, [&] {
                  position = position % 10 + 1;
                  window->BandSlider(1)->blockSignals(true);
                  window->BandSlider(1)->setValue(position);
                  window->BandSlider(1)->blockSignals(false);
                  window->RedrawBand(1);
                }));
  return 0;
}
