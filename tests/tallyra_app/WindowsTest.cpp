// Tallyra's graph, details, options and about windows, its exports, printing and help, on real
// widgets (offscreen) with recording services; printing also through a private CUPS queue.

#include "platform/help/ChmFile.h"
#include "platform/help/Help.h"
#include "platform/registry/Registry.h"
#include "platform/shell/RecordingShell.h"
#include "platform/text/Text.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Contrast.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/Printer.h"
#include "platform/ui/QtResources.h"
#include "platform/ui/QtText.h"
#include "tallyra/app/About.h"
#include "tallyra/app/Details.h"
#include "tallyra/app/Graphique.h"
#include "tallyra/app/Options.h"
#include "tallyra/app/Principale.h"
#include "tallyra/app/ResultsPrint.h"
#include "tallyra/app/Statistiques.h"
#include "tallyra/core/Export.h"
#include "tests/support/AccessibilityCheck.h"
#include "tests/support/DarkPalette.h"
#include "tests/support/FifoWatch.h"
#include "tests/support/PrintQueue.h"
#include "tests/tallyra_app/Results.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRawFont>
#include <QRegularExpression>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextTable>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <memory>
#include <set>

using namespace tallyra;

namespace {

using tallyra::test::Cp;
using tallyra::test::DataText;
using tallyra::test::Record;

// Records each Show call's help file path and topic in `calls`, in call order, and returns
// `answer`. A test can check which topic a window asked for, or make the viewer report failure by
// setting `answer` to false. The parent widget argument is ignored.
class TestHelpViewer : public platform::HelpViewer {
 public:
  bool Show(const std::string& chmPath, const std::string& topic, QWidget*) override {
    calls.push_back({chmPath, topic});
    return answer;
  }
  std::vector<std::pair<std::string, std::string>> calls;
  // True by default. init assigns a fresh viewer, which clears `calls` and brings this back to
  // true, so a false set by one test does not reach the next.
  bool answer = true;
};

// Runs action on the next modal window as soon as it is shown, then closes it; gives up after
// five seconds, so that a window that never opens cannot reach into the next test.
void OnNextModal(std::function<void(QWidget*)> action) {
  // The timer has no parent and deletes itself with deleteLater once it has found a modal window
  // or passed the deadline. It polls every 10 ms because the test's next line only runs after the
  // modal it triggers has closed.
  auto* timer = new QTimer;
  timer->setInterval(10);
  // The five seconds count from the call to OnNextModal, not from the moment a modal appears.
  auto deadline = std::make_shared<QDeadlineTimer>(5000);
  QObject::connect(timer, &QTimer::timeout, [timer, action, deadline] {
    QWidget* modal = QApplication::activeModalWidget();
    // With no modal window and the deadline passed, the timer stops and is scheduled for deletion.
    // The return below then skips the action, so a window that never opened leaves nothing polling
    // into later tests.
    if (modal == nullptr && deadline->hasExpired()) {
      timer->stop();
      timer->deleteLater();
    }
    if (modal == nullptr) return;
    // Stopping before the action makes it run at most once. The action may click buttons or open
    // dialogs, which spin nested event loops; a running timer would fire there and apply the
    // action to another modal.
    timer->stop();
    timer->deleteLater();
    action(modal);
    // If the action left the window open, closing it ends its modal loop, so the triggering call
    // in the test returns. A window the action already closed, through OK or Cancel, is left
    // alone.
    if (modal->isVisible()) modal->close();
  });
  timer->start();
}

// Converts twips to pixels at 15 twips per pixel, truncating. For example, 4000 twips gives pixel
// 266, and the picture's 9735 by 6375 twips give 649 by 425 pixels.
int Px(int twips) { return twips / 15; }

// Reads the picture's colour at a point given in twips, through Px, so the checks can quote the
// drawing's own coordinates.
QColor Pixel(const QImage& image, int xTwips, int yTwips) {
  return image.pixelColor(Px(xTwips), Px(yTwips));
}

double Half() { return 0.5; }

// Looks under the first top-level item for a child whose first column reads `first`, then among
// that child's children for one that reads `second`. A later first-level item with the same text
// is searched if an earlier one has no match. Returns nullptr when nothing matches.
QTreeWidgetItem* Node(Principale& w, const QString& first, const QString& second) {
  QTreeWidgetItem* root = w.TreeEleves()->topLevelItem(0);
  for (int i = 0; i < root->childCount(); ++i) {
    QTreeWidgetItem* level1 = root->child(i);
    if (level1->text(0) != first) continue;
    for (int k = 0; k < level1->childCount(); ++k) {
      if (level1->child(k)->text(0) == second) return level1->child(k);
    }
  }
  return nullptr;
}

// The text pdftotext reads in a PDF file, "\f" after each page.
QString PdfText(const std::string& path) {
  // Passes "-" as the output file so the text comes back on standard output, and waits at most 20
  // seconds. If the tool is absent or slow, only what arrived is returned, so the comparisons that
  // use it fail.
  QProcess pdftotext;
  pdftotext.start("pdftotext", {QString::fromStdString(path), "-"});
  pdftotext.waitForFinished(20000);
  return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// How pdfinfo shows a PDF the list wrote itself (Qt's name their producer "Qt").
const QString kOwnPdf = "Producer:        Tallyra\n";

// What a poppler tool prints, or only its complaints when errors.
QString Tool(const QString& program, const QStringList& arguments, bool errors = false) {
  // Same waiting rule as PdfText. With `errors` set, the tests compare standard error with an
  // empty string, requiring that the tool reported nothing.
  QProcess tool;
  tool.start(program, arguments);
  tool.waitForFinished(20000);
  return QString::fromUtf8(errors ? tool.readAllStandardError() : tool.readAllStandardOutput());
}

std::string ReadAll(const std::string& path) {
  QFile file(QString::fromStdString(path));
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("<none>");
}

} // namespace

// QtTest runs each private slot below as one test, calling init before it and cleanup after it.
// The recording services, settings and folders are members so that the windows built by the
// helpers and the checks in the tests see the same objects.
class WindowsTest : public QObject {
  Q_OBJECT

 private:
  // A fresh temporary directory for each test; every file a test writes or exports goes under it
  // through Path.
  std::unique_ptr<QTemporaryDir> dir_;
  // Opened on a file inside dir_, so cleanup must reset it before removing the directory.
  std::unique_ptr<platform::RegistryStore> store_;
  platform::RecordingMessageBoxes messages_;
  platform::RecordingFileDialogs files_;
  platform::RecordingClipboard clipboard_;
  // Records each printed document's PDF bytes and whether it was direct. `available`,
  // `dialogAccepts` and `dialogsShown` let tests remove the default printer, refuse the print
  // dialog and count how often that dialog opened.
  platform::RecordingPrinter printer_;
  platform::RecordingShell shell_;
  TestHelpViewer help_;
  // Shared by every Graphique and Statistiques built through the helpers. This is how
  // fileDialogsForgotTheLastFolder sees a folder carry over from one graph window to the next.
  DialogFolders folders_;
  // Handed to each main window and options window. init resets it and points its data path at
  // mt.dat in the temporary directory.
  Settings settings_;

  // One scheduler for the whole run: the CUPS library keeps to the first server it meets.
  std::unique_ptr<testing_support::PrintQueue> queue_;
  // Filled by Start when the scheduler fails. While it holds text, Queue returns nullptr without
  // trying again, and the printing tests skip with this text as the reason.
  std::string queueError_;
  // Starts the scheduler on first use only. A failed start drops the object, so the pointer
  // returned is null and the callers skip.
  testing_support::PrintQueue* Queue() {
    if (!queue_ && queueError_.empty()) {
      queue_ = std::make_unique<testing_support::PrintQueue>();
      if (!queue_->Start(&queueError_)) queue_.reset();
    }
    return queue_.get();
  }

  std::string Path(const QString& name) const { return dir_->filePath(name).toStdString(); }
  // Writes the bytes unchanged. A failed open records the failure through QVERIFY and returns from
  // this helper only; the calling test carries on and fails later if it relies on the file.
  void WriteFile(const std::string& path, const std::string& bytes) {
    QFile file(QString::fromStdString(path));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }
  // Builds the main window on the shared recording services and waits until it is on screen. With
  // realPrinter the printer service stays null, and the CUPS tests then see the print arrive in
  // the private queue. Otherwise printed documents land in printer_.
  std::unique_ptr<Principale> Open(bool realPrinter = false) {
    PrincipaleServices services{*store_, messages_, files_, Path("Tallyra")};
    services.clipboard = &clipboard_;
    services.printer = realPrinter ? nullptr : &printer_;
    services.shell = &shell_;
    services.help = &help_;
    auto w = std::make_unique<Principale>(settings_, services);
    w->show();
    // A window that never became exposed comes back as nullptr, so callers stop at QVERIFY(w)
    // rather than driving a hidden window.
    if (!QTest::qWaitForWindowExposed(w.get())) return nullptr;
    return w;
  }
  // The graph's services on the same recording objects, with the temporary directory as the folder
  // its file dialogs first open in, and the shared folders_.
  GraphServices Graph() {
    return {messages_, files_, clipboard_, printer_, Half, dir_->path().toStdString(), folders_};
  }
  // One bar in the given unit. OneRow(15) is the 15 out of 20 used by the picture checks, drawn at
  // 75 % of the full bar height.
  static GraphInput OneRow(double value, ScoreUnit unit = ScoreUnit::OutOf20) {
    GraphInput input;
    input.unit = unit;
    input.titles = TitlesOf(0, "Calcul", "Dupont");
    input.rows = {{"12/05/2004 14:30:00", value}};
    return input;
  }

 private slots:
  // As the program does at start.

  void init() {
    // A new directory for each test. XDG_STATE_HOME is pointed inside it, so files written under
    // that variable stay with the test and go away with the directory.
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    qputenv("XDG_STATE_HOME", dir_->filePath("state").toUtf8());
    store_ = std::make_unique<platform::RegistryStore>(Path("registry.db"));
    // Assigning fresh objects drops the answers queued and the calls recorded by the previous
    // test, so counts such as messages_.shown.size() start from zero.
    messages_ = {};
    files_ = {};
    clipboard_ = {};
    printer_ = {};
    shell_ = {};
    help_ = {};
    folders_ = {};
    settings_ = Settings{};
    settings_.dataPath = Path("mt.dat");
    // The three records every test starts with unless it writes its own: Dupont at 75 and 100 %
    // and Martin at 80 %. Out of 20 these read 15, 20 and 16, the scores later tests expect.
    WriteFile(settings_.dataPath,
              DataText({Record("Dupont", "Calcul", 75, "12/05/2004 14:30:00"),
                        Record("Martin", "Calcul", 80, "13/05/2004 09:00:00"),
                        Record("Dupont", "Calcul", 100, "14/05/2004 10:00:00")}));
  }

  void cleanup() {
    // Each test must close every window it showed; a window still visible fails here, named by its
    // title.
    for (QWidget* window : QApplication::topLevelWidgets()) {
      QVERIFY2(!window->isVisible(), qPrintable(window->windowTitle()));
    }
    // The store goes before the directory that holds its file.
    store_.reset();
    dir_.reset();
  }

  // One bar of 15 out of 20. With the baseline at y 5375 and a full bar reaching y 1000 (checked
  // in graphFullAndEmptyBars), the top lands at 5375 − 0.75 × 4375 ≈ 2094 twips, which is pixel
  // row 139.
  void graphWorkedExampleOnThePicture() {
    Graphique graph(OneRow(15), Graph());
    const QImage& image = graph.Picture();
    QCOMPARE(image.size(), QSize(649, 425)); // 9735 x 6375 twips
    const QColor bar(127, 127, 127);
    // The bar from x 800 to 8935, top 2094, bottom 5375, outlined in black.
    QCOMPARE(Pixel(image, 4000, 3500), bar);
    QCOMPARE(Pixel(image, 900, 2200), bar);
    QCOMPARE(Pixel(image, 8800, 5250), bar);
    QCOMPARE(Pixel(image, 4000, 2094), QColor(Qt::black));
    QCOMPARE(Pixel(image, 4000, 2000), QColor(Qt::white));
    QCOMPARE(Pixel(image, 700, 3500), QColor(Qt::white));
    QCOMPARE(Pixel(image, 9050, 3500), QColor(Qt::white));
    // Axes: x 400 from 1000 down to 5375; the baseline to 9335.
    QCOMPARE(Pixel(image, 400, 1500), QColor(Qt::black));
    QCOMPARE(Pixel(image, 9300, 5375), QColor(Qt::black));
    QCOMPARE(Pixel(image, 9500, 5375), QColor(Qt::white));
    // The date and time labels run down under the bar: ink left of the centre (4868), none
    // right of it.
    auto inkIn = [&image](int x1, int x2, int y1, int y2) {
      int ink = 0;
      for (int x = Px(x1); x < Px(x2); ++x) {
        for (int y = Px(y1); y < Px(y2); ++y) ink += image.pixelColor(x, y).lightness() < 128;
      }
      return ink;
    };
    // The bar's centre is (800 + 8935) / 2 ≈ 4868. Both 200-twip strips left of it must hold ink,
    // while the strip from 4880 to 5200 must hold none.
    QVERIFY(inkIn(4868 - 200, 4868, 5425, 6300) > 20);
    QVERIFY(inkIn(4868 - 400, 4868 - 200, 5425, 6300) > 20);
    QCOMPARE(inkIn(4880, 5200, 5425, 6300), 0);
    // The scale label " 15" left of the axis, at the bar's top.
    QVERIFY(inkIn(0, 380, 2094, 2094 + 250) > 10);
  }

  void graphFullAndEmptyBars() {
    GraphInput input = OneRow(100, ScoreUnit::Percent);
    input.rows.push_back({"vide", 0});
    Graphique graph(input, Graph());
    const QImage& image = graph.Picture();
    const QColor bar(127, 127, 127);
    QCOMPARE(Pixel(image, 2000, 1100), bar); // 100 % reaches y 1000
    QCOMPARE(Pixel(image, 2000, 1000), QColor(Qt::black));
    QCOMPARE(Pixel(image, 7000, 5300), QColor(Qt::white)); // 0 %: no bar above the axis
    QCOMPARE(Pixel(image, 7000, 5375), QColor(Qt::black));
    // `lowest` and `highest` follow the smallest and largest bar values: 0 and 100 here, and 15
    // and 20 for Dupont's two Calcul results in graphFromTheMainWindowFollowsTheSelection.
    QCOMPARE(graph.Drawing().lowest, 0);
    QCOMPARE(graph.Drawing().highest, 100);
  }

  void graphCopySaveAndPrint() {
    Graphique graph(OneRow(15), Graph());
    // Copy puts the picture itself on the clipboard, equal to Picture().
    graph.MenuCopier_Click();
    QVERIFY(clipboard_.image.has_value());
    QCOMPARE(*clipboard_.image, graph.Picture());

    const std::string bmp = Path("graphe.bmp");
    // Each file dialog call takes the next queued answer. This one saves to a real file, which is
    // read back and compared with the picture after conversion to RGB32.
    files_.answers.push_back(bmp);
    graph.MenuBMP_Click();
    QCOMPARE(files_.calls.back().request.title,
             std::string("Enregistrer le graphique dans une image"));
    QCOMPARE(files_.calls.back().request.filter, std::string("Image bitmap|*.bmp"));
    QVERIFY(files_.calls.back().request.confirmOverwrite);
    QImage back(QString::fromStdString(bmp));
    QCOMPARE(back.convertToFormat(QImage::Format_RGB32), graph.Picture());
    QVERIFY(messages_.shown.empty());

    // A path under a missing folder makes the save fail. That shows exactly one exclamation
    // message, with the error text appended after the fixed sentence.
    files_.answers.push_back(Path("absent/graphe.bmp"));
    graph.MenuBMP_Click();
    QCOMPARE(messages_.shown.size(), std::size_t{1});
    QVERIFY(messages_.shown[0].text.starts_with(
        "Une erreur est survenue pendant l'enregistrement du fichier.\r\rErreur : "));
    QCOMPARE(messages_.shown[0].icon, platform::MessageIcon::Exclamation);

    graph.MenuImprimer_Click();
    QCOMPARE(printer_.documents.size(), std::size_t{1});
    QVERIFY(printer_.documents[0].pdf.starts_with("%PDF"));
    // With no default printer, the direct print shows an error message as the second message.
    printer_.available = false;
    graph.MenuImprimer_Click();
    QCOMPARE(messages_.shown.size(), std::size_t{2});
    QVERIFY(messages_.shown[1].text.starts_with(
        "Une erreur est survenue pendant l'impression.\r\rErreur : "));
  }

  // Paper keeps the graph's labels as text; the print dialog and the PDF file get the very page
  // of the direct print, with or without a default printer.
  void graphThroughThePrintDialogAndAsPdf() {
    Graphique graph(OneRow(15), Graph());
    QStringList menu;
    for (QAction* action : graph.MenuEnregistrer()->actions()) menu << action->text();
    // Only the last three entries are compared here; the first three (two shortcut entries and a
    // separator) are checked in graphMenuPopsUpOnRightRelease.
    QCOMPARE(menu.mid(3), QStringList({"&Imprimer", "Imprimer...", "Exporter en PDF..."}));
    graph.MenuImprimer_Click();
    printer_.available = false;
    // The print dialog still prints without a default printer: two documents so far, one from the
    // direct print and one from the dialog.
    graph.MenuImprimerDialogue_Click();
    QCOMPARE(printer_.dialogsShown, 1);
    QCOMPARE(printer_.documents.size(), std::size_t{2});
    // Answered without an extension, yet the text is read from graphe.pdf, so the PDF export adds
    // the extension itself.
    files_.answers.push_back(Path("graphe"));
    graph.MenuExporterPdf_Click();
    QVERIFY(messages_.shown.empty());
    QCOMPARE(files_.calls.back().request.title, std::string("Exporter en PDF"));
    QCOMPARE(files_.calls.back().request.filter, std::string("Documents PDF|*.pdf"));
    const QString text = PdfText(Path("graphe.pdf"));
    QVERIFY(!graph.Drawing().texts.empty());
    // Every label except the rotated ones must appear in the PDF text, compared with its
    // whitespace simplified.
    for (const GraphText& label : graph.Drawing().texts) {
      const QString words = platform::ToQt(label.text).simplified();
      if (label.font != GraphFont::Rotated) QVERIFY2(text.contains(words), qPrintable(words));
    }
    // Each printed document, written out and read back by pdftotext, must give exactly the
    // exported file's text.
    for (const platform::RecordingPrinter::Document& paper : printer_.documents) {
      WriteFile(Path("papier.pdf"), paper.pdf);
      QCOMPARE(PdfText(Path("papier.pdf")), text);
    }

    // A refused print dialog prints nothing and shows no message.
    printer_.dialogAccepts = false;
    graph.MenuImprimerDialogue_Click();
    QCOMPARE(printer_.documents.size(), std::size_t{2});
    QVERIFY(messages_.shown.empty());
    // A path under a missing folder makes the PDF export fail with the save error message.
    files_.answers.push_back(Path("absent/graphe.pdf"));
    graph.MenuExporterPdf_Click();
    QCOMPARE(messages_.shown.size(), std::size_t{1});
    QVERIFY(messages_.shown[0].text.starts_with(
        "Une erreur est survenue pendant l'enregistrement du fichier.\r\rErreur : "));
  }

  // Without a default printer the direct print keeps its message; the print dialog and the PDF
  // file work, for the results list and for the statistics.
  void resultsAndStatisticsThroughTheDialogAndAsPdf() {
    printer_.available = false;
    auto w = Open();
    QVERIFY(w);
    // The menu bar's first menu. The three print commands must sit next to each other in it; value
    // returns nullptr past the end, so a missing entry fails the comparison instead of crashing.
    const QList<QAction*> fichier = w->menuBar()->actions().first()->menu()->actions();
    const qsizetype at = fichier.indexOf(w->Commands().imprimer);
    QVERIFY(at >= 0);
    QCOMPARE(fichier.value(at + 1), w->Commands().imprimerDialogue);
    QCOMPARE(fichier.value(at + 2), w->Commands().exporterPdf);
    QCOMPARE(w->Commands().imprimerDialogue->text(),
             QString("Imprimer (&choix de l'imprimante)..."));
    QCOMPARE(w->Commands().exporterPdf->text(), QString("Exporter en PDF..."));

    // Without a default printer, only the direct print shows a message. The dialog print adds one
    // document, and the PDF export adds no message.
    w->Commands().imprimer->trigger();
    QCOMPARE(messages_.shown.size(), std::size_t{1});
    w->Commands().imprimerDialogue->trigger();
    QCOMPARE(printer_.dialogsShown, 1);
    QCOMPARE(printer_.documents.size(), std::size_t{1});
    files_.answers.push_back(Path("liste"));
    w->Commands().exporterPdf->trigger();
    QCOMPARE(messages_.shown.size(), std::size_t{1});
    const QString list = PdfText(Path("liste.pdf"));
    // Dupont twice and Martin once, from init's three records.
    QCOMPARE(list.count("Dupont"), 2);
    QCOMPARE(list.count("Martin"), 1);
    WriteFile(Path("papier.pdf"), printer_.documents[0].pdf);
    QCOMPARE(PdfText(Path("papier.pdf")), list);
    // The list writes its own PDF, on paper and in the file.
    QVERIFY(printer_.documents[0].direct);
    QVERIFY(Tool("pdfinfo", {QString::fromStdString(Path("liste.pdf"))}).contains(kOwnPdf));

    w->Toolbar1_ButtonClick("Statistiques");
    Statistiques* stats = w->StatistiquesWindow();
    QVERIFY(stats != nullptr);
    // Finds a push button of the statistics window by its exact text, or nullptr if there is none.
    auto button = [stats](const QString& text) {
      for (QPushButton* b : stats->findChildren<QPushButton*>()) {
        if (b->text() == text) return b;
      }
      return static_cast<QPushButton*>(nullptr);
    };
    QVERIFY(button("Imprimer...") != nullptr && button("Exporter en PDF...") != nullptr);
    button("Imprimer...")->click();
    QCOMPARE(printer_.dialogsShown, 2);
    QCOMPARE(printer_.documents.size(), std::size_t{2});
    // Unlike the list, the statistics page printed through the dialog is not marked direct.
    QVERIFY(!printer_.documents[1].direct);
    files_.answers.push_back(Path("stats.pdf"));
    button("Exporter en PDF...")->click();
    QCOMPARE(messages_.shown.size(), std::size_t{1});
    const QString figures = PdfText(Path("stats.pdf"));
    QVERIFY2(figures.contains("Tous les résultats") && figures.contains("Écart type"),
             qPrintable(figures));
    stats->close();
  }

  // With the window's own font the label's centre is nearer the axis than half its width.
  void graphResultatsLabelTouchedTheLeftEdge() {
    // No pixel in the first two pixel columns may be inked, down to 1000 twips (66 pixel rows).
    Graphique graph(OneRow(15), Graph());
    const QImage& image = graph.Picture();
    for (int y = 0; y < Px(1000); ++y) {
      for (int x = 0; x < 2; ++x) {
        QVERIFY2(image.pixelColor(x, y) == QColor(Qt::white),
                 qPrintable(QString("ink at %1,%2").arg(x).arg(y)));
      }
    }
  }

  void graphMenuPopsUpOnRightRelease() {
    Graphique graph(OneRow(15), Graph());
    graph.show();
    QVERIFY(QTest::qWaitForWindowExposed(&graph));
    // A right-button release on its own, with no press before it, is enough to pop up the menu.
    QTest::mouseRelease(graph.PictureBox(), Qt::RightButton, {}, QPoint(50, 50));
    QTRY_VERIFY(graph.MenuEnregistrer()->isVisible());
    QCOMPARE(graph.MenuEnregistrer()->defaultAction()->text(), QString("&Imprimer"));
    const QList<QAction*> actions = graph.MenuEnregistrer()->actions();
    // The first entry on Ctrl+C and the second on Ctrl+I, then a separator; the entries after it
    // are checked in graphThroughThePrintDialogAndAsPdf.
    QCOMPARE(actions[0]->shortcut(), QKeySequence("Ctrl+C"));
    QCOMPARE(actions[1]->shortcut(), QKeySequence("Ctrl+I"));
    QVERIFY(actions[2]->isSeparator());
    graph.MenuEnregistrer()->close();
    graph.close();
  }

  // Each window's controls, as a screen reader meets them: every one named, none of a role that
  // says nothing. The options are walked on each of their tabs.
  void everyWindowIsAnnounced_data() {
    // One data row per window. "Principale sans textes" is the main window with the toolbar
    // captions turned off.
    QTest::addColumn<QString>("window");
    for (const char* name : {"Principale", "Principale sans textes", "Graphique", "Détails",
                             "Options", "Statistiques", "À propos"})
      QTest::newRow(name) << QString::fromUtf8(name);
  }

  void everyWindowIsAnnounced() {
    QFETCH(QString, window);
    QStringList faults;
    // Shows the widget, waits for it on screen and adds whatever AccessibilityFaults reports. A
    // QVERIFY failing here returns from the lambda only.
    auto walk = [&faults](QWidget* shown) {
      shown->show();
      QVERIFY(QTest::qWaitForWindowExposed(shown));
      faults << test_support::AccessibilityFaults(shown);
    };
    if (window.startsWith("Principale") || window == "Statistiques") {
      // Without their captions the toolbar's buttons keep their tooltips' names.
      settings_.toolbarCaptions = window.endsWith("sans textes") ? 0 : 1;
      auto w = Open();
      QVERIFY(w);
      // A node is selected so the commands and the statistics have content to show.
      w->TreeEleves_NodeClick(Node(*w, "Dupont", "Calcul"));
      if (window.startsWith("Principale")) {
        QCOMPARE(w->ToolButton("Histogramme")->text().isEmpty(), window.endsWith("sans textes"));
        walk(w.get());
      } else {
        w->Toolbar1_ButtonClick("Statistiques");
        QVERIFY(w->StatistiquesWindow() != nullptr);
        walk(w->StatistiquesWindow());
        w->StatistiquesWindow()->close();
      }
      w->close();
    } else if (window == "Graphique") {
      Graphique graph(OneRow(15), Graph());
      walk(&graph);
      graph.close();
    } else if (window == "Détails") {
      DetailsWindow details(settings_.dataPath, 0, ScoreUnit::OutOf20,
                            {"Dupont", "Calcul", "12/05/2004 14:30:00", "15"});
      walk(&details);
      details.close();
    } else if (window == "Options") {
      OptionsWindow options(settings_, files_);
      // Walked once per tab, since only the current tab's controls are shown.
      for (int tab = 0; tab < options.TbsOptions()->count(); ++tab) {
        options.TbsOptions()->setCurrentIndex(tab);
        walk(&options);
      }
      options.close();
    } else {
      // The connection check always answers true, and the system information program is an empty
      // path.
      AboutBox box(TallyraAboutInfo(), {messages_, shell_, [] { return std::optional<bool>(true); },
                                        [] { return std::string(); }});
      walk(&box);
      box.close();
    }
    // A fault found on several tabs is reported once.
    faults.removeDuplicates();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
  }

  // A screen reader reads the graph as a chart: its title and each bar as the list shows it,
  // in percent or out of 20; the statistics' chart is read the same way.
  void graphReadAsText() {
    GraphInput input;
    input.unit = ScoreUnit::Percent;
    input.titles = TitlesOf(5, "12/05/2004", "Calcul");
    // Zoé is stored in the data file's code page and comes back in the description as Unicode
    // text.
    input.rows = {{"Dupont", 75}, {Cp("Zoé"), 40}, {"Martin", 100}};
    Graphique graph(input, Graph());
    QAccessibleInterface* chart = QAccessible::queryAccessibleInterface(graph.PictureBox());
    QVERIFY(chart != nullptr);
    QCOMPARE(chart->role(), QAccessible::Chart);
    QCOMPARE(chart->text(QAccessible::Name), QString("Graphique"));
    QCOMPARE(chart->text(QAccessible::Description),
             QString("Résultats de Calcul, effectués le 12/05/2004. Dupont : 75 % ; Zoé : 40 % ; "
                     "Martin : 100 %"));
    // GraphBarTexts gives one text per bar in the unit's notation; 12.5 out of 20 is written with
    // a decimal comma.
    QCOMPARE(GraphBarTexts(OneRow(15)), QStringList({"12/05/2004 14:30:00 : 15/20"}));
    QCOMPARE(GraphBarTexts(OneRow(12.5)), QStringList({"12/05/2004 14:30:00 : 12,5/20"}));

    Statistiques stats({messages_, files_, clipboard_, printer_, folders_});
    // ChartBox returns a const widget while queryAccessibleInterface takes a non-const one, hence
    // the cast.
    QAccessibleInterface* bins =
        QAccessible::queryAccessibleInterface(const_cast<KeptPicture*>(stats.ChartBox()));
    QCOMPARE(bins->role(), QAccessible::Chart);
  }

  // From the keyboard the Options button opens the menu under itself, wherever the mouse is;
  // Shift+F10 and the Menu key open it at the control that has the focus.
  void graphMenuFromTheKeyboard() {
    Graphique graph(OneRow(15), Graph());
    // Placed at the screen's corner so there is room for the menu below the button. The cursor is
    // then parked inside the window, away from the button, so a menu opened at the mouse would
    // fail the check.
    graph.move(0, 0);
    graph.show();
    QVERIFY(QTest::qWaitForWindowExposed(&graph));
    QCOMPARE(QApplication::focusWidget(), graph.CmdFermer());
    QMenu* menu = graph.MenuEnregistrer();
    // True when the menu's left edge lines up with the control's left edge and the menu sits
    // directly below it, or directly above it when there is no room below.
    auto beside = [menu](QWidget* control) {
      const QRect box(control->mapToGlobal(QPoint(0, 0)), control->size());
      const QRect at = menu->geometry();
      return at.left() == box.left() &&
             (at.top() == box.bottom() + 1 || at.bottom() == box.top() - 1);
    };
    QCursor::setPos(graph.mapToGlobal(QPoint(10, 10)));
    QPushButton* options = graph.CmdOptions();
    options->setFocus();
    // Space presses the focused Options button, which opens the menu.
    QTest::keyClick(options, Qt::Key_Space);
    QTRY_VERIFY(menu->isVisible());
    QVERIFY2(beside(options), qPrintable(QString("menu at %1,%2, button at %3,%4")
                                             .arg(menu->x())
                                             .arg(menu->y())
                                             .arg(options->mapToGlobal(QPoint(0, 0)).x())
                                             .arg(options->mapToGlobal(QPoint(0, 0)).y())));
    menu->close();

    graph.CmdFermer()->setFocus();
    QTest::keyClick(graph.CmdFermer(), Qt::Key_F10, Qt::ShiftModifier);
    QTRY_VERIFY(menu->isVisible());
    QVERIFY(beside(graph.CmdFermer()));
    menu->close();

    // The focus starts on "&Fermer"; the picture comes after the buttons in the Tab order.
    graph.CmdFermer()->setFocus();
    QTest::keyClick(graph.CmdFermer(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), options);
    QTest::keyClick(options, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), graph.PictureBox());
    // A context menu event with the keyboard reason at (4,4) in the picture; the menu must open
    // exactly at that point on screen.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(4, 4),
                          graph.PictureBox()->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(graph.PictureBox(), &key);
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(menu->pos(), graph.PictureBox()->mapToGlobal(QPoint(4, 4)));
    menu->close();
    // The Menu key on the picture opens the menu as well; only its visibility is checked.
    QTest::keyClick(graph.PictureBox(), Qt::Key_Menu);
    QTRY_VERIFY(menu->isVisible());
    menu->close();
    graph.close();
  }

  // Shift+F10 opens a text field's own menu at its cursor, where the Menu key opens it.
  void shiftF10OpensTheFocusedFieldsMenu() {
    OptionsWindow options(settings_, files_);
    options.move(0, 0);
    options.show();
    QVERIFY(QTest::qWaitForWindowExposed(&options));
    QLineEdit* chemin = options.TxtChemin();
    chemin->setFocus();
    // The text cursor sits after the third character, so its rectangle is away from the field's
    // left edge (x > 4). The mouse is parked at the window's far corner, so the menu must open at
    // the centre of the text cursor, not at the mouse.
    chemin->setCursorPosition(3);
    QCursor::setPos(options.mapToGlobal(QPoint(options.width() - 5, options.height() - 5)));
    QTest::keyClick(chemin, Qt::Key_F10, Qt::ShiftModifier);
    QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr);
    QWidget* menu = QApplication::activePopupWidget();
    const QRect cursor = chemin->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    QVERIFY(cursor.x() > 4);
    QCOMPARE(menu->pos(), chemin->mapToGlobal(cursor.center()));
    menu->close();
    // Opening and closing the menu leaves the field's text unchanged.
    QCOMPARE(chemin->text(), QString::fromStdString(settings_.dataPath));
    options.close();
  }

  // Under a dark palette the picture keeps its white background and black texts: measured on
  // the painted window, every text reads at 4.5:1 or more.
  void graphTextReadableUnderADarkPalette() {
    // The dark palette applies for as long as this object lives, which is the rest of the test.
    const test_support::ApplicationPalette dark(test_support::DarkPalette());
    Graphique graph(OneRow(15), Graph());
    graph.show();
    QVERIFY(QTest::qWaitForWindowExposed(&graph));
    // The widget as painted on screen is measured, not the Picture image, so the palette's effect
    // is included.
    const QImage painted =
        graph.PictureBox()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Each text's box, with the pixels of its ink against the picture's background.
    const QColor background = painted.pixelColor(2, 2);
    QCOMPARE(background, QColor(Qt::white));
    int texts = 0;
    for (const GraphText& text : graph.Drawing().texts) {
      // Each text's top-left corner in pixels, one pixel in. The box runs 30 by 12 pixels to the
      // right, or 12 by 30 to the left for rotated labels.
      const int x = Px(text.x) + 1;
      const int y = Px(text.y) + 1;
      const QRect box =
          text.font == GraphFont::Rotated ? QRect(x - 12, y, 12, 30) : QRect(x, y, 30, 12);
      // The highest contrast of any pixel in the box against the background. It stays at 1 when
      // every pixel is background, so a text that left no ink fails the 4.5 threshold.
      double best = 1;
      for (int py = box.top(); py <= box.bottom(); ++py)
        for (int px = box.left(); px <= box.right(); ++px)
          if (painted.rect().contains(px, py))
            best = std::max(best, platform::ContrastRatio(painted.pixelColor(px, py), background));
      QVERIFY2(best >= 4.5, qPrintable(platform::ToQt(text.text) + " " + QString::number(best)));
      ++texts;
    }
    // At least four texts must have been checked, so an empty drawing cannot pass.
    QVERIFY(texts >= 4);
    graph.close();
  }

  void graphFromTheMainWindowFollowsTheSelection() {
    auto w = Open();
    QVERIFY(w);
    // The graph command stays disabled until a node is selected.
    QVERIFY(!w->Commands().graphique->isEnabled());
    w->TreeEleves_NodeClick(Node(*w, "Dupont", "Calcul"));
    QVERIFY(w->Commands().graphique->isEnabled());
    QVERIFY(w->ToolAction("Histogramme")->isEnabled());
    GraphPicture drawn;
    // Copies the drawing while the modal graph window is open; OnNextModal closes the window after
    // the action.
    OnNextModal([&drawn](QWidget* modal) {
      auto* graph = qobject_cast<Graphique*>(modal);
      QVERIFY(graph != nullptr);
      QCOMPARE(graph->windowTitle(), QString("Graphique"));
      drawn = graph->Drawing();
    });
    w->Commands().graphique->trigger();
    // Dupont's two Calcul results, 75 and 100 %, give two bars of 15 and 20 out of 20.
    QCOMPARE(drawn.bars.size(), std::size_t{2});
    QCOMPARE(drawn.lowest, 15);
    QCOMPARE(drawn.highest, 20);
    QVERIFY(std::any_of(drawn.texts.begin(), drawn.texts.end(),
                        [](const GraphText& t) { return t.text == "R\xE9sultats de Dupont"; }));
    // An arrangement without scores in its second column draws no graph.
    w->MenuAffichage_Click(1);
    QVERIFY(!w->Commands().graphique->isEnabled());
  }

  void detailsShowTheFirstMatchingRecordAndPreviews() {
    ResultRecord first = Record("Dupont", "Calcul", 75, "12/05/2004 14:30:00");
    // Type 2, a 30-second limit and LastQuestionIndex 1 are read back below as the type label, the
    // padded time-limit text and a count of two questions.
    first.QuizType = 2;
    first.TimeLimited = 1;
    first.TimeLimitSeconds = 30;
    first.LastQuestionIndex = 1;
    first.Questions.resize(2);
    first.Questions[0].Theme = Cp("Thème");
    first.Questions[0].QuestionTitle = "{\\rtf1\\ansi {\\b Capitale}\\par}";
    first.Questions[0].QuestionText = "Quelle ville ?";
    first.Questions[0].ExpectedAnswers[0] = "Paris";
    first.Questions[1].QuestionScore = 1;
    first.Questions[1].ExpectedAnswers[0] = "Lyon";
    // The second record differs from the first only in question 0's theme, so the theme shown
    // tells which record was opened: the first.
    ResultRecord second = first;
    second.Questions[0].Theme = "autre";
    WriteFile(settings_.dataPath, DataText({first, second}));

    // The name and quiz in lower case still match, so the lookup ignores case. The score label
    // shows the row's "15" as it was passed.
    DetailsWindow details(settings_.dataPath, 0, ScoreUnit::OutOf20,
                          {"dupont", "calcul", "12/05/2004 14:30:00", "15"});
    QVERIFY(details.Found());
    QCOMPARE(details.windowTitle(), QString("Détails"));
    QCOMPARE(details.LstQuestions()->topLevelItemCount(), 2);
    QCOMPARE(details.LstQuestions()->topLevelItem(0)->text(1), QString("Thème"));
    // Question numbers are padded to two characters.
    QCOMPARE(details.LstQuestions()->topLevelItem(1)->text(0), QString(" 2"));
    QCOMPARE(details.Label("lblType")->text(), QString("Vrai / Faux"));
    QCOMPARE(details.Label("lblScore")->text(), QString("15"));
    QCOMPARE(details.Label("lblTempsLimite")->text(), QString("Oui à  30 s."));
    QCOMPARE(details.Label("lblNombreQuestions")->text(), QString("2"));
    details.LstQuestions()->setCurrentItem(details.LstQuestions()->topLevelItem(0));
    // The question title, held as RTF, is shown as plain text ahead of the question text. No
    // answer was recorded, and the expected answer follows.
    QCOMPARE(details.TxtApercu()->toPlainText(),
             QString("Capitale : Quelle ville ?\n\nDupont a répondu : AUCUNE réponse donnée !"
                     "\n\nLa réponse à donner était :\nParis"));
    // Question 1 has neither title nor text, both shown as not available, and its score of 1 shows
    // the expected answer as answered correctly.
    details.LstQuestions_Click(1);
    QCOMPARE(details.TxtApercu()->toPlainText(),
             QString("NON DISPONIBLE : NON DISPONIBLE\nDupont a correctement répondu :\nLyon"));

    // Texts matching no record: Found is false and the list stays empty.
    DetailsWindow none(settings_.dataPath, 0, ScoreUnit::OutOf20, {"x", "y", "z", "1"});
    QVERIFY(!none.Found());
    QCOMPARE(none.LstQuestions()->topLevelItemCount(), 0);
  }

  // A questionnaire name holding markup was rendered as rich text: an image of the file system
  // was read (and /dev/zero read until the program aborted).
  void detailsRenderedMarkupFromTheDataFile() {
    QImage red(40, 40, QImage::Format_RGB32);
    red.fill(Qt::red);
    // A solid red image in the temporary directory, referred to by an img tag used as the quiz
    // name.
    QVERIFY(red.save(dir_->filePath("red.png")));
    const QString image = "<img src=\"file://" + dir_->filePath("red.png") + "\">";
    WriteFile(settings_.dataPath,
              DataText({Record("Dupont", image.toStdString(), 75, "12/05/2004 14:30:00")}));
    DetailsWindow details(settings_.dataPath, 0, ScoreUnit::OutOf20,
                          {"Dupont", image.toStdString(), "12/05/2004 14:30:00", "15"});
    QVERIFY(details.Found());
    QLabel* name = details.Label("lblNomQuestionnaire");
    // The label shows the markup as literal text, and no pixel of the grabbed window may be red.
    QCOMPARE(name->text(), image);
    const QImage shown = details.grab().toImage();
    for (int y = 0; y < shown.height(); ++y) {
      for (int x = 0; x < shown.width(); ++x) {
        QVERIFY2(shown.pixelColor(x, y) != QColor(Qt::red),
                 qPrintable(QString("red at %1,%2").arg(x).arg(y)));
      }
    }
    const std::string zero = "<img src=\"file:///dev/zero\">";
    WriteFile(settings_.dataPath, DataText({Record("Dupont", zero, 75, "12/05/2004 14:30:00")}));
    DetailsWindow second(settings_.dataPath, 0, ScoreUnit::OutOf20,
                         {"Dupont", zero, "12/05/2004 14:30:00", "15"});
    QVERIFY(second.Found());
    // Grabbing paints the window. Every label must be in plain-text format, and the name reads
    // back unchanged.
    second.grab();
    for (QLabel* label : second.findChildren<QLabel*>()) {
      QCOMPARE(label->textFormat(), Qt::PlainText);
    }
    QCOMPARE(second.Label("lblNomQuestionnaire")->text(), QString::fromStdString(zero));
  }

  void detailsFromTheMainWindowAfterARowClick() {
    auto w = Open();
    QVERIFY(w);
    QVERIFY(!w->Commands().details->isEnabled());
    w->TreeEleves_NodeClick(Node(*w, "Dupont", "Calcul"));
    // A node click alone does not enable Details; a current row in the list does.
    QVERIFY(!w->Commands().details->isEnabled());
    QTreeWidget* list = w->ViewResultats();
    // Row 1 of Dupont's Calcul results is the 100 % one, shown as 20. Record gives each record one
    // question, hence one row in the details.
    list->setCurrentItem(list->topLevelItem(1));
    QVERIFY(w->Commands().details->isEnabled());
    int rows = -1;
    QString score;
    OnNextModal([&](QWidget* modal) {
      auto* details = qobject_cast<DetailsWindow*>(modal);
      QVERIFY(details != nullptr);
      rows = details->LstQuestions()->topLevelItemCount();
      score = details->Label("lblScore")->text();
    });
    w->Commands().details->trigger();
    QCOMPARE(rows, 1);
    QCOMPARE(score, QString("20"));
  }

  void doubleClickOnARowOpensItsDetails() {
    auto w = Open();
    QVERIFY(w);
    w->TreeEleves_NodeClick(Node(*w, "Martin", "Calcul"));
    QTreeWidget* list = w->ViewResultats();
    const QPoint centre = list->visualItemRect(list->topLevelItem(0)).center();
    QString score;
    OnNextModal([&score](QWidget* modal) {
      auto* details = qobject_cast<DetailsWindow*>(modal);
      QVERIFY(details != nullptr);
      score = details->Label("lblScore")->text();
    });
    // Item views take a double click as the second press of a pair.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
    // Martin's single result, 80 %, reads 16 out of 20.
    QCOMPARE(score, QString("16"));
  }

  void optionsTabsBrowseAndOk() {
    OptionsWindow options(settings_, files_);
    options.show();
    QVERIFY(QTest::qWaitForWindowExposed(&options));
    QCOMPARE(options.windowTitle(), QString("Options de Tallyra"));
    QCOMPARE(options.TxtChemin()->text(), QString::fromStdString(settings_.dataPath));
    // Only the current tab's panel is visible.
    QVERIFY(options.Panel(0)->isVisible() && !options.Panel(1)->isVisible());
    options.TbsOptions()->setCurrentIndex(1);
    QVERIFY(!options.Panel(0)->isVisible() && options.Panel(1)->isVisible());
    // Ctrl+Tab on the last tab selects the first.
    QTest::keyClick(&options, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(options.TbsOptions()->currentIndex(), 0);
    QTest::keyClick(&options, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(options.TbsOptions()->currentIndex(), 1);

    // The browse dialog opens in the data file's folder with its file name filled in and no
    // overwrite prompt. The answer then replaces the path in the field.
    files_.answers.push_back("/autre/dossier/notes.dat");
    options.CmdParcourir()->click();
    const platform::FileDialogRequest& request = files_.calls.back().request;
    QCOMPARE(request.title, std::string("Parcourir"));
    QCOMPARE(request.folder, dir_->path().toStdString());
    QCOMPARE(request.fileName, std::string("mt.dat"));
    QVERIFY(!request.confirmOverwrite);
    QCOMPARE(options.TxtChemin()->text(), QString("/autre/dossier/notes.dat"));

    // Index 1 of the results box selects percent, and unchecking the box sets toolbar captions to
    // 0. OK accepts, and Result carries all three values.
    options.CmdResultats()->setCurrentIndex(1);
    options.ChkTexteBO()->setChecked(false);
    options.CmdOK()->click();
    QCOMPARE(options.result(), int(QDialog::Accepted));
    QCOMPARE(options.Result().dataPath, std::string("/autre/dossier/notes.dat"));
    QCOMPARE(options.Result().scoreUnit, ScoreUnit::Percent);
    QCOMPARE(options.Result().toolbarCaptions, 0);
  }

  void optionsConfirmedReloadTheMainWindow() {
    auto w = Open();
    QVERIFY(w);
    w->TreeEleves_NodeClick(Node(*w, "Dupont", "Calcul"));
    OnNextModal([](QWidget* modal) {
      auto* options = qobject_cast<OptionsWindow*>(modal);
      QVERIFY(options != nullptr);
      options->CmdResultats()->setCurrentIndex(1);
      options->CmdOK()->click();
    });
    w->Commands().options->trigger();
    // The unit change clears the list until a node is clicked again. After that the header and
    // rows use percent, and Dupont's first result reads 75.
    QCOMPARE(w->CurrentSettings().scoreUnit, ScoreUnit::Percent);
    QCOMPARE(w->ViewResultats()->topLevelItemCount(), 0); // the list is cleared
    w->TreeEleves_NodeClick(Node(*w, "Dupont", "Calcul"));
    QCOMPARE(w->ViewResultats()->headerItem()->text(1), QString("Note  %"));
    QCOMPARE(w->ViewResultats()->topLevelItem(0)->text(1), QString("75"));
    // Cancel changes nothing.
    OnNextModal([](QWidget* modal) {
      auto* options = qobject_cast<OptionsWindow*>(modal);
      options->CmdResultats()->setCurrentIndex(0);
      options->CmdCancel()->click();
    });
    w->Commands().options->trigger();
    QCOMPARE(w->CurrentSettings().scoreUnit, ScoreUnit::Percent);
  }

  void aboutBoxLinksAndSystemInformation() {
    // The connection probe counts its calls and reports connected when `up` is set, or on the
    // third call.
    bool up = false;
    int probes = 0;
    AboutServices services{messages_, shell_,
                           [&]() -> std::optional<bool> {
                             ++probes;
                             return up || probes == 3;
                           },
                           [] { return std::string(); }};
    AboutBox box(TallyraAboutInfo(), services);
    QCOMPARE(box.windowTitle(), QString("À propos de Mentiva"));
    QCOMPARE(box.SiteLink()->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(box.ProgramsLink()->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(box.Email()->isReadOnly());
    // Not connected: Cancel ends the command; OK checks again.
    messages_.answers.push_back(platform::MessageAnswer::Cancel);
    box.OpenWebLink(box.ProductLink());
    QCOMPARE(messages_.shown.size(), std::size_t{1});
    QCOMPARE(messages_.shown[0].caption, Cp("Connexion à Internet"));
    QCOMPARE(messages_.shown[0].buttons, platform::MessageButtons::OkCancel);
    QCOMPARE(messages_.shown[0].icon, platform::MessageIcon::Exclamation);
    QVERIFY(shell_.calls.empty());
    // Counting from 0 again: probes 1 and 2 fail and each shows the message, answered OK. Probe 3
    // succeeds, giving three messages in all and one shell call.
    probes = 0;
    messages_.answers.push_back(platform::MessageAnswer::Ok);
    messages_.answers.push_back(platform::MessageAnswer::Ok);
    box.OpenWebLink(box.ProductLink());
    QCOMPARE(probes, 3); // asked twice, connected at the third look
    QCOMPARE(messages_.shown.size(), std::size_t{3});
    QCOMPARE(shell_.calls.size(), std::size_t{1});
    // The link goes through a redirect page whose query names the target and the program version.
    QVERIFY2(QString::fromStdString(shell_.calls[0].file)
                 .endsWith("/redirprog.php?url=mt_index&ver=1.4.46&prog=Mentiva"),
             shell_.calls[0].file.c_str());
    // Connected from the start, so no message is shown and the link opens directly.
    up = true;
    box.OpenWebLink(box.OtherProgramsLink());
    QVERIFY(shell_.calls[1].file.ends_with("url=appskavel&ver=1.4.46&prog=Mentiva"));
    // The shell reports no program for the link, which brings the no-browser message with the
    // address at its end.
    shell_.results.push_back(platform::kShellNoAssociation);
    box.OpenWebLink("http://example.org/page");
    QCOMPARE(messages_.shown.size(), std::size_t{4});
    QVERIFY(messages_.shown[3].text.starts_with(Cp("Aucun navigateur par défaut")));
    QVERIFY(messages_.shown[3].text.ends_with("http://example.org/page"));

    // With no system information program, the button shows a message. The second box, given a
    // program path, launches that path through the shell.
    box.CmdSysInfo()->click();
    QCOMPARE(messages_.shown.back().text,
             Cp("Le programme Informations Système n'est pas disponible pour le moment."));
    AboutServices withProgram = services;
    withProgram.systemInfoProgram = [] { return std::string("/usr/bin/hardinfo"); };
    AboutBox second(TallyraAboutInfo(), withProgram);
    second.CmdSysInfo()->click();
    QCOMPARE(shell_.calls.back().file, std::string("/usr/bin/hardinfo"));
  }

  void helpMessagesAndTopic() {
    auto w = Open();
    QVERIFY(w);
    // With no help file in the temporary directory, the caption carries the system's error text
    // and the help viewer is never called.
    w->Commands().sommaire->trigger();
    QCOMPARE(messages_.shown.size(), std::size_t{1});
    QCOMPARE(messages_.shown[0].caption, std::string("Aide - No such file or directory"));
    QVERIFY(messages_.shown[0].text.starts_with(
        Cp("L'aide du programme n'est pas installée.\r\n\r\nPour l'installer, relancez le "
           "programme d'installation de Mentiva et dans les composants")));
    QVERIFY(help_.calls.empty());

    // With a file present at the help path, the toolbar's help button calls the viewer with that
    // path and the page's topic.
    WriteFile(Path("mentiva.chm"), "ITSF");
    w->Toolbar1_ButtonClick("Aide");
    QCOMPARE(help_.calls.size(), std::size_t{1});
    QCOMPARE(help_.calls[0].first, Path("mentiva.chm"));
    QCOMPARE(help_.calls[0].second, std::string("Fichiers HTML/tallyra.htm"));
    // A viewer that reports failure brings a second message.
    help_.answer = false;
    w->Commands().sommaire->trigger();
    QCOMPARE(messages_.shown.size(), std::size_t{2});
    QVERIFY(messages_.shown[1].text.starts_with(
        Cp("Mentiva ne peut afficher le sommaire de l'aide.\r\nVérifiez que :")));
  }

  // The help file was opened with a blocking open(): a FIFO in its place froze the window.
  void helpFileThatIsAFifoAnswersAtOnce() {
    auto w = Open();
    QVERIFY(w);
    // Watches the help path as a FIFO and records any open of it. After the command, nothing must
    // have opened it, and the caption carries the system's invalid-argument text.
    test_support::FifoWatch fifo({Path("mentiva.chm")});
    w->Commands().sommaire->trigger();
    fifo.Stop();
    QCOMPARE(fifo.Opened(), std::set<std::string>());
    QCOMPARE(messages_.shown.size(), std::size_t{1});
    QCOMPARE(messages_.shown[0].caption, std::string("Aide - Invalid argument"));
    QVERIFY(help_.calls.empty());
  }

  void shippedHelpFileHoldsTallyrasPage() {
    platform::ChmFile chm;
    // TALLYRA_CHM comes from the build and names the shipped help file.
    QVERIFY(chm.Open(TALLYRA_CHM));
    QVERIFY(chm.Contains("Fichiers HTML/tallyra.htm"));
    const std::optional<std::string> page = chm.Read("Fichiers HTML/tallyra.htm");
    QVERIFY(page.has_value());
    // The literal is split because a letter that is a hex digit, placed right after a \x escape,
    // would be read into that escape.
    QVERIFY(page->find("fichier de donn\xC3\xA9"
                       "es") != std::string::npos);
    // The pages linked from it must be in the same file.
    for (const char* linked :
         {"Fichiers HTML/tallyra-fenetres.htm", "Fichiers HTML/tallyra-exports.htm"}) {
      QVERIFY2(chm.Contains(linked), linked);
    }
  }

  void txtAndHtmlExportsFromTheMenus() {
    auto w = Open();
    QVERIFY(w);
    w->TreeEleves_NodeClick(Node(*w, "Martin", "Calcul"));
    const std::string txt = Path("r.txt");
    // Yes chooses the tab-separated layout. The export holds every record, not only the selected
    // node's, with scores out of 20, ordered by name and then by time taken.
    messages_.answers.push_back(platform::MessageAnswer::Yes);
    files_.answers.push_back(txt);
    w->Commands().enregistrerTxt->trigger();
    QCOMPARE(messages_.shown.at(0).caption, std::string("Exporter"));
    QCOMPARE(files_.calls.at(0).request.title, std::string("Exporter en TXT"));
    QCOMPARE(files_.calls.at(0).request.folder, dir_->path().toStdString());
    QCOMPARE(ReadAll(txt), std::string("Nom\tQuestionnaire\tDate\tNote\r\n"
                                       "Dupont\tCalcul\t12/05/2004 14:30:00\t15\r\n"
                                       "Dupont\tCalcul\t14/05/2004 10:00:00\t20\r\n"
                                       "Martin\tCalcul\t13/05/2004 09:00:00\t16\r\n"));
    // The list shows the selected node's rows again.
    QCOMPARE(w->ViewResultats()->topLevelItemCount(), 1);
    QCOMPARE(w->ViewResultats()->topLevelItem(0)->text(0), QString("13/05/2004 09:00:00"));

    // No chooses the other layout, which starts with a heading line.
    messages_.answers.push_back(platform::MessageAnswer::No);
    files_.answers.push_back(txt);
    w->Commands().enregistrerTxt->trigger();
    QVERIFY(ReadAll(txt).starts_with("R\xE9sultats\r\n\r\nNom    "));
  }

  // The layout question came before the save dialog, so a cancelled dialog still asked it.
  void txtQuestionCameBeforeTheNameWasChosen() {
    auto w = Open();
    QVERIFY(w);
    // No answer is queued, so the dialog is cancelled, and the layout question must not have been
    // asked.
    w->Commands().enregistrerTxt->trigger(); // cancelled
    QCOMPARE(files_.calls.size(), std::size_t{1});
    QVERIFY(messages_.shown.empty());
    const std::string txt = Path("r.txt");
    files_.answers.push_back(txt);
    // Once a name is chosen, the question comes after it, asked once.
    messages_.answers.push_back(platform::MessageAnswer::No);
    w->Commands().enregistrerTxt->trigger();
    QCOMPARE(messages_.shown.size(), std::size_t{1});
    QCOMPARE(messages_.shown[0].caption, std::string("Exporter"));
    QVERIFY(ReadAll(txt).starts_with("R\xE9sultats\r\n"));
  }

  // A name typed without an extension was kept as typed: each save dialog now gives its filter's.
  void savedNamesGotNoExtension() {
    auto w = Open();
    QVERIFY(w);
    // No answers are queued, so each dialog is cancelled, but its request is recorded with the
    // filter's extension.
    w->Commands().enregistrerTxt->trigger();
    w->Commands().enregistrerHtml->trigger();
    w->Commands().enregistrerCsv->trigger();
    QCOMPARE(files_.calls.size(), std::size_t{3});
    QCOMPARE(files_.calls[0].request.defaultExtension, std::string("txt"));
    QCOMPARE(files_.calls[1].request.defaultExtension, std::string("htm"));
    QCOMPARE(files_.calls[2].request.defaultExtension, std::string("csv"));
    Graphique graph(OneRow(15), Graph());
    graph.MenuBMP_Click();
    QCOMPARE(files_.calls.back().request.defaultExtension, std::string("bmp"));
    // Qt's own dialog adds it to the name typed.
    platform::QtFileDialogs dialogs;
    OnNextModal([](QWidget* modal) {
      auto* name = modal->findChild<QLineEdit*>("fileNameEdit");
      QVERIFY(name != nullptr);
      name->setText("notes");
      QTest::keyClick(name, Qt::Key_Return);
    });
    const std::string chosen =
        SaveFileDialog(dialogs, nullptr, "Fichiers CSV (tableur)|*.csv", "Exporter en CSV",
                       dir_->path().toStdString(), false, {}, "csv");
    QCOMPARE(chosen, Path("notes.csv"));
  }

  // Every dialog opened in the data file's folder, wherever the user had gone with it before.
  void fileDialogsForgotTheLastFolder() {
    QVERIFY(QDir(dir_->path()).mkpath("a"));
    QVERIFY(QDir(dir_->path()).mkpath("b"));
    auto w = Open();
    QVERIFY(w);
    // Calls 0 and 1 save under a and b, and calls 2 to 4 are cancelled. Each export kind reopens
    // where it last saved; TXT, not used yet, starts at the data folder.
    files_.answers.push_back(Path("a/r.csv"));
    w->Commands().enregistrerCsv->trigger();
    files_.answers.push_back(Path("b/r.htm"));
    w->Commands().enregistrerHtml->trigger();
    w->Commands().enregistrerCsv->trigger();
    w->Commands().enregistrerHtml->trigger();
    w->Commands().enregistrerTxt->trigger();
    QCOMPARE(files_.calls.size(), std::size_t{5});
    QCOMPARE(files_.calls[2].request.folder, Path("a"));
    QCOMPARE(files_.calls[3].request.folder, Path("b"));
    QCOMPARE(files_.calls[4].request.folder, dir_->path().toStdString()); // never used yet
    w->TreeEleves_NodeClick(Node(*w, "Dupont", "Calcul"));
    // Two graph windows in turn. The first opens its BMP dialog at the data folder and saves under
    // b; the second opens at b, so the folder outlives the window.
    for (int i = 0; i < 2; ++i) {
      OnNextModal([&](QWidget* modal) {
        auto* graph = qobject_cast<Graphique*>(modal);
        QVERIFY(graph != nullptr);
        files_.answers.push_back(Path("b/g.bmp"));
        graph->MenuBMP_Click();
      });
      w->Commands().graphique->trigger();
    }
    QCOMPARE(files_.calls[5].request.folder, dir_->path().toStdString());
    QCOMPARE(files_.calls[6].request.folder, Path("b"));
  }

  void statisticsFollowTheSelectionSortCopySaveAndPrint() {
    // Builds one question entry from a theme, a title, a score and start and end times.
    auto entry = [](const char* theme, const char* title, int score, const char* started,
                    const char* ended) {
      QuestionEntry e;
      e.Theme = Cp(theme);
      e.QuestionTitle = title;
      e.QuestionScore = score;
      e.StartedAt = started;
      e.EndedAt = ended;
      return e;
    };
    ResultRecord dupont = Record("Dupont", "Calcul", 75, "12/05/2004 14:30:00");
    dupont.Questions = {entry("Addition", "2+2", 1, "10:00:00", "10:00:10"),
                        entry("Soustraction", "5-3", 0, "10:01:00", "10:01:40")};
    dupont.LastQuestionIndex = 1;
    ResultRecord martin = Record("Martin", "Calcul", 80, "13/05/2004 09:00:00");
    martin.Questions = {entry("Soustraction", "5-3", 1, "09:00:00", "09:00:20"),
                        entry("Addition", "2+2", 1, "09:01:00", "09:01:30")};
    martin.LastQuestionIndex = 1;
    ResultRecord lecture = Record("Dupont", "Lecture", 40, "14/05/2004 10:00:00");
    // Dupont at 75 and Martin at 80 on Calcul with two questions each, plus Dupont at 40 on
    // Lecture with one question.
    WriteFile(settings_.dataPath, DataText({dupont, martin, lecture}));
    auto w = Open();
    QVERIFY(w);
    QCOMPARE(w->Commands().statistiques->shortcut(), QKeySequence("Ctrl+T"));
    QVERIFY(w->ToolButton("Statistiques") != nullptr);
    w->Toolbar1_ButtonClick("Statistiques"); // as its toolbar button does
    Statistiques* stats = w->StatistiquesWindow();
    QVERIFY(stats != nullptr && stats->isVisible());
    QCOMPARE(stats->windowTitle(), QString("Statistiques"));
    // All results: 75, 80 and 40 %, out of 20: mean 13, median 15, 8 to 16.
    QCOMPARE(stats->SetTitle()->text(), QString("Tous les résultats"));
    // Out of 20 these are 15, 16 and 8: three results, mean 39 / 3 = 13, median 15, minimum 8,
    // maximum 16. The question table stays hidden while all results are shown.
    QCOMPARE(stats->Value(0)->text(), QString("3"));
    QCOMPARE(stats->Value(1)->text(), QString("13"));
    QCOMPARE(stats->Value(2)->text(), QString("15"));
    QCOMPARE(stats->Value(3)->text(), QString("8"));
    QCOMPARE(stats->Value(4)->text(), QString("16"));
    QVERIFY(!stats->Questions()->isVisible());

    // Martin on Calcul alone: one result with a mean of 16.
    w->TreeEleves_NodeClick(Node(*w, "Martin", "Calcul"));
    QCOMPARE(stats->Value(0)->text(), QString("1"));
    QCOMPARE(stats->Value(1)->text(), QString("16"));
    w->TreeEleves_NodeClick(Node(*w, "Dupont", "Calcul"));
    QCOMPARE(stats->SetTitle()->text(), QString("Dupont - Calcul"));
    QCOMPARE(stats->Value(1)->text(), QString("15"));
    // The questionnaire's questions, the one failed once first.
    QTreeWidget* questions = stats->Questions();
    QVERIFY(questions->isVisible());
    QCOMPARE(questions->topLevelItemCount(), 2);
    // Soustraction was answered twice and passed once, giving 50 %; its times of 40 s and 20 s
    // give a median of 30 s. Addition was passed twice, in 10 s and 30 s, for a median of 20 s.
    QCOMPARE(questions->topLevelItem(0)->text(0), QString("Soustraction"));
    QCOMPARE(questions->topLevelItem(0)->text(4), QString("50 %"));
    QCOMPARE(questions->topLevelItem(0)->text(5), QString("30 s"));
    // A click on "Taux de réussite" sorts by rate, a second the other way.
    QHeaderView* header = questions->header();
    // A point 5 pixels into the rate column's header. After two clicks the top row is noted, and a
    // third click must put another row on top.
    const QPoint rate(header->sectionViewportPosition(4) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, rate);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, rate);
    const QString top = questions->topLevelItem(0)->text(0);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, rate);
    QVERIFY(top != questions->topLevelItem(0)->text(0));
    // One bar, the 14-16 bin's, in the row colour of its scores.
    const QImage& chart = stats->Chart();
    int first = -1;
    int last = -1;
    // Scans one pixel row, 40 pixels above the chart's bottom, for the colour of 75 %. With ten
    // bins from 0 to 20, the 14-16 bin spans 70 % to 80 % of the width, checked within 10 pixels.
    for (int x = 0; x < chart.width(); ++x) {
      const QColor c = chart.pixelColor(x, chart.height() - 40);
      if (c == platform::ToQColor(RgbOf(ColourOfPercent(75)))) {
        if (first < 0) first = x;
        last = x;
      }
    }
    QVERIFY(first > chart.width() * 7 / 10 - 10 && last < chart.width() * 8 / 10 + 10);
    // Read by a screen reader: the chart's bars as text, the question table by its name.
    const QWidget* chartBox = stats->ChartBox();
    QCOMPARE(chartBox->accessibleName(), QString("Répartition des résultats"));
    QVERIFY2(chartBox->accessibleDescription().contains("14-16 : 1"),
             qPrintable(chartBox->accessibleDescription()));
    QCOMPARE(questions->accessibleName(), QString("Questions"));

    stats->CmdCopier_Click();
    QVERIFY(clipboard_.text.has_value());
    const std::string& copied = *clipboard_.text;
    // One result; mean, median, minimum and maximum all 15; deviation 0. Then come the ten bin
    // counts, with 1 in the 14-16 bin.
    const std::string values = "1\t15\t15\t15\t15\t0\t0\t0\t0\t0\t0\t0\t0\t1\t0\t0\r\n";
    // Split after the hex escape for the same reason as the help page check: the next letter is a
    // hex digit.
    QVERIFY2(copied.find("Effectif\tMoyenne\tM\xE9"
                         "diane\t") == 0,
             copied.c_str());
    QVERIFY(copied.find(values) != std::string::npos);
    QVERIFY(
        copied.ends_with("Soustraction\t5-3\t2\t1\t50\t30\r\n"
                         "Addition\t2+2\t2\t2\t100\t20\r\n"));

    // The recording dialog hands back the name as answered, so the file is read at the bare path;
    // the default extension is only checked in the request.
    const std::string csv = Path("stats");
    files_.answers.push_back(csv);
    stats->CmdCsv_Click();
    QCOMPARE(files_.calls.back().request.defaultExtension, std::string("csv"));
    // Semicolon-separated, every field quoted, lines ending in CRLF: the statistics row, a blank
    // line, then the question table.
    QCOMPARE(ReadAll(csv),
             std::string("\xEF\xBB\xBF\"Effectif\";\"Moyenne\";\"Médiane\";\"Minimum\";"
                         "\"Maximum\";\"Écart type\";\"0-2\";\"2-4\";\"4-6\";\"6-8\";\"8-10\";"
                         "\"10-12\";\"12-14\";\"14-16\";\"16-18\";\"18-20\"\r\n"
                         "\"1\";\"15\";\"15\";\"15\";\"15\";\"0\";\"0\";\"0\";\"0\";\"0\";"
                         "\"0\";\"0\";\"0\";\"1\";\"0\";\"0\"\r\n"
                         "\r\n"
                         "\"Thème\";\"Question\";\"Réponses\";\"Réussites\";"
                         "\"Taux de réussite (%)\";\"Durée médiane (s)\"\r\n"
                         "\"Soustraction\";\"5-3\";\"2\";\"1\";\"50\";\"30\"\r\n"
                         "\"Addition\";\"2+2\";\"2\";\"2\";\"100\";\"20\"\r\n"));

    // Printing goes through printer_ and shows no message.
    stats->CmdImprimer_Click();
    QCOMPARE(printer_.documents.size(), std::size_t{1});
    QVERIFY(printer_.documents[0].pdf.starts_with("%PDF"));
    QVERIFY(messages_.shown.empty());
    // Closed, it reads nothing; opened again, it shows the node selected meanwhile.
    stats->close();
    w->TreeEleves_NodeClick(Node(*w, "Martin", "Calcul"));
    QCOMPARE(stats->SetTitle()->text(), QString("Dupont - Calcul"));
    w->Commands().statistiques->trigger();
    QCOMPARE(stats->SetTitle()->text(), QString("Martin - Calcul"));
    stats->close();
  }

  void csvFromTheMenu() {
    auto w = Open();
    QVERIFY(w);
    const std::string csv = Path("r.csv");
    files_.answers.push_back(csv);
    w->Commands().enregistrerCsv->trigger();
    // The CSV dialog starts at the data folder. The header gives the unit as out of 20, and the
    // first row is Dupont's 15.
    QCOMPARE(files_.calls.at(0).request.title, std::string("Exporter en CSV"));
    QCOMPARE(files_.calls.at(0).request.folder, dir_->path().toStdString());
    QVERIFY(
        ReadAll(csv).starts_with("\xEF\xBB\xBF\"Nom\";\"Questionnaire\";\"Date\";\"Note (/20)\"\r\n"
                                 "\"Dupont\";\"Calcul\";\"12/05/2004 14:30:00\";\"15\"\r\n"));
  }

  void htmlPageParsedShowsAScriptNameAsText() {
    // A student name that is a script tag and a quiz name with an ampersand. The page is parsed
    // back with QTextDocument, read as Latin-1, to find its first table.
    WriteFile(settings_.dataPath, DataText({Record("<script>alert('x')</script>", "Calcul & co", 75,
                                                   "12/05/2004 14:30:00")}));
    auto w = Open();
    QVERIFY(w);
    const std::string html = Path("r.htm");
    files_.answers.push_back(html);
    w->Commands().enregistrerHtml->trigger();
    QCOMPARE(files_.calls.at(0).request.title, std::string("Exporter en HTML"));
    QTextDocument document;
    document.setHtml(QString::fromLatin1(QByteArray::fromStdString(ReadAll(html))));
    QTextTable* table = nullptr;
    for (QTextFrame* frame : document.rootFrame()->childFrames()) {
      table = qobject_cast<QTextTable*>(frame);
      if (table) break;
    }
    QVERIFY(table != nullptr);
    // One header row and one record row, in four columns. The cells read back the name and the
    // quiz as plain text.
    QCOMPARE(table->rows(), 2);
    QCOMPARE(table->columns(), 4);
    // A cell's text, selected from its first cursor position to its last.
    auto cell = [table](int row, int column) {
      const QTextTableCell c = table->cellAt(row, column);
      QTextCursor cursor = c.firstCursorPosition();
      cursor.setPosition(c.lastCursorPosition().position(), QTextCursor::KeepAnchor);
      return cursor.selectedText();
    };
    QCOMPARE(cell(0, 3), QString("Note"));
    QCOMPARE(cell(1, 0), QString("<script>alert('x')</script>"));
    QCOMPARE(cell(1, 1), QString("Calcul & co"));
    QCOMPARE(cell(1, 3), QString("15"));
  }

  void printingWithoutPrinterSaysSo() {
    // Without a default printer, the direct print shows a stop message and prints nothing. With
    // the printer back, one document is printed and no new message appears.
    printer_.available = false;
    auto w = Open();
    QVERIFY(w);
    w->Commands().imprimer->trigger();
    QCOMPARE(messages_.shown.size(), std::size_t{1});
    QCOMPARE(messages_.shown[0].caption, std::string("Imprimer"));
    QCOMPARE(messages_.shown[0].icon, platform::MessageIcon::Stop);
    QCOMPARE(messages_.shown[0].text,
             Cp("Pour imprimer la liste des résultats, vous devez disposer d'un navigateur "
                "Internet associé aux documents HTML"));
    printer_.available = true;
    w->Commands().imprimer->trigger();
    QCOMPARE(printer_.documents.size(), std::size_t{1});
    QCOMPARE(messages_.shown.size(), std::size_t{1});
  }

  // Printing rendered the export's HTML page and sent the heading and two rows, whatever the
  // number of results, with a warning about the page's colour "#1411111". Now the queue gets the
  // list's own PDF, well-formed, paged exactly as the list drawn by Qt on the queue's page would
  // be: every row, accents read back, on its page.
  void printingHeldTheFirstTwoRowsOnly() {
    testing_support::PrintQueue* queue = Queue();
    // Skipped, with the scheduler's error, when it cannot run. Jobs already queued by earlier
    // tests are counted first, so only new ones are awaited.
    if (queue == nullptr) QSKIP(("cupsd cannot run here: " + queueError_).c_str());
    const std::size_t before = queue->WaitForJobs(0, 0).size();
    std::vector<ResultRecord> records;
    // 150 records named Élève1000 to Élève1149, with scores i % 101, running from 0 to 100.
    for (int i = 0; i < 150; ++i) {
      records.push_back(
          Record("Élève" + std::to_string(1000 + i), "Calcul", i % 101, "12/05/2004 14:30:00"));
    }
    // A questionnaire name that wraps on a few lines, and one taller than a page, which is cut.
    std::string wraps;
    std::string tall;
    for (int i = 0; i < 12; ++i) wraps += "Révision générale ";
    for (int i = 0; i < 800; ++i) tall += "Très long ";
    // Record 40's quiz name is twelve repeats of one phrase; record 90's is 800 repeats of
    // another.
    records[40].QuizName = Cp(wraps);
    records[90].QuizName = Cp(tall);
    WriteFile(settings_.dataPath, DataText(records));
    auto w = Open(true);
    QVERIFY(w);
    // Static because the handler must be a lambda without captures to convert to a
    // QtMessageHandler. It is cleared since it outlives the test, and the previous handler is
    // restored right after the print.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { warnings << text; });
    w->Commands().imprimer->trigger();
    qInstallMessageHandler(previous);
    QVERIFY(messages_.shown.empty());
    QVERIFY2(warnings.filter("color").isEmpty(), qPrintable(warnings.join('\n')));
    // Waits up to 20 s for one new job. Its file must carry the program's producer line, and
    // pdfinfo must print no errors.
    const std::vector<std::string> jobs = queue->WaitForJobs(before + 1, 20000);
    QCOMPARE(jobs.size(), before + 1);
    const QString job = QString::fromStdString(jobs.back());
    QVERIFY2(Tool("pdfinfo", {job}).contains(kOwnPdf), qPrintable(Tool("pdfinfo", {job})));
    QCOMPARE(Tool("pdfinfo", {job}, true), QString());
    const QString text = PdfText(jobs.back());
    // Each of the 150 names appears exactly once, so no row is dropped or repeated across pages.
    for (int i = 0; i < 150; ++i) {
      const QString name = "Élève" + QString::number(1000 + i);
      QVERIFY2(text.count(name) == 1, qPrintable(name));
    }
    // The heading's light blue arrives in colour, though the queue's own default is grey.
    QCOMPARE(Tool("pdftoppm",
                  {"-png", "-r", "30", "-f", "1", "-l", "1", "-singlefile", job,
                   QString::fromStdString(Path("page"))},
                  true),
             QString());
    const QImage page(QString::fromStdString(Path("page.png")));
    QVERIFY(!page.isNull());
    bool blue = false;
    for (int y = 0; y < page.height() && !blue; ++y) {
      for (int x = 0; x < page.width() && !blue; ++x) {
        const QColor pixel = page.pixelColor(x, y);
        // A pixel whose blue exceeds its red by more than 16 counts as coloured.
        blue = pixel.blue() - pixel.red() > 16;
      }
    }
    QVERIFY(blue);
    // Every page starts with the column names.
    const qsizetype pages = text.count('\f');
    QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
    QCOMPARE(text.count("Questionnaire"), pages);

    // The same list drawn by DrawResultsDocument with the default printer's page layout and
    // resolution. The block ends the writer, so the file is complete before pdftotext reads it.
    const ExportTable table(settings_.dataPath, settings_.sortOrder, settings_.scoreUnit);
    const QPrinter onQueue(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    {
      QPdfWriter painted(QString::fromStdString(Path("painted.pdf")));
      painted.setPageLayout(onQueue.pageLayout());
      painted.setResolution(onQueue.resolution());
      QVERIFY(DrawResultsDocument(painted, table));
    }
    const QStringList drawnPages = PdfText(Path("painted.pdf")).split('\f');
    const QStringList printedPages = text.split('\f');
    QCOMPARE(printedPages.size(), drawnPages.size());
    // Page by page, the names in the printed job and in the drawn file must form the same list in
    // the same order.
    const QRegularExpression name("Élève\\d+");
    for (qsizetype page = 0; page < printedPages.size(); ++page) {
      QStringList printed;
      QStringList drawn;
      for (const auto& m : name.globalMatch(printedPages[page])) printed << m.captured();
      for (const auto& m : name.globalMatch(drawnPages[page])) drawn << m.captured();
      QCOMPARE(printed, drawn);
    }
  }

  // A font without TrueType outlines cannot be embedded: the list is then drawn through Qt, on
  // paper and in the PDF file alike, every row in it.
  void listInAFontWithoutTrueTypeOutlinesIsDrawn() {
    QString family;
    // Looks for an installed family that resolves to itself and has CFF outlines but no glyf
    // table. The test skips when there is none.
    for (const QString& candidate : QFontDatabase::families()) {
      const QRawFont raw = QRawFont::fromFont(QFont(candidate, 9));
      if (raw.isValid() && raw.familyName() == candidate && raw.fontTable("glyf").isEmpty() &&
          !raw.fontTable("CFF ").isEmpty()) {
        family = candidate;
        break;
      }
    }
    if (family.isEmpty()) QSKIP("no CFF font on this machine");
    const QFont kept = QApplication::font();
    // The application font is set to that family for the window's printing and export, then
    // restored.
    QApplication::setFont(QFont(family, 9));
    auto w = Open();
    QVERIFY(w);
    w->Commands().imprimer->trigger();
    files_.answers.push_back(Path("liste.pdf"));
    w->Commands().exporterPdf->trigger();
    QApplication::setFont(kept);
    QCOMPARE(printer_.documents.size(), std::size_t{1});
    // One printed document, not direct. It and the exported file both read back with Dupont twice
    // and Martin once, and neither carries the program's producer line.
    QVERIFY(!printer_.documents[0].direct);
    WriteFile(Path("papier.pdf"), printer_.documents[0].pdf);
    for (const std::string& file : {Path("papier.pdf"), Path("liste.pdf")}) {
      const QString text = PdfText(file);
      QVERIFY2(text.count("Dupont") == 2 && text.count("Martin") == 1, qPrintable(text));
      QVERIFY(!Tool("pdfinfo", {QString::fromStdString(file)}).contains(kOwnPdf));
    }
  }

  void printingThroughARealQueue() {
    testing_support::PrintQueue* queue = Queue();
    if (queue == nullptr) QSKIP(("cupsd cannot run here: " + queueError_).c_str());
    // Only jobs added after this count.
    const std::size_t before = queue->WaitForJobs(0, 0).size();
    auto w = Open(true);
    QVERIFY(w);
    // The list's direct print, then the graph's print from its modal window, make two new jobs,
    // each a file starting with %PDF.
    w->Commands().imprimer->trigger();
    QVERIFY(messages_.shown.empty());
    QCOMPARE(queue->WaitForJobs(before + 1, 20000).size(), before + 1);

    w->TreeEleves_NodeClick(Node(*w, "Dupont", "Calcul"));
    OnNextModal([](QWidget* modal) {
      auto* graph = qobject_cast<Graphique*>(modal);
      QVERIFY(graph != nullptr);
      graph->MenuImprimer_Click();
    });
    w->Commands().graphique->trigger();
    QVERIFY(messages_.shown.empty());
    const std::vector<std::string> jobs = queue->WaitForJobs(before + 2, 20000);
    QCOMPARE(jobs.size(), before + 2);
    for (const std::string& job : jobs) QVERIFY(ReadAll(job).starts_with("%PDF"));
  }
};

// QTEST_MAIN creates the QApplication and runs the slots. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(WindowsTest)
#include "WindowsTest.moc"
