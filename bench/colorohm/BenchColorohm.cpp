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

void Report(const char* what, const char* unit, std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  const double median = samples[samples.size() / 2];
  std::printf("%-28s median %9.3f %s   min %9.3f   max %9.3f   (%zu runs)\n", what, median, unit,
              samples.front(), samples.back(), samples.size());
}

// One start of the first-frame program: its elapsed ms and resident kB, or false.
bool TimeOneStart(const std::string& program, const std::vector<std::string>& args, double& ms,
                  double& kb) {
  std::string out;
  long long startNs = 0;
  if (!bench::RunFromStart(program, args, out, startNs)) return false;
  long long paintedNs = 0;
  long residentKb = 0;
  if (std::sscanf(out.c_str(), "%lld %ld", &paintedNs, &residentKb) != 2) return false;
  ms = static_cast<double>(paintedNs - startNs) / 1e6;
  kb = static_cast<double>(residentKb);
  return true;
}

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
  std::vector<double> startMs, residentMb, bareMs, bareMb;
  for (int i = 0; i < runs; ++i) {
    double ms = 0, kb = 0, bms = 0, bkb = 0;
    if (!TimeOneStart(firstFrame, bareArgs, bms, bkb) ||
        !TimeOneStart(firstFrame, calculatorArgs, ms, kb)) {
      std::fprintf(stderr, "bench_colorohm: %s did not report its first frame\n",
                   firstFrame.c_str());
      return 1;
    }
    startMs.push_back(ms);
    residentMb.push_back(kb / 1024.0);
    bareMs.push_back(bms);
    bareMb.push_back(bkb / 1024.0);
  }
  Report("start to first frame", "ms", startMs);
  Report("bare dialog: first frame", "ms", bareMs);
  Report("resident memory", "MB", residentMb);
  Report("bare dialog: memory", "MB", bareMb);
  std::printf("first frame against bare dialog: %.2f (goal: at most 1.5)\n",
              bench::Median(startMs) / bench::Median(bareMs));
  std::printf("memory against bare dialog:      %.2f (goal: at most 1.3)\n",
              bench::Median(residentMb) / bench::Median(bareMb));

  window->show();
  if (!QTest::qWaitForWindowExposed(window.get())) return 1;
  Report("full paint", "ms", TimeEach(runs * 10, [&] {
           window->InvalidateAll();
           window->repaint();
         }));
  window->repaint();
  int position = 1;
  Report("band redraw", "ms", TimeEach(runs * 50, [&] {
           position = position % 10 + 1;
           window->BandSlider(1)->blockSignals(true);
           window->BandSlider(1)->setValue(position);
           window->BandSlider(1)->blockSignals(false);
           window->RedrawBand(1);
         }));
  return 0;
}
