/*
 * Drives the Qt calculator window through its public controls and commands and checks what a user
 * and a screen reader get. It covers the band sliders, the value and unit fields, the side bar's
 * Ohm's law, series and SMD groups, the menus, tooltips, settings kept between starts, and the
 * language file. Each test builds a Program, which gives one CColorohmApp its own temporary folder
 * and settings store and records message boxes instead of showing them; Start creates a new
 * application on the same store to stand for the next launch. Every window must be closed or
 * destroyed by the end of its test, because cleanup fails while any top-level widget is left.
 */
#include "colorohm/app/AboutDlg.h"
#include "colorohm/app/ColorohmApp.h"
#include "colorohm/app/ColorohmDlg.h"
#include "colorohm/app/OptionsDlg.h"
#include "colorohm/model/ColourCode.h"
#include "colorohm/model/SmdCode.h"
#include "colorohm/model/ValueConversion.h"
#include "colorohm/render/BandGeometry.h"
#include "colorohm/sidebar/ColorohmSideBar.h"
#include "platform/text/Text.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/QtResources.h"
#include "platform/ui/QtText.h"
#include "resources/ColorohmResources.h"
#include "tests/support/AccessibilityCheck.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <functional>
#include <memory>

using namespace colorohm;

namespace {

// Reads the built-in French resources, not the language in force, so checks compare against the
// program's own strings.
QString BuiltInString(int id) { return platform::ToQt(ColorohmResources().String(id)); }

// One run of the program: its own store and program folder, and a recording message box.
class Program {
 public:
  // Members are built in declaration order, so folder_ exists before store_ opens a file inside
  // it. In reverse, app_ goes first, then the store, and the temporary folder is removed last. The
  // resource set is held by reference and must outlive the Program.
  explicit Program(const platform::ResourceSet& resources = ColorohmResources())
      : resources_(resources), store_(folder_.filePath("reg.db").toStdString()) {
    Start();
  }

  // A new application object on the same store and folder, as the next start of the program.
  CColorohmApp& Start() {
    // The new application replaces the previous one in app_, while messages and the store carry
    // over, so a test can see what a second start shows or reads.
    app_ =
        std::make_unique<CColorohmApp>(store_, messages, resources_, folder_.path().toStdString());
    app_->InitInstance();
    return *app_;
  }
  CColorohmApp& App() { return *app_; }
  QString Folder() const { return folder_.path(); }

  // Public so tests can count and read the messages shown across every Start of this Program.
  platform::RecordingMessageBoxes messages;

 private:
  const platform::ResourceSet& resources_;
  QTemporaryDir folder_;
  platform::RegistryStore store_;
  std::unique_ptr<CColorohmApp> app_;
};

// The R field of group 2 of the side bar.
QString RField(const CColorohmDlg& w) {
  return w.SideBar()->EditField(2, CColorohmSideBar::kFieldR)->text();
}

// Slider values with band 1 first, hidden sliders included, whatever the band count.
std::array<int, 6> Positions(const CColorohmDlg& w) {
  std::array<int, 6> p{};
  for (int band = 1; band <= 6; ++band) p[band - 1] = w.BandSlider(band)->value();
  return p;
}

void Type(QLineEdit* field, const QString& text) {
  // Cleared, then typed key by key, so the field goes through the same edits a user's typing makes
  // rather than one setText.
  field->clear();
  QTest::keyClicks(field, text);
}

// The text Qt gives a standard Yes button in the language installed now.
QString QtYesText() {
  // The box is never shown; its button carries the text the installed Qt translation gives it.
  QMessageBox box;
  box.setStandardButtons(QMessageBox::Yes);
  return box.button(QMessageBox::Yes)->text();
}

// Fusion with a drop-down button 12 pixels wider.
class WideArrowStyle : public QProxyStyle {
 public:
  WideArrowStyle() : QProxyStyle(QStringLiteral("fusion")) {}
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override {
    const QSize base = QProxyStyle::sizeFromContents(type, option, size, widget);
    // Only combo boxes grow, by kExtra. In subControlRect the edit field loses those 12 pixels and
    // the arrow gains them on its left, so a list keeps its text whole only if it reserves room
    // for a wider button.
    return type == CT_ComboBox ? base + QSize(kExtra, 0) : base;
  }
  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                       const QWidget* widget) const override {
    QRect rect = QProxyStyle::subControlRect(control, option, part, widget);
    if (control == CC_ComboBox && part == SC_ComboBoxEditField)
      rect.setRight(rect.right() - kExtra);
    if (control == CC_ComboBox && part == SC_ComboBoxArrow) rect.setLeft(rect.left() - kExtra);
    return rect;
  }

 private:
  static constexpr int kExtra = 12;
};

// The access keys of one menu level that two items share, and those of the levels below.
QStringList SharedAccessKeys(const std::vector<platform::MenuItem>& items) {
  QStringList shared;
  QString seen;
  for (const platform::MenuItem& item : items) {
    // A nested menu is checked as a level of its own, and the popup item's own key still counts at
    // this level.
    if (item.popup) shared += SharedAccessKeys(item.items);
    // Text after a TAB is the shortcut shown beside the label, not part of it.
    const QString text = platform::ToQt(item.text).section('\t', 0, 0);
    for (int at = text.indexOf('&'); at >= 0 && at + 1 < text.size();
         at = text.indexOf('&', at + 2)) {
      // "&&" is a literal ampersand, not an access key; the next search starts past both
      // characters.
      if (text[at + 1] == '&') continue;
      const QChar key = text[at + 1].toLower();
      // Only the first real '&' of each item counts, and keys compare lower-cased. The item that
      // reuses a key already seen is reported by its full text: after "&Close", "&Copy" is listed.
      if (seen.contains(key)) shared += platform::ToQt(item.text);
      seen += key;
      break;
    }
  }
  return shared;
}

QAccessibleInterface* Accessible(QWidget* widget) {
  return QAccessible::queryAccessibleInterface(widget);
}

} // namespace

class ColorohmDlgTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { UseProgramFont(); }
  // Lists the class and object names of the top-level widgets a test left behind.
  void cleanup() { QVERIFY2(QApplication::topLevelWidgets().isEmpty(), qPrintable(Left())); }

  void firstStartAsksOnceWithDefaults() {
    Program program;
    {
      // The window lives in its own scope, so it is destroyed before SaveSettings and the next
      // start.
      auto window = program.App().CreateCalculatorWindow();
      // The default answer, Yes, opens the help, which this program folder does not hold.
      QCOMPARE(program.messages.shown.size(), size_t(2));
      // The second message begins with string 40203, the one shown here because the help cannot be
      // found.
      QVERIFY(program.messages.shown[1].text.rfind(ColorohmResources().String(40203), 0) == 0);
      const platform::Message& question = program.messages.shown[0];
      // The first message is the first-start question: string 159, a Yes/No box kept on top.
      QCOMPARE(question.text, ColorohmResources().String(159));
      QCOMPARE(question.buttons, platform::MessageButtons::YesNo);
      QVERIFY(question.topmost);
      // A first start gives the lying layout with six bands, every slider at position 1, value
      // "0", and the side bar shown.
      QCOMPARE(window->TemplateId(), kTemplateLying);
      QCOMPARE(Positions(*window), (std::array<int, 6>{1, 1, 1, 1, 1, 1}));
      QCOMPARE(window->ValueField()->text(), QString("0"));
      QVERIFY(!window->SideBar()->isHidden());
      QVERIFY(!window->BandSlider(3)->isHidden());
      QVERIFY(!window->BandSlider(6)->isHidden());
    }
    // Saving marks the next start as not the first, so no new message is added and the count stays
    // at 2.
    program.App().SaveSettings();
    program.Start().CreateCalculatorWindow();
    QCOMPARE(program.messages.shown.size(), size_t(2));
  }

  void sliderMovesFillTheFieldsAndLeaveTheOtherSliders() {
    Program program;
    auto window = program.App().CreateCalculatorWindow();
    window->BandSlider(1)->setValue(5); // yellow, 4
    window->BandSlider(2)->setValue(8); // violet, 7
    window->BandSlider(4)->setValue(4); // brown, x10
    // Band 5 at 3 selects tolerance entry 2. Band 3 stays at 1, black, so the digits 4, 7, 0 times
    // 10 give 4700 ohms, shown as "4,7" in unit entry 1 and written in full into R.
    window->BandSlider(5)->setValue(3);
    QCOMPARE(Positions(*window), (std::array<int, 6>{5, 8, 1, 4, 3, 1}));
    QCOMPARE(window->ValueField()->text(), QString("4,7"));
    QCOMPARE(window->UnitList()->currentIndex(), 1);
    QCOMPARE(RField(*window), QString("4700"));
    QCOMPARE(window->ToleranceList()->currentIndex(), 2);
    QCOMPARE(window->CoefficientList()->currentIndex(), 0);
    // Back to ohms: three nines times one.
    window->BandSlider(1)->setValue(10);
    window->BandSlider(2)->setValue(10);
    window->BandSlider(3)->setValue(10);
    // As position 4 is times 10, position 3 is times 1, giving 999 ohms in ohms; band 5 keeps its
    // 3.
    window->BandSlider(4)->setValue(3);
    QCOMPARE(window->ValueField()->text(), QString("999"));
    QCOMPARE(Positions(*window), (std::array<int, 6>{10, 10, 10, 3, 3, 1}));
  }

  void typingSetsTheBands_data() {
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<int>("multiplier");
    // Every row expects digits 4, 7, 0. Multiplier position p stands for 10^(p-3): 470 ohms is 3,
    // 4,7 ohms is 470 x 0.01 at 1, and 4.7 kOhms is 470 x 10 at 4.
    QTest::newRow("470 ohms") << 0 << "470"
                              << "470" << 3;
    // Letters are dropped as they are typed, leaving "470".
    QTest::newRow("letters dropped") << 0 << "4a7b0"
                                     << "470" << 3;
    QTest::newRow("4,7 ohms") << 0 << "4,7"
                              << "4,7" << 1;
    // A point is accepted like a comma and kept as typed.
    QTest::newRow("4.7 kOhms") << 1 << "4.7"
                               << "4.7" << 4;
    // An over-long number is cut to what the field keeps; in both of these rows the multiplier is
    // expected at 9.
    QTest::newRow("over-long in ohms") << 0 << "47000000000000"
                                       << "4700000000" << 9;
    QTest::newRow("over-long in MOhms") << 2 << "470000"
                                        << "4700" << 9;
  }
  void typingSetsTheBands() {
    QFETCH(int, unit);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(int, multiplier);
    Program program;
    auto window = program.App().CreateCalculatorWindow();
    // Band 5 is moved first, to show that typing a value leaves the tolerance band alone.
    window->BandSlider(5)->setValue(2);
    window->UnitList()->setCurrentIndex(unit);
    Type(window->ValueField(), typed);
    QCOMPARE(window->ValueField()->text(), kept);
    QCOMPARE(window->UnitList()->currentIndex(), unit);
    QCOMPARE(Positions(*window), (std::array<int, 6>{5, 8, 1, multiplier, 2, 1}));
  }

  void unitChangeScalesTheBandsAndKeepsTheText() {
    Program program;
    auto window = program.App().CreateCalculatorWindow();
    window->UnitList()->setCurrentIndex(1);
    // 4,7 in kOhms is 470 x 10, so the multiplier is at 4.
    Type(window->ValueField(), "4,7");
    QCOMPARE(Positions(*window)[3], 4);
    QCOMPARE(RField(*window), QString("4700"));
    // Changing the unit keeps the text and rescales the bands: 4,7 MOhms is 470 x 10^4, so the
    // multiplier goes to 7 and R reads 4700000.
    window->UnitList()->setCurrentIndex(2);
    QCOMPARE(window->ValueField()->text(), QString("4,7"));
    QCOMPARE(Positions(*window), (std::array<int, 6>{5, 8, 1, 7, 1, 1}));
    QCOMPARE(RField(*window), QString("4700000"));
  }

  void fourBandsHideTheirControlsAndFollowTheValue() {
    Program program;
    auto window = program.App().CreateCalculatorWindow();
    // The coefficient band is set to 4 to check later that hidden bands keep their positions.
    window->BandSlider(6)->setValue(4);
    window->UnitList()->setCurrentIndex(1);
    Type(window->ValueField(), "4,75");
    // 4,75 kOhms needs three digits: 4, 7, 5 times 10.
    QCOMPARE(Positions(*window), (std::array<int, 6>{5, 8, 6, 4, 1, 4}));

    // nombreBandes 0 stands for four bands, as the Alt+4 test also shows.
    QVERIFY(window->OnCommand(kCmdFourBands));
    QVERIFY(window->BandSlider(3)->isHidden());
    QVERIFY(window->BandSlider(6)->isHidden());
    QVERIFY(window->CoefficientList()->isHidden());
    QCOMPARE(window->ValueField()->text(), QString("4,75"));
    // Yellow, violet, red: 4.7 kOhms; the hidden bands keep their positions.
    QCOMPARE(Positions(*window), (std::array<int, 6>{5, 8, 6, 5, 1, 4}));
    QCOMPARE(program.App().Settings().nombreBandes, 0);

    // Back at five bands, the positions are read again from the kept text "4,75": the third digit
    // 5 and the multiplier 4 return.
    QVERIFY(window->OnCommand(kCmdFiveBands));
    QVERIFY(!window->BandSlider(3)->isHidden());
    QVERIFY(window->BandSlider(6)->isHidden());
    QVERIFY(window->CoefficientList()->isHidden());
    QCOMPARE(Positions(*window), (std::array<int, 6>{5, 8, 6, 4, 1, 4}));
  }

  void rFieldFillsTheValueInOhms() {
    Program program;
    auto window = program.App().CreateCalculatorWindow();
    window->UnitList()->setCurrentIndex(2);
    // Only the leading number of the R text is taken: 470, with the unit switched from MOhms to
    // ohms.
    window->SideBar()->EditField(2, CColorohmSideBar::kFieldR)->setText("470 (R=U/I)");
    QCOMPARE(window->ValueField()->text(), QString("470"));
    QCOMPARE(window->UnitList()->currentIndex(), 0);
    QCOMPARE(Positions(*window)[0], 5);
    // The value came from the R field and is not written back there.
    QCOMPARE(RField(*window), QString("470 (R=U/I)"));
  }

  void standardValueClickSetsTheValue() {
    Program program;
    auto window = program.App().CreateCalculatorWindow();
    window->resize(window->size());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    window->UnitList()->setCurrentIndex(1);
    Type(window->ValueField(), "4,8");
    // Index 2 of the standard values is the E12 one, 4700 ohms, next to the typed 4,8 kOhms.
    QCOMPARE(window->StandardOhms()[2], 4700.0); // E12

    CColorohmSideBar* bar = window->SideBar();
    const QPoint link = bar->LinkHitRect(0, kFirstSeriesItemId + 2).center();
    // The pointer is moved onto the link before the click, as a real click would be.
    QTest::mouseMove(bar, link);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, link);
    // QTRY_COMPARE keeps processing events until the value arrives; it comes in ohms as "4700",
    // 470 x 10, multiplier 4.
    QTRY_COMPARE(window->ValueField()->text(), QString("4700"));
    QCOMPARE(window->UnitList()->currentIndex(), 0);
    QCOMPARE(Positions(*window)[3], 4);
    window->close();
  }

  void ohmsLawCommandsAndComputedResultsClearing() {
    Program program;
    auto window = program.App().CreateCalculatorWindow();
    CColorohmSideBar* bar = window->SideBar();
    bar->EditField(2, CColorohmSideBar::kFieldU)->setText("12");
    bar->EditField(2, CColorohmSideBar::kFieldI)->setText("0,5");
    bar->EditField(2, CColorohmSideBar::kFieldR)->setText("");
    const QString value = window->ValueField()->text();

    // Command 6569 computes R = 12 / 0,5 = 24, written as the number followed by an explanatory
    // suffix.
    QVERIFY(window->OnCommand(6569)); // R
    QVERIFY(RField(*window).startsWith("24 ("));
    // Written by the window itself: the value field is left alone.
    QCOMPARE(window->ValueField()->text(), value);

    // 6572 gives P = 12 x 0,5 = 6, and 6570 gives U again from R and I: 24 x 0,5 = 12.
    QVERIFY(window->OnCommand(6572)); // P
    QVERIFY(bar->EditField(2, CColorohmSideBar::kFieldP)->text().startsWith("6 ("));
    QVERIFY(window->OnCommand(6570)); // U, from R and I
    QVERIFY(bar->EditField(2, CColorohmSideBar::kFieldU)->text().startsWith("12 ("));

    // Typing into I empties the computed U and P, not the typed I.
    bar->EditField(2, CColorohmSideBar::kFieldI)->setText("2");
    QCOMPARE(bar->EditField(2, CColorohmSideBar::kFieldU)->text(), QString());
    QCOMPARE(bar->EditField(2, CColorohmSideBar::kFieldP)->text(), QString());
    QCOMPARE(bar->EditField(2, CColorohmSideBar::kFieldI)->text(), QString("2"));

    // P is computed from a typed U; moving a band then changes the value and empties the computed
    // P, while the typed U stays.
    bar->EditField(2, CColorohmSideBar::kFieldU)->setText("10");
    QVERIFY(window->OnCommand(6572));
    window->BandSlider(1)->setValue(3);
    QCOMPARE(bar->EditField(2, CColorohmSideBar::kFieldP)->text(), QString());
    QCOMPARE(bar->EditField(2, CColorohmSideBar::kFieldU)->text(), QString("10"));
  }

  void highlightedSeriesFollowsTheTolerance_data() {
    QTest::addColumn<int>("tolerance");
    QTest::addColumn<int>("red");
    // Tolerance entry 0 is 10 %, and the series drawn in red must be the one that fits it: E12 for
    // 10 %, E24 for 5 %, none for 1 %. Series 1 to 3 are the side bar items after
    // kFirstSeriesItemId.
    QTest::newRow("10 %: E12") << 0 << 2;
    QTest::newRow("5 %: E24") << 1 << 3;
    QTest::newRow("1 %: none shown") << 3 << -1;
  }
  void highlightedSeriesFollowsTheTolerance() {
    QFETCH(int, tolerance);
    QFETCH(int, red);
    Program program;
    auto window = program.App().CreateCalculatorWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    window->ToleranceList()->setCurrentIndex(tolerance);
    // Tolerance list entry i is band 5 position i + 1.
    QCOMPARE(window->BandSlider(5)->value(), tolerance + 1);

    const QImage bar = window->SideBar()->grab().toImage();
    for (int series = 1; series <= 3; ++series) {
      const QRect text = window->SideBar()->LinkHitRect(0, kFirstSeriesItemId + series);
      bool hasRed = false;
      for (int y = text.top(); y <= text.bottom(); ++y) {
        for (int x = text.left(); x <= text.right(); ++x) {
          const QColor c = bar.pixelColor(x, y);
          // A pixel counts as red when red is above 200 and green and blue are under 80; only the
          // highlighted series may have one.
          hasRed = hasRed || (c.red() > 200 && c.green() < 80 && c.blue() < 80);
        }
      }
      QCOMPARE(hasRed, series == red);
    }
    window->close();
  }

  void settingsWrittenAtExitAreReadAtTheNextStart() {
    Program program;
    {
      auto window = program.App().CreateCalculatorWindow();
      window->BandSlider(1)->setValue(5);
      window->BandSlider(2)->setValue(8);
      window->BandSlider(6)->setValue(3);
      // Four bands, a collapsed group 1 and the window's position are what the next start must
      // bring back.
      window->OnCommand(kCmdFourBands);
      window->SideBar()->ExpandGroup(1, false);
      window->show();
      QVERIFY(QTest::qWaitForWindowExposed(window.get()));
      // Moved once exposed; closing writes this position into the settings.
      window->move(123, 87);
      window->close();
    }
    // A copy of the settings as they stand after close, to compare after the save and the new
    // start.
    const SettingsRecord closed = program.App().Settings();
    QCOMPARE(closed.posX, 123);
    QCOMPARE(closed.posY, 87);
    program.App().SaveSettings();

    CColorohmApp& next = program.Start();
    QCOMPARE(next.Settings(), closed);
    // groupe holds 1 for an open group and 0 for a collapsed one.
    QCOMPARE(next.Settings().groupe, (std::array<int, 3>{1, 0, 1}));
    QCOMPARE(next.Settings().nombreBandes, 0);
    auto window = next.CreateCalculatorWindow();
    // The sliders take the saved positions, including hidden band 3.
    QCOMPARE(Positions(*window), closed.bande);
    QCOMPARE(window->pos(), QPoint(123, 87));
    QVERIFY(window->SideBar()->IsGroupCollapsed(1));
    QVERIFY(!window->SideBar()->IsGroupCollapsed(2));
    QVERIFY(window->BandSlider(3)->isHidden());
  }

  void onlyOneOfPosXAndPosYCentresTheWindow() {
    Program program;
    // With posX alone the stored position is not used, and the window is centred on the primary
    // screen's available area.
    program.App().Settings().posX = 40;
    auto window = program.App().CreateCalculatorWindow();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(window->geometry().center().x() / 2, screen.center().x() / 2);
  }

  // A stored position where no screen is (any more) would leave the window out of reach.
  void storedPositionOffEveryScreenCentresTheWindow_data() {
    QTest::addColumn<QPoint>("stored");
    QTest::addColumn<bool>("kept");
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The stored value is the window's top-left corner; in the corner strip at most 10 pixels
    // would reach the screen, which is too little to keep.
    QTest::newRow("far right and below") << screen.bottomRight() + QPoint(400, 300) << false;
    QTest::newRow("far left and above") << screen.topLeft() - QPoint(2000, 1500) << false;
    QTest::newRow("a corner strip") << screen.bottomRight() - QPoint(10, 10) << false;
    // A window that only partly crosses the right edge keeps its stored place.
    QTest::newRow("partly off the right edge")
        << QPoint(screen.right() - 100, screen.top() + 50) << true;
  }
  void storedPositionOffEveryScreenCentresTheWindow() {
    QFETCH(QPoint, stored);
    QFETCH(bool, kept);
    Program program;
    program.App().Settings().posX = stored.x();
    program.App().Settings().posY = stored.y();
    auto window = program.App().CreateCalculatorWindow();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    if (kept) {
      QCOMPARE(window->pos(), stored);
    } else {
      QCOMPARE(window->geometry().center().x() / 2, screen.center().x() / 2);
      QCOMPARE(window->geometry().center().y() / 2, screen.center().y() / 2);
    }
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // In every case the shown frame must meet the screen.
    QVERIFY(screen.intersects(window->frameGeometry()));
    window->close();
    // Closing writes back the position actually used, so a centred window stores its new place.
    QCOMPARE(QPoint(program.App().Settings().posX, program.App().Settings().posY), window->pos());
  }

  void layoutChangeReplacesTheWindow() {
    Program program;
    auto window = program.App().CreateCalculatorWindow();
    window->show();
    window->BandSlider(2)->setValue(7);
    // Upright replaces the first start's lying layout. The window does not switch template in
    // place: it asks to be replaced and hides.
    program.App().Settings().sensAffichage = 0;
    window->ApplySettings(CColorohmDlg::ApplyMode::All);
    QVERIFY(window->ReplaceRequested());
    QVERIFY(!window->isVisible());
    // The band moved before the change is saved in the settings for the new window.
    QCOMPARE(program.App().Settings().bande[1], 7);

    auto next = program.App().CreateCalculatorWindow();
    QCOMPARE(next->TemplateId(), kTemplateUpright);
    QVERIFY(!next->ReplaceRequested());
    QCOMPARE(next->BandSlider(2)->value(), 7);
    // In the upright layout the sliders are horizontal.
    QCOMPARE(next->BandSlider(1)->orientation(), Qt::Horizontal);
  }

  void sideBarWidthComesBackExactly() {
    Program program;
    auto window = program.App().CreateCalculatorWindow();
    const int width = window->width();
    // Hiding the side bar narrows the window by exactly kSideBarWidth, and showing it again
    // restores the same width.
    QVERIFY(window->OnCommand(kCmdSideBar));
    QCOMPARE(window->width(), width - CColorohmDlg::kSideBarWidth);
    QVERIFY(window->SideBar()->isHidden());
    QVERIFY(window->OnCommand(kCmdSideBar));
    QCOMPARE(window->width(), width);
    QVERIFY(!window->SideBar()->isHidden());

    // A window created with the side bar off starts at the narrow width.
    program.App().Settings().afficherBarreLaterale = 0;
    auto narrow = program.App().CreateCalculatorWindow();
    QCOMPARE(narrow->width(), width - CColorohmDlg::kSideBarWidth);
    QVERIFY(narrow->SideBar()->isHidden());
  }

  void alwaysOnTopTogglesTheFlagAndTheLink() {
    Program program;
    auto window = program.App().CreateCalculatorWindow();
    CColorohmSideBar* bar = window->SideBar();
    bar->EditField(2, CColorohmSideBar::kFieldU)->setText("5");
    // The link text switches from string 145 to 158 when always-on-top is turned on.
    QCOMPARE(bar->GetItemText(1, kCmdAlwaysOnTop), ColorohmResources().String(145));
    QVERIFY(window->OnCommand(kCmdAlwaysOnTop));
    QVERIFY(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(bar->GetItemText(1, kCmdAlwaysOnTop), ColorohmResources().String(158));
    // Rebuilding the side bar keeps what the user typed.
    QCOMPARE(bar->EditField(2, CColorohmSideBar::kFieldU)->text(), QString("5"));
    // The series group must come back as well after the rebuild.
    QVERIFY(!bar->GetItemText(0, kFirstSeriesItemId + 1).empty());
  }

  // The window runs modally for the whole program: changing its flags must not end that run.
  void alwaysOnTopLeavesTheWindowRunning() {
    Program program;
    auto window = program.App().CreateCalculatorWindow();
    bool shownAfterToggle = false;
    // The timers belong to the window and fire inside exec: toggle, check visibility 100 ms later,
    // toggle back, then quit. Changing a shown widget's window flags hides it in Qt, so the window
    // must show itself again for the run to go on.
    QTimer::singleShot(0, window.get(), [&] {
      window->OnCommand(kCmdAlwaysOnTop);
      QTimer::singleShot(100, window.get(), [&] {
        shownAfterToggle = window->isVisible();
        window->OnCommand(kCmdAlwaysOnTop);
        QTimer::singleShot(100, window.get(), [&] { window->OnCommand(kCmdQuit); });
      });
    });
    // exec returns only after kCmdQuit.
    window->exec();
    QVERIFY(shownAfterToggle);
    QVERIFY(!window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!window->ReplaceRequested());
  }

  void contextMenuChecksAndAnswersEveryCommand() {
    Program program;
    // premierPlan 1 means always-on-top is on and nombreBandes 1 means five bands; the menu's
    // check marks must follow these settings.
    program.App().Settings().premierPlan = 1;
    program.App().Settings().nombreBandes = 1;
    auto window = program.App().CreateCalculatorWindow();
    const std::unique_ptr<QMenu> menu = window->BuildPopupMenu(kMenuContext);
    QVERIFY(platform::FindCommand(*menu, kCmdAlwaysOnTop)->isChecked());
    QVERIFY(platform::FindCommand(*menu, kCmdSideBar)->isChecked());
    QVERIFY(!platform::FindCommand(*menu, kCmdFourBands)->isChecked());
    QVERIFY(platform::FindCommand(*menu, kCmdFiveBands)->isChecked());
    QVERIFY(!platform::FindCommand(*menu, kCmdSixBands)->isChecked());
    QVERIFY(platform::FindCommand(*menu, kCmdFiveBands)->isEnabled());
    // Each listed command id must be present and enabled; its id appears in the failure message.
    for (int command : {133, 134, 135, 143, 152, 32789, 57664})
      QVERIFY2(platform::FindCommand(*menu, command)->isEnabled(),
               qPrintable(QString::number(command)));
    QCOMPARE(platform::FindCommand(*menu, 135)->text(),
             QString::fromUtf8("&Enregistrer l'image de la résistance sous...\tCTRL+S"));
    const std::unique_ptr<QMenu> help = window->BuildPopupMenu(kMenuHelp);
    // The help menu holds 6 entries.
    QCOMPARE(help->actions().size(), 6);
  }

  void firstSliderHasTheFocusAndTabFollowsTheControls_data() {
    QTest::addColumn<int>("sens");
    QTest::newRow("upright") << 0;
    QTest::newRow("lying") << 1;
  }
  void firstSliderHasTheFocusAndTabFollowsTheControls() {
    QFETCH(int, sens);
    Program program;
    program.App().Settings().sensAffichage = sens;
    auto window = program.App().CreateCalculatorWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QCOMPARE(QApplication::focusWidget(), window->BandSlider(1));
    // From band 1, Tab must visit the other sliders, the three lists and then the value field, in
    // both layouts.
    const std::vector<QWidget*> order{
        window->BandSlider(2),   window->BandSlider(3),     window->BandSlider(4),
        window->BandSlider(5),   window->BandSlider(6),     window->UnitList(),
        window->ToleranceList(), window->CoefficientList(), window->ValueField()};
    for (QWidget* expected : order) {
      // Each Tab is sent to whichever widget has the focus at that moment.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), expected);
    }
    window->close();
  }

  void altDigitAcceleratorsSwitchTheBandCount() {
    Program program;
    auto window = program.App().CreateCalculatorWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    window->ValueField()->setFocus();
    // The accelerators work with the focus in the value field; nombreBandes is the band count
    // minus 4.
    QTest::keyClick(window->ValueField(), Qt::Key_4, Qt::AltModifier);
    QCOMPARE(program.App().Settings().nombreBandes, 0);
    QTest::keyClick(window->ValueField(), Qt::Key_6, Qt::AltModifier);
    QCOMPARE(program.App().Settings().nombreBandes, 2);
    window->close();
  }

  void tooltipsNameTheColourOrTheControl() {
    Program program;
    auto window = program.App().CreateCalculatorWindow();
    // Band 4 at 5 is the red times 100; a band slider's tooltip names its colour, and the other
    // controls have strings of their own.
    window->BandSlider(4)->setValue(5); // red multiplier
    QCOMPARE(window->ToolTipFor(window->BandSlider(4)), BuiltInString(167));
    QCOMPARE(window->ToolTipFor(window->BandSlider(5)),
             BuiltInString(ColourNameId(PositionEntry(BandKind::Tolerance, 1).colour)));
    QCOMPARE(window->ToolTipFor(window->ValueField()), BuiltInString(164));
    QCOMPARE(window->ToolTipFor(window->UnitList()), BuiltInString(163));
    QCOMPARE(window->ToolTipFor(window->ToleranceList()), BuiltInString(135));
    QCOMPARE(window->ToolTipFor(window->CoefficientList()), BuiltInString(134));
    // The side bar has no tooltip of its own.
    QCOMPARE(window->ToolTipFor(window->SideBar()), QString());
    QVERIFY(BuiltInString(135).startsWith(QString::fromUtf8("Tolérance (")));
  }

  void bandSlidersShowTheirPositionWhileDragged() {
    Program program;
    auto window = program.App().CreateCalculatorWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QSlider* slider = window->BandSlider(4);
    // While the slider is held down, a tooltip shows its position, 6; it goes away once the slider
    // is released.
    slider->setSliderDown(true);
    slider->setSliderPosition(6);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QString("6"));
    slider->setSliderDown(false);
    QTRY_VERIFY(!QToolTip::isVisible());
    window->close();
  }

  // Ours: the "Code CMS" group reads a typed marking code and lists the codes of the value.
  void smdGroupSetsTheCalculatorAndFollowsTheValue() {
    Program program;
    auto window = program.App().CreateCalculatorWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    CColorohmSideBar& bar = *window->SideBar();
    // Four groups, the SMD one being group 3.
    QCOMPARE(bar.GroupCount(), 4);
    QLineEdit* field = bar.EditField(3, CColorohmSideBar::kFieldSmdCode);
    QVERIFY(field != nullptr);
    QCOMPARE(field->accessibleName(), BuiltInString(41001));

    // Rows run in order and depend on it: "4R7R" cannot be read, so its link changes nothing and
    // the value stays as the "4701" row left it, 4,7 kOhms.
    const struct {
      const char* typed;
      std::string link;
      QString value;
      int unitEntry;
      std::string codes;
    } cases[] = {
        {"4r7", "Utiliser 4,7 Ohms", "4,7", 0, "Codes : 4R7, 4R70"},
        {"01C", "Utiliser 10 kOhms", "10", 1, "Codes : 103, 1002, 01C"},
        {"4701", "Utiliser 4,7 kOhms", "4,7", 1, "Codes : 472, 4701"},
        {"4R7R", "Code illisible", "4,7", 1, "Codes : 472, 4701"},
    };
    for (const auto& c : cases) {
      Type(field, c.typed);
      // Each link's text is checked before it is clicked.
      QCOMPARE(bar.GetItemText(3, kCmdSmdUse), c.link);
      QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.LinkHitRect(3, kCmdSmdUse).center());
      QTRY_COMPARE(window->ValueField()->text(), c.value);
      QCOMPARE(window->UnitList()->currentIndex(), c.unitEntry);
      QCOMPARE(bar.GetItemText(3, kSmdCodesItemId), c.codes);
    }

    // The codes follow the bands: each one listed reads back as the value shown.
    window->BandSlider(1)->setValue(3);
    window->BandSlider(2)->setValue(8);
    const std::string codes = bar.GetItemText(3, kSmdCodesItemId);
    QVERIFY2(codes.rfind("Codes : ", 0) == 0, codes.c_str());
    // The shown value is read back with its unit, divided by 1000, and must equal each code's
    // decoded value.
    const double shown = ParseValueText(platform::FromQt(window->ValueField()->text()),
                                        UnitFromListEntry(window->UnitList()->currentIndex())) /
                         1e3;
    // substr(8) skips the 8 characters of "Codes : ".
    for (const QString& code : platform::ToQt(codes.substr(8)).split(", "))
      QCOMPARE(*DecodeSmdCode(code.toStdString()), shown);
    window->close();
  }

  // Ours: a series' tooltip gives its values below and above across decade limits.
  void seriesTooltipsGiveTheValuesOnBothSides() {
    Program program;
    auto window = program.App().CreateCalculatorWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    window->UnitList()->setCurrentIndex(1);
    // 9,95 kOhms lies between E12's 8,2 and 10 kOhms: (8,2 - 9,95) / 9,95 = -17,59 %, and (10 -
    // 9,95) / 9,95 = +0,50 %, shown as "+0,5 %".
    Type(window->ValueField(), "9,95");
    CColorohmSideBar& bar = *window->SideBar();
    const int e12 = kFirstSeriesItemId + 2;
    const std::string expected =
        "Valeur inf\xE9rieure : 8,2 kOhms (-17,59 %)\nValeur sup\xE9rieure : 10 kOhms (+0,5 %)";
    QCOMPARE(bar.ItemToolTip(0, e12), expected);
    const QPoint at = bar.LinkHitRect(0, e12).center();
    // A real tooltip event at the link must show the same text that ItemToolTip gives.
    QHelpEvent help(QEvent::ToolTip, at, bar.mapToGlobal(at));
    QApplication::sendEvent(&bar, &help);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), platform::ToQt(expected));
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
    window->close();
  }

  void englishLanguageFileCarriesTheSmdTexts() {
    platform::ResourceSet english;
    QVERIFY(ReadLanguageFile(COLOROHM_LANGUAGE_FILE, english));
    // Ids 41000 to 41007 must be in both sets and differ from the French text, so each one is
    // translated.
    for (int id = 41000; id <= 41007; ++id) {
      QVERIFY2(english.HasString(id) && ColorohmResources().HasString(id),
               qPrintable(QString::number(id)));
      QVERIFY(english.String(id) != ColorohmResources().String(id));
    }
    QCOMPARE(english.String(41000), std::string("SMD code"));
  }

  void englishLanguageFileCarriesTheScreenReaderTexts() {
    platform::ResourceSet english;
    QVERIFY(ReadLanguageFile(COLOROHM_LANGUAGE_FILE, english));
    // The same check for ids 41100 to 41108.
    for (int id = 41100; id <= 41108; ++id) {
      QVERIFY2(english.HasString(id) && ColorohmResources().HasString(id),
               qPrintable(QString::number(id)));
      QVERIFY(english.String(id) != ColorohmResources().String(id));
    }
  }

  // The English context menu gave O to "Copy the resistor's image" and "Other program options".
  void menuAccessKeysAreDistinctInEachLanguage() {
    platform::ResourceSet english;
    QVERIFY(ReadLanguageFile(COLOROHM_LANGUAGE_FILE, english));
    for (const platform::ResourceSet* resources :
         std::initializer_list<const platform::ResourceSet*>{&ColorohmResources(), &english}) {
      // Each resource set must hold at least one menu, so an empty set cannot pass.
      QVERIFY(!resources->menus.empty());
      for (const auto& [id, menu] : resources->menus)
        QVERIFY2(SharedAccessKeys(menu.items).isEmpty(),
                 qPrintable(QString::number(id) + ": " + SharedAccessKeys(menu.items).join(", ")));
    }
  }

  // A drop-down button wider than the template allows for (Qt's at 2x scaling of the desktop's
  // fonts) cut "0.25 %": the tolerance list could grow only into the room before the next list.
  void listsShowTheirLongestEntryWithAWideDropDownButton() {
    // Installs the wide-arrow style for this test; fusion is restored at the end so later tests
    // keep their usual style.
    QApplication::setStyle(new WideArrowStyle);
    Program program;
    auto window = program.App().CreateCalculatorWindow();
    const std::array<QComboBox*, 3> lists{window->UnitList(), window->ToleranceList(),
                                          window->CoefficientList()};
    for (QComboBox* list : lists) {
      int longest = 0;
      // Width in pixels of the widest entry.
      for (int i = 0; i < list->count(); ++i)
        longest = std::max(longest, list->fontMetrics().horizontalAdvance(list->itemText(i)));
      QStyleOptionComboBox option;
      option.initFrom(list);
      const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                        QStyle::SC_ComboBoxEditField, list);
      // The edit field must be at least as wide as the widest entry; a failure names the list's
      // last entry.
      QVERIFY2(field.width() >= longest, qPrintable(list->itemText(list->count() - 1)));
    }
    // Each list must end before the next one starts, and the last before the side bar.
    QVERIFY(lists[0]->geometry().right() < lists[1]->x());
    QVERIFY(lists[1]->geometry().right() < lists[2]->x());
    QVERIFY(lists[2]->geometry().right() < window->SideBar()->x());
    // The window is destroyed before the style is replaced.
    window.reset();
    QApplication::setStyle(QStringLiteral("fusion"));
  }

  void englishLanguageFileIsInForceInTheFirstWindow() {
    Program program;
    // The copy goes into the program folder as "langueEN.dll"; a save and a new start then let the
    // application list it.
    QVERIFY(QFile::copy(COLOROHM_LANGUAGE_FILE, program.Folder() + "/langueEN.dll"));
    program.App().SaveSettings();
    CColorohmApp& app = program.Start();
    QCOMPARE(app.LanguageFiles().size(), size_t(1));
    QCOMPARE(app.LanguageFiles()[0].name, std::string("English"));
    // The language is chosen by its name, "English".
    app.Settings().langue = "English";
    auto window = app.CreateCalculatorWindow();
    QCOMPARE(window->ToolTipFor(window->ValueField()),
             QString("Value (edit it here directly or use the sliders)"));
    QCOMPARE(window->SideBar()->GetItemText(1, kCmdQuit), std::string("Quit"));
    QCOMPARE(window->BuildPopupMenu(kMenuContext)->actions().first()->text(),
             QString("Copy the resistor's &value to the clipboard\tCTRL+C"));
    // Dialog templates come from the program itself.
    QCOMPARE(window->TemplateId(), kTemplateLying);
    QVERIFY(window->BandSlider(6) != nullptr);

    // The options' change of language replaces the window; an unknown name gives French again.
    app.Settings().langue = "Klingon";
    // SetLanguageChanged makes ApplySettings ask for the window to be replaced.
    window->SetLanguageChanged();
    window->ApplySettings(CColorohmDlg::ApplyMode::All);
    QVERIFY(window->ReplaceRequested());
    auto french = app.CreateCalculatorWindow();
    QCOMPARE(french->ToolTipFor(french->ValueField()), BuiltInString(164));
  }

  void qtTextsFollowTheLanguageFile() {
    Program program;
    QVERIFY(QFile::copy(COLOROHM_LANGUAGE_FILE, program.Folder() + "/langueEN.dll"));
    CColorohmApp& app = program.Start();
    // The window is destroyed at the end of the statement; creating it put the language in force,
    // French here, which QtYesText then reads.
    program.App().CreateCalculatorWindow();
    QCOMPARE(QtYesText(), QString("&Oui"));
    app.Settings().langue = "English";
    app.CreateCalculatorWindow();
    QCOMPARE(QtYesText(), QString("&Yes"));
    // UseBuiltInResources brings back the French Qt texts too.
    app.UseBuiltInResources();
    QCOMPARE(QtYesText(), QString("&Oui"));
  }

  void bandSliderBothTicksStyleIsNotDropped() {
    platform::ResourceSet resources = ColorohmResources();
    // Edits a copy of the resources: band 2's control in the lying template gets the TBS_BOTH
    // style.
    for (platform::ControlTemplate& control : resources.dialogs.at(kTemplateLying).controls) {
      if (control.id == kIdBand1 + 1) control.styles = {"VERT", "TBS_BOTH", "TOOLTIPS"};
    }
    // Program keeps a reference to these resources, and this local outlives it.
    Program program(resources);
    program.App().Settings().sensAffichage = 1;
    auto window = program.App().CreateCalculatorWindow();
    QCOMPARE(window->BandSlider(2)->tickPosition(), QSlider::TicksBothSides);
    QCOMPARE(window->BandSlider(2)->orientation(), Qt::Vertical);
    // Band 3 keeps the style of the program's own template.
    QCOMPARE(window->BandSlider(3)->tickPosition(), QSlider::TicksAbove); // LEFT, from the program
    QCOMPARE(window->BandSlider(1)->tickPosition(), QSlider::NoTicks);
  }

  void gradientBandsArePaintedFromLightGrey_data() {
    QTest::addColumn<int>("sens");
    QTest::newRow("upright") << 0;
    QTest::newRow("lying") << 1;
  }
  void gradientBandsArePaintedFromLightGrey() {
    QFETCH(int, sens);
    Program program;
    program.App().Settings().sensAffichage = sens;
    auto window = program.App().CreateCalculatorWindow();
    // Positions 3 and 5 are the digits 2 and 4, red and yellow.
    window->BandSlider(1)->setValue(3); // red
    window->BandSlider(3)->setValue(5); // yellow
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const Layout layout = LayoutFromSetting(sens);
    const QColor red = platform::ToQColor(PositionEntry(BandKind::Digit, 3).paint);
    const QColor yellow = platform::ToQColor(PositionEntry(BandKind::Digit, 5).paint);

    // A point offset pixels from a band's start edge, across the band's middle.
    const auto along = [&](int band, int offset) {
      const Rect r = BandRect(layout, band);
      // The start edge is the left one upright and the top one lying.
      return layout == Layout::Upright ? QPoint(r.left + offset, (r.top + r.bottom) / 2)
                                       : QPoint((r.left + r.right) / 2, r.top + offset);
    };
    QImage shot = window->grab().toImage();
    // Each band starts light grey (210,210,210) and is solid colour by 50 pixels and still at 62;
    // 25 pixels in lies in the gradient.
    QCOMPARE(shot.pixelColor(along(1, 0)), QColor(210, 210, 210));
    QCOMPARE(shot.pixelColor(along(1, 50)), red);
    QCOMPARE(shot.pixelColor(along(1, 62)), red);
    QVERIFY(shot.pixelColor(along(1, 25)) != red);
    QCOMPARE(shot.pixelColor(along(3, 55)), yellow);

    // A slider move redraws its band on the window at once.
    window->BandSlider(1)->setValue(5);
    shot = window->grab().toImage();
    QCOMPARE(shot.pixelColor(along(1, 55)), yellow);

    // With 4 bands, bands 3 and 6 are not drawn.
    window->OnCommand(kCmdFourBands);
    // Band 6 is set to position 7 to prove that, with four bands, even a white coefficient is not
    // drawn.
    window->BandSlider(6)->setValue(7);
    shot = window->grab().toImage();
    const QColor white = platform::ToQColor(PositionEntry(BandKind::Coefficient, 7).paint);
    QVERIFY(shot.pixelColor(along(3, 55)) != yellow);
    QVERIFY(shot.pixelColor(along(6, 55)) != white);
    // Band 2 still starts from grey in four-band mode.
    QCOMPARE(shot.pixelColor(along(2, 0)), QColor(210, 210, 210));
    window->close();
  }

  // What a screen reader reads of the calculator: each band slider by its place and meaning, its
  // value as the colour and what it stands for, the resistor as a graphic that reads its bands and
  // its value as the window describes it.
  void screenReadersReadTheBandsAndTheResistor_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("positions");
    QTest::addColumn<QStringList>("names");  // of the sliders in use, in order
    QTest::addColumn<QStringList>("values"); // idem
    QTest::addColumn<QString>("description");
    // Four bands: digits 1 and 0 (positions 2 and 1) times 100 (position 5) with gold 5 %
    // (position 2). Band 3 is unused, so slider 4 is named as ring 3.
    QTest::newRow("4 bands, 1 kOhms")
        << 0 << QList<int>{2, 1, 1, 5, 2, 1}
        << QStringList{"Anneau 1 (premier chiffre)", "Anneau 2 (deuxième chiffre)",
                       "Anneau 3 (multiplicateur)", "Anneau 4 (tolérance)"}
        << QStringList{"Marron, 1", "Noir, 0", "Rouge, × 100", "Or, 5 %"}
        << QString::fromUtf8("Anneaux : marron, noir, rouge, or — 1 kOhms à 5 %");
    // Five bands: 2, 2, 1 times 0,01 (position 1) gives 2,21 Ohms.
    QTest::newRow("5 bands, silver multiplier")
        << 1 << QList<int>{3, 3, 2, 1, 1, 1}
        << QStringList{"Anneau 1 (premier chiffre)", "Anneau 2 (deuxième chiffre)",
                       "Anneau 3 (troisième chiffre)", "Anneau 4 (multiplicateur)",
                       "Anneau 5 (tolérance)"}
        << QStringList{"Rouge, 2", "Rouge, 2", "Marron, 1", "Argent, × 0,01", "Argent, 10 %"}
        << QString::fromUtf8("Anneaux : rouge, rouge, marron, argent, argent — 2,21 Ohms à 10 %");
    // Six bands: 4, 7, 0 times 1 (position 3) gives 470 Ohms, with a red 50 ppm/°C coefficient.
    QTest::newRow("6 bands, with the coefficient")
        << 2 << QList<int>{5, 8, 1, 3, 3, 2}
        << QStringList{"Anneau 1 (premier chiffre)",   "Anneau 2 (deuxième chiffre)",
                       "Anneau 3 (troisième chiffre)", "Anneau 4 (multiplicateur)",
                       "Anneau 5 (tolérance)",         "Anneau 6 (coefficient de température)"}
        << QStringList{"Jaune, 4",  "Violet, 7",   "Noir, 0",
                       "Noir, × 1", "Marron, 1 %", QString::fromUtf8("Rouge, 50 ppm/°C")}
        << QString::fromUtf8(
               "Anneaux : jaune, violet, noir, noir, marron, rouge — 470 Ohms à 1 %, 50 ppm/°C");
  }
  void screenReadersReadTheBandsAndTheResistor() {
    QFETCH(int, count);
    QFETCH(QList<int>, positions);
    QFETCH(QStringList, names);
    QFETCH(QStringList, values);
    QFETCH(QString, description);
    Program program;
    auto window = program.App().CreateCalculatorWindow();
    // The band-count commands are consecutive: kCmdFourBands plus 0, 1 or 2.
    window->OnCommand(kCmdFourBands + count);
    for (int band = 1; band <= 6; ++band) window->BandSlider(band)->setValue(positions[band - 1]);
    QStringList readNames, readValues;
    for (int band = 1; band <= 6; ++band) {
      // Only the sliders in use for this count are read.
      if (!BandInUse(band, NombreBandesFromIndex(count))) continue;
      QAccessibleInterface* slider = Accessible(window->BandSlider(band));
      QCOMPARE(slider->role(), QAccessible::Slider);
      QCOMPARE(slider->valueInterface()->currentValue().toInt(), positions[band - 1]);
      readNames << slider->text(QAccessible::Name);
      readValues << slider->text(QAccessible::Value);
      // The text interface must give the same string as the value.
      QCOMPARE(slider->textInterface()->text(0, -1), readValues.back());
    }
    QCOMPARE(readNames, names);
    QCOMPARE(readValues, values);
    QAccessibleInterface* picture = Accessible(window->Picture());
    QCOMPARE(picture->role(), QAccessible::Graphic);
    QCOMPARE(picture->text(QAccessible::Name), QString::fromUtf8("Résistance"));
    QCOMPARE(picture->text(QAccessible::Description), description);
    const Rect band1 =
        BandRect(window->TemplateId() == kTemplateLying ? Layout::Lying : Layout::Upright, 1);
    // The picture covers band 1's top-left corner, where the bands are drawn.
    QVERIFY(window->Picture()->geometry().contains(QPoint(band1.left, band1.top)));
  }

  // A slider moved from the keyboard, a value typed and a band count changed each change what the
  // screen reader reads (Qt announces a changed name or description to it).
  void spokenTextsFollowTheCalculator() {
    Program program;
    program.App().Settings().sensAffichage = 0;
    auto window = program.App().CreateCalculatorWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QWidget* picture = window->Picture();
    // First start: every slider at 1, so 0 ohms, with all six bands described.
    QCOMPARE(
        picture->accessibleDescription(),
        QString::fromUtf8("Anneaux : noir, noir, noir, argent, argent, marron — 0 Ohms à 10 %, "
                          "100 ppm/°C"));
    QSlider* first = window->BandSlider(1);
    first->setFocus();
    // The Right key moves band 1 from 1 to 2, brown, and the description follows.
    QTest::keyClick(first, Qt::Key_Right);
    QCOMPARE(Accessible(first)->text(QAccessible::Value), QStringLiteral("Marron, 1"));
    QCOMPARE(picture->accessibleDescription(),
             QString::fromUtf8("Anneaux : marron, noir, noir, argent, argent, marron — 1 Ohms à "
                               "10 %, 100 ppm/°C"));

    // 47 ohms is 470 x 0,1, so the multiplier moves to gold.
    Type(window->ValueField(), QStringLiteral("47"));
    QCOMPARE(Accessible(first)->text(QAccessible::Value), QStringLiteral("Jaune, 4"));
    QCOMPARE(Accessible(window->BandSlider(4))->text(QAccessible::Value),
             QString::fromUtf8("Or, × 0,1"));
    QVERIFY(picture->accessibleDescription().startsWith(
        QStringLiteral("Anneaux : jaune, violet, noir, or,")));
    QVERIFY(picture->accessibleDescription().endsWith(
        QString::fromUtf8("— 47 Ohms à 10 %, 100 ppm/°C")));

    // With four bands, slider 4 is named as ring 3. 47 becomes 4, 7 times 1, followed by silver 10
    // %.
    window->OnCommand(kCmdFourBands);
    QCOMPARE(window->BandSlider(4)->accessibleName(), QStringLiteral("Anneau 3 (multiplicateur)"));
    QCOMPARE(picture->accessibleDescription(),
             QString::fromUtf8("Anneaux : jaune, violet, noir, argent — 47 Ohms à 10 %"));
    // Tolerance entry 1 is gold 5 %.
    window->ToleranceList()->setCurrentIndex(1);
    QCOMPARE(picture->accessibleDescription(),
             QString::fromUtf8("Anneaux : jaune, violet, noir, or — 47 Ohms à 5 %"));
    window->close();
  }

  // Shift+F10 and the Menu key open the window's menu at the control that has the focus; F1 asks
  // for the help.
  void keyboardOpensTheMenuAtTheFocusedControl() {
    Program program;
    auto window = program.App().CreateCalculatorWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QSlider* slider = window->BandSlider(2);
    slider->setFocus();
    // F1 asks for the help, which adds exactly one message here, starting with string 40203.
    const std::size_t shown = program.messages.shown.size();
    QTest::keyClick(slider, Qt::Key_F1);
    QCOMPARE(program.messages.shown.size(), shown + 1);
    QVERIFY(program.messages.shown.back().text.rfind(ColorohmResources().String(40203), 0) == 0);
    // The menu must open at the centre of the focused slider.
    const QPoint expected = slider->mapToGlobal(slider->rect().center());
    const QString first = platform::ToQt(ColorohmResources().FindMenu(kMenuContext)->items[0].text);
    for (const Qt::Key key : {Qt::Key_F10, Qt::Key_Menu}) {
      QStringList entries;
      QPoint at;
      // Armed before the key: once the popup is active it records the popup's position and entries
      // and closes it, so the key's call can return. If no popup opened, entries stay empty and
      // the check below fails.
      QTimer::singleShot(0, [&] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!popup) return;
        if (popup->isVisible()) {
          at = popup->pos();
          for (QAction* action : popup->actions()) entries << action->text();
        }
        popup->close();
      });
      if (key == Qt::Key_Menu) {
        // What the platform sends the focused control for the Menu key.
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(0, 0),
                               slider->mapToGlobal(QPoint(0, 0)));
        QApplication::sendEvent(slider, &menu);
      } else {
        QTest::keyClick(slider, key, Qt::ShiftModifier);
      }
      // The failing key's number goes into the message.
      QVERIFY2(!entries.isEmpty(), qPrintable(QString::number(key)));
      QCOMPARE(entries.first(), first);
      QCOMPARE(at, expected);
      // The popup must be gone once closed.
      QVERIFY(!QApplication::activePopupWidget());
    }
    window->close();
  }

  // Without a mouse or a Menu key the options sheet is two keys away: Shift+F10, then the
  // entry's access key.
  void optionsReachedFromTheKeyboard() {
    Program program;
    auto window = program.App().CreateCalculatorWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QSlider* slider = window->BandSlider(1);
    slider->setFocus();
    bool sheetOpened = false;
    int tries = 0;
    // Polls every 10 ms, up to 200 tries, for the options sheet to become the active modal widget,
    // then rejects it.
    std::function<void()> closeSheet = [&] {
      if (auto* sheet = qobject_cast<COptionsDlg*>(QApplication::activeModalWidget())) {
        sheetOpened = true;
        sheet->reject();
      } else if (++tries < 200) {
        QTimer::singleShot(10, closeSheet);
      }
    };
    // Runs with the menu open: it reads the options entry's access key from its text, arms
    // closeSheet and presses the key. Without that entry the menu is closed and sheetOpened stays
    // false.
    QTimer::singleShot(0, [&] {
      auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!popup) return;
      const QAction* options = platform::FindCommand(*popup, kCmdOptions);
      if (!options) {
        popup->close();
        return;
      }
      const QKeySequence key = QKeySequence::mnemonic(options->text());
      QTimer::singleShot(0, closeSheet);
      QTest::keyClick(popup, key[0].key());
    });
    QTest::keyClick(slider, Qt::Key_F10, Qt::ShiftModifier);
    QTRY_VERIFY(sheetOpened);
    window->close();
  }

  // Every control of every window can be named by a screen reader.
  void everyWindowPassesTheAccessibilityCheck() {
    // Both layouts, each with its own Program.
    for (int sens : {0, 1}) {
      Program program;
      program.App().Settings().sensAffichage = sens;
      auto window = program.App().CreateCalculatorWindow();
      window->show();
      QVERIFY(QTest::qWaitForWindowExposed(window.get()));
      QStringList faults = test_support::AccessibilityFaults(window.get());
      QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));

      // The options sheet is checked page by page, since only the current tab's controls are
      // visible.
      COptionsDlg options(program.App(), {}, window.get());
      options.show();
      QVERIFY(QTest::qWaitForWindowExposed(&options));
      for (int page = 0; page < options.Tabs()->count(); ++page) {
        options.Tabs()->setCurrentIndex(page);
        faults = test_support::AccessibilityFaults(&options);
        QVERIFY2(faults.isEmpty(), qPrintable(QString::number(page) + ":\n" + faults.join('\n')));
      }
      options.close();

      // Then the about box, over the same window.
      CAProposDlg about(program.App(), window.get());
      about.show();
      QVERIFY(QTest::qWaitForWindowExposed(&about));
      faults = test_support::AccessibilityFaults(&about);
      QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
      about.close();
      window->close();
    }
  }

 private:
  static QString Left() {
    // One entry per leftover top-level widget, for cleanup's failure message.
    QStringList names;
    for (QWidget* widget : QApplication::topLevelWidgets())
      names << QString::fromLatin1(widget->metaObject()->className()) + " " + widget->objectName();
    return names.join(", ");
  }
};

QTEST_MAIN(ColorohmDlgTest)
#include "ColorohmDlgTest.moc"
