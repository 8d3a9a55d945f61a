#pragma once
// The message and file dialog helpers that Tallyra's windows share. Texts and titles are
// Windows-1252; paths are file-system paths.

#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageBoxes.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>

class QWidget;

namespace tallyra {

// The text of id: a language library would supply it; Tallyra loads none, so it is always the
// built-in default.
std::string LookupText(std::string_view defaultText, int id);

// A message whose text and title are looked up by id (an empty title becomes "Mentiva").
platform::MessageAnswer ShowTextMessage(platform::MessageBoxes& boxes, QWidget* owner,
                                        std::string_view text, platform::MessageButtons buttons,
                                        platform::MessageIcon icon, std::string_view title,
                                        int textId, int titleId);

// The chosen path, or the empty text when the user cancels. filter holds "description|pattern"
// pairs. Unless noQuestion is set, the dialog asks before an existing file is replaced. A name
// typed without an extension gets extension ("txt") when one is given.
std::string SaveFileDialog(platform::FileDialogs& dialogs, QWidget* owner, std::string_view filter,
                           std::string_view title, const std::string& folder, bool noQuestion,
                           const std::string& defaultName, std::string_view extension = {});
// An existing file chosen, or the empty text.
std::string OpenFileDialog(platform::FileDialogs& dialogs, QWidget* owner, std::string_view filter,
                           std::string_view title, const std::string& folder);

// Where each file dialog was last left, for as long as the program runs: the dialog opens there
// again, and in its own first folder until a path is chosen with it.
class DialogFolders {
 public:
  std::string Folder(std::string_view dialog, const std::string& first) const;
  // Keeps the folder of path, when one was chosen.
  void Chosen(std::string_view dialog, const std::string& path);

 private:
  std::map<std::string, std::string, std::less<>> folders_;
};

} // namespace tallyra
