#pragma once

#include "platform/SafeWrite.h"

#include <QString>
#include <QStringList>

// Our reader and writer of Windows-style profile files (system.ini, the numbered language file): "[section]"
// lines and "key=value" lines. Section and key names are compared without regard to case, blanks around names
// and values are dropped, one pair of double quotes around a value is removed and lines starting with ';' are
// comments. Files may be UTF-8, UTF-16LE with its mark, or ANSI text. Reads are cached per file and checked
// against the file's size and modification time on every call, so an edit on disk is seen at once.
namespace ProfileFile {

// The largest file read (far above any settings or language file); a larger one reads as missing.
inline constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

// Returns the value, or defaultValue when the file, the section or the key is missing.
QString ReadString(const QString& path, const QString& section, const QString& key,
                   const QString& defaultValue = QString());

// The keys of the section that hold a value (a key with an empty value reads as missing), in lower case and
// in no particular order; none when the file or the section is missing.
QStringList ReadKeys(const QString& path, const QString& section);

// Writes the value, creating the file, the section and the key as needed and replacing an existing value in
// place. The file keeps its encoding and line ends; it is replaced atomically. Not written (the outcome tells
// why) when the disk refuses it, for a section, key or value that holds a line break (CR or LF), and when the
// file exists but is no regular file or cannot be read (it is then left as it is).
SafeWrite::Outcome WriteString(const QString& path, const QString& section, const QString& key,
                               const QString& value);

} // namespace ProfileFile
