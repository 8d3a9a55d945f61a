/*
 * Restores one application's shortcuts when DoModal is called, without ever showing the dialog.
 * The constructor only builds the dialog from its resource template. DoModal finds the user's
 * desktop folder and hands the store, the key name and the shortcut folders to RestoreShortcuts.
 * It then reports the outcome in a message box and returns Accepted after the success message or
 * Rejected after the failure message.
 */
#include "maintenance/repair/dialogs/RaccourcisDlg.h"

#include "maintenance/common/ui/WizardSheet.h"
#include "maintenance/repair/Shortcuts.h"
#include "maintenance/repair/wizard/RepairServices.h"
#include "platform/resources/Resources.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/MessageBoxes.h"

#include <QStandardPaths>

namespace maintenance {
namespace {

constexpr int kDialogId = 143;
constexpr int kRestored = 135;
constexpr int kCheckFileMissing = 600;

} // namespace

CRaccourcisDlg::CRaccourcisDlg(RepairServices& services, std::string keyName,
                               std::string programTitle, QWidget* parent)
    : QDialog(parent),
      services_(services),
      keyName_(std::move(keyName)),
      programTitle_(std::move(programTitle)) {
  // Without a template the dialog stays empty. A build that meets controls it cannot make logs
  // what BuildInto reported in unknown, and the dialog is used anyway.
  if (const platform::DialogTemplate* dialog = services_.resources.FindDialog(kDialogId)) {
    setWindowTitle(QtText(dialog->caption));
    std::string unknown;
    if (!platform::DialogBuilder().BuildInto(*dialog, *this, &unknown))
      qWarning("%s", unknown.c_str());
  }
}

int CRaccourcisDlg::DoModal() {
  // Qt's desktop folder follows the user's user-dirs.dirs, so a French desktop is "Bureau".
  const std::string desktop =
      QStandardPaths::writableLocation(QStandardPaths::DesktopLocation).toStdString();
  const ShortcutFolders folders = UserShortcutFolders(desktop);

  // Any result other than Restored, whatever its cause, gets the same message captioned with the
  // program title. The success message is captioned with the key name instead.
  if (RestoreShortcuts(services_.store, keyName_, folders) != RestoreResult::Restored) {
    services_.messages.Show(
        {.text = services_.resources.String(kCheckFileMissing), .caption = programTitle_});
    setResult(QDialog::Rejected);
    return QDialog::Rejected;
  }
  services_.messages.Show({.text = services_.resources.String(kRestored),
                           .caption = keyName_,
                           .icon = platform::MessageIcon::Information});
  setResult(QDialog::Accepted);
  return QDialog::Accepted;
}

} // namespace maintenance
