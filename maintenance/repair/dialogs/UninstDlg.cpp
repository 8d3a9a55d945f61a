/*
 * Builds the maintenance dialog from its resource template, dresses the header and the option
 * controls, and records in choice_ the option clicked last. When the dialog is accepted, accept
 * closes it first, and then Act carries out the choice. The choice either runs the repair wizard
 * through the callback, or StartFromKey opens a program whose path it reads from a value under the
 * local-machine hive. A failure shows its message through ShowFailure and turns the dialog's
 * result to Rejected.
 */
#include "maintenance/repair/dialogs/UninstDlg.h"

#include "maintenance/common/AppRegistry.h"
#include "maintenance/common/ui/TextLabel.h"
#include "maintenance/common/ui/WizardSheet.h"
#include "maintenance/repair/Shortcuts.h"
#include "maintenance/repair/wizard/RepairServices.h"
#include "platform/maker/MakerAddresses.h"
#include "platform/registry/Registry.h"
#include "platform/resources/Resources.h"
#include "platform/shell/Shell.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/QtResources.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace maintenance {
namespace {

constexpr int kDialogId = 142;
constexpr int kProgramIconId = 128;
constexpr int kIdTitle = 1009;
constexpr int kIdSubtitle = 1033;
constexpr int kIdHeaderIcon = 1034;
constexpr int kIdBand = 1035;
constexpr int kIdRepair = 1024;
constexpr int kIdUninstall = 1025;
constexpr int kIdModify = 1026;
constexpr int kIdUpdate = 1027;
constexpr int kFirstDescription = 1029;
constexpr int kLastDescription = 1032;
// Icon controls 1036 to 1039 show the icons 144 to 147.
constexpr int kFirstOptionIconControl = 1036;
constexpr int kFirstOptionIcon = 144;
constexpr int kOptionIcons = 4;

constexpr int kUninstallerMissing = 115;
constexpr int kSetupMissing = 116;
constexpr int kUpdateWizardMissing = 117;

// Does nothing when the control or the icon is missing. The icon is drawn square at the control's
// smaller side, for example 32 pixels for a 32 by 40 label.
void ShowIcon(QLabel* control, const std::string* bytes) {
  if (!control || !bytes) return;
  const int side = qMin(control->width(), control->height());
  control->setPixmap(platform::IconOf(*bytes).pixmap(side, side));
}

} // namespace

CUninstDlg::CUninstDlg(RepairServices& services, std::string keyName, std::string programTitle,
                       std::function<void()> repairWizard, QWidget* parent)
    : QDialog(parent),
      services_(services),
      keyName_(std::move(keyName)),
      programTitle_(std::move(programTitle)),
      repairWizard_(std::move(repairWizard)) {
  if (const platform::DialogTemplate* dialog = services_.resources.FindDialog(kDialogId)) {
    setWindowTitle(QtText(dialog->caption));
    std::string unknown;
    if (!platform::DialogBuilder().BuildInto(*dialog, *this, &unknown))
      qWarning("%s", unknown.c_str());
  }
  // Fixed at the size the built controls gave it, so the user cannot resize the dialog.
  setFixedSize(size());

  if (auto* band = platform::FindControl<QLabel>(this, kIdBand)) {
    band->setAutoFillBackground(true);
    QPalette white = band->palette();
    white.setColor(QPalette::Window, Qt::white);
    band->setPalette(white);
    // Lowered beneath its siblings, so the labels and the icon drawn over the band stay visible.
    band->lower();
  }

  const std::string* programIcon = services_.resources.FindIcon(kProgramIconId);
  if (programIcon) setWindowIcon(platform::IconOf(*programIcon));
  ShowIcon(platform::FindControl<QLabel>(this, kIdHeaderIcon), programIcon);
  // Option icon control kFirstOptionIconControl + i gets icon kFirstOptionIcon + i, for i from 0
  // to 3.
  for (int i = 0; i < kOptionIcons; ++i)
    ShowIcon(platform::FindControl<QLabel>(this, kFirstOptionIconControl + i),
             services_.resources.FindIcon(kFirstOptionIcon + i));

  // The header's labels lie over the white band.
  if (auto* item = platform::FindControl<QLabel>(this, kIdTitle)) {
    CTextLabel* title = CTextLabel::Attach(item, services_.shell);
    title->SetTransparent(true);
    title->SetFontBold(true);
  }
  if (auto* item = platform::FindControl<QLabel>(this, kIdSubtitle))
    CTextLabel::Attach(item, services_.shell)->SetTransparent(true);
  for (int id = kFirstDescription; id <= kLastDescription; ++id)
    if (auto* item = platform::FindControl<QLabel>(this, id))
      CTextLabel::Attach(item, services_.shell);

  // Pairs each radio button's control id with the choice it stands for.
  const std::pair<int, Choice> options[] = {
      {kIdRepair, kRepair}, {kIdUninstall, kUninstall}, {kIdModify, kModify}, {kIdUpdate, kUpdate}};
  // Stays the default font when the repair button is missing; the options are then not made bold.
  QFont bold;
  // Checking repair at the start matches choice_'s initial kRepair, so accepting without any click
  // repairs.
  if (QRadioButton* repair = Option(kIdRepair)) {
    repair->setChecked(true);
    bold = repair->font();
    bold.setWeight(QFont::Bold);
  }
  for (const auto& [id, choice] : options) {
    QRadioButton* option = Option(id);
    if (!option) continue;
    option->setFont(bold);
    // Only a click updates choice_. The setChecked call above emits no clicked signal, which is
    // why choice_ starts at kRepair.
    connect(option, &QRadioButton::clicked, this, [this, choice = choice] { choice_ = choice; });
  }

  if (auto* next = platform::FindControl<QPushButton>(this, QDialog::Accepted))
    connect(next, &QPushButton::clicked, this, &QDialog::accept);
  if (auto* cancel = platform::FindControl<QPushButton>(this, 2))
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QRadioButton* CUninstDlg::Option(int controlId) const {
  return platform::FindControl<QRadioButton>(this, controlId);
}

CTextLabel* CUninstDlg::Label(int controlId) const {
  return platform::FindControl<CTextLabel>(this, controlId);
}

// QDialog::accept sets the result to Accepted and hides the dialog before Act runs, so the repair
// wizard opens only after this dialog has left the screen. A failed action then changes the result
// to Rejected before control returns to exec, which therefore reports Rejected.
void CUninstDlg::accept() {
  QDialog::accept();
  if (!Act()) setResult(QDialog::Rejected);
}

bool CUninstDlg::Act() {
  // For a key name Foo, the path is kRepairRootKey followed by "\Foo".
  const std::string appKey = std::string(kRepairRootKey) + "\\" + keyName_;
  switch (choice_) {
    case kRepair:
      if (repairWizard_) repairWizard_();
      return true;
    case kUninstall:
      return StartFromKey(appKey, kUninstallerValue, {}, kUninstallerMissing);
    case kModify:
      return StartFromKey(appKey, "Installation", "/repair", kSetupMissing);
    case kUpdate:
      // No application named: the update wizard looks for updates of them all.
      return StartFromKey(std::string(kUpdateRootKey), "Chemin", {}, kUpdateWizardMissing);
  }
  // Reached only for a choice_ outside the four enumerators.
  return false;
}

bool CUninstDlg::StartFromKey(const std::string& keyPath, std::string_view value,
                              const std::string& params, int failureMessage) {
  platform::RegKey key;
  std::string path;
  // The conditions short-circuit: a key that will not open, an absent value, or a failed shell
  // open all lead to the same failure message. The value read is turned into a file-system path
  // before it is opened with params.
  if (services_.store.OpenKey(platform::Hive::LocalMachine, keyPath, platform::KeyAccess::Read,
                              key) != platform::RegResult::Ok ||
      !ReadStringValue(key, value, path) ||
      !platform::ShellSucceeded(services_.shell.Open(FileSystemPath(path), params))) {
    ShowFailure(failureMessage);
    return false;
  }
  return true;
}

void CUninstDlg::ShowFailure(int id) {
  std::string text = services_.resources.String(id);
  // Only the first "%1" is replaced by the maker's web address. A text without "%1" is shown as it
  // is.
  if (const size_t at = text.find("%1"); at != std::string::npos)
    text.replace(at, 2, platform::kMakerWebAddress);
  services_.messages.Show({.text = std::move(text), .caption = programTitle_});
}

} // namespace maintenance
