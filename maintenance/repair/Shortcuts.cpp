#include "maintenance/repair/Shortcuts.h"

#include "maintenance/common/AppRegistry.h"
#include "maintenance/common/CheckFile.h"
#include "maintenance/common/RegularFile.h"
#include "platform/registry/Registry.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <unistd.h>

namespace maintenance {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kOurPrefix = "solvane";

std::string AbsoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  return value && *value == '/' ? std::string(value) : std::string();
}

std::string EscapeValue(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\')
      out += "\\\\";
    else if (c == '\t')
      out += "\\t";
    else if (c == ' ' && i == 0)
      out += "\\s"; // a leading blank would be taken for white space around the '='
    else if (static_cast<unsigned char>(c) < 0x20)
      out += ' ';
    else
      out += c;
  }
  return out;
}

std::string EscapeXml(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        // XML has no way to write most control characters, not even as references.
        out += static_cast<unsigned char>(c) < 0x20 && c != '\t' ? ' ' : c;
    }
  }
  return out;
}

std::string DirectoryFileName(const std::string& group) {
  return std::string(kOurPrefix) + "-" + group + ".directory";
}

// The full path of a target as the file system takes it; empty when it is not absolute, as a
// shortcut to a path relative to whatever folder is current would mean nothing.
std::string FullTarget(const std::string& cp1252Target) {
  std::string path = FileSystemPath(cp1252Target);
  std::replace(path.begin(), path.end(), '\\', '/');
  const fs::path full(path);
  if (!full.is_absolute()) return {};
  return full.lexically_normal().string();
}

// A target inside the application folder: never one that climbs out of it.
std::string TargetInFolder(const std::string& applicationFolder, const std::string& target) {
  std::string relative = target;
  std::replace(relative.begin(), relative.end(), '\\', '/');
  for (const fs::path& part : fs::path(relative))
    if (part == "..") return {};
  return FullTarget(applicationFolder + relative);
}

// The menu lists the group's entries by their desktop-file ids, so that they show in this
// submenu alone.
std::string GroupMenuText(const std::string& group, const std::vector<std::string>& entryNames) {
  std::string text =
      "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
      " \"http://www.freedesktop.org/standards/menu-spec/1.0/menu.dtd\">\n" +
      std::string(kRestoredMenuMarker) +
      "\n"
      "<Menu>\n"
      "  <Name>Applications</Name>\n"
      "  <Menu>\n"
      "    <Name>" +
      EscapeXml(group) +
      "</Name>\n"
      "    <Directory>" +
      EscapeXml(DirectoryFileName(group)) +
      "</Directory>\n"
      "    <Include>\n";
  for (const std::string& name : entryNames) {
    const std::string id = std::string(kOurPrefix) + "-" + group + "-" + name;
    text += "      <Filename>" + EscapeXml(id) + "</Filename>\n";
  }
  text +=
      "    </Include>\n"
      "  </Menu>\n"
      "</Menu>\n";
  return text;
}

// A folder opened on first use, once.
class LazyFolder {
 public:
  explicit LazyFolder(UserFolder folder) : folder_(std::move(folder)) {}
  const UserFolder& Place() const { return folder_; }
  EntryFolder* IfOpen() { return open_.IsOpen() ? &open_ : nullptr; }
  EntryFolder* Get() {
    if (!tried_) {
      tried_ = true;
      if (!open_.Open(folder_)) return nullptr;
    }
    return open_.IsOpen() ? &open_ : nullptr;
  }

 private:
  UserFolder folder_;
  EntryFolder open_;
  bool tried_ = false;
};

class ShortcutWriter {
 public:
  ShortcutWriter(const ShortcutFolders& folders, std::string icon,
                 std::vector<std::string>* written)
      : folders_(folders),
        icon_(std::move(icon)),
        written_(written),
        ungrouped_(folders.applications.Child(kOurPrefix)),
        desktop_(folders.desktop),
        quickLaunch_(folders.quickLaunch) {}

  void Group(const std::string& cp1252Name) {
    const std::string name = FileSystemPath(cp1252Name);
    if (!IsSingleFileName(name) || name.find('\\') != std::string::npos ||
        folders_.applications.base.empty())
      return;
    const UserFolder place = folders_.applications.Child(kOurPrefix).Child(name);
    EntryFolder folder;
    EntryFolder directories;
    if (!folder.Open(place) || !directories.Open(folders_.directories)) return;
    std::string directory = "[Desktop Entry]\nType=Directory\nName=" + EscapeValue(name) + "\n";
    directory += "Icon=" + EscapeValue(icon_) + "\n" + std::string(kRestoredMarker) + "\n";
    if (directories.WriteOwnFile(DirectoryFileName(name), directory, kRestoredMarker) !=
        OwnWriteResult::Written)
      return;
    FinishGroup();
    group_ = name;
    groupPlace_ = place;
    groupFolder_ = std::move(folder);
  }

  void InGroup(const ShortcutFields& fields, const std::string& fullTarget) {
    if (groupFolder_.IsOpen())
      Stage(groupFolder_, groupPlace_, fields, fullTarget, false);
    else if (EntryFolder* folder = ungrouped_.Get())
      Stage(*folder, folders_.applications.Child(kOurPrefix), fields, fullTarget, false);
  }
  void OnDesktop(const ShortcutFields& fields, const std::string& fullTarget) {
    if (EntryFolder* folder = desktop_.Get())
      Stage(*folder, folders_.desktop, fields, fullTarget, true);
  }
  void InQuickLaunch(const ShortcutFields& fields, const std::string& fullTarget) {
    if (EntryFolder* folder = quickLaunch_.Get())
      Stage(*folder, folders_.quickLaunch, fields, fullTarget, false);
  }

  // Puts every staged entry in place and writes the last group's menu; written receives the
  // entries in the order of their lines.
  void Finish() {
    FinishGroup();
    for (LazyFolder* lazy : {&ungrouped_, &desktop_, &quickLaunch_})
      if (EntryFolder* folder = lazy->IfOpen()) Placed(*folder, lazy->Place());
    if (!written_) return;
    for (const std::string& path : staged_)
      if (placed_.erase(path)) written_->push_back(path); // once, where first staged
  }

 private:
  // The menu of the current group, written once all of its lines are read: rewriting it for
  // each entry would make a large group quadratic.
  void FinishGroup() {
    if (!groupFolder_.IsOpen()) return;
    Placed(groupFolder_, groupPlace_);
    EntryFolder menus;
    if (menus.Open(folders_.mergedMenus)) {
      const std::string menuName = std::string(kOurPrefix) + "-" + group_ + ".menu";
      // A menu that cannot be written leaves the entries out of the menu, as a shortcut that
      // cannot be written is skipped.
      static_cast<void>(
          menus.WriteOwnFile(menuName, GroupMenuText(group_, groupFolder_.FileNames(".desktop")),
                             kRestoredMenuMarker));
    }
    groupFolder_ = EntryFolder();
  }

  void Stage(EntryFolder& folder, const UserFolder& place, const ShortcutFields& fields,
             const std::string& fullTarget, bool executable) {
    const std::string name = FileSystemPath(fields.name);
    if (fullTarget.empty() || !IsSingleFileName(name) || name.find('\\') != std::string::npos)
      return;
    const std::string fileName = name + ".desktop";
    const std::string text =
        DesktopEntryText(name, fullTarget, FileSystemPath(fields.description), icon_);
    // Desktops run an entry on the desktop only when it is marked executable.
    if (folder.Stage(fileName, text, kRestoredMarker, executable) == OwnWriteResult::Written)
      staged_.push_back(place.Path() + "/" + fileName);
  }

  void Placed(EntryFolder& folder, const UserFolder& place) {
    for (const std::string& name : folder.Commit()) placed_.insert(place.Path() + "/" + name);
  }

  const ShortcutFolders& folders_;
  std::string icon_;
  std::vector<std::string>* written_;
  LazyFolder ungrouped_;
  LazyFolder desktop_;
  LazyFolder quickLaunch_;
  std::string group_;
  UserFolder groupPlace_;
  EntryFolder groupFolder_;
  std::vector<std::string> staged_; // in the order of the lines
  std::set<std::string> placed_;
};

std::string ReadValue(platform::RegistryStore& store, std::string_view path,
                      std::string_view name) {
  platform::RegKey key;
  std::string value;
  if (store.OpenKey(platform::Hive::LocalMachine, path, platform::KeyAccess::Read, key) ==
      platform::RegResult::Ok)
    ReadStringValue(key, name, value);
  return value;
}

} // namespace

ShortcutFolders UserShortcutFolders(std::string_view desktopFolder) {
  ShortcutFolders folders;
  // The desktop's own name is below its base, so a desktop that is a link is not followed.
  while (desktopFolder.size() > 1 && desktopFolder.ends_with('/')) desktopFolder.remove_suffix(1);
  const size_t slash = desktopFolder.rfind('/');
  if (slash != std::string_view::npos && slash + 1 < desktopFolder.size())
    folders.desktop = {slash == 0 ? std::string("/") : std::string(desktopFolder.substr(0, slash)),
                       std::string(desktopFolder.substr(slash + 1))};
  const std::string home = AbsoluteEnv("HOME");
  std::string data = AbsoluteEnv("XDG_DATA_HOME");
  std::string config = AbsoluteEnv("XDG_CONFIG_HOME");
  if (data.empty() && !home.empty()) data = home + "/.local/share";
  if (config.empty() && !home.empty()) config = home + "/.config";
  if (!data.empty()) {
    folders.applications = {data, "applications"};
    folders.directories = {data, "desktop-directories"};
    folders.quickLaunch = {data, "solvane/quick-launch"};
  }
  if (!config.empty()) folders.mergedMenus = {config, "menus/applications-merged"};
  return folders;
}

std::string EntryIcon(std::string_view cp1252IconFile) {
  const std::string path = FileSystemPath(cp1252IconFile);
  if (path.empty() || path.front() != '/') return std::string(kOwnIconName);
  const int fd = OpenRegularFile(path);
  if (fd < 0) return std::string(kOwnIconName);
  char head[512];
  const ssize_t n = ::pread(fd, head, sizeof head, 0);
  ::close(fd);
  const std::string_view bytes(head, n > 0 ? static_cast<size_t>(n) : 0);
  const bool picture = bytes.starts_with("\x89PNG\r\n\x1A\n") || bytes.starts_with("/* XPM */") ||
                       bytes.find("<svg") != std::string_view::npos;
  return picture ? fs::path(path).lexically_normal().string() : std::string(kOwnIconName);
}

std::string QuoteExecArgument(std::string_view argument) {
  std::string out = "\"";
  for (char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    if (c == '%') out += '%'; // a lone '%' would start a field code
    out += c;
  }
  return out + "\"";
}

std::string DesktopEntryText(std::string_view name, std::string_view target,
                             std::string_view description, std::string_view icon) {
  std::string text = "[Desktop Entry]\nType=Application\nName=" + EscapeValue(name) + "\n";
  if (!description.empty()) text += "Comment=" + EscapeValue(description) + "\n";
  text += "Exec=" + EscapeValue(QuoteExecArgument(target)) + "\n";
  // Menus hide the entry once its program is gone (an uninstalled application), while the
  // file itself stays the user's.
  text += "TryExec=" + EscapeValue(target) + "\n";
  if (!icon.empty()) text += "Icon=" + EscapeValue(icon) + "\n";
  return text + std::string(kRestoredMarker) + "\n";
}

RestoreResult RestoreShortcuts(platform::RegistryStore& store, std::string_view keyName,
                               const ShortcutFolders& folders, std::vector<std::string>* written) {
  const std::string updatePath = ReadValue(store, kUpdateRootKey, "Chemin");
  const std::string repairPath = ReadValue(store, kRepairRootKey, "Chemin");

  const platform::RegKey key =
      OpenAppKey(store, std::string(kRepairRootKey) + "\\" + std::string(keyName));
  if (!key.IsOpen()) return RestoreResult::MissingConfiguration;
  std::string applicationFolder;
  std::string uninstallerPath;
  std::string checkFile;
  ReadStringValue(key, "Chemin", applicationFolder);
  // The application's folder may be written either way; a path of this system takes '/'.
  if (applicationFolder.empty() ||
      (applicationFolder.back() != '/' && applicationFolder.back() != '\\'))
    applicationFolder += '/';
  ReadStringValue(key, kUninstallerValue, uninstallerPath);

  CheckFileReader reader;
  if (!ReadStringValue(key, "FichierConfig", checkFile) || !reader.Open(checkFile))
    return RestoreResult::MissingConfiguration;

  std::string iconFile;
  ReadStringValue(key, "Icon", iconFile);
  ShortcutWriter writer(folders, EntryIcon(iconFile), written);
  std::string line;
  std::string value;
  while (reader.ReadLine(line)) {
    if (MatchShortcutKey(line, "GROUPEPROGRAMME=", value)) {
      writer.Group(value);
    } else if (MatchShortcutKey(line, "RACCOURCIS=", value)) {
      const ShortcutFields fields = SplitShortcutValue(value);
      const std::string lower = platform::ToLowerCp1252(fields.target);
      std::string target;
      if (lower == "uninstall.exe")
        target = FullTarget(uninstallerPath);
      else if (lower == "repair.exe")
        target = FullTarget(repairPath);
      else if (lower == "update.exe")
        target = FullTarget(updatePath);
      else
        target = TargetInFolder(applicationFolder, fields.target); // file names keep their case
      writer.InGroup(fields, target);
    } else if (MatchShortcutKey(line, "BUREAU=", value)) {
      const ShortcutFields fields = SplitShortcutValue(value);
      writer.OnDesktop(fields, TargetInFolder(applicationFolder, fields.target));
    } else if (MatchShortcutKey(line, "QUICK=", value)) {
      const ShortcutFields fields = SplitShortcutValue(value);
      writer.InQuickLaunch(fields, TargetInFolder(applicationFolder, fields.target));
    }
  }
  writer.Finish();
  return RestoreResult::Restored;
}

} // namespace maintenance
