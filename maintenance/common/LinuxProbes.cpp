/*
 * Measures machine facts on Linux for the MachineProbes interface. Free functions take each
 * measurement: library lookup through the process's search path, memory from sysinfo, free space
 * from statvfs, ALSA capture devices, and a processor-frequency timing. LinuxMachineProbes
 * forwards its overrides to them, adding the store and screen-depth function it was given. The
 * frequency comes from the time-stamp counter on x86 builds and from the cpufreq maximum
 * elsewhere.
 */
#include "maintenance/common/LinuxProbes.h"

#include <alsa/asoundlib.h>
#include <sys/statvfs.h>
#include <sys/sysinfo.h>
#include <time.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#define SOLVANE_HAS_TSC 1
#endif

#include "maintenance/common/AppRegistry.h"
#include "maintenance/common/SharedLibrary.h"
#include "platform/text/Text.h"

namespace maintenance {

namespace {

// "libfoo.so.6.4.2" -> 6.4; 0 without a version after ".so.".
uint32_t VersionFromFileName(const std::string& fileName) {
  // rfind takes the last ".so.". Example: "libfoo.so.6.4.2" gives major 6, with end left at
  // ".4.2", then minor 4; any third number is ignored.
  const size_t so = fileName.rfind(".so.");
  if (so == std::string::npos) return 0;
  const char* text = fileName.c_str() + so + 4;
  char* end = nullptr;
  const unsigned long major = std::strtoul(text, &end, 10);
  // No digit right after ".so." means no version, so 0.
  if (end == text) return 0;
  unsigned long minor = 0;
  if (*end == '.') minor = std::strtoul(end + 1, nullptr, 10);
  return PackVersion(static_cast<uint32_t>(major), static_cast<uint32_t>(minor));
}

} // namespace

bool GetBrowserVersion(BrowserVersion& version) {
  version = BrowserVersion();
  return false;
}

bool CanLoadLibrary(const std::string& cp1252Name) {
  std::string path;
  return FindSharedLibrary(FileSystemPath(cp1252Name), LibrarySearchPath::OfThisProcess(), path);
}

uint32_t GetDllVersion(const std::string& cp1252Name) {
  std::string path;
  if (!FindSharedLibrary(FileSystemPath(cp1252Name), LibrarySearchPath::OfThisProcess(), path))
    return 0;
  std::error_code error;
  // canonical resolves symbolic links, so a link name yields the version in the real file's name;
  // a broken link gives 0.
  const std::filesystem::path file = std::filesystem::canonical(path, error);
  return error ? 0 : VersionFromFileName(file.filename().string());
}

bool IsHtmlHelpRegistered(platform::RegistryStore& store) {
  platform::RegKey key;
  if (store.OpenKey(platform::Hive::ClassesRoot,
                    "CLSID\\{ADB880A4-D8FF-11CF-9377-00AA003B7A11}\\InprocServer32",
                    platform::KeyAccess::Full, key) != platform::RegResult::Ok)
    return false;
  std::string server;
  // A default value that is present but empty counts as not registered.
  return ReadStringValue(key, "", server) && !server.empty();
}

uint64_t TotalMemoryBytes() {
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return 0;
  // totalram counts units of mem_unit bytes, so the product is in bytes.
  return static_cast<uint64_t>(info.totalram) * info.mem_unit;
}

namespace {

#ifdef SOLVANE_HAS_TSC
constexpr int64_t kCounterFrequency = 1'000'000'000; // the monotonic clock counts nanoseconds

int64_t CounterNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * kCounterFrequency + now.tv_nsec;
}

void BusyWait(unsigned waitMs) {
  // Example: waitMs 50 gives 1'000'000'000 / 1000 * 50 = 50'000'000 ns.
  const int64_t target = kCounterFrequency / 1000 * waitMs;
  const int64_t start = CounterNow();
  while (CounterNow() - start < target) {
  }
}
#else
uint32_t CpuFreqMaximumMHz() {
  std::ifstream file("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
  uint64_t kHz = 0;
  file >> kHz;
  return static_cast<uint32_t>(kHz / 1000);
}
#endif

} // namespace

uint32_t MeasureCpuMHz(unsigned repetitions, unsigned waitMs) {
  if (repetitions == 0 || waitMs == 0) return 0;
#ifdef SOLVANE_HAS_TSC
  // Cycles are divided by the time that really passed around them, not by the time asked for:
  // without real-time priority the thread may be preempted before or after the wait, and the
  // counter keeps running meanwhile.
  uint64_t cycles = 0;
  int64_t elapsedNs = 0;
  for (unsigned i = 0; i < repetitions; ++i) {
    const int64_t start = CounterNow();
    const uint64_t before = __rdtsc();
    BusyWait(waitMs);
    const uint64_t after = __rdtsc();
    elapsedNs += CounterNow() - start;
    cycles += after - before;
  }
  // A clock that did not move would mean a division by zero, so 0 is answered instead.
  if (elapsedNs <= 0) return 0;
  // Cycles times 1000 over nanoseconds is cycles per microsecond, which is MHz: 150'000'000 cycles
  // over 50'000'000 ns gives 3000.
  return static_cast<uint32_t>(cycles * 1000 / static_cast<uint64_t>(elapsedNs));
#else
  return CpuFreqMaximumMHz();
#endif
}

uint64_t FreeDiskBytes(const std::string& cp1252Folder) {
  const std::string path = cp1252Folder.empty() ? "." : FileSystemPath(cp1252Folder);
  struct statvfs info {};
  if (statvfs(path.c_str(), &info) != 0) return 0;
  // f_bfree counts blocks of f_frsize bytes, including those reserved for the superuser.
  return static_cast<uint64_t>(info.f_bfree) * info.f_frsize;
}

unsigned SoundInputDevices() {
  snd_pcm_info_t* rawInfo = nullptr;
  if (snd_pcm_info_malloc(&rawInfo) != 0) return 0;
  const std::unique_ptr<snd_pcm_info_t, void (*)(snd_pcm_info_t*)> info(rawInfo, snd_pcm_info_free);
  unsigned count = 0;
  int card = -1;
  // snd_card_next starts from -1 and sets card to -1 after the last card, which ends the loop. A
  // card whose control cannot be opened is skipped.
  while (snd_card_next(&card) == 0 && card >= 0) {
    const std::string name = "hw:" + std::to_string(card);
    snd_ctl_t* control = nullptr;
    if (snd_ctl_open(&control, name.c_str(), 0) < 0) continue;
    int device = -1;
    // Each PCM device is asked about its capture stream on subdevice 0, and only devices that
    // answer are counted, so a playback-only device adds nothing.
    while (snd_ctl_pcm_next_device(control, &device) == 0 && device >= 0) {
      snd_pcm_info_set_device(info.get(), static_cast<unsigned>(device));
      snd_pcm_info_set_subdevice(info.get(), 0);
      snd_pcm_info_set_stream(info.get(), SND_PCM_STREAM_CAPTURE);
      if (snd_ctl_pcm_info(control, info.get()) >= 0) ++count;
    }
    snd_ctl_close(control);
  }
  return count;
}

LinuxMachineProbes::LinuxMachineProbes(platform::RegistryStore* store,
                                       std::function<unsigned()> screenDepth)
    : store_(store), screenDepth_(std::move(screenDepth)) {}

WinVersionCode LinuxMachineProbes::WindowsVersion() {
  std::string text;
  WinVersionCode code = WinUnknown;
  // code starts as WinUnknown, which is what is answered if GetWindowsVersion leaves it unchanged.
  GetWindowsVersion(text, code);
  return code;
}

BrowserVersion LinuxMachineProbes::Browser() {
  // A version that cannot be read is 0.0.0, as the checks expect.
  BrowserVersion version;
  return GetBrowserVersion(version) ? version : BrowserVersion{};
}

bool LinuxMachineProbes::CanLoadLibrary(const std::string& name) {
  return maintenance::CanLoadLibrary(name);
}

uint32_t LinuxMachineProbes::DllVersion(const std::string& name) { return GetDllVersion(name); }

bool LinuxMachineProbes::HtmlHelpRegistered() { return store_ && IsHtmlHelpRegistered(*store_); }

uint64_t LinuxMachineProbes::TotalMemoryBytes() { return maintenance::TotalMemoryBytes(); }

// Each call times one repetition of a 50 ms wait.
uint32_t LinuxMachineProbes::CpuMHz() { return MeasureCpuMHz(1, 50); }

uint64_t LinuxMachineProbes::FreeDiskBytes(const std::string& folder) {
  return maintenance::FreeDiskBytes(folder);
}

unsigned LinuxMachineProbes::ScreenBitsPerPixel() { return screenDepth_ ? screenDepth_() : 0; }

unsigned LinuxMachineProbes::SoundInputDevices() { return maintenance::SoundInputDevices(); }

} // namespace maintenance
