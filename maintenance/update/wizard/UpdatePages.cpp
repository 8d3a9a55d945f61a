#include "maintenance/update/wizard/UpdatePages.h"

#include "maintenance/common/ui/TextLabel.h"
#include "maintenance/update/wizard/UpdateServices.h"
#include "platform/resources/Resources.h"
#include "platform/shell/Shell.h"
#include "platform/text/Text.h"
#include "platform/ui/MessageBoxes.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>

namespace maintenance {
namespace {

constexpr int kIdConnectionLabel = 1010;
constexpr int kIdAnimation = 1017;
constexpr int kIdUpdateList = 1006;
constexpr int kIdDownload = 1008;
constexpr int kIdCountText = 1011;
constexpr int kIdDetailsBox = 1020;
constexpr int kIdDetails = 1021;
constexpr int kIdTitle = 1009;
constexpr int kIdWarningIcon = 1014;
constexpr int kIdRefusalReason = 1022;
constexpr int kBitmapAnimation = 1;
constexpr int kStringNotAList = 102;
constexpr int kStringErrorCaption = 104;
constexpr int kStringUpdatesSubtitle = 105;
constexpr int kStringUpdatesAvailable = 108;
constexpr int kStringConnectionTitle = 109;
constexpr int kStringUpdatesTitle = 112;
constexpr int kStringUpdatesColumn = 117;
constexpr int kStringInvitation = 118;
constexpr int kStringConnectionSubtitle = 131;
constexpr int kStringNotSigned = 140;
constexpr int kStringOlder = 141;
constexpr int kStringExpired = 142;
constexpr int kStringFuture = 143;

int RefusalString(ListRefusal refusal) {
  switch (refusal) {
    case ListRefusal::Older:
      return kStringOlder;
    case ListRefusal::Expired:
      return kStringExpired;
    case ListRefusal::Future:
      return kStringFuture;
    case ListRefusal::None:
    case ListRefusal::NotSigned:
      break;
  }
  return kStringNotSigned;
}

} // namespace

QString WithCount(const QString& pattern, int n) {
  QString text = pattern;
  return text.replace(QStringLiteral("%i"), QString::number(n));
}

CPageConnexion::CPageConnexion(CWizardSheet& sheet, UpdateServices& services,
                               const UpdateCommandLine& line, UpdateList& updates,
                               int updatesPageId, int errorPageId, CPageErreur& errorPage)
    : CWizardPage(sheet, kDialogConnection, Kind::Interior, 0, kStringConnectionTitle,
                  kStringConnectionSubtitle),
      services_(services),
      line_(line),
      updates_(updates),
      updatesPageId_(updatesPageId),
      errorPageId_(errorPageId),
      errorPage_(errorPage) {}

CPageConnexion::~CPageConnexion() { StopCheck(); }

void CPageConnexion::OnInitDialog() {
  if ((label_ = AttachLabel(kIdConnectionLabel))) {
    label_->SetFontBold(true);
    label_->SetFontSize(9);
  }
  animation_.Open(Control<QLabel>(kIdAnimation), sheet_.Bitmap(kBitmapAnimation));
  animation_.Play();
}

bool CPageConnexion::OnSetActive() {
  StopCheck();
  stop_ = false;
  requestHandled_ = false;
  // The wizard opened by a silent check passes here again: its second check starts afresh
  // rather than appending the same updates twice.
  if (line_.silent) updates_ = UpdateList{};
  animation_.Play();
  worker_ = std::thread([this] { Work(); });
  return true;
}

void CPageConnexion::Work() {
  const CheckResult result =
      services_.check.Run({line_.programGiven, line_.programName}, updates_, &stop_);
  if (stop_) return;
  // The page request, made synchronously: the worker waits until the window's thread has
  // handled it, or until the page stops the check.
  QMetaObject::invokeMethod(
      this,
      [this, result] {
        OnCheckDone(result);
        {
          std::lock_guard lock(mutex_);
          requestHandled_ = true;
        }
        handled_.notify_all();
      },
      Qt::QueuedConnection);
  std::unique_lock lock(mutex_);
  handled_.wait(lock, [this] { return requestHandled_ || stop_; });
}

void CPageConnexion::StopCheck() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  handled_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void CPageConnexion::OnCheckDone(const CheckResult& result) {
  if (stop_) return;
  animation_.Stop();
  // A refused list is met as a list that cannot be had: the same warning, then the error page
  // with the reason.
  const bool refused = result.outcome == CheckOutcome::Refused;
  errorPage_.SetReason(refused ? sheet_.String(RefusalString(result.refusal)) : QString());
  if ((result.outcome == CheckOutcome::HeaderMismatch || refused) && !line_.silent) {
    sheet_.Messages().Show({.text = sheet_.Resources().String(kStringNotAList),
                            .caption = sheet_.Resources().String(kStringErrorCaption),
                            .icon = platform::MessageIcon::Exclamation},
                           nullptr);
  }
  if (!stop_ && sheet_.currentPage() == this)
    sheet_.setCurrentId(result.Failed() ? errorPageId_ : updatesPageId_);
  emit CheckFinished();
}

CPageDownload::CPageDownload(CWizardSheet& sheet, const UpdateList& updates, const AppTable& table,
                             bool silent, const UpdateTrust& trust)
    : CWizardPage(sheet, kDialogUpdates, Kind::Interior, kWizNext, kStringUpdatesTitle,
                  kStringUpdatesSubtitle),
      updates_(updates),
      table_(table),
      silent_(silent),
      trust_(trust) {}

void CPageDownload::OnInitDialog() {
  list_ = Control<QTreeWidget>(kIdUpdateList);
  download_ = Control<QPushButton>(kIdDownload);
  countText_ = Control<QLabel>(kIdCountText);
  details_ = Control<QLabel>(kIdDetails);
  if (list_) {
    list_->setColumnCount(1);
    list_->setHeaderLabels({sheet_.String(kStringUpdatesColumn)});
    list_->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    list_->setColumnWidth(0, list_->width() - 2 * list_->frameWidth());
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->viewport()->installEventFilter(this);
    list_->installEventFilter(this);
  }
  if (details_) {
    // Details come from the network: rich text would make the label fetch what its markup names.
    details_->setTextFormat(Qt::PlainText);
    details_->setText(sheet_.String(kStringInvitation));
  }
  if (download_) connect(download_, &QPushButton::clicked, this, &CPageDownload::OnDownload);

  if (updates_.count > 0 && table_.count > 0) {
    for (int i = 0; i < updates_.count; ++i)
      if (list_) new QTreeWidgetItem(list_, {QtText(updates_.entries[i].listText)});
    if (countText_)
      countText_->setText(WithCount(sheet_.String(kStringUpdatesAvailable), updates_.count));
    // The count above the list is its label, what a screen reader announces for it.
    if (countText_ && list_) list_->setAccessibleName(countText_->text());
    return;
  }
  if (silent_) {
    sheet_.EndSheet(QDialog::Accepted);
    return;
  }
  for (QWidget* control : {static_cast<QWidget*>(list_), static_cast<QWidget*>(download_),
                           Control<QWidget>(kIdDetailsBox), static_cast<QWidget*>(details_)})
    if (control) control->hide();
}

int CPageDownload::FirstSelectedRow() const {
  for (int i = 0; i < list_->topLevelItemCount(); ++i)
    if (list_->topLevelItem(i)->isSelected()) return i;
  return -1;
}

void CPageDownload::OnListClick() {
  if (!list_) return;
  const int row = FirstSelectedRow();
  if (row >= 0 && row < updates_.count) {
    if (details_) details_->setText(QtText(updates_.entries[row].detailsText));
    if (download_) download_->setEnabled(true);
  } else {
    if (details_) {
      // Details come from the network: rich text would make the label fetch what its markup names.
      details_->setTextFormat(Qt::PlainText);
      details_->setText(sheet_.String(kStringInvitation));
    }
    if (download_) download_->setEnabled(false);
  }
}

void CPageDownload::OnDownload() {
  const int row = list_ ? FirstSelectedRow() : -1;
  if (row < 0 || row >= updates_.count) return;
  const std::string& url = updates_.entries[row].downloadUrl;
  // The list comes from the network: only web addresses go to the shell, anything else does
  // nothing, as an address the shell cannot open.
  if (!IsLaunchableAddress(url, trust_)) return;
  sheet_.OpenLink(platform::Utf8FromCp1252(url));
}

bool CPageDownload::eventFilter(QObject* watched, QEvent* event) {
  if (list_ && watched == list_->viewport() && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    // After the list has taken the click: a click in its empty part clears the selection only
    // on release.
    QMetaObject::invokeMethod(this, &CPageDownload::OnListClick, Qt::QueuedConnection);
  }
  // A key that moves or changes the selection acts as the click does, once the list has moved
  // it, so that an update can be chosen without a mouse.
  if (list_ && watched == list_ && event->type() == QEvent::KeyPress)
    QMetaObject::invokeMethod(this, &CPageDownload::OnListClick, Qt::QueuedConnection);
  return CWizardPage::eventFilter(watched, event);
}

CPageErreur::CPageErreur(CWizardSheet& sheet)
    : CWizardPage(sheet, kDialogError, Kind::Exterior, kWizFinish) {}

void CPageErreur::OnInitDialog() {
  ShowSystemIcon(Control<QLabel>(kIdWarningIcon), QStyle::SP_MessageBoxWarning);
  if ((title_ = AttachLabel(kIdTitle))) StyleTitleLabel(*title_);
  if ((reason_ = Control<QLabel>(kIdRefusalReason))) {
    reason_->setTextFormat(Qt::PlainText);
    reason_->setWordWrap(true);
  }
  ShowReason();
}

void CPageErreur::SetReason(const QString& reason) {
  reasonText_ = reason;
  ShowReason();
}

void CPageErreur::ShowReason() {
  if (!reason_) return;
  reason_->setText(reasonText_);
  reason_->setVisible(!reasonText_.isEmpty());
}

} // namespace maintenance
