/*
 * Turns a FileDialogRequest into a QFileDialog, or records it for tests. Run builds and runs the
 * dialog for both Save and Open. It converts the Windows-1252 title with ToQt, passes paths
 * through Qt's file name encoding and translates the Windows filter with QtNameFilters.
 * RecordingFileDialogs logs each request in calls and takes its answers in order from answers.
 */
#include "platform/ui/FileDialogs.h"

#include "platform/text/Text.h"
#include "platform/ui/QtText.h"

#include <QFile>
#include <QFileDialog>

namespace platform {
namespace {

QString FromPath(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string Run(const FileDialogRequest& request, QWidget* owner, bool save) {
  QFileDialog dialog(owner, ToQt(request.title), FromPath(request.folder));
  // Qt's own dialog, so that its texts follow the translation the program installed.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Save and Open differ only here: a save accepts any name typed, an open only a file that
  // exists.
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  const QStringList filters = QtNameFilters(request.filter);
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  dialog.setDefaultSuffix(ToQt(request.defaultExtension));
  if (!request.fileName.empty()) dialog.selectFile(FromPath(request.fileName));
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
  // Qt's default size cuts the French column titles and the side panel's names.
  dialog.resize(dialog.sizeHint().expandedTo(QSize(780, 460)));
  // A cancel, or an accept with no file selected, gives the empty path that callers treat as a
  // cancel.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return QFile::encodeName(dialog.selectedFiles().front()).toStdString();
}

} // namespace

QStringList QtNameFilters(std::string_view windowsFilter) {
  std::vector<std::string_view> parts;
  // The loop runs once more when start reaches the end, so trailing empty parts are kept:
  // "A|*.a||" splits into "A", "*.a", "", "", and the empty third part ends the pairs.
  for (size_t start = 0; start <= windowsFilter.size();) {
    size_t bar = windowsFilter.find('|', start);
    if (bar == std::string_view::npos) bar = windowsFilter.size();
    parts.push_back(windowsFilter.substr(start, bar - start));
    start = bar + 1;
  }
  QStringList filters;
  for (size_t i = 0; i + 1 < parts.size() && !Trim(parts[i]).empty(); i += 2) {
    QStringList patterns;
    std::string_view rest = parts[i + 1];
    while (!rest.empty()) {
      // find gives npos when no ';' is left, so min makes the last pattern run to the end and
      // remove_prefix then empties rest.
      const size_t semicolon = std::min(rest.find(';'), rest.size());
      const std::string_view pattern = Trim(rest.substr(0, semicolon));
      if (!pattern.empty()) patterns << (pattern == "*.*" ? QStringLiteral("*") : ToQt(pattern));
      rest.remove_prefix(std::min(semicolon + 1, rest.size()));
    }
    if (!patterns.isEmpty()) filters << ToQt(Trim(parts[i])) + " (" + patterns.join(' ') + ")";
  }
  return filters;
}

std::string QtFileDialogs::Save(const FileDialogRequest& request, QWidget* owner) {
  return Run(request, owner, true);
}

std::string QtFileDialogs::Open(const FileDialogRequest& request, QWidget* owner) {
  return Run(request, owner, false);
}

std::string RecordingFileDialogs::Save(const FileDialogRequest& request, QWidget*) {
  return Answer(true, request);
}

std::string RecordingFileDialogs::Open(const FileDialogRequest& request, QWidget*) {
  return Answer(false, request);
}

std::string RecordingFileDialogs::Answer(bool save, const FileDialogRequest& request) {
  calls.push_back({save, request});
  // The call is recorded even when no answer is scripted, and an empty queue answers as a cancel.
  if (answers.empty()) return {};
  std::string answer = std::move(answers.front());
  answers.pop_front();
  return answer;
}

} // namespace platform
