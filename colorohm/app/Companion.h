#pragma once
// Where Colorohm reaches outside itself: the version read from its own version resource, the
// maker's web pages through redirect links, the help file, the repair and update tools found in
// the settings store, and the colour-code quiz installed beside the program. No state is kept.

#include <string>

class QWidget;

namespace colorohm {

class CColorohmApp;

inline constexpr char kRegistrationName[] = "Colorohm";
inline constexpr char kHelpOptionsTopic[] = "options.htm";

// "2,0,0,39" gives "2.0.39": the third number is left out.
std::string DisplayVersion(const std::string& fileVersion);
// A link ending in '&' gets "ver=<version>&prog=<application>"; any other is kept.
std::string CompleteLink(const std::string& link, const std::string& displayVersion,
                         const std::string& applicationName);

// "http://<host>/redirprog.php?url=co_index&" and the donation page's.
std::string HomePageLink();
std::string DonationLink();
// The calculator's contact address, a build setting.
std::string ContactEmail();

// The display version of the program's own version resource.
std::string ProgramDisplayVersion(CColorohmApp& app);

void OpenWebLink(CColorohmApp& app, const std::string& link, QWidget* owner);
// The help file beside the program can be shown. Shows string 40203 when the file cannot be read
// or its type is unknown; nothing when the reader library is missing.
bool HelpAvailable(CColorohmApp& app, QWidget* owner);
// The help file at its default page (topic empty) or at topic, when HelpAvailable says yes.
void ShowHelp(CColorohmApp& app, const std::string& topic, QWidget* owner);
// The help file with its index in front, when HelpAvailable says yes: what the calculator
// window's help requests open.
void ShowHelpIndex(CColorohmApp& app, QWidget* owner);
std::string HelpFilePath(const CColorohmApp& app);

void StartRepairTool(CColorohmApp& app, const std::string& name, QWidget* owner);
void StartUpdateTool(CColorohmApp& app, const std::string& name, QWidget* owner);
void StartQuiz(CColorohmApp& app, QWidget* owner);

} // namespace colorohm
