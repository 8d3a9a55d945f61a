// Principale on real widgets (offscreen), each test with its own folder, data file and settings
// store, and recording message boxes and file dialogs.

#include "platform/registry/Registry.h"
#include "platform/text/Text.h"
#include "platform/ui/Contrast.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageBoxes.h"
#include "tallyra/app/Principale.h"
#include "tallyra/core/SettingsStore.h"
#include "tests/support/AccessibilityCheck.h"
#include "tests/support/DarkPalette.h"
#include "tests/tallyra_app/Results.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHash>
#include <QMenu>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace tallyra;

namespace {

using tallyra::test::Cp;
using tallyra::test::DataText;
using tallyra::test::Record;

// Dupont and DUPONT are one student; Zoé took a questionnaire without a name.
const std::vector<ResultRecord> kRecords{
    Record("Dupont", "Calcul", 75, "12/05/2004 14:30:00"),
    Record("Martin", "Calcul", 80, "13/05/2004 09:00:00"),
    Record("DUPONT", "Lecture", 50, "12/05/2004 15:00:00"),
    Record("Dupont", "Calcul", 79, "14/05/2004 10:00:00"),
    Record("Zoé", "", 100, "15/05/2004 11:00:00"),
};

// Returns the column-0 texts of the direct children of parent, in tree order; grandchildren are
// not included.
QStringList Texts(const QTreeWidgetItem* parent) {
  QStringList texts;
  for (int i = 0; i < parent->childCount(); ++i) {
    texts << parent->child(i)->text(0);
  }
  return texts;
}

// Returns both column texts of a top-level row of list; the row must exist, as the item is used
// without a null check.
QStringList Row(const QTreeWidget* list, int row) {
  const QTreeWidgetItem* item = list->topLevelItem(row);
  return {item->text(0), item->text(1)};
}

QStringList Headers(const QTreeWidget* list) {
  return {list->headerItem()->text(0), list->headerItem()->text(1)};
}

// Searches under the root only. It takes a first-level child whose text is first; when second is
// given, it looks for that node's child with that text, going on to later first-level children
// with the same text if none matches. The default second is a null QString, which returns the
// first-level node itself; an empty but non-null string would instead look for a child with empty
// text. Returns nullptr when nothing matches.
QTreeWidgetItem* Node(Principale& w, const QString& first, const QString& second = {}) {
  QTreeWidgetItem* root = w.TreeEleves()->topLevelItem(0);
  for (int i = 0; i < root->childCount(); ++i) {
    QTreeWidgetItem* level1 = root->child(i);
    if (level1->text(0) != first) {
      continue;
    }
    if (second.isNull()) {
      return level1;
    }
    for (int k = 0; k < level1->childCount(); ++k) {
      if (level1->child(k)->text(0) == second) {
        return level1->child(k);
      }
    }
  }
  return nullptr;
}

// A null item records a failure and returns before clicking. Scrolling first keeps the item's
// rectangle inside the viewport, so the click lands on it.
void Click(QTreeWidget* view, QTreeWidgetItem* item) {
  QVERIFY(item != nullptr);
  view->scrollToItem(item);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(item).center());
}

std::string ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("<none>");
}

} // namespace

// Each test slot gets a fresh temporary folder, settings store, recorders and settings from init,
// so tests share nothing through files or recorded calls.
class PrincipaleTest : public QObject {
  Q_OBJECT

 private:
  // Held by pointer so init can make a new folder for each test and cleanup can remove it.
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<platform::RegistryStore> store_;
  platform::RecordingMessageBoxes messages_;
  platform::RecordingFileDialogs files_;
  // Handed to each window by Open; tests change it before calling Open to start with other
  // settings.
  Settings settings_;

  QString Path(const QString& name) const { return dir_->filePath(name); }
  std::string DataPath() const { return Path("mt.dat").toStdString(); }
  // Writes the bytes as they are. With the default name it replaces the data file that
  // settings_.dataPath points at.
  void WriteData(const std::string& bytes, const QString& name = "mt.dat") {
    QFile file(Path(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }
  // Builds a main window from the current settings_, store and recorders; the last path is what
  // the quit test later finds saved as "Chemin EXE". Returns nullptr when the window is never
  // exposed, so every caller checks the result. The window goes away with the returned pointer.
  std::unique_ptr<Principale> Open() {
    auto w = std::make_unique<Principale>(
        settings_, PrincipaleServices{*store_, messages_, files_, "/opt/solvane/Tallyra"});
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get())) {
      return nullptr;
    }
    return w;
  }

 private slots:
  // The folder comes first because every other path lives in it. XDG_STATE_HOME is pointed into it
  // so files the window keeps there, such as the print file, stay inside the test folder.
  // Recorders and settings are reset, then dataPath is set and the data file is filled with
  // kRecords.
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    qputenv("XDG_STATE_HOME", Path("state").toUtf8());
    store_ = std::make_unique<platform::RegistryStore>(Path("registry.db").toStdString());
    messages_ = {};
    files_ = {};
    settings_ = Settings{};
    settings_.dataPath = DataPath();
    WriteData(DataText(kRecords));
  }

  // Any top-level window still in existence must be hidden; its title names it in the failure. The
  // store is released before the folder so its file is closed before the folder is removed.
  void cleanup() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      QVERIFY2(!window->isVisible(), qPrintable(window->windowTitle()));
    }
    store_.reset();
    dir_.reset();
  }

  void loadBuildsTheTreeAndCounts() {
    auto w = Open();
    QVERIFY(w);
    QCOMPARE(w->TreeEleves()->topLevelItemCount(), 1);
    QTreeWidgetItem* root = w->TreeEleves()->topLevelItem(0);
    QCOMPARE(root->text(0), QString("Tallyra"));
    QVERIFY(root->font(0).bold());
    // Dupont and DUPONT merge into one student, giving three first-level nodes. Zoé's empty
    // questionnaire name shows as a single space.
    QCOMPARE(Texts(root), QStringList({"Dupont", "Martin", "Zoé"}));
    QCOMPARE(Texts(root->child(0)), QStringList({"Calcul", "Lecture"}));
    QCOMPARE(Texts(root->child(2)), QStringList({" "})); // an empty questionnaire name
    QVERIFY(root->child(0)->font(0).bold());
    // First-level nodes are navy and bold; second-level ones are not bold.
    QCOMPARE(root->child(0)->foreground(0).color(), QColor(0, 0, 128));
    QVERIFY(!root->child(0)->child(0)->font(0).bold());
    QCOMPARE(w->StatusText(), QString("3 élève(s) - 3 questionnaire(s) effectué(s)."));
    QCOMPARE(Headers(w->ViewResultats()), QStringList({"Date", "Résultats"}));
    // Nothing is selected yet, so graph and details stay off.
    QVERIFY(!w->Commands().graphique->isEnabled());
    QVERIFY(!w->Commands().details->isEnabled());
    QVERIFY(messages_.shown.empty());

    // Refreshing again and again keeps the counts.
    w->Commands().rafraichir->trigger();
    // A second refresh shows that reloading rebuilds rather than appends: the counts and the node
    // count stay the same.
    w->Commands().rafraichir->trigger();
    QCOMPARE(w->StatusText(), QString("3 élève(s) - 3 questionnaire(s) effectué(s)."));
    QCOMPARE(Texts(w->TreeEleves()->topLevelItem(0)).size(), 3);
  }

  // The navy student names read at 1.47:1 on a dark list: there they reach 4.5:1, measured on the
  // painted list; on the light list they stay navy.
  void StudentNamesReadableOnADarkList() {
    const test_support::ApplicationPalette dark(test_support::DarkPalette());
    auto w = Open();
    QVERIFY(w);
    QTreeWidget* tree = w->TreeEleves();
    // Selection and current item are cleared so the row is painted on the plain list background,
    // not the highlight.
    tree->clearSelection();
    tree->setCurrentItem(nullptr);
    QTreeWidgetItem* student = tree->topLevelItem(0)->child(0);
    // Only the rectangle of the first student's row is grabbed.
    const QImage painted = tree->viewport()->grab(tree->visualItemRect(student)).toImage();
    QHash<QRgb, int> counts;
    for (int y = 0; y < painted.height(); ++y)
      for (int x = 0; x < painted.width(); ++x) ++counts[painted.pixel(x, y) | 0xFF000000];
    // The most frequent colour in the row is taken as its background; the strict comparison keeps
    // the first one visited on a tie.
    QRgb background = counts.constBegin().key();
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
      if (it.value() > counts.value(background)) background = it.key();
    // Starts at 1, the ratio of a colour to itself, so a row of a single colour fails the 4.5
    // check.
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
      best = std::max(best, platform::ContrastRatio(QColor(it.key()), QColor(background)));
    // A dark background shows the dark palette took effect, so the 4.5 check is measured on a dark
    // list.
    QVERIFY2(QColor(background).lightness() < 80, qPrintable(QColor(background).name()));
    QVERIFY2(best >= 4.5, qPrintable(QString::number(best)));
    w->close();
  }

  // Every control of the main window a screen reader reaches has a name and a role.
  void MainWindowIsAnnounced() {
    auto w = Open();
    QVERIFY(w);
    // Any faults are joined one per line into the failure message.
    const QStringList faults = test_support::AccessibilityFaults(w.get());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    w->close();
  }

  void loadWithoutDataPathWarnsAtEveryLoad() {
    settings_.dataPath.clear();
    auto w = Open();
    QVERIFY(w);
    QCOMPARE(messages_.shown.size(), std::size_t{1});
    const platform::Message& m = messages_.shown[0];
    // Message texts are held as CP1252 and converted to UTF-8 to be compared.
    QCOMPARE(platform::Utf8FromCp1252(m.text),
             std::string("Aucun fichier de données n'a été spécifié !\r\n"
                         "Les résultats ne seront pas enregistrés.\r\n\r\n"
                         "Pour spécifier un fichier de données, cliquez sur le menu Affichage "
                         "puis sur Options."));
    QCOMPARE(platform::Utf8FromCp1252(m.caption), std::string("Attention !"));
    QCOMPARE(m.icon, platform::MessageIcon::Stop);
    QCOMPARE(w->StatusText(), QString("0 élève(s) - 0 questionnaire(s) effectué(s)."));
    QCOMPARE(w->TreeEleves()->topLevelItem(0)->childCount(), 0);
    // Each refresh repeats the warning, giving a second message.
    w->Commands().rafraichir->trigger();
    QCOMPARE(messages_.shown.size(), std::size_t{2});
  }

  void loadOfANewerFileWarnsAndLeavesItAlone() {
    // The same records with version "2.0".
    const std::string newer = DataText(kRecords, "2.0");
    WriteData(newer);
    auto w = Open();
    QVERIFY(w);
    QCOMPARE(messages_.shown.size(), std::size_t{1});
    QCOMPARE(platform::Utf8FromCp1252(messages_.shown[0].text),
             std::string("Version du fichier de données incorrecte ou fichier endommagé !"));
    QCOMPARE(messages_.shown[0].caption, std::string("Importer"));
    QCOMPARE(messages_.shown[0].icon, platform::MessageIcon::Exclamation);
    QCOMPARE(w->TreeEleves()->topLevelItem(0)->childCount(), 0);
    // The refused file stays byte for byte as it was written.
    QCOMPARE(ReadAll(Path("mt.dat")), newer);
  }

  // What no data file can be is refused with the damaged-file message, root only, and left as it
  // is. Shared by the tests below.
  void ExpectRefusedAtStart(Principale& w) {
    QCOMPARE(messages_.shown.size(), std::size_t{1});
    QCOMPARE(platform::Utf8FromCp1252(messages_.shown[0].text),
             std::string("Version du fichier de données incorrecte ou fichier endommagé !"));
    QCOMPARE(messages_.shown[0].icon, platform::MessageIcon::Exclamation);
    QCOMPARE(w.TreeEleves()->topLevelItem(0)->childCount(), 0);
    QCOMPARE(w.StatusText(), QString("0 élève(s) - 0 questionnaire(s) effectué(s)."));
  }

  // A FIFO as data file was waited on (no window ever) and, once a writer came and went, read as
  // an empty old file and replaced by a regular one. The watchdog plays the writer: it can open
  // the FIFO only while someone has it open for reading.
  void fifoDataFileIsRefusedNotReadNorReplaced() {
    QVERIFY(QFile::remove(Path("mt.dat")));
    // Makes a FIFO in place of the data file, readable and writable by the owner only.
    QVERIFY(::mkfifo(DataPath().c_str(), 0600) == 0);
    std::atomic<bool> stop{false};
    std::atomic<bool> readerWaited{false};
    std::thread watchdog([&] {
      while (!stop) {
        // Opening a FIFO for writing without blocking fails unless something has it open for
        // reading, so a success means the program had it open to read. Each successful open also
        // releases a reader blocked on the FIFO, so a failing run ends instead of hanging.
        const int fd = ::open(DataPath().c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
          readerWaited = true;
          ::close(fd);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    });
    auto w = Open();
    // Stopped and joined before any check, because a failing check returns at once and the thread
    // must not outlive the flags and path it uses.
    stop = true;
    watchdog.join();
    QVERIFY(w);
    QVERIFY(!readerWaited);
    struct stat st {};
    // lstat, not stat, looks at the path itself. It must still be a FIFO, not replaced by a
    // regular file.
    QVERIFY(::lstat(DataPath().c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
    ExpectRefusedAtStart(*w);
  }

  void filesThatOnlyLookOldAreLeftByteForByte_data() {
    QTest::addColumn<QByteArray>("bytes");
    std::string current = DataText(kRecords);
    std::string crOnly = current;
    // Removing every LF from the CRLF text leaves bare CR line ends.
    std::erase(crOnly, '\n');
    QTest::newRow("CR-only line ends") << QByteArray::fromStdString(crOnly);
    // Puts a UTF-8 byte-order mark before otherwise current text.
    QTest::newRow("byte-order mark") << QByteArray::fromStdString("\xEF\xBB\xBF" + current);
    // An old "1.0" file that stops inside its first date.
    QTest::newRow("old file cut short")
        << QByteArray("1.0\r\nDupont\r\n 1\r\nCalcul\r\naux\r\n 75\r\n12/05");
  }

  void filesThatOnlyLookOldAreLeftByteForByte() {
    QFETCH(QByteArray, bytes);
    WriteData(bytes.toStdString());
    auto w = Open();
    QVERIFY(w);
    ExpectRefusedAtStart(*w);
    QCOMPARE(ReadAll(Path("mt.dat")), bytes.toStdString());
    // No other file, hidden ones included, may appear beside the data file and the store;
    // QDir::Files leaves out the state folder.
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList({"mt.dat", "registry.db"}));
  }

  // A 1 GB sparse file (one line of zeros) was read whole before the window showed.
  void sparseGigabyteFileIsRefusedInBoundedMemory() {
    QFile file(Path("mt.dat"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Resizing an empty file to 1 << 30 bytes fills it with zeros without writing them.
    QVERIFY(file.resize(qint64{1} << 30));
    file.close();
    rusage before{};
    ::getrusage(RUSAGE_SELF, &before);
    auto w = Open();
    QVERIFY(w);
    rusage after{};
    ::getrusage(RUSAGE_SELF, &after);
    // On Linux ru_maxrss is in KiB, so the peak may grow by less than 100 MiB; reading the
    // gigabyte whole would go past that.
    QVERIFY2(after.ru_maxrss - before.ru_maxrss < 100 * 1024,
             qPrintable(QString::number(after.ru_maxrss - before.ru_maxrss) + " KiB more"));
    ExpectRefusedAtStart(*w);
    // The size is unchanged at 1 GiB: the file was refused, not truncated or replaced.
    QCOMPARE(QFileInfo(Path("mt.dat")).size(), qint64{1} << 30);
  }

  void missingDataFileShowsTheRootAlone() {
    QVERIFY(QFile::remove(Path("mt.dat")));
    auto w = Open();
    QVERIFY(w);
    QCOMPARE(w->TreeEleves()->topLevelItem(0)->childCount(), 0);
    // A missing data file is not an error: there is no message and the root stands alone.
    QVERIFY(messages_.shown.empty());
  }

  void secondLevelNodeListsColouredRows_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QStringList>("scores");
    QTest::addColumn<QList<QColor>>("colours");
    const QColor green(0, 128, 0), orange(192, 140, 0), red(192, 0, 0);
    // Scores out of 20 are the percentage times 20 / 100 with the fraction dropped: 75 gives 15,
    // and 79 gives 15.8, shown as 15.
    QTest::newRow("75 and 79 % show 15, orange")
        << "Dupont"
        << "Calcul" << QStringList{"15", "15"} << QList<QColor>{orange, orange};
    QTest::newRow("80 % shows 16, green") << "Martin"
                                          << "Calcul" << QStringList{"16"} << QList<QColor>{green};
    // DUPONT's record appears under the merged Dupont node.
    QTest::newRow("DUPONT's 50 % under Dupont shows 10, red")
        << "Dupont"
        << "Lecture" << QStringList{"10"} << QList<QColor>{red};
  }

  void secondLevelNodeListsColouredRows() {
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QStringList, scores);
    QFETCH(QList<QColor>, colours);
    auto w = Open();
    QVERIFY(w);
    Click(w->TreeEleves(), Node(*w, first, second));
    QTreeWidget* list = w->ViewResultats();
    QCOMPARE(Headers(list), QStringList({"Date", "Note /20"}));
    QCOMPARE(list->topLevelItemCount(), scores.size());
    for (int i = 0; i < scores.size(); ++i) {
      QCOMPARE(list->topLevelItem(i)->text(1), scores[i]);
      // Both columns of a row take the row's colour.
      QCOMPARE(list->topLevelItem(i)->foreground(0).color(), colours[i]);
      QCOMPARE(list->topLevelItem(i)->foreground(1).color(), colours[i]);
    }
    QVERIFY(w->Commands().graphique->isEnabled());
    QVERIFY(w->ToolAction("Histogramme")->isEnabled());
    // Details stays off until a row of the list is clicked.
    QVERIFY(!w->Commands().details->isEnabled());
    // The selection keeps the node and parent texts in CP1252.
    QCOMPARE(platform::Utf8FromCp1252(w->CurrentSelection().nodeText), second.toStdString());
    QCOMPARE(platform::Utf8FromCp1252(w->CurrentSelection().parentText), first.toStdString());
  }

  void rowsFollowTheFileOrder() {
    auto w = Open();
    QVERIFY(w);
    Click(w->TreeEleves(), Node(*w, "Dupont", "Calcul"));
    // Dupont's Calcul records come in file order, the first and fourth of kRecords.
    QCOMPARE(Row(w->ViewResultats(), 0), QStringList({"12/05/2004 14:30:00", "15"}));
    QCOMPARE(Row(w->ViewResultats(), 1), QStringList({"14/05/2004 10:00:00", "15"}));
  }

  void firstLevelAndRootClicks() {
    auto w = Open();
    QVERIFY(w);
    Click(w->TreeEleves(), Node(*w, "Dupont", "Calcul"));
    QCOMPARE(w->ViewResultats()->topLevelItemCount(), 2);

    // The root leaves the list as it is, but disables the graph.
    Click(w->TreeEleves(), w->TreeEleves()->topLevelItem(0));
    QCOMPARE(w->ViewResultats()->topLevelItemCount(), 2);
    QVERIFY(!w->Commands().graphique->isEnabled());

    // A first-level node empties the list and sets the headers.
    Click(w->TreeEleves(), Node(*w, "Martin"));
    QCOMPARE(w->ViewResultats()->topLevelItemCount(), 0);
    QCOMPARE(Headers(w->ViewResultats()), QStringList({"Date", "Note /20"}));
    QVERIFY(!w->Commands().graphique->isEnabled());
    QVERIFY(!w->Commands().details->isEnabled());
    // A first-level node's parent is the root, whose text is "Tallyra".
    QCOMPARE(w->CurrentSelection().parentText, std::string("Tallyra"));
  }

  void keyboardSelectsNodesAsClicksDo() {
    auto w = Open();
    QVERIFY(w);
    w->TreeEleves()->setFocus();
    // Changing the current item goes through the same selection handling as a click; Martin's
    // Calcul has one record.
    w->TreeEleves()->setCurrentItem(Node(*w, "Martin", "Calcul"));
    QCOMPARE(w->ViewResultats()->topLevelItemCount(), 1);
  }

  void listClickEnablesDetailsAndRemembersTheRow() {
    auto w = Open();
    QVERIFY(w);
    Click(w->TreeEleves(), Node(*w, "Dupont", "Calcul"));
    // Row 1 is Dupont's second Calcul record, from 14/05.
    Click(w->ViewResultats(), w->ViewResultats()->topLevelItem(1));
    QVERIFY(w->Commands().details->isEnabled());
    QVERIFY(w->ToolAction("Details")->isEnabled());
    QCOMPARE(w->CurrentSelection().rowText, std::string("14/05/2004 10:00:00"));
    QCOMPARE(w->CurrentSelection().rowSecond, std::string("15"));
    // A new node click disables it again.
    Click(w->TreeEleves(), Node(*w, "Martin", "Calcul"));
    QVERIFY(!w->Commands().details->isEnabled());
  }

  void percentScores() {
    settings_.scoreUnit = ScoreUnit::Percent;
    auto w = Open();
    QVERIFY(w);
    Click(w->TreeEleves(), Node(*w, "Dupont", "Calcul"));
    // The percent header has two spaces, and the raw 79 is shown unchanged.
    QCOMPARE(Headers(w->ViewResultats()), QStringList({"Date", "Note  %"}));
    QCOMPARE(Row(w->ViewResultats(), 1), QStringList({"14/05/2004 10:00:00", "79"}));
  }

  void sortMenuChangesTheArrangement() {
    auto w = Open();
    QVERIFY(w);
    Click(w->TreeEleves(), Node(*w, "Dupont", "Calcul"));
    // With default settings, order 0 is the one checked.
    QVERIFY(w->Commands().affichage[0]->isChecked());

    w->Commands().affichage[4]->trigger(); // "Par &questionnaire" > "Puis par &résultat"
    QCOMPARE(w->CurrentSettings().sortOrder, 4);
    // Exactly one of the 12 sort orders is checked after the change.
    for (int order = 0; order < 12; ++order) {
      QCOMPARE(w->Commands().affichage[static_cast<std::size_t>(order)]->isChecked(), order == 4);
    }
    QCOMPARE(w->ViewResultats()->topLevelItemCount(), 0); // the list is cleared
    QTreeWidgetItem* root = w->TreeEleves()->topLevelItem(0);
    QCOMPARE(Texts(root), QStringList({"Calcul", "Lecture"})); // no node for an empty level 1
    // Under Calcul, Dupont's two 15s share one node beside Martin's 16, so each score appears
    // once.
    QCOMPARE(Texts(root->child(0)), QStringList({"15", "16"}));

    // A score arrangement without graph: no colour, no graph.
    Click(w->TreeEleves(), Node(*w, "Calcul", "15"));
    QCOMPARE(Headers(w->ViewResultats()), QStringList({"Date", "Nom"}));
    QCOMPARE(Row(w->ViewResultats(), 0), QStringList({"12/05/2004 14:30:00", "Dupont"}));
    // Rows in a score arrangement have no foreground brush at all.
    QCOMPARE(w->ViewResultats()->topLevelItem(0)->foreground(0).style(), Qt::NoBrush);
    QVERIFY(!w->Commands().graphique->isEnabled());
  }

  void dropDownChangesTheArrangement() {
    auto w = Open();
    QVERIFY(w);
    const QList<QAction*> entries = w->AffichageDropDown()->actions();
    // 12 sort orders plus 3 separators make 15 entries.
    QCOMPARE(entries.size(), 15);
    QVERIFY(entries[3]->isSeparator() && entries[7]->isSeparator() && entries[11]->isSeparator());
    QCOMPARE(entries[4]->text(), QString("Par questionnaire - nom"));
    QCOMPARE(entries[14]->text(), QString("Par date - résultat"));

    // Entry 12 comes after three separators, so it maps to order 12 − 3 = 9.
    entries[12]->trigger(); // entry 13: "Par date - nom"
    QCOMPARE(w->CurrentSettings().sortOrder, 9);
    QVERIFY(w->Commands().affichage[9]->isChecked());
    QVERIFY(!w->Commands().affichage[0]->isChecked());
    QCOMPARE(Texts(w->TreeEleves()->topLevelItem(0)),
             QStringList({"12/05/2004", "13/05/2004", "14/05/2004", "15/05/2004"}));
    Click(w->TreeEleves(), Node(*w, "12/05/2004", "Dupont"));
    QCOMPARE(Headers(w->ViewResultats()), QStringList({"Questionnaire", "Note /20"}));
    // The 12/05 Dupont node holds Calcul at 14:30 and DUPONT's Lecture at 15:00, merged under one
    // name.
    QCOMPARE(w->ViewResultats()->topLevelItemCount(), 2);
  }

  void resizePlacesTreeAndList() {
    auto w = Open();
    QVERIFY(w);
    w->resize(800, 600);
    // The resize takes effect asynchronously, so the size is polled.
    QTRY_COMPARE(w->size(), QSize(800, 600));
    // Twips are taken from the outer size, frame included.
    const int outerWidth = w->frameGeometry().width();
    const int outerHeight = w->frameGeometry().height();
    const QRect toolbar = w->Toolbar1()->geometry();
    const QRect tree = w->TreeEleves()->geometry();
    const QRect list = w->ViewResultats()->geometry();
    // At 96 dpi a pixel is 15 twips: 4575 / 15 = 305 and 4680 / 15 = 312. Gaps that do not divide
    // evenly, 230 twips ≈ 15.3 px and 100 ≈ 6.7 px, are why the checks below allow 1 pixel.
    QCOMPARE(tree.left(), 0);
    QCOMPARE(tree.width(), 305);                                // 4575 twips
    QCOMPARE(list.left(), 312);                                 // 4680 twips
    QVERIFY(qAbs(list.width() - (outerWidth - 305 - 15)) <= 1); // W - 4575 - 230 twips
    // The first column is half the list, and the second is 60 twips, 4 pixels, less.
    QVERIFY(qAbs(w->ViewResultats()->columnWidth(0) - list.width() / 2) <= 1);
    QVERIFY(qAbs(w->ViewResultats()->columnWidth(1) - (list.width() / 2 - 4)) <= 1);
    QVERIFY(qAbs(list.top() - (toolbar.bottom() + 1 + 7)) <= 1); // 100 twips below
    QCOMPARE(tree.top(), list.top());
    QCOMPARE(tree.height(), list.height());
    const int statusHeight = w->statusBar()->height();
    const int withStatus = list.height();
    // 930 twips / 15 = 62 pixels are kept back besides the toolbar and status bar.
    QVERIFY(qAbs(withStatus - (outerHeight - toolbar.height() - statusHeight - 62)) <=
            1); // 930 twips

    w->Commands().barreEtat->trigger();
    QVERIFY(!w->statusBar()->isVisible());
    QCOMPARE(w->CurrentSettings().showStatusBar, 0);
    // Hiding the status bar gives its height to the list.
    QVERIFY(qAbs(w->ViewResultats()->height() - (withStatus + statusHeight)) <= 1);

    w->Commands().barreOutils->trigger();
    QVERIFY(!w->Toolbar1()->isVisible());
    QCOMPARE(w->CurrentSettings().showToolbar, 0);
    // Without the toolbar the top is 50 twips ≈ 3.3, laid out at 3 pixels, and 740 twips ≈ 49.3
    // pixels are kept back.
    QCOMPARE(w->TreeEleves()->y(), 3);                                  // 50 twips
    QVERIFY(qAbs(w->TreeEleves()->height() - (outerHeight - 49)) <= 1); // 740 twips

    w->Commands().barreOutils->trigger();
    // Showing the toolbar again stores -1, not 1.
    QCOMPARE(w->CurrentSettings().showToolbar, -1);
    QVERIFY(w->Toolbar1()->isVisible());

    // Too small for the layout: nothing goes negative.
    w->resize(200, 60);
    // As in the FormResize table, sizes clamp at 0.
    QTRY_COMPARE(w->ViewResultats()->width(), 0);
    QCOMPARE(w->TreeEleves()->height(), 0);
  }

  // The frame exists only under a window manager: offscreen the two layouts are equal either way.
  void FirstLayoutEqualsTheLayoutAfterAResize() {
    auto w = Open();
    QVERIFY(w);
    // The short wait lets the first layout settle before it is measured.
    QTest::qWait(50);
    const QRect first = w->TreeEleves()->geometry();
    const QRect firstList = w->ViewResultats()->geometry();
    const QSize size = w->size();
    // Growing and then shrinking back must reproduce the first geometry.
    w->resize(size.width() + 10, size.height() + 10);
    QTRY_COMPARE(w->size(), QSize(size.width() + 10, size.height() + 10));
    w->resize(size);
    QTRY_COMPARE(w->size(), size);
    QCOMPARE(w->TreeEleves()->geometry(), first);
    QCOMPARE(w->ViewResultats()->geometry(), firstList);
  }

  void applySettingsSetsBarsAndCaptions() {
    settings_.showStatusBar = 0;
    settings_.toolbarCaptions = 0;
    settings_.flatToolbar = 0;
    // Set before Open so the first layout already reflects them.
    settings_.sortOrder = 7;
    auto w = Open();
    QVERIFY(w);
    QVERIFY(!w->Commands().barreEtat->isChecked());
    QVERIFY(!w->statusBar()->isVisible());
    QVERIFY(w->Commands().barreOutils->isChecked());
    QVERIFY(w->Commands().affichage[7]->isChecked());
    for (const char* key : {"Importer", "Histogramme", "Details", "Affichage", "Aide"}) {
      // With captions off the actions have no text; with flatToolbar at 0 the buttons are not
      // auto-raised.
      QCOMPARE(w->ToolAction(key)->text(), QString());
      QVERIFY(!w->ToolButton(key)->autoRaise());
    }

    // CurrentSettings is changed in place and takes effect only at ApplySettings.
    w->CurrentSettings().toolbarCaptions = 1;
    w->CurrentSettings().flatToolbar = 1;
    w->ApplySettings();
    QStringList captions;
    for (const char* key : {"Importer", "Histogramme", "Details", "Affichage", "Aide"}) {
      captions << w->ToolAction(key)->text();
      QVERIFY(w->ToolButton(key)->autoRaise());
    }
    // Captions come from the actions, not the keys: Histogramme shows Graphique and Details shows
    // Détails.
    QCOMPARE(captions, QStringList({"Importer", "Graphique", "Détails", "Affichage", "Aide"}));
    QCOMPARE(w->ToolAction("Importer")->toolTip(),
             QString("Importe une liste d'élèves et de questionnaires"));

    w->CurrentSettings().sortOrder = 2;
    w->ApplySettings();
    // A new sort order moves the check mark to that order alone.
    for (int order = 0; order < 12; ++order) {
      QCOMPARE(w->Commands().affichage[static_cast<std::size_t>(order)]->isChecked(), order == 2);
    }
  }

  // Buttons without a tooltip of their own show none, rather than their caption.
  void toolbarTooltips_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("tooltip");
    QTest::newRow("Importer") << "Importer"
                              << "Importe une liste d'élèves et de questionnaires";
    QTest::newRow("Histogramme") << "Histogramme"
                                 << "Trace les résultats de l'élève dans un graphique";
    QTest::newRow("Details") << "Details" << QString();
    QTest::newRow("Affichage") << "Affichage" << QString();
    QTest::newRow("Aide") << "Aide"
                          << "Aide sur ce programme";
  }

  void toolbarTooltips() {
    QFETCH(QString, key);
    QFETCH(QString, tooltip);
    auto w = Open();
    QVERIFY(w);
    QToolButton* button = w->ToolButton(key.toStdString());
    QVERIFY(button != nullptr);
    const QPoint at = button->rect().center();
    // A ToolTip help event is sent straight to the button instead of hovering, so no real pointer
    // is needed.
    QHelpEvent help(QEvent::ToolTip, at, button->mapToGlobal(at));
    QApplication::sendEvent(button, &help);
    // When the button has no tooltip none is shown, and the comparison is with an empty string.
    QCOMPARE(QToolTip::isVisible() ? QToolTip::text() : QString(), tooltip);
    QToolTip::hideText();
    // Waiting until the tooltip hides keeps it from carrying over into the next row.
    QTRY_VERIFY(!QToolTip::isVisible());
  }

  void menusAndShortcuts() {
    auto w = Open();
    QVERIFY(w);
    const PrincipaleCommands& c = w->Commands();
    QCOMPARE(c.quitter->shortcut(), QKeySequence("Ctrl+Q"));
    QCOMPARE(c.rafraichir->shortcut(), QKeySequence("F5"));
    QCOMPARE(c.details->shortcut(), QKeySequence("Ctrl+D"));
    QCOMPARE(c.graphique->shortcut(), QKeySequence("Ctrl+H"));
    QCOMPARE(c.sommaire->shortcut(), QKeySequence("F1"));
    QCOMPARE(c.vider->text(), QString("&Vider la liste des résultats"));
    QCOMPARE(c.aPropos->text(), QString("&À propos de Mentiva..."));
    QCOMPARE(c.affichage[10]->text(), QString("Puis par &questionnaire"));
    // Sort actions are parented to their submenu, whose title this reads.
    QCOMPARE(c.affichage[10]->parent()->property("title").toString(), QString("Par &date"));
    // These stay enabled whatever is selected.
    for (QAction* always :
         {c.importer, c.exporter, c.vider, c.enregistrerHtml, c.enregistrerTxt, c.enregistrerCsv,
          c.imprimer, c.options, c.sommaire, c.aPropos, w->ToolAction("Aide")}) {
      QVERIFY2(always->isEnabled(), qPrintable(always->text()));
    }
    QCOMPARE(c.enregistrerCsv->text(), QString("Enregistrer en CSV..."));
    // Nothing selected yet: neither graph nor details has anything to show.
    QVERIFY(!c.graphique->isEnabled() && !c.details->isEnabled());
  }

  void emptyingAsksFirst() {
    // The recorder answers the confirmation with No.
    messages_.answers.push_back(platform::MessageAnswer::No);
    auto w = Open();
    QVERIFY(w);
    w->Commands().vider->trigger();
    QCOMPARE(messages_.shown.size(), std::size_t{1});
    const platform::Message& m = messages_.shown[0];
    QCOMPARE(platform::Utf8FromCp1252(m.text),
             std::string("Êtes-vous sûr de vouloir effacer DÉFINITIVEMENT tout le contenu de la "
                         "liste ?"));
    QCOMPARE(m.caption, std::string("Vider la liste"));
    QCOMPARE(m.buttons, platform::MessageButtons::YesNo);
    QCOMPARE(m.icon, platform::MessageIcon::Exclamation);
    // No is also the default button.
    QCOMPARE(platform::DefaultAnswerOf(m), platform::MessageAnswer::No);
    QVERIFY(QFile::exists(Path("mt.dat")));
    // Nothing was removed: three students remain.
    QCOMPARE(w->TreeEleves()->topLevelItem(0)->childCount(), 3);
  }

  void emptyingDeletesTheDataFile() {
    messages_.answers.push_back(platform::MessageAnswer::Yes);
    auto w = Open();
    QVERIFY(w);
    Click(w->TreeEleves(), Node(*w, "Dupont", "Calcul"));
    w->Commands().vider->trigger();
    QVERIFY(!QFile::exists(Path("mt.dat")));
    QCOMPARE(w->TreeEleves()->topLevelItemCount(), 1);
    QCOMPARE(w->TreeEleves()->topLevelItem(0)->childCount(), 0);
    // The emptied root is no longer bold.
    QVERIFY(!w->TreeEleves()->topLevelItem(0)->font(0).bold());
    QCOMPARE(w->ViewResultats()->topLevelItemCount(), 0);
    QVERIFY(!w->Commands().graphique->isEnabled());
    // The status bar keeps the old counts until the next load.
    QCOMPARE(w->StatusText(), QString("3 élève(s) - 3 questionnaire(s) effectué(s)."));

    w->Commands().rafraichir->trigger();
    QCOMPARE(w->TreeEleves()->topLevelItem(0)->childCount(), 0);
    QCOMPARE(w->StatusText(), QString("0 élève(s) - 0 questionnaire(s) effectué(s)."));
    // The refresh adds no message, since a missing data file is not an error.
    QCOMPARE(messages_.shown.size(), std::size_t{1});
  }

  void importAppendsAndReloadsWithoutClearingTheList() {
    WriteData(DataText({Record("Léa", "Calcul", 90, "16/05/2004 08:00:00")}), "autre.dat");
    // The file dialog recorder hands this path to the import.
    files_.answers.push_back(Path("autre.dat").toStdString());
    auto w = Open();
    QVERIFY(w);
    Click(w->TreeEleves(), Node(*w, "Martin", "Calcul"));
    w->Commands().importer->trigger();
    QCOMPARE(files_.calls.size(), std::size_t{1});
    // save false marks an open dialog rather than a save dialog.
    QVERIFY(!files_.calls[0].save);
    QCOMPARE(platform::Utf8FromCp1252(files_.calls[0].request.title),
             std::string("Importer des résultats"));
    QCOMPARE(platform::Utf8FromCp1252(files_.calls[0].request.filter),
             std::string("Fichiers de données|*.dat"));
    QCOMPARE(Texts(w->TreeEleves()->topLevelItem(0)),
             QStringList({"Dupont", "Martin", "Zoé", "Léa"}));
    QCOMPARE(w->StatusText(), QString("4 élève(s) - 3 questionnaire(s) effectué(s)."));
    // The list was not cleared: Martin's Calcul still shows its one row.
    QCOMPARE(w->ViewResultats()->topLevelItemCount(), 1);
    QVERIFY(messages_.shown.empty());
  }

  void importFromTheToolbarIntoNoDataFileCreatesIt() {
    QVERIFY(QFile::remove(Path("mt.dat")));
    const std::string source = DataText({Record("Léa", "Calcul", 90, "16/05/2004")});
    WriteData(source, "autre.dat");
    files_.answers.push_back(Path("autre.dat").toStdString());
    auto w = Open();
    QVERIFY(w);
    w->ToolAction("Importer")->trigger();
    // With no data file, the import creates it as an exact copy of the source.
    QCOMPARE(ReadAll(Path("mt.dat")), source);
    QCOMPARE(Texts(w->TreeEleves()->topLevelItem(0)), QStringList({"Léa"}));
  }

  void importWithoutDataPathConvertsTheSourceAndWarnsAtTheReload() {
    settings_.dataPath.clear();
    // The literal is split after \xE9 because \xE9a would be read as a single hex escape.
    WriteData(
        "1.0\r\nL\xE9"
        "a\r\n 0\r\nCalcul\r\n\r\n 90\r\n16/05/2004 08:00:00\r\n",
        "ancien.dat");
    files_.answers.push_back(Path("ancien.dat").toStdString());
    auto w = Open();
    QVERIFY(w);
    QCOMPARE(messages_.shown.size(), std::size_t{1});
    w->Commands().importer->trigger();
    // The import reloads, and the reload warns again about the missing data path.
    QCOMPARE(messages_.shown.size(), std::size_t{2});
    QCOMPARE(messages_.shown[1].caption, std::string("Attention !"));
    QCOMPARE(w->TreeEleves()->topLevelItem(0)->childCount(), 0);
    // The source is in the current format now: version, header, index 0 and one empty entry.
    const std::string converted = ReadAll(Path("ancien.dat"));
    QVERIFY(
        converted.starts_with("1.4\r\nL\xE9"
                              "a\r\n 0\r\nCalcul\r\n\r\n 90\r\n"));
    // Every line ends in LF, so this counts lines: the version line plus 27.
    QCOMPARE(std::count(converted.begin(), converted.end(), '\n'), 1 + 27);
  }

  void importOfANewerFileIsRefused() {
    const std::string data = ReadAll(Path("mt.dat"));
    WriteData(DataText({Record("Léa", "Calcul", 90, "16/05/2004")}, "2.0"), "autre.dat");
    files_.answers.push_back(Path("autre.dat").toStdString());
    auto w = Open();
    QVERIFY(w);
    w->Commands().importer->trigger();
    QCOMPARE(messages_.shown.size(), std::size_t{1});
    QCOMPARE(platform::Utf8FromCp1252(messages_.shown[0].text),
             std::string("Version du fichier de données incorrecte ou fichier endommagé !"));
    QCOMPARE(messages_.shown[0].caption, std::string("Importer"));
    QCOMPARE(messages_.shown[0].icon, platform::MessageIcon::Exclamation);
    // mt.dat is unchanged.
    QCOMPARE(ReadAll(Path("mt.dat")), data);
  }

  void importCancelledChangesNothing() {
    // Nothing is queued in files_.answers, which this test counts as a cancelled dialog.
    const std::string data = ReadAll(Path("mt.dat"));
    auto w = Open();
    QVERIFY(w);
    w->Commands().importer->trigger();
    QCOMPARE(ReadAll(Path("mt.dat")), data);
    QVERIFY(messages_.shown.empty());
  }

  void exportCopiesTheDataFile() {
    files_.answers.push_back(Path("copie.dat").toStdString());
    auto w = Open();
    QVERIFY(w);
    w->Commands().exporter->trigger();
    QCOMPARE(files_.calls.size(), std::size_t{1});
    QVERIFY(files_.calls[0].save);
    QCOMPARE(files_.calls[0].request.title, std::string("Exporter"));
    QCOMPARE(platform::Utf8FromCp1252(files_.calls[0].request.filter),
             std::string("Fichier de données|*.dat"));
    // The export dialog asks before overwriting.
    QVERIFY(files_.calls[0].request.confirmOverwrite);
    QCOMPARE(ReadAll(Path("copie.dat")), ReadAll(Path("mt.dat")));
    QVERIFY(messages_.shown.empty());
  }

  void exportWithoutDataFileSaysSo() {
    QVERIFY(QFile::remove(Path("mt.dat")));
    files_.answers.push_back(Path("copie.dat").toStdString());
    auto w = Open();
    QVERIFY(w);
    w->Commands().exporter->trigger();
    QCOMPARE(messages_.shown.size(), std::size_t{1});
    QCOMPARE(messages_.shown[0].caption, std::string("Exporter"));
    // No copy is made when there is nothing to copy.
    QVERIFY(!QFile::exists(Path("copie.dat")));
  }

  void quitSavesTheSettingsAndRemovesThePrintFile() {
    // The print file sits under the XDG_STATE_HOME set in init.
    QVERIFY(QDir().mkpath(Path("state/solvane")));
    WriteData("<html>", "state/solvane/results.htm");
    auto w = Open();
    QVERIFY(w);
    // Sort order 3 and a hidden status bar are the changes the saved settings must show.
    w->Commands().affichage[3]->trigger();
    w->Commands().barreEtat->trigger();
    w->Commands().quitter->trigger();
    QVERIFY(!w->isVisible());
    QVERIFY(!QFile::exists(Path("state/solvane/results.htm")));

    // The settings are read back from the store that quitting wrote to.
    const Settings saved = ReadSettings(*store_);
    QCOMPARE(saved.dataPath, DataPath());
    QCOMPARE(saved.sortOrder, 3);
    QCOMPARE(saved.showStatusBar, 0);
    QCOMPARE(saved.showToolbar, 1);
    QCOMPARE(RegReadString(*store_, "Chemin EXE"), std::string("/opt/solvane/Tallyra"));
    // The key's name is in CP1252, hence \xE9.
    QCOMPARE(RegReadString(*store_, "Premier d\xE9marrage"), std::string("non"));

    // The next start shows what was saved.
    settings_ = saved;
    auto again = Open();
    QVERIFY(again);
    QVERIFY(again->Commands().affichage[3]->isChecked());
    QVERIFY(!again->statusBar()->isVisible());
    // Order 3 groups by questionnaire, so the root's children are questionnaires.
    QCOMPARE(Texts(again->TreeEleves()->topLevelItem(0)), QStringList({"Calcul", "Lecture"}));
    again->close();
  }

  void reloadRestoresTheWindowStateReadAtStart() {
    auto w = Open();
    QVERIFY(w);
    w->setWindowState(Qt::WindowMaximized);
    QVERIFY(w->windowState() & Qt::WindowMaximized);
    w->Commands().rafraichir->trigger();
    // A reload puts back the window state read at start, which was not maximised.
    QVERIFY(!(w->windowState() & Qt::WindowMaximized));

    // State 2 opens the window maximised, as checked next.
    settings_.windowState = 2;
    auto maximised = Open();
    QVERIFY(maximised);
    QVERIFY(maximised->windowState() & Qt::WindowMaximized);
    maximised->close();
    // Closing the maximised window saves its state back as 2.
    QCOMPARE(ReadSettings(*store_).windowState, 2);
    w->close();
  }
};

QTEST_MAIN(PrincipaleTest)
#include "PrincipaleTest.moc"
