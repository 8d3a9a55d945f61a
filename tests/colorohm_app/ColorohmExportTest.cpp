/*
 * Tests the calculator's export, printing, link, tool, help, options and About behaviour against
 * recorded outside services. Each test builds a Program, which owns a temporary folder, a registry
 * store inside it and a CColorohmApp whose Services point at recording shell, clipboard, file
 * dialogs, printer and help objects. A test drives the app through commands, dialogs or key and
 * mouse events, then checks what those recorders captured and what appeared on disk. Expected
 * texts come from the built-in resources through Builtin. A few tests call real tools (python3,
 * pdftotext, pdftoppm, a CUPS queue, a shell script) and parse their output.
 */
#include "colorohm/app/AboutDlg.h"
#include "colorohm/app/ColorohmApp.h"
#include "colorohm/app/ColorohmDlg.h"
#include "colorohm/app/Companion.h"
#include "colorohm/app/Export.h"
#include "colorohm/app/ExportPaper.h"
#include "colorohm/app/OptionsDlg.h"
#include "colorohm/model/BitmapFile.h"
#include "colorohm/render/BandGeometry.h"
#include "maintenance/common/ui/TextLabel.h"
#include "platform/help/Help.h"
#include "platform/help/HelpWindow.h"
#include "platform/shell/RecordingShell.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Printer.h"
#include "platform/ui/QtText.h"
#include "resources/ColorohmResources.h"
#include "tests/support/FifoWatch.h"
#include "tests/support/PrintQueue.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <set>

using namespace colorohm;

namespace {

// Compared byte for byte with what the second background button stores, so it is written with the
// same escaped byte that the stored std::string holds.
const std::string kDefaut =
    "D\xE9"
    "faut";

// Builds a fresh resource object on each call, so the expected text is the built-in string for id
// whatever language the app under test has loaded.
std::string Builtin(int id) { return ColorohmResources().String(id); }

// Scans every live widget, not only top-level ones, and keeps only visible help windows.
platform::HelpWindow* OnlyHelpWindow() {
  platform::HelpWindow* found = nullptr;
  for (QWidget* widget : QApplication::allWidgets()) {
    auto* window = qobject_cast<platform::HelpWindow*>(widget);
    if (window && window->isVisible()) {
      // A second visible help window makes the answer null, the same as no window, so callers can
      // test for exactly one.
      if (found) return nullptr;
      found = window;
    }
  }
  return found;
}

// One run of the program on its own store and folder, every outside service recorded.
class Program {
 public:
  // store_ is built from folder_ in the initialiser list; this relies on folder_ being declared
  // before store_, so the temporary directory exists before the database path is formed.
  explicit Program(bool firstStart = false)
      : store_(
            std::make_unique<platform::RegistryStore>(folder_.filePath("reg.db").toStdString())) {
    Start();
    // Clearing this flag after InitInstance stops the first-start question that
    // FirstStartYesOpensTheHelp relies on; passing true keeps it for that test.
    if (!firstStart) app_->Settings().premierDemarrage = 0;
  }

  CColorohmApp& Start() {
    // Replaces any earlier app, so the next CColorohmApp reads the same store and folder again;
    // EnglishFileCarriesTheNewDialogsAndMessages uses this to pick up a language file copied in
    // after the first start.
    app_ = std::make_unique<CColorohmApp>(*store_, messages, ColorohmResources(),
                                          folder_.path().toStdString());
    // The services are wired before InitInstance, so anything the app does while initialising
    // already goes to the recorders.
    Services& outside = app_->Outside();
    outside.shell = &shell;
    outside.clipboard = &clipboard;
    outside.fileDialogs = &files;
    outside.printer = &printer;
    outside.help = &help;
    // These lambdas capture this and read the fields on each call, so a test can flip helpLibrary,
    // helpRegistered or depth between commands and the next call sees the new value.
    outside.helpLibraryLoads = [this] { return helpLibrary; };
    outside.helpTypeRegistered = [this] { return helpRegistered; };
    outside.screenDepth = [this] { return depth; };
    app_->InitInstance();
    return *app_;
  }

  // Reopens the store as a user who may only read it.
  void MakeStoreReadOnly() {
    // The path is copied before the reset because store_ no longer exists afterwards.
    const std::string path = store_->Path();
    // The app is destroyed before the store because it was given *store_ by reference.
    app_.reset();
    store_.reset();
    // With mode 0444 the reopened store can only be read, so a key written earlier by RegisterTool
    // must still be found.
    chmod(path.c_str(), 0444);
    store_ = std::make_unique<platform::RegistryStore>(path);
    Start();
    app_->Settings().premierDemarrage = 0;
  }

  // Writes the tool's path under the value Chemin in a key under LocalMachine;
  // ToolsFoundInTheStoreAreStartedWithTheirOption expects the shell to run exactly this path.
  void RegisterTool(const char* tool, const std::string& path) {
    platform::RegKey key;
    QCOMPARE(store_->CreateKey(platform::Hive::LocalMachine,
                               std::string("Software\\Apps Kavel\\") + tool, key),
             platform::RegResult::Ok);
    QCOMPARE(key.SetValue("Chemin", path), platform::RegResult::Ok);
  }

  // Writes only a four-byte signature. That is enough for the file checks to pass while the
  // recording viewer handles the call; it is not a complete help file.
  void WriteHelpFile() {
    QFile file(folder_.filePath("Colorohm.chm"));
    file.open(QIODevice::WriteOnly);
    file.write("ITSF");
  }

  CColorohmApp& App() { return *app_; }
  QString Folder() const { return folder_.path(); }
  std::string Path(const char* name) const { return folder_.filePath(name).toStdString(); }

  platform::RecordingMessageBoxes messages;
  platform::RecordingShell shell;
  platform::RecordingClipboard clipboard;
  platform::RecordingFileDialogs files;
  platform::RecordingPrinter printer;
  platform::RecordingHelpViewer help;
  bool helpLibrary = true;
  bool helpRegistered = true;
  int depth = 32;

 private:
  // Declared first so it is destroyed last, after app_ and store_ have released the database file
  // inside it.
  QTemporaryDir folder_;
  std::unique_ptr<platform::RegistryStore> store_;
  std::unique_ptr<CColorohmApp> app_;
};

// Reads in binary mode, so the CRs and raw bytes of a PDF job reach Count unchanged.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The next search starts one byte past each match, so overlapping occurrences count too: "aaa"
// holds "aa" twice.
int Count(const std::string& text, const std::string& what) {
  int count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++count;
  return count;
}

// Keeps the order in which the boxes were shown, so comparisons with a vector also check the order
// of messages.
std::vector<std::string> Texts(const platform::RecordingMessageBoxes& messages) {
  std::vector<std::string> texts;
  for (const auto& message : messages.shown) texts.push_back(message.text);
  return texts;
}

// Runs action while a modal dialog of type D opens; then gives it to inside.
template <class D>
void WhileModal(const std::function<void()>& action, const std::function<void(D&)>& inside) {
  bool seen = false;
  // A zero-delay timer fires only once an event loop runs, which here is the modal dialog's loop
  // started by action; it then looks at whichever widget is the active modal one.
  QTimer::singleShot(0, [&] {
    if (auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget())) {
      seen = true;
      inside(*dialog);
    }
  });
  action();
  // If action returns without a modal dialog of type D ever being active, inside never runs and
  // this check fails.
  QVERIFY(seen);
}

} // namespace

class ColorohmExportTest : public QObject {
  Q_OBJECT

 private slots:
  // No window of a test may outlive it (help windows close with the calculator they belong to).
  void cleanup() {
    // Windows released with deleteLater still count as top-level until the deferred deletes are
    // processed, so those are flushed before the check.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
  }

  void BitmapFileReadsBackAt32And24Bits() {
    // Runs the whole save once for each screen depth; the saved file's depth follows
    // program.depth, as the header line checked below shows.
    for (int depth : {32, 24}) {
      Program program;
      program.depth = depth;
      auto window = program.App().CreateCalculatorWindow();
      QCOMPARE(window->TemplateId(), kTemplateLying);
      const QImage image = window->ExportImage().convertToFormat(QImage::Format_RGB32);
      QCOMPARE(image.size(), QSize(80, 34));
      program.files.answers.push_back(program.Path("r.bmp"));
      QVERIFY(window->OnCommand(kCmdSaveImage));

      QStringList points;
      std::vector<QRgb> expected;
      for (int band = 1; band <= 4; ++band) {
        // Samples the middle pixel of each of the four band rectangles in the lying layout, so the
        // colours checked are away from band edges.
        const Rect r = ExportBandRect(Layout::Lying, band);
        const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        points << QString("%1,%2").arg(x).arg(y);
        // The alpha byte is masked off because the reader prints only six hex digits of colour.
        expected.push_back(image.pixel(x, y) & 0xFFFFFF);
      }
      QProcess reader;
      // READ_BMP is a script handed the file and the sample points; its first output line
      // describes the header and each following line gives one point's colour.
      reader.start("python3",
                   QStringList{READ_BMP, QString::fromStdString(program.Path("r.bmp"))} + points);
      QVERIFY(reader.waitForFinished(10000));
      const QStringList lines =
          QString(reader.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
      QCOMPARE(lines.size(), 5);
      // 80 pixels at 4 bytes give 320-byte rows and at 3 bytes give 240, both already multiples of
      // 4; with 34 rows that is 10880 or 8160 bytes.
      const int imageSize = (depth == 32 ? 320 : 240) * 34;
      // For 32 bits the expected line is "54 80 34 32 10934 10880 0 10880": the 54-byte offset
      // plus the pixel bytes gives the file size.
      QCOMPARE(lines[0],
               QString("54 80 34 %1 %2 %3 0 %2").arg(depth).arg(54 + imageSize).arg(imageSize));
      for (int i = 0; i < 4; ++i)
        QCOMPARE(lines[i + 1], QString("%1").arg(expected[i], 6, 16, QChar('0')).toUpper());
    }
  }

  void BitmapFileRowsArePaddedAndSmallDepthsCarryTheirTable() {
    // 3×2 pixels given top row first; index 3 starts the second row, which a bitmap file stores
    // first.
    std::vector<std::uint32_t> pixels(3 * 2, 0xFF0000);
    pixels[3] = 0x0000FF; // bottom-left
    const std::string at24 = EncodeBitmapFile(3, 2, 24, pixels);
    // Three 3-byte pixels make 9 bytes, padded to 12 per row; two rows after the 54-byte header
    // give 78 bytes.
    QCOMPARE(at24.size(), std::size_t(54 + 12 * 2));
    QCOMPARE(uchar(at24[54]), uchar(0xFF)); // the bottom row comes first: blue, green, red
    QCOMPARE(uchar(at24[56]), uchar(0x00));
    // Byte 63 is the first byte after the 9 pixel bytes of the first stored row, so it is padding.
    QCOMPARE(uchar(at24[54 + 9]), uchar(0x00)); // padding
    const std::string at8 = EncodeBitmapFile(80, 34, 8, std::vector<std::uint32_t>(80 * 34));
    // Reads the little-endian pixel-data offset at bytes 10 and 11. 1078 is 54 plus 1024 bytes of
    // table before the pixels, while the 80-byte rows need no padding.
    QCOMPARE(uchar(at8[10]) | uchar(at8[11]) << 8, 1078);
    QCOMPARE(at8.size(), std::size_t(1078 + 80 * 34));
    // 80 pixels at 1 bit are 10 bytes, rounded up to the next multiple of 4, which is 12.
    QCOMPARE(BitmapRowBytes(80, 1), 12u);
  }

  void SaveAsAsksWithTheFilterAndCancelWritesNothing() {
    Program program;
    auto window = program.App().CreateCalculatorWindow();
    // No answer is queued, so the recorded dialog returns as if cancelled, and nothing must be
    // written or shown.
    QVERIFY(window->OnCommand(kCmdSaveImage));
    QCOMPARE(program.files.calls.size(), std::size_t(1));
    const auto& request = program.files.calls[0].request;
    QVERIFY(program.files.calls[0].save);
    // The save filter is the built-in string 133; OptionsBackgroundChoicesStoreTheirText expects
    // the same filter on the open dialog.
    QCOMPARE(request.filter, Builtin(133));
    QCOMPARE(request.defaultExtension, std::string("bmp"));
    QVERIFY(request.confirmOverwrite);
    QVERIFY(request.fileName.empty());
    QCOMPARE(QDir(program.Folder()).entryList({"*.bmp"}).size(), 0);
    QVERIFY(program.messages.shown.empty());
  }

  // Both dialogs opened in the current folder every time.
  void FileDialogsOpenWhereTheUserLastWent() {
    Program program;
    QDir(program.Folder()).mkpath("images");
    QDir(program.Folder()).mkpath("fonds");
    auto window = program.App().CreateCalculatorWindow();
    // The empty middle answer acts as a cancel; the third request must still start in images, so a
    // cancel does not forget the folder.
    program.files.answers = {program.Path("images/r.bmp"), "", program.Path("images/s.bmp")};
    for (int i = 0; i < 3; ++i) QVERIFY(window->OnCommand(kCmdSaveImage));
    QCOMPARE(program.files.calls.size(), std::size_t(3));
    // The first save has no remembered folder and sends an empty one.
    QCOMPARE(program.files.calls[0].request.folder, std::string());
    QCOMPARE(program.files.calls[1].request.folder, program.Path("images"));
    QCOMPARE(program.files.calls[2].request.folder, program.Path("images"));

    for (int i = 0; i < 2; ++i) {
      // Each pass builds a new options sheet, so the remembered background folder must live in the
      // app, not in the sheet.
      COptionsDlg sheet(program.App(), {}, nullptr);
      sheet.show();
      sheet.Tabs()->setCurrentIndex(1);
      program.files.answers = {program.Path("fonds/mine.bmp")};
      // Control 1049 on the Interface tab opens a file dialog; both passes choose a file in fonds.
      platform::FindControl<QPushButton>(sheet.Interface(), 1049)->click();
      sheet.reject();
    }
    QCOMPARE(program.files.calls.size(), std::size_t(5));
    // The first background pick starts with no folder, even though saves already went to images:
    // the two dialogs remember their folders separately.
    QCOMPARE(program.files.calls[3].request.folder, std::string());
    QCOMPARE(program.files.calls[4].request.folder, program.Path("fonds"));
    QVERIFY(window->OnCommand(kCmdSaveImage));
    // Six calls have now been recorded; the background picks did not move the save folder away
    // from images.
    QCOMPARE(program.files.calls[5].request.folder, program.Path("images"));
  }

  void UnwritableBitmapFileIsToldToTheUser() {
    Program program;
    auto window = program.App().CreateCalculatorWindow();
    // The parent folder absent does not exist, so the write fails.
    program.files.answers.push_back(program.Path("absent/r.bmp"));
    QVERIFY(window->OnCommand(kCmdSaveImage));
    // Exactly one message, the built-in string 178, and no partial file left behind.
    QCOMPARE(Texts(program.messages), std::vector<std::string>{Builtin(178)});
    QVERIFY(!QFile::exists(QString::fromStdString(program.Path("absent/r.bmp"))));
  }

  void CopyingImageThenValueLeavesOnlyTheText() {
    Program program;
    auto window = program.App().CreateCalculatorWindow();
    // Four bands are chosen so the value text below has no ppm part.
    QVERIFY(window->OnCommand(kCmdFourBands));
    QVERIFY(window->OnCommand(kCmdCopyImage));
    QVERIFY(program.clipboard.image);
    QCOMPARE(program.clipboard.image->size(), QSize(80, 34));
    QVERIFY(window->OnCommand(kCmdCopyValue));
    // Copying the value replaces the whole clipboard, so the earlier image is gone and only the
    // text stays.
    QVERIFY(!program.clipboard.image);
    QCOMPARE(program.clipboard.text, std::optional<std::string>(window->DescribeCurrentValue()));
    // The description contains this escaped byte between spaces; it is compared as raw bytes, like
    // the stored strings.
    QVERIFY(program.clipboard.text->find(" \xE0 ") != std::string::npos);
    QVERIFY(program.clipboard.text->find("ppm") == std::string::npos);
    // With six bands the same command produces a description that includes ppm.
    QVERIFY(window->OnCommand(kCmdSixBands));
    QVERIFY(window->OnCommand(kCmdCopyValue));
    QVERIFY(program.clipboard.text->find("ppm") != std::string::npos);
  }

  void PrintingWithoutPrinterShowsString161Once() {
    // Each command gets a fresh Program, so the single expected message cannot be left over from
    // the other command.
    for (int command : {kCmdPrintValue, kCmdPrintImage}) {
      Program program;
      program.printer.available = false;
      auto window = program.App().CreateCalculatorWindow();
      QVERIFY(window->OnCommand(command));
      QCOMPARE(Texts(program.messages), std::vector<std::string>{Builtin(161)});
      QVERIFY(program.printer.documents.empty());
    }
  }

  void PrintsOnePageOfTextOrImage() {
    Program program;
    auto window = program.App().CreateCalculatorWindow();
    QVERIFY(window->OnCommand(kCmdPrintValue));
    QVERIFY(window->OnCommand(kCmdPrintImage));
    QCOMPARE(program.printer.documents.size(), std::size_t(2));
    for (const auto& document : program.printer.documents) {
      QCOMPARE(document.name, std::string("Colorohm"));
      QCOMPARE(document.pages.size(), std::size_t(1));
    }
    // Reports whether any pixel in the closed rectangle is not pure white.
    auto inked = [](const QImage& page, QRect area) {
      for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
          if ((page.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) return true;
      return false;
    };
    const QImage& text = program.printer.documents[0].pages[0];
    // Text appears in the strip starting at (50,50) while the 49-pixel square in the corner stays
    // blank, so content is offset by 50 pixels.
    QVERIFY(inked(text, QRect(50, 50, 200, 20)));
    QVERIFY(!inked(text, QRect(0, 0, 49, 49)));
    const QImage& image = program.printer.documents[1].pages[0];
    const QImage exported = window->ExportImage().convertToFormat(QImage::Format_RGB32);
    // Exported pixel (40,17) lands at (90,67) with the same colour, so the image is printed
    // unscaled at the same 50-pixel offset.
    QCOMPARE(image.pixel(50 + 40, 50 + 17) & 0xFFFFFF, exported.pixel(40, 17) & 0xFFFFFF);
    QVERIFY(program.messages.shown.empty());
  }

  // The print menu's additions work without a default printer: the print dialog's page and the
  // PDF file are the direct print's; the value is text in the PDF and the image's colours, the
  // bands among them, are at their places on the rendered page.
  void PrintDialogAndPdfOfTheValueAndTheImage() {
    Program program;
    // The direct print has no printer, but the print dialog and PDF commands below must still work
    // and show no message.
    program.printer.available = false;
    auto window = program.App().CreateCalculatorWindow();
    const std::unique_ptr<QMenu> printMenu = window->BuildPopupMenu(kMenuPrint);
    QStringList menu;
    for (QAction* action : printMenu->actions()) menu << action->text();
    // The first two menu entries are skipped; the rest start with a separator, shown as an empty
    // text, followed by the four added commands.
    QCOMPARE(menu.mid(2),
             QStringList({"", "Imprimer la valeur de la résistance...",
                          "Exporter la valeur de la résistance en PDF...",
                          "Imprimer la résistance...", "Exporter la résistance en PDF..."}));
    // Only the two PDF commands ask for a file name: valeur, given without an extension, is saved
    // as valeur.pdf. The third answer is used by the failing PDF export at the end.
    program.files.answers = {program.Path("valeur"), program.Path("image.pdf"),
                             program.Path("absent/image.pdf")};
    for (int command : {kCmdPdfValue, kCmdPdfImage, kCmdPrintValueDialog, kCmdPrintImageDialog})
      QVERIFY(window->OnCommand(command));
    QVERIFY(program.messages.shown.empty());
    QCOMPARE(program.files.calls[0].request.filter,
             std::string("Documents PDF|*.pdf|Tous les fichiers|*.*||"));
    // Both dialog commands show the recorded print dialog, and each accepted dialog yields one
    // document despite available being false.
    QCOMPARE(program.printer.dialogsShown, 2);
    QCOMPARE(program.printer.documents.size(), std::size_t(2));

    QProcess pdftotext;
    pdftotext.start("pdftotext", {QString::fromStdString(program.Path("valeur.pdf")), "-"});
    QVERIFY(pdftotext.waitForFinished(20000));
    const QString value = platform::ToQt(window->DescribeCurrentValue());
    QVERIFY(!value.isEmpty());
    // pdftotext must extract exactly the same text that DescribeCurrentValue returns, so the value
    // is real text in the PDF, not an image.
    QCOMPARE(QString::fromUtf8(pdftotext.readAllStandardOutput()).trimmed(), value);

    // The image starts 50 units of 300 dpi (12 points) inside the margins; at 288 dpi that is a
    // whole pixel and each of the image's pixels (a 96th of an inch) covers three.
    QProcess pdftoppm;
    pdftoppm.start("pdftoppm", {"-r", "288", "-png", "-singlefile",
                                QString::fromStdString(program.Path("image.pdf")),
                                QString::fromStdString(program.Path("page"))});
    QVERIFY(pdftoppm.waitForFinished(20000));
    const QImage page(QString::fromStdString(program.Path("page.png")));
    QVERIFY(!page.isNull());
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    // A QPdfWriter on A4 supplies the top-left of the printable area in points, as a reference for
    // where the page content starts.
    const QPointF margins = writer.pageLayout().paintRect(QPageLayout::Point).topLeft();
    // Adds 12 points, then multiplies by 4 because 288 dpi is four pixels per point. The added
    // pixel falls in the middle of each image pixel's 3×3 block, which starts at origin minus
    // (1,1).
    const QPoint origin = ((margins + QPointF(12, 12)) * 4).toPoint() + QPoint(1, 1);
    const QImage image = window->ExportImage().convertToFormat(QImage::Format_RGB32);
    std::set<QRgb> colours;
    int compared = 0;
    // The border row and column are skipped because each pixel needs all eight neighbours.
    for (int y = 1; y < image.height() - 1; ++y) {
      for (int x = 1; x < image.width() - 1; ++x) {
        const QRgb colour = image.pixel(x, y) & 0xFFFFFF;
        bool even = true; // the same colour all around: clear of the renderer's smoothing
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx)
            even = even && (image.pixel(x + dx, y + dy) & 0xFFFFFF) == colour;
        if (!even) continue;
        // Image pixel (x,y) covers three rendered pixels each way at 288 dpi, hence the factor 3.
        const QRgb rendered = page.pixel(origin + QPoint(x, y) * 3);
        // Each channel may differ by up to 8 to allow for colour conversion in the rendering.
        QVERIFY2(std::abs(qRed(rendered) - qRed(colour)) <= 8 &&
                     std::abs(qGreen(rendered) - qGreen(colour)) <= 8 &&
                     std::abs(qBlue(rendered) - qBlue(colour)) <= 8,
                 qPrintable(
                     QString("%1,%2 %3 %4").arg(x).arg(y).arg(rendered, 0, 16).arg(colour, 0, 16)));
        colours.insert(colour);
        ++compared;
      }
    }
    // At least 50 clean pixels and four distinct colours are needed, so a blank or one-colour page
    // cannot pass.
    QVERIFY(compared > 50);
    // The paper, the body and bands.
    QVERIFY2(colours.size() >= 4, qPrintable(QString::number(colours.size())));

    // The third queued answer points into a folder that does not exist, so this export fails with
    // the built-in string 241.
    QVERIFY(window->OnCommand(kCmdPdfImage));
    QCOMPARE(Texts(program.messages), std::vector<std::string>{Builtin(241)});
    // With the dialog refused, no document is added and no message is shown; the 241 message is
    // still the only one.
    program.printer.dialogAccepts = false;
    QVERIFY(window->OnCommand(kCmdPrintImageDialog));
    QCOMPARE(program.printer.documents.size(), std::size_t(2));
    QCOMPARE(program.messages.shown.size(), std::size_t(1));
  }

  void PrintsOnARealQueueOnePageEachTheImageInColour() {
    testing_support::PrintQueue queue;
    std::string error;
    // The test is skipped, not failed, when the print server cannot be started in this
    // environment.
    if (!queue.Start(&error)) QSKIP(("cupsd cannot run here: " + error).c_str());
    Program program;
    platform::QtPrinter printer;
    // Only the printer service is replaced, with QtPrinter, so the jobs really reach the queue.
    program.App().Outside().printer = &printer;
    auto window = program.App().CreateCalculatorWindow();
    QVERIFY(window->OnCommand(kCmdPrintValue));
    QVERIFY(window->OnCommand(kCmdPrintImage));
    QVERIFY(program.messages.shown.empty());
    const std::vector<std::string> jobs = queue.WaitForJobs(2, 20000);
    QCOMPARE(jobs.size(), std::size_t(2));
    const std::string text = ReadAll(jobs[0]);
    const std::string image = ReadAll(jobs[1]);
    for (const std::string* pdf : {&text, &image}) {
      QVERIFY(pdf->rfind("%PDF", 0) == 0);
      // The end of line after "/Type /Page" keeps "/Type /Pages" out of the count; both LF and CR
      // endings are counted.
      QCOMPARE(Count(*pdf, "/Type /Page\n") + Count(*pdf, "/Type /Page\r"), 1);
    }
    // The value job must reference a font in one of these three spellings and hold no image.
    QVERIFY(Count(text, "/FontFile") + Count(text, "/Font ") + Count(text, "/Font\n") > 0);
    QCOMPARE(Count(text, "/Subtype /Image"), 0);
    QVERIFY(Count(image, "/Subtype /Image") >= 1);
    // The image job embeds the 80×34 image directly.
    QVERIFY(image.find("/Width 80") != std::string::npos);
    QVERIFY(image.find("/Height 34") != std::string::npos);
    // The queue has no colour driver description: its default, grey, lost the colour code.
    QCOMPARE(Count(image, "/ColorSpace /DeviceRGB"), 1);
    QCOMPARE(Count(image, "/ColorSpace /DeviceGray"), 0);
  }

  void ToolsFoundInTheStoreAreStartedWithTheirOption() {
    Program program;
    auto window = program.App().CreateCalculatorWindow();
    // No tool is registered yet: the update command shows 40202 and the repair call 40201, in that
    // order, and nothing is run.
    QVERIFY(window->OnCommand(kCmdUpdate));
    StartRepairTool(program.App(), kRegistrationName, window.get());
    QCOMPARE(Texts(program.messages), (std::vector<std::string>{Builtin(40202), Builtin(40201)}));
    QVERIFY(program.shell.calls.empty());

    program.messages.shown.clear();
    program.RegisterTool("KavelUpdate", "/opt/kavel/KavelUpdate");
    program.RegisterTool("KavelRepair", "/opt/kavel/KavelRepair");
    QVERIFY(window->OnCommand(kCmdUpdate));
    StartRepairTool(program.App(), kRegistrationName, window.get());
    QCOMPARE(program.shell.calls.size(), std::size_t(2));
    QCOMPARE(program.shell.calls[0].file, std::string("/opt/kavel/KavelUpdate"));
    // Update parameters are compared after splitting, so any quoting is accepted as long as it
    // yields the single argument /PROG:Colorohm; repair parameters are compared as written.
    QCOMPARE(platform::SplitCommandLine(program.shell.calls[0].params),
             std::vector<std::string>{"/PROG:Colorohm"});
    QCOMPARE(program.shell.calls[1].params, std::string("/CONFIG:\"Colorohm\""));
    QVERIFY(program.messages.shown.empty());

    // A file-not-found result from the shell is reported with the same string as a missing
    // registration.
    program.shell.results = {platform::kShellFileNotFound};
    QVERIFY(window->OnCommand(kCmdUpdate));
    QCOMPARE(Texts(program.messages), std::vector<std::string>{Builtin(40202)});
  }

  void StoreTheUserMayNotWriteStillStartsTheTools() {
    Program program;
    program.RegisterTool("KavelUpdate", "/opt/kavel/KavelUpdate");
    program.RegisterTool("KavelRepair", "/opt/kavel/KavelRepair");
    // The tools are registered while the store is still writable and then read back by an app that
    // can only read it.
    program.MakeStoreReadOnly();
    StartUpdateTool(program.App(), kRegistrationName, nullptr);
    StartRepairTool(program.App(), kRegistrationName, nullptr);
    QCOMPARE(program.shell.calls.size(), std::size_t(2));
    QVERIFY(program.messages.shown.empty());
  }

  void QuizIsLookedForInTheProgramFolder() {
    Program program;
    auto window = program.App().CreateCalculatorWindow();
    // The shell reports file not found, so the program reports it with the built-in string 160.
    program.shell.results = {platform::kShellFileNotFound};
    QVERIFY(window->OnCommand(kCmdQuiz));
    QCOMPARE(program.shell.calls.size(), std::size_t(1));
    QCOMPARE(program.shell.calls[0].file, std::string("quiz.exe"));
    // The quiz is run with the program folder as its working folder, so the file is looked for
    // there.
    QCOMPARE(program.shell.calls[0].folder, program.Folder().toStdString());
    QCOMPARE(Texts(program.messages), std::vector<std::string>{Builtin(160)});
  }

  void WebLinksCarryVersionAndProgram() {
    // The third of the four fields is dropped: 2,0,0,39 gives 2.0.39 and 10,2,7,0 gives 10.2.0.
    QCOMPARE(DisplayVersion("2,0,0,39"), std::string("2.0.39"));
    QCOMPARE(DisplayVersion("10,2,7,0"), std::string("10.2.0"));
    // A link given here comes back unchanged.
    QCOMPARE(CompleteLink("http://h/p?a=b", "2.0.39", "Colorohm"), std::string("http://h/p?a=b"));
    Program program;
    // The application name set here, not a fixed name, goes into prog.
    program.App().SetApplicationName("colorohm-test");
    auto window = program.App().CreateCalculatorWindow();
    QVERIFY(window->OnCommand(kCmdWebSite));
    QCOMPARE(program.shell.calls.size(), std::size_t(1));
    QCOMPARE(program.shell.calls[0].file, HomePageLink() + "ver=2.0.39&prog=colorohm-test");
    QVERIFY(HomePageLink().find("/redirprog.php?url=co_index&") != std::string::npos);
    QVERIFY(program.messages.shown.empty());
    // A no-association result from the shell, as when no program opens links, shows the built-in
    // string 40200.
    program.shell.results = {platform::kShellNoAssociation};
    QVERIFY(window->OnCommand(kCmdWebSite));
    QCOMPARE(Texts(program.messages), std::vector<std::string>{Builtin(40200)});
  }

  // xdg-open's "no browser" (exit 3) used to be lost: the link looked opened and nothing showed.
  void LinkWithoutBrowserShowsString40200() {
    Program program;
    // A script that does nothing but exit with status 3 is written in the test folder and given to
    // SystemShell as its opener.
    const std::string opener = program.Path("xdg-open");
    QFile script(QString::fromStdString(opener));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nexit 3\n");
    script.close();
    // The owner needs both read and execute rights for /bin/sh to run the script.
    script.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    platform::SystemShell shell(opener);
    program.App().Outside().shell = &shell;
    auto window = program.App().CreateCalculatorWindow();
    QVERIFY(window->OnCommand(kCmdWebSite));
    // SystemShell must turn the script's exit status into a failure that shows 40200.
    QCOMPARE(Texts(program.messages), std::vector<std::string>{Builtin(40200)});
  }

  void HelpOpensOnlyWhenFileAndTypeAreThere() {
    Program program;
    auto window = program.App().CreateCalculatorWindow();
    const std::string noHelp = Builtin(40203);

    // Without the help library the command stays silent: no message at all.
    program.helpLibrary = false;
    QVERIFY(window->OnCommand(kCmdHelp));
    QVERIFY(program.messages.shown.empty());
    program.helpLibrary = true;

    // The library is present but no help file is in the folder yet, so this one is reported.
    QVERIFY(window->OnCommand(kCmdHelp)); // no file yet
    program.WriteHelpFile();
    program.helpRegistered = false;
    QVERIFY(window->OnCommand(kCmdHelp));
    QCOMPARE(program.messages.shown.size(), std::size_t(2));
    for (const auto& message : program.messages.shown) {
      // Each of the two messages starts with string 40203 and ends with the sentence naming
      // routines.php.
      QVERIFY(message.text.rfind(noHelp, 0) == 0);
      QVERIFY(message.text.find("/routines.php pour plus d'informations.") != std::string::npos);
    }
    QVERIFY(program.help.calls.empty());

    program.helpRegistered = true;
    QVERIFY(window->OnCommand(kCmdHelp));
    QCOMPARE(program.help.calls.size(), std::size_t(1));
    // Only now are library, file and type all present; the viewer gets the folder's help file, no
    // topic and a request for the index.
    QCOMPARE(program.help.calls[0].chmPath, program.Path("Colorohm.chm"));
    QCOMPARE(program.help.calls[0].topic, std::string());
    QVERIFY(program.help.calls[0].index);
  }

  // The check for the help file opened it with a blocking stream: a FIFO in its place held the
  // calculator for good. It is looked at without being opened, and refused at once.
  void HelpFileThatIsAFifoAnswersAtOnce() {
    Program program;
    auto window = program.App().CreateCalculatorWindow();
    // The watch is given the help file's path; after Stop, its Opened set must be empty, which
    // shows the check looked at the path without opening it.
    test_support::FifoWatch fifo({program.Path("Colorohm.chm")});
    QVERIFY(window->OnCommand(kCmdHelp));
    fifo.Stop();
    QCOMPARE(fifo.Opened(), std::set<std::string>());
    QCOMPARE(program.messages.shown.size(), std::size_t(1));
    QVERIFY(program.messages.shown[0].text.rfind(Builtin(40203), 0) == 0);
    QVERIFY(program.help.calls.empty());
  }

  void FirstStartYesOpensTheHelp() {
    // The icon is cleared first, so the check at the end shows the first start set it.
    QGuiApplication::setWindowIcon(QIcon());
    Program program(true);
    program.WriteHelpFile();
    // The queued Yes answers the first-start question that comes up while the window is being
    // created.
    program.messages.answers = {platform::MessageAnswer::Yes};
    auto window = program.App().CreateCalculatorWindow();
    QCOMPARE(program.help.calls.size(), std::size_t(1));
    QCOMPARE(program.help.calls[0].topic, std::string());
    QVERIFY(program.help.calls[0].index);
    // The question (a box without owner) and the help carry the program's icon.
    QVERIFY(!QGuiApplication::windowIcon().isNull());
  }

  // The first-start help opened without an owner: once the calculator ran modally, the help
  // window behind it took no click, not even on its close button, until Colorohm ended.
  void HelpFromTheFirstStartTakesInputWhileTheCalculatorRuns() {
    Program program(true);
    // COLOROHM_CHM is a real help file, shown by the real ChmHelpViewer rather than the recorder.
    QFile::copy(COLOROHM_CHM, program.Folder() + "/Colorohm.chm");
    platform::ChmHelpViewer viewer;
    program.App().Outside().help = &viewer;
    program.messages.answers = {platform::MessageAnswer::Yes};
    auto window = program.App().CreateCalculatorWindow();
    // Making the calculator application-modal recreates the situation in which a window without an
    // owner stops receiving input.
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    auto* help = OnlyHelpWindow();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    auto* tabs = help->findChild<QTabWidget*>();
    QWidget* const first = tabs->currentWidget();
    // Through the window, as the window system delivers it: a modal window may block it there.
    QTest::mouseClick(help->windowHandle(), Qt::LeftButton, {},
                      tabs->tabBar()->mapTo(help, tabs->tabBar()->tabRect(2).center()));
    QCOMPARE(tabs->currentIndex(), 2);
    // The tab shown first must be the one that holds the HelpIndex list, so the help opened on its
    // index.
    QCOMPARE(first, help->findChild<QListWidget*>("HelpIndex")->parentWidget());
    help->close();
    // Closing may finish later, so the check is retried until no visible help window remains.
    QTRY_VERIFY(OnlyHelpWindow() == nullptr);
  }

  // A help file the viewer could not show (damaged, or without the page asked) showed nothing.
  void HelpFileThatCannotBeShownIsReported() {
    Program program;
    program.WriteHelpFile();
    // The recording viewer answers false, as a viewer does when it cannot show the file.
    program.help.answer = false;
    auto window = program.App().CreateCalculatorWindow();
    QVERIFY(window->OnCommand(kCmdHelp));
    COptionsDlg sheet(program.App(), {}, window.get());
    // The options sheet's Help button goes the same way as the calculator's command, so each of
    // the two calls brings one 40203 message.
    sheet.Buttons()->button(QDialogButtonBox::Help)->click();
    QCOMPARE(program.help.calls.size(), std::size_t(2));
    QCOMPARE(program.messages.shown.size(), std::size_t(2));
    for (const auto& message : program.messages.shown)
      QVERIFY(message.text.rfind(Builtin(40203), 0) == 0);
  }

  // F1 in the calculator did nothing; it is one of the window's help requests.
  void F1InTheCalculatorOpensTheHelpIndex() {
    Program program;
    program.WriteHelpFile();
    auto window = program.App().CreateCalculatorWindow();
    window->show();
    // The key is sent only after the window is active, so it goes to the calculator and not to
    // another window.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_F1);
    QCOMPARE(program.help.calls.size(), std::size_t(1));
    QVERIFY(program.help.calls[0].index);
  }

  void OptionsOkAtOnceKeepsValuesAndReappliesAll() {
    Program program;
    // A background path that does not exist must survive an unchanged OK.
    program.App().Settings().imageFond = "/nowhere/fond.bmp";
    const SettingsRecord before = program.App().Settings();
    auto window = program.App().CreateCalculatorWindow();
    WhileModal<COptionsDlg>([&] { QVERIFY(window->OnCommand(kCmdOptions)); },
                            [](COptionsDlg& sheet) {
                              QCOMPARE(sheet.windowTitle(), platform::ToQt(Builtin(136)));
                              QCOMPARE(sheet.Tabs()->count(), 3);
                              QCOMPARE(sheet.Tabs()->tabText(1), QString("Interface"));
                              // Only the General tab has been opened; the Interface tab has not
                              // been shown yet, so it reports not opened.
                              QVERIFY(sheet.General()->Opened());
                              QVERIFY(!sheet.Interface()->Opened());
                              QVERIFY(!sheet.Buttons()->button(QDialogButtonBox::Apply));
                              sheet.Buttons()->button(QDialogButtonBox::Ok)->click();
                            });
    // Settings compare equal as a whole record, and no window replacement is asked for.
    QCOMPARE(program.App().Settings(), before);
    QVERIFY(!window->ReplaceRequested());
  }

  void OptionsCancelChangesNothing() {
    Program program;
    const SettingsRecord before = program.App().Settings();
    bool languageChanged = false;
    COptionsDlg sheet(
        program.App(), [&] { languageChanged = true; }, nullptr);
    sheet.show();
    // Every kind of control is changed: band count, every check box, every combo box set to its
    // last entry, and button 1019.
    sheet.General()->BandCount()->setCurrentIndex(0);
    sheet.Tabs()->setCurrentIndex(1);
    for (auto* box : sheet.Interface()->findChildren<QCheckBox*>()) box->toggle();
    for (auto* combo : sheet.Interface()->findChildren<QComboBox*>())
      combo->setCurrentIndex(combo->count() - 1);
    platform::FindControl<QPushButton>(sheet.Interface(), 1019)->click();
    sheet.Buttons()->button(QDialogButtonBox::Cancel)->click();
    QCOMPARE(program.App().Settings(), before);
    // Cancel must not even call the language callback.
    QVERIFY(!languageChanged);
  }

  void OptionsBackgroundChoicesStoreTheirText() {
    struct Case {
      int button;
      std::string stored;
      bool preview;
    };
    // Button 1019 stores an empty text and shows no preview; button 1020 stores kDefaut and shows
    // a preview.
    for (const Case& c : {Case{1019, "", false}, Case{1020, kDefaut, true}}) {
      Program program;
      program.App().Settings().imageFond = "/nowhere/fond.bmp";
      COptionsDlg sheet(program.App(), {}, nullptr);
      sheet.show();
      sheet.Tabs()->setCurrentIndex(1);
      // The stored path does not exist, so the preview starts empty.
      QVERIFY(sheet.Interface()->Preview()->pixmap().isNull());
      platform::FindControl<QPushButton>(sheet.Interface(), c.button)->click();
      QCOMPARE(!sheet.Interface()->Preview()->pixmap().isNull(), c.preview);
      sheet.accept();
      QCOMPARE(program.App().Settings().imageFond, c.stored);
    }
    Program program;
    COptionsDlg sheet(program.App(), {}, nullptr);
    sheet.show();
    sheet.Tabs()->setCurrentIndex(1);
    program.files.answers.push_back(program.Path("mine.bmp"));
    platform::FindControl<QPushButton>(sheet.Interface(), 1049)->click();
    // The background dialog is an open dialog with the same filter as saving, but without a
    // default extension.
    QVERIFY(!program.files.calls[0].save);
    QCOMPARE(program.files.calls[0].request.filter, Builtin(133));
    QVERIFY(program.files.calls[0].request.defaultExtension.empty());
    sheet.accept();
    QCOMPARE(program.App().Settings().imageFond, program.Path("mine.bmp"));
  }

  void VanishedLanguageFileSelectsBuiltInAndOkClearsIt() {
    Program program;
    // No language file of this name is in the test folder.
    program.App().Settings().langue = "Klingon";
    bool languageChanged = false;
    COptionsDlg sheet(
        program.App(), [&] { languageChanged = true; }, nullptr);
    sheet.show();
    sheet.Tabs()->setCurrentIndex(1);
    auto* language = platform::FindControl<QComboBox>(sheet.Interface(), 1033);
    // The combo box falls back to entry 0, the built-in language, named by the built-in string 2.
    QCOMPARE(language->currentIndex(), 0);
    QCOMPARE(language->currentText(), platform::ToQt(Builtin(2)));
    sheet.accept();
    // OK must report a language change even though nothing was selected, because the stored name
    // changes to empty.
    QVERIFY(languageChanged);
    QCOMPARE(program.App().Settings().langue, std::string());
  }

  void UncheckingTheLastSeriesChecksE3Again() {
    Program program;
    // Only the third of the seven series is in use.
    program.App().Settings().utiliserSerie = {0, 0, 1, 0, 0, 0, 0};
    COptionsDlg sheet(program.App(), {}, nullptr);
    sheet.show();
    QTreeWidget* list = sheet.General()->SeriesList();
    QCOMPARE(list->topLevelItemCount(), 7);
    QCOMPARE(list->topLevelItem(6)->text(0), QString("E192"));
    QCOMPARE(list->headerItem()->text(0), platform::ToQt(Builtin(132)));
    QVERIFY(program.messages.shown.empty());
    // Unchecking the only checked series shows 177 once and checks the first entry again instead
    // of leaving none.
    list->topLevelItem(2)->setCheckState(0, Qt::Unchecked);
    QCOMPARE(Texts(program.messages), std::vector<std::string>{Builtin(177)});
    QCOMPARE(list->topLevelItem(0)->checkState(0), Qt::Checked);
    // The message does not close the sheet, and accepting it stores the first series alone.
    QVERIFY(sheet.isVisible());
    sheet.accept();
    QCOMPARE(program.App().Settings().utiliserSerie, (std::array<int, 7>{1, 0, 0, 0, 0, 0, 0}));
  }

  void OptionsHelpAndToolButtons() {
    Program program;
    program.WriteHelpFile();
    program.RegisterTool("KavelUpdate", "/opt/kavel/KavelUpdate");
    COptionsDlg sheet(program.App(), {}, nullptr);
    sheet.show();
    sheet.Buttons()->button(QDialogButtonBox::Help)->click();
    // The Help button and F1 each open help; the second call goes to the options topic.
    QTest::keyClick(&sheet, Qt::Key_F1);
    QCOMPARE(program.help.calls.size(), std::size_t(2));
    QCOMPARE(program.help.calls[1].topic, std::string("options.htm"));
    sheet.Tabs()->setCurrentIndex(2);
    // Only the update tool is registered: one of the two buttons starts it with a quoted /PROG
    // option, the other reports 40201.
    platform::FindControl<QPushButton>(sheet.Outils(), 1020)->click();
    platform::FindControl<QPushButton>(sheet.Outils(), 1019)->click();
    QCOMPARE(program.shell.calls.size(), std::size_t(1));
    QCOMPARE(program.shell.calls[0].params, std::string("/PROG:\"Colorohm\""));
    QCOMPARE(Texts(program.messages), std::vector<std::string>{Builtin(40201)});
  }

  void EnglishFileCarriesTheNewDialogsAndMessages() {
    Program program;
    // COLOROHM_LANGUAGE_FILE is copied in under the name langueEN.dll before restarting, so the
    // new app instance can find it.
    QVERIFY(QFile::copy(COLOROHM_LANGUAGE_FILE, program.Folder() + "/langueEN.dll"));
    // Start builds a new app on the same store and folder, and the first-start question is turned
    // off again.
    program.Start().Settings().premierDemarrage = 0;
    program.App().Settings().langue = "English";
    program.App().ChooseLanguage("English");
    {
      COptionsDlg sheet(program.App(), {}, nullptr);
      QCOMPARE(sheet.windowTitle(), QString("Colorohm options"));
      QCOMPARE(sheet.Tabs()->tabText(0), QString("General"));
      QCOMPARE(sheet.Tabs()->tabText(2), QString("Tools"));
      sheet.show();
      sheet.Tabs()->setCurrentIndex(1);
      auto* language = platform::FindControl<QComboBox>(sheet.Interface(), 1033);
      QCOMPARE(language->currentText(), QString("English"));
      // The built-in language stays the first entry, with its built-in name, even while English is
      // chosen.
      QCOMPARE(language->itemText(0), platform::ToQt(Builtin(2)));
    }
    CAProposDlg box(program.App(), nullptr);
    QCOMPARE(box.windowTitle(), QString("About Colorohm"));
    // The first quiz start succeeds, so the single message comes from the second, which reports
    // file not found in English.
    StartQuiz(program.App(), nullptr);
    program.shell.results = {platform::kShellFileNotFound};
    StartQuiz(program.App(), nullptr);
    QCOMPARE(program.messages.shown.size(), std::size_t(1));
    QVERIFY(program.messages.shown[0].text.rfind("The colour code quiz", 0) == 0);
  }

  void WindowGetsItsIconAfterItsFirstFrame() {
    Program program;
    auto window = program.App().CreateCalculatorWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // The icon may be set only after the first frame, so the check is retried.
    QTRY_VERIFY(!window->windowIcon().isNull());
  }

  void AboutBoxShowsVersionAndOpensItsLinks() {
    Program program;
    CAProposDlg box(program.App(), nullptr);
    QCOMPARE(box.windowTitle(), QString::fromUtf8("À propos de Colorohm"));
    // The version shown here is the same one that both links carry below.
    QCOMPARE(box.VersionLabel()->Text(), QString("Version 2.0.39 (07/11/2004) "));
    QCOMPARE(box.CopyrightLabel()->Text(), QString::fromUtf8("Copyright © 2004 Solvane"));
    QVERIFY(box.CopyrightLabel()->Font().bold());
    QVERIFY(box.WebLink()->IsLink());
    QVERIFY(box.EmailField()->isReadOnly());
    QVERIFY(!box.EmailField()->text().isEmpty());
    box.show();
    // A click at (3,3) lands on the link text and opens it through the shell, like the donation
    // button after it.
    QTest::mouseClick(box.WebLink(), Qt::LeftButton, {}, QPoint(3, 3));
    box.DonateButton()->click();
    QCOMPARE(program.shell.calls.size(), std::size_t(2));
    // The home page and donation links both get the version and the program name Colorohm
    // appended.
    QCOMPARE(program.shell.calls[0].file, HomePageLink() + "ver=2.0.39&prog=Colorohm");
    QCOMPARE(program.shell.calls[1].file, DonationLink() + "ver=2.0.39&prog=Colorohm");
  }
};

// Builds the main function that creates the application object the widgets need and runs every
// private slot as a test.
QTEST_MAIN(ColorohmExportTest)
#include "ColorohmExportTest.moc"
