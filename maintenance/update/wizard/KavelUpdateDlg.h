#pragma once
// KavelUpdate's window: the wizard sheet CKavelUpdateDlg over the shared frame. Its pages, by
// command line:
//   neither "PROG:" nor "SILENT", or "SILENT" alone:  welcome, program list, connection, updates,
//                                                      end, error
//   "PROG:" alone:                                     connection, updates, end, error
//   "PROG:" with "SILENT":                             updates, end, error
// Each page keeps its id in every layout; the connection page jumps to the updates or the error
// page. The sheet owns the application table; the update list is the application's.

#include "maintenance/common/AppTable.h"
#include "maintenance/common/ui/CommonPages.h"
#include "maintenance/common/ui/WizardSheet.h"
#include "maintenance/update/UpdateCommandLine.h"
#include "maintenance/update/UpdateList.h"
#include "maintenance/update/wizard/UpdateServices.h"

namespace maintenance {

class CPageConnexion;
class CPageDownload;
class CPageErreur;

class CKavelUpdateDlg : public CWizardSheet {
  Q_OBJECT

 public:
  enum PageId {
    kPageWelcome,
    kPageProgramList,
    kPageConnection,
    kPageUpdates,
    kPageEnd,
    kPageError
  };

  CKavelUpdateDlg(UpdateServices& services, const UpdateCommandLine& line, UpdateList& updates,
                  QWidget* parent = nullptr);

  // Stops a running check before the sheet closes.
  void done(int result) override;
  // The end page is the last of the road, as on KavelRepair's sheet: Finish is its default
  // button. The error page, whose id comes after it, is reached only from the connection page.
  int nextId() const override;

  const AppTable& Applications() const { return table_; }

  CPageBienvenue* Welcome() const { return welcome_; }
  CPageListeProgs* ProgramList() const { return programList_; }
  CPageConnexion* Connection() const { return connection_; }
  CPageDownload* Updates() const { return updatesPage_; }
  CPageFin* End() const { return end_; }
  CPageErreur* Error() const { return error_; }

 private:
  UpdateServices& services_;
  const UpdateCommandLine& line_;
  UpdateList& updates_;
  AppTable table_;
  CPageBienvenue* welcome_ = nullptr;
  CPageListeProgs* programList_ = nullptr;
  CPageConnexion* connection_ = nullptr;
  CPageDownload* updatesPage_ = nullptr;
  CPageFin* end_ = nullptr;
  CPageErreur* error_ = nullptr;
};

} // namespace maintenance
