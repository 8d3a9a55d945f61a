#include "colorohm/app/ColorohmApp.h"

#include "platform/help/Help.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Printer.h"
#include "platform/ui/QtText.h"

#include <QApplication>
#include <QFont>
#include <QMimeDatabase>
#include <QScreen>

#include <dlfcn.h>

namespace colorohm {

struct CColorohmApp::OwnServices {
  platform::SystemShell shell;
  platform::QtClipboard clipboard;
  platform::QtFileDialogs fileDialogs;
  platform::QtPrinter printer;
  platform::ChmHelpViewer help;
};

CColorohmApp::CColorohmApp(platform::RegistryStore& store, platform::MessageBoxes& messages,
                           const platform::ResourceSet& builtIn, std::string programFolder)
    : store_(store),
      messages_(messages),
      resources_(builtIn),
      programFolder_(std::move(programFolder)),
      own_(std::make_unique<OwnServices>()) {
  services_.shell = &own_->shell;
  services_.clipboard = &own_->clipboard;
  services_.fileDialogs = &own_->fileDialogs;
  services_.printer = &own_->printer;
  services_.help = &own_->help;
  services_.helpLibraryLoads = [] {
    // chmlib is linked in; asking without loading tells whether the loader found it.
    void* library = dlopen("libchm.so.1", RTLD_LAZY | RTLD_NOLOAD);
    if (library) dlclose(library);
    return library != nullptr;
  };
  services_.helpTypeRegistered = [] {
    return QMimeDatabase()
               .mimeTypeForFile(QStringLiteral("aide.chm"), QMimeDatabase::MatchExtension)
               .name() == QLatin1String("application/vnd.ms-htmlhelp");
  };
  services_.screenDepth = [] {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->depth() : 32;
  };
}

CColorohmApp::~CColorohmApp() = default;

void CColorohmApp::InitInstance() {
  languageFiles_ = ScanLanguageFiles(programFolder_);
  std::string versionText;
  maintenance::WinVersionCode version = maintenance::WinUnknown;
  maintenance::GetWindowsVersion(versionText, version);
  // Qt always draws with a style of its own, the counterpart of an active visual theme.
  settings_ = DefaultSettings(DefaultStyleAffichage(version, true));
  ExchangeSettings(store_, settings_, Exchange::Load);
}

void CColorohmApp::SaveSettings() { ExchangeSettings(store_, settings_, Exchange::Save); }

void CColorohmApp::ChooseLanguage(const std::string& name) {
  // An unknown name leaves the built-in resources, as the options promise.
  static_cast<void>(resources_.Choose(name, languageFiles_));
  // English, or a language Qt has no texts for, keeps Qt's built-in texts.
  static_cast<void>(platform::UseQtLanguage(resources_.QtLanguage()));
}

void UseProgramFont() {
  QFont font = QApplication::font();
  font.setFamily(QStringLiteral("DejaVu Sans Condensed"));
  QApplication::setFont(font);
}

void CColorohmApp::UseBuiltInResources() {
  resources_.UseBuiltIn();
  static_cast<void>(platform::UseQtLanguage(resources_.QtLanguage()));
}

} // namespace colorohm
