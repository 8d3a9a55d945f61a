// The application's side of the calculator windows: the template the next one takes, and the run
// of windows until the last one closes. Kept out of ColorohmApp.cpp so that the application's core
// and its window do not depend on each other.

#include "colorohm/app/ColorohmApp.h"
#include "colorohm/app/ColorohmDlg.h"

namespace colorohm {

std::unique_ptr<CColorohmDlg> CColorohmApp::CreateCalculatorWindow() {
  ChooseLanguage(settings_.langue);
  templateInUse_ = settings_.sensAffichage == 1 ? kTemplateLying : kTemplateUpright;
  return std::make_unique<CColorohmDlg>(*this, templateInUse_);
}

int CColorohmApp::Run() {
  for (;;) {
    std::unique_ptr<CColorohmDlg> window = CreateCalculatorWindow();
    window->exec();
    if (!window->ReplaceRequested()) break;
  }
  SaveSettings();
  return 0;
}

} // namespace colorohm
