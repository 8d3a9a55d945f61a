/*
 * Runs the test print queue against Qt. One test checks that Qt sees its queue as the default
 * printer, and that two pages printed through platform::QtPrinter each arrive as a whole PDF file.
 * The other checks that CUPS_SERVER is changed while a queue runs and restored once the queue is
 * destroyed. Both skip when Start says cupsd cannot run.
 */
#include <QApplication>
#include <QPainter>
#include <QPrinterInfo>
#include <QtTest>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/ui/Printer.h"
#include "tests/support/PrintQueue.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

class PrintQueueTest : public QObject {
  Q_OBJECT

 private slots:
  // No window of a test may outlive it.
  void cleanup() { QVERIFY(QApplication::topLevelWidgets().isEmpty()); }

  void QtSeesTheQueueAsDefaultAndEachJobArrivesWhole() {
    testing_support::PrintQueue queue;
    std::string error;
    // Skips rather than fails, so a machine without cupsd still passes.
    if (!queue.Start(&error)) QSKIP(("cupsd cannot run here: " + error).c_str());
    QCOMPARE(QPrinterInfo::defaultPrinterName(),
             QString::fromLatin1(testing_support::PrintQueue::kQueueName));

    platform::QtPrinter printer;
    for (int i = 0; i < 2; ++i) {
      QVERIFY(printer.Print("Page d'essai", 1, [](QPainter& painter, int, const QRect& rect) {
        painter.drawText(rect, Qt::AlignCenter, QStringLiteral("Essai"));
      }));
    }
    // Waits up to 20 s; on timeout fewer jobs come back and the size check fails.
    const std::vector<std::string> jobs = queue.WaitForJobs(2, 20000);
    QCOMPARE(jobs.size(), std::size_t{2});
    for (const std::string& job : jobs) {
      const std::string bytes = ReadAll(job);
      // rfind at position 0 is a prefix test: the job must start with %PDF, and the %%EOF check
      // shows it was not cut short.
      QVERIFY2(bytes.rfind("%PDF", 0) == 0, job.c_str());
      QVERIFY(bytes.find("%%EOF") != std::string::npos);
    }
  }

  void StoppingRestoresTheServerSetting() {
    ::setenv("CUPS_SERVER", "/nonexistent/cups.sock", 1);
    {
      testing_support::PrintQueue queue;
      std::string error;
      if (!queue.Start(&error)) QSKIP(("cupsd cannot run here: " + error).c_str());
      QVERIFY(QByteArray(std::getenv("CUPS_SERVER")) != "/nonexistent/cups.sock");
    }
    QCOMPARE(QByteArray(std::getenv("CUPS_SERVER")), QByteArray("/nonexistent/cups.sock"));
    ::unsetenv("CUPS_SERVER");
  }
};

QTEST_MAIN(PrintQueueTest)
#include "PrintQueueTest.moc"
