/*
 * Three wizard pages shared by both wizards. The welcome page keeps its "hide" box in
 * HideWelcomeScreen under the wizard's root key. The program list fills the AppTable through
 * EnumerateApps and shows one checkable row per record; on Next it copies the checks back into the
 * records by index. The end page shows the maker's link and a summary produced on each activation.
 */
#include "maintenance/common/ui/CommonPages.h"

#include "maintenance/common/AppRegistry.h"
#include "maintenance/common/DisplayName.h"
#include "maintenance/common/ui/TextLabel.h"
#include "platform/maker/MakerAddresses.h"
#include "platform/registry/Registry.h"
#include "platform/resources/Resources.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/QtResources.h"

#include <QCheckBox>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>

namespace maintenance {
namespace {

constexpr int kIdTitle = 1009;
constexpr int kIdHideWelcome = 1013;
constexpr int kIdWelcomeIcon = 1014;
constexpr int kIdProgramList = 1005;
constexpr int kIdEndIcon = 1015;
constexpr int kIdLink = 1012;
constexpr int kStringProgramsColumn = 107;
constexpr int kVersionColumnWidth = 100;
constexpr int kSmallIcon = 16;
constexpr qint64 kLargestIconPicture = 1 << 20;
// Only the presence of this value matters; it is written empty and its content is never read.
constexpr char kHideWelcomeValue[] = "HideWelcomeScreen";

// The system's generic application icon (IDI_APPLICATION).
QIcon ApplicationIcon(const QWidget& widget) {
  return QIcon::fromTheme(QStringLiteral("application-x-executable"),
                          widget.style()->standardIcon(QStyle::SP_FileIcon, nullptr, &widget));
}

// The small icon the desktop shows for iconFile, or the application icon when there is none.
// Linux programs carry no icon of their own, so an application may name its icon picture instead,
// which then stands for itself as in a desktop's thumbnails.
QIcon FileIcon(const std::string& iconFile, const QIcon& fallback) {
  // Order of choice: no name or no regular file gives fallback; a file of at most 1 MiB that
  // decodes as a picture gives that picture; otherwise the desktop's file icon is used, unless it
  // has no 16-pixel pixmap.
  if (iconFile.empty()) return fallback;
  const QFileInfo info(QString::fromStdString(FileSystemPath(iconFile)));
  if (!info.isFile()) return fallback;
  if (info.size() <= kLargestIconPicture) {
    QFile file(info.filePath());
    if (file.open(QIODevice::ReadOnly)) {
      const QByteArray bytes = file.read(kLargestIconPicture);
      const QIcon picture = platform::IconOf(bytes.toStdString());
      if (!picture.isNull()) return picture;
    }
  }
  const QIcon icon = QFileIconProvider().icon(info);
  if (icon.isNull() || icon.pixmap(kSmallIcon, kSmallIcon).isNull()) return fallback;
  return icon;
}

} // namespace

CPageBienvenue::CPageBienvenue(CWizardSheet& sheet, platform::RegistryStore& store,
                               const CommonPagesSetup& setup)
    : CWizardPage(sheet, kDialogWelcome, Kind::Exterior, kWizNext), store_(store), setup_(setup) {}

void CPageBienvenue::OnInitDialog() {
  ShowSystemIcon(Control<QLabel>(kIdWelcomeIcon), setup_.welcomeIcon);
  if ((title_ = AttachLabel(kIdTitle))) StyleTitleLabel(*title_);
  hideBox_ = Control<QCheckBox>(kIdHideWelcome);
}

bool CPageBienvenue::OnSetActive() {
  // A page without the box is always shown, and its choice is never stored.
  if (!hideBox_) return true;
  hideBox_->setChecked(false);
  platform::RegKey key;
  std::string ignored;
  if (store_.OpenKey(platform::Hive::LocalMachine, setup_.rootKey, platform::KeyAccess::Read,
                     key) == platform::RegResult::Ok &&
      key.QueryValue(kHideWelcomeValue, ignored) == platform::RegResult::Ok)
    hideBox_->setChecked(true);
  // The box is set afresh on each activation: checked exactly when the value exists. A key or
  // value that cannot be read counts as not hidden.
  return !hideBox_->isChecked();
}

bool CPageBienvenue::OnWizardNext() {
  if (!hideBox_) return true;
  // A write that fails changes nothing for this run; the wizard goes on.
  platform::RegKey key;
  // Checking the box creates the key if needed; clearing it deletes the value only when the key
  // already opens.
  if (hideBox_->isChecked()) {
    if (store_.CreateKey(platform::Hive::LocalMachine, setup_.rootKey, key) ==
        platform::RegResult::Ok)
      static_cast<void>(key.SetValue(kHideWelcomeValue, {}, platform::ValueType::String));
  } else if (store_.OpenKey(platform::Hive::LocalMachine, setup_.rootKey, platform::KeyAccess::Full,
                            key) == platform::RegResult::Ok) {
    static_cast<void>(key.DeleteValue(kHideWelcomeValue));
  }
  return true;
}

CPageListeProgs::CPageListeProgs(CWizardSheet& sheet, platform::RegistryStore& store,
                                 AppTable& table, const CommonPagesSetup& setup, int titleId,
                                 int subtitleId)
    : CWizardPage(sheet, kDialogProgramList, Kind::Interior, kWizBack | kWizNext, titleId,
                  subtitleId),
      store_(store),
      table_(table),
      setup_(setup) {}

void CPageListeProgs::OnInitDialog() {
  list_ = Control<QTreeWidget>(kIdProgramList);
  if (!list_) return;
  // The list has no label of its own: the page's title says what it lists.
  list_->setAccessibleName(title());
  list_->setColumnCount(2);
  list_->setHeaderLabels(
      {sheet_.String(kStringProgramsColumn), sheet_.String(setup_.versionColumnId)});
  list_->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  list_->header()->setStretchLastSection(false);
  // The name column takes the client width left after the version column: a 400-pixel list with
  // 1-pixel frames gives 298 and 100.
  const int client = list_->width() - 2 * list_->frameWidth();
  list_->setColumnWidth(0, client - kVersionColumnWidth);
  list_->setColumnWidth(1, kVersionColumnWidth);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(setup_.singleSelection ? QAbstractItemView::SingleSelection
                                                 : QAbstractItemView::ExtendedSelection);
  list_->setIconSize(QSize(kSmallIcon, kSmallIcon));
}

bool CPageListeProgs::OnSetActive() {
  // filled_ makes Fill run only once, however often the page becomes active again.
  if (!filled_) {
    filled_ = true;
    Fill();
    if (table_.count == 0) {
      // Shown once the sheet is on screen to own it; the sheet then ends as cancelled.
      QMetaObject::invokeMethod(
          this,
          [this] {
            sheet_.Messages().Show(
                {.text = sheet_.Resources().String(setup_.noApplicationMessageId),
                 .caption = sheet_.ProgramTitle(),
                 .buttons = platform::MessageButtons::Ok},
                &sheet_);
            sheet_.EndSheet(QDialog::Rejected);
          },
          Qt::QueuedConnection);
    }
  }
  return true;
}

void CPageListeProgs::Fill() {
  EnumerateApps(store_, table_, setup_.rootKey, setup_.readCheckFile);
  if (!list_) return;
  const QIcon fallback = ApplicationIcon(*list_);
  const std::string notAvailable = sheet_.Resources().String(setup_.notAvailableId);
  // Rows follow the table order, so row i stands for record i, which OnWizardNext relies on; every
  // row starts checked.
  for (int i = 0; i < table_.count; ++i) {
    const AppRecord& record = table_.records[i];
    const DisplayNameParts parts = SplitDisplayName(record.displayName, notAvailable);
    auto* row = new QTreeWidgetItem(list_, {QtText(parts.name), QtText(parts.version)});
    row->setIcon(0, FileIcon(record.iconFile, fallback));
    row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    row->setCheckState(0, Qt::Checked);
  }
}

bool CPageListeProgs::OnWizardNext() {
  if (!list_) return true;
  // Bounded by both counts, so a record without a row keeps its selected flag.
  for (int i = 0; i < table_.count && i < list_->topLevelItemCount(); ++i)
    table_.records[i].selected = list_->topLevelItem(i)->checkState(0) == Qt::Checked;
  return true;
}

CPageFin::CPageFin(CWizardSheet& sheet, std::function<QString()> summary, int summaryId,
                   int buttons)
    : CWizardPage(sheet, kDialogEnd, Kind::Exterior, buttons),
      summary_(std::move(summary)),
      summaryId_(summaryId) {}

void CPageFin::OnInitDialog() {
  ShowSystemIcon(Control<QLabel>(kIdEndIcon), QStyle::SP_MessageBoxInformation);
  if ((title_ = AttachLabel(kIdTitle))) StyleTitleLabel(*title_);
  if ((link_ = AttachLabel(kIdLink))) {
    link_->SetText(QString::fromUtf8(platform::kMakerWebAddress));
    StyleLinkLabel(*link_, sheet_.HandCursor(), true);
    // A failed link open is reported by the sheet.
    connect(link_, &CTextLabel::OpenFailed, this, [this] { sheet_.ShowLinkFailed(); });
  }
}

bool CPageFin::OnSetActive() {
  // The summary is computed on each activation; an empty function gives an empty text.
  if (auto* summary = Control<QLabel>(summaryId_))
    summary->setText(summary_ ? summary_() : QString());
  return true;
}

// Returns the text last set on the summary label, or empty when the template has no such label.
QString CPageFin::Summary() const {
  const auto* summary = Control<QLabel>(summaryId_);
  return summary ? summary->text() : QString();
}

} // namespace maintenance
