/*
 * Assembles the repair wizard sheet. In single mode it loads the one named application's record
 * into the sheet's table and leaves out the welcome and program-list pages. Otherwise it adds
 * those two pages, which work on the table from the store. The analysis, errors and end pages
 * follow in that order and share table_ and errors_: the analysis fills errors_ and the other two
 * read it.
 */
#include "maintenance/repair/wizard/KavelRepairDlg.h"

#include "maintenance/common/AppRegistry.h"
#include "maintenance/repair/ErrorRows.h"
#include "maintenance/repair/wizard/PageAnalyse.h"
#include "maintenance/repair/wizard/PageErreurs.h"
#include "platform/resources/Resources.h"

namespace maintenance {
namespace {

// Only the root key is set; every other field of the setup keeps its default.
CommonPagesSetup RepairSetup() {
  CommonPagesSetup setup;
  setup.rootKey = kRepairRootKey;
  return setup;
}

} // namespace

CKavelRepairDlg::CKavelRepairDlg(RepairServices& services, bool singleApplication,
                                 const std::string& keyName, QWidget* parent)
    : CWizardSheet(services.resources, services.messages, services.shell, WizardLook{}, parent),
      services_(services),
      singleApplication_(singleApplication) {
  const CommonPagesSetup setup = RepairSetup();
  if (singleApplication_) {
    // A key that cannot be loaded leaves the table empty; the analysis reports it.
    LoadAppRecord(services_.store, table_, std::string(kRepairRootKey) + "\\" + keyName, true);
  } else {
    welcome_ = new CPageBienvenue(*this, services_.store, setup);
    programList_ = new CPageListeProgs(*this, services_.store, table_, setup);
    AddPage(kPageWelcome, welcome_);
    AddPage(kPageProgramList, programList_);
  }
  analysis_ = new CPageAnalyse(*this, table_, errors_, singleApplication_, services_.probes,
                               services_.silent);
  // The file dialogs and printer from services are used when they are supplied. Otherwise the
  // sheet's own Qt members are used, and those live as long as the sheet.
  errorsPage_ = new CPageErreurs(
      *this, table_, errors_, services_.clipboard, services_.files ? *services_.files : qtFiles_,
      services_.printer ? *services_.printer : qtPrinter_, services_.probes);
  // The end text is built when the page asks for it, so it reflects the error count the analysis
  // left in errors_.
  end_ = new CPageFin(*this, [this] {
    return QtText(ErrorCountText([this](int id) { return Resources().String(id); }, errors_.count));
  });
  AddPage(kPageAnalysis, analysis_);
  AddPage(kPageErrors, errorsPage_);
  AddPage(kPageEnd, end_);
}

} // namespace maintenance
