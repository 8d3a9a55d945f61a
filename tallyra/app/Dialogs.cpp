/*
 * Wraps the app's message and file-dialog requests into the platform layer's option structs, and
 * remembers one folder per dialog for the run. LookupText hands back the default text unchanged,
 * so the id arguments never change what is shown. DialogFolders is read before a dialog opens and
 * updated after it closes; a cancelled dialog yields the empty path, which Chosen ignores.
 */
#include "tallyra/app/Dialogs.h"

#include "platform/files/Files.h"
#include "platform/text/Text.h"
#include "tallyra/app/Texts.h"

namespace tallyra {

std::string LookupText(std::string_view defaultText, int /*id*/) {
  return std::string(defaultText);
}

platform::MessageAnswer ShowTextMessage(platform::MessageBoxes& boxes, QWidget* owner,
                                        std::string_view text, platform::MessageButtons buttons,
                                        platform::MessageIcon icon, std::string_view title,
                                        int textId, int titleId) {
  std::string caption = LookupText(title, titleId);
  // A title that comes back empty falls back to the product name, converted from UTF-8 to
  // Windows-1252, so the box never gets a blank caption.
  if (caption.empty()) {
    caption = platform::Cp1252FromUtf8(texts::kProductName);
  }
  return boxes.Show(
      {.text = LookupText(text, textId), .caption = caption, .buttons = buttons, .icon = icon},
      owner);
}

std::string SaveFileDialog(platform::FileDialogs& dialogs, QWidget* owner, std::string_view filter,
                           std::string_view title, const std::string& folder, bool noQuestion,
                           const std::string& defaultName, std::string_view extension) {
  return dialogs.Save({.title = std::string(title),
                       .filter = std::string(filter),
                       .folder = folder,
                       .fileName = defaultName,
                       .defaultExtension = std::string(extension),
                       .confirmOverwrite = !noQuestion},
                      owner);
}

std::string OpenFileDialog(platform::FileDialogs& dialogs, QWidget* owner, std::string_view filter,
                           std::string_view title, const std::string& folder) {
  // The open dialog gets an empty fileName and defaultExtension, and no overwrite setting.
  return dialogs.Open({.title = std::string(title),
                       .filter = std::string(filter),
                       .folder = folder,
                       .fileName = {},
                       .defaultExtension = {}},
                      owner);
}

std::string DialogFolders::Folder(std::string_view dialog, const std::string& first) const {
  const auto found = folders_.find(dialog);
  // The map's transparent comparator lets a string_view find its key without building a
  // std::string; a dialog never chosen from yields first.
  return found == folders_.end() ? first : found->second;
}

void DialogFolders::Chosen(std::string_view dialog, const std::string& path) {
  if (path.empty()) return;
  const auto found = folders_.find(dialog);
  if (found == folders_.end()) {
    // Only the folder part of path is kept, not the file name.
    folders_.emplace(std::string(dialog), platform::FolderOfPath(path));
  } else {
    found->second = platform::FolderOfPath(path);
  }
}

} // namespace tallyra
