// Each maker address is one build setting: configured to another value (cmake
// -DSOLVANE_MAKER_WEB_ADDRESS=...), the four programs' about boxes all show the new one.

#include "colorohm/app/AboutDlg.h"
#include "colorohm/app/ColorohmApp.h"
#include "maintenance/common/ui/AboutDlg.h"
#include "maintenance/common/ui/TextLabel.h"
#include "platform/registry/Registry.h"
#include "platform/shell/RecordingShell.h"
#include "platform/ui/MessageBoxes.h"
#include "resources/ColorohmResources.h"
#include "resources/KavelRepairResources.h"
#include "resources/KavelUpdateResources.h"
#include "tallyra/app/About.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

// Compares what each about box shows with the build-setting macros, not with fixed strings, so the
// tests hold for any configured address.
class MakerAddressesTest : public QObject {
  Q_OBJECT

 private slots:
  // Each dialog here is a local object destroyed at the end of its test, so no window should
  // remain.
  void cleanup() { QVERIFY(QApplication::topLevelWidgets().isEmpty()); }

  void colorohmAboutBoxShowsTheSettings() {
    QTemporaryDir folder;
    platform::RegistryStore store(folder.filePath("reg.db").toStdString());
    platform::RecordingMessageBoxes messages;
    platform::RecordingShell shell;
    colorohm::CColorohmApp app(store, messages, ColorohmResources(), folder.path().toStdString());
    // The recording shell replaces the real one, so any link the dialog opens is only recorded.
    app.Outside().shell = &shell;
    colorohm::CAProposDlg about(app, nullptr);
    QCOMPARE(about.WebLink()->Text(), QString(SETTING_WEB_ADDRESS));
    QCOMPARE(about.EmailField()->text(), QString(SETTING_COLOROHM_CONTACT_ADDRESS));
  }

  void tallyraAboutBoxShowsTheSettings() {
    platform::RecordingMessageBoxes messages;
    platform::RecordingShell shell;
    tallyra::AboutBox about(tallyra::TallyraAboutInfo(), {messages, shell, {}, {}});
    // The product link must be the configured web address followed by a path.
    QVERIFY(about.ProductLink().starts_with(SETTING_WEB_ADDRESS "/"));
    const QString site = QString(SETTING_WEB_ADDRESS).section("://", 1);
    QVERIFY2(about.SiteLink()->text().contains(site), qPrintable(about.SiteLink()->text()));
    QCOMPARE(about.Email()->text(), QString(SETTING_CONTACT_ADDRESS));
  }

  void wizardsAboutBoxesShowTheSetting() {
    platform::RecordingShell shell;
    // Both wizards share one about dialog class, which is checked with each wizard's resource set.
    for (const platform::ResourceSet* resources :
         std::initializer_list<const platform::ResourceSet*>{&KavelRepairResources(),
                                                             &KavelUpdateResources()}) {
      maintenance::CAboutDlg about(*resources, 100, shell, QCursor(), QIcon());
      QCOMPARE(about.Link()->Text(), QString(SETTING_WEB_ADDRESS));
    }
  }
};

QTEST_MAIN(MakerAddressesTest)
#include "MakerAddressesTest.moc"
