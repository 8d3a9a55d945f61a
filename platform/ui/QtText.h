#pragma once
// The one crossing between the programs' Windows-1252 texts and Qt's Unicode strings, and the
// language of Qt's own texts.

#include <QString>

#include <string>
#include <string_view>

namespace platform {

QString ToQt(std::string_view cp1252);
// Characters that Windows-1252 cannot hold become '?'.
std::string FromQt(const QString& text);

// Qt's own texts (standard buttons, file dialogs, the edit fields' context menu) in language, a
// code such as "fr", from Qt's qtbase_<language>.qm; replaces the translation installed before.
// "en", or a language Qt ships no translation for, leaves Qt's built-in English texts. True when
// a translation was installed. Needs the application object; installs before the first window.
[[nodiscard]] bool UseQtLanguage(std::string_view language);

} // namespace platform
