#pragma once

#include <QByteArray>
#include <QString>

// Conversions between the program's UTF-16 texts and the narrow "ANSI" texts that files written by the
// original Windows tools carry: GBK for a Chinese interface, Windows-1252 otherwise.
namespace CodePage {

enum class Ansi { Gbk, Windows1252 };

// The ANSI code page that goes with the interface language (Chinese -> GBK).
Ansi ForLanguage(bool chinese);

// The ANSI code page of the running program (set from the interface language at start-up; GBK until then).
void SetDefaultAnsi(Ansi page);
Ansi DefaultAnsi();

QString ToUnicode(const QByteArray& bytes, Ansi page);
QByteArray FromUnicode(const QString& text, Ansi page);

// Decodes the bytes of a text file: FF FE starts UTF-16LE, EF BB BF starts UTF-8; without a mark the bytes
// are UTF-8 when they are valid UTF-8, otherwise the given ANSI code page.
QString DecodeTextFile(const QByteArray& bytes, Ansi fallback);

} // namespace CodePage
