/*
 * Runs the errors page. It lists one row per error found, or a single no-error row, and shows an
 * error's details in a scrolling area when a row is chosen by click or key. It also offers a
 * context menu to copy the list, save a text report, print it, or export it as PDF. The list's
 * events reach the page through eventFilter, which queues the detail update until the list has
 * moved its selection. Reports are built from the application table, the error list and the
 * machine probes, and a failure to write or print is shown in a stop box.
 */
#include "maintenance/repair/wizard/PageErreurs.h"

#include "maintenance/common/LinuxSystem.h"
#include "maintenance/repair/ErrorRows.h"
#include "maintenance/repair/RepairReport.h"
#include "maintenance/repair/wizard/ReportPaper.h"
#include "platform/files/Files.h"
#include "platform/resources/Resources.h"
#include "platform/shell/Shell.h"
#include "platform/text/Text.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/PdfFile.h"
#include "platform/ui/Printer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTreeWidget>

namespace maintenance {
namespace {

constexpr int kIdList = 1020;
constexpr int kIdDetails = 1022;
constexpr int kIdVisit = 1012;
constexpr int kStringTitle = 109;
constexpr int kStringSubtitle = 134;
constexpr int kStringNoErrorRow = 105;
constexpr int kStringNoErrorDetails = 111;
constexpr int kStringColumn = 112;
constexpr int kStringInvitation = 113;
constexpr int kStringReportFilter = 721;
constexpr int kStringReportFailed = 722;
constexpr int kStringReportName = 723;
constexpr int kStringPdfFilter = 726;
constexpr int kStringPdfName = 727;
constexpr int kStringReportTitle = 728;
constexpr int kStringPrintFailed = 729;
constexpr const char* kAuthor = "KavelRepair";

// The object name that marks the one scroll area DetailsAreaFactory wraps; other scroll areas keep
// Qt's default accessibility.
constexpr const char* kDetailsAreaName = "zoneDetails";

// The details scroll in an area that takes the focus, so that a long text scrolls from the
// keyboard: to a screen reader it is a document, named by its frame, that reads the text shown.
class DetailsAreaAccessible : public QAccessibleWidget {
 public:
  explicit DetailsAreaAccessible(QScrollArea* area)
      : QAccessibleWidget(area, QAccessible::Document) {}

  // Only the description is replaced, by the label's current text. The name and the other texts
  // come from the widget as usual; the name is the frame title set in OnInitDialog.
  QString text(QAccessible::Text which) const override {
    const auto* area = static_cast<QScrollArea*>(widget());
    if (which == QAccessible::Description) {
      if (const auto* label = qobject_cast<const QLabel*>(area->widget())) return label->text();
    }
    return QAccessibleWidget::text(which);
  }
};

// Returning null for any other object leaves it to the other factories or to Qt's default
// interface.
QAccessibleInterface* DetailsAreaFactory(const QString&, QObject* object) {
  auto* area = qobject_cast<QScrollArea*>(object);
  if (area && area->objectName() == QLatin1String(kDetailsAreaName))
    return new DetailsAreaAccessible(area);
  return nullptr;
}

// The title of the frame around area on its page, without its mnemonic.
QString FrameTitle(const QWidget* area) {
  // Takes the first group box among the parent's children whose rectangle contains the area's; no
  // such frame gives an empty title. The pattern removes each & that is not followed by another,
  // so "&Details" gives "Details" and "A&&B" gives "A&B".
  for (const QGroupBox* frame : area->parentWidget()->findChildren<QGroupBox*>()) {
    if (frame->geometry().contains(area->geometry())) {
      QString title = frame->title();
      return title.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    }
  }
  return {};
}

// Puts a carriage return before each line feed, so "a\nb" becomes "a\r\nb".
std::string WithCrLf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

} // namespace

CPageErreurs::CPageErreurs(CWizardSheet& sheet, const AppTable& table, const ErrorList& errors,
                           platform::Clipboard& clipboard, platform::FileDialogs& files,
                           platform::Printer& printer, MachineProbes& probes)
    : CWizardPage(sheet, kDialogErrors, Kind::Interior, kWizNext, kStringTitle, kStringSubtitle),
      table_(table),
      errors_(errors),
      clipboard_(clipboard),
      files_(files),
      printer_(printer),
      probes_(probes) {}

void CPageErreurs::OnInitDialog() {
  list_ = Control<QTreeWidget>(kIdList);
  details_ = Control<QLabel>(kIdDetails);
  if (details_) {
    // Descriptions run longer than the details box: the text scrolls in its place.
    detailsArea_ = new QScrollArea(details_->parentWidget());
    // The area takes the label's place and size in the label's parent, and the label then moves
    // inside the area through setWidget.
    detailsArea_->setGeometry(details_->geometry());
    // Installing a factory again changes nothing: Qt keeps each one once.
    QAccessible::installFactory(DetailsAreaFactory);
    detailsArea_->setObjectName(QLatin1String(kDetailsAreaName));
    detailsArea_->setAccessibleName(FrameTitle(detailsArea_));
    detailsArea_->setFrameShape(QFrame::NoFrame);
    detailsArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A resizable widget keeps the label at the area's width and lets it grow in height as its
    // wrapped text needs. With the horizontal bar off, only vertical scrolling remains.
    detailsArea_->setWidgetResizable(true);
    // The transparent viewport and label let the page background show through, as it did behind
    // the label alone.
    detailsArea_->viewport()->setAutoFillBackground(false);
    details_->setWordWrap(true);
    details_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    detailsArea_->setWidget(details_);
    details_->setAutoFillBackground(false);
  }
  visit_ = Control<QPushButton>(kIdVisit);
  if (visit_) connect(visit_, &QPushButton::clicked, this, &CPageErreurs::OnVisit);
  // Without the list, the page gets no rows, no filter and no context menu.
  if (!list_) return;
  list_->setColumnCount(1);
  list_->setHeaderLabels({sheet_.String(kStringColumn)});
  list_->setAccessibleName(sheet_.String(kStringColumn));
  list_->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // The column fills the list beside its vertical scroll bar and grows only for a row that needs
  // it, so the horizontal scroll bar shows only then.
  list_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  list_->header()->setStretchLastSection(true);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Both the viewport and the list are filtered: mouse events arrive on the viewport, while keys
  // and keyboard menu requests arrive on the list itself.
  list_->viewport()->installEventFilter(this);
  list_->installEventFilter(this);
  list_->setContextMenuPolicy(Qt::DefaultContextMenu);
}

bool CPageErreurs::OnSetActive() {
  // The list is filled on the first activation only, after the analysis has run, so coming back to
  // the page does not add the rows again.
  if (!filled_) {
    filled_ = true;
    Fill();
  }
  return true;
}

void CPageErreurs::Fill() {
  if (!list_) return;
  const StringLookup strings = [this](int id) { return sheet_.Resources().String(id); };
  // Row i stands for errors_.records[i]; OnListClick, OnVisit and ErrorListText rely on this
  // order.
  for (int i = 0; i < errors_.count; ++i)
    new QTreeWidgetItem(list_, {QtText(ErrorRowText(table_, errors_.records[i], strings))});
  // With no error, a single row says so and its details are shown at once, since there is no error
  // row to click.
  if (errors_.count == 0) {
    new QTreeWidgetItem(list_, {sheet_.String(kStringNoErrorRow)});
    if (details_) {
      details_->setText(sheet_.String(kStringNoErrorDetails));
      details_->show();
    }
  }
}

// Returns -1 when no row is selected.
int CPageErreurs::FirstSelectedRow() const {
  for (int i = 0; i < list_->topLevelItemCount(); ++i)
    if (list_->topLevelItem(i)->isSelected()) return i;
  return -1;
}

void CPageErreurs::OnListClick() {
  // With no errors, the details stay as Fill set them.
  if (errors_.count == 0 || !details_) return;
  const int row = FirstSelectedRow();
  if (row >= 0 && row < errors_.count) {
    const ErrorRecord& error = errors_.records[row];
    const StringLookup strings = [this](int id) { return sheet_.Resources().String(id); };
    details_->setText(QtText(ErrorDetailsText(error, strings)));
    // The visit button shows only for an error that has a link.
    if (visit_) visit_->setVisible(!error.link.empty());
    details_->show();
  } else {
    // No selection, for example after a click in the list's empty part, turns the details back
    // into the invitation text.
    details_->setText(sheet_.String(kStringInvitation));
  }
}

void CPageErreurs::OnVisit() {
  const int row = list_ ? FirstSelectedRow() : -1;
  // Does nothing unless an error row is selected.
  if (row < 0 || row >= errors_.count) return;
  sheet_.OpenLink(errors_.records[row].link);
}

std::string CPageErreurs::ErrorListText() const {
  std::string text;
  if (!list_) return text;
  for (int i = 0; i < list_->topLevelItemCount(); ++i) {
    // Each row is followed by its description: the error's textId, or for a row past
    // errors_.count, the no-error details. Lines end in CR LF, and a blank line separates the
    // entries.
    const int descriptionId = i < errors_.count ? errors_.records[i].textId : kStringNoErrorDetails;
    text += Cp1252Text(list_->topLevelItem(i)->text(0)) + "\r\n";
    text += WithCrLf(sheet_.Resources().String(descriptionId)) + "\r\n\r\n";
  }
  return text;
}

void CPageErreurs::CopyErrorList() const { clipboard_.SetText(ErrorListText()); }

std::string CPageErreurs::Report(ReportFormat format) const {
  const StringLookup strings = [this](int id) { return sheet_.Resources().String(id); };
  // Machine facts are gathered again on each call, through the probes and the table's disk folder.
  return RepairReport(table_, errors_,
                      MachineFacts(probes_, table_.diskFolder, ThisLinuxSystem(), strings), strings,
                      format);
}

void CPageErreurs::ShowReportFailed(const std::string& path, const std::string& reason) {
  // The failure text is filled with the path and the reason, both converted from UTF-8 to
  // Windows-1252.
  sheet_.Messages().Show(
      {.text = FillText(sheet_.Resources().String(kStringReportFailed),
                        {platform::Cp1252FromUtf8(path), platform::Cp1252FromUtf8(reason)}),
       .caption = Cp1252Text(sheet_.windowTitle()),
       .icon = platform::MessageIcon::Stop},
      &sheet_);
}

std::string CPageErreurs::AskReportPath(int titleId, int filterId, int nameId,
                                        const char* extension) {
  platform::FileDialogRequest request;
  request.title = sheet_.Resources().String(titleId);
  while (request.title.ends_with('.')) request.title.pop_back();
  request.filter = sheet_.Resources().String(filterId);
  request.folder =
      QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
  request.fileName = platform::Utf8FromCp1252(sheet_.Resources().String(nameId));
  request.defaultExtension = extension;
  // An empty result means no file was chosen, and the callers then return without doing anything.
  return files_.Save(request, &sheet_);
}

void CPageErreurs::SaveReport() {
  const std::string path =
      AskReportPath(kStringSaveReport, kStringReportFilter, kStringReportName, "txt");
  if (path.empty()) return;
  std::string reason;
  // The format follows the chosen file name through ReportFormatOf. A failed write shows the
  // reason the write gave.
  if (platform::WriteFileAtomically(path, Report(ReportFormatOf(path)), &reason)) return;
  ShowReportFailed(path, reason);
}

bool CPageErreurs::DrawReport(QPagedPaintDevice& device) const {
  return DrawReportDocument(device, sheet_.String(kStringReportTitle),
                            QString::fromStdString(Report(ReportFormat::Text)));
}

void CPageErreurs::PrintReport() {
  const std::string name = sheet_.Resources().String(kStringReportTitle);
  const platform::DocumentPainter draw = [this](QPagedPaintDevice& device) {
    return DrawReport(device);
  };
  // Any outcome other than Failed returns without a message.
  if (printer_.PrintWithDialog(name, draw, &sheet_) != platform::DialogPrint::Failed) return;
  sheet_.Messages().Show({.text = sheet_.Resources().String(kStringPrintFailed),
                          .caption = Cp1252Text(sheet_.windowTitle()),
                          .icon = platform::MessageIcon::Stop},
                         &sheet_);
}

void CPageErreurs::ExportReportPdf() {
  std::string path = AskReportPath(kStringPdfReport, kStringPdfFilter, kStringPdfName, "pdf");
  if (path.empty()) return;
  // The extension is settled before writing, so a failure message names the file as it was to be
  // written.
  path = platform::WithPdfExtension(path);
  const platform::DocumentPainter draw = [this](QPagedPaintDevice& device) {
    return DrawReport(device);
  };
  std::string reason;
  const std::string title = sheet_.Resources().String(kStringReportTitle);
  // The document's metadata carries the report title and kAuthor.
  if (platform::WritePdfFile(path, {title, kAuthor}, draw, &reason)) return;
  ShowReportFailed(path, reason);
}

void CPageErreurs::ShowListMenu(const QPoint& globalPos) {
  // The menu runs modally inside exec and is destroyed on return; a chosen action calls its
  // handler before exec returns.
  QMenu menu(list_);
  connect(menu.addAction(sheet_.String(kStringCopyErrors)), &QAction::triggered, this,
          &CPageErreurs::CopyErrorList);
  connect(menu.addAction(sheet_.String(kStringSaveReport)), &QAction::triggered, this,
          &CPageErreurs::SaveReport);
  connect(menu.addAction(sheet_.String(kStringPrintReport)), &QAction::triggered, this,
          &CPageErreurs::PrintReport);
  connect(menu.addAction(sheet_.String(kStringPdfReport)), &QAction::triggered, this,
          &CPageErreurs::ExportReportPdf);
  menu.exec(globalPos);
}

// Where a menu asked for from the keyboard opens: at the current row, else the list's corner.
QPoint CPageErreurs::KeyboardMenuPoint() const {
  const QTreeWidgetItem* item = list_->currentItem();
  const QRect row = item ? list_->visualItemRect(item) : QRect();
  // With no current item, or one without a valid rectangle, the menu opens 4 pixels in from the
  // viewport's top-left corner.
  return list_->viewport()->mapToGlobal(row.isValid() ? row.center() : QPoint(4, 4));
}

bool CPageErreurs::eventFilter(QObject* watched, QEvent* event) {
  if (list_ && watched == list_->viewport()) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      // After the list has taken the click: a click in its empty part clears the selection only
      // on release.
      QMetaObject::invokeMethod(this, &CPageErreurs::OnListClick, Qt::QueuedConnection);
    } else if (event->type() == QEvent::ContextMenu) {
      ShowListMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
      // Returning true keeps the list from handling the same request again.
      return true;
    }
  } else if (list_ && watched == list_) {
    if (event->type() == QEvent::ContextMenu) { // the Menu key, or Shift+F10
      ShowListMenu(KeyboardMenuPoint());
      return true;
    }
    if (event->type() == QEvent::KeyPress) {
      // A row chosen from the keyboard shows its details as a click does, once the list has
      // moved its selection.
      QMetaObject::invokeMethod(this, &CPageErreurs::OnListClick, Qt::QueuedConnection);
    }
  }
  // Every other event, including the release and the key press that queued OnListClick, goes on to
  // the list unchanged.
  return CWizardPage::eventFilter(watched, event);
}

} // namespace maintenance
