/*
 * Shows compiled help in one HelpWindow per file, kept in a static map keyed by the file's
 * canonical path so that later calls for that file reuse its window. WindowAt opens and checks the
 * file, picks the page, creates or reuses the window and moves it under the asking window;
 * ChmHelpViewer only forwards to it.
 */
#include "platform/help/Help.h"

#include "platform/files/Files.h"
#include "platform/help/HelpWindow.h"

#include <QMimeDatabase>
#include <QPointer>

#include <cerrno>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>

namespace platform {

namespace {

// A QPointer turns null once its window is deleted, so that entry is simply refilled. Entries are
// never erased, and a failed open leaves a null one.
std::map<std::string, QPointer<HelpWindow>>& OpenWindows() {
  static std::map<std::string, QPointer<HelpWindow>> windows;
  return windows;
}

// Links, "." and ".." are resolved so two spellings of one file share a window; on error the path
// is used as given.
std::string KeyOf(const std::string& path) {
  std::error_code error;
  auto canonical = std::filesystem::weakly_canonical(path, error);
  return error ? path : canonical.string();
}

std::string PageToShow(const ChmFile& file, const std::string& topic) {
  std::string page = topic.empty() ? file.DefaultTopic() : topic;
  if (page.empty()) {
    auto pages = file.Pages();
    return pages.empty() ? std::string() : pages.front();
  }
  // The fragment is cut off only for the lookup: "options.htm#top" is checked as "options.htm" and
  // returned whole. The default topic is checked too, and "" means nothing to show.
  return file.Contains(page.substr(0, page.find('#'))) ? page : std::string();
}

} // namespace

namespace {

// The window for chmPath at page (the default page when empty), belonging to owner's window;
// nullptr, with nothing shown, when the file or the page cannot be read.
HelpWindow* WindowAt(const std::string& chmPath, const std::string& topic, QWidget* owner) {
  QWidget* ownerWindow = owner ? owner->window() : nullptr;
  QPointer<HelpWindow>& window = OpenWindows()[KeyOf(chmPath)];
  if (!window) {
    auto file = std::make_unique<ChmFile>();
    if (!file->Open(chmPath)) return nullptr;
    std::string page = PageToShow(*file, topic);
    if (page.empty()) return nullptr;
    window = new HelpWindow(std::move(file), ownerWindow);
    window->ShowPage(page);
  } else {
    std::string page = PageToShow(window->File(), topic);
    if (page.empty()) return nullptr;
    window->ShowPage(page);
  }
  // Passing the current flags keeps it a top-level window under its new parent, and the saved
  // geometry puts it back where it was.
  if (ownerWindow && window->parentWidget() != ownerWindow) {
    // A modal window blocks every window but its own: the help moves to the one asking.
    const QRect frame = window->geometry();
    window->setParent(ownerWindow, window->windowFlags());
    window->setGeometry(frame);
  }
  window->show();
  window->raise();
  window->activateWindow();
  return window;
}

} // namespace

bool ChmHelpViewer::Show(const std::string& chmPath, const std::string& topic, QWidget* owner) {
  return WindowAt(chmPath, topic, owner) != nullptr;
}

bool ChmHelpViewer::ShowIndex(const std::string& chmPath, QWidget* owner) {
  HelpWindow* window = WindowAt(chmPath, {}, owner);
  if (window) window->ShowIndex();
  return window != nullptr;
}

bool RecordingHelpViewer::Show(const std::string& chmPath, const std::string& topic, QWidget*) {
  calls.push_back({chmPath, topic});
  return answer;
}

bool RecordingHelpViewer::ShowIndex(const std::string& chmPath, QWidget*) {
  calls.push_back({chmPath, {}, true});
  return answer;
}

int HelpFileProblem(const std::string& path) {
  int fd = -1;
  switch (OpenRegularFile(path, O_RDONLY, fd)) {
    case OpenStatus::Ok:
      ::close(fd);
      return 0;
    case OpenStatus::Missing:
      return ENOENT;
    case OpenStatus::NotRegular: {
      struct stat st {};
      return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    }
    case OpenStatus::Failed:
      break;
  }
  // Any other failure gives the current errno, or EIO when that is 0, so an unopened file is never
  // reported as 0.
  return errno != 0 ? errno : EIO;
}

bool HelpViewerAvailable() {
  // chmlib is linked in, so it is already loaded whenever this code runs; RTLD_NOLOAD only asks.
  void* library = dlopen("libchm.so.1", RTLD_LAZY | RTLD_NOLOAD);
  if (!library) return false;
  // Only drops the reference this dlopen took.
  dlclose(library);
  QMimeDatabase mime;
  return mime.mimeTypeForFile(QStringLiteral("aide.chm"), QMimeDatabase::MatchExtension).name() ==
         QLatin1String("application/vnd.ms-htmlhelp");
}

} // namespace platform
