/*
 * Drives the KavelRepair wizard through its pages under Qt Test and checks what it shows, writes
 * and reports. Each Machine gives a run its own temporary registry store and application folders,
 * plus recording message boxes, shell, clipboard, file dialogs and printer. Services bundles these
 * into the RepairServices that CKavelRepairDlg is built from. Tests press Next through the welcome
 * and program-list pages, wait for the analysis to move to the errors page by itself, then inspect
 * rows, details, saved reports, the clipboard and recorded messages. The cleanup slot requires
 * every top-level widget to be gone after each test, so each wizard is a local that is destroyed
 * when its test returns.
 */
#include "maintenance/common/AppRegistry.h"
#include "maintenance/common/ui/TextLabel.h"
#include "maintenance/repair/wizard/KavelRepairDlg.h"
#include "maintenance/repair/wizard/PageAnalyse.h"
#include "maintenance/repair/wizard/PageErreurs.h"
#include "platform/registry/Registry.h"
#include "platform/shell/RecordingShell.h"
#include "platform/text/Text.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/Printer.h"
#include "resources/KavelRepairResources.h"
#include "tests/maintenance_common/SimulatedMachine.h"
#include "tests/support/AccessibilityCheck.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <chrono>
#include <thread>

using namespace maintenance;

namespace {

// Looks the string up by resource id and converts it with QtText, so expectations use the same
// text the wizard shows rather than copied literals.
QString Text(int id) { return QtText(KavelRepairResources().String(id)); }

// A machine whose processor measurement takes a while, as the real one does on a busy machine.
class SlowMachine : public testing::SimulatedMachine {
 public:
  // Waits 600 ms and then returns the simulated value unchanged, so any analysis that measures the
  // processor lasts long enough for the animation test to count frames.
  uint32_t CpuMHz() override {
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    return SimulatedMachine::CpuMHz();
  }
  // Each memory reading waits that long, as a long check file's lines add up.
  std::chrono::microseconds memoryDelay{0};
  // memoryDelay starts at zero, so only tests that set it are slowed; at 100 µs, 200 000 readings
  // would add up to 20 s.
  uint64_t TotalMemoryBytes() override {
    std::this_thread::sleep_for(memoryDelay);
    return SimulatedMachine::TotalMemoryBytes();
  }
};

// One run of KavelRepair: its own store and folders, recording boxes, shell and clipboard.
class Machine {
 public:
  // dir is declared before store, so it is built first and its path is valid here; reordering
  // those members would open the store before the folder exists.
  Machine() : store(dir.filePath("registry.db").toStdString()) {}

  // An application subkey with its folder, and its check file unless checkFile is null.
  void AddApplication(const QString& key, const QString& displayName, const char* checkFile) {
    // Each application's folder is named after its subkey inside the temporary directory.
    const QString folder = dir.filePath(key);
    QDir().mkpath(folder);
    // The path is stored in the registry even when no file is written, which is how application B
    // ends up pointing at a missing check file.
    const QString checkPath = folder + "/config.txt";
    if (checkFile) {
      QFile file(checkPath);
      // A failed QVERIFY returns from this helper only; the failure is recorded and the calling
      // test carries on.
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(checkFile);
    }
    platform::RegKey appKey;
    QCOMPARE(store.CreateKey(platform::Hive::LocalMachine,
                             std::string(kRepairRootKey) + "\\" + key.toStdString(), appKey),
             platform::RegResult::Ok);
    // The empty value name is the key's default value and holds the display name; the program list
    // later shows "Outil B 2.0" as name "Outil B" and version "2.0".
    QCOMPARE(appKey.SetValue("", Cp1252Text(displayName)), platform::RegResult::Ok);
    QCOMPARE(appKey.SetValue("Chemin", folder.toStdString()), platform::RegResult::Ok);
    QCOMPARE(appKey.SetValue("FichierConfig", checkPath.toStdString()), platform::RegResult::Ok);
  }

  // The three applications of a normal run, the second without its check file.
  void AddThreeApplications() {
    // 16000 Mo required against the simulated 8192 Mo gives A its RAM error.
    AddApplication("A", "Outil A 1.0", "RAMMINI=16000\n");
    AddApplication("B", "Outil B 2.0", nullptr);
    // NEEDSON needs one sound input, and setting soundInputs to 0 makes it fail; the DISQUEMINI
    // line adds no row, so the run yields exactly three errors.
    AddApplication("C", "Outil C 3.1", "NEEDSON\nDISQUEMINI=1\n");
    probes.soundInputs = 0;
  }

  // Returns false when the root key cannot be opened as well as when the value is absent; data is
  // filled only when a pointer is passed.
  bool HasHideWelcome(std::string* data = nullptr) {
    platform::RegKey key;
    std::string value;
    if (store.OpenKey(platform::Hive::LocalMachine, kRepairRootKey, platform::KeyAccess::Read,
                      key) != platform::RegResult::Ok)
      return false;
    const bool found = key.QueryValue("HideWelcomeScreen", value) == platform::RegResult::Ok;
    if (data) *data = value;
    return found;
  }

  // The recording file dialogs and printer go in by address, which lets a test replace the printer
  // after the services are built.
  RepairServices Services(bool silent = false) {
    return RepairServices{store,  messages, shell,   clipboard, probes, KavelRepairResources(),
                          silent, &files,   &printer};
  }

  // QTemporaryDir removes its folder on destruction, so each run's registry file and check files
  // go with the Machine.
  QTemporaryDir dir;
  platform::RegistryStore store;
  platform::RecordingMessageBoxes messages;
  platform::RecordingShell shell;
  platform::RecordingClipboard clipboard;
  platform::RecordingFileDialogs files;
  platform::RecordingPrinter printer;
  // Because probes is a SlowMachine, every run that measures the processor pays the 600 ms wait.
  SlowMachine probes;
};

// The run most tests start from: the three applications of AddThreeApplications in the full
// wizard, not shown yet.
struct ThreeApplicationsRun {
  Machine machine;
  // The comma expression runs AddThreeApplications during member initialisation, after machine and
  // before services and the wizard, so the wizard sees all three keys; the bool only sequences
  // that call.
  const bool added = (machine.AddThreeApplications(), true);
  RepairServices services = machine.Services();
  // false with an empty key asks for the full wizard; the single-application tests pass true and a
  // key name and get no welcome or program-list page.
  CKavelRepairDlg wizard{services, false, ""};

  // Shown, through the welcome and program-list pages, to the errors page once the analysis
  // ends.
  void ToErrorsPage();
};

// Collects column 0 of every top-level item, in list order.
QStringList Rows(const QTreeWidget* list) {
  QStringList rows;
  for (int i = 0; i < list->topLevelItemCount(); ++i) rows << list->topLevelItem(i)->text(0);
  return rows;
}

// Clicks go to the viewport, because QTreeWidget handles mouse events there and item rectangles
// are in viewport coordinates.
void ClickRow(QTreeWidget* list, int row) {
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->topLevelItem(row)).center());
}

void ClickEmptySpace(QTreeWidget* list) {
  // 20 px from the left and 5 px above the viewport's bottom lands below the last row when the
  // rows do not fill the list, as with three rows.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    QPoint(20, list->viewport()->height() - 5));
}

// Press refuses to click a hidden or disabled button, so a test cannot reach a state the user
// could not; on failure the click is skipped and the test continues with the failure recorded.
void Press(CKavelRepairDlg& wizard, QWizard::WizardButton which) {
  QAbstractButton* button = wizard.button(which);
  QVERIFY(button->isVisible() && button->isEnabled());
  button->click();
}

// Visible and enabled state of Back, Next and Finish as flags Back 1, Next 2, Finish 4.
int ButtonFlags(CKavelRepairDlg& wizard) {
  // A button counts only if both visible and enabled; the program-list page, with Back and Next,
  // gives 1 | 2 = 3.
  auto on = [&](QWizard::WizardButton which) {
    return wizard.button(which)->isVisible() && wizard.button(which)->isEnabled();
  };
  return (on(QWizard::BackButton) ? 1 : 0) | (on(QWizard::NextButton) ? 2 : 0) |
         (on(QWizard::FinishButton) ? 4 : 0);
}

void ThreeApplicationsRun::ToErrorsPage() {
  wizard.show();
  // Two Next presses go from welcome to program list to analysis; the analysis moves on to the
  // errors page by itself, hence the poll of up to 10 s.
  Press(wizard, QWizard::NextButton);
  Press(wizard, QWizard::NextButton);
  QTRY_COMPARE_WITH_TIMEOUT(wizard.currentId(), int(CKavelRepairDlg::kPageErrors), 10000);
}

// The text of each page of a PDF (pdftotext ends each page with a form feed).
QStringList PdfPages(const QString& path) {
  // Runs the pdftotext tool, which must be on the PATH; "-" sends the text to standard output, and
  // a run longer than 60 s gives an empty list.
  QProcess pdftotext;
  pdftotext.start("pdftotext", {"-enc", "UTF-8", path, "-"});
  if (!pdftotext.waitForFinished(60000)) return {};
  QStringList pages = QString::fromUtf8(pdftotext.readAllStandardOutput()).split('\f');
  // The text ends with a form feed, so the split leaves an empty last part: "p1\fp2\f" splits into
  // three parts and returns two.
  if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
  return pages;
}

QString PdfInfo(const QString& path) {
  QProcess pdfinfo;
  // Its standard output holds the document's metadata lines, such as Title and Author, checked by
  // regular expression.
  pdfinfo.start("pdfinfo", {path});
  if (!pdfinfo.waitForFinished(60000)) return {};
  return QString::fromUtf8(pdfinfo.readAllStandardOutput());
}

// Words apart from where the page's lines broke them.
QString Words(const QString& text) { return text.simplified(); }

// A print dialog whose printer does not take the document.
class RefusingPrinter : public platform::RecordingPrinter {
 public:
  platform::DialogPrint PrintWithDialog(const std::string&, const platform::Document&,
                                        QWidget*) override {
    // Counts the dialog and answers Failed whatever the document, so nothing is added to the
    // recorded documents.
    ++dialogsShown;
    return platform::DialogPrint::Failed;
  }
};

} // namespace

class KavelRepairDlgTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs after every test function; since wizards are locals and popups are closed within their
  // tests, no top-level widget should remain.
  void cleanup() { QVERIFY(QApplication::topLevelWidgets().isEmpty()); }

  void fullWizardListsErrorsOfEachApplicationInOrder() {
    ThreeApplicationsRun run;
    Machine& machine = run.machine;
    CKavelRepairDlg& wizard = run.wizard;
    // -1 stays if AnalysisFinished never fires, which would fail the comparison below.
    int buttonsWhileAnalysing = -1;
    connect(wizard.Analysis(), &CPageAnalyse::AnalysisFinished, this,
            [&] { buttonsWhileAnalysing = ButtonFlags(wizard); });
    wizard.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));

    QCOMPARE(wizard.currentId(), int(CKavelRepairDlg::kPageWelcome));
    // The welcome page offers Next only.
    QCOMPARE(ButtonFlags(wizard), 2);
    Press(wizard, QWizard::NextButton);
    QCOMPARE(wizard.currentId(), int(CKavelRepairDlg::kPageProgramList));
    QCOMPARE(ButtonFlags(wizard), 1 | 2);
    QTreeWidget* programs = wizard.ProgramList()->List();
    QCOMPARE(Rows(programs), QStringList({"Outil A", "Outil B", "Outil C"}));
    QCOMPARE(programs->topLevelItem(1)->text(1), QString("2.0"));
    // Every application starts checked, so all three are analysed.
    for (int i = 0; i < 3; ++i) QCOMPARE(programs->topLevelItem(i)->checkState(0), Qt::Checked);

    // The title is changed just before Next, so the comparison shows the wizard sets its title
    // itself when it leaves the program list.
    wizard.setWindowTitle("autre");
    Press(wizard, QWizard::NextButton);
    QCOMPARE(wizard.windowTitle(), Text(106));
    // Up to 10 s, to allow for the 600 ms processor measurement.
    QTRY_COMPARE_WITH_TIMEOUT(wizard.currentId(), int(CKavelRepairDlg::kPageErrors), 10000);
    QCOMPARE(buttonsWhileAnalysing, 0);
    // The errors page offers Next only, with no way back to the analysis.
    QCOMPARE(ButtonFlags(wizard), 2);
    QCOMPARE(wizard.windowTitle(), Text(106));

    CPageErreurs* page = wizard.ErrorsPage();
    // Rows keep application order, each "[display name] : " followed by the error text.
    QCOMPARE(Rows(page->List()), QStringList({"[Outil A 1.0] : Quantité de RAM insuffisante",
                                              "[Outil B 2.0] : Fichier de configuration non trouvé",
                                              "[Outil C 3.1] : Carte son introuvable"}));
    // With no row selected, the details show text 113.
    QCOMPARE(page->Details()->text(), Text(113));
    ClickRow(page->List(), 1);
    // QTRY because the details may update after the click event has been handled.
    QTRY_COMPARE(page->Details()->text(), Text(600));
    QVERIFY(page->VisitButton()->isHidden());
    ClickRow(page->List(), 2);
    // The details join the description, a blank line, the check-file line and the required and
    // measured counts.
    QTRY_COMPARE(page->Details()->text(),
                 Text(612) +
                     "\n\nLigne du fichier de configuration : NEEDSON\n"
                     "Requis : 1 périphérique(s) d'enregistrement du son — mesuré sur cet "
                     "ordinateur : 0 périphérique(s) d'enregistrement du son.");

    Press(wizard, QWizard::NextButton);
    QCOMPARE(wizard.currentId(), int(CKavelRepairDlg::kPageEnd));
    QCOMPARE(ButtonFlags(wizard), 4);
    // On the last page Finish shows alone and Next is hidden, not just disabled.
    QVERIFY(!wizard.button(QWizard::NextButton)->isVisible());
    QCOMPARE(wizard.End()->Summary(), QString("3 erreur(s) détectée(s)."));
    Press(wizard, QWizard::FinishButton);
    QVERIFY(!wizard.isVisible());
    QCOMPARE(wizard.result(), int(QDialog::Accepted));
    // A run that finds errors shows them on the page and raises no message box.
    QVERIFY(machine.messages.shown.empty());
  }

  // The list clears its selection on the release of a click in its empty part, after the click
  // itself has been seen.
  void ClickInEmptySpaceIsReadAfterTheListClearsItsSelection() {
    ThreeApplicationsRun run;
    run.ToErrorsPage();
    CKavelRepairDlg& wizard = run.wizard;
    CPageErreurs* page = wizard.ErrorsPage();
    ClickRow(page->List(), 0);
    // Row 0 is the RAM error, whose details begin with description 611 and a blank line.
    QTRY_VERIFY(page->Details()->text().startsWith(Text(611) + "\n\n"));
    ClickEmptySpace(page->List());
    QTRY_COMPARE(page->Details()->text(), Text(113));
    wizard.reject();
  }

  void clearedBoxesFindNoError() {
    ThreeApplicationsRun run;
    CKavelRepairDlg& wizard = run.wizard;
    wizard.show();
    Press(wizard, QWizard::NextButton);
    QTreeWidget* programs = wizard.ProgramList()->List();
    // With every box cleared no application is analysed.
    for (int i = 0; i < 3; ++i) programs->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
    Press(wizard, QWizard::NextButton);
    QTRY_COMPARE(wizard.currentId(), int(CKavelRepairDlg::kPageErrors));

    CPageErreurs* page = wizard.ErrorsPage();
    // An empty result still shows one row, text 105, with details 111.
    QCOMPARE(Rows(page->List()), QStringList({Text(105)}));
    QCOMPARE(page->Details()->text(), Text(111));
    ClickRow(page->List(), 0);
    // Nothing should change on this click, so a fixed short wait is used instead of a poll.
    QTest::qWait(20);
    QCOMPARE(page->Details()->text(), Text(111));
    Press(wizard, QWizard::NextButton);
    // The single row is a notice, not an error, so the count is 0.
    QCOMPARE(wizard.End()->Summary(), QString("0 erreur(s) détectée(s)."));
    wizard.reject();
  }

  // A picture named by "Icon" is the row's icon; a file that is no picture gets the file's own.
  void programListShowsTheIconPictureAnApplicationNames() {
    Machine machine;
    machine.AddThreeApplications();
    // A solid red 32 by 32 picture makes the icon recognisable by its centre pixel.
    QImage red(32, 32, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString picture = machine.dir.filePath("icone.png");
    QVERIFY(red.save(picture));
    const QString notAPicture = machine.dir.filePath("A/config.txt");
    // A gets a real picture, C gets its check file, which is not a picture; B has no Icon value.
    const std::pair<const char*, QString> icons[] = {{"A", picture}, {"C", notAPicture}};
    for (const auto& [app, icon] : icons) {
      platform::RegKey key;
      QCOMPARE(machine.store.OpenKey(platform::Hive::LocalMachine,
                                     std::string(kRepairRootKey) + "\\" + app,
                                     platform::KeyAccess::Full, key),
               platform::RegResult::Ok);
      QCOMPARE(key.SetValue("Icon", icon.toStdString()), platform::RegResult::Ok);
    }
    RepairServices services = machine.Services();
    CKavelRepairDlg wizard(services, false, "");
    wizard.show();
    Press(wizard, QWizard::NextButton);
    QTreeWidget* programs = wizard.ProgramList()->List();
    const auto centre = [&](int row) {
      // The icon is drawn at 16 by 16 and the pixel at (8, 8) is sampled.
      return programs->topLevelItem(row)->icon(0).pixmap(16, 16).toImage().pixelColor(8, 8);
    };
    QCOMPARE(centre(0), QColor(Qt::red));
    // C still has an icon, and it is not the red picture, so it comes from the file itself.
    QVERIFY(!programs->topLevelItem(2)->icon(0).isNull());
    QVERIFY(centre(2) != QColor(Qt::red));
    wizard.reject();
  }

  void hideWelcomeScreenOpensOnProgramList() {
    Machine machine;
    machine.AddThreeApplications();
    platform::RegKey key;
    QCOMPARE(machine.store.CreateKey(platform::Hive::LocalMachine, kRepairRootKey, key),
             platform::RegResult::Ok);
    // Any data will do: only the value's presence matters.
    QCOMPARE(key.SetValue("HideWelcomeScreen", "quelconque"), platform::RegResult::Ok);
    RepairServices services = machine.Services();
    CKavelRepairDlg wizard(services, false, "");
    wizard.show();
    // With the value present the wizard opens straight on the program list.
    QCOMPARE(wizard.currentId(), int(CKavelRepairDlg::kPageProgramList));
    std::string data;
    QVERIFY(machine.HasHideWelcome(&data));
    QCOMPARE(data, std::string("quelconque")); // skipping the page is not pressing its Next
    wizard.reject();
  }

  void welcomeCheckBoxWritesAndDeletesHideWelcomeScreen() {
    ThreeApplicationsRun run;
    Machine& machine = run.machine;
    CKavelRepairDlg& wizard = run.wizard;
    wizard.show();
    QCheckBox* box = wizard.Welcome()->HideBox();
    QVERIFY(!box->isChecked());
    box->setChecked(true);
    // Pressing Next with the box checked writes the value with empty data.
    Press(wizard, QWizard::NextButton);
    // Starting from "x" proves the empty result was written by the wizard.
    std::string data = "x";
    QVERIFY(machine.HasHideWelcome(&data));
    QCOMPARE(data, std::string());

    box->setChecked(false);
    // The wizard is already past the welcome page, so its Next handler is called directly; with
    // the box cleared it deletes the value and returns true.
    QVERIFY(wizard.Welcome()->OnWizardNext());
    QVERIFY(!machine.HasHideWelcome());
    wizard.reject();
  }

  void noApplicationShowsMessage102AndEnds() {
    Machine machine;
    RepairServices services = machine.Services();
    CKavelRepairDlg wizard(services, false, "");
    wizard.show();
    // With no application registered, leaving the welcome page shows message 102 and closes the
    // wizard.
    Press(wizard, QWizard::NextButton);
    // The wizard closes after the message returns, so the test polls for it.
    QTRY_VERIFY(!wizard.isVisible());
    QCOMPARE(wizard.result(), int(QDialog::Rejected));
    QCOMPARE(machine.messages.shown.size(), size_t(1));
    const platform::Message& message = machine.messages.shown[0];
    QCOMPARE(QtText(message.text), Text(102));
    QCOMPARE(message.caption, std::string("KavelRepair"));
    QCOMPARE(message.buttons, platform::MessageButtons::Ok);
    QCOMPARE(message.icon, platform::MessageIcon::None);
  }

  void singleApplicationWithoutError_data() {
    // Each row runs the test once, with and without silent mode.
    QTest::addColumn<bool>("silent");
    QTest::newRow("interactive") << false;
    QTest::newRow("silent") << true;
  }
  void singleApplicationWithoutError() {
    QFETCH(bool, silent);
    Machine machine;
    // RAMMINI=0 can never fail, so the analysis finds no error.
    machine.AddApplication("Outil", "Outil Épreuve 2.0", "RAMMINI=0\n");
    RepairServices services = machine.Services(silent);
    CKavelRepairDlg wizard(services, true, "Outil");
    // Single-application mode builds neither the welcome nor the program-list page and starts on
    // the analysis.
    QVERIFY(!wizard.Welcome() && !wizard.ProgramList());
    wizard.show();
    QCOMPARE(wizard.currentId(), int(CKavelRepairDlg::kPageAnalysis));
    QTRY_VERIFY(!wizard.isVisible());
    QCOMPARE(wizard.result(), int(QDialog::Accepted));
    // With no error the wizard closes accepted without ever showing the errors page.
    QVERIFY(!wizard.hasVisitedPage(CKavelRepairDlg::kPageErrors));
    if (silent) {
      QVERIFY(machine.messages.shown.empty());
      return;
    }
    QCOMPARE(machine.messages.shown.size(), size_t(1));
    const platform::Message& message = machine.messages.shown[0];
    // Interactive mode reports success in one information message captioned with the display name;
    // silent mode shows nothing.
    QCOMPARE(QtText(message.text), Text(136));
    QCOMPARE(QtText(message.caption), QString("Outil Épreuve 2.0"));
    QCOMPARE(message.icon, platform::MessageIcon::Information);
  }

  void singleApplicationKeyNotLoadedGivesOneRowWithoutBrackets() {
    Machine machine;
    machine.AddThreeApplications();
    RepairServices services = machine.Services();
    // "Absente" matches none of the three subkeys.
    CKavelRepairDlg wizard(services, true, "Absente");
    wizard.show();
    QTRY_COMPARE(wizard.currentId(), int(CKavelRepairDlg::kPageErrors));
    // With no display name loaded the single row carries no "[name] : " prefix.
    QCOMPARE(Rows(wizard.ErrorsPage()->List()),
             QStringList({"Fichier de configuration non trouvé"}));
    QVERIFY(machine.messages.shown.empty());
    wizard.reject();
  }

  // The errors page is left out here: it is being reworked for the keyboard on its own.
  void everyPageIsAnnounced_data() {
    QTest::addColumn<int>("page");
    QTest::newRow("bienvenue") << int(CKavelRepairDlg::kPageWelcome);
    QTest::newRow("applications") << int(CKavelRepairDlg::kPageProgramList);
    QTest::newRow("analyse") << int(CKavelRepairDlg::kPageAnalysis);
    QTest::newRow("erreurs") << int(CKavelRepairDlg::kPageErrors);
  }

  // Every control a screen reader reaches on the page has a name and a role saying what it is.
  void everyPageIsAnnounced() {
    // Each data row checks one page.
    QFETCH(int, page);
    Machine machine;
    machine.AddThreeApplications();
    RepairServices services = machine.Services();
    CKavelRepairDlg wizard(services, false, "");
    wizard.show();
    // The errors page follows the analysis by itself, when it ends.
    while (wizard.currentId() != page && wizard.currentId() != CKavelRepairDlg::kPageAnalysis)
      Press(wizard, QWizard::NextButton);
    QTRY_COMPARE_WITH_TIMEOUT(wizard.currentId(), page, 10000);
    const QStringList faults = test_support::AccessibilityFaults(&wizard);
    // The returned list is joined into the failure message, one entry per line.
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    wizard.reject();
  }

  void animationMovesWhileTheAnalysisRuns() {
    Machine machine;
    // The application gets one check line, and the count checked below asserts that it leads to
    // exactly one processor measurement.
    machine.AddApplication("A", "Outil A 1.0", "FREQUENCEMINI=100\n");
    RepairServices services = machine.Services();
    CKavelRepairDlg wizard(services, true, "A");
    // The frame is read before show, so the difference counts only frames drawn during the run.
    const int firstFrame = wizard.Analysis()->Frame();
    int frameAtEnd = firstFrame;
    connect(wizard.Analysis(), &CPageAnalyse::AnalysisFinished, this,
            [&] { frameAtEnd = wizard.Analysis()->Frame(); });
    wizard.show();
    // In single-application mode with no error the wizard closes by itself when the analysis ends.
    QTRY_VERIFY_WITH_TIMEOUT(!wizard.isVisible(), 10000);
    QCOMPARE(machine.probes.cpuMeasurements, 1);
    // 600 ms of measurement at one frame each 90 ms.
    QVERIFY2(frameAtEnd - firstFrame >= 3, qPrintable(QString::number(frameAtEnd - firstFrame)));
  }

  // Cancelled during a long analysis, the wizard closed but the analysis ran on, unseen, to its
  // end (7.5 s for 200 000 lines), and the program with it.
  void cancelStopsALongAnalysisAtOnce() {
    Machine machine;
    std::string lines;
    // Each line requires 1 Mo, well under the simulated 8192 Mo, so no line adds an error and the
    // file only makes the analysis long.
    for (int i = 0; i < 200000; ++i) lines += "RAMMINI=1\n";
    machine.AddApplication("A", "Outil A 1.0", lines.c_str());
    machine.probes.memoryDelay = std::chrono::microseconds(100);
    RepairServices services = machine.Services();
    CKavelRepairDlg wizard(services, true, "A");
    std::chrono::steady_clock::time_point cancelled, finished;
    // At 300 ms the analysis must still be running; the QVERIFY inside the lambda returns from the
    // lambda only.
    QTimer::singleShot(300, &wizard, [&] {
      QVERIFY(wizard.Analysis()->Analysing());
      cancelled = std::chrono::steady_clock::now();
      wizard.reject();
    });
    connect(wizard.Analysis(), &CPageAnalyse::AnalysisFinished, this,
            [&] { finished = std::chrono::steady_clock::now(); });
    wizard.show();
    // A default time_point means the analysis has not finished yet; the wait allows 60 s so that
    // an analysis that keeps running fails on the elapsed-time check rather than on a timeout.
    QTRY_VERIFY_WITH_TIMEOUT(finished != std::chrono::steady_clock::time_point(), 60000);
    QVERIFY(!wizard.isVisible());
    // The analysis must end within 500 ms of the cancel, far below the length of the full file.
    QVERIFY2(finished - cancelled < std::chrono::milliseconds(500),
             qPrintable(QString::number((finished - cancelled) / std::chrono::milliseconds(1))));
    QVERIFY(machine.messages.shown.empty());
  }

  // The column was as wide as the whole list, so with a vertical scroll bar a horizontal one came
  // for nothing; the details box cut long descriptions off with no way to read their end.
  void errorsPageScrollsOnlyWhatNeedsIt() {
    Machine machine;
    std::string lines;
    // Forty failing NEEDSON lines with no sound input give forty rows, enough for a vertical
    // scroll bar; B is not analysed in single-application mode.
    for (int i = 0; i < 40; ++i) lines += "NEEDSON\n";
    machine.AddApplication("A", "Outil A 1.0", lines.c_str());
    machine.AddApplication("B", "Outil B 2.0", nullptr);
    machine.probes.soundInputs = 0;
    RepairServices services = machine.Services();
    CKavelRepairDlg wizard(services, true, "A");
    wizard.show();
    QTRY_COMPARE_WITH_TIMEOUT(wizard.currentId(), int(CKavelRepairDlg::kPageErrors), 10000);
    CPageErreurs* page = wizard.ErrorsPage();
    QTreeWidget* list = page->List();
    QTRY_VERIFY(list->verticalScrollBar()->isVisible());
    // A short wait lets the layout settle before the horizontal range is checked.
    QTest::qWait(100);
    QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
    QVERIFY(!list->horizontalScrollBar()->isVisible());

    // Description 600 is longer than the box: the box scrolls to its end.
    ClickRow(list, 0);
    QTRY_VERIFY(page->Details()->text().startsWith(Text(612) + "\n\n"));
    // Two copies of description 600 make the text taller than the box.
    page->Details()->setText(Text(600) + "\n\n" + Text(600));
    QScrollArea* area = page->DetailsArea();
    QTRY_VERIFY(area->verticalScrollBar()->isVisible());
    QVERIFY(!area->horizontalScrollBar()->isVisible());
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    // The viewport's rectangle is mapped into the label's coordinates; scrolled to the end, its
    // bottom must be the label's last pixel row, height - 1.
    const QRect shown(area->widget()->mapFrom(area->viewport(), QPoint(0, 0)),
                      area->viewport()->size());
    QCOMPARE(shown.bottom(), page->Details()->height() - 1);
    wizard.reject();
  }

  // The report through the recording file dialog: the format follows the name chosen, the facts
  // and the machine's readings are in it; a file that cannot be written says why and leaves
  // nothing.
  // From the keyboard alone: an arrow key shows the row's details as a click does, and Shift+F10
  // or the Menu key opens the list's menu at the current row.
  void errorsPageFromTheKeyboard() {
    ThreeApplicationsRun run;
    run.ToErrorsPage();
    CPageErreurs* page = run.wizard.ErrorsPage();
    QTreeWidget* list = page->List();
    QVERIFY(!list->accessibleName().isEmpty());
    QCOMPARE(page->DetailsArea()->accessibleName(), QString("Détails"));
    // The details text before any selection, compared against after the arrow key.
    const QString invitation = page->Details()->text();
    list->setFocus();
    // Clearing the current item makes the Down key select the first row as a fresh change.
    list->setCurrentItem(nullptr);
    QTest::keyClick(list, Qt::Key_Down);
    QTRY_VERIFY(page->Details()->text() != invitation);
    for (const auto& [key, modifiers] :
         {std::pair{Qt::Key_F10, Qt::ShiftModifier}, std::pair{Qt::Key_Menu, Qt::NoModifier}}) {
      QStringList entries;
      // The zero-delay timer fires inside the menu's own event loop, reads its entries and closes
      // it, so the menu call returns.
      QTimer::singleShot(0, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
          for (QAction* action : popup->actions()) entries << action->text();
          popup->close();
        }
      });
      if (key == Qt::Key_Menu) {
        // The Menu key case is sent as a keyboard context-menu event directly; Shift+F10 goes
        // through a key click.
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(4, 4),
                               list->mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(list, &menu);
      } else {
        QTest::keyClick(list, key, modifiers);
      }
      // Both ways open the same four entries.
      QCOMPARE(entries, QStringList({Text(137), Text(720), "Imprimer le rapport...",
                                     "Exporter le rapport en PDF..."}));
    }
    run.wizard.reject();
  }

  void errorsPageSavesTheReport() {
    ThreeApplicationsRun run;
    run.ToErrorsPage();
    Machine& machine = run.machine;
    CPageErreurs* page = run.wizard.ErrorsPage();
    const QString json = machine.dir.filePath("rapport.json");
    const QString text = machine.dir.filePath("rapport.txt");
    const QString impossible = machine.dir.filePath("absent/rapport.csv");
    // Each SaveReport call takes the next answer: a .json name, a .txt name, a path in a folder
    // that does not exist, and an empty answer that acts as a cancel.
    machine.files.answers = {json.toStdString(), text.toStdString(), impossible.toStdString(), ""};
    for (int i = 0; i < 4; ++i) page->SaveReport();

    // All four calls open the dialog, in save mode.
    QCOMPARE(machine.files.calls.size(), size_t(4));
    const platform::FileDialogRequest& request = machine.files.calls[0].request;
    QVERIFY(machine.files.calls[0].save);
    QCOMPARE(QtText(request.title), QString("Enregistrer le rapport"));
    QCOMPARE(request.folder,
             QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString());
    // The dialog starts in the Documents folder with txt as the default extension.
    QCOMPARE(request.defaultExtension, std::string("txt"));
    QCOMPARE(
        platform::QtNameFilters(request.filter),
        QStringList({"Rapport texte (*.txt)", "Rapport CSV (*.csv)", "Rapport JSON (*.json)"}));

    QFile jsonFile(json);
    QVERIFY(jsonFile.open(QIODevice::ReadOnly));
    const QJsonDocument document = QJsonDocument::fromJson(jsonFile.readAll());
    const QJsonArray errors = document.object()["errors"].toArray();
    QCOMPARE(errors.size(), 3);
    // The first error's fields give the check line, the required amount and the measured amount.
    QCOMPARE(errors[0].toObject()["requirement"].toString(), QString("RAMMINI=16000"));
    QCOMPARE(errors[0].toObject()["required"].toString(), QString("16000 Mo"));
    QCOMPARE(errors[0].toObject()["measured"].toString(), QString("8192 Mo"));

    QFile textFile(text);
    QVERIFY(textFile.open(QIODevice::ReadOnly));
    const QString report = QString::fromUtf8(textFile.readAll());
    // The text report uses CRLF line ends and starts with the first row.
    QVERIFY(report.startsWith("[Outil A 1.0] : Quantité de RAM insuffisante\r\n"));
    QVERIFY(report.contains("Requis : 16000 Mo — mesuré sur cet ordinateur : 8192 Mo.\r\n"));
    QVERIFY(report.contains("\r\nCet ordinateur\r\nSystème : "));

    // The failed write leaves no file and one Stop message naming the path, followed by " :\n" and
    // the reason; the cancelled dialog adds no message.
    QVERIFY(!QFileInfo::exists(impossible));
    QCOMPARE(machine.messages.shown.size(), size_t(1));
    const platform::Message& message = machine.messages.shown[0];
    QVERIFY(QtText(message.text)
                .startsWith("Le rapport n'a pas pu être enregistré dans le fichier " + impossible +
                            " :\n"));
    QCOMPARE(message.icon, platform::MessageIcon::Stop);
    run.wizard.reject();
  }

  // The PDF holds the title, every error with its description and facts, and the machine's
  // readings; ".pdf" is added to a name without extension. A file that cannot be written says
  // why and leaves nothing; a cancelled dialog does nothing.
  void errorsPageExportsTheReportAsPdf() {
    ThreeApplicationsRun run;
    run.ToErrorsPage();
    Machine& machine = run.machine;
    CPageErreurs* page = run.wizard.ErrorsPage();
    const QString pdf = machine.dir.filePath("rapport");
    const QString impossible = machine.dir.filePath("absent/rapport.pdf");
    // The first answer has no extension, the second is in a missing folder, and the empty third
    // cancels.
    machine.files.answers = {pdf.toStdString(), impossible.toStdString(), ""};
    for (int i = 0; i < 3; ++i) page->ExportReportPdf();

    QCOMPARE(machine.files.calls.size(), size_t(3));
    const platform::FileDialogRequest& request = machine.files.calls[0].request;
    QCOMPARE(QtText(request.title), QString("Exporter le rapport en PDF"));
    QCOMPARE(request.defaultExtension, std::string("pdf"));
    QCOMPARE(request.fileName, std::string("rapport-kavelrepair.pdf"));
    // Qt's dialog adds the patterns to each name: "Documents PDF (*.pdf)".
    QCOMPARE(platform::QtNameFilters(request.filter), QStringList({"Documents PDF (*.pdf)"}));
    // The name given without extension is not written itself; the file gets ".pdf" added.
    QVERIFY(!QFileInfo::exists(pdf));
    const QStringList pages = PdfPages(pdf + ".pdf");
    // Three errors fit on one page.
    QCOMPARE(pages.size(), 1);
    const QString words = Words(pages[0]);
    QVERIFY(words.startsWith("Rapport de KavelRepair [Outil A 1.0] : "));
    const CKavelRepairDlg& wizard = run.wizard;
    QCOMPARE(wizard.Errors().count, 3);
    // Each row and its description appear in the page, compared after whitespace is collapsed so
    // line breaks do not matter.
    for (int i = 0; i < wizard.Errors().count; ++i) {
      QVERIFY(words.contains(Words(page->List()->topLevelItem(i)->text(0))));
      QVERIFY2(words.contains(Words(Text(wizard.Errors().records[i].textId))),
               qPrintable(Text(wizard.Errors().records[i].textId)));
    }
    QVERIFY(words.contains("Requis : 16000 Mo — mesuré sur cet ordinateur : 8192 Mo."));
    QVERIFY(words.contains("Cet ordinateur Système : "));
    QVERIFY(words.contains("Mémoire vive : 8192 Mo"));
    const QString info = PdfInfo(pdf + ".pdf");
    // Title and Author are checked in the PDF's metadata.
    QVERIFY(info.contains(QRegularExpression("Title: +Rapport de KavelRepair\n")));
    QVERIFY(info.contains(QRegularExpression("Author: +KavelRepair\n")));

    QVERIFY(!QFileInfo::exists(impossible));
    QCOMPARE(machine.messages.shown.size(), size_t(1));
    QVERIFY(QtText(machine.messages.shown[0].text)
                .startsWith("Le rapport n'a pas pu être enregistré dans le fichier " + impossible +
                            " :\n"));
    run.wizard.reject();
  }

  // A full list of errors runs over several pages, every line whole, the last error and the
  // machine's readings on the last page.
  void longReportSpansPages() {
    Machine machine;
    QByteArray checkFile;
    for (int i = 0; i < kErrorListCapacity; ++i)
      checkFile += "RAMMINI=" + QByteArray::number(20001 + i) + "\n";
    machine.AddApplication("A", "Outil A 1.0", checkFile.constData());
    RepairServices services = machine.Services();
    CKavelRepairDlg wizard{services, false, ""};
    wizard.show();
    Press(wizard, QWizard::NextButton);
    Press(wizard, QWizard::NextButton);
    // A full list takes longer, hence 20 s.
    QTRY_COMPARE_WITH_TIMEOUT(wizard.currentId(), int(CKavelRepairDlg::kPageErrors), 20000);
    QCOMPARE(wizard.Errors().count, kErrorListCapacity);
    const QString pdf = machine.dir.filePath("long.pdf");
    machine.files.answers = {pdf.toStdString()};
    wizard.ErrorsPage()->ExportReportPdf();
    QVERIFY(machine.messages.shown.empty());

    const QStringList pages = PdfPages(pdf);
    QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
    const QString last = Words(pages.last());
    // The last error requires 20000 plus the capacity, in Mo.
    const QString lastFacts = "Requis : " + QString::number(20000 + kErrorListCapacity) + " Mo";
    QVERIFY(last.contains(lastFacts));
    QVERIFY(last.contains("Cet ordinateur Système : "));
    QString all;
    for (const QString& text : pages) {
      // No page may be blank.
      QVERIFY(!text.trimmed().isEmpty());
      all += text;
    }
    // Each error's facts once, in order, whatever page it fell on.
    qsizetype from = 0;
    for (int i = 0; i < kErrorListCapacity; ++i) {
      const QString facts = "Requis : " + QString::number(20001 + i) + " Mo";
      const qsizetype at = all.indexOf(facts, from);
      QVERIFY2(at >= 0, qPrintable(facts));
      from = at + facts.size();
    }
    // Description 611 appears once per error.
    QCOMPARE(Words(all).count(Words(Text(611))), kErrorListCapacity);
    wizard.reject();
  }

  // The print dialog: cancelled, nothing is printed and nothing said; accepted, the report's pages
  // go to the printer under the report's name; a printer that refuses them is told.
  void errorsPagePrintsTheReportThroughTheDialog() {
    ThreeApplicationsRun run;
    run.ToErrorsPage();
    Machine& machine = run.machine;
    CPageErreurs* page = run.wizard.ErrorsPage();
    // A refused dialog must print nothing and say nothing.
    machine.printer.dialogAccepts = false;
    page->PrintReport();
    QCOMPARE(machine.printer.dialogsShown, 1);
    QVERIFY(machine.printer.documents.empty());
    QVERIFY(machine.messages.shown.empty());

    machine.printer.dialogAccepts = true;
    page->PrintReport();
    QCOMPARE(machine.printer.dialogsShown, 2);
    QCOMPARE(machine.printer.documents.size(), size_t(1));
    // The accepted dialog sends one document, named after the report.
    QCOMPARE(machine.printer.documents[0].name, std::string("Rapport de KavelRepair"));
    const QString printed = machine.dir.filePath("imprime.pdf");
    // The recorded PDF bytes are written to disk so pdftotext can read them.
    QFile file(printed);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(machine.printer.documents[0].pdf));
    file.close();
    const QString words = Words(PdfPages(printed).join(' '));
    QVERIFY(words.contains("[Outil B 2.0] : Fichier de configuration non trouvé"));
    QVERIFY(words.contains("Requis : 16000 Mo — mesuré sur cet ordinateur : 8192 Mo."));
    QVERIFY(machine.messages.shown.empty());
    run.wizard.reject();

    // A second, separate run uses a printer that fails after its dialog.
    Machine refused;
    refused.AddThreeApplications();
    RefusingPrinter printer;
    RepairServices services = refused.Services();
    // The printer is swapped after Services builds the bundle and before the wizard is created.
    services.printer = &printer;
    CKavelRepairDlg wizard{services, false, ""};
    wizard.show();
    Press(wizard, QWizard::NextButton);
    Press(wizard, QWizard::NextButton);
    QTRY_COMPARE_WITH_TIMEOUT(wizard.currentId(), int(CKavelRepairDlg::kPageErrors), 10000);
    wizard.ErrorsPage()->PrintReport();
    QCOMPARE(printer.dialogsShown, 1);
    QCOMPARE(refused.messages.shown.size(), size_t(1));
    // The failure is reported once, with text 729 and a Stop icon.
    QCOMPARE(QtText(refused.messages.shown[0].text), Text(729));
    QCOMPARE(refused.messages.shown[0].icon, platform::MessageIcon::Stop);
    wizard.reject();
  }

  void errorListCopiedWithDescriptions() {
    ThreeApplicationsRun run;
    run.ToErrorsPage();
    Machine& machine = run.machine;
    CKavelRepairDlg& wizard = run.wizard;
    // The clipboard text is compared as Cp1252 bytes, hence Cp1252Text on the expected literals.
    wizard.ErrorsPage()->CopyErrorList();
    QVERIFY(machine.clipboard.text.has_value());
    const std::string& resources600 = KavelRepairResources().String(600);
    // Only the description's first newline is replaced with CRLF, mirroring the expected form of
    // description 600.
    const std::string description = resources600.substr(0, resources600.find('\n')) + "\r\n" +
                                    resources600.substr(resources600.find('\n') + 1);
    // The copy starts with the first row, a CRLF and the first 20 bytes of description 611.
    const std::string expectedStart =
        Cp1252Text("[Outil A 1.0] : Quantité de RAM insuffisante\r\n") +
        KavelRepairResources().String(611).substr(0, 20);
    QVERIFY(machine.clipboard.text->starts_with(expectedStart));
    // Each entry is its row, CRLF, description and a blank CRLF line.
    QVERIFY(machine.clipboard.text->find(
                Cp1252Text("[Outil B 2.0] : Fichier de configuration non trouvé\r\n") +
                description + "\r\n\r\n") != std::string::npos);
    QVERIFY(machine.clipboard.text->ends_with("\r\n\r\n"));
    wizard.reject();
  }
};

// QTEST_MAIN creates the QApplication and runs every private slot; the .moc include is needed
// because the Q_OBJECT class is declared in this file.
QTEST_MAIN(KavelRepairDlgTest)
#include "KavelRepairDlgTest.moc"
