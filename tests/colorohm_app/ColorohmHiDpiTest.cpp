// The calculator on a screen scaled by two, as QT_SCALE_FACTOR=2 gives before the application
// starts: the window's drawing and its sliders' marks use the screen's pixels.

#include "colorohm/app/ColorohmApp.h"
#include "colorohm/app/ColorohmDlg.h"
#include "colorohm/render/BandGeometry.h"
#include "platform/registry/Registry.h"
#include "platform/ui/MessageBoxes.h"
#include "resources/ColorohmResources.h"

#include <QApplication>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

using namespace colorohm;

namespace {

// Window pixel (x, y) is four equal screen pixels.
bool DoubledPixel(const QImage& image, QPoint at) {
  const QRgb first = image.pixel(2 * at.x(), 2 * at.y());
  return image.pixel(2 * at.x() + 1, 2 * at.y()) == first &&
         image.pixel(2 * at.x(), 2 * at.y() + 1) == first &&
         image.pixel(2 * at.x() + 1, 2 * at.y() + 1) == first;
}

// The widths of the runs of dark pixels along one row of an image.
QList<int> DarkRuns(const QImage& image, int y) {
  QList<int> runs;
  int run = 0;
  for (int x = 0; x < image.width(); ++x) {
    if (qGray(image.pixel(x, y)) < 64) {
      ++run;
    } else if (run > 0) {
      runs << run;
      run = 0;
    }
  }
  return runs;
}

} // namespace

class ColorohmHiDpiTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { UseProgramFont(); }

  void calculatorIsDrawnAtTheScreensPixelRatio() {
    QTemporaryDir folder;
    platform::RegistryStore store(folder.filePath("reg.db").toStdString());
    platform::RecordingMessageBoxes messages;
    CColorohmApp app(store, messages, ColorohmResources(), folder.path().toStdString());
    app.InitInstance();
    app.Settings().premierDemarrage = 0;
    app.Settings().sensAffichage = 0;
    auto window = app.CreateCalculatorWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCOMPARE(window->devicePixelRatioF(), 2.0);
    const QImage shot = window->grab().toImage();
    QCOMPARE(shot.size(), window->size() * 2);

    // Band 1, black, in its gradient: every window pixel is two steps of it.
    const Rect band = BandRect(Layout::Upright, 1);
    for (int x = band.left; x < band.left + kGradientSteps; ++x)
      QVERIFY2(!DoubledPixel(shot, QPoint(x, (band.top + band.bottom) / 2)),
               qPrintable(QString::number(x)));

    // The marks of a slider with ticks, a window pixel wide: two screen pixels, never blurred
    // over three or thinned to one.
    QSlider* ticked = window->BandSlider(2);
    const QImage marks = ticked->grab().toImage();
    QCOMPARE(marks.size(), ticked->size() * 2);
    const QList<int> runs = DarkRuns(marks, 2 * 2);
    QCOMPARE(runs.size(), ticked->maximum() - ticked->minimum() + 1);
    for (int width : runs) QCOMPARE(width, 2);
    // The window's picture shows through the slider at the screen's resolution too: along the
    // slider's lower edge, clear of its thumb and channel, not every pixel is doubled.
    int sharp = 0;
    for (int x = ticked->width() / 2; x < ticked->width() - 2; ++x)
      if (!DoubledPixel(marks, QPoint(x, ticked->height() - 2))) ++sharp;
    QVERIFY(sharp > 0);
    window->close();
  }
};

int main(int argc, char** argv) {
  qputenv("QT_SCALE_FACTOR", "2");
  QApplication application(argc, argv);
  ColorohmHiDpiTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "ColorohmHiDpiTest.moc"
