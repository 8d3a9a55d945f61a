// QtPrinter's print dialog on a private CUPS queue: a program of its own, as the CUPS library
// keeps to the first server it meets and the other tests see a machine without printers.

#include "platform/ui/Printer.h"
#include "tests/support/PrintQueue.h"

#include <QApplication>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrintDialog>
#include <QProcess>
#include <QTest>
#include <QTimer>

using namespace platform;

namespace {

DocumentPainter TextDocument(const QString& text, int& drawn) {
  return [text, &drawn](QPagedPaintDevice& device) {
    ++drawn;
    QPainter painter;
    if (!painter.begin(&device)) return false;
    painter.drawText(200, 200, text);
    return painter.end();
  };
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

 private slots:
  // No window of a test may outlive it.
  void cleanup() { QVERIFY(QApplication::topLevelWidgets().isEmpty()); }

  void dialogPrintsOnTheQueueChosenAndCancelPrintsNothing() {
    testing_support::PrintQueue queue;
    std::string why;
    if (!queue.Start(&why)) QSKIP(("cupsd cannot run here: " + why).c_str());
    QtPrinter printer;
    int drawn = 0;
    bool seen = false;
    AnswerNextDialog(true, seen);
    QCOMPARE(printer.PrintWithDialog("Graphique", TextDocument("Sur papier", drawn), nullptr),
             DialogPrint::Printed);
    QVERIFY(seen);
    QCOMPARE(drawn, 1);
    const std::vector<std::string> jobs = queue.WaitForJobs(1, 20000);
    QCOMPARE(jobs.size(), size_t(1));
    QProcess pdftotext;
    pdftotext.start("pdftotext", {QString::fromStdString(jobs[0]), "-"});
    QVERIFY(pdftotext.waitForFinished(20000));
    QVERIFY(pdftotext.readAllStandardOutput().contains("Sur papier"));

    seen = false;
    AnswerNextDialog(false, seen);
    QCOMPARE(printer.PrintWithDialog("Graphique", TextDocument("Annulé", drawn), nullptr),
             DialogPrint::Cancelled);
    QVERIFY(seen);
    QCOMPARE(drawn, 1);
    QCOMPARE(queue.WaitForJobs(2, 1000).size(), size_t(1));
  }
};

QTEST_MAIN(PrintDialogTest)
#include "PrintDialogTest.moc"
