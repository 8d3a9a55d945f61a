#pragma once
// CPageErreurs: the errors page. One row per error ("[application] : title", or the title alone
// when no application was found), filled once on first activation; a click on a row shows its
// description and, when the error carries one, the "Visiter site" button for its link; a click in
// the empty part of the list brings back the invitation. The list's context menu copies every row
// with its description to the clipboard, saves the report of the analysis (RepairReport.h) in
// the format of the file name chosen, prints it through the print dialog or writes it as a PDF
// file (ReportPaper.h).

#include "maintenance/common/AppTable.h"
#include "maintenance/common/ui/WizardSheet.h"
#include "maintenance/repair/ErrorList.h"
#include "maintenance/repair/RepairReport.h"

class QLabel;
class QPagedPaintDevice;
class QPushButton;
class QScrollArea;
class QTreeWidget;

namespace platform {
class Clipboard;
class FileDialogs;
class Printer;
} // namespace platform

namespace maintenance {

inline constexpr int kDialogErrors = 5001;
inline constexpr int kStringCopyErrors = 137;
inline constexpr int kStringSaveReport = 720;
inline constexpr int kStringPrintReport = 724;
inline constexpr int kStringPdfReport = 725;

class MachineProbes;

class CPageErreurs : public CWizardPage {
  Q_OBJECT

 public:
  CPageErreurs(CWizardSheet& sheet, const AppTable& table, const ErrorList& errors,
               platform::Clipboard& clipboard, platform::FileDialogs& files,
               platform::Printer& printer, MachineProbes& probes);

  bool OnSetActive() override;

  // The rows and their descriptions, one error after another: the row, its description, an empty
  // line; lines end with CR LF as the suite's text files do.
  std::string ErrorListText() const;
  void CopyErrorList() const;
  // Asks for a file in the user's documents folder and writes the report there; a report that
  // cannot be written is told with the file's name and the system's reason, and leaves no file.
  void SaveReport();
  // Shows the print dialog and prints the report's pages as chosen there; a printer that does not
  // take them is told. Cancelling the dialog does nothing.
  void PrintReport();
  // Asks for a PDF file in the user's documents folder (".pdf" added to a name without extension)
  // and writes the report's pages there; a file that cannot be written is told as SaveReport tells
  // it, and leaves no file.
  void ExportReportPdf();

  QTreeWidget* List() const { return list_; }
  QLabel* Details() const { return details_; }
  QScrollArea* DetailsArea() const { return detailsArea_; }
  QPushButton* VisitButton() const { return visit_; }

 protected:
  void OnInitDialog() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Fill();
  void OnListClick();
  void OnVisit();
  void ShowListMenu(const QPoint& globalPos);
  QPoint KeyboardMenuPoint() const;
  int FirstSelectedRow() const;
  std::string Report(ReportFormat format) const;
  bool DrawReport(QPagedPaintDevice& device) const;
  // The save dialog in the user's documents folder, titled by the command without its dots;
  // "" when cancelled.
  std::string AskReportPath(int titleId, int filterId, int nameId, const char* extension);
  void ShowReportFailed(const std::string& path, const std::string& reason);

  const AppTable& table_;
  const ErrorList& errors_;
  platform::Clipboard& clipboard_;
  platform::FileDialogs& files_;
  platform::Printer& printer_;
  MachineProbes& probes_;
  QTreeWidget* list_ = nullptr;
  QLabel* details_ = nullptr;
  QScrollArea* detailsArea_ = nullptr;
  QPushButton* visit_ = nullptr;
  bool filled_ = false;
};

} // namespace maintenance
