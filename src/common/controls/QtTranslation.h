#pragma once

#include <QString>

#include <memory>

class QTranslator;

// Qt's own texts (the buttons, labels and questions of its file choosers and standard dialogs) in the
// interface's language. Chinese mode takes Qt's Chinese translation, qtbase_zh_CN.qm from Qt's translations
// folder (Debian ships it in qt6-translations-l10n); English mode needs none: Qt's own texts are English.
namespace QtTranslation {

// The translation file the language needs; empty for English.
QString FileFor(bool chinese);

// Installs the translation of the language in the application; it stays installed while the returned
// translator lives (null when none is needed or none was found). A translation that cannot be loaded leaves
// Qt's dialogs in English and is reported on standard error with the file looked for.
std::unique_ptr<QTranslator> Install(bool chinese);

} // namespace QtTranslation
