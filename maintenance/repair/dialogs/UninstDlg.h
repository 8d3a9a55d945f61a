#pragma once
// CUninstDlg, the maintenance dialog of one application (dialog 142): four options, each in a
// group of its own so that the choice is the one clicked last, and "&Suivant >", which closes
// the dialog and then acts on the choice: the full repair wizard, the application's uninstaller,
// its setup program with "/repair", or KavelUpdate for every application. A missing path or a
// failed start shows message 115, 116 or 117 and ends the dialog as cancelled.

#include <QDialog>

#include <functional>
#include <string>

class QRadioButton;

namespace maintenance {

class CTextLabel;
struct RepairServices;

class CUninstDlg : public QDialog {
  Q_OBJECT

 public:
  enum Choice { kRepair = 0, kUninstall = 1, kModify = 2, kUpdate = 3 };

  // keyName: the application's subkey of KavelRepair's key (Windows-1252); programTitle: the
  // caption of the messages; repairWizard runs the full wizard modally.
  CUninstDlg(RepairServices& services, std::string keyName, std::string programTitle,
             std::function<void()> repairWizard, QWidget* parent = nullptr);

  int ChoiceMade() const { return choice_; }
  QRadioButton* Option(int controlId) const;
  CTextLabel* Label(int controlId) const;

  // Closes the dialog, then acts on the choice.
  void accept() override;

 private:
  [[nodiscard]] bool Act();
  [[nodiscard]] bool StartFromKey(const std::string& keyPath, std::string_view value,
                                  const std::string& params, int failureMessage);
  void ShowFailure(int id);

  RepairServices& services_;
  std::string keyName_;
  std::string programTitle_;
  std::function<void()> repairWizard_;
  int choice_ = kRepair;
};

} // namespace maintenance
