#include "maintenance/repair/wizard/PageAnalyse.h"

#include "maintenance/common/SystemProbes.h"
#include "maintenance/common/ui/TextLabel.h"
#include "maintenance/repair/Analysis.h"
#include "maintenance/repair/PackageLookup.h"
#include "platform/resources/Resources.h"
#include "platform/ui/MessageBoxes.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QPointer>

#include <atomic>
#include <chrono>
#include <thread>

namespace maintenance {
namespace {

constexpr int kIdLabel = 1009;
constexpr int kIdAnimation = 1019;
constexpr int kBitmapAnimation = 1;
constexpr int kStringTitle = 108;
constexpr int kStringSubtitle = 133;
constexpr int kStringSufficient = 136;
// Naming the packages of missing libraries may delay the errors page by this much at most.
constexpr std::chrono::milliseconds kPackageLookupBudget{500};

// The probes as the analysis sees them from its worker thread. The screen and the settings store
// belong to the window's thread, so the two probes that read them are run there, the window's
// thread waiting in its event loop meanwhile; the others measure the machine directly.
template <class F>
auto OnWindowThread(F probe) {
  decltype(probe()) result{};
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [&] { result = probe(); }, Qt::BlockingQueuedConnection);
  return result;
}

class WorkerProbes : public MachineProbes {
 public:
  explicit WorkerProbes(MachineProbes& probes) : probes_(probes) {}

  WinVersionCode WindowsVersion() override { return probes_.WindowsVersion(); }
  BrowserVersion Browser() override { return probes_.Browser(); }
  bool CanLoadLibrary(const std::string& name) override { return probes_.CanLoadLibrary(name); }
  uint32_t DllVersion(const std::string& name) override { return probes_.DllVersion(name); }
  bool HtmlHelpRegistered() override {
    return OnWindowThread([this] { return probes_.HtmlHelpRegistered(); });
  }
  uint64_t TotalMemoryBytes() override { return probes_.TotalMemoryBytes(); }
  uint32_t CpuMHz() override { return probes_.CpuMHz(); }
  uint64_t FreeDiskBytes(const std::string& folder) override {
    return probes_.FreeDiskBytes(folder);
  }
  unsigned ScreenBitsPerPixel() override {
    return OnWindowThread([this] { return probes_.ScreenBitsPerPixel(); });
  }
  unsigned SoundInputDevices() override { return probes_.SoundInputDevices(); }

 private:
  MachineProbes& probes_;
};

} // namespace

CPageAnalyse::CPageAnalyse(CWizardSheet& sheet, const AppTable& table, ErrorList& errors,
                           bool singleApplication, MachineProbes& probes, bool silent)
    : CWizardPage(sheet, kDialogAnalysis, Kind::Interior, 0, kStringTitle, kStringSubtitle),
      table_(table),
      errors_(errors),
      singleApplication_(singleApplication),
      probes_(probes),
      silent_(silent) {}

void CPageAnalyse::OnInitDialog() {
  if ((label_ = AttachLabel(kIdLabel))) {
    label_->SetFontBold(true);
    label_->SetFontSize(9);
  }
  animation_.Open(Control<QLabel>(kIdAnimation), sheet_.Bitmap(kBitmapAnimation));
}

bool CPageAnalyse::OnSetActive() {
  animation_.Play();
  if (!started_) {
    started_ = true;
    // Once the page is on screen, so that the analysis runs under it.
    QMetaObject::invokeMethod(this, &CPageAnalyse::Run, Qt::QueuedConnection);
  }
  return true;
}

void CPageAnalyse::Run() {
  analysing_ = true;
  WorkerProbes probes(probes_);
  QEventLoop loop;
  // Closing the wizard stops the analysis before its next line, so that the program ends with
  // its window rather than running on unseen.
  std::atomic<bool> stop{false};
  connect(&sheet_, &QDialog::finished, &loop, [&stop] { stop = true; });
  std::thread worker([&] {
    AnalyseApplications(table_, errors_, singleApplication_, probes, &stop);
    if (!stop) AddPackages(errors_, PackageSources::OfThisSystem(), kPackageLookupBudget);
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  loop.exec();
  worker.join();
  analysing_ = false;
  animation_.Stop();
  emit AnalysisFinished();

  // Cancelled while the analysis ran: the sheet is already closing.
  if (!sheet_.isVisible() || sheet_.currentPage() != this) return;
  if (!singleApplication_ || errors_.count != 0) {
    sheet_.next();
    return;
  }
  if (!silent_) {
    sheet_.Messages().Show(
        {.text = sheet_.Resources().String(kStringSufficient),
         .caption = table_.count > 0 ? table_.records[0].displayName : std::string(),
         .icon = platform::MessageIcon::Information},
        &sheet_);
  }
  sheet_.EndSheet(QDialog::Accepted);
}

} // namespace maintenance
