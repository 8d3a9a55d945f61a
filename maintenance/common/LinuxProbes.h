#pragma once
// The probes measured on the running Linux machine. Windows-only facts have no Linux reading:
// the Windows version reads as unknown and the browser version as 0.0.0. Libraries are looked
// for as the dynamic loader would and never loaded, memory comes from sysinfo, free space from
// statvfs of the folder given (free blocks, not only those available to the user), sound input
// devices from ALSA's capture PCMs.
//
// The screen depth needs a display, which this library does not reach: the program hands in a
// function that reads it (ui/ScreenDepth.h for programs with a QGuiApplication).

#include <cstdint>
#include <functional>
#include <string>

#include "maintenance/common/SystemProbes.h"
#include "platform/registry/Registry.h"

namespace maintenance {

// Always false with 0.0.0: there is no shell browser library on Linux.
[[nodiscard]] bool GetBrowserVersion(BrowserVersion& version);

// Whether the loader would find a shared object for this machine by that name, found as
// SharedLibrary.h describes; nothing is loaded, so nothing of the library runs.
[[nodiscard]] bool CanLoadLibrary(const std::string& cp1252Name);

// A shared library's version is its file's: the numbers after ".so." in the name of the file the
// loader would pick, symbolic links resolved (libQt6Widgets.so.6 -> ...so.6.4.2 gives 6.4). 0
// when it is not found or its file name carries no version. Nothing is loaded.
uint32_t GetDllVersion(const std::string& cp1252Name);

// The help viewer's component key under HKEY_CLASSES_ROOT opens with full access and has a
// non-empty default value.
[[nodiscard]] bool IsHtmlHelpRegistered(platform::RegistryStore& store);

uint64_t TotalMemoryBytes();

// Processor frequency in MHz: time-stamp-counter cycles over a busy wait timed by the monotonic
// clock, divided by the time the clock saw pass around them. The priority is left as it is: a
// real-time busy wait would hold a processor away from everything else. 0 when repetitions or
// waitMs is 0. Without a time-stamp counter the cpufreq maximum stands in.
uint32_t MeasureCpuMHz(unsigned repetitions, unsigned waitMs);

// Free bytes of the file system holding the folder (the current directory when empty), free
// blocks rather than those available to the user; 0 when the query fails.
uint64_t FreeDiskBytes(const std::string& cp1252Folder);

unsigned SoundInputDevices();

class LinuxMachineProbes : public MachineProbes {
 public:
  // store may be null (no store: the help viewer is not registered); screenDepth may be empty
  // (no screen: depth 0).
  LinuxMachineProbes(platform::RegistryStore* store, std::function<unsigned()> screenDepth);

  WinVersionCode WindowsVersion() override;
  BrowserVersion Browser() override;
  bool CanLoadLibrary(const std::string& name) override;
  uint32_t DllVersion(const std::string& name) override;
  bool HtmlHelpRegistered() override;
  uint64_t TotalMemoryBytes() override;
  uint32_t CpuMHz() override;
  uint64_t FreeDiskBytes(const std::string& folder) override;
  unsigned ScreenBitsPerPixel() override;
  unsigned SoundInputDevices() override;

 private:
  platform::RegistryStore* store_;
  std::function<unsigned()> screenDepth_;
};

} // namespace maintenance
