/*
 * Reads and writes the settings file and the language texts through ProfileFile, and decides
 * whether a file counts as present. The number readers and WriteIniInt go through the text
 * versions, so the length cut on reading applies to numbers too. Both file paths are built from
 * g_strAppDir at each call, so that global must be set before any of these reads or writes.
 */
#include "common/Base.h"

#include "common/Globals.h"
#include "common/ModuleIni.h"
#include "common/StdConvert.h"
#include "platform/FileNames.h"
#include "platform/ProfileFile.h"
#include "platform/RegularFile.h"

#include <QFile>

namespace {
constexpr qsizetype kProfileValueMax = 511; // the original read profile values into 512-character buffers
}

QString CBase::LanguageFilePath() {
    return g_strAppDir + QStringLiteral("/language(410).sys");
}

QString CBase::SystemIniPath() {
    return g_strAppDir + QStringLiteral("/system.ini");
}

QString CBase::GetLangText(int id) {
    // The sum is formed in 64 bits, so a large id plus the base cannot overflow an int.
    const QString key = QString::number(static_cast<long long>(id) + g_nLangTextBase);
    return ProfileFile::ReadString(LanguageFilePath(), QStringLiteral("language"), key)
        .left(kProfileValueMax);
}

QString CBase::ReadIniString(const QString& section, const QString& key) {
    return ProfileFile::ReadString(SystemIniPath(), section, key).left(kProfileValueMax);
}

int CBase::ReadIniInt(const QString& section, const QString& key) {
    return StdConvert::TextToLong(ReadIniString(section, key));
}

double CBase::ReadIniDouble(const QString& section, const QString& key) {
    return StdConvert::TextToDouble(ReadIniString(section, key));
}

int CBase::WriteIniString(const QString& section, const QString& key, const QString& value) {
    return WriteIniValue(section, key, value) ? 1 : 0;
}

SafeWrite::Outcome CBase::WriteIniValue(const QString& section, const QString& key, const QString& value) {
    return ProfileFile::WriteString(SystemIniPath(), section, key, value);
}

int CBase::WriteIniInt(const QString& section, const QString& key, int value) {
    return WriteIniString(section, key, QString::number(value));
}

bool CBase::FileExists(const QString& path) {
    const qsizetype dot = path.lastIndexOf(u'.');
    // The ending is compared case by case: "demo.TXT" skips the marker test and is looked up on
    // disk.
    if (dot > 0 && path.mid(dot + 1) == QStringLiteral("txt")) {
        const qsizetype slash = path.lastIndexOf(u'/');
        // A marker named without a folder is its whole name, as the text after the folder is otherwise.
        const QString name = slash < 0 ? path : path.mid(slash + 1);
        // "/app/Demo.txt" gives the name "Demo.txt" and the marker "demo". A marker whose value is
        // 0 falls through to the disk lookup.
        const QString marker = name.left(std::max<qsizetype>(0, name.size() - 4)).toLower();
        if (ModuleIni::IsLoaded() && ModuleIni::GetModuleValue(marker) != 0) {
            return true;
        }
    }
    const QString found = FileNames::FindNoCase(path);
    if (found.isEmpty()) {
        return false;
    }
    QFile file;
    return RegularFile::Open(file, found);
}
