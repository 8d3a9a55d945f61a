#include "colorohm/app/AboutDlg.h"

#include "colorohm/app/ColorohmApp.h"
#include "colorohm/app/Companion.h"
#include "colorohm/app/QtResources.h"
#include "maintenance/common/ui/TextLabel.h"
#include "platform/maker/MakerAddresses.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/QtResources.h"
#include "platform/ui/QtText.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace colorohm {

namespace {

// The picture's id is also the id of the bitmap resource it shows.
constexpr int kIdPicture = 192;
constexpr int kIdCopyright = 1102;
constexpr int kIdVersion = 1103;
constexpr int kIdWebLink = 1105;
constexpr int kIdEmail = 1100;
constexpr int kIdDonate = 1107;
constexpr int kIdClose = 1;
// Every ReadVersionInfo call in this file reads this same block.
constexpr char kVersionBlock[] = "040C04E4";

// The label just before a control in the template names it when it has no access key to make it
// the control's buddy ("Courriel :" before the address).
void NameFromLabelBefore(QWidget& control) {
  // The label must be the sibling just before the control in the parent's child list; a control
  // listed first, or one following a non-label, is left unnamed.
  const QObjectList& siblings = control.parentWidget()->children();
  const qsizetype at = siblings.indexOf(&control);
  const auto* label = at > 0 ? qobject_cast<const QLabel*>(siblings[at - 1]) : nullptr;
  if (!label) return;
  QString name = label->text();
  while (name.endsWith(QLatin1Char(':')) || name.endsWith(QLatin1Char(' '))) name.chop(1);
  control.setAccessibleName(name);
}

} // namespace

CAProposDlg::CAProposDlg(CColorohmApp& app, QWidget* owner) : QDialog(owner), app_(app) {
  ProgramResources& resources = app.Resources();
  const platform::ResourceSet& own = resources.BuiltIn();
  // Without a template nothing is built and no title is set; every lookup below is checked, so the
  // dialog still opens, empty.
  if (const platform::DialogTemplate* dialog = resources.FindDialog(kDialogAbout)) {
    std::string unknown;
    // A failed build only logs the builder's message; the dialog still opens with whatever was
    // built.
    if (!platform::DialogBuilder().BuildInto(*dialog, *this, &unknown))
      qWarning("%s", unknown.c_str());
    // The title is the template's caption, one space, then the ProductName string.
    setWindowTitle(
        platform::ToQt(dialog->caption + " " +
                       platform::ReadVersionInfo(own, kVersionBlock, "ProductName").value));
  }
  // Fixes the window at the size the template gave it.
  setFixedSize(size());
  // Dereferenced without a check: the services must hold a shell before the dialog is built.
  platform::ShellActions& shell = *app.Outside().shell;

  if (auto* picture = platform::FindControl<QLabel>(this, kIdPicture)) {
    // A missing bitmap leaves the label as the template built it; scaled contents stretch any
    // picture to the label's size.
    if (const std::string* bytes = resources.FindBitmap(kIdPicture))
      picture->setPixmap(QPixmap::fromImage(platform::ImageOf(*bytes)));
    picture->setScaledContents(true);
  }
  if (auto* item = platform::FindControl<QLabel>(this, kIdVersion)) {
    version_ = maintenance::CTextLabel::Attach(item, shell);
    // The text is "Version ", the display version, the Date string in parentheses and a trailing
    // space.
    version_->SetText(platform::ToQt("Version " + ProgramDisplayVersion(app) + " (" +
                                     platform::ReadVersionInfo(own, kVersionBlock, "Date").value +
                                     ")" + " "));
  }
  if (auto* item = platform::FindControl<QLabel>(this, kIdCopyright)) {
    copyright_ = maintenance::CTextLabel::Attach(item, shell);
    copyright_->SetText(
        platform::ToQt(platform::ReadVersionInfo(own, kVersionBlock, "LegalCopyright").value));
    copyright_->SetFontBold(true);
  }
  if (auto* item = platform::FindControl<QLabel>(this, kIdWebLink)) {
    link_ = maintenance::CTextLabel::Attach(item, shell);
    link_->SetText(QString::fromUtf8(platform::kMakerWebAddress));
    link_->SetTransparent(true);
    link_->SetFontUnderline(true);
    link_->SetTextColor(QColor(0, 0, 255));
    link_->SetLinkCursor(QCursor(Qt::PointingHandCursor));
    link_->SetLink(true, true);
    // Strong focus lets the link be reached with Tab as well as by clicking.
    link_->setFocusPolicy(Qt::StrongFocus);
    // The label's Notify signal opens the home page, with this dialog as the owner.
    connect(link_, &maintenance::CTextLabel::Notify, this,
            [this] { OpenWebLink(app_, HomePageLink(), this); });
  }
  email_ = platform::FindControl<QLineEdit>(this, kIdEmail);
  if (email_) {
    email_->setText(QString::fromStdString(ContactEmail()));
    // Gives the field an accessible name from the label just before it, since no buddy links them.
    NameFromLabelBefore(*email_);
  }
  donate_ = platform::FindControl<QPushButton>(this, kIdDonate);
  if (donate_)
    connect(donate_, &QPushButton::clicked, this,
            [this] { OpenWebLink(app_, DonationLink(), this); });
  // No member keeps the close button; it only ends the modal run with Accepted.
  if (auto* close = platform::FindControl<QPushButton>(this, kIdClose))
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

void ShowAboutBox(CColorohmApp& app, QWidget* owner) {
  // The dialog lives on the stack and is destroyed as soon as exec returns.
  CAProposDlg box(app, owner);
  box.exec();
}

} // namespace colorohm
