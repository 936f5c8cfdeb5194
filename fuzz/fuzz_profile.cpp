// The profile reader and writer over arbitrary file bytes.
#include "platform/ProfileFile.h"

#include "FuzzInput.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = WriteInputFile(QStringLiteral("system.ini"), data, size);
    if (path.isEmpty()) {
        return 0;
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
