#pragma once

#include <QString>

// The stateless helpers every part of the program calls through the helper object theUf: language texts by
// number, the settings file system.ini and the marker files of the program folder.
class CBase {
public:
    virtual ~CBase() = default;

    // The text of number id in the current language, or an empty text (at most 511 characters).
    static QString GetLangText(int id);

    // system.ini in the program folder.
    static QString ReadIniString(const QString& section, const QString& key);
    static int ReadIniInt(const QString& section, const QString& key);
    static double ReadIniDouble(const QString& section, const QString& key);
    static int WriteIniString(const QString& section, const QString& key, const QString& value);
    static int WriteIniInt(const QString& section, const QString& key, int value);

    // Whether a file counts as present: a ".txt" marker declared in module.ini, or a file that can be opened
    // for reading (its name compared without regard to case).
    static bool FileExists(const QString& path);

    static QString LanguageFilePath();
    static QString SystemIniPath();
};
