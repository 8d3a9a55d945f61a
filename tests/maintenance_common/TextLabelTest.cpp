/*
 * Checks how CTextLabel paints and behaves by rendering it offscreen with grab() and inspecting
 * pixels: plain, gradient and flashing backgrounds, frames, 3D and rotated text, and where text
 * lands for each alignment. BoxOf and InkBox reduce an image to the bounding box of matching
 * pixels, so the checks hold up against font rendering differences. Each test gives the label its
 * own RecordingShell, so link clicks become recorded calls instead of opening anything. Attach is
 * checked both on a QLabel made by hand and on labels built from a dialog template, and the
 * cleanup slot requires every test to leave no top-level widget behind.
 */
#include "maintenance/common/ui/TextLabel.h"

#include "platform/shell/RecordingShell.h"
#include "platform/ui/DialogBuilder.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <functional>

using maintenance::CTextLabel;

namespace {

// Prepare paints with these two colours, and InkBox counts any pixel that is not pure white as
// ink.
const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);

// The colour of the picture a watermark page paints at (x, y): never black, never button face.
QColor PictureColour(int x, int y) { return QColor(40 + x % 150, 90 + y % 100, 160); }

// Parent page that paints a picture whose colour depends on position, so a pixel under the title
// is known to come from the page exactly when it equals PictureColour at that same page
// coordinate.
class WatermarkPage : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    // The picture is rebuilt pixel by pixel at the current size on every paint; at 300x120 that is
    // 36000 pixels.
    QImage picture(size(), QImage::Format_RGB32);
    for (int y = 0; y < height(); ++y)
      for (int x = 0; x < width(); ++x) picture.setPixelColor(x, y, PictureColour(x, y));
    QPainter(this).drawImage(0, 0, picture);
  }
};

// grab() renders the widget and its children into a pixmap without showing it, so most tests never
// open a window.
QImage Grab(QWidget& widget) { return widget.grab().toImage(); }

// The bounding box of the pixels that match.
QRect BoxOf(const QImage& image, const std::function<bool(QColor)>& match) {
  // A default QRect is empty, and OR-ing it with a 1x1 rect gives that rect, so the first match
  // starts the box; with no match the box stays empty, which the tests check with isEmpty.
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (match(image.pixelColor(x, y))) box |= QRect(x, y, 1, 1);
  return box;
}

QRect InkBox(const QImage& image, const QColor& background) {
  // rgb() returns the colour with alpha forced opaque, so only the red, green and blue channels
  // decide what counts as ink.
  return BoxOf(image, [&](QColor c) { return c.rgb() != background.rgb(); });
}

// A label of the given size painting black text on white.
void Prepare(CTextLabel& label, QSize size, const QString& text) {
  label.resize(size);
  label.SetBkColor(kWhite);
  label.SetTextColor(kBlack);
  label.SetText(text);
}

} // namespace

class TextLabelTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs after every test function; pages and labels live on the stack or are children of one, so
  // anything still top level here means a widget escaped its test.
  void cleanup() { QVERIFY(QApplication::topLevelWidgets().isEmpty()); }

  void titleOverWatermark_data() {
    QTest::addColumn<bool>("transparent");
    QTest::newRow("transparent shows the picture") << true;
    QTest::newRow("opaque paints the button face") << false;
  }

  // Counts three kinds of pixel inside the title's rectangle (page x 20..259, y 20..59): picture
  // pixels, button-face pixels and dark text pixels.
  void titleOverWatermark() {
    QFETCH(bool, transparent);
    platform::RecordingShell shell;
    WatermarkPage page;
    page.resize(300, 120);
    auto* title = new CTextLabel(shell, &page);
    title->setGeometry(20, 20, 240, 40);
    title->SetFontName(QStringLiteral("Verdana Bold"));
    title->SetFontBold(true);
    title->SetFontSize(12);
    title->SetText(QStringLiteral("Bienvenue dans l'assistant"));
    title->SetTransparent(transparent);

    const QImage image = Grab(page);
    // No background colour is set on the title, so when opaque it fills with its palette's Button
    // colour.
    const QColor buttonFace = title->palette().color(QPalette::Button);
    int picture = 0, face = 0, dark = 0;
    for (int y = 20; y < 60; ++y)
      for (int x = 20; x < 260; ++x) {
        const QColor pixel = image.pixelColor(x, y);
        if (pixel.rgb() == PictureColour(x, y).rgb()) ++picture;
        if (pixel.rgb() == buttonFace.rgb()) ++face;
        // The darkest picture colour, (40, 90, 160), has qGray (40*11 + 90*16 + 160*5) / 32 = 83,
        // so no picture pixel can count as dark text.
        if (qGray(pixel.rgb()) < 60) ++dark;
      }
    // 9600 pixels; 70% is 6720, which leaves 30% of the area for glyphs and their antialiased
    // edges.
    const int area = 240 * 40;
    QVERIFY2(dark > 20, "the title's text is drawn");
    if (transparent) {
      QVERIFY2(picture > area * 7 / 10, qPrintable(QString::number(picture)));
      QCOMPARE(face, 0);
    } else {
      QVERIFY2(face > area * 7 / 10, qPrintable(QString::number(face)));
      QCOMPARE(picture, 0);
    }
  }

  // The first row opens the label's own text through the shell, the second reports the click to
  // the parent and opens nothing, and the third has no link mode, so there is no hand cursor, no
  // shell call and no signal.
  void clickFollowsLinkMode_data() {
    QTest::addColumn<bool>("link");
    QTest::addColumn<bool>("notifyParent");
    QTest::addColumn<QByteArray>("opened");
    QTest::addColumn<bool>("notified");
    QTest::addColumn<bool>("linkCursorShown");
    QTest::newRow("link opens its own text as UTF-8")
        << true << false << QByteArray("http://www.exemple.fr/caf\xC3\xA9") << false << true;
    QTest::newRow("notify-parent reports the click")
        << true << true << QByteArray() << true << true;
    QTest::newRow("no link mode does nothing") << false << false << QByteArray() << false << false;
  }

  void clickFollowsLinkMode() {
    QFETCH(bool, link);
    QFETCH(bool, notifyParent);
    QFETCH(QByteArray, opened);
    QFETCH(bool, notified);
    QFETCH(bool, linkCursorShown);
    platform::RecordingShell shell;
    QWidget page;
    page.resize(300, 100);
    auto* label = new CTextLabel(shell, &page);
    label->setGeometry(10, 10, 250, 20);
    // The control id set here comes back as the first argument of Notify, checked against 1009 at
    // the end.
    label->setProperty(platform::kControlIdProperty, 1009);
    label->SetText(QString::fromUtf8("http://www.exemple.fr/caf\xC3\xA9"));
    // The link cursor is set in every row, but the label must show it only while link mode is on
    // and use the arrow otherwise.
    label->SetLinkCursor(QCursor(Qt::PointingHandCursor));
    label->SetLink(link, notifyParent);
    QSignalSpy notify(label, &CTextLabel::Notify);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));

    QCOMPARE(label->cursor().shape(), linkCursorShown ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // Point (5, 5) is label-local and lies within the first characters of the text.
    QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));

    if (opened.isEmpty()) {
      QVERIFY(shell.calls.empty());
    } else {
      // Exactly one Open call is expected, with the text's UTF-8 bytes as the file and no
      // parameters.
      QCOMPARE(shell.calls.size(), size_t{1});
      QCOMPARE(shell.calls[0].verb, platform::RecordingShell::Call::Verb::Open);
      QCOMPARE(QByteArray::fromStdString(shell.calls[0].file), opened);
      QVERIFY(shell.calls[0].params.empty());
    }
    QCOMPARE(notify.size(), notified ? 1 : 0);
    // The signal arguments are compared as a whole list: control id, then kLabelClickedCode.
    if (notified) QCOMPARE(notify[0], (QList<QVariant>{1009, maintenance::kLabelClickedCode}));
  }

  // Each font setter must change only its own attribute, so after size and name change again, the
  // bold, italic and underline set earlier must survive.
  void fontSettersKeepTheRestOfTheDescription() {
    platform::RecordingShell shell;
    CTextLabel label(shell);
    label.SetFontName(QStringLiteral("Verdana Bold"), 0);
    label.SetFontSize(12);
    QCOMPARE(label.Font().family(), QStringLiteral("Verdana Bold"));
    QCOMPARE(label.Font().pointSize(), 12);

    label.SetFontBold(true);
    label.SetFontItalic(true);
    label.SetFontUnderline(true);
    // 700 and 400 are the weights the label's font reports when bold is on and off.
    QCOMPARE(label.Font().weight(), 700);
    label.SetFontSize(9);
    label.SetFontName(QStringLiteral("Tahoma"));
    QCOMPARE(label.Font().weight(), 700);
    QVERIFY(label.Font().italic());
    QVERIFY(label.Font().underline());
    QCOMPARE(label.Font().pointSize(), 9);
    label.SetFontBold(false);
    QCOMPARE(label.Font().weight(), 400);
  }

  void gradientBands_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("x");
    QTest::addColumn<QColor>("expected");
    // Red to blue: band i of n is step i * 256 / n of 256 towards blue, truncated.
    QTest::newRow("first band is the background") << 200 << 0 << QColor(255, 0, 0);
    QTest::newRow("bands of a 200 width are 2 wide") << 200 << 1 << QColor(255, 0, 0);
    // Band 1 of 100: step 1*256/100 = 2 after truncation; blue is 255*2/256 = 1 after truncation,
    // and red drops by that 1 to 254.
    QTest::newRow("second band one step on") << 200 << 2 << QColor(254, 0, 1);
    // Band 99: step 99*256/100 = 253; blue 255*253/256 = 252, red 255 - 252 = 3, so the second
    // colour itself is never reached.
    QTest::newRow("last band stops short of the gradient colour")
        << 200 << 199 << QColor(3, 0, 252);
    // At width 250 the bands are still 2 wide, so bands 0 to 98 cover x 0..197 and band 99 takes
    // the rest, x 198..249.
    QTest::newRow("last band reaches the right edge") << 250 << 249 << QColor(3, 0, 252);
    // Step 98*256/100 = 250; blue 255*250/256 = 249, red 6.
    QTest::newRow("band 98 of a 250 width ends at 197") << 250 << 197 << QColor(6, 0, 249);
    // At width 50 there is one band per pixel: x 1 is step 1*256/50 = 5, blue 255*5/256 = 4, red
    // 251.
    QTest::newRow("narrow label: one band per pixel") << 50 << 1 << QColor(251, 0, 4);
    QTest::newRow("narrow label: last pixel") << 50 << 49 << QColor(6, 0, 249);
  }

  void gradientBands() {
    QFETCH(int, width);
    QFETCH(int, x);
    QFETCH(QColor, expected);
    platform::RecordingShell shell;
    CTextLabel label(shell);
    label.resize(width, 10);
    // The third argument turns the fill into a left-to-right gradient from the first colour to the
    // second; probing rows 0 and 9 shows that each band fills the full height.
    label.SetBkColor(QColor(255, 0, 0), QColor(0, 0, 255), true);
    const QImage image = Grab(label);
    QCOMPARE(image.pixelColor(x, 0), expected);
    QCOMPARE(image.pixelColor(x, 9), expected);
  }

  // While flashing, the text is drawn in the background colour during the off phase. Starting a
  // flash hides the text at once, each QTRY allows up to 2 s for the next phase, and stopping
  // shows the text whatever the phase.
  void flashingTextHidesAndShowsTheText() {
    platform::RecordingShell shell;
    CTextLabel label(shell);
    Prepare(label, QSize(200, 30), QStringLiteral("Attention"));
    QVERIFY(!InkBox(Grab(label), kWhite).isEmpty());

    label.FlashText(true);
    QVERIFY2(InkBox(Grab(label), kWhite).isEmpty(), "text drawn in the background colour");
    QTRY_VERIFY_WITH_TIMEOUT(!InkBox(Grab(label), kWhite).isEmpty(), 2000);
    QTRY_VERIFY_WITH_TIMEOUT(InkBox(Grab(label), kWhite).isEmpty(), 2000);
    label.FlashText(false);
    QVERIFY2(!InkBox(Grab(label), kWhite).isEmpty(), "stopping shows the text again");
  }

  // The background flash begins on the button face rather than the set green, then alternates;
  // stopping leaves green. The probe is the label's centre.
  void flashingBackgroundAlternates() {
    platform::RecordingShell shell;
    CTextLabel label(shell);
    label.resize(100, 20);
    const QColor green(0, 128, 0);
    label.SetBkColor(green);
    const QColor buttonFace = label.palette().color(QPalette::Button);

    label.FlashBackground(true);
    QCOMPARE(Grab(label).pixelColor(50, 10), buttonFace);
    QTRY_COMPARE_WITH_TIMEOUT(Grab(label).pixelColor(50, 10), green, 2000);
    QTRY_COMPARE_WITH_TIMEOUT(Grab(label).pixelColor(50, 10), buttonFace, 2000);
    label.FlashBackground(false);
    QCOMPARE(Grab(label).pixelColor(50, 10), green);
  }

  // "any" skips the horizontal check; middle asks for vertical centring; severalLines says whether
  // the ink is taller than one line spacing.
  void textPlacement_data() {
    QTest::addColumn<int>("alignment");
    QTest::addColumn<bool>("wordWrap");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("horizontal");
    QTest::addColumn<bool>("middle");
    QTest::addColumn<bool>("severalLines");
    const QString shortText = QStringLiteral("Bienvenue");
    const QString longText =
        QStringLiteral("Cet assistant va rechercher les applications install\u00e9es");
    const int left = Qt::AlignLeft | Qt::AlignTop;
    const int centre = Qt::AlignHCenter | Qt::AlignTop;
    const int right = Qt::AlignRight | Qt::AlignTop;
    // The alignment is AlignLeft with AlignVCenter, yet the short-text row expects horizontal
    // centring too; long text stays on one line, and a CR LF break moves the text back to the top.
    const int centreImage = Qt::AlignLeft | Qt::AlignVCenter;
    QTest::newRow("left wraps") << left << true << longText << "left" << false << true;
    QTest::newRow("left without wrap stays on one line")
        << left << false << longText << "left" << false << false;
    QTest::newRow("centre") << centre << true << shortText << "centre" << false << false;
    QTest::newRow("centre wraps even without the flag")
        << centre << false << longText << "any" << false << true;
    QTest::newRow("right") << right << true << shortText << "right" << false << false;
    QTest::newRow("right wraps") << right << false << longText << "any" << false << true;
    QTest::newRow("centre image: centred both ways")
        << centreImage << true << shortText << "centre" << true << false;
    QTest::newRow("centre image: one line without a break")
        << centreImage << true << longText << "any" << true << false;
    QTest::newRow("centre image: a line break keeps it at the top")
        << centreImage << true << QStringLiteral("Ligne un\r\nLigne deux") << "centre" << false
        << true;
  }

  void textPlacement() {
    QFETCH(int, alignment);
    QFETCH(bool, wordWrap);
    QFETCH(QString, text);
    QFETCH(QString, horizontal);
    QFETCH(bool, middle);
    QFETCH(bool, severalLines);
    platform::RecordingShell shell;
    QWidget page;
    // The QLabel carries the alignment and wrap flag, and Attach replaces it with a CTextLabel
    // that must keep both; the 200x90 size fixes the margins and the thresholds below.
    auto* item = new QLabel(text, &page);
    item->setGeometry(0, 0, 200, 90);
    item->setAlignment(Qt::Alignment(alignment));
    item->setWordWrap(wordWrap);
    CTextLabel* label = CTextLabel::Attach(item, shell);
    label->SetBkColor(kWhite);
    label->SetTextColor(kBlack);

    // The label is grabbed rather than the page, so the ink box is in label coordinates.
    const QRect ink = InkBox(Grab(*label), kWhite);
    QVERIFY(!ink.isEmpty());
    const int lineSpacing = QFontMetrics(label->Font()).lineSpacing();
    // 199 is the label's last column, so rightMargin is the number of blank columns right of the
    // ink.
    const int leftMargin = ink.left(), rightMargin = 199 - ink.right();
    const QString where = QStringLiteral("ink %1,%2 %3x%4")
                              .arg(ink.x())
                              .arg(ink.y())
                              .arg(ink.width())
                              .arg(ink.height());
    if (horizontal == "left") QVERIFY2(leftMargin <= 2, qPrintable(where));
    // A left margin above 20 tells right or centred text apart from text that merely touches the
    // left edge.
    if (horizontal == "right") QVERIFY2(rightMargin <= 2 && leftMargin > 20, qPrintable(where));
    if (horizontal == "centre")
      QVERIFY2(qAbs(leftMargin - rightMargin) <= 3 && leftMargin > 20, qPrintable(where));
    // 90/4 = 22 and 90*3/4 = 67, so vertically centred ink must lie within the middle half of the
    // height.
    if (middle)
      QVERIFY2(ink.top() > 90 / 4 && ink.bottom() < 90 * 3 / 4, qPrintable(where));
    else
      QVERIFY2(ink.top() < lineSpacing / 2, qPrintable(where));
    // Wrapped or broken text makes the ink taller than one line spacing; a single line never does.
    QCOMPARE(ink.height() > lineSpacing, severalLines);
  }

  void threeDTextCopyIsOffset_data() {
    QTest::addColumn<bool>("downRight");
    QTest::newRow("down right") << true;
    QTest::newRow("up left") << false;
  }

  // The highlight copy is red and the text black, so each can be boxed by colour and the two boxes
  // compared to find the direction of the offset.
  void threeDTextCopyIsOffset() {
    QFETCH(bool, downRight);
    platform::RecordingShell shell;
    CTextLabel label(shell);
    // Indented and below the top, so that the up-left copy is not cut by the edges.
    Prepare(label, QSize(200, 40), QStringLiteral("  Titre"));
    label.SetFontSize(20);
    label.Set3DHiliteColor(QColor(255, 0, 0));
    label.Set3DText(true, downRight);

    const QImage image = Grab(label);
    // The loose thresholds also catch antialiased edge pixels; the red test rejects white because
    // its green is above 110, and black because its red is below 150.
    const QRect black =
        BoxOf(image, [](QColor c) { return c.red() < 90 && c.green() < 90 && c.blue() < 90; });
    const QRect red =
        BoxOf(image, [](QColor c) { return c.red() > 150 && c.green() < 110 && c.blue() < 110; });
    QVERIFY(!black.isEmpty());
    QVERIFY(!red.isEmpty());
    if (downRight) {
      QVERIFY(red.right() > black.right());
      QVERIFY(red.bottom() > black.bottom());
    } else {
      QVERIFY(red.left() < black.left());
      QVERIFY(red.top() < black.top());
    }
  }

  // With rotation on, the text starts at the label's centre and turns counter-clockwise by the
  // angle, so 90 runs upward; with rotation off the angle is ignored.
  void rotatedTextStartsAtTheCentre_data() {
    QTest::addColumn<int>("angle");
    QTest::addColumn<bool>("rotate");
    QTest::addColumn<QString>("side");
    QTest::newRow("0 degrees runs right of the centre") << 0 << true << "right";
    QTest::newRow("90 degrees runs up") << 90 << true << "up";
    QTest::newRow("180 degrees runs left, upside down") << 180 << true << "left";
    QTest::newRow("rotation off draws level at the top left") << 90 << false << "top-left";
  }

  void rotatedTextStartsAtTheCentre() {
    QFETCH(int, angle);
    QFETCH(bool, rotate);
    QFETCH(QString, side);
    platform::RecordingShell shell;
    CTextLabel label(shell);
    Prepare(label, QSize(200, 200), QStringLiteral("Solvane"));
    label.SetFontSize(14);
    label.SetRotationAngle(angle, rotate);

    const QRect ink = InkBox(Grab(label), kWhite);
    const QString where = QStringLiteral("ink %1,%2 %3x%4")
                              .arg(ink.x())
                              .arg(ink.y())
                              .arg(ink.width())
                              .arg(ink.height());
    QVERIFY(!ink.isEmpty());
    // (100, 100) is the centre of the 200x200 label; slack allows for antialiasing at the glyph
    // edges.
    const int c = 100, slack = 2;
    if (side == "right")
      QVERIFY2(ink.left() >= c - slack && ink.bottom() <= c + slack && ink.width() > ink.height(),
               qPrintable(where));
    if (side == "up")
      QVERIFY2(ink.bottom() <= c + slack && ink.right() <= c + slack && ink.height() > ink.width(),
               qPrintable(where));
    if (side == "left")
      QVERIFY2(ink.right() <= c + slack && ink.top() >= c - slack && ink.width() > ink.height(),
               qPrintable(where));
    if (side == "top-left")
      QVERIFY2(ink.left() <= slack && ink.top() <= 10 && ink.width() > ink.height(),
               qPrintable(where));
  }

  // Each ring entry is the colour expected at diagonal pixel (i, i) from the corner: the border is
  // a 1-pixel WindowText line on the outside, and the sunken edge is Dark on the top left, placed
  // inside the border when both are on.
  void framesSurroundTheBackground_data() {
    QTest::addColumn<bool>("border");
    QTest::addColumn<bool>("sunken");
    QTest::addColumn<QList<int>>("ring"); // palette roles (-1: background) of pixels (i, i)
    QTest::newRow("none") << false << false << QList<int>{-1, -1, -1};
    QTest::newRow("border") << true << false << QList<int>{QPalette::WindowText, -1, -1};
    QTest::newRow("sunken") << false << true << QList<int>{QPalette::Dark, -1, -1};
    QTest::newRow("border outside the sunken edge")
        << true << true << QList<int>{QPalette::WindowText, QPalette::Dark, -1};
  }

  void framesSurroundTheBackground() {
    QFETCH(bool, border);
    QFETCH(bool, sunken);
    QFETCH(QList<int>, ring);
    platform::RecordingShell shell;
    CTextLabel label(shell);
    label.resize(60, 30);
    const QColor green(0, 128, 0);
    label.SetBkColor(green);
    label.SetBorder(border);
    label.SetSunken(sunken);

    const QImage image = Grab(label);
    for (int i = 0; i < ring.size(); ++i) {
      const QColor expected =
          ring[i] < 0 ? green : label.palette().color(QPalette::ColorRole(ring[i]));
      QCOMPARE(image.pixelColor(i, i).rgb(), expected.rgb());
    }
    if (sunken) {
      // The sunken edge's Light bottom-right pixel is the corner pixel (59, 29) on its own, and
      // moves in to (58, 28) when a border surrounds it.
      const int inset = border ? 1 : 0;
      QCOMPARE(image.pixelColor(59 - inset, 29 - inset).rgb(),
               label.palette().color(QPalette::Light).rgb());
    }
  }

  // Gradient, 3D text and frames are all turned on at sizes too small to hold them, and each size
  // is painted both with and without 45-degree rotation.
  void degenerateSizesPaintWithoutFault_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("frames");
    QTest::addColumn<QPoint>("probe");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("one pixel") << QSize(1, 1) << false << QPoint(0, 0) << QColor(255, 0, 0);
    // At 2x20 the border and sunken edge take up every column, so (0, 0) is the black border.
    QTest::newRow("frames leave no client area")
        << QSize(2, 20) << true << QPoint(0, 0) << QColor(0, 0, 0);
    // At 5x5, 1-pixel border plus 1-pixel edge on each side leaves 5 - 4 = 1 pixel, at (2, 2),
    // showing the red first gradient band.
    QTest::newRow("one pixel inside the frames")
        << QSize(5, 5) << true << QPoint(2, 2) << QColor(255, 0, 0);
  }

  void degenerateSizesPaintWithoutFault() {
    QFETCH(QSize, size);
    QFETCH(bool, frames);
    QFETCH(QPoint, probe);
    QFETCH(QColor, expected);
    platform::RecordingShell shell;
    CTextLabel label(shell);
    QPalette palette = label.palette();
    // Forcing WindowText to black is what makes the border pixel in the frames rows compare equal
    // to black.
    palette.setColor(QPalette::WindowText, kBlack);
    label.setPalette(palette);
    label.resize(size);
    label.SetBkColor(QColor(255, 0, 0), QColor(0, 0, 255), true);
    label.SetText(QStringLiteral("x"));
    label.Set3DText(true, true);
    label.SetBorder(frames);
    label.SetSunken(frames);
    for (const bool rotate : {false, true}) {
      label.SetRotationAngle(45, rotate);
      QCOMPARE(Grab(label).pixelColor(probe), expected);
    }
  }

  // With no colours set, the label paints its background from Button and its text from WindowText,
  // and reads them again after each palette change; (119, 29) is the far corner, clear of the
  // text.
  void defaultColoursFollowThePalette() {
    platform::RecordingShell shell;
    CTextLabel label(shell);
    label.resize(120, 30);
    label.SetFontSize(16);
    label.SetText(QStringLiteral("Titre"));
    QPalette palette = label.palette();
    palette.setColor(QPalette::Button, QColor(10, 20, 200));
    palette.setColor(QPalette::WindowText, QColor(250, 250, 0));
    label.setPalette(palette);
    QImage image = Grab(label);
    QCOMPARE(image.pixelColor(119, 29), QColor(10, 20, 200));
    QVERIFY(!BoxOf(image, [](QColor c) { return c == QColor(250, 250, 0); }).isEmpty());

    palette.setColor(QPalette::Button, QColor(0, 90, 0));
    label.setPalette(palette);
    QCOMPARE(Grab(label).pixelColor(119, 29), QColor(0, 90, 0));
  }

  void attachTakesThePlaceOfTheTemplateControl() {
    platform::DialogTemplate dialog;
    dialog.cx = 200;
    dialog.cy = 100;
    // 1008 is never attached and stays a QLabel; the other three use template styles whose effects
    // must carry over to the replacement.
    dialog.controls = {
        {1008, "Static", "Avant", 10, 0, 100, 8, {}},
        {1009, "Static", "Bienvenue", 10, 10, 150, 20, {"CENTER"}},
        {1010, "Static", "Ensuite", 10, 40, 100, 8, {"LEFTNOWORDWRAP"}},
        {1011, "Static", "Cach\xE9", 10, 60, 100, 8, {"CENTERIMAGE", "NOT VISIBLE"}},
    };
    QWidget page;
    QVERIFY(platform::DialogBuilder().BuildInto(dialog, page));
    platform::RecordingShell shell;

    for (const int id : {1009, 1010, 1011}) {
      QLabel* item = platform::FindControl<QLabel>(&page, id);
      QVERIFY(item);
      const QRect geometry = item->geometry();
      const QString text = item->text();
      const QFont font = item->font();
      const Qt::Alignment alignment = item->alignment();
      const bool hidden = item->isHidden();
      // The child index is recorded so that the replacement can be required to take the same place
      // in the page's child list.
      const qsizetype position = page.children().indexOf(item);

      CTextLabel* label = CTextLabel::Attach(item, shell);
      // Afterwards the id finds only the CTextLabel, so the QLabel is gone from the page.
      QCOMPARE(platform::FindControl<QLabel>(&page, id), nullptr);
      QCOMPARE(platform::FindControl<CTextLabel>(&page, id), label);
      QCOMPARE(label->parentWidget(), &page);
      QCOMPARE(label->geometry(), geometry);
      QCOMPARE(label->Text(), text);
      QCOMPARE(label->Font(), font);
      QCOMPARE(label->TextAlignment(), alignment);
      QCOMPARE(label->isHidden(), hidden);
      QCOMPARE(page.children().indexOf(label), position);
    }
    QCOMPARE(platform::FindControl<CTextLabel>(&page, 1011)->isHidden(), true);
    // The template gives the text as bytes, and the attached label must end up with this Unicode
    // string.
    QCOMPARE(platform::FindControl<CTextLabel>(&page, 1011)->Text(), QStringLiteral("Cach\u00e9"));
  }
};

// QTEST_MAIN provides main with a QApplication; the moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(TextLabelTest)
#include "TextLabelTest.moc"
