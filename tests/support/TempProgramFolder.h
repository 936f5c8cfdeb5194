#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A temporary program folder for a test: it holds a copy of the program's language file (or one written by
// the test), and becomes g_strAppDir (with the language base) for the test's life; both are restored
// afterwards.
class TempProgramFolder {
public:
    // English texts unless chinese is set.
    explicit TempProgramFolder(bool chinese = false);
    ~TempProgramFolder();
    TempProgramFolder(const TempProgramFolder&) = delete;
    TempProgramFolder& operator=(const TempProgramFolder&) = delete;

    QString Path() const { return m_dir.path(); }
    QString FilePath(const QString& name) const { return m_dir.filePath(name); }

    // Writes a file of the folder (creating its sub-folders); returns its path.
    QString WriteFile(const QString& name, const QByteArray& bytes) const;
    QString WriteText(const QString& name, const QString& utf8Text) const;
    // Writes the file as UTF-16LE with the byte-order mark FF FE.
    QString WriteUtf16(const QString& name, const QString& text) const;
    QByteArray ReadFile(const QString& name) const;
    bool Exists(const QString& name) const;
    void Remove(const QString& name) const;

    // A marker file such as "Tone2.txt".
    void AddMarker(const QString& name) const { WriteFile(name, QByteArray()); }

    // The program's own language file.
    static QString SourceLanguageFile();

private:
    QTemporaryDir m_dir;
    QString m_savedAppDir;
    int m_savedBase;
};
