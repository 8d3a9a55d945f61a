#include "platform/ui/DesktopEntry.h"

#include <QGuiApplication>
#include <QString>

namespace platform {

void MatchDesktopEntry(const char* program) {
  const QString name = QString::fromLatin1(program);
  // The window class is the application's name, which Qt otherwise takes from argv[0].
  QCoreApplication::setApplicationName(name);
  QGuiApplication::setDesktopFileName(QStringLiteral("solvane-") + name.toLower());
}

} // namespace platform
