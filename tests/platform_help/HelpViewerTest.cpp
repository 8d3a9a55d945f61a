#include "platform/help/ChmFile.h"
#include "platform/help/Help.h"
#include "platform/help/HelpWindow.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <fstream>
#include <iterator>
#include <string>

using platform::ChmFile;
using platform::HelpWindow;

namespace {

std::vector<HelpWindow*> HelpWindows() {
  std::vector<HelpWindow*> windows;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* window = qobject_cast<HelpWindow*>(widget); window && window->isVisible())
      windows.push_back(window);
  return windows;
}

HelpWindow* OnlyWindow() {
  auto windows = HelpWindows();
  return windows.size() == 1 ? windows.front() : nullptr;
}

QString PagePath(HelpWindow* window) { return window->Browser()->source().path(); }

} // namespace

class HelpViewerTest : public QObject {
  Q_OBJECT
 private slots:
  void cleanup() {
    for (auto* window : HelpWindows()) window->close();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  void FileNamesItsPagesAndReadsThem() {
    ChmFile file;
    QVERIFY(file.Open(TEST_CHM));
    QCOMPARE(file.DefaultTopic(), std::string("index.htm"));
    QVERIFY(file.Contains("pages\\autre.htm"));
    QVERIFY(file.Contains("/img/point.png"));
    QVERIFY(!file.Contains("absent.htm"));
    auto pages = file.Pages();
    QCOMPARE(pages, (std::vector<std::string>{"/index.htm", "/pages/autre.htm"}));
    auto picture = file.Read("img/point.png");
    QVERIFY(picture);
    QCOMPARE(QImage::fromData(QByteArray(picture->data(), picture->size())).size(), QSize(4, 3));
  }

  // chmlib believes the decompression window a file declares: one of one byte made it divide by
  // zero inside chm_open, which ended the program asking for help, and one of almost 4 GiB was
  // allocated at every read. Such files are refused and the program goes on.
  void HelpFileWithImpossibleWindowIsRefusedNotFatal() {
    std::ifstream in(TEST_CHM, std::ios::binary);
    const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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
      bytes.replace(control + 4, sizeof c.fields, c.fields, sizeof c.fields);
      ChmFile file;
      QVERIFY2(!file.Open(folder.Write("abime.chm", bytes)), c.name);
      QVERIFY(!file.IsOpen());
    }
    ChmFile file;
    QVERIFY(file.Open(TEST_CHM));
  }

  void SitemapKeepsDepthNamesAndEntities() {
    auto entries = platform::ParseSitemap(
        "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"R\xe9sum\xe9 &amp; "
        "plus\"><param name=\"Local\" value=\"a.htm\"></OBJECT>"
        "<UL><LI><OBJECT type='text/sitemap'><PARAM NAME=Name VALUE=Sous><param name=\"Local\" "
        "value=\"b\\c.htm\"></OBJECT></UL>"
        "<LI><object type=\"text/site properties\"><param name=\"Name\" value=\"x\"></object>"
        "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Titre\"></OBJECT></UL>");
    QCOMPARE(entries.size(), std::size_t(3));
    QCOMPARE(entries[0].name, std::string("R\xc3\xa9sum\xc3\xa9 & plus"));
    QCOMPARE(entries[0].local, std::string("a.htm"));
    QCOMPARE(entries[0].depth, 0);
    QCOMPARE(entries[1].name, std::string("Sous"));
    QCOMPARE(entries[1].local, std::string("b\\c.htm"));
    QCOMPARE(entries[1].depth, 1);
    QCOMPARE(entries[2].local, std::string());
    QCOMPARE(entries[2].depth, 0);
  }

  void OpensAtDefaultPageWithContentsAndIndex() {
    platform::ChmHelpViewer viewer;
    QVERIFY(viewer.Show(TEST_CHM));
    HelpWindow* window = OnlyWindow();
    QVERIFY(window);
    QCOMPARE(PagePath(window), QString("/index.htm"));
    QVERIFY(window->Browser()->toPlainText().contains(QString::fromUtf8("écrite en UTF-8")));
    QCOMPARE(window->windowTitle(), QString("Accueil - Aide d'essai"));

    auto* contents = window->findChild<QTreeWidget*>("HelpContents");
    QCOMPARE(contents->topLevelItemCount(), 2);
    QCOMPARE(contents->topLevelItem(0)->text(0), QString::fromUtf8("Présentation"));
    QCOMPARE(contents->topLevelItem(0)->child(0)->text(0), QString::fromUtf8("Fenêtre & réglages"));

    auto* index = window->findChild<QListWidget*>("HelpIndex");
    QCOMPARE(index->count(), 2);
    QCOMPARE(index->item(0)->text(), QString("accueil"));
    QCOMPARE(index->item(1)->text(), QString::fromUtf8("zéro"));
  }

  void OpensAtTopicWithBackslashesAndWindows1252Page() {
    platform::ChmHelpViewer viewer;
    QVERIFY(viewer.Show(TEST_CHM, "pages\\autre.htm"));
    HelpWindow* window = OnlyWindow();
    QVERIFY(window);
    QCOMPARE(PagePath(window), QString("/pages/autre.htm"));
    QVERIFY(window->Browser()->toPlainText().contains(QString::fromUtf8("Fenêtre “réglages”")));
  }

  void RefusesMissingTopicOrFileAndShowsNothing() {
    platform::ChmHelpViewer viewer;
    QVERIFY(!viewer.Show(TEST_CHM, "absent.htm"));
    QVERIFY(!viewer.Show("/nonexistent/aide.chm"));
    QVERIFY(!viewer.Show(__FILE__));
    QVERIFY(HelpWindows().empty());
  }

  void ReusesTheWindowOfTheSameFile() {
    platform::ChmHelpViewer viewer;
    QVERIFY(viewer.Show(TEST_CHM));
    QVERIFY(viewer.Show(TEST_CHM, "pages/autre.htm"));
    HelpWindow* window = OnlyWindow();
    QVERIFY(window);
    QCOMPARE(PagePath(window), QString("/pages/autre.htm"));
    QVERIFY(!viewer.Show(TEST_CHM, "absent.htm"));
    QCOMPARE(PagePath(window), QString("/pages/autre.htm"));
  }

  void LinksAndPicturesResolveInsideTheFile() {
    platform::ChmHelpViewer viewer;
    QVERIFY(viewer.Show(TEST_CHM));
    HelpWindow* window = OnlyWindow();
    auto* browser = window->Browser();
    QVariant picture = browser->loadResource(QTextDocument::ImageResource, QUrl("img/point.png"));
    QCOMPARE(QImage::fromData(picture.toByteArray()).size(), QSize(4, 3));

    emit browser->anchorClicked(QUrl("pages/autre.htm"));
    QCOMPARE(PagePath(window), QString("/pages/autre.htm"));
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
    emit contents->itemActivated(contents->topLevelItem(0)->child(0), 0);
    QCOMPARE(PagePath(window), QString("/pages/autre.htm"));

    auto* filter = window->findChild<QLineEdit*>("HelpIndexFilter");
    QTest::keyClicks(filter, "acc");
    QTest::keyClick(filter, Qt::Key_Return);
    QCOMPARE(PagePath(window), QString("/index.htm"));

    auto* words = window->findChild<QLineEdit*>("HelpSearchText");
    QTest::keyClicks(words, QString::fromUtf8("MAGNÉTOPHONE"));
    QTest::keyClick(words, Qt::Key_Return);
    auto* results = window->findChild<QListWidget*>("HelpSearchResults");
    QCOMPARE(results->count(), 1);
    QCOMPARE(results->item(0)->text(), QString("Autre page"));
    emit results->itemActivated(results->item(0));
    QCOMPARE(PagePath(window), QString("/pages/autre.htm"));
  }

  void RecordingViewerKeepsCallsAndAnswers() {
    platform::RecordingHelpViewer viewer;
    viewer.answer = false;
    QVERIFY(!viewer.Show("a.chm", "b.htm"));
    QCOMPARE(viewer.calls.size(), std::size_t(1));
    QCOMPARE(viewer.calls[0].chmPath, std::string("a.chm"));
    QCOMPARE(viewer.calls[0].topic, std::string("b.htm"));
    QVERIFY(HelpWindows().empty());
  }

  void AvailableWhenLibraryAndFileTypeAreThere() { QVERIFY(platform::HelpViewerAvailable()); }
};

QTEST_MAIN(HelpViewerTest)
#include "HelpViewerTest.moc"
