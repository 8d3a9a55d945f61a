#pragma once
// CAboutDlg: the about box of a wizard, built from its dialog template: the program icon (1014),
// the program and version in bold (1009), the maker's web address as a link (1012) and "&Fermer".

#include <QCursor>
#include <QDialog>
#include <QIcon>

namespace platform {
class ResourceSet;
class ShellActions;
} // namespace platform

namespace maintenance {

class CTextLabel;

class CAboutDlg : public QDialog {
  Q_OBJECT

 public:
  CAboutDlg(const platform::ResourceSet& resources, int dialogId, platform::ShellActions& shell,
            const QCursor& handCursor, const QIcon& icon, QWidget* parent = nullptr);

  CTextLabel* Title() const { return title_; }
  CTextLabel* Link() const { return link_; }

 private:
  CTextLabel* title_ = nullptr;
  CTextLabel* link_ = nullptr;
};

} // namespace maintenance
