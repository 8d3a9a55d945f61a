/*
 * Tests the compiled HTML help viewer: reading a help file's pages, parsing contents sitemaps,
 * showing, reusing and centring the viewer window, following links, index and search, and holding
 * up against damaged or hostile files. Many cases open the prebuilt file named by TEST_CHM; others
 * compile small help files on the fly with chmcmd, or patch bytes of the test file and expect it
 * refused. Hostile-page cases use an inotify watch and FIFO watches to prove nothing outside the
 * help file is opened, and time bounds to catch hangs. The cleanup slot closes and deletes every
 * help window after each case.
 */
#include "platform/help/ChmFile.h"
#include "platform/help/Help.h"
#include "platform/help/HelpWindow.h"
#include "platform/help/PageMarkup.h"
#include "tests/support/FifoWatch.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <sys/inotify.h>
#include <unistd.h>

using platform::ChmFile;
using platform::HelpWindow;

namespace {

// Collects visible top-level HelpWindow widgets; closed windows awaiting deletion are hidden and
// so not counted.
std::vector<HelpWindow*> HelpWindows() {
  std::vector<HelpWindow*> windows;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* window = qobject_cast<HelpWindow*>(widget); window && window->isVisible())
      windows.push_back(window);
  return windows;
}

HelpWindow* OnlyWindow() {
  auto windows = HelpWindows();
  // Null when no window or more than one is visible, so a QVERIFY on the result also checks that
  // exactly one is shown.
  return windows.size() == 1 ? windows.front() : nullptr;
}

// Only the path of the source URL, so a fragment such as #bas does not change comparisons.
QString PagePath(HelpWindow* window) { return window->Browser()->source().path(); }

// What took minutes, crashed or hung before now takes well under a second; the bound leaves room
// for a loaded machine or a sanitizer build.
constexpr qint64 kHangBoundMs = 5000;

// Fills every pixel from its coordinates, so the picture is the same on every run and not one flat
// colour.
std::string PngBytes(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x * 7 + y, y * 13 ^ x, x * y));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

// A help file compiled by chmcmd from files (name, bytes); the first is the default page. A
// contents file is named when files hold "sommaire.hhc".
std::string CompileHelp(const test_support::TempFolder& folder,
                        const std::vector<std::pair<std::string, std::string>>& files) {
  // The project names the first file as its default topic and the output as aide.chm, beside the
  // sources in projet.
  std::string project =
      "[OPTIONS]\nCompiled file=aide.chm\nDefault topic=" + files.front().first + "\nTitle=Essai\n";
  // The Contents file line is added only when a sommaire.hhc is among the inputs.
  for (const auto& [name, bytes] : files)
    if (name == "sommaire.hhc") project += "Contents file=sommaire.hhc\n";
  project += "\n[FILES]\n";
  for (const auto& [name, bytes] : files) {
    folder.Write("projet/" + name, bytes);
    project += name + "\n";
  }
  folder.Write("projet/aide.hhp", project);
  QProcess chmcmd;
  chmcmd.setWorkingDirectory(QString::fromStdString(folder.File("projet")));
  chmcmd.start(CHMCMD, {"--verbosity", "1", "aide.hhp"});
  // An empty string means chmcmd did not finish within 60 seconds or exited non-zero; callers
  // check it with QVERIFY.
  if (!chmcmd.waitForFinished(60000) || chmcmd.exitCode() != 0) return {};
  return folder.File("projet/aide.chm");
}

// The names of the files opened in one folder while it lives (inotify).
class OpenWatch {
 public:
  // Non-blocking, so Names can drain the queued events and stop when read finds nothing left.
  explicit OpenWatch(const std::string& folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    // IN_OPEN reports opens of the folder itself and of any file in it.
    inotify_add_watch(fd_, folder.c_str(), IN_OPEN);
  }
  ~OpenWatch() { ::close(fd_); }
  std::set<std::string> Names() {
    std::set<std::string> names;
    alignas(inotify_event) char buffer[4096];
    // Reads until the queue is empty; each event is a fixed header followed by len bytes of name,
    // so the next one starts after both.
    for (ssize_t got; (got = ::read(fd_, buffer, sizeof buffer)) > 0;) {
      for (char* at = buffer; at < buffer + got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        // An event without a name concerns the watched folder itself and is recorded as ".".
        names.insert(event->len ? event->name : ".");
        at += sizeof(inotify_event) + event->len;
      }
    }
    return names;
  }

 private:
  int fd_;
};

// Runs in another working folder while it lives.
class WorkingFolder {
 public:
  // Saves the current folder so the destructor can restore it; relative paths in a page then start
  // from the chosen folder.
  explicit WorkingFolder(const std::string& folder) : previous_(QDir::currentPath()) {
    QDir::setCurrent(QString::fromStdString(folder));
  }
  ~WorkingFolder() { QDir::setCurrent(previous_); }

 private:
  QString previous_;
};

// Shows the viewer's page and has it laid out and painted, as a user would see it.
void ShowAndPaint(HelpWindow* window) {
  window->show();
  QVERIFY(QTest::qWaitForWindowExposed(window));
  // grab renders the viewport, which forces the page to be laid out and painted, so every resource
  // it names is requested before the test checks.
  window->Browser()->viewport()->grab();
}

} // namespace

class HelpViewerTest : public QObject {
  Q_OBJECT
 private slots:
  // Help windows outlive the call that shows them; each test's are closed here, and nothing else
  // may be left, nor a closed help window that was not deleted.
  void cleanup() {
    // close alone only hides a window and posts its deletion.
    for (auto* window : HelpWindows()) window->close();
    QApplication::processEvents();
    // processEvents does not deliver DeferredDelete outside an event loop, so posted deletions are
    // sent explicitly here.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Any top-level widget left over fails the case that left it.
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
  }

  void FileNamesItsPagesAndReadsThem() {
    ChmFile file;
    QVERIFY(file.Open(TEST_CHM));
    QCOMPARE(file.DefaultTopic(), std::string("index.htm"));
    // Lookups accept backslash separators and a leading slash alike.
    QVERIFY(file.Contains("pages\\autre.htm"));
    QVERIFY(file.Contains("/img/point.png"));
    QVERIFY(!file.Contains("absent.htm"));
    auto pages = file.Pages();
    // Pages lists the HTML pages only, each with a leading slash; the picture is not among them.
    QCOMPARE(pages, (std::vector<std::string>{"/index.htm", "/pages/autre.htm"}));
    auto picture = file.Read("img/point.png");
    QVERIFY(picture);
    // The 4×3 size shows the bytes read are the complete PNG.
    QCOMPARE(QImage::fromData(QByteArray(picture->data(), picture->size())).size(), QSize(4, 3));
  }

  // chmlib believes the decompression window a file declares: one of one byte made it divide by
  // zero inside chm_open, which ended the program asking for help, and one of almost 4 GiB was
  // allocated at every read. Such files are refused and the program goes on.
  void HelpFileWithImpossibleWindowIsRefusedNotFatal() {
    std::ifstream in(TEST_CHM, std::ios::binary);
    const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The twelve bytes after these four letters are the three fields named below.
    const std::size_t control = good.find("LZXC");
    QVERIFY(control != std::string::npos);
    // Version, reset interval, window: version 1 counts in bytes, version 2 in 32 KiB.
    const struct {
      const char* name;
      char fields[12];
    } cases[] = {{"one byte", {1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0}},
                 {"4 GiB - 32 KiB", {2, 0, 0, 0, 2, 0, 0, 0, '\xFF', '\xFF', 1, 0}}};
    test_support::TempFolder folder;
    for (const auto& c : cases) {
      std::string bytes = good;
      // Copies the intact file and overwrites only those twelve bytes.
      bytes.replace(control + 4, sizeof c.fields, c.fields, sizeof c.fields);
      ChmFile file;
      QVERIFY2(!file.Open(folder.Write("abime.chm", bytes)), c.name);
      QVERIFY(!file.IsOpen());
    }
    // The intact file still opens after both refusals.
    ChmFile file;
    QVERIFY(file.Open(TEST_CHM));
  }

  // A directory block of 1.3 GB named in the header was allocated by chmlib at every listing of
  // the pages: such a file is refused before chmlib reads it.
  void HelpFileClaimingAHugeDirectoryBlockIsRefused() {
    std::ifstream in(TEST_CHM, std::ios::binary);
    const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The four bytes at offset 16 from this marker are overwritten; each replacement value must be
    // refused.
    const std::size_t directory = good.find("ITSP");
    QVERIFY(directory != std::string::npos);
    test_support::TempFolder folder;
    for (const char* block : {"\x0a\x9c\x24\x51", "\x00\x00\x00\x00"}) {
      std::string bytes = good;
      bytes.replace(directory + 16, 4, block, 4);
      ChmFile file;
      QVERIFY(!file.Open(folder.Write("abime.chm", bytes)));
    }
  }

  void SitemapKeepsDepthNamesAndEntities() {
    // Upper and lower case tags, double, single and missing quotes, a Windows-1252 name with an
    // entity, a nested list, and an object of another type that must be skipped.
    auto entries = platform::ParseSitemap(
        "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"R\xe9sum\xe9 &amp; "
        "plus\"><param name=\"Local\" value=\"a.htm\"></OBJECT>"
        "<UL><LI><OBJECT type='text/sitemap'><PARAM NAME=Name VALUE=Sous><param name=\"Local\" "
        "value=\"b\\c.htm\"></OBJECT></UL>"
        "<LI><object type=\"text/site properties\"><param name=\"Name\" value=\"x\"></object>"
        "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Titre\"></OBJECT></UL>");
    QCOMPARE(entries.size(), std::size_t(3));
    // The Windows-1252 bytes come back as UTF-8, and &amp; as &.
    QCOMPARE(entries[0].name, std::string("R\xc3\xa9sum\xc3\xa9 & plus"));
    QCOMPARE(entries[0].local, std::string("a.htm"));
    QCOMPARE(entries[0].depth, 0);
    QCOMPARE(entries[1].name, std::string("Sous"));
    QCOMPARE(entries[1].local, std::string("b\\c.htm"));
    QCOMPARE(entries[1].depth, 1);
    // An entry with no Local parameter keeps an empty local.
    QCOMPARE(entries[2].local, std::string());
    QCOMPARE(entries[2].depth, 0);

    std::string deep;
    for (int i = 0; i < 40; ++i) deep += "<UL>";
    deep += "<OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"bas\"></OBJECT>";
    // The entry under forty nested lists gets kMaxSitemapDepth, the depth the parser clamps to.
    QCOMPARE(platform::ParseSitemap(deep).at(0).depth, platform::kMaxSitemapDepth);
  }

  void OpensAtDefaultPageWithContentsAndIndex() {
    platform::ChmHelpViewer viewer;
    QVERIFY(viewer.Show(TEST_CHM));
    HelpWindow* window = OnlyWindow();
    QVERIFY(window);
    QCOMPARE(PagePath(window), QString("/index.htm"));
    QVERIFY(window->Browser()->toPlainText().contains(QString::fromUtf8("écrite en UTF-8")));
    QCOMPARE(window->windowTitle(), QString("Accueil - Aide d'essai"));

    // The contents tree is found by its object name, as are the index, filter and search widgets
    // below.
    auto* contents = window->findChild<QTreeWidget*>("HelpContents");
    QCOMPARE(contents->topLevelItemCount(), 2);
    QCOMPARE(contents->topLevelItem(0)->text(0), QString::fromUtf8("Présentation"));
    QCOMPARE(contents->topLevelItem(0)->child(0)->text(0), QString::fromUtf8("Fenêtre & réglages"));

    // In the order of a French dictionary: capitals and accents do not move a word to the end.
    auto* index = window->findChild<QListWidget*>("HelpIndex");
    QStringList keywords;
    for (int row = 0; row < index->count(); ++row) keywords << index->item(row)->text();
    QCOMPARE(keywords, QStringList({"accueil", QString::fromUtf8("écran"), "Presse-papiers",
                                    QString::fromUtf8("zéro")}));
  }

  void OpensAtTopicWithBackslashesAndWindows1252Page() {
    platform::ChmHelpViewer viewer;
    // A topic with backslashes opens, and the source path uses forward slashes.
    QVERIFY(viewer.Show(TEST_CHM, "pages\\autre.htm"));
    HelpWindow* window = OnlyWindow();
    QVERIFY(window);
    QCOMPARE(PagePath(window), QString("/pages/autre.htm"));
    // The curly quotes of the Windows-1252 page come through decoded.
    QVERIFY(window->Browser()->toPlainText().contains(QString::fromUtf8("Fenêtre “réglages”")));
  }

  void RefusesMissingTopicOrFileAndShowsNothing() {
    platform::ChmHelpViewer viewer;
    // A missing topic, a missing file and a file that is not a help file, this source, each fail.
    QVERIFY(!viewer.Show(TEST_CHM, "absent.htm"));
    QVERIFY(!viewer.Show("/nonexistent/aide.chm"));
    QVERIFY(!viewer.Show(__FILE__));
    // No failure leaves a window open.
    QVERIFY(HelpWindows().empty());
  }

  // The window opened where the window manager put it: at the screen's top-left corner once,
  // centred over its owner another time. It opens centred on the screen every time.
  void HelpWindowOpensCentredEveryTime() {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget owner;
    owner.setGeometry(screen.left() + 10, screen.top() + 10, 200, 100);
    owner.show();
    // Once with no owner and once with an owner placed near the screen's corner; both must be
    // centred on the screen.
    for (QWidget* asking : {static_cast<QWidget*>(nullptr), &owner}) {
      platform::ChmHelpViewer viewer;
      QVERIFY(viewer.Show(TEST_CHM, {}, asking));
      HelpWindow* window = OnlyWindow();
      QVERIFY(window);
      QVERIFY(QTest::qWaitForWindowExposed(window));
      // Within the frame the window system adds around it.
      const QPoint off = window->geometry().center() - screen.center();
      QVERIFY2(std::abs(off.x()) <= 4 && std::abs(off.y()) <= 4,
               qPrintable(QString("%1,%2").arg(off.x()).arg(off.y())));
      window->close();
      // Deleted before the next round so OnlyWindow finds only the new window.
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }

  void ShowIndexPutsTheIndexInFront() {
    platform::ChmHelpViewer viewer;
    QVERIFY(viewer.ShowIndex(TEST_CHM));
    HelpWindow* window = OnlyWindow();
    QVERIFY(window);
    QCOMPARE(PagePath(window), QString("/index.htm"));
    auto* tabs = window->findChild<QTabWidget*>();
    // The index list sits inside a tab page, so the current tab is compared with its parent
    // widget.
    QCOMPARE(tabs->currentWidget(), window->findChild<QListWidget*>("HelpIndex")->parentWidget());
  }

  void ReusesTheWindowOfTheSameFile() {
    platform::ChmHelpViewer viewer;
    QVERIFY(viewer.Show(TEST_CHM));
    // A second Show of the same file must move the existing window rather than open another.
    QVERIFY(viewer.Show(TEST_CHM, "pages/autre.htm"));
    HelpWindow* window = OnlyWindow();
    QVERIFY(window);
    QCOMPARE(PagePath(window), QString("/pages/autre.htm"));
    // A failed Show leaves the window on its current page.
    QVERIFY(!viewer.Show(TEST_CHM, "absent.htm"));
    QCOMPARE(PagePath(window), QString("/pages/autre.htm"));
  }

  void LinksAndPicturesResolveInsideTheFile() {
    platform::ChmHelpViewer viewer;
    QVERIFY(viewer.Show(TEST_CHM));
    HelpWindow* window = OnlyWindow();
    auto* browser = window->Browser();
    // A relative resource name resolves inside the help file, against the current page.
    QVariant picture = browser->loadResource(QTextDocument::ImageResource, QUrl("img/point.png"));
    QCOMPARE(picture.value<QImage>().size(), QSize(4, 3));

    // Emitting the signal stands in for a user's click on a link.
    emit browser->anchorClicked(QUrl("pages/autre.htm"));
    QCOMPARE(PagePath(window), QString("/pages/autre.htm"));
    // From /pages/autre.htm, ../index.htm goes up to the root, and the fragment is kept on the
    // source.
    emit browser->anchorClicked(QUrl("../index.htm#bas"));
    QCOMPARE(PagePath(window), QString("/index.htm"));
    QCOMPARE(browser->source().fragment(), QString("bas"));
    QVERIFY(browser->isBackwardAvailable());
    browser->backward();
    QCOMPARE(PagePath(window), QString("/pages/autre.htm"));
  }

  void ContentsIndexAndSearchOpenTheirPages() {
    platform::ChmHelpViewer viewer;
    QVERIFY(viewer.Show(TEST_CHM));
    HelpWindow* window = OnlyWindow();
    auto* contents = window->findChild<QTreeWidget*>("HelpContents");
    // The first child of the first contents entry links to pages/autre.htm.
    emit contents->itemActivated(contents->topLevelItem(0)->child(0), 0);
    QCOMPARE(PagePath(window), QString("/pages/autre.htm"));

    auto* filter = window->findChild<QLineEdit*>("HelpIndexFilter");
    // Typing filters the index; Return opens the page of the matching keyword.
    QTest::keyClicks(filter, "acc");
    QTest::keyClick(filter, Qt::Key_Return);
    QCOMPARE(PagePath(window), QString("/index.htm"));

    auto* words = window->findChild<QLineEdit*>("HelpSearchText");
    // Upper case with an accented capital; the search must still find the page.
    QTest::keyClicks(words, QString::fromUtf8("MAGNÉTOPHONE"));
    QTest::keyClick(words, Qt::Key_Return);
    auto* results = window->findChild<QListWidget*>("HelpSearchResults");
    QCOMPARE(results->count(), 1);
    QCOMPARE(results->item(0)->text(), QString("Autre page"));
    emit results->itemActivated(results->item(0));
    QCOMPARE(PagePath(window), QString("/pages/autre.htm"));
  }

  void RecordingViewerKeepsCallsAndAnswers() {
    // The recording viewer stores each call and returns answer instead of showing anything.
    platform::RecordingHelpViewer viewer;
    viewer.answer = false;
    QVERIFY(!viewer.Show("a.chm", "b.htm"));
    QCOMPARE(viewer.calls.size(), std::size_t(1));
    QCOMPARE(viewer.calls[0].chmPath, std::string("a.chm"));
    QCOMPARE(viewer.calls[0].topic, std::string("b.htm"));
    QVERIFY(!viewer.calls[0].index);
    QVERIFY(!viewer.ShowIndex("a.chm"));
    QVERIFY(viewer.calls[1].index);
    // The recording viewer never opens a window.
    QVERIFY(HelpWindows().empty());
  }

  void AvailableWhenLibraryAndFileTypeAreThere() { QVERIFY(platform::HelpViewerAvailable()); }

  // Pictures and style sheets a page named outside its help file were read by Qt itself: a page
  // with <img src="file:///dev/zero"> grew the program to 2 GB, one naming a FIFO froze it, and
  // /etc/passwd or ../../ paths were opened. Nothing outside the help file is opened now.
  void PageResourcesOutsideTheHelpFileAreNeverOpened() {
    test_support::TempFolder outside;
    const std::string dir = outside.Path();
    outside.Write("private/secret.png", PngBytes(4, 4));
    outside.MakeFolder("a/b");
    // Four FIFOs are watched; Opened later names any that something opened.
    test_support::FifoWatch fifos(
        {dir + "/fifo-url", dir + "/fifo-path", dir + "/fifo-rel", dir + "/fifo-css"});
    // Names the FIFOs and the private picture by file URL, absolute path and relative path, plus
    // /dev/zero, /etc/passwd and a local network address.
    const std::string page =
        "<html><head><link rel=\"stylesheet\" href=\"file://" + dir +
        "/fifo-css\"></head><body><p>Page</p><img src=\"file:///dev/zero\"><img src=\"file://" +
        dir + "/fifo-url\"><img src=\"" + dir +
        "/fifo-path\"><img src=\"../../fifo-rel\">"
        "<img src=\"/etc/passwd\"><img src=\"../../private/secret.png\"><img src=\"file://" +
        dir + "/private/secret.png\"><img src=\"" + dir +
        "/private/secret.png\">"
        "<img src=\"http://127.0.0.1:9/x.png\"></body></html>";
    test_support::TempFolder folder;
    const std::string chm = CompileHelp(folder, {{"page.htm", page}});
    QVERIFY(!chm.empty());

    // Watches the private folder before the viewer runs, so any open of it or its picture is
    // recorded.
    OpenWatch opened(dir + "/private");
    {
      // From a/b, the ../../ paths would reach the outside folder's files if they were resolved on
      // disk.
      const WorkingFolder inside(dir + "/a/b");
      platform::ChmHelpViewer viewer;
      QVERIFY(viewer.Show(chm));
      ShowAndPaint(OnlyWindow());
    }
    // Stopped first, so the set of opened FIFOs is final when compared.
    fifos.Stop();
    QCOMPARE(fifos.Opened(), std::set<std::string>());
    QCOMPARE(opened.Names(), std::set<std::string>());
    // The page itself still shows despite every refused resource.
    QVERIFY(OnlyWindow()->Browser()->toPlainText().contains("Page"));
  }

  // What one page pulls in from the file is capped: pictures past its share are not read, nor
  // pictures larger than the viewer decodes.
  void PageSharePutsACapOnPictures() {
    const std::string picture = PngBytes(700, 700);
    // How many copies of the 700×700 picture fit in one page's share.
    const std::size_t fit = platform::HelpWindow::kMaxPageShare / picture.size();
    std::string page = "<html><body><img src=\"large.png\">";
    // fit + 3 distinct URLs overrun the share; the query strings make each a separate resource.
    for (std::size_t i = 0; i < fit + 3; ++i)
      page += "<img src=\"bruit.png?" + std::to_string(i) + "\">";
    page += "</body></html>";
    test_support::TempFolder folder;
    const std::string chm = CompileHelp(
        folder, {{"page.htm", page},
                 {"bruit.png", picture},
                 {"large.png", PngBytes(platform::HelpWindow::kMaxPictureSide + 1, 2)}});
    QVERIFY(!chm.empty());
    platform::ChmHelpViewer viewer;
    QVERIFY(viewer.Show(chm));
    ShowAndPaint(OnlyWindow());
    QTextDocument* document = OnlyWindow()->Browser()->document();
    std::size_t shown = 0;
    for (std::size_t i = 0; i < fit + 3; ++i) {
      const QUrl name(QString::fromStdString("bruit.png?" + std::to_string(i)));
      shown +=
          document->resource(QTextDocument::ImageResource, name).value<QImage>().width() == 700;
    }
    // At least one copy is shown and at most fit, so reading stopped at the share.
    QVERIFY2(shown >= 1 && shown < fit + 1, std::to_string(shown).c_str());
    // The oversized picture is replaced by a 1×1 image.
    QCOMPARE(
        document->resource(QTextDocument::ImageResource, QUrl("large.png")).value<QImage>().size(),
        QSize(1, 1));
  }

  // 3 000 nested tables overflowed the stack in Qt's layout and 25 took over a minute; any
  // element thousands deep went the same way. Pages are flattened past a bounded depth.
  void DeeplyNestedPageOpensAtOnce() {
    // Wraps the word fond in depth copies of open and close, so its text proves the innermost
    // content survived.
    const auto nested = [](const std::string& open, const std::string& close, int depth) {
      std::string page = "<html><body>";
      for (int i = 0; i < depth; ++i) page += open;
      page += "fond";
      for (int i = 0; i < depth; ++i) page += close;
      return page + "</body></html>";
    };
    // Tables 3 000 deep, 25 tables with a cell beside each, 3 000 nested blocks, 3 000 unclosed
    // tags, and 20 000 unclosed rows after three nested tables.
    const std::vector<std::pair<std::string, std::string>> pages{
        {"tables.htm", nested("<table border=1><tr><td>", "</td></tr></table>", 3000)},
        {"vingt-cinq.htm", nested("<table border=1><tr><td>x</td><td>", "</td></tr></table>", 25)},
        {"blocs.htm", nested("<div><ul><li><blockquote>", "</blockquote></li></ul></div>", 3000)},
        {"ouverts.htm", nested("<table><tr><td><font><b>", "", 3000)},
        {"cellules.htm", nested("<table><tr><td>x</td><td>", "</td></tr></table>", 3) +
                             nested("<table><tr><td>fond</td><td>y</td></tr>", "", 20000)}};
    test_support::TempFolder folder;
    const std::string chm = CompileHelp(folder, pages);
    QVERIFY(!chm.empty());
    platform::ChmHelpViewer viewer;
    for (const auto& [name, bytes] : pages) {
      QElapsedTimer clock;
      clock.start();
      // The same viewer shows each page in turn, reusing its window.
      QVERIFY(viewer.Show(chm, name));
      ShowAndPaint(OnlyWindow());
      QVERIFY2(OnlyWindow()->Browser()->toPlainText().contains("fond"), name.c_str());
      // The bound covers showing and painting the page.
      QVERIFY2(clock.elapsed() < kHangBoundMs,
               (name + ": " + std::to_string(clock.elapsed())).c_str());
    }
  }

  // 100 000 nested lists in a contents file crashed the tree when it was filled or drawn.
  void DeepContentsFileOpensAtOnce() {
    QElapsedTimer clock;
    clock.start();
    {
      platform::ChmHelpViewer viewer;
      // DEEP_CHM is the file whose contents hold the deeply nested lists.
      QVERIFY(viewer.Show(DEEP_CHM));
      ShowAndPaint(OnlyWindow());
      auto* tree = OnlyWindow()->findChild<QTreeWidget*>("HelpContents");
      // The deep lists fill one top-level entry.
      QCOMPARE(tree->topLevelItemCount(), 1);
      tree->viewport()->grab();
      OnlyWindow()->close();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The bound covers opening, drawing the tree and closing the window.
    QVERIFY2(clock.elapsed() < kHangBoundMs, std::to_string(clock.elapsed()).c_str());
  }

  // A help file that is a FIFO held the program in open() for good; it is refused at once.
  void HelpFileThatIsAFifoIsRefusedAtOnce() {
    test_support::TempFolder folder;
    // The watch puts a FIFO at aide.chm and records any open of it.
    test_support::FifoWatch fifo({folder.File("aide.chm")});
    QElapsedTimer clock;
    clock.start();
    platform::ChmHelpViewer viewer;
    QVERIFY(!viewer.Show(folder.File("aide.chm")));
    // HelpFileProblem reports an errno value: EINVAL for the FIFO, EISDIR for a folder, ENOENT for
    // a missing file and 0 for a good file.
    QCOMPARE(platform::HelpFileProblem(folder.File("aide.chm")), EINVAL);
    QCOMPARE(platform::HelpFileProblem(folder.Path()), EISDIR);
    QCOMPARE(platform::HelpFileProblem(folder.File("absent.chm")), ENOENT);
    QCOMPARE(platform::HelpFileProblem(TEST_CHM), 0);
    QVERIFY(clock.elapsed() < kHangBoundMs);
    fifo.Stop();
    // The FIFO was never opened, so the refusal came without trying to read it.
    QCOMPARE(fifo.Opened(), std::set<std::string>());
  }

  void BoundedPageKeepsStructureWithinItsLimits() {
    // Counts occurrences from each position one past the last match, so overlapping matches count
    // too.
    const auto count = [](const std::string& text, const std::string& what) {
      int n = 0;
      for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
      return n;
    };
    std::string tables, blocks, paragraphs;
    for (int i = 0; i < 50; ++i) tables += "<TABLE><tr><td>";
    for (int i = 0; i < 50; ++i) blocks += "<div class=x>";
    for (int i = 0; i < 50; ++i) paragraphs += "<p>un";
    // Fifty nested tables keep exactly kMaxPageTables, each one closed.
    QCOMPARE(count(platform::BoundedPage(tables), "<table>"), platform::kMaxPageTables);
    QCOMPARE(count(platform::BoundedPage(tables), "</table>"), platform::kMaxPageTables);
    // Attribute values come back quoted, and nesting is cut to kMaxPageNesting.
    QCOMPARE(count(platform::BoundedPage(blocks), "<div class=\"x\">"), platform::kMaxPageNesting);
    // Fifty unclosed paragraphs still leave the trailing bold text exactly once.
    QCOMPARE(count(platform::BoundedPage(paragraphs + "<b>gras</b>"), "<b>gras</b>"), 1);

    const struct {
      const char* in;
      const char* out;
    } cases[] = {
        {"a < b <!-- <table> --> c", "a &lt; b  c"},
        {"<td>x</td><tr>y", "xy"},
        {"<img src='a\"b.png' alt=c><br/>", "<img src=\"a&quot;b.png\" alt=\"c\" /><br />"},
        {"<div/>x<P ALIGN=center>y", "<div></div>x<p align=\"center\">y</p>"},
        {"<b><i>x</b>y</i>", "<b><i>x</i></b>y"},
        {"<style>td > p { x: '<' }</style>", "<style>td > p { x: '&lt;' }</style>"},
        {"<!DOCTYPE html><?xml?></ p>z", "z"},
        {"<table><tr><td>1<td>2<tr><td>3</table>",
         "<table><tr><td>1</td><td>2</td></tr><tr><td>3</td></tr></table>"},
    };
    for (const auto& c : cases) QCOMPARE(platform::BoundedPage(c.in), std::string(c.out));
  }
};

QTEST_MAIN(HelpViewerTest)
#include "HelpViewerTest.moc"
