#pragma once
// CRaccourcisDlg, the shortcut restoration of one application (dialog 143). It does its work
// while it is being set up and ends before it is ever shown (maintenance/repair/Shortcuts.h
// writes the entries): message 135, captioned with the key name, when done; message 600 when
// the application's key, its "FichierConfig" or the check file is missing.

#include <QDialog>

#include <string>

namespace maintenance {

struct RepairServices;

class CRaccourcisDlg : public QDialog {
  Q_OBJECT

 public:
  // keyName: the application's subkey of KavelRepair's key (Windows-1252); programTitle: the
  // caption of message 600.
  CRaccourcisDlg(RepairServices& services, std::string keyName, std::string programTitle,
                 QWidget* parent = nullptr);

  // Restores the shortcuts without showing the dialog: Accepted, or Rejected after message 600.
  int DoModal();

 private:
  RepairServices& services_;
  std::string keyName_;
  std::string programTitle_;
};

} // namespace maintenance
