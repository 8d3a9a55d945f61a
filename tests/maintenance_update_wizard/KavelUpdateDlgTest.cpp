/*
 * Qt Test cases that drive the update wizard dialog page by page against a throwaway Machine: a
 * temporary registry store, recording message boxes and shell, and a ScriptedHttp client that
 * answers every request with a scripted list body. Each test installs applications with Install,
 * picks the servers' answer with Serve (or leaves them unreachable), then calls Open, which builds
 * the services and then the wizard over the Machine's own command line and update list. The tests
 * click buttons, rows and keys, then check the current page id, label texts, which buttons are
 * usable, the shell calls, the boxes shown and the request count. The Machine must outlive the
 * wizard it opened, and cleanup checks that no top-level window is left after each test.
 */
#include "maintenance/common/AppRegistry.h"
#include "maintenance/common/ui/TextLabel.h"
#include "maintenance/update/wizard/KavelUpdateDlg.h"
#include "maintenance/update/wizard/UpdatePages.h"
#include "platform/maker/MakerAddresses.h"
#include "platform/registry/Registry.h"
#include "platform/shell/RecordingShell.h"
#include "platform/ui/MessageBoxes.h"
#include "resources/KavelUpdateResources.h"
#include "tests/support/AccessibilityCheck.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

using namespace maintenance;

namespace {

// Looks a string up by resource id and converts it with QtText, so labels can be compared with the
// same text the wizard loads.
QString Text(int id) { return QtText(KavelUpdateResources().String(id)); }

// Answers every request with one body (a ".minisig" with the signature, or a 404 page), or as a
// server that cannot be reached; with holdUntilStop it answers nothing until the check is
// stopped, as a server that never ends its answer.
class ScriptedHttp : public HttpClient {
 public:
  // Keeps only pointers, and the Machine owns what they point to. A null body makes every request
  // fail as if no server could be reached, and a null signature makes ".minisig" requests answer
  // with an HTML page.
  ScriptedHttp(const std::string* body, const std::string* signature, const std::atomic<bool>* stop,
               bool holdUntilStop, std::atomic<int>* requests)
      : body_(body),
        signature_(signature),
        stop_(stop),
        hold_(holdUntilStop),
        requests_(requests) {}

  // Counts the request before anything else, so held, refused and answered requests all appear in
  // the Machine's count. The cases are checked in order: hold, then no body, then the signature
  // suffix, then the list body.
  FetchResult Get(const std::string& url) override {
    ++*requests_;
    if (hold_) {
      while (!stop_->load()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      return {FetchStatus::Stopped, {}, "stopped"};
    }
    // With two server addresses and no body, each server is tried once and refused, which is why
    // the unreachable test expects exactly 2 requests.
    if (!body_) return {FetchStatus::NotOpened, {}, "refused"};
    // The signature file is told apart from the list only by the URL's suffix; any other URL gets
    // the list body.
    if (url.ends_with(".minisig"))
      return {FetchStatus::Answered, signature_ ? *signature_ : "<html>404</html>", {}};
    return {FetchStatus::Answered, *body_, {}};
  }

 private:
  const std::string* body_;
  const std::string* signature_;
  const std::atomic<bool>* stop_;
  bool hold_;
  std::atomic<int>* requests_;
};

// One run of KavelUpdate: its own store and folders, recording boxes and shell, and the list the
// servers answer with (none: no server can be reached).
class Machine {
 public:
  // The store's file lies inside dir, which works only because dir is declared before store and is
  // therefore built first.
  Machine() : store(dir.filePath("registry.db").toStdString()) {}

  // Writes the application's key under the update root, with the display name as the default value
  // (converted by Cp1252Text), "Chemin" as its folder and "Version" as a plain string. With
  // withFolder false the key names a folder that does not exist. A failed QCOMPARE returns only
  // from this helper.
  void Install(const QString& key, const QString& displayName, const char* version,
               bool withFolder = true) {
    const QString folder = dir.filePath(key);
    if (withFolder) QDir().mkpath(folder);
    platform::RegKey appKey;
    QCOMPARE(store.CreateKey(platform::Hive::LocalMachine,
                             std::string(kUpdateRootKey) + "\\" + key.toStdString(), appKey),
             platform::RegResult::Ok);
    QCOMPARE(appKey.SetValue("", Cp1252Text(displayName)), platform::RegResult::Ok);
    QCOMPARE(appKey.SetValue("Chemin", folder.toStdString()), platform::RegResult::Ok);
    QCOMPARE(appKey.SetValue("Version", version), platform::RegResult::Ok);
  }

  // Installs Demo at version 12, Autre at 1 and Outil at 5; the lists below are written against
  // these versions.
  void InstallThree() {
    Install("Demo", "Demo 1.2", "12");
    Install("Autre", "Autre", "1");
    Install("Outil", "Outil 5.0", "5");
  }

  // Sets what every server answers. If it is never called, the list stays empty and every request
  // fails as unreachable.
  void Serve(std::string body) { list = std::move(body); }

  // The sheet of one run on this machine, made for the command line; it lives until Close or the
  // end of the machine.
  CKavelUpdateDlg& Open(const UpdateCommandLine& commandLine) {
    // The wizard is handed this member rather than the caller's argument, so what it refers to
    // lives as long as the Machine.
    line = commandLine;
    // The factory runs once for each check, with the checker's stop flag, and passes ScriptedHttp
    // pointers to the list and signature as they are at that moment. Serve or a signature set
    // before the check therefore takes effect, and requests is shared across all clients.
    services.emplace(UpdateServices{
        store, messages, shell, KavelUpdateResources(),
        UpdateCheck{store,
                    {"http://mirror", "http://maker"},
                    [this](const std::atomic<bool>* stop) -> std::unique_ptr<HttpClient> {
                      return std::make_unique<ScriptedHttp>(list ? &*list : nullptr,
                                                            signature ? &*signature : nullptr, stop,
                                                            hold, &requests);
                    },
                    trust}});
    // The wizard is built after the services it is given, over the same update list the tests
    // inspect afterwards.
    wizard.emplace(*services, line, updates);
    return *wizard;
  }
  // Destroys the wizard while the Machine stays alive, so a test can watch what happens after the
  // window is gone.
  void Close() { wizard.reset(); }

  QTemporaryDir dir;
  platform::RegistryStore store;
  platform::RecordingMessageBoxes messages;
  platform::RecordingShell shell;
  std::optional<std::string> list;
  std::optional<std::string> signature;
  bool hold = false;
  // Atomic because Get runs on the wizard's checking thread while the test thread reads the count.
  std::atomic<int> requests{0};
  UpdateTrust trust;  // no key: lists are taken unsigned
  UpdateList updates; // the application object's list, which the sheet fills
  UpdateCommandLine line;
  std::optional<UpdateServices> services;
  // Declared last, so it is destroyed first, before the services, update list and command line it
  // refers to.
  std::optional<CKavelUpdateDlg> wizard;
};

// After the header line, each record has five lines: key, version, name, details and address, here
// with CRLF endings. Demo 13 is newer than the installed 12, so it is listed. Outil 5 equals the
// installed 5, so it is not, which leaves the single row "Demo 1.3".
const char kOneUpdate[] =
    "KavelUpdate\r\nDemo\r\n13\r\nDemo 1.3\r\nCorrige l'impression.\r\nhttp://www.solvane.fr/"
    "demo13.exe\r\nOutil\r\n5\r\nOutil 5\r\nrien\r\nhttp://x\r\n";

// The same format with bare LF endings. Both Demo records are newer than 12, and Autre 2 is newer
// than the installed 1 but carries a file: address instead of a web one.
const char kThreeUpdates[] =
    "KavelUpdate\nDemo\n13\nDemo 1.3\nPremier\nhttp://a/13\n"
    "Demo\n14\nDemo 1.4\nDeuxième\nhttp://a/14\n"
    "Autre\n2\nAutre 2\nTroisième\nfile:///etc/passwd\n";

// Returns the first column of every top-level row, in display order.
QStringList Rows(const QTreeWidget* list) {
  QStringList rows;
  for (int i = 0; i < list->topLevelItemCount(); ++i) rows << list->topLevelItem(i)->text(0);
  return rows;
}

// Clicks the centre of the row's visible rectangle on the viewport. The modifiers allow
// Ctrl-clicks that add to a selection.
void ClickRow(QTreeWidget* list, int row, Qt::KeyboardModifiers modifiers = {}) {
  QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers,
                    list->visualItemRect(list->topLevelItem(row)).center());
}

// Clicks 20 px in from the left and 5 px above the viewport's bottom. This lands on no row as long
// as the rows do not fill the list, so the selection is cleared.
void ClickEmptySpace(QTreeWidget* list) {
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    QPoint(20, list->viewport()->height() - 5));
}

// Fails if the button is hidden or disabled, because a programmatic click() would otherwise hide a
// state the user could not reach.
void Press(QWizard& wizard, QWizard::WizardButton which) {
  QAbstractButton* button = wizard.button(which);
  QVERIFY(button->isVisible() && button->isEnabled());
  button->click();
}

// Visible and enabled state of Back, Next and Finish as flags Back 1, Next 2, Finish 4.
int ButtonFlags(QWizard& wizard) {
  // For example, the end page gives Back 1 | Finish 4 = 5, and a page with every button hidden or
  // disabled gives 0.
  auto on = [&](QWizard::WizardButton which) {
    return wizard.button(which)->isVisible() && wizard.button(which)->isEnabled();
  };
  return (on(QWizard::BackButton) ? 1 : 0) | (on(QWizard::NextButton) ? 2 : 0) |
         (on(QWizard::FinishButton) ? 4 : 0);
}

// Counts the times something opens the FIFO for reading: opening it for writing without
// waiting succeeds only then, and closing it at once lets the reader go on.
class FifoWatch {
 public:
  // The polling thread starts at once. path_ and stop_ are declared before thread_, so they are
  // ready before the thread reads them.
  explicit FifoWatch(const QString& fifo) : path_(QFile::encodeName(fifo)) {
    thread_ = std::thread([this] {
      while (!stop_) {
        // A non-blocking write-only open of a FIFO fails while no reader has it open, so each
        // success means something is reading it.
        const int fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
          ++opened;
          ::close(fd);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    });
  }
  // Stops the loop and joins, so the thread never outlives path_. The watch must go before the
  // Machine's folder that holds the FIFO.
  ~FifoWatch() {
    stop_ = true;
    thread_.join();
  }

  std::atomic<int> opened{0};

 private:
  QByteArray path_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// A null program means no program was named, and programGiven stays false.
UpdateCommandLine Line(bool silent, const char* program = nullptr) {
  UpdateCommandLine line;
  line.silent = silent;
  line.programGiven = program != nullptr;
  if (program) line.programName = program;
  return line;
}

} // namespace

class KavelUpdateDlgTest : public QObject {
  Q_OBJECT

 private slots:
  // No window outlives its test, hidden or not.
  void cleanup() {
    // Runs the pending deferred deletions first, so windows released with deleteLater are not
    // counted as left over.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
  }

  void interactiveRunFromWelcomeToEnd() {
    Machine machine;
    machine.InstallThree();
    machine.Serve(kOneUpdate);
    CKavelUpdateDlg& wizard = machine.Open(Line(false));
    // Stays -1 until it is read just after entering the connection page.
    int buttonsWhileChecking = -1;
    wizard.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));

    // Only Next is usable on the welcome page: ButtonFlags is 2.
    QCOMPARE(wizard.currentId(), int(CKavelUpdateDlg::kPageWelcome));
    QCOMPARE(wizard.windowTitle(), Text(106));
    QCOMPARE(ButtonFlags(wizard), 2);
    Press(wizard, QWizard::NextButton);
    QCOMPARE(wizard.currentId(), int(CKavelUpdateDlg::kPageProgramList));
    QTreeWidget* programs = wizard.ProgramList()->List();
    // The three applications appear sorted by key, whatever order they were installed in.
    QCOMPARE(Rows(programs), QStringList({"Autre", "Demo", "Outil"}));
    QCOMPARE(programs->headerItem()->text(1), Text(114));
    QCOMPARE(programs->topLevelItem(0)->text(1), QString("Non disponible"));
    QCOMPARE(programs->selectionMode(), QAbstractItemView::SingleSelection);

    Press(wizard, QWizard::NextButton);
    QCOMPARE(wizard.currentId(), int(CKavelUpdateDlg::kPageConnection));
    // Read before QTRY_COMPARE spins the event loop, which lets the check finish and leave the
    // page.
    buttonsWhileChecking = ButtonFlags(wizard);
    QTRY_COMPARE(wizard.currentId(), int(CKavelUpdateDlg::kPageUpdates));
    QCOMPARE(buttonsWhileChecking, 0);
    QCOMPARE(wizard.windowTitle(), Text(106));
    QCOMPARE(ButtonFlags(wizard), 2);

    CPageDownload* page = wizard.Updates();
    QCOMPARE(page->List()->headerItem()->text(0), Text(117));
    QCOMPARE(Rows(page->List()), QStringList({"Demo 1.3"}));
    QCOMPARE(page->CountText()->text(), QString("1 mise(s) à jour sont disponible(s) :"));
    QCOMPARE(page->Details()->text(), Text(118));
    QVERIFY(!page->DownloadButton()->isEnabled());
    ClickRow(page->List(), 0);
    QTRY_COMPARE(page->Details()->text(), QString("Corrige l'impression."));
    QVERIFY(page->DownloadButton()->isEnabled());
    // Two clicks give two shell calls, so each click opens the address again and the page stays on
    // the updates list.
    page->DownloadButton()->click();
    page->DownloadButton()->click();
    QCOMPARE(machine.shell.calls.size(), std::size_t(2));
    QCOMPARE(machine.shell.calls[0].file, std::string("http://www.solvane.fr/demo13.exe"));
    QCOMPARE(machine.shell.calls[0].params, std::string());
    QCOMPARE(wizard.currentId(), int(CKavelUpdateDlg::kPageUpdates));
    // Clearing the selection brings back the prompt text 118 and disables the download button
    // again.
    ClickEmptySpace(page->List());
    QTRY_COMPARE(page->Details()->text(), Text(118));
    QVERIFY(!page->DownloadButton()->isEnabled());

    Press(wizard, QWizard::NextButton);
    QCOMPARE(wizard.currentId(), int(CKavelUpdateDlg::kPageEnd));
    QCOMPARE(ButtonFlags(wizard), 1 | 4);
    QCOMPARE(wizard.End()->Summary(), QString("1 mise(s) à jour détectées."));
    Press(wizard, QWizard::BackButton);
    QCOMPARE(wizard.currentId(), int(CKavelUpdateDlg::kPageUpdates));
    Press(wizard, QWizard::NextButton);
    // Next returns to the end page, then Finish closes the dialog as accepted.
    Press(wizard, QWizard::FinishButton);
    QVERIFY(!wizard.isVisible());
    QCOMPARE(wizard.result(), int(QDialog::Accepted));
    QVERIFY(machine.messages.shown.empty());
  }

  void noUpdateHidesTheListAndTheEndSaysSo() {
    Machine machine;
    machine.InstallThree();
    // Demo 12 equals the installed version, so the check finds no update.
    machine.Serve("KavelUpdate\nDemo\n12\nDemo 1.2\nx\nhttp://x\n");
    CKavelUpdateDlg& wizard = machine.Open(Line(false));
    wizard.show();
    Press(wizard, QWizard::NextButton);
    Press(wizard, QWizard::NextButton);
    QTRY_COMPARE(wizard.currentId(), int(CKavelUpdateDlg::kPageUpdates));
    CPageDownload* page = wizard.Updates();
    QCOMPARE(page->CountText()->text(),
             QString("Aucune mise à jour n'est disponible actuellement."));
    QVERIFY(page->List()->isHidden());
    QVERIFY(page->DownloadButton()->isHidden());
    QVERIFY(page->Details()->isHidden());
    Press(wizard, QWizard::NextButton);
    QCOMPARE(wizard.End()->Summary(), Text(113));
    // Closes the dialog so that cleanup finds no window left.
    wizard.reject();
  }

  // Enter on the updates page without update ended the program, the end page opened with the
  // focus on Cancel, and after the about box Enter opened it again: Enter means Next, then
  // Finish, as on KavelRepair's sheet.
  void EnterWalksToTheEndAndFinishes() {
    Machine machine;
    machine.InstallThree();
    machine.Serve("KavelUpdate\nDemo\n12\nDemo 1.2\nx\nhttp://x\n");
    CKavelUpdateDlg& wizard = machine.Open(Line(false));
    wizard.show();
    QVERIFY(QTest::qWaitForWindowActive(&wizard));
    // A box that opens is closed at once and counted.
    int boxes = 0;
    // A zero-delay timer fires once the modal box's own event loop runs, so the box is counted and
    // closed, and the click or key that opened it returns.
    const auto closeBox = [&] {
      QTimer::singleShot(0, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
          ++boxes;
          box->close();
        }
      });
    };
    // The key goes where the sheet's focus is, as when the window is active.
    const auto enter = [&] {
      closeBox();
      QTest::keyClick(wizard.focusWidget() ? wizard.focusWidget() : &wizard, Qt::Key_Return);
    };
    closeBox();
    // The first custom button opens the about box, which is counted here.
    QTest::mouseClick(wizard.button(QWizard::CustomButton1), Qt::LeftButton);
    QCOMPARE(boxes, 1);
    enter();
    // Still 1: Enter after the about box closed moved to the program list and did not open the box
    // again.
    QCOMPARE(boxes, 1);
    QCOMPARE(wizard.currentId(), int(CKavelUpdateDlg::kPageProgramList));
    enter();
    QTRY_COMPARE(wizard.currentId(), int(CKavelUpdateDlg::kPageUpdates));
    QVERIFY(wizard.Updates()->List()->isHidden());
    // No update was found, so the list is hidden and Enter is expected to move on to the end page.
    enter();
    QCOMPARE(wizard.currentId(), int(CKavelUpdateDlg::kPageEnd));
    QVERIFY(wizard.isVisible());
    auto* finish = qobject_cast<QPushButton*>(wizard.button(QWizard::FinishButton));
    // Finish must be the default button and hold the focus, so the last Enter accepts instead of
    // cancelling.
    QVERIFY(finish->isDefault());
    QCOMPARE(wizard.focusWidget(), finish);
    enter();
    QVERIFY(!wizard.isVisible());
    QCOMPARE(wizard.result(), int(QDialog::Accepted));
  }

  void progLayoutOpensOnTheConnectionAndChecksTheOneApplication() {
    Machine machine;
    machine.InstallThree();
    // The list has updates for both Autre and Demo, but only the named program's row and
    // application must be kept.
    machine.Serve("KavelUpdate\nAutre\n9\nAutre 9\nx\nhttp://x\nDemo\n13\nDemo 1.3\nd\nhttp://d\n");
    CKavelUpdateDlg& wizard = machine.Open(Line(false, "Demo"));
    // With a program named, the welcome and program list pages are never created, so their
    // accessors return null.
    QVERIFY(!wizard.Welcome() && !wizard.ProgramList());
    wizard.show();
    QCOMPARE(wizard.currentId(), int(CKavelUpdateDlg::kPageConnection));
    QTRY_COMPARE(wizard.currentId(), int(CKavelUpdateDlg::kPageUpdates));
    QCOMPARE(Rows(wizard.Updates()->List()), QStringList({"Demo 1.3"}));
    QCOMPARE(wizard.Applications().count, 1);
    wizard.reject();
  }

  void wrongHeaderWarnsThenShowsTheErrorPage() {
    Machine machine;
    machine.InstallThree();
    // A list without the expected header line is a failed check.
    machine.Serve("<html><body>404 Not Found</body></html>\n");
    CKavelUpdateDlg& wizard = machine.Open(Line(false, "Demo"));
    wizard.show();
    QTRY_COMPARE(wizard.currentId(), int(CKavelUpdateDlg::kPageError));
    // One request: the first server answered, and its bad answer was not followed by asking the
    // second.
    QCOMPARE(machine.requests.load(), 1);
    QCOMPARE(machine.messages.shown.size(), std::size_t(1));
    QCOMPARE(machine.messages.shown[0].text, KavelUpdateResources().String(102));
    QCOMPARE(machine.messages.shown[0].caption, std::string("Erreur"));
    QCOMPARE(machine.messages.shown[0].icon, platform::MessageIcon::Exclamation);
    // Only Finish is usable on the error page.
    QCOMPARE(ButtonFlags(wizard), 4);
    QCOMPARE(
        wizard.Error()->Title()->Text(),
        QString("L'assistant n'a pas pu achever la vérification des mises à jour disponibles"));
    Press(wizard, QWizard::FinishButton);
    QVERIFY(!wizard.isVisible());
  }

  // With the maker's key set, a list whose signature does not hold is a failed check: the
  // warning, then the error page with the reason, and the maker's server is not asked.
  void UnsignedListShowsTheErrorPageWithTheReason() {
    Machine machine;
    machine.InstallThree();
    machine.Serve(kOneUpdate);
    // A signature file that the key set below does not accept.
    machine.signature =
        "untrusted comment: signature\nRUTo5L8gkk5scv3v\n"
        "trusted comment: timestamp:1797138564\nZuce5+KBAV7i\n";
    machine.trust.keySet = true;
    const std::optional<ListPublicKey> key =
        ReadListPublicKey("RWTo5L8gkk5sckIuXiiJn+mq9jGzShfp6cl7IDHXJRguJNVl4MvLKeOW");
    QVERIFY(key);
    machine.trust.keys = {*key};
    CKavelUpdateDlg& wizard = machine.Open(Line(false, "Demo"));
    wizard.show();
    QTRY_COMPARE(wizard.currentId(), int(CKavelUpdateDlg::kPageError));
    // The list and its ".minisig" were both fetched from the first server (2 requests), and the
    // second server was not asked.
    QCOMPARE(machine.requests.load(), 2);
    // Nothing from the refused list reaches the application's update list.
    QCOMPARE(machine.updates.count, 0);
    QCOMPARE(machine.messages.shown.size(), std::size_t(1));
    QCOMPARE(machine.messages.shown[0].text, KavelUpdateResources().String(102));
    QLabel* reason = wizard.Error()->Reason();
    QCOMPARE(reason->text(), QString("La liste des mises à jour n'est pas signée par l'éditeur."));
    QVERIFY(reason->isVisible());
    QCOMPARE(ButtonFlags(wizard), 4);
    wizard.reject();
  }

  void ErrorPageWithoutRefusalShowsNoReason() {
    Machine machine;
    machine.InstallThree();
    // No Serve, so the servers cannot be reached and no refusal reason exists.
    CKavelUpdateDlg& wizard = machine.Open(Line(false, "Demo"));
    wizard.show();
    QTRY_COMPARE(wizard.currentId(), int(CKavelUpdateDlg::kPageError));
    QVERIFY(!wizard.Error()->Reason()->isVisible());
    wizard.reject();
  }

  void unreachableServersShowTheErrorPageWithoutMessage() {
    Machine machine;
    machine.InstallThree();
    CKavelUpdateDlg& wizard = machine.Open(Line(false, "Demo"));
    wizard.show();
    QTRY_COMPARE(wizard.currentId(), int(CKavelUpdateDlg::kPageError));
    // Each of the two servers was tried once, and no message box was shown for it.
    QCOMPARE(machine.requests.load(), 2);
    QVERIFY(machine.messages.shown.empty());
    wizard.reject();
  }

  void silentWithProgOpensOnTheUpdates() {
    Machine machine;
    machine.InstallThree();
    // Fills the application's list as if an earlier check had found this update; the wizard uses
    // it without checking again.
    machine.updates.entries[0] = {"Demo", "13", "Demo 1.3", "d", "http://d"};
    machine.updates.count = 1;
    CKavelUpdateDlg& wizard = machine.Open(Line(true, "Demo"));
    QVERIFY(!wizard.Connection());
    wizard.show();
    QCOMPARE(wizard.currentId(), int(CKavelUpdateDlg::kPageUpdates));
    QCOMPARE(Rows(wizard.Updates()->List()), QStringList({"Demo 1.3"}));
    // No request was made: the silent run with a program shows the given list directly.
    QCOMPARE(machine.requests.load(), 0);
    wizard.reject();
  }

  // "PROG:" naming an application whose folder is gone: the update was found, but the table is
  // empty, so the silent sheet closes as soon as the updates page is made.
  void silentProgWithMissingFolderClosesAtOnce() {
    Machine machine;
    // The registry names the application, but its folder was not created.
    machine.Install("Demo", "Demo 1.2", "12", false);
    machine.updates.entries[0] = {"Demo", "13", "Demo 1.3", "d", "http://d"};
    machine.updates.count = 1;
    CKavelUpdateDlg& wizard = machine.Open(Line(true, "Demo"));
    wizard.show();
    // Waits, because the dialog closes after being shown rather than during show().
    QTRY_VERIFY(!wizard.isVisible());
    QCOMPARE(wizard.result(), int(QDialog::Accepted));
    // The application is left out because its folder is missing, so its update has no row.
    QCOMPARE(wizard.Applications().count, 0);
  }

  void progWithMissingFolderSaysNoUpdate() {
    Machine machine;
    machine.Install("Demo", "Demo 1.2", "12", false);
    machine.Serve(kOneUpdate);
    CKavelUpdateDlg& wizard = machine.Open(Line(false, "Demo"));
    wizard.show();
    QTRY_COMPARE(wizard.currentId(), int(CKavelUpdateDlg::kPageUpdates));
    // The update was found and stored, yet the list is hidden because the application it belongs
    // to was left out.
    QCOMPARE(machine.updates.count, 1);
    QVERIFY(wizard.Updates()->List()->isHidden());
    QCOMPARE(wizard.Updates()->CountText()->text(),
             QString("Aucune mise à jour n'est disponible actuellement."));
    Press(wizard, QWizard::NextButton);
    QCOMPARE(wizard.End()->Summary(), Text(113));
    wizard.reject();
  }

  // The wizard a silent check opens without "PROG:" runs the check again on its connection page;
  // the second pass must not append the same updates to those of the first.
  void SilentSecondPassDoesNotDoubleRows() {
    Machine machine;
    machine.InstallThree();
    machine.Serve(kOneUpdate);
    // The same update kOneUpdate will return, put there as by the first silent pass.
    machine.updates.entries[0] = {"Demo", "13", "Demo 1.3", "Corrige l'impression.", "http://d"};
    machine.updates.count = 1;
    CKavelUpdateDlg& wizard = machine.Open(Line(true));
    wizard.show();
    QCOMPARE(wizard.currentId(), int(CKavelUpdateDlg::kPageWelcome));
    Press(wizard, QWizard::NextButton);
    Press(wizard, QWizard::NextButton);
    QTRY_COMPARE(wizard.currentId(), int(CKavelUpdateDlg::kPageUpdates));
    QCOMPARE(Rows(wizard.Updates()->List()), QStringList({"Demo 1.3"}));
    // Still 1 after the second check, so the first pass's entry was not added again.
    QCOMPARE(machine.updates.count, 1);
    wizard.reject();
  }

  void twoRowsSelectedTheFirstIsUsed() {
    Machine machine;
    machine.InstallThree();
    machine.Serve(kThreeUpdates);
    CKavelUpdateDlg& wizard = machine.Open(Line(false, "Demo"));
    wizard.show();
    QTRY_COMPARE(wizard.currentId(), int(CKavelUpdateDlg::kPageUpdates));
    QTreeWidget* list = wizard.Updates()->List();
    // Autre's update is left out because only Demo was named.
    QCOMPARE(Rows(list), QStringList({"Demo 1.3", "Demo 1.4"}));
    ClickRow(list, 1);
    // Clicking row 1 and then Ctrl-clicking row 0 selects both and makes row 0 current, so its
    // details and its address must be the ones used.
    ClickRow(list, 0, Qt::ControlModifier);
    QTRY_COMPARE(wizard.Updates()->Details()->text(), QString("Premier"));
    QCOMPARE(list->selectedItems().size(), 2);
    wizard.Updates()->DownloadButton()->click();
    QCOMPARE(machine.shell.calls.size(), std::size_t(1));
    QCOMPARE(machine.shell.calls[0].file, std::string("http://a/13"));
    wizard.reject();
  }

  void AddressThatIsNotAWebAddressIsNotOpened() {
    Machine machine;
    machine.InstallThree();
    machine.Serve(kThreeUpdates);
    // Autre's only update carries a file: address.
    CKavelUpdateDlg& wizard = machine.Open(Line(false, "Autre"));
    wizard.show();
    QTRY_COMPARE(wizard.currentId(), int(CKavelUpdateDlg::kPageUpdates));
    ClickRow(wizard.Updates()->List(), 0);
    QTRY_VERIFY(wizard.Updates()->DownloadButton()->isEnabled());
    wizard.Updates()->DownloadButton()->click();
    // The button was enabled and clicked, yet the shell was never called for a non-web address.
    QVERIFY(machine.shell.calls.empty());
    QCOMPARE(wizard.currentId(), int(CKavelUpdateDlg::kPageUpdates));
    wizard.reject();
  }

  // A details line of the list is shown as the text it is: markup that would make the label
  // read local files (a FIFO blocks the window for good, /dev/zero until memory runs out) is
  // neither rendered nor followed.
  void DetailsMarkupIsShownAsTextAndOpensNoFile() {
    Machine machine;
    machine.InstallThree();
    const QString fifo = machine.dir.filePath("fifo");
    // The FIFO has no writer, so anything that opens it for reading blocks or is counted by the
    // watch below.
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    const std::string fifoImage = "<img src=\"file://" + fifo.toStdString() + "\">";
    const std::string zeroImage = "<b>gras</b><img src=\"file:///dev/zero\">";
    machine.Serve("KavelUpdate\nDemo\n13\nDemo 1.3\n" + fifoImage + "\nhttp://a\nDemo\n14\n" +
                  "<i>Demo 1.4</i>\n" + zeroImage + "\nhttp://b\n");
    // Started before the wizard exists, so any read of the FIFO from the first paint on is
    // counted.
    FifoWatch watch(fifo);
    CKavelUpdateDlg& wizard = machine.Open(Line(false, "Demo"));
    wizard.show();
    QTRY_COMPARE(wizard.currentId(), int(CKavelUpdateDlg::kPageUpdates));
    QLabel* details = wizard.Updates()->Details();
    // Row names are also shown as the literal text, tags included.
    QCOMPARE(Rows(wizard.Updates()->List()), QStringList({"Demo 1.3", "<i>Demo 1.4</i>"}));
    ClickRow(wizard.Updates()->List(), 0);
    QTRY_COMPARE(details->text(), QString::fromStdString(fifoImage));
    // Forces the label to paint, which is when rich text would load its images.
    details->grab();
    // Gives the 2 ms poller about fifty chances to see a reader.
    QTest::qWait(100);
    QCOMPARE(watch.opened.load(), 0);
    ClickRow(wizard.Updates()->List(), 1);
    QTRY_COMPARE(details->text(), QString::fromStdString(zeroImage));
    details->grab();
    QCOMPARE(details->textFormat(), Qt::PlainText);
    wizard.reject();
  }

  // Cancel while the transfer runs: the worker is stopped and joined before the sheet is gone,
  // and its page request never comes.
  void CancelDuringTheCheckEndsTheWorkerBeforeTheWindow() {
    Machine machine;
    machine.InstallThree();
    // Makes each request wait until the check is stopped.
    machine.hold = true;
    bool finished = false;
    {
      CKavelUpdateDlg& wizard = machine.Open(Line(false, "Demo"));
      // Records any CheckFinished signal, so one that arrives after the window is gone is caught.
      connect(wizard.Connection(), &CPageConnexion::CheckFinished, this, [&] { finished = true; });
      wizard.show();
      // Waits until the worker is inside Get, so the cancel interrupts a running transfer.
      QTRY_COMPARE(machine.requests.load(), 1);
      QVERIFY(wizard.Connection()->Checking());
      QElapsedTimer timer;
      timer.start();
      Press(wizard, QWizard::CancelButton);
      // Cancel returns within two seconds, which shows the held request saw the stop flag.
      QVERIFY(timer.elapsed() < 2000);
      QVERIFY(!wizard.Connection()->Checking());
      QVERIFY(!wizard.isVisible());
      QCOMPARE(wizard.result(), int(QDialog::Rejected));
      // Destroys the wizard inside the scope; the reference must not be used after this.
      machine.Close();
    }
    // Runs the event loop for 50 ms so that any queued signal from the stopped worker would be
    // delivered.
    QTest::qWait(50);
    QVERIFY(!finished);
    QCOMPARE(machine.requests.load(), 1);
    QVERIFY(machine.messages.shown.empty());
  }

  // "Télécharger" was enabled by a mouse click on a row only: an update is chosen and downloaded
  // here with the keyboard alone.
  void DownloadChosenAndStartedFromTheKeyboard() {
    Machine machine;
    machine.InstallThree();
    machine.Serve(kThreeUpdates);
    CKavelUpdateDlg& wizard = machine.Open(Line(false));
    wizard.show();
    QVERIFY(QTest::qWaitForWindowActive(&wizard));
    // Sends the key to whatever widget has the application's focus, as a user typing would.
    const auto key = [&](Qt::Key which) { QTest::keyClick(QApplication::focusWidget(), which); };
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    QTRY_COMPARE(wizard.currentId(), int(CKavelUpdateDlg::kPageUpdates));
    CPageDownload* page = wizard.Updates();
    // Tabs at most ten times; if the list was not reached, the next check fails instead of looping
    // forever.
    for (int i = 0; i < 10 && QApplication::focusWidget() != page->List(); ++i) key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), page->List());
    // Down then Up ends on the first row whether or not the list had a current row.
    key(Qt::Key_Down);
    key(Qt::Key_Up);
    QTRY_COMPARE(page->Details()->text(), QString("Premier"));
    QVERIFY(page->DownloadButton()->isEnabled());
    for (int i = 0; i < 10 && QApplication::focusWidget() != page->DownloadButton(); ++i)
      key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), page->DownloadButton());
    // Space activates the focused push button, which opens the chosen address.
    key(Qt::Key_Space);
    QCOMPARE(machine.shell.calls.size(), std::size_t(1));
    QCOMPARE(machine.shell.calls[0].file, std::string("http://a/13"));
    wizard.reject();
  }

  void everyWindowIsAnnounced_data() {
    // Each row names the page to check; -1 checks the about box instead.
    QTest::addColumn<int>("page"); // -1: the about box
    QTest::newRow("bienvenue") << int(CKavelUpdateDlg::kPageWelcome);
    QTest::newRow("applications") << int(CKavelUpdateDlg::kPageProgramList);
    QTest::newRow("connexion") << int(CKavelUpdateDlg::kPageConnection);
    QTest::newRow("mises à jour") << int(CKavelUpdateDlg::kPageUpdates);
    QTest::newRow("fin") << int(CKavelUpdateDlg::kPageEnd);
    QTest::newRow("erreur") << int(CKavelUpdateDlg::kPageError);
    QTest::newRow("à propos") << -1;
  }

  // Every control a screen reader reaches on each page and in the about box has a name and a role
  // that says what it is.
  void everyWindowIsAnnounced() {
    QFETCH(int, page);
    Machine machine;
    machine.InstallThree();
    // The error-page row serves nothing, so the check fails and the wizard goes to the error page.
    if (page != CKavelUpdateDlg::kPageError) machine.Serve(kOneUpdate);
    // For the connection row, the check is held so the page stays shown while it is inspected.
    machine.hold = page == CKavelUpdateDlg::kPageConnection;
    CKavelUpdateDlg& wizard = machine.Open(Line(false));
    wizard.show();
    QStringList faults;
    if (page < 0) {
      QTimer::singleShot(0, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
          faults = test_support::AccessibilityFaults(box);
          box->close();
        }
      });
      wizard.button(QWizard::CustomButton1)->click();
    } else {
      // Presses Next until the page is reached, but waits on the connection page, where no button
      // is usable while the check runs.
      while (wizard.currentId() != page) {
        if (wizard.currentId() == CKavelUpdateDlg::kPageConnection)
          QTRY_VERIFY(wizard.currentId() != CKavelUpdateDlg::kPageConnection);
        else
          Press(wizard, QWizard::NextButton);
      }
      // Selects a row, so the details label and the download button are checked in their filled
      // and enabled state.
      if (page == CKavelUpdateDlg::kPageUpdates) ClickRow(wizard.Updates()->List(), 0);
      faults = test_support::AccessibilityFaults(&wizard);
    }
    // Lists every fault in the failure message.
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    wizard.reject();
  }

  void noApplicationShowsMessage111AndCancels() {
    // Nothing is installed, so there is no application to check.
    Machine machine;
    machine.Serve(kOneUpdate);
    CKavelUpdateDlg& wizard = machine.Open(Line(false));
    wizard.show();
    Press(wizard, QWizard::NextButton);
    QTRY_VERIFY(!wizard.isVisible());
    QCOMPARE(wizard.result(), int(QDialog::Rejected));
    QCOMPARE(machine.messages.shown.size(), std::size_t(1));
    QCOMPARE(QtText(machine.messages.shown[0].text),
             QString("Aucune application Solvane n'a été trouvée sur votre ordinateur.\nIl se "
                     "pourrait que les applications que vous avez installées sur votre ordinateur "
                     "ne soient pas compatibles avec KavelUpdate.\n\nVisitez notre site ") +
                 QString::fromUtf8(platform::kMakerWebAddress) +
                 " pour télécharger manuellement des nouvelles versions.");
    // No request was made: the wizard stopped before the connection page.
    QCOMPARE(machine.requests.load(), 0);
  }
};

QTEST_MAIN(KavelUpdateDlgTest)
#include "KavelUpdateDlgTest.moc"
