#pragma once

// Files of a test as bytes.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <initializer_list>

// Bytes of the values in order.
inline QByteArray Bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values) {
        out.append(static_cast<char>(v));
    }
    return out;
}

// The bytes of a file; empty when it cannot be read.
inline QByteArray ReadFileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes the bytes as the whole file; false when it cannot be written.
inline bool WriteFileBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A UTF-16LE text field of up to units code units at byte at, ending at its first 0 or 0xFFFF unit.
inline QString Utf16At(const QByteArray& bytes, int at, int units) {
    QString text;
    for (int i = 0; i < units && at + 2 * i + 1 < bytes.size(); ++i) {
        const auto unit = static_cast<char16_t>(static_cast<uint8_t>(bytes[at + 2 * i]) |
                                                static_cast<uint8_t>(bytes[at + 2 * i + 1]) << 8);
        if (unit == 0 || unit == 0xFFFF) {
            break;
        }
        text.append(QChar(unit));
    }
    return text;
}

// A text as UTF-16LE, without a byte-order mark.
inline QByteArray Utf16Bytes(const QString& text) {
    QByteArray out;
    for (QChar c : text) {
        out.append(static_cast<char>(c.unicode() & 0xFF));
        out.append(static_cast<char>(c.unicode() >> 8));
    }
    return out;
}

// A text as UTF-16LE behind the byte-order mark FF FE.
inline QByteArray Utf16WithBom(const QString& text) {
    QByteArray bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return bytes;
}
