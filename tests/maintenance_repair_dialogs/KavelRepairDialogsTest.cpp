/*
 * Drives the maintenance dialog CUninstDlg and the shortcut restoration dialog CRaccourcisDlg with
 * Qt Test against a Machine, which bundles a temporary registry store, recording message boxes,
 * shell and clipboard, and simulated probes into one RepairServices. Each slot builds its own
 * Machine, writes the registry values it needs, shows a dialog, clicks its controls, and then
 * checks the choice, the recorded shell starts and the messages shown. The cleanup slot runs after
 * every slot and requires no top-level widget left, so each dialog must be closed, rejected or
 * destroyed at the end of its slot. Options are looked up by control id: 1024 repair, 1025
 * uninstall, 1026 modify and 1027 update, with buttons 1 and 2 for next and cancel.
 */
#include "maintenance/common/AppRegistry.h"
#include "maintenance/common/ui/TextLabel.h"
#include "maintenance/common/ui/WizardSheet.h"
#include "maintenance/repair/Shortcuts.h"
#include "maintenance/repair/dialogs/RaccourcisDlg.h"
#include "maintenance/repair/dialogs/UninstDlg.h"
#include "maintenance/repair/wizard/RepairServices.h"
#include "platform/maker/MakerAddresses.h"
#include "platform/registry/Registry.h"
#include "platform/shell/RecordingShell.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/MessageBoxes.h"
#include "resources/KavelRepairResources.h"
#include "tests/maintenance_common/SimulatedMachine.h"
#include "tests/support/AccessibilityCheck.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace maintenance;

namespace {

// Text from the KavelRepair resources turned into a QString, so it can be compared with what a
// dialog shows.
QString Text(int id) { return QtText(KavelRepairResources().String(id)); }

// On its indicator: a radio button takes clicks on its indicator and text only.
void Click(QRadioButton* option) {
  // x = 6 lands on the indicator at the left edge, and half the height centres the click
  // vertically.
  QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
}

// One run of KavelRepair for the application "Colorohm": its own store, recording boxes and shell.
class Machine {
 public:
  // dir is declared before store, so the temporary folder already exists when the store file path
  // is taken from it.
  Machine() : store(dir.filePath("registry.db").toStdString()) {}

  // QCOMPARE returns from Set itself on failure, so the calling slot goes on and fails at its own
  // next check; the value is stored in the code page through Cp1252Text, as the program stores it.
  void Set(const std::string& path, const std::string& name, const QString& value) {
    platform::RegKey key;
    QCOMPARE(store.CreateKey(platform::Hive::LocalMachine, path, key), platform::RegResult::Ok);
    QCOMPARE(key.SetValue(name, Cp1252Text(value)), platform::RegResult::Ok);
  }
  static std::string AppKey() { return std::string(kRepairRootKey) + "\\Colorohm"; }

  QTemporaryDir dir;
  platform::RegistryStore store;
  platform::RecordingMessageBoxes messages;
  platform::RecordingShell shell;
  platform::RecordingClipboard clipboard;
  testing::SimulatedMachine probes;
  // Takes the members above by name, so it must stay declared after them.
  RepairServices services{store, messages, shell, clipboard, probes, KavelRepairResources()};
};

} // namespace

class KavelRepairDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  // Dialogs live on the stack of each slot, so a window still listed here means a slot left one
  // behind.
  void cleanup() { QVERIFY(QApplication::topLevelWidgets().isEmpty()); }

  // Repair is chosen before any click, every option is bold, and the four options lie in four
  // separate groups.
  void maintenanceDialogLayout() {
    Machine machine;
    CUninstDlg dlg(machine.services, "Colorohm", "KavelRepair", nullptr);
    QCOMPARE(dlg.windowTitle(), QString("Programme de maintenance"));
    QVERIFY(!dlg.windowIcon().isNull());
    QCOMPARE(dlg.ChoiceMade(), int(CUninstDlg::kRepair));
    QVERIFY(dlg.Option(1024)->isChecked());
    QSet<QButtonGroup*> groups;
    for (int id : {1024, 1025, 1026, 1027}) {
      QVERIFY(dlg.Option(id)->font().bold());
      groups.insert(dlg.Option(id)->group());
    }
    // Four distinct groups: each option is alone in its own group.
    QCOMPARE(groups.size(), 4);
    for (int id : {1034, 1036, 1037, 1038, 1039})
      QVERIFY(!platform::FindControl<QLabel>(&dlg, id)->pixmap().isNull());
    // Failure messages name the missing id, since the loop reports no other detail.
    for (int id : {1009, 1029, 1030, 1031, 1032, 1033})
      QVERIFY2(dlg.Label(id), qPrintable(QString::number(id)));
    QVERIFY(dlg.Label(1009)->IsTransparent());
    QVERIFY(dlg.Label(1009)->Font().bold());
    QVERIFY(dlg.Label(1033)->IsTransparent());
    QCOMPARE(dlg.Label(1033)->Text(),
             QString("Modifie, répare, supprime ou met à jour le programme."));
  }

  // A screen reader names every option and text of the maintenance dialog.
  void maintenanceDialogIsAnnounced() {
    Machine machine;
    CUninstDlg dlg(machine.services, "Colorohm", "KavelRepair", nullptr);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    const QStringList faults = test_support::AccessibilityFaults(&dlg);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    dlg.close();
  }

  // Each text names what its neighbouring option does, so nobody removes a program meaning to
  // update it.
  void descriptionsStandBesideTheirOwnOptions_data() {
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("words");
    QTest::newRow("Modifier") << 1026 << "ajouter un composants";
    QTest::newRow("Réparer") << 1024 << "détecter les éventuelles erreurs";
    QTest::newRow("Mettre à jour") << 1027 << "disponibilité d'une mise à jour";
    QTest::newRow("Désinstaller") << 1025 << "supprimer définitivement le programme";
  }
  void descriptionsStandBesideTheirOwnOptions() {
    QFETCH(int, option);
    QFETCH(QString, words);
    Machine machine;
    CUninstDlg dlg(machine.services, "Colorohm", "KavelRepair", nullptr);
    // The description of an option is the text whose top is nearest below the option's top.
    const int top = dlg.Option(option)->geometry().top();
    CTextLabel* nearest = nullptr;
    for (int id = 1029; id <= 1032; ++id) {
      CTextLabel* label = dlg.Label(id);
      if (label->geometry().top() < top) continue;
      if (!nearest || label->geometry().top() < nearest->geometry().top()) nearest = label;
    }
    QVERIFY(nearest);
    QVERIFY2(nearest->Text().contains(words), qPrintable(nearest->Text()));
  }

  // Every option button is alone in its group: clicking one leaves the others ticked, and the
  // choice is the last one clicked.
  void choiceIsTheOptionClickedLast() {
    Machine machine;
    CUninstDlg dlg(machine.services, "Colorohm", "KavelRepair", nullptr);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    Click(dlg.Option(1027));
    QCOMPARE(dlg.ChoiceMade(), int(CUninstDlg::kUpdate));
    Click(dlg.Option(1025));
    QCOMPARE(dlg.ChoiceMade(), int(CUninstDlg::kUninstall));
    Click(dlg.Option(1026));
    QCOMPARE(dlg.ChoiceMade(), int(CUninstDlg::kModify));
    // All four remain checked, including the repair option never clicked.
    for (int id : {1024, 1025, 1026, 1027}) QVERIFY(dlg.Option(id)->isChecked());
    Click(dlg.Option(1025));
    QCOMPARE(dlg.ChoiceMade(), int(CUninstDlg::kUninstall));
    dlg.reject();
  }

  // "&Suivant >" closes the dialog and starts the chosen program; "Annuler" starts nothing.
  void nextStartsTheChosenProgram_data() {
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("params");
    QTest::newRow("uninstall") << 1025 << "/opt/Colorohm/désinstaller"
                               << "";
    QTest::newRow("modify") << 1026 << "/media/cd/installer"
                            << "/repair";
    QTest::newRow("update, no application named") << 1027 << "/usr/bin/KavelUpdate"
                                                  << "";
  }
  void nextStartsTheChosenProgram() {
    QFETCH(int, option);
    QFETCH(QString, file);
    QFETCH(QString, params);
    Machine machine;
    // All three programs are registered so that whichever option is clicked finds its path.
    machine.Set(Machine::AppKey(), std::string(kUninstallerValue), "/opt/Colorohm/désinstaller");
    machine.Set(Machine::AppKey(), "Installation", "/media/cd/installer");
    machine.Set(std::string(kUpdateRootKey), "Chemin", "/usr/bin/KavelUpdate");
    int wizards = 0;
    CUninstDlg dlg(machine.services, "Colorohm", "KavelRepair", [&] { ++wizards; });
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    Click(dlg.Option(option));
    // Control id 1 is "&Suivant >".
    QTest::mouseClick(platform::FindControl<QPushButton>(&dlg, 1), Qt::LeftButton);
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(machine.shell.calls.size(), size_t(1));
    QCOMPARE(QString::fromStdString(machine.shell.calls[0].file), file);
    QCOMPARE(QString::fromStdString(machine.shell.calls[0].params), params);
    // Only repair opens the wizard, so these three choices never call it.
    QCOMPARE(wizards, 0);
    QVERIFY(machine.messages.shown.empty());
  }

  // Repair is the choice by default, so a click on "&Suivant >" alone runs the wizard, and the
  // wizard runs only once the dialog is hidden.
  void repairRunsTheFullWizardAfterClosing() {
    Machine machine;
    bool hiddenWhenRun = false;
    CUninstDlg* self = nullptr;
    CUninstDlg dlg(machine.services, "Colorohm", "KavelRepair",
                   [&] { hiddenWhenRun = !self->isVisible(); });
    // Set after construction because the lambda needs the dialog's address, which exists only once
    // dlg is built; the lambda captures self by reference and reads it when called.
    self = &dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QTest::mouseClick(platform::FindControl<QPushButton>(&dlg, 1), Qt::LeftButton);
    QVERIFY(hiddenWhenRun);
    QVERIFY(machine.shell.calls.empty());

    int wizards = 0;
    CUninstDlg cancelled(machine.services, "Colorohm", "KavelRepair", [&] { ++wizards; });
    cancelled.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cancelled));
    // Control id 2 is "Annuler": the dialog ends rejected and neither the wizard nor the shell is
    // called.
    QTest::mouseClick(platform::FindControl<QPushButton>(&cancelled, 2), Qt::LeftButton);
    QCOMPARE(cancelled.result(), int(QDialog::Rejected));
    QCOMPARE(wizards, 0);
    QVERIFY(machine.shell.calls.empty());
  }

  // A missing key, a missing value and a start that fails each show the choice's message with
  // the program's title, and end the dialog as cancelled.
  void failuresShowTheChoicesMessage_data() {
    QTest::addColumn<int>("option");
    QTest::addColumn<bool>("registered");
    QTest::addColumn<bool>("startFails");
    QTest::addColumn<int>("message");
    QTest::newRow("uninstall, no key") << 1025 << false << false << 115;
    QTest::newRow("uninstall, start fails") << 1025 << true << true << 115;
    QTest::newRow("modify, no value") << 1026 << false << false << 116;
    QTest::newRow("modify, start fails") << 1026 << true << true << 116;
    QTest::newRow("update, no value") << 1027 << false << false << 117;
    QTest::newRow("update, start fails") << 1027 << true << true << 117;
  }
  void failuresShowTheChoicesMessage() {
    QFETCH(int, option);
    QFETCH(bool, registered);
    QFETCH(bool, startFails);
    QFETCH(int, message);
    Machine machine;
    // The default value of the application key holds a display name, and the update root key gets
    // a value too, so these keys exist even when no program path is registered.
    machine.Set(Machine::AppKey(), "", "Colorohm 2.0");
    machine.Set(std::string(kUpdateRootKey), "HideWelcomeScreen", "");
    if (registered) {
      machine.Set(Machine::AppKey(), std::string(kUninstallerValue), "/opt/u");
      machine.Set(Machine::AppKey(), "Installation", "/opt/i");
      machine.Set(std::string(kUpdateRootKey), "Chemin", "/opt/k");
    } else if (option == 1025) {
      QCOMPARE(machine.store.DeleteTree(platform::Hive::LocalMachine, Machine::AppKey()),
               platform::RegResult::Ok);
    }
    // A queued shell result makes the next start fail, so the path is found but starting it fails.
    if (startFails) machine.shell.results.push_back(platform::kShellFileNotFound);
    // "Maintenance" is passed as the program's title so the test can see the caption comes from it
    // and not from the application name.
    CUninstDlg dlg(machine.services, "Colorohm", "Maintenance", nullptr);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    Click(dlg.Option(option));
    QTest::mouseClick(platform::FindControl<QPushButton>(&dlg, 1), Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    // A shell call is recorded only when the path was found and the start was attempted.
    QCOMPARE(machine.shell.calls.size(), size_t(startFails ? 1 : 0));
    QCOMPARE(machine.messages.shown.size(), size_t(1));
    const platform::Message& shown = machine.messages.shown[0];
    QCOMPARE(shown.caption, std::string("Maintenance"));
    QCOMPARE(shown.buttons, platform::MessageButtons::Ok);
    QCOMPARE(shown.icon, platform::MessageIcon::None);
    QString expected = Text(message);
    // The resource text holds "%1" where the maker's web address goes.
    expected.replace("%1", QString::fromUtf8(platform::kMakerWebAddress));
    QCOMPARE(QtText(shown.text), expected);
  }

  // Modify with no "Installation" value shows message 116, whose text carries the maker's site.
  void setupMessageNamesTheMakersSite() {
    QVERIFY(Text(116).contains("%1"));
    Machine machine;
    CUninstDlg dlg(machine.services, "Colorohm", "KavelRepair", nullptr);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    Click(dlg.Option(1026));
    QTest::mouseClick(platform::FindControl<QPushButton>(&dlg, 1), Qt::LeftButton);
    QCOMPARE(machine.messages.shown.size(), size_t(1));
    const QString text = QtText(machine.messages.shown[0].text);
    QVERIFY(text.startsWith("Le programmation d'installation n'a pas été trouvé !"));
    QVERIFY(text.contains("Visitez notre site Internet " +
                          QString::fromUtf8(platform::kMakerWebAddress) + " pour"));
  }

  // The desktop of a French session is the folder user-dirs.dirs names; nothing is shown, and
  // message 135 carries the key name.
  void restorationWritesEntriesWhereTheUserKeepsThem() {
    Machine machine;
    const QString home = machine.dir.filePath("home");
    QDir().mkpath(home + "/config");
    QFile dirs(home + "/config/user-dirs.dirs");
    QVERIFY(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n");
    dirs.close();
    // Home, config and data folders all point inside the temporary folder, so the dialog writes
    // there and not into the real user's home.
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home + "/data").toUtf8());

    const QString check = machine.dir.filePath("Colorohm.chk");
    QFile file(check);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Each line names where an entry goes, with GROUPEPROGRAMME giving the program group
    // "Solvane".
    file.write(
        "GROUPEPROGRAMME=Solvane\nRACCOURCIS=Colorohm,Colorohm\nBUREAU=Colorohm,Colorohm\n"
        "QUICK=Colorohm,Colorohm\n");
    file.close();
    machine.Set(Machine::AppKey(), "Chemin", "/opt/Colorohm");
    machine.Set(Machine::AppKey(), "FichierConfig", check);

    CRaccourcisDlg dlg(machine.services, "Colorohm", "KavelRepair");
    QCOMPARE(dlg.windowTitle(), QString("Restauration des raccourcis"));
    // DoModal ends Accepted with no click, so the restoration runs at once.
    QCOMPARE(dlg.DoModal(), int(QDialog::Accepted));
    QVERIFY(!dlg.isVisible());
    QVERIFY(QFileInfo::exists(home + "/Bureau/Colorohm.desktop"));
    // The program group name also appears in lower case as a parent folder.
    QVERIFY(QFileInfo::exists(home + "/data/applications/solvane/Solvane/Colorohm.desktop"));
    QVERIFY(QFileInfo::exists(home + "/data/solvane/quick-launch/Colorohm.desktop"));
    QCOMPARE(machine.messages.shown.size(), size_t(1));
    // Message 135 is captioned with the application name, not the program title.
    QCOMPARE(machine.messages.shown[0].text, KavelRepairResources().String(135));
    QCOMPARE(machine.messages.shown[0].caption, std::string("Colorohm"));
    QCOMPARE(machine.messages.shown[0].icon, platform::MessageIcon::Information);
    QCOMPARE(machine.messages.shown[0].buttons, platform::MessageButtons::Ok);

    // Without "FichierConfig": message 600 with the program's title, and nothing written.
    QDir(home).removeRecursively();
    machine.messages.shown.clear();
    platform::RegKey key;
    QCOMPARE(machine.store.OpenKey(platform::Hive::LocalMachine, Machine::AppKey(),
                                   platform::KeyAccess::Full, key),
             platform::RegResult::Ok);
    QCOMPARE(key.DeleteValue("FichierConfig"), platform::RegResult::Ok);
    CRaccourcisDlg missing(machine.services, "Colorohm", "KavelRepair");
    // Without "FichierConfig" the dialog ends Rejected, and message 600 is captioned with the
    // program title "KavelRepair".
    QCOMPARE(missing.DoModal(), int(QDialog::Rejected));
    QCOMPARE(machine.messages.shown.size(), size_t(1));
    QCOMPARE(machine.messages.shown[0].text, KavelRepairResources().String(600));
    QCOMPARE(machine.messages.shown[0].caption, std::string("KavelRepair"));
    QVERIFY(!QFileInfo::exists(home));
  }
};

// QTEST_MAIN creates the QApplication the dialogs need and runs every private slot in order, with
// cleanup after each.
QTEST_MAIN(KavelRepairDialogsTest)
#include "KavelRepairDialogsTest.moc"
