// The side bar as the keyboard alone and a screen reader meet it: the walk of Tab and the arrows,
// the accessible objects of its headers, links and fields, and the events that tell their changes.

#include "colorohm/sidebar/SideBar.h"
#include "tests/colorohm_sidebar/BarFocus.h"
#include "tests/support/AccessibilityCheck.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <optional>
#include <string>
#include <vector>

using colorohm::CSideBar;
using colorohm::SideBarItemKind;

namespace {

constexpr int kFirstLink = 1017;
constexpr int kFieldIds[] = {6565, 6567, 6566, 6568}; // R, I, U, P as drawn

// "Valeurs" with two links and a third without text, then "Calculs" with each Ohm's-law link
// followed by its field.
void Fill(CSideBar& bar) {
  const int values = bar.AddGroup("Valeurs");
  bar.AddItem(values, "E6 : 4,7 k", kFirstLink, SideBarItemKind::Link);
  bar.AddItem(values, "E12 : 4,7 k", kFirstLink + 1, SideBarItemKind::Link);
  bar.AddItem(values, "", kFirstLink + 2, SideBarItemKind::Link);
  const int calculs = bar.AddGroup("Calculs");
  const char* labels[] = {"R (Ohm)", "I (Amp\xE8re)", "U (Volt)", "P (Watt)"};
  for (int i = 0; i < 4; ++i) {
    bar.AddItem(calculs, labels[i], kFieldIds[i] + 4, SideBarItemKind::Link);
    bar.AddItem(calculs, "", kFieldIds[i], SideBarItemKind::Edit);
  }
}

// Where the keyboard is: "header N", "link ID", "field ID" or the focused widget's object name.
QString Where(const CSideBar& bar) {
  if (const std::optional<QString> inBar = BarFocus(bar)) return *inBar;
  const QWidget* focused = QApplication::focusWidget();
  for (const int id : kFieldIds)
    if (focused != nullptr && focused == bar.EditField(1, id))
      return QStringLiteral("field %1").arg(id);
  return focused != nullptr ? focused->objectName() : QStringLiteral("none");
}

// A key on the focused widget, then the posted work the focus change left (the bar tells which
// element took the focus once the window has told that the bar did).
void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(QApplication::focusWidget(), key, modifiers);
  QCoreApplication::sendPostedEvents();
}

// A field between two line edits; the bar's fields are made after both, as the calculator fills
// its bar after building its controls.
struct Window {
  QWidget window;
  QLineEdit* before = new QLineEdit(&window);
  CSideBar* bar = new CSideBar(&window);
  QLineEdit* after = new QLineEdit(&window);

  Window() {
    before->setObjectName("before");
    after->setObjectName("after");
    before->setGeometry(0, 0, 200, 20);
    bar->setGeometry(0, 30, 200, 400);
    after->setGeometry(0, 440, 200, 20);
    bar->setAccessibleName("Barre lat\u00E9rale");
    Fill(*bar);
    window.resize(200, 470);
  }
  bool Show() {
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
  }
};

struct Recorded {
  QAccessible::Event type;
  QAccessibleInterface* target;
  QAccessible::State changed;
};
std::vector<Recorded> events;

void Record(QAccessibleEvent* event) {
  QAccessible::State changed;
  if (event->type() == QAccessible::StateChanged)
    changed = static_cast<QAccessibleStateChangeEvent*>(event)->changedStates();
  events.push_back({event->type(), event->accessibleInterface(), changed});
}

std::optional<Recorded> LastOf(QAccessible::Event type) {
  for (auto at = events.rbegin(); at != events.rend(); ++at)
    if (at->type == type) return *at;
  return std::nullopt;
}

} // namespace

class SideBarAccessTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() {
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::setActive(false);
    events.clear();
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
  }

  // Reading top to bottom: each Ohm's-law link, then its field; a link without text is no stop;
  // Tab leaves for the control after the bar, Shift+Tab comes back through the same places.
  void tabWalksTheBarInTheOrderItIsDrawn() {
    Window w;
    QVERIFY(w.Show());
    w.before->setFocus();
    const QStringList down = {"header 0",   "link 1017",  "link 1018",  "header 1",  "link 6569",
                              "field 6565", "link 6571",  "field 6567", "link 6570", "field 6566",
                              "link 6572",  "field 6568", "after"};
    QStringList walked;
    for (int i = 0; i < down.size(); ++i) {
      Press(Qt::Key_Tab);
      walked << Where(*w.bar);
    }
    QCOMPARE(walked, down);
    // Round the window and back: the bar's fields are no stops of the window's own chain.
    Press(Qt::Key_Tab);
    QCOMPARE(Where(*w.bar), QString("before"));
    Press(Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(Where(*w.bar), QString("after"));

    QStringList up = down;
    std::reverse(up.begin(), up.end());
    up.removeFirst();
    up << "before";
    walked.clear();
    for (int i = 0; i < up.size(); ++i) {
      Press(Qt::Key_Tab, Qt::ShiftModifier);
      walked << Where(*w.bar);
    }
    QCOMPARE(walked, up);
  }

  // The arrows walk the same places and stop at the ends; Enter in a field is the field's.
  void arrowsWalkTheSamePlacesAndEnterInAFieldRunsNoLink() {
    Window w;
    QVERIFY(w.Show());
    w.bar->setFocus(Qt::TabFocusReason);
    QCoreApplication::sendPostedEvents();
    Press(Qt::Key_Up);
    QCOMPARE(Where(*w.bar), QString("header 0"));
    for (int i = 0; i < 5; ++i) Press(Qt::Key_Down);
    QCOMPARE(Where(*w.bar), QString("field 6565"));
    QSignalSpy commands(w.bar, &CSideBar::LinkCommand);
    Press(Qt::Key_Return);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(commands.count(), 0);
    Press(Qt::Key_Up);
    QCOMPARE(Where(*w.bar), QString("link 6569"));
    Press(Qt::Key_Space);
    QCOMPARE(commands.count(), 1);
    QCOMPARE(commands.at(0).at(0).toInt(), 6569);
    for (int i = 0; i < 12; ++i) Press(Qt::Key_Down);
    QCOMPARE(Where(*w.bar), QString("field 6568"));
  }

  void childrenAreTheElementsAsDrawn() {
    Window w;
    QVERIFY(w.Show());
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(w.bar);
    QCOMPARE(root->role(), QAccessible::Grouping);
    QCOMPARE(root->text(QAccessible::Name), QString("Barre lat\u00E9rale"));

    const struct {
      QAccessible::Role role;
      QString name;
      bool shown;
    } expected[] = {
        {QAccessible::Button, "Valeurs", true},
        {QAccessible::Link, "E6 : 4,7 k", true},
        {QAccessible::Link, "E12 : 4,7 k", true},
        {QAccessible::Link, "", false},
        {QAccessible::Button, "Calculs", true},
        {QAccessible::Link, "R (Ohm)", true},
        {QAccessible::EditableText, "R (Ohm)", true},
        {QAccessible::Link, "I (Amp\u00E8re)", true},
        {QAccessible::EditableText, "I (Amp\u00E8re)", true},
        {QAccessible::Link, "U (Volt)", true},
        {QAccessible::EditableText, "U (Volt)", true},
        {QAccessible::Link, "P (Watt)", true},
        {QAccessible::EditableText, "P (Watt)", true},
        {QAccessible::ScrollBar, "", false},
    };
    QCOMPARE(root->childCount(), int(std::size(expected)));
    for (int i = 0; i < root->childCount(); ++i) {
      QAccessibleInterface* child = root->child(i);
      const auto& row = expected[i];
      QVERIFY2(child != nullptr && child->isValid(), qPrintable(QString::number(i)));
      QCOMPARE(child->role(), row.role);
      QCOMPARE(child->text(QAccessible::Name), row.name);
      QCOMPARE(!child->state().invisible, row.shown);
      QCOMPARE(child->state().focusable, row.shown);
      QCOMPARE(child->parent(), root);
      QCOMPARE(root->indexOfChild(child), i);
      if (row.shown) {
        QVERIFY(child->rect().isValid());
        QCOMPARE(root->childAt(child->rect().center().x(), child->rect().center().y()), child);
      }
    }
    QAccessibleInterface* header = root->child(4);
    QVERIFY(header->state().expandable && header->state().expanded);
    QVERIFY(!header->state().collapsed);
    const QRect hit = w.bar->HeaderHitRect(1);
    QVERIFY(header->rect().contains(QRect(w.bar->mapToGlobal(hit.topLeft()), hit.size())));
    QVERIFY2(test_support::AccessibilityFaults(w.bar).isEmpty(),
             qPrintable(test_support::AccessibilityFaults(w.bar).join('\n')));

    // Folding hides the group's items and keeps every child what it was.
    const QAccessible::Id linkId = QAccessible::uniqueId(root->child(5));
    w.bar->ExpandGroup(1, false);
    QVERIFY(header->state().collapsed && !header->state().expanded);
    QVERIFY(root->child(5)->state().invisible);
    QVERIFY(root->child(6)->state().invisible);
    QCOMPARE(QAccessible::uniqueId(root->child(5)), linkId);
    QCOMPARE(root->child(4), header);

    // A new text is the same object's new name.
    QAccessibleInterface* e6 = root->child(1);
    w.bar->SetItemText(0, kFirstLink, "E6 : 10 k");
    QCOMPARE(root->child(1), e6);
    QCOMPARE(e6->text(QAccessible::Name), QString("E6 : 10 k"));
    w.bar->SetItemText(0, kFirstLink + 2, "E24 : 10 k");
    QVERIFY(!root->child(3)->state().invisible);

    // The removed elements' interfaces go with them.
    w.bar->RemoveAllGroups();
    QCOMPARE(QAccessible::accessibleInterface(linkId), nullptr);
    QCOMPARE(root->childCount(), 1);
  }

  void tooltipDescribesItsLink() {
    CSideBar bar;
    const int values = bar.AddGroup("Valeurs");
    bar.AddItem(values, "E12 : 8,2 k", kFirstLink, SideBarItemKind::Link);
    bar.SetItemToolTip(values, kFirstLink, "Valeur sup\xE9rieure : 10 kOhms");
    QAccessibleInterface* link = QAccessible::queryAccessibleInterface(&bar)->child(1);
    QCOMPARE(link->text(QAccessible::Description), QString("Valeur sup\u00E9rieure : 10 kOhms"));
  }

  // The element the keyboard reaches is told as focused, after the bar itself when the bar takes
  // the focus; folding tells the header's new state; a new text the link's new name.
  void eventsTellFocusFoldingAndNames() {
    Window w;
    QVERIFY(w.Show());
    QAccessible::setActive(true);
    QAccessible::installUpdateHandler(Record);
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(w.bar);
    w.before->setFocus();

    Press(Qt::Key_Tab);
    QCOMPARE(LastOf(QAccessible::Focus)->target, root->child(0));
    QVERIFY(root->child(0)->state().focused);
    QCOMPARE(root->focusChild(), root->child(0));
    Press(Qt::Key_Down);
    QCOMPARE(LastOf(QAccessible::Focus)->target, root->child(1));
    QVERIFY(root->child(1)->state().focused && !root->child(0)->state().focused);

    // Into a field (the field tells its own focus) and out again to the next link.
    for (int i = 0; i < 4; ++i) Press(Qt::Key_Tab);
    QCOMPARE(Where(*w.bar), QString("field 6565"));
    Press(Qt::Key_Tab);
    QCOMPARE(LastOf(QAccessible::Focus)->target, root->child(7));
    QCOMPARE(LastOf(QAccessible::Focus)->target->text(QAccessible::Name),
             QString("I (Amp\u00E8re)"));

    // Space on the header folds its group.
    events.clear();
    for (int i = 0; i < 3; ++i) Press(Qt::Key_Up);
    QCOMPARE(Where(*w.bar), QString("header 1"));
    Press(Qt::Key_Space);
    QVERIFY(w.bar->IsGroupCollapsed(1));
    const std::optional<Recorded> folded = LastOf(QAccessible::StateChanged);
    QVERIFY(folded.has_value());
    QCOMPARE(folded->target, root->child(4));
    QVERIFY(folded->changed.expanded && folded->changed.collapsed);
    QCOMPARE(LastOf(QAccessible::ObjectHide)->target, root->child(11));

    w.bar->SetItemText(0, kFirstLink + 1, "E12 : 10 k");
    QCOMPARE(LastOf(QAccessible::NameChanged)->target, root->child(2));
    events.clear();
    w.bar->SetItemText(0, kFirstLink + 1, "E12 : 10 k");
    QVERIFY(!LastOf(QAccessible::NameChanged));
  }

  // Press does what a click does; setFocus gives the element the bar's focus.
  void actionsPressAndFocus() {
    Window w;
    QVERIFY(w.Show());
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(w.bar);
    QAccessibleActionInterface* link = root->child(9)->actionInterface();
    QVERIFY(link != nullptr);
    QVERIFY(link->actionNames().contains(QAccessibleActionInterface::pressAction()));
    QSignalSpy commands(w.bar, &CSideBar::LinkCommand);
    link->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(commands.wait());
    QCOMPARE(commands.at(0).at(0).toInt(), 6570);

    root->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(w.bar->IsGroupCollapsed(0));
    // A folded group's link does nothing.
    root->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCoreApplication::sendPostedEvents();
    QCOMPARE(commands.count(), 1);

    link->doAction(QAccessibleActionInterface::setFocusAction());
    QCOMPARE(Where(*w.bar), QString("link 6570"));
  }

  // Folding the group of the focused field (a screen reader's press, or the program) leaves the
  // focus on the group's header, not at the top of the bar.
  void foldingTheFocusedFieldsGroupFocusesItsHeader() {
    Window w;
    QVERIFY(w.Show());
    w.bar->EditField(1, 6566)->setFocus(Qt::OtherFocusReason);
    QAccessibleInterface* header = QAccessible::queryAccessibleInterface(w.bar)->child(4);
    header->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(w.bar->IsGroupCollapsed(1));
    QCOMPARE(Where(*w.bar), QString("header 1"));
  }

  // A link emptied under the keyboard hands the focus to its header.
  void emptiedLinkGivesTheFocusToItsHeader() {
    Window w;
    QVERIFY(w.Show());
    w.bar->setFocus(Qt::TabFocusReason);
    Press(Qt::Key_Down);
    QCOMPARE(Where(*w.bar), QString("link 1017"));
    w.bar->SetItemText(0, kFirstLink, "");
    QCOMPARE(Where(*w.bar), QString("header 0"));
    Press(Qt::Key_Down);
    QCOMPARE(Where(*w.bar), QString("link 1018"));
  }
};

QTEST_MAIN(SideBarAccessTest)
#include "SideBarAccessTest.moc"
