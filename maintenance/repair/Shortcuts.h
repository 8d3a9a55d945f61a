#pragma once
// An application's shortcuts, restored from the shortcut lines of its check file as freedesktop
// desktop entries. No Qt.
//
//   "GROUPEPROGRAMME=" a submenu of the applications menu: entries in
//                      <applications>/solvane/<group>/, the file solvane-<group>.directory that
//                      names it, and solvane-<group>.menu in applications-merged that puts it in
//                      the menu and lists its entries
//   "RACCOURCIS="      an entry in the current group; before any group in <applications>/solvane/
//   "BUREAU="          an entry on the user's desktop, marked executable
//   "QUICK="           an entry in our quick-launch folder
//
// Names and targets never leave their folder: a name holding '/' or '\', or "." or "..", and a
// target that climbs out of the application folder with "..", skip their line; folders below the
// user's base folders are never reached through a link. An existing entry of the same name is
// replaced atomically when it is one of ours (it holds kRestoredMarker); nothing else is replaced
// or removed. Entries and the group's directory file carry the application's icon picture.

#include <string>
#include <string_view>
#include <vector>

#include "maintenance/repair/EntryFolder.h"

namespace platform {
class RegistryStore;
}

namespace maintenance {

// The value of an application's key that holds its uninstaller, in Windows-1252 as the store
// keeps names ("Désinstallation").
inline constexpr std::string_view kUninstallerValue = "D\xE9sinstallation";

// The line that tells an entry, a directory file or a menu file written here from anyone else's.
inline constexpr std::string_view kRestoredMarker = "X-Solvane-Restored=true";
inline constexpr std::string_view kRestoredMenuMarker = "<!-- X-Solvane-Restored -->";
// The icon of entries whose application names no picture: the wizard's own.
inline constexpr std::string_view kOwnIconName = "solvane-kavelrepair";

struct ShortcutFolders {
  UserFolder applications; // $XDG_DATA_HOME + applications
  UserFolder directories;  // $XDG_DATA_HOME + desktop-directories
  UserFolder mergedMenus;  // $XDG_CONFIG_HOME + menus/applications-merged
  UserFolder desktop;      // the folder above the user's desktop + the desktop's name
  UserFolder quickLaunch;  // $XDG_DATA_HOME + solvane/quick-launch
};

// The folders of the XDG rules ($XDG_DATA_HOME, $XDG_CONFIG_HOME when absolute, else under
// $HOME) with the desktop folder given; empty bases but the desktop's when there is no home.
ShortcutFolders UserShortcutFolders(std::string_view desktopFolder);

// The Icon value for an application whose "Icon" is iconFile (Windows-1252): its full path when
// it is a regular file holding a PNG, SVG or XPM picture, else kOwnIconName.
std::string EntryIcon(std::string_view cp1252IconFile);

// One argument of an Exec line, quoted as the desktop-entry rules ask, before the general escape
// of string values.
std::string QuoteExecArgument(std::string_view argument);

// The text of an application entry (texts in UTF-8) starting target, with Comment only when the
// description is not empty, and Icon when icon is not; it ends with kRestoredMarker.
std::string DesktopEntryText(std::string_view name, std::string_view target,
                             std::string_view description, std::string_view icon = {});

enum class [[nodiscard]] RestoreResult{
    Restored,
    MissingConfiguration, // the key, "FichierConfig" or the check file is missing: nothing written
};

// Restores the shortcuts of the application keyName (a subkey of KavelRepair's key). written, when
// given, receives the path of every entry written, in order.
RestoreResult RestoreShortcuts(platform::RegistryStore& store, std::string_view keyName,
                               const ShortcutFolders& folders,
                               std::vector<std::string>* written = nullptr);

} // namespace maintenance
