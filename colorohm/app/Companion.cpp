/*
 * Reaches outside the program: the shell for web links, tools and the quiz, the help services for
 * the help file, and the settings store for tool paths. Every failure is shown to the user in one
 * message box, with the application name as caption. Only HelpAvailable returns an answer. Web
 * links go through CompleteLink, using the display version that DisplayVersion builds from the
 * program's version resource. Both help functions ask HelpAvailable before showing anything.
 */
#include "colorohm/app/Companion.h"

#include "colorohm/app/ColorohmApp.h"
#include "platform/help/Help.h"
#include "platform/maker/MakerAddresses.h"
#include "platform/registry/Values.h"
#include "platform/shell/Shell.h"
#include "platform/ui/QtText.h"

namespace colorohm {

namespace {

constexpr int kStringLinkFailed = 40200;
constexpr int kStringNoRepairTool = 40201;
constexpr int kStringNoUpdateTool = 40202;
constexpr int kStringNoHelp = 40203;
constexpr int kStringNoQuiz = 160;
constexpr int kStringMoreInformation = 179;

// Every failure message in this file goes through here, with the application name as caption and
// owner as parent.
void ShowMessage(CColorohmApp& app, const std::string& text, QWidget* owner) {
  app.Messages().Show({.text = text, .caption = app.ApplicationName()}, owner);
}

// Read access is enough to find a tool, so a user who may not write the store still starts it.
std::string ToolPath(CColorohmApp& app, const char* key) {
  platform::RegKey opened;
  std::string path;
  if (app.Store().OpenKey(platform::Hive::LocalMachine, key, platform::KeyAccess::Read, opened) ==
      platform::RegResult::Ok)
    platform::ReadStringValue(opened, "Chemin", path);
  // path stays empty when the key cannot be opened, and StartTool takes that as a missing tool.
  return path;
}

// Starts the tool whose path the store holds under key, passing option followed directly by the
// quoted name: "/CONFIG:" and "Colorohm" give /CONFIG:"Colorohm". A tool that is not found and a
// start that fails show the same failure string.
void StartTool(CColorohmApp& app, const char* key, const std::string& option,
               const std::string& name, int failure, QWidget* owner) {
  const std::string path = ToolPath(app, key);
  if (path.empty()) {
    ShowMessage(app, app.Resources().String(failure), owner);
    return;
  }
  const int result = app.Outside().shell->Open(path, option + "\"" + name + "\"");
  if (!platform::ShellSucceeded(result)) ShowMessage(app, app.Resources().String(failure), owner);
}

} // namespace

std::string DisplayVersion(const std::string& fileVersion) {
  std::string text = fileVersion;
  for (char& c : text)
    if (c == ',') c = '.';
  const std::size_t second = text.find('.', text.find('.') + 1);
  if (second == std::string::npos) return text;
  const std::size_t third = text.find('.', second + 1);
  return text.substr(0, second) + (third == std::string::npos ? "" : text.substr(third));
}

std::string CompleteLink(const std::string& link, const std::string& displayVersion,
                         const std::string& applicationName) {
  // Only a link ending in '&' takes more parameters; both redirect links below end that way, so
  // they get the version and the program name.
  if (link.empty() || link.back() != '&') return link;
  return link + "ver=" + displayVersion + "&prog=" + applicationName;
}

std::string HomePageLink() {
  return std::string(platform::kMakerWebAddress) + "/redirprog.php?url=co_index&";
}

std::string DonationLink() {
  return std::string(platform::kMakerWebAddress) + "/redirprog.php?url=dons&";
}

std::string ContactEmail() { return platform::kColorohmContactAddress; }

std::string ProgramDisplayVersion(CColorohmApp& app) {
  return DisplayVersion(
      platform::ReadVersionInfo(app.Resources().BuiltIn(), "040C04E4", "FileVersion").fileVersion);
}

void OpenWebLink(CColorohmApp& app, const std::string& link, QWidget* owner) {
  const std::string complete =
      CompleteLink(link, ProgramDisplayVersion(app), app.ApplicationName());
  if (!platform::ShellSucceeded(app.Outside().shell->Open(complete)))
    ShowMessage(app, app.Resources().String(kStringLinkFailed), owner);
}

std::string HelpFilePath(const CColorohmApp& app) {
  return app.ProgramFolder() + "/" + app.ApplicationName() + ".chm";
}

namespace {

void ShowNoHelp(CColorohmApp& app, QWidget* owner) {
  ShowMessage(app,
              app.Resources().String(kStringNoHelp) + std::string(platform::kMakerWebAddress) +
                  "/routines.php" + app.Resources().String(kStringMoreInformation),
              owner);
}

} // namespace

bool HelpAvailable(CColorohmApp& app, QWidget* owner) {
  Services& services = app.Outside();
  // When there is no loader function, or the library does not load, help is unavailable without
  // any message, unlike the cases below.
  if (!services.helpLibraryLoads || !services.helpLibraryLoads()) return false;
  const bool registered = services.helpTypeRegistered && services.helpTypeRegistered();
  // Both checks run before either is tested, and either one failing shows the same message as a
  // missing help file.
  const bool readable = platform::HelpFileProblem(HelpFilePath(app)) == 0;
  if (readable && registered) return true;
  ShowNoHelp(app, owner);
  return false;
}

// A help file that is there but cannot be shown (damaged, or without the page) is as good as
// none: the same message says where to get it again.
void ShowHelp(CColorohmApp& app, const std::string& topic, QWidget* owner) {
  if (!HelpAvailable(app, owner)) return;
  if (!app.Outside().help->Show(HelpFilePath(app), topic, owner)) ShowNoHelp(app, owner);
}

void ShowHelpIndex(CColorohmApp& app, QWidget* owner) {
  if (!HelpAvailable(app, owner)) return;
  if (!app.Outside().help->ShowIndex(HelpFilePath(app), owner)) ShowNoHelp(app, owner);
}

void StartRepairTool(CColorohmApp& app, const std::string& name, QWidget* owner) {
  StartTool(app, "Software\\Apps Kavel\\KavelRepair", "/CONFIG:", name, kStringNoRepairTool, owner);
}

void StartUpdateTool(CColorohmApp& app, const std::string& name, QWidget* owner) {
  StartTool(app, "Software\\Apps Kavel\\KavelUpdate", "/PROG:", name, kStringNoUpdateTool, owner);
}

void StartQuiz(CColorohmApp& app, QWidget* owner) {
  // The quiz is opened by its bare name, with the program folder handed to the shell, rather than
  // by a path read from the store as the tools are.
  if (!platform::ShellSucceeded(app.Outside().shell->Open("quiz.exe", "", app.ProgramFolder())))
    ShowMessage(app, app.Resources().String(kStringNoQuiz), owner);
}

} // namespace colorohm
