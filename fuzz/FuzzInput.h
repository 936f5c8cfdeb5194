#pragma once

// The fuzzer's input as a file, for the readers that take a path.

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

// Writes the input to the named file of a temporary folder kept for the run; an empty path when the file
// cannot be written.
inline QString WriteInputFile(const QString& name, const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return {};
    }
    f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    return path;
}
