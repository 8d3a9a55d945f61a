#pragma once
// The pages both wizards share: welcome (CPageBienvenue), program list (CPageListeProgs) and end
// (CPageFin). CommonPagesSetup holds what differs between KavelRepair and KavelUpdate.

#include <QStyle>

#include <functional>
#include <string_view>

#include "maintenance/common/AppTable.h"
#include "maintenance/common/ui/WizardSheet.h"

class QCheckBox;
class QTreeWidget;

namespace platform {
class RegistryStore;
}

namespace maintenance {

struct CommonPagesSetup {
  std::string_view rootKey; // the wizard's own key, whose subkeys are the applications
  QStyle::StandardPixmap welcomeIcon = QStyle::SP_MessageBoxInformation;
  int notAvailableId = 120;     // version column of a display name without version
  int versionColumnId = 119;    // title of the program list's version column
  bool singleSelection = false; // program list
  int noApplicationMessageId = 102;
  bool readCheckFile = true; // "FichierConfig", read by the repair wizard only
};

// Dialog ids of the common pages.
inline constexpr int kDialogWelcome = 106;
inline constexpr int kDialogProgramList = 107;
inline constexpr int kDialogEnd = 5000;

class CPageBienvenue : public CWizardPage {
  Q_OBJECT

 public:
  CPageBienvenue(CWizardSheet& sheet, platform::RegistryStore& store,
                 const CommonPagesSetup& setup);

  // Ticks the box when "HideWelcomeScreen" exists, and then refuses to be shown.
  bool OnSetActive() override;
  // Writes "HideWelcomeScreen" (empty) when the box is ticked, deletes it otherwise.
  bool OnWizardNext() override;

  QCheckBox* HideBox() const { return hideBox_; }
  CTextLabel* Title() const { return title_; }

 protected:
  void OnInitDialog() override;

 private:
  platform::RegistryStore& store_;
  CommonPagesSetup setup_;
  QCheckBox* hideBox_ = nullptr;
  CTextLabel* title_ = nullptr;
};

class CPageListeProgs : public CWizardPage {
  Q_OBJECT

 public:
  CPageListeProgs(CWizardSheet& sheet, platform::RegistryStore& store, AppTable& table,
                  const CommonPagesSetup& setup, int titleId = 110, int subtitleId = 132);

  // The first activation fills the table and the list; with no application the sheet ends as
  // cancelled after the no-application message.
  bool OnSetActive() override;
  // Copies each row's tick into its record's selection.
  bool OnWizardNext() override;

  QTreeWidget* List() const { return list_; }

 protected:
  void OnInitDialog() override;

 private:
  void Fill();

  platform::RegistryStore& store_;
  AppTable& table_;
  CommonPagesSetup setup_;
  QTreeWidget* list_ = nullptr;
  bool filled_ = false;
};

class CPageFin : public CWizardPage {
  Q_OBJECT

 public:
  // summary: the text of the summary control (1023, or summaryId), asked at every activation.
  CPageFin(CWizardSheet& sheet, std::function<QString()> summary, int summaryId = 1023,
           int buttons = kWizFinish);

  bool OnSetActive() override;

  CTextLabel* Title() const { return title_; }
  CTextLabel* Link() const { return link_; }
  QString Summary() const;

 protected:
  void OnInitDialog() override;

 private:
  std::function<QString()> summary_;
  int summaryId_;
  CTextLabel* title_ = nullptr;
  CTextLabel* link_ = nullptr;
};

} // namespace maintenance
