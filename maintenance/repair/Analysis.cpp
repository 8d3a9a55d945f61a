#include "maintenance/repair/Analysis.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "maintenance/common/CheckFile.h"
#include "maintenance/repair/VersionTokens.h"
#include "platform/text/Text.h"

namespace maintenance {

namespace {

enum class Test {
  Vb6Runtime,
  CommonControls,
  Mfc6Runtime,
  Mfc7Runtime,
  Vc6Runtime,
  Vc7Runtime,
  HtmlHelp,
  FreeDisk,
  Colours,
  CpuFrequency,
  Memory,
  SoundCard,
  BrowserVersion,
  Windows95,
  WindowsNt,
  ExtraSystemFile,
};

struct Requirement {
  std::string_view key;
  Test test;
  ErrorTitleId title;
};

// In the order every line is tried; a line matches at most one key.
constexpr Requirement kRequirements[] = {
    {"NEEDVB6RUNTIME", Test::Vb6Runtime, ErrVb6Runtime},
    {"NEEDCOMCTRL", Test::CommonControls, ErrCommonControls},
    {"NEEDMFC6RUNTIME", Test::Mfc6Runtime, ErrMfc6Runtime},
    {"NEEDMFC7RUNTIME", Test::Mfc7Runtime, ErrMfc7Runtime},
    {"NEEDVC6RUNTIME", Test::Vc6Runtime, ErrVc6Runtime},
    {"NEEDVC7RUNTIME", Test::Vc7Runtime, ErrVc7Runtime},
    {"NEEDHTMLHELP", Test::HtmlHelp, ErrHtmlHelp},
    {"DISQUEMINI=", Test::FreeDisk, ErrFreeDisk},
    {"ECRANMINI=", Test::Colours, ErrColours},
    {"FREQUENCEMINI=", Test::CpuFrequency, ErrCpuFrequency},
    {"RAMMINI=", Test::Memory, ErrMemory},
    {"NEEDSON", Test::SoundCard, ErrSoundCard},
    {"VERSIONIEMINI=", Test::BrowserVersion, ErrBrowserVersion},
    {"WINDOWSMINI=", Test::Windows95, ErrWindowsVersion},
    {"WINDOWSNTMINI=", Test::WindowsNt, ErrWindowsVersion},
    // A missing extra library is reported as an unsuitable Windows.
    {"NEEDEXTRASYSFILE=", Test::ExtraSystemFile, ErrWindowsVersion},
};

// What one line's check read from the machine.
struct Readings {
  std::vector<std::string> missing; // libraries not found, in the order tried
  uint64_t memoryBytes = 0;
  uint64_t freeDiskBytes = 0;
  unsigned bitsPerPixel = 0;
  unsigned soundInputs = 0;
  uint32_t dllVersion = 0;
  bool helpRegistered = true;
  BrowserVersion browser;
};

// The probes, keeping what each line's check reads for the facts of its error.
class ReadingProbes : public MachineProbes {
 public:
  explicit ReadingProbes(MachineProbes& probes) : probes_(probes) {}

  Readings read;

  WinVersionCode WindowsVersion() override { return probes_.WindowsVersion(); }
  BrowserVersion Browser() override { return read.browser = probes_.Browser(); }
  bool CanLoadLibrary(const std::string& name) override {
    const bool found = probes_.CanLoadLibrary(name);
    if (!found) read.missing.push_back(name);
    return found;
  }
  uint32_t DllVersion(const std::string& name) override {
    return read.dllVersion = probes_.DllVersion(name);
  }
  bool HtmlHelpRegistered() override { return read.helpRegistered = probes_.HtmlHelpRegistered(); }
  uint64_t TotalMemoryBytes() override { return read.memoryBytes = probes_.TotalMemoryBytes(); }
  uint32_t CpuMHz() override { return probes_.CpuMHz(); }
  uint64_t FreeDiskBytes(const std::string& folder) override {
    return read.freeDiskBytes = probes_.FreeDiskBytes(folder);
  }
  unsigned ScreenBitsPerPixel() override {
    return read.bitsPerPixel = probes_.ScreenBitsPerPixel();
  }
  unsigned SoundInputDevices() override { return read.soundInputs = probes_.SoundInputDevices(); }

 private:
  MachineProbes& probes_;
};

// The machine as one analysis sees it. The processor frequency is the same for every line and
// costs a 50 ms busy wait, so it is measured at the first line that asks and then reused.
struct Machine {
  ReadingProbes& probes;
  const std::string& diskFolder;
  std::optional<uint32_t> cpuMHz;

  uint32_t CpuMHz() {
    if (!cpuMHz) cpuMHz = probes.CpuMHz();
    return *cpuMHz;
  }
};

// The library name as found in the folder loading the applications leaves current (that of the
// last application loaded, the application's own in a single-application run), which Windows
// searches too; empty when there is no such folder or the name is already absolute.
std::string InCurrentFolder(const std::string& folder, std::string_view name) {
  if (folder.empty() || name.empty() || name.front() == '/' || name.front() == '\\') return {};
  const bool separated = folder.back() == '/' || folder.back() == '\\';
  return folder + (separated ? "" : "/") + std::string(name);
}

// value is the upper-cased rest of the line; writtenValue the same bytes in the case the file
// has them, which a library name needs on a case-sensitive file system.
// Thresholds are unsigned: a negative number reads as a huge one.
uint32_t Threshold(std::string_view value) {
  return static_cast<uint32_t>(platform::AtoiPrefix(value));
}

bool Passes(Test test, std::string_view value, std::string_view writtenValue, Machine& machine) {
  MachineProbes& probes = machine.probes;
  const auto number = [value] { return Threshold(value); };
  switch (test) {
    case Test::Vb6Runtime:
      return HasVb6Runtime(probes);
    case Test::CommonControls:
      return HasCommonControls471(probes);
    case Test::Mfc6Runtime:
      return HasMfc6Runtime(probes);
    case Test::Mfc7Runtime:
      return HasMfc7Runtime(probes);
    case Test::Vc6Runtime:
      return HasVc6Runtime(probes);
    case Test::Vc7Runtime:
      return HasVc7Runtime(probes);
    case Test::HtmlHelp:
      return HasHtmlHelp(probes);
    case Test::FreeDisk:
      return HasFreeDiskMB(probes, machine.diskFolder, number());
    case Test::Colours:
      return HasColours(probes, number());
    case Test::CpuFrequency:
      return HasCpuMHz(machine.CpuMHz(), number());
    case Test::Memory:
      return HasMemoryMB(probes, number());
    case Test::SoundCard:
      return HasSoundCard(probes);
    case Test::BrowserVersion:
      return !VersionIeMiniFails(value, probes.Browser());
    case Test::Windows95:
      return !WindowsMiniFails(value, probes.WindowsVersion());
    case Test::WindowsNt:
      return !WindowsNtMiniFails(value, probes.WindowsVersion());
    case Test::ExtraSystemFile: {
      if (probes.CanLoadLibrary(std::string(writtenValue))) return true;
      const std::string inFolder = InCurrentFolder(machine.diskFolder, writtenValue);
      return !inFolder.empty() && probes.CanLoadLibrary(inFolder);
    }
  }
  return true;
}

std::string VersionText(uint32_t packed) {
  return std::to_string(packed >> 16) + "." + std::to_string(packed & 0xFFFF);
}

// What the line asked and what the readings of its check gave.
ErrorFacts FactsOf(Test test, std::string_view line, std::string_view value,
                   std::string_view written, Machine& machine) {
  const Readings& read = machine.probes.read;
  ErrorFacts facts;
  facts.requirement = platform::Trim(line);
  facts.required = std::to_string(Threshold(value));
  switch (test) {
    case Test::Memory:
      facts.kind = FactKind::Megabytes;
      facts.measured = std::to_string(read.memoryBytes >> 20);
      break;
    case Test::FreeDisk:
      facts.kind = FactKind::FreeMegabytes;
      facts.measured = std::to_string(read.freeDiskBytes >> 20);
      facts.folder = machine.diskFolder;
      break;
    case Test::CpuFrequency:
      facts.kind = FactKind::Frequency;
      facts.measured = std::to_string(machine.CpuMHz());
      break;
    case Test::Colours:
      facts.kind = FactKind::Colours;
      facts.measured = read.bitsPerPixel < 64 ? std::to_string(uint64_t{1} << read.bitsPerPixel)
                                              : "2^" + std::to_string(read.bitsPerPixel);
      break;
    case Test::SoundCard:
      facts.kind = FactKind::SoundDevices;
      facts.required = "1";
      facts.measured = std::to_string(read.soundInputs);
      break;
    case Test::BrowserVersion:
      facts.kind = FactKind::Version;
      facts.required = platform::Trim(written);
      facts.measured = std::to_string(read.browser.major) + "." +
                       std::to_string(read.browser.minor) + "." +
                       std::to_string(read.browser.build);
      break;
    case Test::CommonControls:
      facts.kind = FactKind::Version;
      facts.required = VersionText(PackVersion(4, 71));
      facts.measured = VersionText(read.dllVersion);
      facts.missing = {std::string(kCommonControlsLibrary)};
      break;
    case Test::Windows95:
    case Test::WindowsNt:
      facts.kind = FactKind::Windows;
      facts.required = platform::Trim(written);
      facts.measured.clear();
      break;
    case Test::ExtraSystemFile:
      facts.kind = FactKind::Files;
      facts.required.clear();
      facts.missing = {std::string(platform::Trim(written))};
      facts.folder = machine.diskFolder;
      break;
    default: // the run-time sets and the help viewer
      facts.kind = FactKind::Files;
      facts.required.clear();
      facts.missing = read.missing;
      facts.helpUnregistered = !read.helpRegistered;
      break;
  }
  return facts;
}

void AnalyseLine(std::string_view line, int appIndex, ErrorList& errors, Machine& machine) {
  const std::string normalised = NormaliseRequirementLine(line);
  for (const Requirement& requirement : kRequirements) {
    if (!normalised.starts_with(requirement.key)) continue;
    // Upper-casing keeps every byte in place, so the trimmed line lines up with the normalised one.
    const std::string_view written = platform::Trim(line).substr(requirement.key.size());
    const std::string_view value = std::string_view(normalised).substr(requirement.key.size());
    machine.probes.read = {};
    if (!Passes(requirement.test, value, written, machine))
      AddError(errors, appIndex, requirement.title, DescriptionId(requirement.title), "",
               FactsOf(requirement.test, line, value, written, machine));
    return;
  }
}

} // namespace

void AnalyseApplications(const AppTable& table, ErrorList& errors, bool singleApplication,
                         MachineProbes& probes, const std::atomic<bool>* stop) {
  if (table.count == 0)
    AddError(errors, 0, ErrCheckFileMissing, DescriptionId(ErrCheckFileMissing), "");
  // Once the list is full every further error would be dropped, so reading on changes nothing.
  const auto done = [&errors, stop] {
    return errors.count >= kErrorListCapacity || (stop && stop->load(std::memory_order_relaxed));
  };
  ReadingProbes reading(probes);
  Machine machine{reading, table.diskFolder, std::nullopt};
  for (int i = 0; i < table.count && !done(); ++i) {
    const AppRecord& app = table.records[i];
    if (!app.selected && !singleApplication) continue;
    CheckFileReader reader;
    if (!reader.Open(app.checkFile)) {
      AddError(errors, i, ErrCheckFileMissing, DescriptionId(ErrCheckFileMissing), "");
      continue;
    }
    std::string line;
    while (!done() && reader.ReadLine(line)) AnalyseLine(line, i, errors, machine);
  }
}

} // namespace maintenance
