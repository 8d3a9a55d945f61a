/*
 * Checks the Qt side of platform's UI: dialog-unit and twip arithmetic, file filter conversion,
 * building Qt dialogs from dialog templates, message boxes, file dialogs, clipboard, printers,
 * Windows-1252 text, Qt translations, menus, keys, images and PDF files. The Recording* variants
 * are checked by what they store and return. Real Qt dialogs are driven by timers set before the
 * call that opens them, because that call does not return until the dialog closes. The PDF tests
 * run pdfinfo, pdffonts and pdftotext on the files written. cleanup() fails any test that leaves a
 * top-level window open.
 */
#include "platform/pdf/Writer.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/MessageLog.h"
#include "platform/ui/PdfFile.h"
#include "platform/ui/Printer.h"
#include "platform/ui/QtResources.h"
#include "platform/ui/QtText.h"
#include "tests/platform_ui/Documents.h"

#include <QApplication>
#include <QBuffer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <sys/stat.h>

#include <functional>

using namespace platform;
using test_documents::OldFileAt;
using test_documents::OwnPdfDocument;
using test_documents::TextDocument;

namespace {

// Runs check on the modal box that the next exec() opens, once the event loop is running.
void OnNextModal(std::function<void(QWidget*)> check) {
  // A zero-delay timer fires only once exec() of the modal box is running its event loop, so
  // activeModalWidget() is the box. A failed QVERIFY here only leaves the lambda, but QtTest still
  // records the failure.
  QTimer::singleShot(0, [check] {
    QWidget* modal = QApplication::activeModalWidget();
    QVERIFY(modal);
    check(modal);
  });
}

// Unpacks the rectangle into the template's x, y, cx and cy, all in dialog units.
ControlTemplate Control(int id, const char* className, const char* text, QRect r,
                        std::vector<std::string> styles = {}) {
  return {id, className, text, r.x(), r.y(), r.width(), r.height(), std::move(styles)};
}

} // namespace

// Returns only the program's standard output, after waiting up to 20 s; it is empty if the program
// cannot start.
QString Run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(20000);
  return QString::fromUtf8(process.readAllStandardOutput());
}

class UiTest : public QObject {
  Q_OBJECT

 private slots:
  // Every dialog or window a test opens must be closed or destroyed before it ends.
  void cleanup() { QVERIFY(QApplication::topLevelWidgets().isEmpty()); }

  // X pixels are units × baseX / 4 and Y pixels are units × baseY / 8, rounded half away from
  // zero. For 342 at 6x13, 342·6/4 = 513 and 342·13/8 = 555.75, which gives 556. For -1 at 6x12,
  // both give -1.5, which becomes -2.
  void dialogUnits_data() {
    QTest::addColumn<int>("units");
    QTest::addColumn<int>("baseX");
    QTest::addColumn<int>("baseY");
    QTest::addColumn<int>("pixelsX");
    QTest::addColumn<int>("pixelsY");
    QTest::newRow("zero") << 0 << 6 << 13 << 0 << 0;
    QTest::newRow("342 at 6x13") << 342 << 6 << 13 << 513 << 556;
    QTest::newRow("halves round up: 1 at 6x12") << 1 << 6 << 12 << 2 << 2;
    QTest::newRow("below half rounds down: 1 at 5x11") << 1 << 5 << 11 << 1 << 1;
    QTest::newRow("negative halves round away from zero") << -1 << 6 << 12 << -2 << -2;
    QTest::newRow("7 at 7x15") << 7 << 7 << 15 << 12 << 13;
  }
  void dialogUnits() {
    QFETCH(int, units);
    QFETCH(int, baseX);
    QFETCH(int, baseY);
    QFETCH(int, pixelsX);
    QFETCH(int, pixelsY);
    const DialogBaseUnits base{baseX, baseY};
    QCOMPARE(DialogXToPixels(units, base), pixelsX);
    QCOMPARE(DialogYToPixels(units, base), pixelsY);
  }

  // The first argument is the width of 52 letters. x is that width over 52 rounded half up, so
  // 338/52 = 6.5 gives 7. y is the height as given.
  void baseUnitsRoundTheAverageWidth() {
    QCOMPARE(BaseUnitsFromMetrics(52 * 6, 13).x, 6);      // exactly 6
    QCOMPARE(BaseUnitsFromMetrics(52 * 6 + 25, 13).x, 6); // 6.48
    QCOMPARE(BaseUnitsFromMetrics(52 * 6 + 26, 13).x, 7); // 6.5
    QCOMPARE(BaseUnitsFromMetrics(52 * 6 + 26, 13).y, 13);
  }

  // Pixels are twips × dpi / 1440 rounded, so 15 twips at 96 dpi make one pixel. 7 gives 0.47,
  // which rounds to 0, and 8 gives 0.53, which rounds to 1.
  void twips_data() {
    QTest::addColumn<int>("twips");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("pixels");
    QTest::newRow("1440 at 96") << 1440 << 96 << 96;
    QTest::newRow("15 per pixel") << 15 << 96 << 1;
    QTest::newRow("7 rounds down") << 7 << 96 << 0;
    QTest::newRow("8 rounds up") << 8 << 96 << 1;
    QTest::newRow("9000 at 96") << 9000 << 96 << 600;
    QTest::newRow("1440 at 120") << 1440 << 120 << 120;
  }
  void twips() {
    QFETCH(int, twips);
    QFETCH(int, dpi);
    QFETCH(int, pixels);
    QCOMPARE(TwipsToPixels(twips, dpi), pixels);
    // The reverse conversion is checked only where it is exact: at 96 dpi with a multiple of 15
    // twips.
    if (dpi == 96 && twips % 15 == 0) QCOMPARE(PixelsToTwips(pixels, dpi), twips);
  }

  // A Windows filter is description|pattern pairs ending with an empty description. Patterns split
  // on ';' and are trimmed, *.* becomes *, and a description with no pattern, or an empty pattern,
  // produces no Qt filter.
  void nameFilters_data() {
    QTest::addColumn<QString>("windows");
    QTest::addColumn<QStringList>("qt");
    QTest::newRow("bitmap and all files")
        << "Images Bitmap|*.bmp|Tous les fichiers|*.*||"
        << QStringList{"Images Bitmap (*.bmp)", "Tous les fichiers (*)"};
    QTest::newRow("several patterns")
        << "Pages HTML|*.htm;*.html|" << QStringList{"Pages HTML (*.htm *.html)"};
    QTest::newRow("no terminator") << "Texte|*.txt" << QStringList{"Texte (*.txt)"};
    QTest::newRow("stops at the empty description")
        << "Texte|*.txt||Autre|*.dat" << QStringList{"Texte (*.txt)"};
    QTest::newRow("pattern missing") << "Données" << QStringList{};
    QTest::newRow("empty pattern dropped") << "Vide||" << QStringList{};
    QTest::newRow("blanks around patterns")
        << "Données Mentiva| *.dat ; *.old |"
        << QStringList{QString::fromUtf8("Données Mentiva (*.dat *.old)")};
    QTest::newRow("empty") << "" << QStringList{};
  }
  void nameFilters() {
    QFETCH(QString, windows);
    QFETCH(QStringList, qt);
    // toLatin1 makes the single-byte text the conversion expects; for é, Latin-1 and Windows-1252
    // have the same byte.
    QCOMPARE(QtNameFilters(windows.toLatin1().toStdString()), qt);
  }

  // Dialog and control sizes come from the base units of the dialog's own font, which is why the
  // test reads the font back after building.
  void builderPlacesControlsFromTheFontsBaseUnits() {
    DialogTemplate t;
    t.cx = 342;
    t.cy = 181;
    t.caption = "Colorohm";
    t.styles = {"MINIMIZEBOX"};
    t.controls = {Control(1000, "msctls_trackbar32", "", {40, 54, 20, 95}, {"VERT", "NOTICKS"}),
                  Control(1012, "Edit", "", {33, 154, 34, 13}, {"BORDER", "AUTOHSCROLL"}),
                  Control(1100, "Static", "Internet :", {17, 165, 30, 8})};
    DialogBuilder builder;
    std::string error;
    const auto dialog = builder.Build(t, nullptr, &error);
    QCOMPARE(error, std::string());

    // Base units computed here from the metrics, independently of the builder.
    const QFontMetrics metrics(dialog->font());
    // (width / 26 + 1) / 2 in integers is the 52-letter average rounded half up. A 338-pixel width
    // gives 13, then 7.
    const int baseX =
        (metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 26 +
         1) /
        2;
    const int baseY = metrics.height();
    QVERIFY(baseX > 0 && baseY > 0);
    // Converts a rectangle the same way as DialogXToPixels and DialogYToPixels, so the expected
    // geometry does not depend on the builder's code.
    auto px = [&](int x, int y, int cx, int cy) {
      return QRect(qRound(x * baseX / 4.0), qRound(y * baseY / 8.0), qRound(cx * baseX / 4.0),
                   qRound(cy * baseY / 8.0));
    };
    QCOMPARE(dialog->font().pointSize(), 8);
    QCOMPARE(dialog->size(), px(0, 0, 342, 181).size());
    // Equal minimum and maximum sizes mean the user cannot resize the dialog.
    QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
    QVERIFY(dialog->windowFlags() & Qt::WindowMinimizeButtonHint);
    QCOMPARE(dialog->windowTitle(), QString("Colorohm"));
    QCOMPARE(FindControl<QSlider>(dialog.get(), 1000)->geometry(), px(40, 54, 20, 95));
    QCOMPARE(FindControl<QLineEdit>(dialog.get(), 1012)->geometry(), px(33, 154, 34, 13));
    QCOMPARE(FindControl<QLabel>(dialog.get(), 1100)->geometry(), px(17, 165, 30, 8));
    // FindControl returns null when the id exists but the widget is of another type.
    QVERIFY(!FindControl<QLineEdit>(dialog.get(), 1000)); // wrong type
    QVERIFY(!FindControl<QWidget>(dialog.get(), 4242));   // no such id
  }

  // Styles are accepted with or without their Windows prefix (VERT and TBS_VERT, GROUP and
  // WS_GROUP), and class names match in any case.
  void builderMakesEachClassWithItsStyles() {
    DialogTemplate t;
    t.cx = 200;
    t.cy = 200;
    t.controls = {
        Control(1, "msctls_trackbar32", "", {0, 0, 20, 95}, {"TBS_VERT", "NOTICKS"}),
        Control(2, "MSCTLS_TRACKBAR32", "", {0, 0, 100, 20}, {"AUTOTICKS", "TOP"}),
        Control(3, "ComboBox", "", {0, 0, 30, 80}, {"CBS_DROPDOWNLIST"}),
        Control(4, "ComboBox", "", {0, 0, 30, 80}, {"SIMPLE"}),
        Control(5, "Button", "Pour contacter les auteurs", {0, 0, 146, 39}, {"GROUPBOX"}),
        Control(6, "Button", "Un", {0, 0, 40, 10}, {"AUTORADIOBUTTON", "GROUP"}),
        Control(7, "Button", "Deux", {0, 0, 40, 10}, {"AUTORADIOBUTTON"}),
        Control(8, "Button", "Trois", {0, 0, 40, 10}, {"AUTORADIOBUTTON", "WS_GROUP"}),
        Control(9, "Button", "&Fermer", {0, 0, 65, 14}, {"DEFPUSHBUTTON"}),
        Control(10, "Button", "Case", {0, 0, 65, 14}, {"AUTO3STATE"}),
        Control(11, "Static", "&Nom :", {0, 0, 40, 8}),
        Control(12, "Edit", "\xe9t\xe9 \x80", {0, 0, 40, 12}, {"READONLY"}),
        Control(13, "Edit", "", {0, 0, 40, 40}, {"MULTILINE"}),
        Control(14, "SysListView32", "", {0, 0, 100, 50},
                {"REPORT", "SINGLESEL", "NOCOLUMNHEADER"}),
        Control(15, "SysTreeView32", "", {0, 0, 100, 50}, {"LINESATROOT"}),
        Control(16, "msctls_progress32", "", {0, 0, 100, 10}),
        Control(17, "Static", "", {0, 0, 100, 1}, {"SS_ETCHEDHORZ"}),
        Control(18, "Button", "Cach\xe9", {0, 0, 40, 10}, {"NOT", "WS_VISIBLE", "DISABLED"}),
        Control(19, "Static", "Fin &&", {0, 0, 40, 8}, {"CENTER"}),
    };
    DialogBuilder builder;
    std::string error;
    const auto dialog = builder.Build(t, nullptr, &error);
    QCOMPARE(error, std::string());
    QWidget* d = dialog.get();

    auto* vertical = FindControl<QSlider>(d, 1);
    QCOMPARE(vertical->orientation(), Qt::Vertical);
    QCOMPARE(vertical->tickPosition(), QSlider::NoTicks);
    // A vertical slider is drawn inverted so its minimum sits at the top.
    QVERIFY(vertical->invertedAppearance()); // minimum at the top, as on Windows
    auto* horizontal = FindControl<QSlider>(d, 2);
    QCOMPARE(horizontal->orientation(), Qt::Horizontal);
    QCOMPARE(horizontal->tickPosition(), QSlider::TicksAbove);
    QCOMPARE(horizontal->tickInterval(), 1);
    QVERIFY(!horizontal->invertedAppearance());

    auto* dropDown = FindControl<QComboBox>(d, 3);
    QVERIFY(!dropDown->isEditable());
    // A drop-down list takes its own height, while a SIMPLE combo box keeps the template's 80
    // units.
    QCOMPARE(dropDown->height(), dropDown->sizeHint().height()); // not the 80 units of the list
    auto* simple = FindControl<QComboBox>(d, 4);
    QVERIFY(simple->isEditable());
    QCOMPARE(simple->height(), DialogYToPixels(80, BaseUnitsOf(d->font())));

    auto* group = FindControl<QGroupBox>(d, 5);
    QCOMPARE(group->title(), QString("Pour contacter les auteurs"));
    // The group box lets clicks pass through and is the first child, so the controls drawn inside
    // it stay on top and clickable.
    QVERIFY(group->testAttribute(Qt::WA_TransparentForMouseEvents));
    QCOMPARE(d->children().indexOf(group), 0); // lowest in the stacking order

    auto* one = FindControl<QRadioButton>(d, 6);
    auto* two = FindControl<QRadioButton>(d, 7);
    auto* three = FindControl<QRadioButton>(d, 8);
    // GROUP (or WS_GROUP) starts a new radio group, so Un and Deux share one group and Trois
    // starts another. Checking Trois leaves Un checked, while checking Deux unchecks it.
    QVERIFY(one->group() && one->group() == two->group());
    QVERIFY(three->group() && three->group() != one->group());
    one->setChecked(true);
    three->setChecked(true);
    QVERIFY(one->isChecked()); // another group: still checked
    two->setChecked(true);
    QVERIFY(!one->isChecked());

    QVERIFY(FindControl<QPushButton>(d, 9)->isDefault());
    QVERIFY(FindControl<QCheckBox>(d, 10)->isTristate());
    // A label with a mnemonic becomes the buddy of the control that follows it in the template.
    QCOMPARE(FindControl<QLabel>(d, 11)->buddy(), FindControl<QWidget>(d, 12));
    auto* edit = FindControl<QLineEdit>(d, 12);
    // The template text is Windows-1252 and arrives as Unicode.
    QCOMPARE(edit->text(), QString::fromUtf8("été €"));
    QVERIFY(edit->isReadOnly());
    // No BORDER style was given, so the edit has no frame, unlike control 1012 in the previous
    // test.
    QVERIFY(!edit->hasFrame());
    QVERIFY(FindControl<QPlainTextEdit>(d, 13));
    auto* list = FindControl<QTreeWidget>(d, 14);
    QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
    QVERIFY(list->isHeaderHidden());
    QVERIFY(!list->rootIsDecorated());
    QVERIFY(FindControl<QTreeWidget>(d, 15)->rootIsDecorated());
    QVERIFY(!FindControl<QProgressBar>(d, 16)->isTextVisible());
    QCOMPARE(FindControl<QFrame>(d, 17)->frameShape(), QFrame::HLine);
    auto* hidden = FindControl<QPushButton>(d, 18);
    // NOT WS_VISIBLE removes the visible style, so the control starts hidden; DISABLED makes it
    // disabled.
    QVERIFY(hidden->isHidden());
    QVERIFY(!hidden->isEnabled());
    auto* last = FindControl<QLabel>(d, 19);
    // "&&" is a literal ampersand.
    QCOMPARE(last->text(), QString("Fin &")); // no control follows: the mnemonic is dropped
    QCOMPARE(last->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  }

  // Registered classes are matched regardless of case. An unknown class makes BuildInto return
  // false with an error naming the class and control id, yet the other controls are still built.
  void builderUsesRegisteredClassesAndReportsUnknownOnes() {
    DialogTemplate t;
    t.cx = 342;
    t.cy = 181;
    t.controls = {Control(1047, "WndDirectUI", "", {221, 0, 121, 181}, {"TABSTOP"}),
                  Control(2000, "SysIPAddress32", "", {0, 0, 50, 12})};
    DialogBuilder builder;
    const ControlTemplate* seen = nullptr;
    builder.RegisterClass("wnddirectui", [&](const ControlTemplate& c, QWidget* parent) {
      seen = &c;
      auto* bar = new QLabel("side bar", parent);
      bar->setObjectName("sideBar");
      return bar;
    });
    QWidget host;
    std::string error;
    QVERIFY(!builder.BuildInto(t, host, &error));
    QCOMPARE(error, std::string("unknown window class \"SysIPAddress32\" (control 2000)"));
    QVERIFY(seen && seen->id == 1047);
    auto* bar = FindControl<QLabel>(&host, 1047);
    QVERIFY(bar);
    QCOMPARE(bar->objectName(), QString("sideBar"));
    // The builder places the factory's widget itself, using the template rectangle, so the factory
    // need not position it.
    QCOMPARE(bar->geometry(), DialogRectToPixels(221, 0, 121, 181, BaseUnitsOf(host.font())));
    QCOMPARE(ControlIdOf(FindControl<QWidget>(&host, 2000)), 2000); // placeholder keeps the id
  }

  // Recorded answers are used in order. Once the queue is empty, the answer is the default button,
  // counted from 0, so 2 in Yes/No/Cancel gives Cancel. The final true field is recorded as
  // topmost.
  void recordingMessageBoxesRecordAndAnswer() {
    RecordingMessageBoxes boxes;
    boxes.answers = {MessageAnswer::No};
    Message question{"C'est la premi\xe8re fois", "Colorohm", MessageButtons::YesNo,
                     MessageIcon::Question,       0,          true};
    QCOMPARE(boxes.Show(question), MessageAnswer::No);
    QCOMPARE(boxes.Show(question), MessageAnswer::Yes); // queue empty: the default button
    Message error{"Une erreur", "Colorohm", MessageButtons::YesNoCancel, MessageIcon::Stop, 2};
    QCOMPARE(boxes.Show(error), MessageAnswer::Cancel);
    error.defaultButton = 7; // out of range: the first button, as Windows does
    QCOMPARE(boxes.Show(error), MessageAnswer::Yes);
    QCOMPARE(boxes.shown.size(), size_t(4));
    QCOMPARE(boxes.shown[0].text, std::string("C'est la premi\xe8re fois"));
    QVERIFY(boxes.shown[0].topmost);
    QCOMPARE(boxes.shown[2].buttons, MessageButtons::YesNoCancel);
  }

  // The text stays plain, so the tags show literally. Exclamation maps to Qt's warning icon, and
  // default button 1 is No.
  void qtMessageBoxShowsTheButtonsAndReturnsTheOneClicked() {
    OnNextModal([](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      QVERIFY(box);
      QCOMPARE(box->text(), QString::fromUtf8("Vérifiez <b>ceci</b>"));
      QCOMPARE(box->textFormat(), Qt::PlainText);
      QCOMPARE(box->windowTitle(), QString("Tallyra"));
      QCOMPARE(box->icon(), QMessageBox::Warning);
      QCOMPARE(box->buttons().size(), 3);
      QCOMPARE(box->standardButton(box->defaultButton()), QMessageBox::No);
      box->button(QMessageBox::Cancel)->click();
    });
    QtMessageBoxes boxes;
    const Message message{"V\xe9rifiez <b>ceci</b>", "Tallyra", MessageButtons::YesNoCancel,
                          MessageIcon::Exclamation, 1};
    QCOMPARE(boxes.Show(message), MessageAnswer::Cancel);
  }

  // A box without owner carried a generic icon while the program's window in front had its own.
  void qtMessageBoxWithoutOwnerCarriesTheProgramsIcon() {
    QPixmap picture(16, 16);
    picture.fill(Qt::red);
    QWidget program;
    program.setWindowIcon(QIcon(picture));
    program.show();
    program.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&program));
    QImage shown;
    OnNextModal([&](QWidget* modal) {
      shown = modal->windowIcon().pixmap(16, 16).toImage();
      static_cast<QMessageBox*>(modal)->button(QMessageBox::Ok)->click();
    });
    QtMessageBoxes boxes;
    QCOMPARE(boxes.Show({"Texte", "Colorohm"}), MessageAnswer::Ok);
    QCOMPARE(shown.pixelColor(8, 8), QColor(Qt::red));
  }

  // The request's fields are title, filter, initial folder, initial name, default extension and
  // whether to confirm overwrites. Typing "resistance" returns the name with the default extension
  // "bmp" added.
  void qtSaveDialogAppliesTheRequest() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    OnNextModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      QVERIFY(dialog);
      QCOMPARE(dialog->windowTitle(), QString::fromUtf8("Enregistrer l'image de la résistance"));
      QCOMPARE(dialog->nameFilters(),
               (QStringList{"Images Bitmap (*.bmp)", "Tous les fichiers (*)"}));
      QCOMPARE(dialog->directory().absolutePath(), dir.path());
      QVERIFY(!dialog->testOption(QFileDialog::DontConfirmOverwrite));
      dialog->selectFile("resistance");
      static_cast<QDialog*>(dialog)->accept();
    });
    QtFileDialogs dialogs;
    FileDialogRequest request{"Enregistrer l'image de la r\xe9sistance",
                              "Images Bitmap|*.bmp|Tous les fichiers|*.*||",
                              dir.path().toStdString(),
                              "",
                              "bmp",
                              true};
    QCOMPARE(QString::fromStdString(dialogs.Save(request)), dir.filePath("resistance.bmp"));
  }

  // A cancelled dialog gives an empty path.
  void qtOpenDialogCancelledGivesEmpty() {
    OnNextModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    QtFileDialogs dialogs;
    QCOMPARE(dialogs.Open({"Ouvrir",
                           "Donn\xe9"
                           "es|*.dat||",
                           "/", "", "", true}),
             std::string());
  }

  // Each message one line, appended, with its line breaks written "\\n"; the default answer.
  void messageLogAppendsOneLinePerMessage() {
    QTemporaryDir folder;
    const std::string path = folder.filePath("messages.txt").toStdString();
    platform::MessageLog log(path);
    const platform::Message first{.text = "Premi\xE8re ligne\r\nSeconde",
                                  .caption = "KavelRepair",
                                  .buttons = platform::MessageButtons::YesNoCancel,
                                  .icon = platform::MessageIcon::Stop};
    // The log answers as if the default button had been pressed.
    QCOMPARE(log.Show(first), platform::DefaultAnswerOf(first));
    log.Show({.text = "Fin", .caption = "KavelUpdate"});
    QFile file(QString::fromStdString(path));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(),
             QByteArray("Stop YesNoCancel KavelRepair: Premi\xE8re ligne\\nSeconde\n"
                        "None Ok KavelUpdate: Fin\n"));
  }

  // An empty answer queue gives an empty path, as a cancel would. Each call is recorded with
  // whether it was a save.
  void recordingFileDialogsAnswerFromTheScript() {
    RecordingFileDialogs dialogs;
    dialogs.answers = {"/tmp/a.txt"};
    QCOMPARE(dialogs.Save({"Exporter", "Texte|*.txt||", "/tmp", "mt", "txt", false}),
             std::string("/tmp/a.txt"));
    QCOMPARE(dialogs.Open({"Ouvrir", "", "", "", "", true}), std::string()); // queue empty: cancel
    QCOMPARE(dialogs.calls.size(), size_t(2));
    QVERIFY(dialogs.calls[0].save && !dialogs.calls[0].request.confirmOverwrite);
    QVERIFY(!dialogs.calls[1].save);
  }

  // Setting text after an image drops the image, and the reverse holds too, both for the recording
  // clipboard and for the system one. writes counts both calls.
  void clipboardsKeepOnlyTheLastFormat() {
    RecordingClipboard recording;
    QImage image(80, 34, QImage::Format_RGB32);
    image.fill(Qt::red);
    recording.SetImage(image);
    recording.SetText("4,7 kOhms \xe0 5 %");
    QVERIFY(!recording.image);
    QCOMPARE(*recording.text, std::string("4,7 kOhms \xe0 5 %"));
    QCOMPARE(recording.writes, 2);

    QtClipboard clipboard;
    clipboard.SetImage(image);
    clipboard.SetText("4,7 kOhms \xe0 5 %");
    QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromUtf8("4,7 kOhms à 5 %"));
    QVERIFY(QGuiApplication::clipboard()->image().isNull());
    clipboard.SetImage(image);
    QCOMPARE(QGuiApplication::clipboard()->image().pixelColor(1, 1), QColor(Qt::red));
  }

  // Each page is painted onto its own image of pageSize, starting white. When unavailable, Print
  // returns false without calling the painter, so calls stays at 2.
  void recordingPrinterKeepsThePaintedPages() {
    RecordingPrinter printer;
    printer.pageSize = QSize(100, 60);
    int calls = 0;
    const PagePainter paint = [&](QPainter& painter, int page, const QRect& rect) {
      ++calls;
      QCOMPARE(rect, QRect(0, 0, 100, 60));
      painter.fillRect(QRect(50, 50, 10, 10), page == 0 ? Qt::black : Qt::blue);
    };
    QVERIFY(printer.Print("Colorohm", 2, paint));
    QCOMPARE(printer.documents.size(), size_t(1));
    QCOMPARE(printer.documents[0].name, std::string("Colorohm"));
    QCOMPARE(printer.documents[0].pages.size(), size_t(2));
    QCOMPARE(printer.documents[0].pages[0].pixelColor(55, 55), QColor(Qt::black));
    QCOMPARE(printer.documents[0].pages[1].pixelColor(55, 55), QColor(Qt::blue));
    QCOMPARE(printer.documents[0].pages[1].pixelColor(5, 5), QColor(Qt::white));

    printer.available = false;
    QVERIFY(!printer.Print("Colorohm", 1, paint));
    QCOMPARE(printer.documents.size(), size_t(1));
    QCOMPARE(calls, 2);
  }

  // Characters outside Windows-1252 become '?'. The explicit length keeps the embedded NUL.
  void textsCrossAsWindows1252() {
    QCOMPARE(ToQt("\x80 \x9c\xe9 \x81"), QString::fromUtf8("€ œé \u0081"));
    QCOMPARE(FromQt(QString::fromUtf8("€ œé Ω")), std::string("\x80 \x9c\xe9 ?"));
    QCOMPARE(ToQt(std::string_view("a\0b", 3)).size(), 3);
  }

  // UseQtLanguage returns true once it has installed a translation for Qt's own texts.
  void qtTextsAreFrenchOnceInstalled() {
    QVERIFY(UseQtLanguage("fr"));
    OnNextModal([](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      QVERIFY(box);
      QCOMPARE(box->button(QMessageBox::Yes)->text(), QString("&Oui"));
      QCOMPARE(box->button(QMessageBox::No)->text(), QString("&Non"));
      box->button(QMessageBox::No)->click();
    });
    QtMessageBoxes boxes;
    QCOMPARE(
        boxes.Show({"Vider la liste ?", "Tallyra", MessageButtons::YesNo, MessageIcon::Question}),
        MessageAnswer::No);

    // Read while the dialog is open, checked once it has closed, so a mismatch cannot leave it
    // open.
    bool nonNative = false;
    QStringList labels;
    // Values are only collected here; the dialog is rejected either way, and the checks run after
    // Open returns.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      // Qt's own file dialog is needed for its labels to be read and translated.
      nonNative = dialog->testOption(QFileDialog::DontUseNativeDialog);
      for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
        const auto* label = dialog->findChild<QLabel*>(name);
        labels << (label ? label->text() : QString());
      }
      if (const auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox")) {
        for (const auto role : {QDialogButtonBox::Open, QDialogButtonBox::Cancel})
          labels << (buttons->button(role) ? buttons->button(role)->text() : QString());
      }
      dialog->reject();
    });
    QtFileDialogs dialogs;
    QCOMPARE(dialogs.Open({"Importer",
                           "Donn\xe9"
                           "es|*.dat||",
                           "/", "", "", true}),
             std::string());
    QVERIFY(nonNative);
    QCOMPARE(labels,
             (QStringList{QString::fromUtf8("Voir dans :"), QString::fromUtf8("&Nom de fichier :"),
                          QString::fromUtf8("Fichiers de type :"), "&Ouvrir", "Annuler"}));

    QLineEdit field;
    const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions()) texts << action->text();
    // The context menu comes from Qt itself, so its French texts show that the translation also
    // covers widgets.
    QVERIFY2(texts.first().startsWith("&Annuler") &&
                 !texts.filter(QRegularExpression("^Cop&ier")).isEmpty(),
             qPrintable(texts.join('|')));

    // Qt's own English again; a language Qt has no translation for gives English too.
    QVERIFY(!UseQtLanguage("en"));
    QMessageBox english;
    english.setStandardButtons(QMessageBox::Yes);
    QCOMPARE(english.button(QMessageBox::Yes)->text(), QString("&Yes"));
    QVERIFY(UseQtLanguage("fr"));
    // An unknown language returns false and also removes the French translation loaded before.
    QVERIFY(!UseQtLanguage("xx"));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QString("&Yes"));
  }

  // The callback decides, for each command id, whether that menu entry is enabled.
  void menusAndKeysFromResources() {
    Menu resource;
    MenuItem sub;
    sub.text = "&S\xe9rie";
    sub.popup = true;
    sub.items = {MenuItem{}, MenuItem{}};
    sub.items[0].text = "E12";
    sub.items[0].id = 40012;
    sub.items[1].separator = true;
    MenuItem top;
    top.text = "Copier";
    top.id = 32771;
    top.checked = true;
    MenuItem grey;
    grey.text = "Imprimer";
    grey.id = 32772;
    grey.grayed = true;
    resource.items = {top, sub, grey};
    // The separator and the submenu are built too, so the top level has three actions.
    const auto menu = BuildMenu(resource, [](int id) { return id != 40012; });
    QCOMPARE(menu->actions().size(), 3);
    QCOMPARE(menu->actions()[1]->text(), QString::fromUtf8("&Série"));
    QVERIFY(FindCommand(*menu, 32771)->isChecked());
    QVERIFY(!FindCommand(*menu, 32772)->isEnabled()); // grey in the resource
    QVERIFY(!FindCommand(*menu, 40012)->isEnabled()); // not answered by the window
    // FindCommand searches submenus as well, and each action keeps its command id in data().
    QCOMPARE(FindCommand(*menu, 40012)->data().toInt(), 40012);
    QVERIFY(!FindCommand(*menu, 1));

    // The fields are the key code, Ctrl, Shift, Alt and a final flag; 0x71 is the Windows key code
    // for F2.
    QCOMPARE(KeySequenceOf({'C', true, false, false, 1}), QKeySequence("Ctrl+C"));
    QCOMPARE(KeySequenceOf({'4', false, false, true, 1}), QKeySequence("Alt+4"));
    QCOMPARE(KeySequenceOf({0x71, false, true, false, 1}), QKeySequence("Shift+F2"));
    QVERIFY(KeySequenceOf({0x2E, true, false, false, 1}).isEmpty()); // Delete: no counterpart here
  }

  // FromQColor turns any colour spec into RGB, so an HSV colour comes back as its RGB components.
  void coloursAndImagesFromResources() {
    QCOMPARE(ToQColor({136, 109, 72}), QColor(136, 109, 72));
    QCOMPARE(FromQColor(QColor::fromHsv(240, 255, 192)), (Rgb{0, 0, 192}));
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 192));
    // The same decoding handles PNG, BMP and ICO bytes, giving the size and pixels of the image
    // saved.
    for (const char* format : {"PNG", "BMP", "ICO"}) {
      QByteArray saved;
      QBuffer buffer(&saved);
      QVERIFY(image.save(&buffer, format));
      const std::string bytes = saved.toStdString();
      QCOMPARE(ImageOf(bytes).size(), QSize(3, 2));
      QCOMPARE(ImageOf(bytes).pixelColor(2, 1), QColor(0, 0, 192));
      QVERIFY(!IconOf(bytes).isNull());
    }
    QVERIFY(ImageOf("not an image").isNull());
    QVERIFY(IconOf("").isNull());
    QVERIFY(IconOf("not an image").isNull());
  }

  // A bitmap kept decoded shows exactly as its PNG does, half-transparent pixels included.
  void rawImagesShowAsTheirPng() {
    QImage image(5, 3, QImage::Format_ARGB32);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x)
        image.setPixelColor(x, y, QColor(50 * x, 90 * y, 200, 60 * x + 10));
    QByteArray png;
    QBuffer buffer(&png);
    QVERIFY(image.save(&buffer, "PNG"));
    const QImage decoded = ImageOf(png.toStdString());
    const std::string raw = RawImageOf(decoded);
    const QImage fromRaw = ImageOf(raw);
    // The raw form comes back premultiplied, so it is compared with the decoded PNG converted to
    // the same format.
    QCOMPARE(fromRaw, decoded.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    QCOMPARE(QPixmap::fromImage(fromRaw).toImage(), QPixmap::fromImage(decoded).toImage());
    QCOMPARE(IconOf(raw).pixmap(5, 3).toImage(), IconOf(png.toStdString()).pixmap(5, 3).toImage());
    // Raw bytes one short of the full length are rejected as a null image.
    QVERIFY(ImageOf(raw.substr(0, raw.size() - 1)).isNull());
    QVERIFY(RawImageOf(QImage()).empty());
  }

  // This runs only on a machine without a default printer; Print must then fail before it paints.
  void qtPrinterWithoutAPrinterPrintsNothing() {
    if (!QPrinterInfo::defaultPrinter().isNull()) QSKIP("this machine has a default printer");
    QtPrinter printer;
    bool painted = false;
    QVERIFY(!printer.Print("Colorohm", 1, [&](QPainter&, int, const QRect&) { painted = true; }));
    QVERIFY(!painted);
  }

  // Without a printer, the dialog still prints, as a PDF kept in documents.
  void recordingPrinterDialogDrawsOnlyWhenAccepted() {
    RecordingPrinter printer;
    printer.available = false; // the dialog prints to a file without a default printer
    int drawn = 0;
    QCOMPARE(printer.PrintWithDialog("Graphique", TextDocument("page", &drawn), nullptr),
             DialogPrint::Printed);
    QCOMPARE(printer.dialogsShown, 1);
    QCOMPARE(drawn, 1);
    QCOMPARE(printer.documents.size(), size_t(1));
    QVERIFY(printer.documents[0].pdf.starts_with("%PDF"));
    QVERIFY(!printer.available);

    // A refused dialog draws nothing and stores nothing, but still counts as shown.
    printer.dialogAccepts = false;
    QCOMPARE(printer.PrintWithDialog("Graphique", TextDocument("page", &drawn), nullptr),
             DialogPrint::Cancelled);
    QCOMPARE(printer.dialogsShown, 2);
    QCOMPARE(drawn, 1);
    QCOMPARE(printer.documents.size(), size_t(1));
  }

  // The painter runs once and draws all three pages itself, so drawn is 1 while the text appears
  // three times.
  void pdfFileCarriesItsTitleAuthorAndFonts() {
    QTemporaryDir dir;
    const std::string path = dir.filePath("notes.pdf").toStdString();
    int drawn = 0;
    QVERIFY(WritePdfFile(path, {"R\xE9sultats", "Tallyra"}, TextDocument("Élève 12", &drawn, 3)));
    QCOMPARE(drawn, 1);
    const QString info = Run("pdfinfo", {QString::fromStdString(path)});
    QVERIFY2(info.contains(QRegularExpression("Title: +Résultats\n")), qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression("Author: +Tallyra\n")), qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression("Pages: +3\n")), qPrintable(info));
    QVERIFY2(!info.contains("Syntax Error"), qPrintable(info));
    const QString fonts = Run("pdffonts", {QString::fromStdString(path)});
    // The first two lines of pdffonts output are headers. Each remaining font row must read yes in
    // its embedded column.
    const QStringList rows = fonts.split('\n', Qt::SkipEmptyParts).mid(2);
    QVERIFY2(!rows.isEmpty(), qPrintable(fonts));
    for (const QString& row : rows) {
      QVERIFY2(row.contains(QRegularExpression(" yes +(yes|no) +(yes|no) ")), qPrintable(fonts));
    }
    QCOMPARE(Run("pdftotext", {QString::fromStdString(path), "-"}).count(QString("Élève 12")), 3);
  }

  // A document that fails half way, or a folder that cannot take the file, leaves the old file.
  void pdfFileIsReplacedWholeOrNotAtAll() {
    QTemporaryDir dir;
    const QString path = dir.filePath("notes.pdf");
    QVERIFY(OldFileAt(path));
    QFile old(path);
    std::string error;
    const DocumentPainter failing = [](QPagedPaintDevice& device) {
      QPainter painter(&device);
      painter.drawText(100, 100, "moitié");
      return false;
    };
    QVERIFY(!WritePdfFile(path.toStdString(), {"Notes", "Tallyra"}, failing, &error));
    QVERIFY(!error.empty());
    QVERIFY(!WritePdfFile(dir.filePath("absent/notes.pdf").toStdString(), {"Notes", "Tallyra"},
                          TextDocument("x", nullptr), &error));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("ancien"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"notes.pdf"});
  }

  // A document's own PDF, written for QPdfWriter's A4 page at 300 dpi, replaces the file (a new
  // file, not the old one rewritten) or, when it fails, leaves it as it was; the recording printer
  // keeps it too. The document is never drawn.
  void documentsOwnPdfReplacesTheFileWholeOrNotAtAll() {
    QTemporaryDir dir;
    const QString path = dir.filePath("notes.pdf");
    QVERIFY(OldFileAt(path));
    QFile old(path);
    const auto inode = [&path] {
      struct stat status {};
      return ::stat(path.toLocal8Bit().constData(), &status) == 0 ? status.st_ino : ino_t{0};
    };
    const ino_t first = inode();
    int drawn = 0;
    PdfTarget target;
    std::string error;
    // The document writes half its bytes, then fails on the second half, so a partly written PDF
    // must not reach the file.
    QVERIFY(!WritePdfFile(path.toStdString(), {"Notes", "Tallyra"},
                          OwnPdfDocument("%PDF-1.4 à moitié", &target, &drawn, true), &error));
    QVERIFY(!error.empty());
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("ancien"));
    old.close();
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"notes.pdf"});

    QVERIFY(WritePdfFile(path.toStdString(), {"R\xE9sultats", "Tallyra"},
                         OwnPdfDocument("%PDF-1.4 entier", &target, &drawn), &error));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("%PDF-1.4 entier"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"notes.pdf"});
    QVERIFY(inode() != first);
    QCOMPARE(drawn, 0);
    QCOMPARE(target.title, std::string("R\xE9sultats"));
    QCOMPARE(target.author, std::string("Tallyra"));
    QCOMPARE(target.resolution, 300);
    QVERIFY(!target.grayscale);
    QBuffer buffer;
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(300);
    // The target's layout must match a QPdfWriter set to A4 at 300 dpi: 595 × 842 points for the
    // full page.
    QCOMPARE(target.layout.paintRectPixels(300), writer.pageLayout().paintRectPixels(300));
    QCOMPARE(target.layout.fullRectPoints(), QRectF(0, 0, 595, 842));

    RecordingPrinter printer;
    QVERIFY(printer.PrintDocument("Notes", OwnPdfDocument("%PDF-1.4 papier", &target, &drawn)));
    QCOMPARE(printer.documents.size(), std::size_t{1});
    // direct marks a document whose own PDF was kept as written, without drawing it.
    QVERIFY(printer.documents[0].direct);
    QCOMPARE(printer.documents[0].pdf, std::string("%PDF-1.4 papier"));
    QCOMPARE(drawn, 0);
  }

  // ".pdf" is added unless the name already ends with that extension in any case. A dot in a
  // folder name or a leading dot does not count as an extension, and a trailing dot is completed
  // to ".pdf".
  void pdfExtensionIsAddedToANameWithout_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("bare") << "/tmp/notes"
                          << "/tmp/notes.pdf";
    QTest::newRow("pdf") << "/tmp/notes.pdf"
                         << "/tmp/notes.pdf";
    QTest::newRow("other") << "/tmp/notes.PDF"
                           << "/tmp/notes.PDF";
    QTest::newRow("dotted folder") << "/tmp/v1.2/notes"
                                   << "/tmp/v1.2/notes.pdf";
    QTest::newRow("hidden") << "/tmp/.notes"
                            << "/tmp/.notes.pdf";
    QTest::newRow("trailing dot") << "/tmp/notes."
                                  << "/tmp/notes.pdf";
  }
  void pdfExtensionIsAddedToANameWithout() {
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QCOMPARE(QString::fromStdString(WithPdfExtension(typed.toStdString())), written);
  }
};

QTEST_MAIN(UiTest)
#include "UiTest.moc"
