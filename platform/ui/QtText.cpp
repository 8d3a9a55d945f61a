/*
 * Converts between Windows-1252 text and QString by way of UTF-8. Also installs Qt's own
 * translation for a language, replacing the translation installed before.
 */
#include "platform/ui/QtText.h"

#include "platform/text/Text.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace platform {
namespace {

constexpr char kTranslatorName[] = "platform.qtLanguage";

} // namespace

QString ToQt(std::string_view cp1252) { return QString::fromStdString(Utf8FromCp1252(cp1252)); }

std::string FromQt(const QString& text) { return Cp1252FromUtf8(text.toStdString()); }

bool UseQtLanguage(std::string_view language) {
  QCoreApplication* application = QCoreApplication::instance();
  if (!application) return false;
  // The translator is a child of the application, so it goes with it and is found again here.
  delete application->findChild<QTranslator*>(QLatin1String(kTranslatorName),
                                              Qt::FindDirectChildrenOnly);
  // The previous translation is removed first, so "en" or an empty code goes back to Qt's built-in
  // texts.
  if (language.empty() || language == "en") return false;

  auto translator = std::make_unique<QTranslator>(application);
  translator->setObjectName(QLatin1String(kTranslatorName));
  const QString name =
      QStringLiteral("qtbase_") +
      QString::fromLatin1(language.data(), static_cast<qsizetype>(language.size()));
  // On a failed load the unique_ptr deletes the translator; after release, the application, as its
  // parent, owns it.
  if (!translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) return false;
  QCoreApplication::installTranslator(translator.release());
  return true;
}

} // namespace platform
