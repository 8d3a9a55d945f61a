/*
 * QtClipboard passes each write to the application clipboard, converting Windows-1252 text through
 * ToQt. RecordingClipboard instead keeps the last write and clears the other format.
 */
#include "platform/ui/Clipboard.h"

#include "platform/ui/QtText.h"

#include <QClipboard>
#include <QGuiApplication>

namespace platform {

void QtClipboard::SetText(const std::string& cp1252) {
  QGuiApplication::clipboard()->setText(ToQt(cp1252));
}

void QtClipboard::SetImage(const QImage& image) { QGuiApplication::clipboard()->setImage(image); }

void RecordingClipboard::SetText(const std::string& cp1252) {
  text = cp1252;
  image.reset();
  ++writes;
}

void RecordingClipboard::SetImage(const QImage& picture) {
  image = picture;
  text.reset();
  ++writes;
}

} // namespace platform
