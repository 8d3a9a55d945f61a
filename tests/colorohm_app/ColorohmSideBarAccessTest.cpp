// The calculator's side bar as a screen reader and the keyboard alone meet it: its objects and
// names, the Tab order through the Ohm's-law and "Code CMS" groups, and the "Code CMS" group's
// folding kept in the settings.

#include "colorohm/app/ColorohmApp.h"
#include "colorohm/app/ColorohmDlg.h"
#include "colorohm/app/LanguageFiles.h"
#include "colorohm/sidebar/ColorohmSideBar.h"
#include "platform/ui/QtText.h"
#include "resources/ColorohmResources.h"
#include "tests/colorohm_sidebar/BarFocus.h"
#include "tests/support/AccessibilityCheck.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>
#include <vector>

using namespace colorohm;

namespace {

QString BuiltInString(int id) { return platform::ToQt(ColorohmResources().String(id)); }

// One run of the program: its own store and program folder, and a recording message box.
class Program {
 public:
  Program() : store_(folder_.filePath("reg.db").toStdString()) { Start(); }

  CColorohmApp& Start() {
    app_ = std::make_unique<CColorohmApp>(store_, messages, ColorohmResources(),
                                          folder_.path().toStdString());
    app_->InitInstance();
    return *app_;
  }
  CColorohmApp& App() { return *app_; }

  platform::RecordingMessageBoxes messages;

 private:
  QTemporaryDir folder_;
  platform::RegistryStore store_;
  std::unique_ptr<CColorohmApp> app_;
};

constexpr int kFields[] = {CColorohmSideBar::kFieldR, CColorohmSideBar::kFieldU,
                           CColorohmSideBar::kFieldI, CColorohmSideBar::kFieldP,
                           CColorohmSideBar::kFieldSmdCode};

// Where the keyboard is: "header N", "link ID", "field ID", "slider N" or the class of the
// focused control.
QString Where(const CColorohmDlg& window) {
  const CColorohmSideBar& bar = *window.SideBar();
  if (const std::optional<QString> inBar = BarFocus(bar)) return *inBar;
  const QWidget* focused = QApplication::focusWidget();
  for (int group = 0; group < bar.GroupCount(); ++group)
    for (const int id : kFields)
      if (focused != nullptr && focused == bar.EditField(group, id))
        return QStringLiteral("field %1").arg(id);
  for (int band = 1; band <= 6; ++band)
    if (focused == window.BandSlider(band)) return QStringLiteral("slider %1").arg(band);
  return focused != nullptr ? QString::fromLatin1(focused->metaObject()->className())
                            : QStringLiteral("none");
}

void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(QApplication::focusWidget(), key, modifiers);
  QCoreApplication::sendPostedEvents();
}

// The bar's child named name, with its index; none when no child has that name.
std::optional<int> ChildNamed(QAccessibleInterface* bar, const QString& name, int from = 0) {
  for (int i = from; i < bar->childCount(); ++i)
    if (bar->child(i)->text(QAccessible::Name) == name) return i;
  return std::nullopt;
}

std::vector<QAccessibleInterface*> renamed;
void RecordRenames(QAccessibleEvent* event) {
  if (event->type() == QAccessible::NameChanged) renamed.push_back(event->accessibleInterface());
}

} // namespace

class ColorohmSideBarAccessTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { UseProgramFont(); }
  void cleanup() {
    QAccessible::installUpdateHandler(nullptr);
    renamed.clear();
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
  }

  void sideBarReadsAsDrawn() {
    Program program;
    auto window = program.App().CreateCalculatorWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(window->SideBar());
    QCOMPARE(bar->text(QAccessible::Name), QString("Barre lat\u00E9rale"));
    QVERIFY2(test_support::AccessibilityFaults(window->SideBar()).isEmpty(),
             qPrintable(test_support::AccessibilityFaults(window->SideBar()).join('\n')));

    // The four headers, in order, each an unfolded button named by its title.
    int previous = -1;
    for (const int title : {138, 139, 137, 41000}) {
      const std::optional<int> header = ChildNamed(bar, BuiltInString(title), previous + 1);
      QVERIFY2(header && *header > previous, qPrintable(BuiltInString(title)));
      QAccessibleInterface* child = bar->child(*header);
      QCOMPARE(child->role(), QAccessible::Button);
      QVERIFY(child->state().expandable && child->state().expanded);
      previous = *header;
    }
    // Each Ohm's-law link, then its field named as it.
    for (const int name : {147, 149, 148, 150}) {
      const std::optional<int> link = ChildNamed(bar, BuiltInString(name));
      QVERIFY(link.has_value());
      QCOMPARE(bar->child(*link)->role(), QAccessible::Link);
      QCOMPARE(bar->child(*link + 1)->role(), QAccessible::EditableText);
      QCOMPARE(bar->child(*link + 1)->text(QAccessible::Name), BuiltInString(name));
    }
    // "Code CMS": the field, the "use it" line (empty, so not shown) and the codes of the value.
    QAccessibleInterface* field = bar->child(previous + 1);
    QCOMPARE(field->object(), window->SideBar()->EditField(3, CColorohmSideBar::kFieldSmdCode));
    QCOMPARE(field->text(QAccessible::Name), BuiltInString(41001));
    QVERIFY(bar->child(previous + 2)->state().invisible);
    QAccessibleInterface* codes = bar->child(previous + 3);
    QCOMPARE(codes->role(), QAccessible::Link);
    QVERIFY(!codes->state().invisible);
    QVERIFY(codes->text(QAccessible::Name).startsWith(BuiltInString(41004)) ||
            codes->text(QAccessible::Name) == BuiltInString(41005));
    window->close();
  }

  // Tab from the value field walks the bar top to bottom, each Ohm's-law link then its field;
  // the "use it" line is a stop only once a code is typed, and then tells its new name.
  void tabPairsLinksWithFieldsAndSkipsTheEmptyUseLine() {
    Program program;
    auto window = program.App().CreateCalculatorWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    window->ValueField()->setFocus();
    QStringList walked;
    for (int i = 0; i < 40 && !Where(*window).startsWith("slider"); ++i) {
      Press(Qt::Key_Tab);
      walked << Where(*window);
    }
    const QStringList calculsToEnd = {
        "header 2",   "link 6569", "field 6565", "link 6571",
        "field 6567", "link 6570", "field 6566", "link 6572",
        "field 6568", "header 3",  "field 6580", QStringLiteral("link %1").arg(kSmdCodesItemId),
        "slider 1"};
    QCOMPARE(walked.mid(walked.indexOf("header 2")), calculsToEnd);
    QCOMPARE(walked.first(), QString("header 0"));

    QAccessible::installUpdateHandler(RecordRenames);
    QLineEdit* code = window->SideBar()->EditField(3, CColorohmSideBar::kFieldSmdCode);
    code->setFocus();
    QTest::keyClicks(code, "472");
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(window->SideBar());
    const std::optional<int> use = ChildNamed(bar, "Utiliser 4,7 kOhms");
    QVERIFY(use.has_value());
    QVERIFY(!renamed.empty());
    QCOMPARE(renamed.back(), bar->child(*use));
    Press(Qt::Key_Tab);
    QCOMPARE(Where(*window), QStringLiteral("link %1").arg(kCmdSmdUse));
    QVERIFY(bar->child(*use)->state().focused);

    // Pressing it as a screen reader does sets the calculator to the code's value.
    bar->child(*use)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCoreApplication::sendPostedEvents();
    QCOMPARE(window->ValueField()->text(), QString("4,7"));
    window->close();
  }

  // Folded "Code CMS" stays folded through a rebuild of the bar and the next start.
  void smdGroupFoldingIsKeptInTheSettings() {
    Program program;
    {
      auto window = program.App().CreateCalculatorWindow();
      QVERIFY(!window->SideBar()->IsGroupCollapsed(3));
      window->SideBar()->ExpandGroup(3, false);
      window->OnCommand(kCmdAlwaysOnTop); // rebuilds the bar
      QVERIFY(window->SideBar()->IsGroupCollapsed(3));
      window->close();
    }
    QCOMPARE(program.App().Settings().groupeCodeCms, 0);
    QCOMPARE(program.App().Settings().groupe, (std::array<int, 3>{1, 1, 1}));
    program.App().SaveSettings();
    CColorohmApp& next = program.Start();
    QCOMPARE(next.Settings().groupeCodeCms, 0);
    auto window = next.CreateCalculatorWindow();
    QVERIFY(window->SideBar()->IsGroupCollapsed(3));
    QVERIFY(!window->SideBar()->IsGroupCollapsed(2));
  }

  void barNameInBothLanguages() {
    QCOMPARE(BuiltInString(41020), QString("Barre lat\u00E9rale"));
    platform::ResourceSet english;
    QVERIFY(ReadLanguageFile(COLOROHM_LANGUAGE_FILE, english));
    QCOMPARE(english.String(41020), std::string("Side bar"));
  }
};

QTEST_MAIN(ColorohmSideBarAccessTest)
#include "ColorohmSideBarAccessTest.moc"
