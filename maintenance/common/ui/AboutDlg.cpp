/*
 * Builds a wizard's about box from its dialog template and then fills whichever controls the
 * template holds, looked up by id. Each control is optional, and title_ and link_ stay null when
 * theirs is absent.
 */
#include "maintenance/common/ui/AboutDlg.h"

#include "maintenance/common/ui/TextLabel.h"
#include "maintenance/common/ui/WizardSheet.h"
#include "platform/maker/MakerAddresses.h"
#include "platform/resources/Resources.h"
#include "platform/ui/DialogBuilder.h"

#include <QLabel>
#include <QPushButton>

namespace maintenance {
namespace {

constexpr int kIdIcon = 1014;
constexpr int kIdTitle = 1009;
constexpr int kIdLink = 1012;
constexpr int kIdClose = 1; // IDOK

} // namespace

CAboutDlg::CAboutDlg(const platform::ResourceSet& resources, int dialogId,
                     platform::ShellActions& shell, const QCursor& handCursor, const QIcon& icon,
                     QWidget* parent)
    : QDialog(parent) {
  // Without a template the dialog stays empty; controls the builder does not know are reported as
  // a warning and the build goes on.
  if (const platform::DialogTemplate* dialog = resources.FindDialog(dialogId)) {
    setWindowTitle(QtText(dialog->caption));
    std::string unknown;
    if (!platform::DialogBuilder().BuildInto(*dialog, *this, &unknown))
      qWarning("%s", unknown.c_str());
  }
  // The size reached after building is fixed, so the box cannot be resized.
  setFixedSize(size());
  if (auto* iconControl = platform::FindControl<QLabel>(this, kIdIcon)) {
    // The icon is square and fits the control's shorter side: a 32×40 control gets a 32×32 pixmap.
    const int side = qMin(iconControl->width(), iconControl->height());
    iconControl->setPixmap(icon.pixmap(side, side));
  }
  if (auto* item = platform::FindControl<QLabel>(this, kIdTitle)) {
    title_ = CTextLabel::Attach(item, shell);
    title_->SetFontBold(true);
  }
  if (auto* item = platform::FindControl<QLabel>(this, kIdLink)) {
    link_ = CTextLabel::Attach(item, shell);
    link_->SetText(QString::fromUtf8(platform::kMakerWebAddress));
    StyleLinkLabel(*link_, handCursor, true);
  }
  // The close button accepts the dialog.
  if (auto* close = platform::FindControl<QPushButton>(this, kIdClose))
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace maintenance
