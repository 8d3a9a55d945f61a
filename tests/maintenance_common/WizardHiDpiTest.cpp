// The wizard frame's pictures on a screen at device pixel ratio 2: the bitmaps, given at 1x, are
// scaled smoothly to the screen's pixels, not doubled.
#include "maintenance/common/ui/CommonPages.h"
#include "maintenance/common/ui/StripAnimation.h"
#include "maintenance/common/ui/WizardSheet.h"
#include "platform/shell/RecordingShell.h"
#include "platform/ui/MessageBoxes.h"
#include "resources/KavelRepairResources.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <memory>

using namespace maintenance;

namespace {

constexpr int kBitmapAnimation = 1;
constexpr int kAnimationFrames = 12;

// Colours a viewer tells apart, rather than steps of a gradient.
bool Distinct(QRgb a, QRgb b) {
  return qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b)) > 24;
}

// Of the 2x2 blocks of a picture painted at ratio 2 that clearly differ from the next block right
// or below (where the picture at 1x has detail), the share whose four pixels are all the same, as
// pixel doubling leaves them; detailCount gets how many such blocks there were.
double DoubledShare(const QImage& painted, int* detailCount) {
  const QImage image = painted.convertToFormat(QImage::Format_RGB32);
  int detail = 0;
  int doubled = 0;
  for (int y = 0; y + 3 < image.height(); y += 2) {
    for (int x = 0; x + 3 < image.width(); x += 2) {
      const QRgb corner = image.pixel(x, y);
      if (!Distinct(corner, image.pixel(x + 2, y)) && !Distinct(corner, image.pixel(x, y + 2)))
        continue;
      ++detail;
      if (corner == image.pixel(x + 1, y) && corner == image.pixel(x, y + 1) &&
          corner == image.pixel(x + 1, y + 1))
        ++doubled;
    }
  }
  *detailCount = detail;
  return detail == 0 ? 1.0 : double(doubled) / detail;
}

// The visible label of window that shows a pixmap of that size.
QLabel* LabelShowing(QWidget& window, const QPixmap& pixmap) {
  for (QLabel* label : window.findChildren<QLabel*>())
    if (label->isVisible() && !label->pixmap().isNull() &&
        label->pixmap().deviceIndependentSize() == pixmap.deviceIndependentSize())
      return label;
  return nullptr;
}

struct Sheet {
  Sheet() {
    wizard = std::make_unique<CWizardSheet>(KavelRepairResources(), messages, shell, WizardLook{});
    inner = new CWizardPage(*wizard, kDialogProgramList, CWizardPage::Kind::Interior, kWizNext, 110,
                            132);
    end = new CPageFin(*wizard, [] { return QString("résumé"); });
    wizard->AddPage(0, inner);
    wizard->AddPage(1, end);
  }

  platform::RecordingMessageBoxes messages;
  platform::RecordingShell shell;
  std::unique_ptr<CWizardSheet> wizard;
  CWizardPage* inner = nullptr;
  CPageFin* end = nullptr;
};

} // namespace

class WizardHiDpiTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QCOMPARE(qApp->devicePixelRatio(), 2.0); }
  // No window of a test may outlive it.
  void cleanup() { QVERIFY(QApplication::topLevelWidgets().isEmpty()); }

  // Each picture keeps its detail at 2x where a doubled one shows flat 2x2 blocks.
  void picturesAreDrawnAtTheDevicePixelRatio_data() {
    QTest::addColumn<QString>("picture");
    QTest::newRow("en-tête") << "header";
    QTest::newRow("filigrane") << "watermark";
    QTest::newRow("animation") << "animation";
  }

  void picturesAreDrawnAtTheDevicePixelRatio() {
    QFETCH(QString, picture);
    Sheet sheet;
    QWidget holder;
    StripAnimation animation(kAnimationFrames);
    QLabel* label = nullptr;
    if (picture == "animation") {
      auto* frame = new QLabel(&holder);
      holder.show();
      QVERIFY(QTest::qWaitForWindowExposed(&holder));
      animation.Open(frame, sheet.wizard->Bitmap(kBitmapAnimation));
      frame->adjustSize();
      label = frame;
    } else {
      sheet.wizard->show();
      QVERIFY(QTest::qWaitForWindowExposed(sheet.wizard.get()));
      if (picture == "watermark") sheet.wizard->next();
      const QPixmap shown = picture == "header" ? sheet.wizard->pixmap(QWizard::LogoPixmap)
                                                : sheet.end->pixmap(QWizard::WatermarkPixmap);
      label = LabelShowing(*sheet.wizard, shown);
    }
    QVERIFY(label);
    const QImage painted = label->grab().toImage();
    QCOMPARE(painted.devicePixelRatio(), 2.0);
    int detail = 0;
    const double doubled = DoubledShare(painted, &detail);
    QVERIFY2(detail > 20, qPrintable(QString::number(detail)));
    QVERIFY2(doubled < 0.25, qPrintable(QString::number(doubled)));
    sheet.wizard->reject();
  }
};

int main(int argc, char** argv) {
  qputenv("QT_SCALE_FACTOR", "2");
  QApplication app(argc, argv);
  WizardHiDpiTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "WizardHiDpiTest.moc"
