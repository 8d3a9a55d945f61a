#pragma once
// APropos: the about box with its banner, the version, the maker's links and "Infos &système...".
// OpenWebLink and the system information command are the about box's own; the machine's
// answers (connection, browser, information program) come in through AboutServices.

#include <QDialog>

#include <functional>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class MessageBoxes;
class ShellActions;
} // namespace platform

namespace tallyra {

struct AboutInfo {
  std::string productName = "Mentiva"; // Windows-1252
  std::string version;                 // "1.4.46"
  std::string date;                    // Windows-1252
  std::string notice;                  // Windows-1252
  std::string webAddress;              // the maker's server, "http://www.solvane.fr"
  std::string webSiteName;             // as the text names it, "www.solvane.fr"
  std::string contactAddress;
};

// The version resource's texts and the build's addresses.
AboutInfo TallyraAboutInfo();

struct AboutServices {
  platform::MessageBoxes& messages;
  platform::ShellActions& shell;
  // Whether the machine is connected; none when it cannot tell.
  std::function<std::optional<bool>()> connected;
  // The system information program, or "" when there is none.
  std::function<std::string()> systemInfoProgram;
};

// Up when any network interface but the loopback one is up; none when /sys/class/net cannot be
// read.
std::optional<bool> NetworkInterfaceUp();
// The first system information program found in PATH.
std::string FindSystemInfoProgram();

class AboutBox : public QDialog {
  Q_OBJECT

 public:
  AboutBox(const AboutInfo& info, AboutServices services, QWidget* parent = nullptr);

  // The product page address and the other programs address, before OpenWebLink completes them.
  std::string ProductLink() const;
  std::string OtherProgramsLink() const;
  void OpenWebLink(const std::string& address);
  void CmdSysInfo_Click();

  QLabel* SiteLink() const { return site_; }
  QLabel* ProgramsLink() const { return programs_; }
  QLineEdit* Email() const { return email_; }
  QPushButton* CmdOK() const { return ok_; }
  QPushButton* CmdSysInfo() const { return sysInfo_; }

 private:
  AboutInfo info_;
  AboutServices services_;
  QLabel* site_ = nullptr;
  QLabel* programs_ = nullptr;
  QLineEdit* email_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* sysInfo_ = nullptr;
};

} // namespace tallyra
