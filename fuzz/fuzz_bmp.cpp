// The power-on picture reader over arbitrary file bytes, from memory and from a file.
#include "common/DibImage.h"

#include "FuzzInput.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CDibImage image;
    bool wrongFormat = false;
    if (image.LoadBmpData(std::span(data, size), wrongFormat)) {
        if (wrongFormat || image.PackPicture().size() != CDibImage::kPictureBytes) {
            std::abort();
        }
    }
    const QString path = WriteInputFile(QStringLiteral("picture.bmp"), data, size);
    if (path.isEmpty()) {
        return 0;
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
