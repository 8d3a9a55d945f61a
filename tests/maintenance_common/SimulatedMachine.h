/*
 * Implements MachineProbes from public fields, so a test sets a reading by assigning a field and
 * the predicates under test read it back through the virtual calls. Recorder fields log the
 * libraries asked for, the folders measured and the number of CPU measurements, so tests can check
 * which probes ran and in what order. DllVersion returns a version only for a name that is both in
 * libraries and in versions, so removing a library also hides its version.
 */
#pragma once
// A machine described by its readings, for running the probes' predicates and the analysis
// without touching the real one. By default it is a sound Linux machine with our libraries.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "maintenance/common/SystemProbes.h"

namespace maintenance::testing {

class SimulatedMachine : public MachineProbes {
 public:
  WinVersionCode windows = WinUnknown;
  BrowserVersion browser;
  std::set<std::string> libraries = {
      "libc.so.6",       "libm.so.6",      "libgcc_s.so.1",      "libstdc++.so.6",
      "libQt6Core.so.6", "libQt6Gui.so.6", "libQt6Widgets.so.6", "libQt6PrintSupport.so.6",
      "libchm.so.1"};
  // Only this library has a version by default; every other name reads as 0.
  std::map<std::string, uint32_t> versions = {{"libQt6Widgets.so.6", PackVersion(6, 4)}};
  bool htmlHelpRegistered = true;
  uint64_t memoryBytes = 8ull << 30;
  uint32_t cpuMHz = 2400;
  uint64_t freeDiskBytes = 100ull << 30;
  unsigned bitsPerPixel = 24;
  unsigned soundInputs = 1;

  std::vector<std::string> librariesTried;
  std::vector<std::string> diskFoldersMeasured;
  int cpuMeasurements = 0;

  WinVersionCode WindowsVersion() override { return windows; }
  BrowserVersion Browser() override { return browser; }
  bool CanLoadLibrary(const std::string& name) override {
    librariesTried.push_back(name);
    return libraries.count(name) != 0;
  }
  uint32_t DllVersion(const std::string& name) override {
    const auto it = versions.find(name);
    return libraries.count(name) && it != versions.end() ? it->second : 0;
  }
  bool HtmlHelpRegistered() override { return htmlHelpRegistered; }
  uint64_t TotalMemoryBytes() override { return memoryBytes; }
  uint32_t CpuMHz() override {
    ++cpuMeasurements;
    return cpuMHz;
  }
  uint64_t FreeDiskBytes(const std::string& folder) override {
    diskFoldersMeasured.push_back(folder);
    return freeDiskBytes;
  }
  unsigned ScreenBitsPerPixel() override { return bitsPerPixel; }
  unsigned SoundInputDevices() override { return soundInputs; }
};

} // namespace maintenance::testing
