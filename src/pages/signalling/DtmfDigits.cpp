/*
 * Converts between fixed-size, zero-terminated digit fields and QString, never reading or writing
 * past the given size.
 */
#include "pages/signalling/DtmfDigits.h"

#include <QByteArray>

#include <cstring>

namespace DtmfDigits {

QString Read(const char* field, size_t size) {
    const void* end = std::memchr(field, 0, size);
    const size_t length = end ? static_cast<size_t>(static_cast<const char*>(end) - field) : size;
    return QString::fromLatin1(field, static_cast<qsizetype>(length));
}

bool Write(char* field, size_t size, uint8_t& length, const QString& text) {
    if (size == 0) {
        return false;
    }
    if (Read(field, size) == text) {
        return false;
    }
    // One byte is kept for the terminator, so a 17-byte field takes at most 16 digits and longer
    // text is cut.
    const QByteArray bytes = text.left(static_cast<qsizetype>(size - 1)).toLatin1();
    std::memset(field, 0, size);
    std::memcpy(field, bytes.constData(), static_cast<size_t>(bytes.size()));
    length = static_cast<uint8_t>(bytes.size());
    return true;
}

} // namespace DtmfDigits
