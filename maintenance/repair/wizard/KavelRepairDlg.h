#pragma once
// KavelRepair's window: the wizard sheet CKavelRepairDlg with its five pages, welcome and program
// list (common to both wizards, left out for one named application), analysis (CPageAnalyse,
// PageAnalyse.h), errors (CPageErreurs, PageErreurs.h) and end. The sheet owns the application
// table and the error list the pages fill and read.

#include <string>

#include "maintenance/common/AppTable.h"
#include "maintenance/common/ui/CommonPages.h"
#include "maintenance/common/ui/WizardSheet.h"
#include "maintenance/repair/ErrorList.h"
#include "maintenance/repair/wizard/RepairServices.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Printer.h"

namespace maintenance {

class CPageAnalyse;
class CPageErreurs;

class CKavelRepairDlg : public CWizardSheet {
  Q_OBJECT

 public:
  enum PageId { kPageWelcome, kPageProgramList, kPageAnalysis, kPageErrors, kPageEnd };

  // singleApplication: started for the one application keyName (a subkey of KavelRepair's key),
  // which is loaded here; the welcome and program-list pages are left out.
  CKavelRepairDlg(RepairServices& services, bool singleApplication, const std::string& keyName,
                  QWidget* parent = nullptr);

  const AppTable& Applications() const { return table_; }
  const ErrorList& Errors() const { return errors_; }
  bool SingleApplication() const { return singleApplication_; }

  CPageBienvenue* Welcome() const { return welcome_; }
  CPageListeProgs* ProgramList() const { return programList_; }
  CPageAnalyse* Analysis() const { return analysis_; }
  CPageErreurs* ErrorsPage() const { return errorsPage_; }
  CPageFin* End() const { return end_; }

 private:
  RepairServices& services_;
  platform::QtFileDialogs qtFiles_;
  platform::QtPrinter qtPrinter_;
  CPageBienvenue* welcome_ = nullptr;
  CPageListeProgs* programList_ = nullptr;
  CPageAnalyse* analysis_ = nullptr;
  CPageErreurs* errorsPage_ = nullptr;
  CPageFin* end_ = nullptr;
  AppTable table_;
  ErrorList errors_;
  bool singleApplication_;
};

} // namespace maintenance
