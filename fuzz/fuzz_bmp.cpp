// The power-on picture reader over arbitrary file bytes, from memory and from a file.
#include "common/DibImage.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    CDibImage image;
    bool wrongFormat = false;
    if (image.LoadBmpData(std::span(data, size), wrongFormat)) {
        if (wrongFormat || image.PackPicture().size() != CDibImage::kPictureBytes) {
            std::abort();
        }
    }
    const QString path = dir.filePath(QStringLiteral("picture.bmp"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            return 0;
        }
        f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    CDibImage fromFile;
    bool fileWrongFormat = false;
    const bool loaded = fromFile.LoadBmpFile(path, fileWrongFormat);
    // Both readers judge the same bytes alike.
    if (loaded != !image.Bits().empty() || fileWrongFormat != wrongFormat) {
        std::abort();
    }
    if (loaded && !std::equal(image.Bits().begin(), image.Bits().end(), fromFile.Bits().begin())) {
        std::abort();
    }
    return 0;
}
