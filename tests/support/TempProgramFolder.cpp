/*
 * Points the program's global folder and language base at a scratch directory until destruction,
 * while the file helpers resolve names against that directory and the text writers encode first,
 * then go through WriteFile.
 */
#include "TempProgramFolder.h"

#include "FileBytes.h"

#include "common/Globals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TempProgramFolder::TempProgramFolder(bool chinese)
    : m_savedAppDir(g_strAppDir), m_savedBase(g_nLangTextBase) {
    QFile::copy(SourceLanguageFile(), m_dir.filePath(QStringLiteral("language(410).sys")));
    // A copy takes over the source's permissions, so from a read-only source tree it would be
    // read-only and WriteFile could not overwrite it.
    QFile(m_dir.filePath(QStringLiteral("language(410).sys")))
        .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    g_strAppDir = m_dir.path();
    g_nLangTextBase = chinese ? kLangBaseChinese : kLangBaseEnglish;
}

TempProgramFolder::~TempProgramFolder() {
    g_strAppDir = m_savedAppDir;
    g_nLangTextBase = m_savedBase;
}

QString TempProgramFolder::SourceLanguageFile() {
    return QStringLiteral(VORL_SOURCE_DIR "/res/language(410).sys");
}

QString TempProgramFolder::WriteFile(const QString& name, const QByteArray& bytes) const {
    const QString path = m_dir.filePath(name);
    // Opening a file does not create missing folders: for "a/b.txt" the folder "a" is made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        f.write(bytes);
    }
    return path;
}

QString TempProgramFolder::WriteText(const QString& name, const QString& utf8Text) const {
    return WriteFile(name, utf8Text.toUtf8());
}

QString TempProgramFolder::WriteUtf16(const QString& name, const QString& text) const {
    return WriteFile(name, Utf16WithBom(text));
}

QByteArray TempProgramFolder::ReadFile(const QString& name) const {
    return ReadFileBytes(m_dir.filePath(name));
}

bool TempProgramFolder::Exists(const QString& name) const {
    return QFileInfo::exists(m_dir.filePath(name));
}

void TempProgramFolder::Remove(const QString& name) const {
    QFile::remove(m_dir.filePath(name));
}
