/*
 * Drives CSideBar, and the CColorohmSideBar passed wherever a CSideBar& is taken, through real
 * mouse, wheel and key events. The checks cover hit areas, hot tracking, folding, scrolling,
 * painting, text encoding and signals. Helpers build groups of links and a four-pair calculator
 * group, show the bar 200 pixels wide, click as a user would, and count painted pixels. Positions
 * come mostly from the bar's own HeaderHitRect, LinkHitRect, RowHeight and GroupHeight, not fixed
 * pixels, so the same checks hold for both styles. Commands are observed with QSignalSpy, and
 * events are flushed before any check that none arrived.
 */
#include "colorohm/sidebar/ColorohmSideBar.h"
#include "colorohm/sidebar/SideBar.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <optional>
#include <string>

using colorohm::CColorohmSideBar;
using colorohm::CSideBar;
using colorohm::SideBarItemKind;
using colorohm::SideBarStyle;

// Lets QTest data columns and QFETCH carry SideBarStyle values.
Q_DECLARE_METATYPE(colorohm::SideBarStyle)

namespace {

// The i-th link added by AddLinks gets command id kFirstLink + i, so three links are 1017 to 1019.
// That is why a fourth link added by hand uses 1020.
constexpr int kFirstLink = 1017;

// A shown bar of the calculator's width; tall unless a test wants it to scroll.
void ShowBar(CSideBar& bar, int height = 600) {
  // The default height of 600 fits every test's content without scrolling. Tests that need a
  // scroll bar pass 150 or 200.
  bar.resize(200, height);
  bar.show();
  // On failure QVERIFY returns only from this helper, so the calling test keeps running.
  QVERIFY(QTest::qWaitForWindowExposed(&bar));
}

int AddLinks(CSideBar& bar, const std::string& title, int count) {
  const int group = bar.AddGroup(title);
  for (int i = 0; i < count; ++i)
    bar.AddItem(group, "E" + std::to_string(6 * (i + 1)) + " : 4,7 k", kFirstLink + i,
                SideBarItemKind::Link);
  return group;
}

// The Ohm's-law group: each command link followed by its field.
int AddCalculs(CSideBar& bar) {
  const int group = bar.AddGroup("Calculs");
  const std::pair<const char*, int> rows[] = {
      {"R (Ohm)", 6565}, {"I (Amp\xE8re)", 6567}, {"U (Volt)", 6566}, {"P (Watt)", 6568}};
  for (const auto& [text, field] : rows) {
    bar.AddItem(group, text, field + 4, SideBarItemKind::Link);
    bar.AddItem(group, "", field, SideBarItemKind::Edit);
  }
  return group;
}

void Click(QWidget& widget, const QPoint& point) {
  // Moving first lets the bar see the pointer hover and set its hot item before the press arrives,
  // as with a real mouse.
  QTest::mouseMove(&widget, point);
  QTest::mouseClick(&widget, Qt::LeftButton, Qt::NoModifier, point);
}

// Pixels of the grabbed bar inside rect whose colour is within a few steps of colour.
int CountPixels(CSideBar& bar, const QRect& rect, const QColor& colour) {
  // grab() renders what the bar actually paints, so link colours and focus rings can be checked.
  // The tolerance of 8 per channel absorbs antialiased edges.
  const QImage image = bar.grab().toImage();
  int count = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x) {
      const QColor pixel = image.pixelColor(x, y);
      if (std::abs(pixel.red() - colour.red()) <= 8 &&
          std::abs(pixel.green() - colour.green()) <= 8 &&
          std::abs(pixel.blue() - colour.blue()) <= 8)
        ++count;
    }
  return count;
}

} // namespace

class SideBarTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup();
  void groupHeights_data();
  void groupHeights();
  void missingGroupIsIgnored();
  void headerClickFoldsAndUnfolds_data();
  void headerClickFoldsAndUnfolds();
  void doubleClickOnHeaderFoldsOnce();
  void tinyBarStillWorks();
  void clickOnLinkTextSendsItsCommand();
  void clickBeyondLinkTextDoesNothing();
  void releaseOverAnotherLinkSendsThatOne();
  void headerClickAfterHoveringLinkSendsNoCommand();
  void hoverSetsHotLinkAndHandCursor();
  void removeAllGroupsWhileHotIsSafe();
  void bothStylesHaveTheSameGeometry();
  void foldingHidesEditFieldsAndUnfoldingPlacesThem();
  void scrollBarFollowsContentAndEditsMove();
  void clickTakingTheFocusKeepsTheScrollAndSendsTheLinkUnderThePointer();
  void setItemColorsPaintsLinkText();
  void itemTextsAreWindows1252();
  void typingInFieldsNotifiesOwner();
  void writesUnderWriteFlagAreNotReported();
  void wheelScrollsTheBar();
  void keyboardWalksHeadersAndLinksAndFollowsThem();
  void keyboardFocusIsDrawn();
  void batchLaysOutOnceAtTheOutermostEnd();
};

// No top-level widget may outlive a test, so each test must destroy every bar it showed before
// returning.
void SideBarTest::cleanup() { QVERIFY(QApplication::topLevelWidgets().isEmpty()); }

void SideBarTest::groupHeights_data() {
  QTest::addColumn<SideBarStyle>("style");
  QTest::addColumn<bool>("collapsed");
  QTest::newRow("themed, unfolded") << SideBarStyle::Themed << false;
  QTest::newRow("themed, folded") << SideBarStyle::Themed << true;
  QTest::newRow("classic, unfolded") << SideBarStyle::Classic << false;
  QTest::newRow("classic, folded") << SideBarStyle::Classic << true;
}

void SideBarTest::groupHeights() {
  QFETCH(SideBarStyle, style);
  QFETCH(bool, collapsed);
  CSideBar bar;
  bar.SetBarStyle(style);
  const int group = AddLinks(bar,
                             "T\xE2"
                             "ches sp\xE9"
                             "cifiques",
                             8);
  // ExpandGroup takes true to unfold, so !collapsed folds the group when the row asks for it. The
  // call returns true for an existing group.
  QVERIFY(bar.ExpandGroup(group, !collapsed));
  QCOMPARE(bar.IsGroupCollapsed(group), collapsed);
  const int expected = bar.HeaderHeight() + (collapsed ? 0 : 8 * bar.RowHeight());
  QCOMPARE(bar.GroupHeight(group), expected);
  QVERIFY(bar.HeaderHeight() > 0);
  QVERIFY(bar.RowHeight() > 0);
}

void SideBarTest::missingGroupIsIgnored() {
  CSideBar bar;
  // Group indices are handed out from 0 in order, so 2 and -1 name no group. Calls on a missing
  // group return false, give an empty text or do nothing.
  QCOMPARE(bar.AddGroup("A"), 0);
  QCOMPARE(bar.AddGroup("B"), 1);
  QVERIFY(!bar.AddItem(2, "x", 1, SideBarItemKind::Link));
  QVERIFY(!bar.AddItem(-1, "x", 1, SideBarItemKind::Edit));
  QVERIFY(!bar.ExpandGroup(5, false));
  QVERIFY(!bar.IsGroupCollapsed(5));
  QCOMPARE(bar.GetItemText(7, 1), std::string());
  bar.SetItemText(7, 1, "x");
  // Still empty: the write to missing group 7 did not land in group 0 instead.
  QCOMPARE(bar.GetItemText(0, 1), std::string());
}

void SideBarTest::headerClickFoldsAndUnfolds_data() {
  QTest::addColumn<SideBarStyle>("style");
  // Clicks either the hit area's leftmost pixel or its bottom-right corner. Both must fold, so the
  // whole rect is live in either style.
  QTest::addColumn<bool>("atLeftEdge");
  QTest::newRow("themed, left edge") << SideBarStyle::Themed << true;
  QTest::newRow("themed, fold button") << SideBarStyle::Themed << false;
  QTest::newRow("classic, left edge") << SideBarStyle::Classic << true;
  QTest::newRow("classic, fold button") << SideBarStyle::Classic << false;
}

void SideBarTest::headerClickFoldsAndUnfolds() {
  QFETCH(SideBarStyle, style);
  QFETCH(bool, atLeftEdge);
  CSideBar bar;
  bar.SetBarStyle(style);
  AddLinks(bar, "Valeurs", 3);
  const int group = AddLinks(bar,
                             "T\xE2"
                             "ches",
                             8);
  ShowBar(bar);
  QSignalSpy commands(&bar, &CSideBar::LinkCommand);

  const QRect hit = bar.HeaderHitRect(group);
  const QPoint point = atLeftEdge ? QPoint(hit.left(), hit.center().y()) : hit.bottomRight();
  Click(bar, point);
  QVERIFY(bar.IsGroupCollapsed(group));
  QCOMPARE(bar.GroupHeight(group), bar.HeaderHeight());
  // The pointer still rests on the header, so the header stays hot and keeps the hand cursor after
  // the fold.
  QCOMPARE(bar.HotGroup(), std::optional<int>(group));
  QCOMPARE(bar.cursor().shape(), Qt::PointingHandCursor);

  Click(bar, point);
  QVERIFY(!bar.IsGroupCollapsed(group));
  QCOMPARE(bar.GroupHeight(group), bar.HeaderHeight() + 8 * bar.RowHeight());
  // Flushes any queued LinkCommand, so a stray emission would show up in the count below.
  QCoreApplication::processEvents();
  QCOMPARE(commands.count(), 0);
}

void SideBarTest::doubleClickOnHeaderFoldsOnce() {
  CSideBar bar;
  const int group = AddLinks(bar, "Valeurs", 3);
  ShowBar(bar);
  const QPoint point = bar.HeaderHitRect(group).center();
  // A real double click reaches a widget as press, release, double click, release.
  Click(bar, point);
  // The double-click event must not toggle the group again, so it ends folded after the single
  // toggle of the press and release.
  QTest::mouseDClick(&bar, Qt::LeftButton, Qt::NoModifier, point);
  QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, point);
  QVERIFY(bar.IsGroupCollapsed(group));
}

void SideBarTest::tinyBarStillWorks() {
  CSideBar bar;
  AddLinks(bar,
           "Valeurs normalis\xE9"
           "es",
           3);
  AddCalculs(bar);
  // At 4 by 4 pixels, painting, the scroll bar and a click at (1, 1) must all still work. Removing
  // the groups afterwards must leave none.
  bar.resize(4, 4);
  bar.show();
  QVERIFY(QTest::qWaitForWindowExposed(&bar));
  QVERIFY(!bar.grab().isNull());
  QVERIFY(bar.VerticalScrollBar().isVisible());
  Click(bar, QPoint(1, 1));
  bar.RemoveAllGroups();
  QCOMPARE(bar.GroupCount(), 0);
}

void SideBarTest::clickOnLinkTextSendsItsCommand() {
  CSideBar bar;
  const int group = AddLinks(bar, "Valeurs", 3);
  ShowBar(bar);
  QSignalSpy commands(&bar, &CSideBar::LinkCommand);
  const QRect hit = bar.LinkHitRect(group, kFirstLink + 1);
  QVERIFY(!hit.isEmpty());
  Click(bar, hit.center());
  // wait() returns when the signal arrives, so the command may be emitted later from the event
  // loop rather than inside the click.
  QVERIFY(commands.wait());
  QCOMPARE(commands.count(), 1);
  QCOMPARE(commands.at(0).at(0).toInt(), kFirstLink + 1);
}

void SideBarTest::clickBeyondLinkTextDoesNothing() {
  CSideBar bar;
  const int group = AddLinks(bar, "Valeurs", 3);
  ShowBar(bar);
  QSignalSpy commands(&bar, &CSideBar::LinkCommand);
  const QRect hit = bar.LinkHitRect(group, kFirstLink);
  // Six pixels right of the text's hit area is still inside the row (checked below) but outside
  // the text. So neither a command nor a hot item may result.
  const QPoint beyond(hit.right() + 6, hit.center().y());
  QVERIFY(beyond.x() < bar.width() - 20); // still in the row
  Click(bar, beyond);
  QCoreApplication::processEvents();
  QCOMPARE(commands.count(), 0);
  QCOMPARE(bar.HotItemId(), std::nullopt);
}

void SideBarTest::releaseOverAnotherLinkSendsThatOne() {
  CSideBar bar;
  const int group = AddLinks(bar, "Valeurs", 3);
  ShowBar(bar);
  QSignalSpy commands(&bar, &CSideBar::LinkCommand);
  const QPoint first = bar.LinkHitRect(group, kFirstLink).center();
  const QPoint third = bar.LinkHitRect(group, kFirstLink + 2).center();
  QTest::mouseMove(&bar, first);
  QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, first);
  QTest::mouseMove(&bar, third);
  // The command sent is the link under the release, 1019, not the link under the press.
  QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, third);
  QVERIFY(commands.wait());
  QCOMPARE(commands.count(), 1);
  QCOMPARE(commands.at(0).at(0).toInt(), kFirstLink + 2);
}

// Moving from a link straight onto a header must drop the hot link, or a click on the header
// would also send the link's command.
void SideBarTest::headerClickAfterHoveringLinkSendsNoCommand() {
  CSideBar bar;
  AddLinks(bar, "Valeurs", 3);
  const int tasks = AddLinks(bar,
                             "T\xE2"
                             "ches",
                             3);
  ShowBar(bar);
  QSignalSpy commands(&bar, &CSideBar::LinkCommand);
  // Group 0 is "Valeurs", and its third link is kFirstLink + 2.
  QTest::mouseMove(&bar, bar.LinkHitRect(0, kFirstLink + 2).center());
  QCOMPARE(bar.HotItemId(), std::optional<int>(kFirstLink + 2));
  QTest::mouseMove(&bar, bar.HeaderHitRect(tasks).center());
  QCOMPARE(bar.HotGroup(), std::optional<int>(tasks));
  QCOMPARE(bar.HotItemId(), std::nullopt);
  Click(bar, bar.HeaderHitRect(tasks).center());
  QVERIFY(bar.IsGroupCollapsed(tasks));
  QCoreApplication::processEvents();
  QCOMPARE(commands.count(), 0);
}

void SideBarTest::hoverSetsHotLinkAndHandCursor() {
  CSideBar bar;
  const int group = AddLinks(bar, "Valeurs", 3);
  ShowBar(bar);
  QTest::mouseMove(&bar, bar.LinkHitRect(group, kFirstLink + 1).center());
  QCOMPARE(bar.HotItemId(), std::optional<int>(kFirstLink + 1));
  QCOMPARE(bar.HotGroup(), std::nullopt);
  QCOMPARE(bar.cursor().shape(), Qt::PointingHandCursor);

  QTest::mouseMove(&bar, bar.LinkHitRect(group, kFirstLink).center());
  QCOMPARE(bar.HotItemId(), std::optional<int>(kFirstLink));

  // Three pixels inside the bottom-right corner of a 600-pixel bar is below all content. Nothing
  // is hot there and the cursor returns to the arrow.
  QTest::mouseMove(&bar, QPoint(bar.width() - 3, bar.height() - 3));
  QCOMPARE(bar.HotItemId(), std::nullopt);
  QCOMPARE(bar.cursor().shape(), Qt::ArrowCursor);
}

void SideBarTest::removeAllGroupsWhileHotIsSafe() {
  CSideBar bar;
  const int group = AddLinks(bar, "Valeurs", 3);
  ShowBar(bar);
  QSignalSpy commands(&bar, &CSideBar::LinkCommand);
  const QPoint point = bar.LinkHitRect(group, kFirstLink).center();
  QTest::mouseMove(&bar, point);
  QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, point);
  // Removing every group during a press clears the hot item, so the release over the same point
  // finds nothing to send.
  bar.RemoveAllGroups();
  QCOMPARE(bar.HotItemId(), std::nullopt);
  QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, point);
  QCoreApplication::processEvents();
  QCOMPARE(commands.count(), 0);
  QCOMPARE(bar.GroupCount(), 0);
}

void SideBarTest::bothStylesHaveTheSameGeometry() {
  CSideBar bar;
  AddLinks(bar, "Valeurs", 4);
  AddCalculs(bar);
  ShowBar(bar);
  bar.SetBarStyle(SideBarStyle::Themed);
  const QRect themedLink = bar.LinkHitRect(1, 6571);
  const QRect themedEdit = bar.EditField(1, 6567)->geometry();
  const int themedHeight = bar.GroupHeight(1);
  bar.SetBarStyle(SideBarStyle::Classic);
  QCOMPARE(bar.LinkHitRect(1, 6571), themedLink);
  QCOMPARE(bar.EditField(1, 6567)->geometry(), themedEdit);
  QCOMPARE(bar.GroupHeight(1), themedHeight);
}

void SideBarTest::foldingHidesEditFieldsAndUnfoldingPlacesThem() {
  CSideBar bar;
  const int group = AddCalculs(bar);
  ShowBar(bar);
  QLineEdit* r = bar.EditField(group, 6565);
  QLineEdit* p = bar.EditField(group, 6568);
  QVERIFY(r && p);
  QVERIFY(r->isVisible() && p->isVisible());
  const QRect where = p->geometry();
  // From the R field to the P field is six rows, by the row order AddCalculs sets. Each field is
  // two pixels shorter than a row.
  QCOMPARE(where.top(), r->geometry().top() + 6 * bar.RowHeight());
  QCOMPARE(where.height(), bar.RowHeight() - 2);

  Click(bar, bar.HeaderHitRect(group).center());
  QVERIFY(!r->isVisible() && !p->isVisible());
  Click(bar, bar.HeaderHitRect(group).center());
  QVERIFY(r->isVisible() && p->isVisible());
  // A field shown again after unfolding returns to exactly its earlier geometry.
  QCOMPARE(p->geometry(), where);
}

void SideBarTest::scrollBarFollowsContentAndEditsMove() {
  CSideBar bar;
  const int values = AddLinks(bar, "Valeurs", 7);
  const int calculs = AddCalculs(bar);
  ShowBar(bar, 200);
  QScrollBar& scroll = bar.VerticalScrollBar();
  QVERIFY(scroll.isVisible());
  QCOMPARE(scroll.value(), 0);
  // The content is both group heights plus 10 pixels above, between and below them. The scroll
  // maximum is that height minus the visible height, so scroll values are pixels.
  const int content = 10 + bar.GroupHeight(values) + 10 + bar.GroupHeight(calculs) + 10;
  QCOMPARE(scroll.maximum(), content - bar.height());

  QLineEdit* r = bar.EditField(calculs, 6565);
  const int top = r->geometry().top();
  const QRect header = bar.HeaderHitRect(calculs);
  scroll.triggerAction(QAbstractSlider::SliderPageStepAdd);
  // Here a page step is one row height and a single step is one pixel. Edits and headers move by
  // exactly the scroll offset. Going back a page from RowHeight + 1 leaves 1.
  QCOMPARE(scroll.value(), bar.RowHeight());
  QCOMPARE(r->geometry().top(), top - bar.RowHeight());
  QCOMPARE(bar.HeaderHitRect(calculs), header.translated(0, -bar.RowHeight()));
  scroll.triggerAction(QAbstractSlider::SliderSingleStepAdd);
  QCOMPARE(r->geometry().top(), top - bar.RowHeight() - 1);
  scroll.triggerAction(QAbstractSlider::SliderPageStepSub);
  QCOMPARE(scroll.value(), 1);

  // A click lands on what is drawn under the pointer, scrolled or not.
  QSignalSpy commands(&bar, &CSideBar::LinkCommand);
  // 6570 is the U link, hit at its scrolled position.
  Click(bar, bar.LinkHitRect(calculs, 6570).center());
  QVERIFY(commands.wait());
  QCOMPARE(commands.at(0).at(0).toInt(), 6570);

  // With both groups folded the content fits in 200 pixels, so the scroll bar hides and the folded
  // R field is hidden.
  bar.ExpandGroup(values, false);
  bar.ExpandGroup(calculs, false);
  QVERIFY(!scroll.isVisible());
  QCOMPARE(r->isVisible(), false);
}

// The bar scrolled back to its first header when a click gave it the focus, so the release landed
// on another link (in the calculator: "Afficher au premier plan" instead of the SMD code's link).
void SideBarTest::clickTakingTheFocusKeepsTheScrollAndSendsTheLinkUnderThePointer() {
  CSideBar bar;
  AddLinks(bar, "Valeurs", 7);
  const int calculs = AddCalculs(bar);
  ShowBar(bar, 200);
  // The window must be active before setFocus actually moves the focus into the P field.
  QApplication::setActiveWindow(&bar);
  QVERIFY(QTest::qWaitForWindowActive(&bar));
  QScrollBar& scroll = bar.VerticalScrollBar();
  scroll.setValue(scroll.maximum());
  bar.EditField(calculs, 6568)->setFocus();
  QTRY_VERIFY(bar.EditField(calculs, 6568)->hasFocus());

  QSignalSpy commands(&bar, &CSideBar::LinkCommand);
  // The click moves focus from the field to the bar. It must not change the scroll position, so
  // the release lands on the P link 6572 and the bar stays at its maximum.
  Click(bar, bar.LinkHitRect(calculs, 6572).center());
  QVERIFY(commands.wait());
  QCOMPARE(commands.at(0).at(0).toInt(), 6572);
  QCOMPARE(scroll.value(), scroll.maximum());
}

void SideBarTest::setItemColorsPaintsLinkText() {
  CSideBar bar;
  const int group = AddLinks(bar, "Valeurs", 3);
  bar.AddItem(group, "E24 : 4,7 kOhms", 1020, SideBarItemKind::Link);
  ShowBar(bar);
  const QRect hit = bar.LinkHitRect(group, 1020);
  // A link that is not hot is drawn in its colour lightened by 0.15: (255, 38, 38) for red.
  const QColor red(255, 38, 38);
  QCOMPARE(CountPixels(bar, hit, red), 0);

  // The first colour, pure red, lightened by 0.15 gives exactly the (255, 38, 38) counted here. No
  // other link is painted with it.
  bar.SetItemColors(group, 1020, QColor(255, 0, 0), QColor(255, 50, 50));
  QVERIFY(CountPixels(bar, hit, red) > 5);
  QCOMPARE(CountPixels(bar, bar.LinkHitRect(group, kFirstLink), red), 0);

  // After the reset, the link again shows none of the custom colour.
  bar.ResetItemColors(group, 1020);
  QCOMPARE(CountPixels(bar, hit, red), 0);
}

void SideBarTest::itemTextsAreWindows1252() {
  CSideBar bar;
  const int group = AddCalculs(bar);
  // GetItemText returns the same single-byte text that was given to AddItem.
  QCOMPARE(bar.GetItemText(group, 6571), std::string("I (Amp\xE8re)"));
  bar.SetItemText(group, 6565,
                  "4,7 \xB5"
                  "F");
  // The field shows the byte as the Unicode character the test compares against, and GetItemText
  // gives back the original byte form.
  QCOMPARE(bar.EditField(group, 6565)->text(), QString::fromUtf8("4,7 µF"));
  QCOMPARE(bar.GetItemText(group, 6565), std::string("4,7 \xB5"
                                                     "F"));
}

void SideBarTest::typingInFieldsNotifiesOwner() {
  // CColorohmSideBar goes where a CSideBar& is taken, and its kField constants are the
  // calculator's field ids used by AddCalculs.
  CColorohmSideBar bar;
  const int group = AddCalculs(bar);
  ShowBar(bar);
  QSignalSpy r(&bar, &CColorohmSideBar::RFieldChanged);
  QSignalSpy uip(&bar, &CColorohmSideBar::UipFieldChanged);

  QTest::keyClicks(bar.EditField(group, CColorohmSideBar::kFieldR), "470");
  // Each of the three key clicks raises RFieldChanged once. Typing in R never raises
  // UipFieldChanged.
  QCOMPARE(r.count(), 3);
  QCOMPARE(uip.count(), 0);
  QCOMPARE(bar.GetItemText(group, CColorohmSideBar::kFieldR), std::string("470"));

  QTest::keyClicks(bar.EditField(group, CColorohmSideBar::kFieldI), "2");
  QCOMPARE(uip.count(), 1);
  QCOMPARE(uip.at(0).at(0).toInt(), CColorohmSideBar::kFieldI);
  QCOMPARE(r.count(), 3);
}

void SideBarTest::writesUnderWriteFlagAreNotReported() {
  CColorohmSideBar bar;
  const int group = AddCalculs(bar);
  QSignalSpy r(&bar, &CColorohmSideBar::RFieldChanged);
  QSignalSpy uip(&bar, &CColorohmSideBar::UipFieldChanged);

  // While the write flag is set, SetItemText stores the text but raises neither signal. It is
  // cleared again before the unflagged write below.
  bar.SetWriteFlag(true);
  bar.SetItemText(group, CColorohmSideBar::kFieldR, "470");
  bar.SetItemText(group, CColorohmSideBar::kFieldU, "12");
  bar.SetWriteFlag(false);
  QCOMPARE(r.count(), 0);
  QCOMPARE(uip.count(), 0);
  QCOMPARE(bar.GetItemText(group, CColorohmSideBar::kFieldR), std::string("470"));

  // Without the flag a write is a change like any other.
  bar.SetItemText(group, CColorohmSideBar::kFieldP, "0,3");
  QCOMPARE(uip.count(), 1);
  QCOMPARE(uip.at(0).at(0).toInt(), CColorohmSideBar::kFieldP);
}

// Builds main() to run every private slot. The moc include is needed because the Q_OBJECT class is
// declared in this .cpp. Slots defined below still run, since main only uses the class.
QTEST_MAIN(SideBarTest)
#include "SideBarTest.moc"

void SideBarTest::wheelScrollsTheBar() {
  CSideBar bar;
  AddLinks(bar, "Valeurs", 7);
  AddCalculs(bar);
  ShowBar(bar, 200);
  QScrollBar& scroll = bar.VerticalScrollBar();
  QVERIFY(scroll.isVisible());
  const QPoint inside(50, 50);
  // An angle delta of -120 is one notch down. It scrolls wheelScrollLines rows, measured in row
  // heights.
  QWheelEvent down(inside, bar.mapToGlobal(inside), QPoint(), QPoint(0, -120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&bar, &down);
  QCOMPARE(scroll.value(), QApplication::wheelScrollLines() * bar.RowHeight());
  // Ten notches up overshoot the top, and the value clamps at 0.
  QWheelEvent up(inside, bar.mapToGlobal(inside), QPoint(), QPoint(0, 10 * 120), Qt::NoButton,
                 Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&bar, &up);
  QCOMPARE(scroll.value(), 0);
}

void SideBarTest::keyboardWalksHeadersAndLinksAndFollowsThem() {
  // The bar sits in a window after a line edit, so Tab carries the focus from the edit into the
  // bar as in a real form.
  QWidget window;
  auto* before = new QLineEdit(&window);
  auto* bar = new CSideBar(&window);
  bar->setGeometry(0, 30, 200, 160);
  const int values = AddLinks(*bar, "Valeurs", 2);
  const int calculs = AddCalculs(*bar);
  window.resize(200, 200);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  before->setFocus();
  QTest::keyClick(before, Qt::Key_Tab);
  QVERIFY(bar->hasFocus());
  using Element = std::pair<int, std::optional<int>>;
  // FocusedElement is a group and an optional item id, where no id means the header has keyboard
  // focus. Tab inside the bar and Down both move to the next element.
  QCOMPARE(bar->FocusedElement(), std::optional<Element>(Element(values, std::nullopt)));
  QTest::keyClick(bar, Qt::Key_Tab);
  QCOMPARE(bar->FocusedElement(), std::optional<Element>(Element(values, kFirstLink)));
  QTest::keyClick(bar, Qt::Key_Down);
  QCOMPARE(bar->FocusedElement(), std::optional<Element>(Element(values, kFirstLink + 1)));

  QSignalSpy commands(bar, &CSideBar::LinkCommand);
  // Return on a focused link sends its command, as a click would.
  QTest::keyClick(bar, Qt::Key_Return);
  QVERIFY(commands.wait());
  QCOMPARE(commands.at(0).at(0).toInt(), kFirstLink + 1);

  // The last link of the scrolled-off group comes into view; the walk passes through the fields
  // (the arrows a field leaves unused move on).
  for (int i = 0; i < 8; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  QCOMPARE(bar->FocusedElement(), std::optional<Element>(Element(calculs, 6572)));
  QVERIFY(bar->VerticalScrollBar().value() > 0);
  // Focusing a link below the visible area scrolls the bar until the link's rect lies inside it.
  QVERIFY(bar->rect().contains(bar->LinkHitRect(calculs, 6572)));

  // Seven Ups walk back through the fields and links to the calculator header.
  for (int i = 0; i < 7; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
  QCOMPARE(bar->FocusedElement(), std::optional<Element>(Element(calculs, std::nullopt)));
  // Space on a focused header folds that group.
  QTest::keyClick(bar, Qt::Key_Space);
  QVERIFY(bar->IsGroupCollapsed(calculs));
  QTest::keyClick(bar, Qt::Key_Down); // the folded group's links are skipped
  QCOMPARE(bar->FocusedElement(), std::optional<Element>(Element(calculs, std::nullopt)));
  QTest::keyClick(bar, Qt::Key_Tab); // past the last element the focus leaves the bar
  QVERIFY(!bar->hasFocus());
}

void SideBarTest::keyboardFocusIsDrawn() {
  CSideBar bar;
  const int values = AddLinks(bar, "Valeurs", 2);
  ShowBar(bar);
  const QRect hit = bar.LinkHitRect(values, kFirstLink);
  // The ring is expected 2 pixels outside the link's hit area horizontally and 1 pixel vertically,
  // in the WindowText colour. Only its left column is counted, before and after focusing.
  const QRect ring = hit.adjusted(-2, -1, 2, 1);
  const QColor text = bar.palette().color(QPalette::WindowText);
  const QRect leftEdge(ring.left(), ring.top(), 1, ring.height());
  const int unfocused = CountPixels(bar, leftEdge, text);
  bar.activateWindow();
  bar.setFocus(Qt::TabFocusReason);
  // Down moves the keyboard focus onto the first link, so its ring is drawn.
  QTest::keyClick(&bar, Qt::Key_Down);
  QVERIFY(bar.hasFocus());
  QVERIFY(CountPixels(bar, leftEdge, text) > unfocused);
}

void SideBarTest::batchLaysOutOnceAtTheOutermostEnd() {
  // Seven links, the calculator group, then fold group 0. The reference runs this with no batch on
  // a bar already shown at 150 pixels.
  const auto fill = [](CSideBar& bar) {
    AddLinks(bar, "Valeurs", 7);
    AddCalculs(bar);
    bar.ExpandGroup(0, false);
  };
  CSideBar reference;
  ShowBar(reference, 150);
  fill(reference);

  CSideBar bar;
  ShowBar(bar, 150);
  {
    // Batches nest: layout waits until the outermost one ends, so the inner one's end alone does
    // not lay anything out.
    const CSideBar::Batch outer(bar);
    {
      const CSideBar::Batch inner(bar);
      fill(bar);
    }
    // Still held: the new fields are not placed yet.
    QVERIFY(!bar.EditField(1, 6565)->isVisible());
  }
  // Once the outer batch ends, one layout must match the reference in scroll range, header rects,
  // link rect, and field visibility and placement.
  QCOMPARE(bar.VerticalScrollBar().isVisible(), reference.VerticalScrollBar().isVisible());
  QCOMPARE(bar.VerticalScrollBar().maximum(), reference.VerticalScrollBar().maximum());
  for (int group = 0; group < 2; ++group)
    QCOMPARE(bar.HeaderHitRect(group), reference.HeaderHitRect(group));
  QCOMPARE(bar.LinkHitRect(1, 6569), reference.LinkHitRect(1, 6569));
  for (const int field : {6565, 6568}) {
    QVERIFY(bar.EditField(1, field)->isVisible());
    QCOMPARE(bar.EditField(1, field)->geometry(), reference.EditField(1, field)->geometry());
  }
}
