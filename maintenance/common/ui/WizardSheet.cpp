#include "maintenance/common/ui/WizardSheet.h"

#include "maintenance/common/ui/AboutDlg.h"
#include "maintenance/common/ui/TextLabel.h"
#include "platform/resources/Resources.h"
#include "platform/shell/Shell.h"
#include "platform/text/Text.h"
#include "platform/ui/KeyboardMenus.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/QtResources.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPointer>

namespace maintenance {
namespace {

// Where the watermark lies on Windows' exterior pages, in dialog units.
constexpr int kWatermarkColumn = 120;
constexpr int kStringLinkFailed = 40200;
// What QWizard's modern style adds around an inner page beyond the layout margins.
constexpr int kInnerPageExtraMargins = 8;
// The tip of the index finger in the hand cursor bitmap.
constexpr QPoint kHandHotSpot(9, 1);

QPixmap DecodeImage(const std::string* bytes) {
  return bytes ? QPixmap::fromImage(platform::ImageOf(*bytes)) : QPixmap();
}

} // namespace

QString QtText(std::string_view cp1252) {
  return QString::fromStdString(platform::Utf8FromCp1252(cp1252));
}

std::string Cp1252Text(const QString& text) { return platform::Cp1252FromUtf8(text.toStdString()); }

CWizardSheet::CWizardSheet(const platform::ResourceSet& resources, platform::MessageBoxes& messages,
                           platform::ShellActions& shell, const WizardLook& look, QWidget* parent)
    : QWizard(parent), resources_(resources), messages_(messages), shell_(shell), look_(look) {
  platform::OpenMenusFromTheKeyboard();
  setWizardStyle(QWizard::ModernStyle);
  setOption(QWizard::HaveHelpButton, false);
  setOption(QWizard::NoBackButtonOnStartPage, false);
  setOption(QWizard::NoCancelButton, false);
  setWindowIcon(ProgramIcon());
  SetCaption();

  QList<QWizard::WizardButton> layout;
  const QString about = String(look_.aboutItemId);
  if (!about.isEmpty()) {
    setOption(QWizard::HaveCustomButton1, true);
    setButtonText(QWizard::CustomButton1, about);
    connect(this, &QWizard::customButtonClicked, this, [this](int which) {
      if (which == QWizard::CustomButton1) ShowAbout();
    });
    layout << QWizard::CustomButton1;
  }
  layout << QWizard::Stretch << QWizard::BackButton << QWizard::NextButton << QWizard::FinishButton
         << QWizard::CancelButton;
  setButtonLayout(layout);
  connect(this, &QWizard::currentIdChanged, this, &CWizardSheet::OnCurrentIdChanged);
}

void CWizardSheet::AddPage(int id, CWizardPage* page) {
  setPage(id, page);
  // QWizard sizes itself for the page on screen and grows on the way; the sheet keeps one size, as
  // a property sheet does, wide enough for the inner pages with their margins.
  if (!page->title().isEmpty() || !page->subTitle().isEmpty()) {
    const int margins =
        2 * style()->pixelMetric(QStyle::PM_LayoutLeftMargin) + kInnerPageExtraMargins;
    setMinimumWidth(qMax(minimumWidth(), page->minimumWidth() + margins));
  }
}

void CWizardSheet::SetWizardButtons(int flags) {
  buttons_ = flags;
  const bool finish = (flags & kWizFinish) != 0;
  button(QWizard::BackButton)->setVisible(true);
  button(QWizard::BackButton)->setEnabled((flags & kWizBack) != 0);
  button(QWizard::NextButton)->setVisible(!finish);
  button(QWizard::NextButton)->setEnabled((flags & kWizNext) != 0);
  button(QWizard::FinishButton)->setVisible(finish);
  button(QWizard::FinishButton)->setEnabled(finish);
  button(QWizard::CancelButton)->setEnabled(true);
}

void CWizardSheet::SetCaption() { setWindowTitle(String(look_.captionId)); }

void CWizardSheet::EndSheet(int result) {
  QMetaObject::invokeMethod(
      this, [this, result] { done(result); }, Qt::QueuedConnection);
}

void CWizardSheet::OpenLink(const std::string& address, QWidget* owner) {
  if (!platform::ShellSucceeded(shell_.Open(address))) ShowLinkFailed(owner);
}

void CWizardSheet::ShowLinkFailed(QWidget* owner) {
  messages_.Show({.text = resources_.String(kStringLinkFailed), .caption = ProgramTitle()},
                 owner ? owner : this);
}

void CWizardSheet::ShowAbout() {
  CAboutDlg about(resources_, look_.aboutDialogId, shell_, HandCursor(), ProgramIcon(), this);
  if (about.Link())
    connect(about.Link(), &CTextLabel::OpenFailed, &about,
            [this, &about] { ShowLinkFailed(&about); });
  about.exec();
  // The click gave the about button the focus, and a focused button takes Enter: give it back to
  // Next or Finish, so that Enter keeps its meaning.
  FocusDefaultButton();
}

void CWizardSheet::FocusDefaultButton() {
  for (const QWizard::WizardButton which : {QWizard::NextButton, QWizard::FinishButton}) {
    QAbstractButton* candidate = button(which);
    if (candidate->isVisibleTo(this) && candidate->isEnabled()) {
      candidate->setFocus();
      return;
    }
  }
}

QString CWizardSheet::String(int id) const { return QtText(resources_.String(id)); }

std::string CWizardSheet::ProgramTitle() const {
  // The executable's name on Windows; the version resource names it whatever the file is called.
  return platform::ReadVersionInfo(resources_, "040C04E4", "ProductName").value;
}

QCursor CWizardSheet::HandCursor() const {
  const QPixmap hand = Bitmap(look_.handCursorId);
  if (hand.isNull()) return QCursor(Qt::PointingHandCursor);
  return QCursor(hand, kHandHotSpot.x(), kHandHotSpot.y());
}

QIcon CWizardSheet::ProgramIcon() const {
  return QIcon(DecodeImage(resources_.FindIcon(look_.iconId)));
}

QPixmap CWizardSheet::Bitmap(int id) const { return DecodeImage(resources_.FindBitmap(id)); }

QPixmap CWizardSheet::Watermark(int height) {
  if (watermark_.isNull() || watermark_.height() != height) {
    const QPixmap original = Bitmap(look_.watermarkBitmapId);
    watermark_ =
        original.isNull() ? original : original.scaledToHeight(height, Qt::SmoothTransformation);
  }
  return watermark_;
}

void CWizardSheet::EnsureHeaderPicture() {
  if (headerPictureSet_) return;
  headerPictureSet_ = true;
  setPixmap(QWizard::LogoPixmap, Bitmap(look_.headerBitmapId));
}

bool CWizardSheet::validateCurrentPage() {
  if (skipping_) return true;
  auto* page = qobject_cast<CWizardPage*>(currentPage());
  return !page || page->OnWizardNext();
}

void CWizardSheet::OnCurrentIdChanged(int id) {
  auto* page = qobject_cast<CWizardPage*>(this->page(id));
  const bool backwards = previousId_ != -1 && id < previousId_;
  previousId_ = id;
  if (!page) return;
  SetCaption();
  SetWizardButtons(page->Buttons());
  if (page->OnSetActive()) {
    // QWizard gives the focus to the page's first control, hidden or not, or to a button the page
    // hides: then Enter would reach Cancel. A control of the page keeps it; else Next or Finish.
    // A link takes the focus from Tab only, so that Enter on arriving still means Next or Finish.
    const QWidget* focus = focusWidget();
    if (!focus || !page->isAncestorOf(focus) || !focus->isVisibleTo(this) || !focus->isEnabled() ||
        qobject_cast<const CTextLabel*>(focus))
      FocusDefaultButton();
    emit PageActivated(id);
    return;
  }
  // A refused page is passed over without its Next handler, as the sheet does on Windows.
  if (backwards && visitedIds().size() > 1) {
    back();
  } else if (nextId() != -1) {
    skipping_ = true;
    next();
    skipping_ = false;
  }
}

CWizardPage::CWizardPage(CWizardSheet& sheet, int dialogId, Kind kind, int buttons, int titleId,
                         int subtitleId)
    : sheet_(sheet),
      template_(sheet.Resources().FindDialog(dialogId)),
      kind_(kind),
      buttons_(buttons) {
  QSize size;
  if (template_) {
    setFont(platform::DialogFontOf(*template_));
    const platform::DialogBaseUnits base = platform::BaseUnitsOf(font());
    size = QSize(platform::DialogXToPixels(template_->cx, base),
                 platform::DialogYToPixels(template_->cy, base));
    if (kind_ == Kind::Exterior) column_ = platform::DialogXToPixels(kWatermarkColumn, base);
  }
  if (kind_ == Kind::Exterior) {
    size.setWidth(size.width() - column_);
    const QPixmap watermark = sheet.Watermark(size.height());
    if (!watermark.isNull()) setPixmap(QWizard::WatermarkPixmap, watermark);
  } else {
    setTitle(sheet.String(titleId));
    setSubTitle(sheet.String(subtitleId));
  }
  setMinimumSize(size);
}

void CWizardPage::initializePage() {
  // QWizard initializes a page before laying it out and showing it.
  if (kind_ == Kind::Interior) sheet_.EnsureHeaderPicture();
  EnsureBuilt();
}

void CWizardPage::EnsureBuilt() {
  if (built_) return;
  built_ = true;
  const QSize laidOut = size();
  std::string unknown;
  if (template_ && !sheet_.Builder().BuildInto(*template_, *this, &unknown))
    qWarning("%s", unknown.c_str());
  resize(laidOut); // the builder sized the page to the template; the wizard's layout decides
  for (QObject* child : children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (!widget) continue;
    if (column_ != 0) widget->move(widget->x() - column_, widget->y());
    // Controls made while the page is on screen show only when asked to.
    if (isVisible() && !widget->testAttribute(Qt::WA_WState_ExplicitShowHide)) widget->show();
  }
  OnInitDialog();
}

CTextLabel* CWizardPage::AttachLabel(int id) {
  QLabel* item = Control<QLabel>(id);
  return item ? CTextLabel::Attach(item, sheet_.Shell()) : nullptr;
}

void StyleTitleLabel(CTextLabel& label) {
  label.SetTransparent(true);
  label.SetFontBold(true);
  label.SetFontSize(12);
  label.SetFontName(QStringLiteral("Verdana Bold"), 0);
}

void StyleLinkLabel(CTextLabel& label, const QCursor& handCursor, bool transparent) {
  label.SetLink(true, false);
  label.SetLinkCursor(handCursor);
  if (transparent) label.SetTransparent(true);
  label.SetTextColor(QColor(0, 0, 255));
  label.SetFontUnderline(true);
}

void ShowSystemIcon(QWidget* iconControl, QStyle::StandardPixmap which) {
  auto* label = qobject_cast<QLabel*>(iconControl);
  if (!label) return;
  const int size = label->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, label);
  label->setPixmap(label->style()->standardIcon(which, nullptr, label).pixmap(size, size));
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->resize(qMax(label->width(), size), qMax(label->height(), size));
}

} // namespace maintenance
