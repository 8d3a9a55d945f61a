/*
 * Tests how an application's shortcuts are rebuilt from its check file. Registry values in a
 * RegistryStore name the application folder, its uninstaller, the check file, and the repair and
 * update programs. RestoreShortcuts turns the check file's lines into desktop entries, group
 * folders, .directory files and merged menu files, placed under folders found from HOME and the
 * XDG variables. Most tests call Register, then RestoreShortcuts, then inspect the files, often
 * through desktop-file-validate. Others cover replaced entries, names with NUL or control
 * characters, links in the folders, a large group, icons and the exact escaping of
 * DesktopEntryText.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "maintenance/common/AppRegistry.h"
#include "maintenance/common/CheckFile.h"
#include "maintenance/repair/Shortcuts.h"
#include "platform/registry/Registry.h"
#include "tests/support/Environment.h"
#include "tests/support/TempFolder.h"

namespace maintenance {
namespace {

namespace fs = std::filesystem;
using platform::Hive;
using platform::RegKey;
using platform::RegResult;
using testing::ElementsAre;
using testing::HasSubstr;

// A file that cannot be opened gives an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// desktop-file-validate's verdict: empty when the file passes, else what it printed.
std::string ValidationErrors(const std::string& path) {
  // The path goes into single quotes for the shell. Each quote inside becomes '\'' which closes
  // the quoting, adds an escaped quote and reopens it.
  std::string quoted = "'";
  for (char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  quoted += "'";
  FILE* pipe = ::popen(("desktop-file-validate " + quoted + " 2>&1").c_str(), "r");
  if (!pipe) return "cannot run desktop-file-validate";
  std::string output;
  char buffer[512];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  const int status = ::pclose(pipe);
  // A failing run counts as an error even without output. A passing run fails only when a line
  // says error:, so warnings are accepted.
  if (status != 0) return output.empty() ? "desktop-file-validate failed" : output;
  return output.find("error:") == std::string::npos ? std::string() : output;
}

// Every regular file below folder, relative to it, sorted.
std::vector<std::string> FilesBelow(const std::string& folder) {
  std::vector<std::string> files;
  std::error_code error;
  // Iteration stops quietly at the first error, so a missing folder gives an empty list. Directory
  // links are not descended into, which is the iterator's default.
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error))
    if (it->is_regular_file()) files.push_back(fs::relative(it->path(), folder).string());
  std::sort(files.begin(), files.end());
  return files;
}

class ShortcutsTest : public ::testing::Test {
 protected:
  test_support::TempFolder temp;
  platform::RegistryStore store{temp.File("registry.db")};
  std::string home = temp.MakeFolder("home");
  std::string data = home + "/data";
  std::string config = home + "/config";
  std::string appFolder = temp.MakeFolder("home/opt/Colorohm");
  // Set before folders is initialised, because members are built in declaration order and
  // UserShortcutFolders reads these variables.
  test_support::EnvironmentValue homeVariable{"HOME", home};
  test_support::EnvironmentValue dataVariable{"XDG_DATA_HOME", data};
  test_support::EnvironmentValue configVariable{"XDG_CONFIG_HOME", config};
  // The desktop folder is passed in; the other folders come from XDG_DATA_HOME, XDG_CONFIG_HOME
  // and HOME.
  ShortcutFolders folders = UserShortcutFolders(home + "/Bureau");

  // Creates the key when needed and sets one value. A failing ASSERT only returns from this void
  // helper, so the calling test goes on.
  void SetValue(const std::string& path, const std::string& name, const std::string& data) {
    RegKey key;
    ASSERT_EQ(store.CreateKey(Hive::LocalMachine, path, key), RegResult::Ok);
    ASSERT_EQ(key.SetValue(name, data), RegResult::Ok);
  }

  // Colorohm registered with its folder, uninstaller and the check file text given.
  void Register(const std::string& checkText, bool withCheckFile = true) {
    // Calling Register again overwrites the same values, which the icon test relies on from case
    // to case.
    const std::string key = std::string(kRepairRootKey) + "\\Colorohm";
    SetValue(key, "", "Colorohm 2.0");
    SetValue(key, "Chemin", appFolder);
    SetValue(key, std::string(kUninstallerValue), appFolder + "/desinstaller");
    if (withCheckFile) SetValue(key, "FichierConfig", temp.Write("Colorohm.chk", checkText));
    // Paths of the repair and update programs, used as the targets of repair and update shortcuts.
    SetValue(std::string(kRepairRootKey), "Chemin", "/usr/bin/KavelRepair");
    SetValue(std::string(kUpdateRootKey), "Chemin", "/usr/bin/KavelUpdate");
  }

  std::string Exec(const std::string& entry) {
    const std::string text = ReadAll(entry);
    // Returns the rest of the Exec= line; the 6 skips the newline and the key. An entry without
    // that line gives an empty string.
    const size_t at = text.find("\nExec=");
    if (at == std::string::npos) return {};
    return text.substr(at + 6, text.find('\n', at + 1) - at - 6);
  }
};

TEST_F(ShortcutsTest, FoldersFollowTheXdgVariablesAndFallBackToHome) {
  EXPECT_EQ(folders.applications.Path(), data + "/applications");
  EXPECT_EQ(folders.applications.base, data);
  EXPECT_EQ(folders.directories.Path(), data + "/desktop-directories");
  EXPECT_EQ(folders.mergedMenus.Path(), config + "/menus/applications-merged");
  EXPECT_EQ(folders.mergedMenus.base, config);
  EXPECT_EQ(folders.quickLaunch.Path(), data + "/solvane/quick-launch");
  EXPECT_EQ(folders.desktop.base, home);
  EXPECT_EQ(folders.desktop.below, "Bureau");
  ::setenv("XDG_DATA_HOME", "relative", 1);
  ::unsetenv("XDG_CONFIG_HOME");
  // A relative XDG_DATA_HOME and an unset XDG_CONFIG_HOME both fall back to folders under HOME. An
  // empty desktop path leaves the desktop base empty.
  const ShortcutFolders fallback = UserShortcutFolders("");
  EXPECT_EQ(fallback.applications.Path(), home + "/.local/share/applications");
  EXPECT_EQ(fallback.mergedMenus.Path(), home + "/.config/menus/applications-merged");
  EXPECT_EQ(fallback.desktop.base, "");
}

// Lines before a group, the special targets on both kinds of line, two groups, names and
// targets that would leave their folder.
TEST_F(ShortcutsTest, CheckFileLinesBecomeEntriesInTheirFolders) {
  // The first line comes before any group and goes straight into solvane/. The key groupeprogramme
  // is accepted in lower case and its value is trimmed. NEEDSON is no shortcut line. A backslash
  // in a target becomes a slash. A name or target with .. creates nothing.
  Register(
      "RACCOURCIS=Lisez-moi,LISEZMOI.txt,Notes de version\r\n"
      "NEEDSON\n"
      "  groupeprogramme=Solvane Colorohm  \n"
      "RACCOURCIS=Colorohm,bin/Colorohm,Calculateur de code couleur\n"
      "RACCOURCIS=D\xE9sinstaller,Uninstall.EXE,Supprime Colorohm\n"
      "RACCOURCIS=R\xE9parer,REPAIR.exe\n"
      "RACCOURCIS=../Fuite,bin/Colorohm,Sort du dossier\n"
      "RACCOURCIS=Remonte,../../bin/sh,Sort du dossier\n"
      "BUREAU=Colorohm,bin\\Colorohm,Calculateur\n"
      "BUREAU=Enlever,Uninstall.EXE,Pas le d\xE9sinstallateur\n"
      "QUICK=Colorohm,bin/Colorohm\n"
      "GROUPEPROGRAMME=Outils\n"
      "RACCOURCIS=Mise \xE0 jour,update.exe,Cherche les mises \xE0 jour\n"
      "GROUPEPROGRAMME=..\n"
      "RACCOURCIS=Aide,aide/Colorohm.chm\n");
  std::vector<std::string> written;
  // written lists each entry created, in check-file order; the two shortcuts that would leave
  // their folder are absent.
  ASSERT_EQ(RestoreShortcuts(store, "Colorohm", folders, &written), RestoreResult::Restored);

  const std::string apps = data + "/applications/solvane/";
  EXPECT_THAT(written, ElementsAre(apps + "Lisez-moi.desktop",                     //
                                   apps + "Solvane Colorohm/Colorohm.desktop",     //
                                   apps + "Solvane Colorohm/Désinstaller.desktop", //
                                   apps + "Solvane Colorohm/Réparer.desktop",      //
                                   home + "/Bureau/Colorohm.desktop",              //
                                   home + "/Bureau/Enlever.desktop",               //
                                   data + "/solvane/quick-launch/Colorohm.desktop",
                                   apps + "Outils/Mise à jour.desktop",
                                   // ".." is no group: the line after it stays in "Outils".
                                   apps + "Outils/Aide.desktop"));

  EXPECT_EQ(Exec(written[0]), "\"" + appFolder + "/LISEZMOI.txt\"");
  EXPECT_EQ(Exec(written[1]), "\"" + appFolder + "/bin/Colorohm\"");
  // In the menu, Uninstall.EXE leads to the registered uninstaller, REPAIR.exe to the repair
  // program and update.exe to the update program, whatever the case of the names.
  EXPECT_EQ(Exec(written[2]), "\"" + appFolder + "/desinstaller\"");
  EXPECT_EQ(Exec(written[3]), "\"/usr/bin/KavelRepair\"");
  EXPECT_EQ(Exec(written[4]), "\"" + appFolder + "/bin/Colorohm\"");
  // On the desktop the name is an ordinary file of the application.
  EXPECT_EQ(Exec(written[5]), "\"" + appFolder + "/Uninstall.EXE\"");
  EXPECT_EQ(Exec(written[7]), "\"/usr/bin/KavelUpdate\"");
  EXPECT_THAT(ReadAll(written[1]), HasSubstr("\nName=Colorohm\nComment=Calculateur de code "
                                             "couleur\n"));
  EXPECT_THAT(ReadAll(written[2]), HasSubstr("\nName=Désinstaller\n"));
  // A line without a description gives an entry without Comment.
  EXPECT_EQ(ReadAll(written[3]).find("Comment="), std::string::npos);
  EXPECT_FALSE(fs::exists(data + "/applications/Fuite.desktop"));
  EXPECT_FALSE(fs::exists(apps + "Fuite.desktop"));

  for (const std::string& entry : written) EXPECT_EQ(ValidationErrors(entry), "") << entry;
  struct stat info {};
  ASSERT_EQ(::stat(written[4].c_str(), &info), 0);
  EXPECT_TRUE(info.st_mode & S_IXUSR) << "an entry on the desktop runs only when executable";
  // A menu entry, unlike a desktop one, has no execute bit.
  ASSERT_EQ(::stat(written[1].c_str(), &info), 0);
  EXPECT_FALSE(info.st_mode & S_IXUSR);
}

TEST_F(ShortcutsTest, EachGroupIsASubmenuNamingItsDirectoryAndEntries) {
  Register(
      "GROUPEPROGRAMME=Solvane & Cie\n"
      "RACCOURCIS=Colorohm,bin/Colorohm\n"
      "RACCOURCIS=Aide,aide.chm\n"
      "GROUPEPROGRAMME=Outils\n");
  ASSERT_EQ(RestoreShortcuts(store, "Colorohm", folders), RestoreResult::Restored);

  // Each group gets a merged menu named solvane-<group>.menu, with & written as &amp; in the XML.
  const std::string menu =
      ReadAll(config + "/menus/applications-merged/solvane-Solvane & Cie.menu");
  EXPECT_THAT(menu, HasSubstr("<Name>Applications</Name>"));
  // The filenames are listed sorted, Aide before Colorohm, not in check-file order.
  EXPECT_THAT(menu, HasSubstr("<Name>Solvane &amp; Cie</Name>\n"
                              "    <Directory>solvane-Solvane &amp; Cie.directory</Directory>\n"
                              "    <Include>\n"
                              "      <Filename>solvane-Solvane &amp; Cie-Aide.desktop</Filename>\n"
                              "      <Filename>solvane-Solvane &amp; Cie-Colorohm.desktop"
                              "</Filename>\n"
                              "    </Include>"));
  // The ids named are those the menu readers give the entries: their path below applications/
  // with '-' for '/'.
  EXPECT_TRUE(fs::exists(data + "/applications/solvane/Solvane & Cie/Aide.desktop"));
  const std::string directory = data + "/desktop-directories/solvane-Solvane & Cie.directory";
  EXPECT_EQ(ReadAll(directory), "[Desktop Entry]\nType=Directory\nName=Solvane & Cie\nIcon=" +
                                    std::string(kOwnIconName) + "\n" +
                                    std::string(kRestoredMarker) + "\n");
  EXPECT_EQ(ValidationErrors(directory), "");
  // A group with no shortcut still gets a menu file, with an empty Include.
  EXPECT_THAT(ReadAll(config + "/menus/applications-merged/solvane-Outils.menu"),
              HasSubstr("<Include>\n    </Include>"));
}

TEST_F(ShortcutsTest, MissingConfigurationCreatesNothing) {
  struct Case {
    const char* name;
    bool registered;
    bool withCheckFile;
    bool removeCheckFile;
  };
  // The key is missing, its FichierConfig value is missing, or the check file is deleted. In each
  // case nothing is created: no entry, no folder, not even the desktop folder.
  const Case cases[] = {{"no key", false, true, false},
                        {"no FichierConfig", true, false, false},
                        {"check file gone", true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::TempFolder caseHome;
    // Each case writes into its own temporary home, so FilesBelow sees only what that case
    // created.
    folders = UserShortcutFolders(caseHome.File("Bureau"));
    folders.applications = {caseHome.Path(), "applications"};
    folders.directories = {caseHome.Path(), "directories"};
    folders.mergedMenus = {caseHome.Path(), "menus"};
    folders.quickLaunch = {caseHome.Path(), "quick"};
    if (c.registered) Register("GROUPEPROGRAMME=G\nRACCOURCIS=A,a\nBUREAU=B,b\n", c.withCheckFile);
    if (c.removeCheckFile) fs::remove(temp.File("Colorohm.chk"));
    std::vector<std::string> written;
    EXPECT_EQ(RestoreShortcuts(store, c.registered ? "Colorohm" : "Absent", folders, &written),
              RestoreResult::MissingConfiguration);
    EXPECT_TRUE(written.empty());
    EXPECT_THAT(FilesBelow(caseHome.Path()), testing::IsEmpty());
    EXPECT_FALSE(fs::exists(caseHome.File("Bureau")));
    // The registry is emptied between cases. NotFound is accepted because the first case registers
    // nothing.
    const RegResult cleared = store.DeleteTree(Hive::LocalMachine, "Software");
    ASSERT_TRUE(cleared == RegResult::Ok || cleared == RegResult::NotFound);
  }
}

TEST_F(ShortcutsTest, EntryOfTheSameNameIsReplacedAndNeighboursKept) {
  // The existing Colorohm entry carries the restored marker and is replaced; Autre.desktop is left
  // as it was.
  Register("BUREAU=Colorohm,bin/Colorohm,Nouveau\n");
  const std::string old = temp.Write("home/Bureau/Colorohm.desktop",
                                     "[Desktop Entry]\nancien\n" + std::string(kRestoredMarker));
  const std::string other = temp.Write("home/Bureau/Autre.desktop", "autre");
  ::chmod(old.c_str(), 0750);
  ASSERT_EQ(RestoreShortcuts(store, "Colorohm", folders), RestoreResult::Restored);
  EXPECT_THAT(ReadAll(old), HasSubstr("Comment=Nouveau"));
  EXPECT_EQ(ReadAll(other), "autre");
  EXPECT_THAT(FilesBelow(home + "/Bureau"), ElementsAre("Autre.desktop", "Colorohm.desktop"));
}

// lstat describes a link itself rather than its target; a missing path gives "missing".
std::string ModeAndText(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return "missing";
  return std::to_string(info.st_mode) + ":" + ReadAll(path);
}

// Names cut at a NUL used to reach open() as C strings: "thesis.odt<NUL>" replaced the user's
// thesis, "nul<NUL>.menu" and "quick<NUL>x" wrote files without their ".desktop".
TEST_F(ShortcutsTest, NulInCheckFileNamesLeavesTheUsersFilesIntact) {
  using namespace std::string_literals;
  // The s suffix makes a std::string that keeps the embedded NUL bytes; a plain literal would end
  // at the first one.
  Register(
      "BUREAU=thesis.odt\0,bin/Colorohm,desc\n"
      "GROUPEPROGRAMME=G\n"
      "RACCOURCIS=nul\0.menu,bin/Colorohm\n"
      "QUICK=quick\0x,bin/Colorohm\n"
      "BUREAU=Notes,bin/Colorohm,un fichier de l'utilisateur du m\xEAme nom\n"
      "BUREAU=Colorohm,bin/Colorohm\n"s);
  const std::string thesis = temp.Write("home/Bureau/thesis.odt", "PK\x03\x04 ma th\xE8se");
  // The user's Notes.desktop lacks the restored marker. It is neither rewritten nor listed,
  // although a BUREAU line names it.
  const std::string notes =
      temp.Write("home/Bureau/Notes.desktop", "[Desktop Entry]\nName=Mes notes\n");
  const std::string thesisBefore = ModeAndText(thesis);
  const std::string notesBefore = ModeAndText(notes);
  std::vector<std::string> written;
  ASSERT_EQ(RestoreShortcuts(store, "Colorohm", folders, &written), RestoreResult::Restored);
  EXPECT_EQ(ModeAndText(thesis), thesisBefore);
  EXPECT_EQ(ModeAndText(notes), notesBefore);
  // Only the last BUREAU line produces an entry, because each name containing a NUL is skipped.
  EXPECT_THAT(written, ElementsAre(home + "/Bureau/Colorohm.desktop"));
  // No file without one of the restorer's extensions may appear, except the user's own thesis.odt.
  for (const std::string& file : FilesBelow(home))
    EXPECT_TRUE(file.ends_with(".desktop") || file.ends_with(".directory") ||
                file.ends_with(".menu") || file == "Bureau/thesis.odt")
        << file;
}

// A link where an entry goes, and linked folders on the way, were followed and the files they
// lead to replaced.
TEST_F(ShortcutsTest, LinksInTheShortcutFoldersAreNeverFollowed) {
  // One entry goes into each kind of folder, and each of them is reached through a link below.
  Register(
      "BUREAU=linked,bin/Colorohm\n"
      "RACCOURCIS=Ailleurs,bin/Colorohm\n"
      "QUICK=Colorohm,bin/Colorohm\n");
  // Even a file that looks like one of ours is not reached through a link.
  const std::string elsewhere = temp.Write(
      "elsewhere/target.desktop", "[Desktop Entry]\n" + std::string(kRestoredMarker) + "\n");
  const std::string outside = temp.MakeFolder("outside");
  temp.MakeFolder("home/Bureau");
  temp.MakeFolder("home/data/applications");
  temp.MakeFolder("home/data/solvane");
  fs::create_symlink(elsewhere, home + "/Bureau/linked.desktop");
  fs::create_symlink(outside, data + "/applications/solvane");
  fs::create_symlink(outside, data + "/solvane/quick-launch");
  const std::string before = ModeAndText(elsewhere);
  std::vector<std::string> written;
  // The result is still Restored although nothing is written. The link targets stay untouched and
  // the links stay links.
  ASSERT_EQ(RestoreShortcuts(store, "Colorohm", folders, &written), RestoreResult::Restored);
  EXPECT_EQ(ModeAndText(elsewhere), before);
  EXPECT_TRUE(fs::is_symlink(home + "/Bureau/linked.desktop"));
  EXPECT_THAT(FilesBelow(outside), testing::IsEmpty());
  EXPECT_THAT(written, testing::IsEmpty());

  // A desktop folder that is itself a link is not followed either.
  fs::remove_all(home + "/Bureau");
  fs::create_symlink(outside, home + "/Bureau");
  ASSERT_EQ(RestoreShortcuts(store, "Colorohm", folders), RestoreResult::Restored);
  EXPECT_THAT(FilesBelow(outside), testing::IsEmpty());
}

// Each entry rewrote and synced the whole menu file: 10 000 lines took over two minutes.
TEST_F(ShortcutsTest, TenThousandShortcutsInOneGroupAreRestoredWithinFiveSeconds) {
  // 10 000 entries in one group. The time bound covers RestoreShortcuts alone, not Register.
  std::string text = "GROUPEPROGRAMME=Grand\n";
  for (int i = 0; i < 10000; ++i)
    text +=
        "RACCOURCIS=Entr\xE9"
        "e " +
        std::to_string(i) + ",bin/Colorohm\n";
  Register(text);
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::string> written;
  ASSERT_EQ(RestoreShortcuts(store, "Colorohm", folders, &written), RestoreResult::Restored);
#if defined(__SANITIZE_ADDRESS__)
  const auto bound = std::chrono::seconds(30); // every access checked: several times slower
#else
  const auto bound = std::chrono::seconds(5);
#endif
  EXPECT_LT(std::chrono::steady_clock::now() - start, bound);
  EXPECT_EQ(written.size(), 10000u);
  const std::string menu = ReadAll(config + "/menus/applications-merged/solvane-Grand.menu");
  // Each entry must be named in the group's single menu file.
  size_t listed = 0;
  for (size_t at = menu.find("<Filename>"); at != std::string::npos;
       at = menu.find("<Filename>", at + 1))
    ++listed;
  EXPECT_EQ(listed, 10000u);
}

// A group name with a control character went into the menu file as it was: no XML reader takes it.
TEST_F(ShortcutsTest, GroupNameWithAControlCharacterMakesNoInvalidMenu) {
  // A BEL character inside the group name. No file name and no file content may keep it.
  Register(
      "GROUPEPROGRAMME=Bip\x07"
      "Bop\nRACCOURCIS=Colorohm,bin/Colorohm\n");
  ASSERT_EQ(RestoreShortcuts(store, "Colorohm", folders), RestoreResult::Restored);
  for (const std::string& file : FilesBelow(home)) {
    EXPECT_FALSE(HasControlCharacter(file)) << file;
    const std::string text = ReadAll(home + "/" + file);
    EXPECT_EQ(text.find('\x07'), std::string::npos) << file;
  }
}

// Restored entries carried no icon, so the restored submenu showed blank ones.
TEST_F(ShortcutsTest, EntriesAndTheGroupCarryTheApplicationsIconPicture) {
  // The first file begins with the PNG signature; the second is plain text.
  const std::string png = temp.Write("home/opt/Colorohm/icone.png", "\x89PNG\r\n\x1A\n....");
  const std::string text = temp.Write("home/opt/Colorohm/icone.txt", "pas une image");
  // An absolute path to a file with the PNG signature becomes the icon. Plain text, a missing file
  // or a relative path fall back to kOwnIconName. The same icon goes into the entry and into the
  // group's .directory file.
  const struct {
    const char* label;
    std::string iconValue;
    std::string icon;
  } cases[] = {{"picture", png, png},
               {"no picture", text, std::string(kOwnIconName)},
               {"missing", appFolder + "/absente.png", std::string(kOwnIconName)},
               {"relative", "icone.png", std::string(kOwnIconName)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case reuses the same store, and SetValue overwrites the previous case's Icon value.
    Register("GROUPEPROGRAMME=Solvane\nRACCOURCIS=Colorohm,bin/Colorohm\n");
    SetValue(std::string(kRepairRootKey) + "\\Colorohm", "Icon", c.iconValue);
    std::vector<std::string> written;
    ASSERT_EQ(RestoreShortcuts(store, "Colorohm", folders, &written), RestoreResult::Restored);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_THAT(ReadAll(written[0]), HasSubstr("\nIcon=" + c.icon + "\n"));
    const std::string directory = data + "/desktop-directories/solvane-Solvane.directory";
    EXPECT_THAT(ReadAll(directory), HasSubstr("\nIcon=" + c.icon + "\n"));
    EXPECT_EQ(ValidationErrors(written[0]), "");
    EXPECT_EQ(ValidationErrors(directory), "");
  }
}

TEST(DesktopEntryText, ExecQuotesAndEscapesThePathAndTryExecNamesIt) {
  struct Case {
    const char* target;
    const char* exec;
    const char* tryExec; // a plain path: no quoting, only the value escapes
  };
  const Case cases[] = {
      {"/opt/Colorohm/Colorohm", R"("/opt/Colorohm/Colorohm")", "/opt/Colorohm/Colorohm"},
      {"/opt/Mes programmes/Colorohm", R"("/opt/Mes programmes/Colorohm")",
       "/opt/Mes programmes/Colorohm"},
      {"/opt/a\"b/c", R"("/opt/a\\"b/c")", "/opt/a\"b/c"},
      {"/opt/$HOME/`x`", R"("/opt/\\$HOME/\\`x\\`")", "/opt/$HOME/`x`"},
      {"/opt/a\\b", R"("/opt/a\\\\b")", R"(/opt/a\\b)"},
      {"/opt/100%/x", R"("/opt/100%%/x")", "/opt/100%/x"},
  };
  test_support::TempFolder temp;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    // An empty description leaves Comment out.
    const std::string text = DesktopEntryText("Nom", c.target, "");
    EXPECT_EQ(text, std::string("[Desktop Entry]\nType=Application\nName=Nom\nExec=") + c.exec +
                        "\nTryExec=" + c.tryExec + "\n" + std::string(kRestoredMarker) + "\n");
    // Each text must also pass desktop-file-validate.
    EXPECT_EQ(ValidationErrors(temp.Write("entry.desktop", text)), "");
  }
  // Values are escaped as well. In Name a leading blank becomes \s, a tab becomes \t and a
  // backslash becomes \\. The tab in Comment becomes \t too.
  EXPECT_EQ(DesktopEntryText(" Nom\tA\\B", "/x", "Tab\there"),
            "[Desktop Entry]\nType=Application\nName=\\sNom\\tA\\\\B\nComment=Tab\\there\n"
            "Exec=\"/x\"\nTryExec=/x\n" +
                std::string(kRestoredMarker) + "\n");
}

} // namespace
} // namespace maintenance
