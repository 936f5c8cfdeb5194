#pragma once

#include <QString>

#include <cstdint>
#include <span>
#include <vector>

// The power-on picture: a 160 x 128 pixel, 24-bit Windows bitmap file, held as its pixel rows (bottom row
// first, three bytes blue, green, red per pixel) and packed into the radio's RGB565 form.
class CDibImage {
public:
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 128;
    static constexpr int kBitsPerPixel = 24;
    static constexpr int kPictureBytes = kWidth * kHeight * 2; // the packed picture block

    CDibImage() = default;
    ~CDibImage() { Free(); }

    // Frees any image and makes an empty one of the given size; false for a size it cannot hold.
    bool Create(int width, int height, int bitsPerPixel);

    // Loads a picture file. False when it cannot be read or is short (wrongFormat clear), or when it is no
    // uncompressed, bottom-up 160 x 128 x 24 bitmap with an information header of at least 40 bytes and its
    // pixel rows inside the file (wrongFormat set). The pixel rows are read from the file header's pixel-data
    // offset.
    bool LoadBmpFile(const QString& path, bool& wrongFormat);
    // The same for the bytes of a file.
    bool LoadBmpData(std::span<const uint8_t> file, bool& wrongFormat);
    // The language text a failed load shows: the picture's format, or a file that cannot be read.
    static int LoadErrorText(bool wrongFormat);

    static uint16_t PackRgb565(uint8_t red, uint8_t green, uint8_t blue);
    // The picture block the radio takes: rows from the top of the picture to its bottom, pixels left to
    // right, each RGB565 word low byte first (40,960 bytes). Empty when no 160 x 128 x 24 image is held.
    std::vector<uint8_t> PackPicture() const;

    void Free();

    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    int BitsPerPixel() const { return m_nBitsPerPixel; }
    int RowStride() const { return m_nRowStride; }
    // The pixel rows, bottom row first; empty when no image is held.
    std::span<const uint8_t> Bits() const { return m_bits; }

private:
    std::vector<uint8_t> m_bits;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nBitsPerPixel = 0;
    int m_nRowStride = 0;
};
