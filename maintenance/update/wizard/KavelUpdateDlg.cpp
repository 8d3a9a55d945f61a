/*
 * Builds the update wizard sheet and chooses its pages from the command line. Without PROG:, the
 * welcome and program-list pages fill the application table; with PROG:, that one application is
 * loaded directly. The connection page is left out only when PROG: and SILENT are both given.
 * Every layout ends with the updates, end and error pages, and closing the sheet first stops any
 * running check.
 */
#include "maintenance/update/wizard/KavelUpdateDlg.h"

#include "maintenance/common/AppRegistry.h"
#include "maintenance/update/wizard/UpdatePages.h"

namespace maintenance {
namespace {

constexpr int kStringNoUpdateFound = 113;
constexpr int kStringUpdatesFound = 133;

CommonPagesSetup UpdateSetup() {
  CommonPagesSetup setup;
  setup.rootKey = kUpdateRootKey;
  setup.welcomeIcon = QStyle::SP_MessageBoxWarning;
  setup.notAvailableId = 116;
  setup.versionColumnId = 114;
  setup.singleSelection = true;
  setup.noApplicationMessageId = 111;
  setup.readCheckFile = false;
  return setup;
}

} // namespace

CKavelUpdateDlg::CKavelUpdateDlg(UpdateServices& services, const UpdateCommandLine& line,
                                 UpdateList& updates, QWidget* parent)
    : CWizardSheet(services.resources, services.messages, services.shell, WizardLook{}, parent),
      services_(services),
      line_(line),
      updates_(updates) {
  const CommonPagesSetup setup = UpdateSetup();
  // Without the connection page, the updates page shows the list exactly as it was passed in.
  const bool withConnection = !line_.programGiven || !line_.silent;
  if (line_.programGiven) {
    // An application that cannot be loaded leaves the table empty: the updates page then says
    // that none is available.
    LoadAppRecord(services_.store, table_, std::string(kUpdateRootKey) + "\\" + line_.programName,
                  false);
  } else {
    welcome_ = new CPageBienvenue(*this, services_.store, setup);
    programList_ = new CPageListeProgs(*this, services_.store, table_, setup);
    AddPage(kPageWelcome, welcome_);
    AddPage(kPageProgramList, programList_);
  }
  // The error page is created first because the connection page keeps a reference to it.
  error_ = new CPageErreur(*this);
  if (withConnection) {
    connection_ =
        new CPageConnexion(*this, services_, line_, updates_, kPageUpdates, kPageError, *error_);
    AddPage(kPageConnection, connection_);
  }
  updatesPage_ = new CPageDownload(*this, updates_, table_, line_.silent, services_.check.trust);
  end_ = new CPageFin(
      *this,
      [this] {
        // The count is shown only when both the updates and the table are non-empty, the same test
        // the updates page uses.
        return updates_.count > 0 && table_.count > 0
                   ? WithCount(String(kStringUpdatesFound), updates_.count)
                   : String(kStringNoUpdateFound);
      },
      1019, kWizBack | kWizFinish);
  AddPage(kPageUpdates, updatesPage_);
  AddPage(kPageEnd, end_);
  AddPage(kPageError, error_);
}

int CKavelUpdateDlg::nextId() const {
  const int id = currentId();
  // The end and error pages have no next page; every other page follows the frame's order.
  return id == kPageEnd || id == kPageError ? -1 : CWizardSheet::nextId();
}

void CKavelUpdateDlg::done(int result) {
  // connection_ is null when the layout has no connection page.
  if (connection_) connection_->StopCheck();
  CWizardSheet::done(result);
}

} // namespace maintenance
