#include "maintenance/repair/Shortcuts.h"

#include "maintenance/common/AppRegistry.h"
#include "maintenance/common/CheckFile.h"
#include "platform/files/Files.h"
#include "platform/registry/Registry.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>

namespace maintenance {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kOurPrefix = "solvane";

std::string AbsoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  return value && *value == '/' ? std::string(value) : std::string();
}

// A folder ready to take files: never empty, never the filesystem root.
bool PrepareFolder(const std::string& folder) {
  if (folder.empty() || fs::path(folder).relative_path().empty()) return false;
  std::error_code error;
  fs::create_directories(folder, error);
  return fs::is_directory(folder, error);
}

// A name that stays inside its folder as one file name.
bool IsSafeName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\") == std::string_view::npos;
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
        out += c;
    }
  }
  return out;
}

std::string DirectoryFileName(const std::string& group) {
  return std::string(kOurPrefix) + "-" + group + ".directory";
}

// The menu lists the group's entries by their desktop-file ids, so that they show in this
// submenu alone.
bool WriteGroupMenu(const ShortcutFolders& folders, const std::string& group,
                    const std::string& groupFolder) {
  if (!PrepareFolder(folders.mergedMenus)) return false;
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator it(groupFolder, error), end; !error && it != end;
       it.increment(error)) {
    const fs::path path = it->path();
    if (path.extension() == ".desktop" && it->is_regular_file(error))
      names.push_back(path.filename().string());
  }
  std::sort(names.begin(), names.end());

  std::string text =
      "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
      " \"http://www.freedesktop.org/standards/menu-spec/1.0/menu.dtd\">\n"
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
  for (const std::string& name : names) {
    const std::string id = std::string(kOurPrefix) + "-" + group + "-" + name;
    text += "      <Filename>" + EscapeXml(id) + "</Filename>\n";
  }
  text +=
      "    </Include>\n"
      "  </Menu>\n"
      "</Menu>\n";
  return platform::WriteFileAtomically(
      folders.mergedMenus + "/" + std::string(kOurPrefix) + "-" + group + ".menu", text);
}

// The group's folder, or empty when the group cannot be made.
std::string MakeGroup(const ShortcutFolders& folders, const std::string& group) {
  if (folders.applications.empty()) return {};
  const std::string groupFolder =
      folders.applications + "/" + std::string(kOurPrefix) + "/" + group;
  if (!PrepareFolder(groupFolder) || !PrepareFolder(folders.directories)) return {};
  const std::string directory =
      "[Desktop Entry]\nType=Directory\nName=" + EscapeValue(group) + "\n";
  if (!platform::WriteFileAtomically(folders.directories + "/" + DirectoryFileName(group),
                                     directory) ||
      !WriteGroupMenu(folders, group, groupFolder))
    return {};
  return groupFolder;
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

class ShortcutWriter {
 public:
  ShortcutWriter(const ShortcutFolders& folders, std::vector<std::string>* written)
      : folders_(folders), written_(written) {}

  void Group(const std::string& name) {
    const std::string utf8 = FileSystemPath(name);
    if (!IsSafeName(utf8)) return;
    const std::string folder = MakeGroup(folders_, utf8);
    if (folder.empty()) return;
    group_ = utf8;
    groupFolder_ = folder;
  }

  void InGroup(const ShortcutFields& fields, const std::string& fullTarget) {
    if (!groupFolder_.empty()) {
      if (Write(groupFolder_, fields, fullTarget, false))
        WriteGroupMenu(folders_, group_, groupFolder_);
    } else if (!folders_.applications.empty()) {
      Write(folders_.applications + "/" + std::string(kOurPrefix), fields, fullTarget, false);
    }
  }
  void OnDesktop(const ShortcutFields& fields, const std::string& fullTarget) {
    Write(folders_.desktop, fields, fullTarget, true);
  }
  void InQuickLaunch(const ShortcutFields& fields, const std::string& fullTarget) {
    Write(folders_.quickLaunch, fields, fullTarget, false);
  }

 private:
  bool Write(const std::string& folder, const ShortcutFields& fields, const std::string& fullTarget,
             bool executable) {
    const std::string name = FileSystemPath(fields.name);
    if (fullTarget.empty() || !IsSafeName(name) || !PrepareFolder(folder)) return false;
    const std::string path = folder + "/" + name + ".desktop";
    if (!platform::WriteFileAtomically(
            path, DesktopEntryText(name, fullTarget, FileSystemPath(fields.description))))
      return false;
    // Desktops run an entry on the desktop only when it is marked executable.
    struct stat info {};
    if (executable && ::stat(path.c_str(), &info) == 0)
      ::chmod(path.c_str(), (info.st_mode & 07777) | ((info.st_mode & 0444) >> 2));
    if (written_) written_->push_back(path);
    return true;
  }

  const ShortcutFolders& folders_;
  std::vector<std::string>* written_;
  std::string group_;
  std::string groupFolder_;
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

ShortcutFolders UserShortcutFolders(std::string desktopFolder) {
  ShortcutFolders folders;
  folders.desktop = std::move(desktopFolder);
  const std::string home = AbsoluteEnv("HOME");
  std::string data = AbsoluteEnv("XDG_DATA_HOME");
  std::string config = AbsoluteEnv("XDG_CONFIG_HOME");
  if (data.empty() && !home.empty()) data = home + "/.local/share";
  if (config.empty() && !home.empty()) config = home + "/.config";
  if (!data.empty()) {
    folders.applications = data + "/applications";
    folders.directories = data + "/desktop-directories";
    folders.quickLaunch = data + "/solvane/quick-launch";
  }
  if (!config.empty()) folders.mergedMenus = config + "/menus/applications-merged";
  return folders;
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
                             std::string_view description) {
  std::string text = "[Desktop Entry]\nType=Application\nName=" + EscapeValue(name) + "\n";
  if (!description.empty()) text += "Comment=" + EscapeValue(description) + "\n";
  text += "Exec=" + EscapeValue(QuoteExecArgument(target)) + "\n";
  // Menus hide the entry once its program is gone (an uninstalled application), while the
  // file itself stays the user's.
  text += "TryExec=" + EscapeValue(target) + "\n";
  return text;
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

  ShortcutWriter writer(folders, written);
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
  return RestoreResult::Restored;
}

} // namespace maintenance
