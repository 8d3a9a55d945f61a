// QtPrinter's print dialog on a private CUPS queue: a program of its own, as the CUPS library
// keeps to the first server it meets and the other tests see a machine without printers.

#include "platform/pdf/Writer.h"
#include "platform/ui/CupsJob.h"
#include "platform/ui/Printer.h"
#include "tests/platform_ui/Documents.h"
#include "tests/support/PrintQueue.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace platform;
using test_documents::OldFileAt;
using test_documents::OwnPdfDocument;
using test_documents::TextDocument;

namespace {

// Chooses the dialog's PDF file, named path, and accepts; says yes to replacing the file.
void PrintNextDialogToFile(const QString& path, bool& seen) {
  QTimer::singleShot(200, [path, &seen] {
    auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
    seen = dialog != nullptr;
    if (dialog == nullptr) return;
    auto* printers = dialog->findChild<QComboBox*>("printers");
    auto* file = dialog->findChild<QLineEdit*>("filename");
    if (printers == nullptr || file == nullptr) {
      seen = false;
      dialog->reject();
      return;
    }
    printers->setCurrentIndex(printers->count() - 1); // "Print to File (PDF)"
    file->setText(path);
    auto* yes = new QTimer(dialog);
    QObject::connect(yes, &QTimer::timeout, [] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        box->button(QMessageBox::Yes)->click();
      }
    });
    yes->start(50);
    dialog->accept();
  });
}

// Answers the next modal dialog once it shows: accepted or closed.
void AnswerNextDialog(bool accept, bool& seen) {
  QTimer::singleShot(200, [accept, &seen] {
    auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
    seen = dialog != nullptr;
    if (dialog == nullptr) return;
    if (accept) {
      dialog->accept();
    } else {
      dialog->reject();
    }
  });
}

} // namespace

class PrintDialogTest : public QObject {
  Q_OBJECT

  // One scheduler for the whole run: the CUPS library keeps to the first server it meets.
  testing_support::PrintQueue queue_;
  std::string queueError_;
  bool queueRunning_ = false;

 private slots:
  void initTestCase() { queueRunning_ = queue_.Start(&queueError_); }
  void init() {
    if (!queueRunning_) QSKIP(("cupsd cannot run here: " + queueError_).c_str());
  }
  // No window of a test may outlive it.
  void cleanup() { QVERIFY(QApplication::topLevelWidgets().isEmpty()); }

  void dialogPrintsOnTheQueueChosenAndCancelPrintsNothing() {
    const std::size_t before = queue_.WaitForJobs(0, 0).size();
    QtPrinter printer;
    int drawn = 0;
    bool seen = false;
    AnswerNextDialog(true, seen);
    QCOMPARE(printer.PrintWithDialog("Graphique", TextDocument("Sur papier", &drawn), nullptr),
             DialogPrint::Printed);
    QVERIFY(seen);
    QCOMPARE(drawn, 1);
    const std::vector<std::string> jobs = queue_.WaitForJobs(before + 1, 20000);
    QCOMPARE(jobs.size(), before + 1);
    QProcess pdftotext;
    pdftotext.start("pdftotext", {QString::fromStdString(jobs.back()), "-"});
    QVERIFY(pdftotext.waitForFinished(20000));
    QVERIFY(pdftotext.readAllStandardOutput().contains("Sur papier"));

    seen = false;
    AnswerNextDialog(false, seen);
    QCOMPARE(printer.PrintWithDialog("Graphique", TextDocument("Annulé", &drawn), nullptr),
             DialogPrint::Cancelled);
    QVERIFY(seen);
    QCOMPARE(drawn, 1);
    QCOMPARE(queue_.WaitForJobs(before + 2, 1000).size(), before + 1);
  }

  // The PDF file chosen in the dialog gets the document's own PDF, for the dialog's printer page
  // and resolution, replacing the file whole; when that PDF fails, the file is left as it was.
  void dialogsPdfFileGetsTheDocumentsOwnPdf() {
    const std::size_t before = queue_.WaitForJobs(0, 0).size();
    QTemporaryDir dir;
    const QString path = dir.filePath("liste.pdf");
    QVERIFY(OldFileAt(path));
    QFile file(path);
    QtPrinter printer;
    int drawn = 0;
    PdfTarget target;
    bool seen = false;
    PrintNextDialogToFile(path, seen);
    QCOMPARE(
        printer.PrintWithDialog(
            "R\xE9sultats", OwnPdfDocument("%PDF-1.4 à moitié", &target, &drawn, true), nullptr),
        DialogPrint::Failed);
    QVERIFY(seen);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("ancien"));
    file.close();
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"liste.pdf"});

    PrintNextDialogToFile(path, seen);
    QCOMPARE(printer.PrintWithDialog("R\xE9sultats",
                                     OwnPdfDocument("%PDF-1.4 entier", &target, &drawn), nullptr),
             DialogPrint::Printed);
    QVERIFY(seen);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("%PDF-1.4 entier"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"liste.pdf"});
    QCOMPARE(drawn, 0);
    QCOMPARE(target.title, std::string("R\xE9sultats"));
    QCOMPARE(target.resolution, QPrinter(QPrinter::HighResolution).resolution());
    QCOMPARE(queue_.WaitForJobs(before + 1, 500).size(), before);
  }

  // The default queue gets the document's own PDF as it was written, without drawing it.
  void queueGetsTheDocumentsOwnPdf() {
    const std::size_t before = queue_.WaitForJobs(0, 0).size();
    QtPrinter printer;
    int drawn = 0;
    PdfTarget target;
    const std::string pdf = "%PDF-1.4\n% propre\n%%EOF\n";
    QVERIFY(printer.PrintDocument("R\xE9sultats", OwnPdfDocument(pdf, &target, &drawn)));
    const std::vector<std::string> jobs = queue_.WaitForJobs(before + 1, 20000);
    QCOMPARE(jobs.size(), before + 1);
    QFile job(QString::fromStdString(jobs.back()));
    QVERIFY(job.open(QIODevice::ReadOnly));
    QCOMPARE(job.readAll().toStdString(), pdf);
    QCOMPARE(drawn, 0);
    QVERIFY(QDir::temp().entryList({"solvane-print-*"}, QDir::Files).isEmpty());
  }

  // The job's options are those Qt's CUPS engine passes: the page size, copies and their
  // collation, the sides (the test queue has one), and the dialog's own options over them.
  void jobOptionsFollowThePrinterAndTheDialog_data() {
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("collate");
    QTest::addColumn<QStringList>("dialog");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("one copy") << 1 << true << QStringList{}
                              << QStringList{"media=A5", "sides=one-sided"};
    QTest::newRow("three uncollated")
        << 3 << false << QStringList{}
        << QStringList{"media=A5", "copies=3", "Collate=False", "sides=one-sided"};
    QTest::newRow("dialog's pages and sides")
        << 2 << true << QStringList{"page-ranges", "2-3", "sides", "two-sided-short-edge"}
        << QStringList{"media=A5", "copies=2", "Collate=True", "sides=two-sided-short-edge",
                       "page-ranges=2-3"};
  }

  void jobOptionsFollowThePrinterAndTheDialog() {
    QFETCH(int, copies);
    QFETCH(bool, collate);
    QFETCH(QStringList, dialog);
    QFETCH(QStringList, expected);
    QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A5));
    printer.setCopyCount(copies);
    printer.setCollateCopies(collate);
    if (!dialog.isEmpty()) {
      printer.printEngine()->setProperty(QPrintEngine::PrintEnginePropertyKey(0xfe00), dialog);
    }
    QStringList options;
    for (const auto& [name, value] : CupsJobOptions(printer)) {
      options << QString::fromStdString(name + "=" + value);
    }
    QCOMPARE(options, expected);
  }
};

QTEST_MAIN(PrintDialogTest)
#include "PrintDialogTest.moc"
