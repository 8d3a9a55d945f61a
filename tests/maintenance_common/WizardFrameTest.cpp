/*
 * Exercises the wizard built from the common welcome, application-list and end pages: button
 * layout, watermark and header pictures, title and link labels, accessibility, link contrast on a
 * dark palette, list contents and selection, and the about box. Sheet owns a temporary folder
 * holding a registry store, together with recording message boxes, a recording shell and the
 * application table. Applications must be added before Build, which creates the wizard with its
 * three pages under ids 0, 1 and 2. Link clicks go to the RecordingShell, whose queued results
 * decide whether a failure message appears, and modal about boxes are handled from a zero-delay
 * timer started before the click that opens them.
 */
#include "maintenance/common/AppRegistry.h"
#include "maintenance/common/ui/AboutDlg.h"
#include "maintenance/common/ui/CommonPages.h"
#include "maintenance/common/ui/TextLabel.h"
#include "maintenance/common/ui/WizardSheet.h"
#include "platform/maker/MakerAddresses.h"
#include "platform/registry/Registry.h"
#include "platform/shell/RecordingShell.h"
#include "platform/ui/Contrast.h"
#include "platform/ui/MessageBoxes.h"
#include "resources/KavelRepairResources.h"
#include "tests/support/DarkPalette.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace maintenance;

namespace {

// Expected UI texts come from the resource table by id instead of being written out.
QString Text(int id) { return QtText(KavelRepairResources().String(id)); }

// The common pages as the update wizard sets them up: warning icon, its own key, one selection.
class Sheet {
 public:
  // dir is declared before store, so the temporary folder exists when the store file path is taken
  // and the store is constructed.
  Sheet() : store(dir.filePath("registry.db").toStdString()) {}

  // Each application gets its own folder and a key under kUpdateRootKey holding the display name
  // as the default value, the folder under "Chemin" and, optionally, an icon path. A failing
  // QCOMPARE here returns only from this helper.
  void AddApplication(const QString& key, const QString& displayName, const QString& icon = {}) {
    const QString folder = dir.filePath(key);
    QDir().mkpath(folder);
    platform::RegKey appKey;
    QCOMPARE(store.CreateKey(platform::Hive::LocalMachine,
                             std::string(kUpdateRootKey) + "\\" + key.toStdString(), appKey),
             platform::RegResult::Ok);
    QCOMPARE(appKey.SetValue("", Cp1252Text(displayName)), platform::RegResult::Ok);
    QCOMPARE(appKey.SetValue("Chemin", folder.toStdString()), platform::RegResult::Ok);
    if (!icon.isEmpty())
      QCOMPARE(appKey.SetValue("Icon", icon.toStdString()), platform::RegResult::Ok);
  }

  // Meant to be called once per Sheet; the pages are created here and registered under ids 0 to 2,
  // and the wizard is reachable afterwards through the wizard member.
  CWizardSheet& Build() {
    CommonPagesSetup setup;
    setup.rootKey = kUpdateRootKey;
    setup.welcomeIcon = QStyle::SP_MessageBoxWarning;
    setup.singleSelection = true;
    setup.readCheckFile = false;
    wizard = std::make_unique<CWizardSheet>(KavelRepairResources(), messages, shell, WizardLook{});
    welcome = new CPageBienvenue(*wizard, store, setup);
    list = new CPageListeProgs(*wizard, store, table, setup);
    // The end page gets its summary from this callback, which the selection test reads back.
    end = new CPageFin(*wizard, [] { return QString("résumé"); });
    wizard->AddPage(0, welcome);
    wizard->AddPage(1, list);
    wizard->AddPage(2, end);
    return *wizard;
  }

  QTemporaryDir dir;
  platform::RegistryStore store;
  platform::RecordingMessageBoxes messages;
  platform::RecordingShell shell;
  AppTable table;
  // wizard is declared after the store, message boxes, shell and table it is given, so it is
  // destroyed before them.
  std::unique_ptr<CWizardSheet> wizard;
  CPageBienvenue* welcome = nullptr;
  CPageListeProgs* list = nullptr;
  CPageFin* end = nullptr;
};

QImage ImageOf(const QPixmap& pixmap) {
  // Both pixmaps are converted to one format, so they compare pixel by pixel whatever their native
  // format.
  return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

// The text colour of a painted piece of text: the pixel that stands out most from the most common
// colour, taken as the background. Both are returned, text first.
std::pair<QColor, QColor> TextAndBackground(const QImage& image) {
  QHash<QRgb, int> counts;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y) | 0xFF000000];
  // Key 0 is never present because every key is opaque, so its count of 0 loses to the first
  // colour; ties keep the earlier colour in the hash's unspecified order.
  QRgb background = 0;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it)
    if (it.value() > counts.value(background)) background = it.key();
  // Starting from the background means an image of one colour returns that colour as both text and
  // background.
  QRgb text = background;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it)
    if (platform::ContrastRatio(QColor(it.key()), QColor(background)) >
        platform::ContrastRatio(QColor(text), QColor(background)))
      text = it.key();
  return {QColor(text), QColor(background)};
}

} // namespace

class WizardFrameTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { QVERIFY(QApplication::topLevelWidgets().isEmpty()); }

  // The about button is CustomButton1. On each of the three pages it must sit left of every
  // visible Back, Next and Cancel button, and next() is called only from pages 0 and 1.
  void aboutButtonSitsLeftOfTheButtonRowOnEveryPage() {
    Sheet sheet;
    sheet.AddApplication("A", "Outil 1.0");
    CWizardSheet& wizard = sheet.Build();
    wizard.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));
    QVERIFY(!wizard.button(QWizard::HelpButton)->isVisible());
    for (int page = 0; page < 3; ++page) {
      QCOMPARE(wizard.currentId(), page);
      QAbstractButton* about = wizard.button(QWizard::CustomButton1);
      QVERIFY(about->isVisible() && about->isEnabled());
      QCOMPARE(about->text(), Text(101));
      for (auto other : {QWizard::BackButton, QWizard::NextButton, QWizard::CancelButton})
        if (wizard.button(other)->isVisible()) QVERIFY(about->x() < wizard.button(other)->x());
      QVERIFY(wizard.button(QWizard::CancelButton)->isEnabled());
      if (page < 2) wizard.next();
    }
    // Closing the wizard lets cleanup find no top-level window.
    wizard.reject();
  }

  void exteriorPagesShowTheWatermarkInteriorPagesTheHeader() {
    Sheet sheet;
    sheet.AddApplication("A", "Outil 1.0");
    CWizardSheet& wizard = sheet.Build();
    // The watermark is set on the exterior pages themselves, not on the wizard.
    QVERIFY(wizard.pixmap(QWizard::WatermarkPixmap).isNull());
    for (QWizardPage* exterior : std::initializer_list<QWizardPage*>{sheet.welcome, sheet.end}) {
      QVERIFY(!exterior->pixmap(QWizard::WatermarkPixmap).isNull());
      QVERIFY(exterior->title().isEmpty() && exterior->subTitle().isEmpty());
      // The watermark takes the column the page's texts started after.
      QCOMPARE(exterior->pixmap(QWizard::WatermarkPixmap).height(), exterior->minimumHeight());
    }
    QVERIFY(sheet.list->pixmap(QWizard::WatermarkPixmap).isNull());
    QCOMPARE(sheet.list->title(), Text(110));
    QCOMPARE(sheet.list->subTitle(), Text(132));
    QVERIFY(!wizard.windowIcon().isNull());
    // The header picture is there by the time the first inner page shows.
    wizard.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));
    // Moving to the list page is what requires the header logo to be present.
    wizard.next();
    QCOMPARE(wizard.currentPage(), sheet.list);
    QVERIFY(!wizard.pixmap(QWizard::LogoPixmap).isNull());
    wizard.reject();
  }

  // The wizard must keep its opening size after moving to the list page, and the list must fit
  // inside that page.
  void SheetDoesNotWidenPastTheWelcomePage() {
    Sheet sheet;
    sheet.AddApplication("A", "Outil 1.0");
    CWizardSheet& wizard = sheet.Build();
    wizard.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));
    const QSize opened = wizard.size();
    wizard.next();
    QCOMPARE(wizard.currentId(), 1);
    QCOMPARE(wizard.size(), opened);
    QVERIFY(sheet.list->List()->geometry().right() < sheet.list->width());
    wizard.reject();
  }

  void titleLabelsAreTransparentBoldTwelvePointVerdana() {
    Sheet sheet;
    sheet.AddApplication("A", "Outil 1.0");
    CWizardSheet& wizard = sheet.Build();
    wizard.show();
    // The list and end pages are built only once the wizard reaches them, so the test goes forward
    // twice before reading the end page's labels.
    wizard.next();
    wizard.next();
    for (CTextLabel* title : {sheet.welcome->Title(), sheet.end->Title()}) {
      QVERIFY(title);
      QVERIFY(title->IsTransparent());
      QVERIFY(title->Font().bold());
      QCOMPARE(title->Font().pointSize(), 12);
      QCOMPARE(title->Font().family(), QString("Verdana Bold"));
    }
    QCOMPARE(sheet.welcome->Title()->Text(),
             QString("Bienvenue à l'assistant de réparation des applications Solvane"));
    CTextLabel* link = sheet.end->Link();
    QCOMPARE(link->Text(), QString::fromUtf8(platform::kMakerWebAddress));
    QVERIFY(link->IsLink() && link->IsTransparent() && link->Font().underline());
    wizard.reject();
  }

  // The titles and the link were plain widgets to assistive tools, and the link out of Tab's
  // reach: the titles read as texts, the link as a link that Tab reaches and Enter or Space opens.
  void TitlesReadAsTextsAndTheLinkWorksFromTheKeyboard() {
    Sheet sheet;
    sheet.AddApplication("A", "Outil 1.0");
    CWizardSheet& wizard = sheet.Build();
    wizard.show();
    QVERIFY(QTest::qWaitForWindowActive(&wizard));
    wizard.next();
    wizard.next();
    for (CTextLabel* title : {sheet.welcome->Title(), sheet.end->Title()}) {
      QAccessibleInterface* node = QAccessible::queryAccessibleInterface(title);
      QCOMPARE(node->role(), QAccessible::StaticText);
      QCOMPARE(node->text(QAccessible::Name), title->Text());
      QVERIFY(!node->state().focusable);
    }
    CTextLabel* link = sheet.end->Link();
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(link);
    QCOMPARE(node->role(), QAccessible::Link);
    QCOMPARE(node->text(QAccessible::Name), QString::fromUtf8(platform::kMakerWebAddress));
    QVERIFY(node->state().focusable);
    // Tab is pressed at most ten times, so a link that Tab never reaches fails the check below
    // instead of looping forever.
    for (int i = 0; i < 10 && QApplication::focusWidget() != link; ++i)
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), link);
    QTest::keyClick(link, Qt::Key_Return);
    QTest::keyClick(link, Qt::Key_Space);
    // Return and Space each open the link once, making two recorded calls.
    QCOMPARE(sheet.shell.calls.size(), size_t(2));
    QCOMPARE(QString::fromStdString(sheet.shell.calls[1].file),
             QString::fromUtf8(platform::kMakerWebAddress));
    QVERIFY(wizard.isVisible()); // Enter went to the link, not to Finish
    wizard.reject();
  }

  void linkColourOnPaintedPage_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("clair") << false;
    QTest::newRow("sombre") << true;
  }

  // The blue link all but vanished on a dark page (1.26:1): there it reaches 4.5:1, measured on
  // the painted page; on the light page it stays the fixed blue.
  void linkColourOnPaintedPage() {
    QFETCH(bool, dark);
    Sheet sheet;
    sheet.AddApplication("A", "Outil 1.0");
    CWizardSheet& wizard = sheet.Build();
    if (dark) wizard.setPalette(test_support::DarkPalette());
    wizard.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));
    wizard.next();
    wizard.next();
    CTextLabel* link = sheet.end->Link();
    // The wizard is grabbed over the link's rectangle, so the pixels include the page background
    // the wizard paints behind the transparent link.
    const QImage painted =
        wizard.grab(QRect(link->mapTo(&wizard, QPoint(0, 0)), link->size())).toImage();
    const auto [text, background] = TextAndBackground(painted);
    if (dark) {
      // Confirms the palette really made the background dark: white must stand out from it by more
      // than 4.5:1.
      QVERIFY(platform::ContrastRatio(QColor(Qt::white), background) > 4.5);
      QVERIFY2(platform::ContrastRatio(text, background) >= 4.5,
               qPrintable(text.name() + " sur " + background.name()));
    } else {
      QCOMPARE(text, QColor(0, 0, 255));
    }
    wizard.reject();
  }

  void welcomeIconAndListFollowTheWizardsSetup() {
    Sheet sheet;
    // Only the first application gets an icon path (its own folder); the second still needs an
    // icon in the list.
    sheet.AddApplication("A", "Outil 1.0", sheet.dir.filePath("A"));
    sheet.AddApplication("B", "Outil deux");
    CWizardSheet& wizard = sheet.Build();
    QVERIFY(!sheet.list->IsBuilt() && !sheet.end->IsBuilt());
    wizard.show();
    // Control 1014 is the welcome icon; it must match the style's warning icon rendered at the
    // same size.
    auto* icon = sheet.welcome->Control<QLabel>(1014);
    const int size = icon->pixmap().width();
    QCOMPARE(ImageOf(icon->pixmap()),
             ImageOf(icon->style()
                         ->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, icon)
                         .pixmap(size, size)));

    wizard.show();
    wizard.next();
    QTreeWidget* list = sheet.list->List();
    QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(list->headerItem()->text(0), Text(107));
    QCOMPARE(list->headerItem()->text(1), Text(119));
    // The second column is fixed at 100 and the first takes the rest of the inner width, which
    // excludes the frame on both sides.
    QCOMPARE(list->columnWidth(0), list->width() - 2 * list->frameWidth() - 100);
    QCOMPARE(list->columnWidth(1), 100);
    QCOMPARE(list->topLevelItemCount(), 2);
    QCOMPARE(list->topLevelItem(1)->text(0), QString("Outil deux"));
    QCOMPARE(list->topLevelItem(1)->text(1), Text(120));
    for (int i = 0; i < 2; ++i) QVERIFY(!list->topLevelItem(i)->icon(0).pixmap(16, 16).isNull());
    // readCheckFile is false in the setup, so no check file is read into the record.
    QVERIFY(sheet.table.records[0].checkFile.empty());

    // Unchecking the first row and going forward must write the selection back into the table
    // records, which follow the list's order.
    list->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    wizard.next();
    QVERIFY(!sheet.table.records[0].selected);
    QVERIFY(sheet.table.records[1].selected);
    QCOMPARE(sheet.end->Summary(), QString("résumé"));
    wizard.reject();
  }

  // A link the shell cannot open (no browser) is told with Colorohm's words, from the end page
  // and from the about box; one it opens says nothing.
  void aLinkTheShellCannotOpenIsTold() {
    Sheet sheet;
    sheet.AddApplication("A", "Outil 1.0");
    CWizardSheet& wizard = sheet.Build();
    wizard.show();
    wizard.next();
    wizard.next();
    // Results are used one per call: the first click starts, and the second reports no
    // association, which gives exactly one message.
    sheet.shell.results = {platform::kShellStarted, platform::kShellNoAssociation};
    QTest::mouseClick(sheet.end->Link(), Qt::LeftButton);
    QVERIFY(sheet.messages.shown.empty());
    QTest::mouseClick(sheet.end->Link(), Qt::LeftButton);
    QCOMPARE(sheet.shell.calls.size(), size_t(2));
    QCOMPARE(sheet.messages.shown.size(), size_t(1));
    const QString failed =
        "Impossible d'accéder au lien Internet sélectionné. Vérifiez que votre "
        "navigateur est bien configuré ou réésayez plus tard au cas où le site "
        "est momentanément indisponible.";
    QCOMPARE(QtText(sheet.messages.shown[0].text), failed);
    QCOMPARE(QtText(sheet.messages.shown[0].caption), QString("KavelRepair"));

    // A file-not-found result must also produce the same failure message, this time from the about
    // box.
    sheet.shell.results = {platform::kShellFileNotFound};
    // click() below runs the about box modally and does not return until it closes, so the checks
    // run from a timer that fires inside its event loop; accept() ends that loop.
    QTimer::singleShot(0, &wizard, [&] {
      auto* about = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget());
      QVERIFY(about);
      QTest::mouseClick(about->Link(), Qt::LeftButton);
      about->accept();
    });
    wizard.button(QWizard::CustomButton1)->click();
    QCOMPARE(sheet.messages.shown.size(), size_t(2));
    QCOMPARE(QtText(sheet.messages.shown[1].text), failed);
    wizard.reject();
  }

  // No application is needed for the about box, which is opened from the first page.
  void aboutBoxShowsVersionAndOpensTheWebAddress() {
    Sheet sheet;
    CWizardSheet& wizard = sheet.Build();
    wizard.show();
    bool checked = false;
    QTimer::singleShot(0, &wizard, [&] {
      auto* about = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget());
      QVERIFY(about);
      QCOMPARE(about->windowTitle(), QString("À propos de KavelRepair"));
      QCOMPARE(about->Title()->Text(), QString("KavelRepair version") + QChar(0xA0) + "1.0c");
      QVERIFY(about->Title()->Font().bold());
      CTextLabel* link = about->Link();
      QCOMPARE(link->Text(), QString::fromUtf8(platform::kMakerWebAddress));
      QVERIFY(link->IsLink() && link->Font().underline());
      // BitmapCursor means the link shows a custom pixmap cursor, not one of the standard shapes.
      QCOMPARE(link->cursor().shape(), Qt::BitmapCursor);
      QTest::mouseClick(link, Qt::LeftButton);
      QCOMPARE(sheet.shell.calls.size(), size_t(1));
      QCOMPARE(QString::fromStdString(sheet.shell.calls[0].file),
               QString::fromUtf8(platform::kMakerWebAddress));
      auto* close = platform::FindControl<QPushButton>(about, 1);
      QCOMPARE(close->text(), QString("&Fermer"));
      close->click();
      checked = true;
    });
    wizard.button(QWizard::CustomButton1)->click();
    // A failing check inside the lambda returns only from the lambda, so this flag shows that all
    // of its checks ran.
    QVERIFY(checked);
    wizard.reject();
  }
};

QTEST_MAIN(WizardFrameTest)
#include "WizardFrameTest.moc"
