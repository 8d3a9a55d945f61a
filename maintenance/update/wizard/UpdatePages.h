#pragma once
// KavelUpdate's own pages: connection (CPageConnexion), updates (CPageDownload) and error
// (CPageErreur). The welcome, program-list and end pages are the frame's (CommonPages.h).

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "maintenance/common/AppTable.h"
#include "maintenance/common/ui/StripAnimation.h"
#include "maintenance/common/ui/WizardSheet.h"
#include "maintenance/update/UpdateCheck.h"
#include "maintenance/update/UpdateCommandLine.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace maintenance {

struct UpdateServices;
class CPageErreur;

inline constexpr int kDialogConnection = 108;
inline constexpr int kDialogUpdates = 109;
inline constexpr int kDialogError = 110;
// Frames of the animation strip, bitmap 1.
inline constexpr int kConnectionFrames = 12;

// Runs the update check on a worker thread each time it becomes active, then asks the sheet,
// and waits until the window's thread has done it, to show the updates page or the error page.
// Closing the sheet stops the check: the transfer ends, the worker is joined before the window
// goes away, and no request of the worker reaches the sheet afterwards.
class CPageConnexion : public CWizardPage {
  Q_OBJECT

 public:
  // A refused list's reason goes to errorPage before it is shown.
  CPageConnexion(CWizardSheet& sheet, UpdateServices& services, const UpdateCommandLine& line,
                 UpdateList& updates, int updatesPageId, int errorPageId, CPageErreur& errorPage);
  ~CPageConnexion() override;

  bool OnSetActive() override;
  // Ends a running check and waits for its worker; the page then asks nothing of the sheet.
  void StopCheck();

  CTextLabel* Label() const { return label_; }
  QLabel* Animation() const { return animation_.Label(); }
  int Frame() const { return animation_.Frame(); }
  bool Checking() const { return worker_.joinable(); }

 signals:
  // The check ended and its page request was handled.
  void CheckFinished();

 protected:
  void OnInitDialog() override;

 private:
  void Work();
  void OnCheckDone(const CheckResult& result);

  UpdateServices& services_;
  const UpdateCommandLine& line_;
  UpdateList& updates_;
  int updatesPageId_;
  int errorPageId_;
  CPageErreur& errorPage_;
  CTextLabel* label_ = nullptr;
  StripAnimation animation_{kConnectionFrames};

  std::thread worker_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable handled_;
  bool requestHandled_ = false;
};

class CPageDownload : public CWizardPage {
  Q_OBJECT

 public:
  // trust decides which download addresses the shell is given.
  CPageDownload(CWizardSheet& sheet, const UpdateList& updates, const AppTable& table, bool silent,
                const UpdateTrust& trust);

  QTreeWidget* List() const { return list_; }
  QPushButton* DownloadButton() const { return download_; }
  QLabel* CountText() const { return countText_; }
  QLabel* Details() const { return details_; }

 protected:
  void OnInitDialog() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int FirstSelectedRow() const;
  void OnListClick();
  void OnDownload();

  const UpdateList& updates_;
  const AppTable& table_;
  bool silent_;
  const UpdateTrust& trust_;
  QTreeWidget* list_ = nullptr;
  QPushButton* download_ = nullptr;
  QLabel* countText_ = nullptr;
  QLabel* details_ = nullptr;
};

class CPageErreur : public CWizardPage {
  Q_OBJECT

 public:
  explicit CPageErreur(CWizardSheet& sheet);

  // The line under the page's texts that says why the list was refused; empty hides it.
  void SetReason(const QString& reason);

  CTextLabel* Title() const { return title_; }
  QLabel* Reason() const { return reason_; }

 protected:
  void OnInitDialog() override;

 private:
  void ShowReason();

  CTextLabel* title_ = nullptr;
  QLabel* reason_ = nullptr;
  QString reasonText_;
};

// A string with "%i" in it, formatted with n.
QString WithCount(const QString& pattern, int n);

} // namespace maintenance
