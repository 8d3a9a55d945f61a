// Tallyra's graph and statistics chart on a screen at device pixel ratio 2: drawn with the
// screen's pixels where the texts are, not doubled from the 96 dpi picture, which stays the one
// copied and saved.
#include "platform/ui/Clipboard.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/Printer.h"
#include "tallyra/app/Graphique.h"
#include "tallyra/app/KeptPicture.h"

#include <QApplication>
#include <QTest>

using namespace tallyra;

namespace {

double Half() { return 0.5; }

// Of the pixels of the 1x picture flat inside region that an edge of ink only partly covers (a
// grey between black and white), the share whose 2x2 block of painted (ratio 2) has its four
// pixels all the same, as pixel doubling leaves them; detailCount gets how many there were.
double DoubledShare(const QImage& painted, const QImage& flat, const QRect& region,
                    int* detailCount) {
  const QImage image = painted.convertToFormat(QImage::Format_RGB32);
  int detail = 0;
  int doubled = 0;
  for (int y = region.top(); y <= region.bottom(); ++y) {
    for (int x = region.left(); x <= region.right(); ++x) {
      const int lightness = flat.pixelColor(x, y).lightness();
      if (lightness < 40 || lightness > 215) continue;
      ++detail;
      const QRgb corner = image.pixel(2 * x, 2 * y);
      if (corner == image.pixel(2 * x + 1, 2 * y) && corner == image.pixel(2 * x, 2 * y + 1) &&
          corner == image.pixel(2 * x + 1, 2 * y + 1))
        ++doubled;
    }
  }
  *detailCount = detail;
  return detail == 0 ? 1.0 : double(doubled) / detail;
}

} // namespace

class GraphHiDpiTest : public QObject {
  Q_OBJECT

  platform::RecordingMessageBoxes messages_;
  platform::RecordingFileDialogs files_;
  platform::RecordingClipboard clipboard_;
  platform::RecordingPrinter printer_;
  DialogFolders folders_;

 private slots:
  void initTestCase() { QCOMPARE(qApp->devicePixelRatio(), 2.0); }

  // The title and the date and time under the bar have detail of their own at 2x; the picture
  // that is copied keeps its 96 dpi size.
  void graphDrawnAtTheDevicePixelRatio_data() {
    QTest::addColumn<QRect>("region");
    QTest::newRow("titre") << QRect(150, 0, 350, 40);
    QTest::newRow("date sous la barre") << QRect(300, 360, 30, 64);
  }

  void graphDrawnAtTheDevicePixelRatio() {
    QFETCH(QRect, region);
    GraphInput input;
    input.titles = TitlesOf(0, "Calcul", "Dupont");
    input.rows = {{"12/05/2004 14:30:00", 15}};
    Graphique graph(input, {messages_, files_, clipboard_, printer_, Half, "", folders_});
    graph.show();
    QVERIFY(QTest::qWaitForWindowExposed(&graph));
    QCOMPARE(graph.Picture().size(), QSize(649, 425));
    QCOMPARE(graph.Picture().devicePixelRatio(), 1.0);
    graph.MenuCopier_Click();
    QCOMPARE(*clipboard_.image, graph.Picture());

    const QImage painted = graph.PictureBox()->grab().toImage();
    QCOMPARE(painted.devicePixelRatio(), 2.0);
    QCOMPARE(painted.size(), QSize(2 * 649, 2 * 425));
    const QImage flat = graph.Picture().convertToFormat(QImage::Format_RGB32);
    int detail = 0;
    const double doubled = DoubledShare(painted, flat, region, &detail);
    QVERIFY2(detail > 20, qPrintable(QString::number(detail)));
    QVERIFY2(doubled < 0.25, qPrintable(QString::number(doubled)));
    // Where the bar is, it is where the picture has it.
    QCOMPARE(painted.pixelColor(2 * 266, 2 * 200), flat.pixelColor(266, 200));
    graph.close();
  }
};

int main(int argc, char** argv) {
  qputenv("QT_SCALE_FACTOR", "2");
  QApplication app(argc, argv);
  GraphHiDpiTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "GraphHiDpiTest.moc"
