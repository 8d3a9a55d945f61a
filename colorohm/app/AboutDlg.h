#pragma once
// CAProposDlg, Colorohm's about box (dialog 1101): the program's picture, its version and date,
// the copyright, the maker's web address as a link, the contact address, "Faire un &don" and
// "&Fermer". The link and the donation button open the maker's redirect links.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace maintenance {
class CTextLabel;
}

namespace colorohm {

class CColorohmApp;

inline constexpr int kDialogAbout = 1101;

class CAProposDlg : public QDialog {
  Q_OBJECT

 public:
  CAProposDlg(CColorohmApp& app, QWidget* owner);

  maintenance::CTextLabel* VersionLabel() const { return version_; }
  maintenance::CTextLabel* CopyrightLabel() const { return copyright_; }
  maintenance::CTextLabel* WebLink() const { return link_; }
  QLineEdit* EmailField() const { return email_; }
  QPushButton* DonateButton() const { return donate_; }

 private:
  CColorohmApp& app_;
  maintenance::CTextLabel* version_ = nullptr;
  maintenance::CTextLabel* copyright_ = nullptr;
  maintenance::CTextLabel* link_ = nullptr;
  QLineEdit* email_ = nullptr;
  QPushButton* donate_ = nullptr;
};

// Shows the about box modally over owner.
void ShowAboutBox(CColorohmApp& app, QWidget* owner);

} // namespace colorohm
