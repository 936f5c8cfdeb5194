/*
 * Turns the language choice into a translation file name and that name into an installed
 * translator; a null result stands for English as well as for a failed load.
 */
#include "common/controls/QtTranslation.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace QtTranslation {

QString FileFor(bool chinese) {
    if (!chinese) {
        return {};
    }
    return QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        .filePath(QStringLiteral("qtbase_zh_CN.qm"));
}

std::unique_ptr<QTranslator> Install(bool chinese) {
    const QString file = FileFor(chinese);
    if (file.isEmpty()) {
        return nullptr;
    }
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(file) || !QCoreApplication::installTranslator(translator.get())) {
        qWarning().noquote() << "Qt's own dialogs stay in English: their Chinese translation" << file
                             << "cannot be loaded";
        // Leaving here destroys the translator, whose destructor also takes it out of the
        // application.
        return nullptr;
    }
    return translator;
}

} // namespace QtTranslation
