/*
 * Writes whole files from memory and reads files back as hexadecimal text or raw bytes. Both
 * writers build on SafeWrite::ReplaceFile, and both readers open through RegularFile::Open.
 * Lengths are returned as int with -1 for failure, which is why sizes are checked against the
 * range of an int.
 */
#include "common/Base.h"
#include "platform/RegularFile.h"
#include "platform/SafeWrite.h"

#include <QFile>

#include <limits>

SafeWrite::Outcome CBase::WriteUnicodeTextFile(const QString& path, const QString& text) {
    QByteArray bytes("\xFF\xFE", 2);
    bytes.reserve(2 + text.size() * 2);
    // Each UTF-16 unit is written low byte first; a character outside the basic plane goes out as
    // its two surrogates.
    for (QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    return SafeWrite::ReplaceFile(path, bytes);
}

int CBase::WriteBinaryFile(const QString& path, std::span<const uint8_t> bytes) {
    // Checked before writing, so a block whose length the result cannot express leaves the file
    // alone.
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        return -1;
    }
    const auto size = static_cast<qint64>(bytes.size());
    if (!SafeWrite::ReplaceFile(path, QByteArrayView(bytes.data(), size))) {
        return -1;
    }
    return static_cast<int>(size);
}

int CBase::ReadFileAsHexText(const QString& path, QString& text) {
    // Cleared first, so that each failure below leaves the text empty.
    text.clear();
    QFile file;
    if (!RegularFile::Open(file, path)) {
        return -1;
    }
    // A hexadecimal text of the file must stay within a QString and its length within an int.
    if (file.size() > std::numeric_limits<int>::max() / 4) {
        return -1;
    }
    const QByteArray bytes = file.readAll();
    // A read that delivers another length than the file's size is a failure, not a shorter result.
    if (bytes.size() != file.size()) {
        return -1;
    }
    text = BytesToHexText(
        std::span(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size())));
    return static_cast<int>(bytes.size());
}

int CBase::ReadFileToBuffer(const QString& path, std::span<uint8_t> buffer) {
    QFile file;
    if (!RegularFile::Open(file, path)) {
        return -1;
    }
    const size_t maximum = std::min(buffer.size(), static_cast<size_t>(std::numeric_limits<int>::max()));
    size_t placed = 0;
    // One read may deliver less than asked, so reading goes on until the buffer is full or nothing
    // more comes. A read error ends the loop like the end of the file and returns the bytes placed
    // so far; -1 means only that the file could not be opened.
    while (placed < maximum) {
        const qint64 got = file.read(reinterpret_cast<char*>(buffer.data() + placed),
                                     static_cast<qint64>(std::min<size_t>(8192, maximum - placed)));
        if (got <= 0) {
            break;
        }
        placed += static_cast<size_t>(got);
    }
    return static_cast<int>(placed);
}
