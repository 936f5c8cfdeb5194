// The profile reader and writer over arbitrary file bytes.
#include "platform/ProfileFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("system.ini"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            return 0;
        }
        f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    ProfileFile::ReadString(path, QStringLiteral("language"), QStringLiteral("290008"));
    ProfileFile::ReadString(path, QStringLiteral("default"), QStringLiteral("radio_model"));
    ProfileFile::WriteString(path, QStringLiteral("default"), QStringLiteral("radio_model"),
                             QStringLiteral("XR410"));
    if (ProfileFile::ReadString(path, QStringLiteral("default"), QStringLiteral("radio_model")) != "XR410") {
        __builtin_trap(); // a value just written must read back
    }
    return 0;
}
