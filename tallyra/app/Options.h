#pragma once
// frmOptions: the data file path, the score unit and the toolbar look, on two tabs. The settings
// change in memory only, when "&OK" closes the window.

#include "tallyra/core/Settings.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabBar;

namespace platform {
class FileDialogs;
}

namespace tallyra {

class OptionsWindow : public QDialog {
  Q_OBJECT

 public:
  OptionsWindow(const Settings& settings, platform::FileDialogs& files, QWidget* parent = nullptr);

  // The settings as "&OK" leaves them (those given, until it is pressed).
  const Settings& Result() const { return settings_; }

  QTabBar* TbsOptions() const { return tabs_; }
  QWidget* Panel(int index) const { return panels_[index]; }
  QLineEdit* TxtChemin() const { return chemin_; }
  QComboBox* CmdResultats() const { return unit_; }
  QCheckBox* ChkTexteBO() const { return texte_; }
  QCheckBox* ChkBOPlate() const { return plate_; }
  QPushButton* CmdParcourir() const { return parcourir_; }
  QPushButton* CmdOK() const { return ok_; }
  QPushButton* CmdCancel() const { return cancel_; }

  void TbsOptions_Click(int index);
  void CmdParcourir_Click();
  void CmdOK_Click();

 protected:
  bool event(QEvent* event) override;

 private:
  Settings settings_;
  platform::FileDialogs& files_;
  QTabBar* tabs_ = nullptr;
  QWidget* panels_[2] = {};
  QLineEdit* chemin_ = nullptr;
  QComboBox* unit_ = nullptr;
  QCheckBox* texte_ = nullptr;
  QCheckBox* plate_ = nullptr;
  QPushButton* parcourir_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

} // namespace tallyra
