/*
 * Loads a bitmap of one fixed size and format into memory and packs it into 16-bit pixel words.
 * Both loaders pass the headers through CheckHeaders, then let Create allocate the rows and fill
 * them from the pixel offset found there. PackPicture turns the stored bottom-up rows over while
 * packing. A file whose headers are refused leaves the image already held untouched, since Create
 * runs only after the check.
 */
#include "common/DibImage.h"

#include "common/Globals.h"
#include "common/LittleEndian.h"
#include "platform/RegularFile.h"

#include <QFile>

#include <cstring>

namespace {

constexpr qint64 kFileHeaderSize = 14;
constexpr uint32_t kMinInfoHeaderSize = 40; // BITMAPINFOHEADER; later headers are longer
constexpr uint32_t kUncompressed = 0;       // BI_RGB

using le::Get16;
using le::Get32;

int RowStrideOf(int width, int bitsPerPixel) {
    // Rows are padded to a multiple of four bytes: 160 pixels of 24 bits need 480 bytes and stay
    // at 480, while 3 pixels need 9 and take 12.
    return (bitsPerPixel * width / 8 + 3) / 4 * 4;
}

// Checks the 54 header bytes of a picture file; on success gives where its pixel rows begin.
enum class HeaderCheck { Ok, Short, WrongFormat };

HeaderCheck CheckHeaders(std::span<const uint8_t> head, qint64 fileSize, qint64& pixelOffset) {
    // The fixed offsets read below reach up to byte 33, so this length test has to come first.
    if (head.size() < static_cast<size_t>(kFileHeaderSize + kMinInfoHeaderSize)) {
        return HeaderCheck::Short;
    }
    const uint8_t* p = head.data();
    const uint32_t offset = Get32(p + 10);
    const uint32_t infoSize = Get32(p + 14);
    const auto width = static_cast<int32_t>(Get32(p + 18));
    const auto height = static_cast<int32_t>(Get32(p + 22)); // negative for top-down rows
    const uint16_t bits = Get16(p + 28);
    const uint32_t compression = Get32(p + 30);
    // Comparing the height with a positive constant also refuses top-down pictures, whose height
    // is negative. The offset is compared in 64 bits, so a huge infoSize cannot wrap round and
    // pass.
    if (infoSize < kMinInfoHeaderSize || width != CDibImage::kWidth || height != CDibImage::kHeight ||
        bits != CDibImage::kBitsPerPixel || compression != kUncompressed ||
        static_cast<qint64>(offset) < kFileHeaderSize + static_cast<qint64>(infoSize)) {
        return HeaderCheck::WrongFormat;
    }
    const qint64 pixelBytes =
        static_cast<qint64>(RowStrideOf(CDibImage::kWidth, CDibImage::kBitsPerPixel)) * CDibImage::kHeight;
    // The rows take 480 * 128 = 61,440 bytes, so with the smallest headers a file needs at least
    // 61,494. A file cut short within its rows counts as Short, and the loaders then leave
    // wrongFormat clear.
    if (static_cast<qint64>(offset) + pixelBytes > fileSize) {
        return HeaderCheck::Short;
    }
    pixelOffset = offset;
    return HeaderCheck::Ok;
}

} // namespace

bool CDibImage::Create(int width, int height, int bitsPerPixel) {
    // The old image goes first, so a refused size leaves no image held.
    Free();
    // The limit keeps the arithmetic within an int: 0x4000 pixels of 32 bits are 524,288 bits per
    // row.
    if (width <= 0 || height <= 0 || width > 0x4000 || height > 0x4000 ||
        (bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32)) {
        return false;
    }
    m_nWidth = width;
    m_nHeight = height;
    m_nBitsPerPixel = bitsPerPixel;
    m_nRowStride = RowStrideOf(width, bitsPerPixel);
    m_bits.assign(static_cast<size_t>(m_nRowStride) * static_cast<size_t>(height), 0);
    return true;
}

bool CDibImage::LoadBmpFile(const QString& path, bool& wrongFormat) {
    wrongFormat = false;
    QFile file;
    if (!RegularFile::Open(file, path)) {
        return false;
    }
    const QByteArray head = file.read(kFileHeaderSize + kMinInfoHeaderSize);
    qint64 offset = 0;
    switch (CheckHeaders(
        std::span(reinterpret_cast<const uint8_t*>(head.constData()), static_cast<size_t>(head.size())),
        file.size(), offset)) {
    case HeaderCheck::Short:
        return false;
    case HeaderCheck::WrongFormat:
        wrongFormat = true;
        return false;
    case HeaderCheck::Ok:
        break;
    }
    if (!Create(kWidth, kHeight, kBitsPerPixel) || !file.seek(offset)) {
        return false;
    }
    const auto size = static_cast<qint64>(m_bits.size());
    // A partial read drops the buffer, so that a half-filled picture is never kept.
    if (file.read(reinterpret_cast<char*>(m_bits.data()), size) != size) {
        Free();
        return false;
    }
    return true;
}

bool CDibImage::LoadBmpData(std::span<const uint8_t> file, bool& wrongFormat) {
    wrongFormat = false;
    qint64 offset = 0;
    switch (CheckHeaders(file, static_cast<qint64>(file.size()), offset)) {
    case HeaderCheck::Short:
        return false;
    case HeaderCheck::WrongFormat:
        wrongFormat = true;
        return false;
    case HeaderCheck::Ok:
        break;
    }
    if (!Create(kWidth, kHeight, kBitsPerPixel)) {
        return false;
    }
    // CheckHeaders has shown that offset plus the pixel bytes lies within the file, and Create
    // made m_bits exactly that long; the copy relies on both.
    std::memcpy(m_bits.data(), file.data() + offset, m_bits.size());
    return true;
}

int CDibImage::LoadErrorText(bool wrongFormat) {
    return wrongFormat ? 251_txt : 207_txt;
}

uint16_t CDibImage::PackRgb565(uint8_t red, uint8_t green, uint8_t blue) {
    // Keeps the top 5, 6 and 5 bits of the colours: red 255, green 128, blue 0 give 0xF800 |
    // 0x0400 = 0xFC00.
    return static_cast<uint16_t>((red >> 3) << 11 | (green >> 2) << 5 | blue >> 3);
}

std::vector<uint8_t> CDibImage::PackPicture() const {
    // Free clears the rows but not the dimensions, so the length of m_bits is what tells whether
    // an image is still held.
    if (m_nWidth != kWidth || m_nHeight != kHeight || m_nBitsPerPixel != kBitsPerPixel ||
        m_bits.size() != static_cast<size_t>(m_nRowStride) * kHeight) {
        return {};
    }
    std::vector<uint8_t> block;
    block.reserve(kPictureBytes);
    for (int row = kHeight - 1; row >= 0; --row) { // the top of the picture is the last row held
        const uint8_t* pixel = m_bits.data() + static_cast<size_t>(row) * static_cast<size_t>(m_nRowStride);
        for (int x = 0; x < kWidth; ++x, pixel += 3) {
            // Pixels are held as blue, green, red, hence the reversed indices.
            const uint16_t word = PackRgb565(pixel[2], pixel[1], pixel[0]);
            block.push_back(static_cast<uint8_t>(word & 0xFF));
            block.push_back(static_cast<uint8_t>(word >> 8));
        }
    }
    return block;
}

void CDibImage::Free() {
    // clear alone would keep the memory reserved; shrink_to_fit asks for its release.
    m_bits.clear();
    m_bits.shrink_to_fit();
}
