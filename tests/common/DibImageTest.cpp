/*
 * Builds bitmap files in memory, loads them through CDibImage and checks the block that
 * PackPicture makes. An accepted picture is 160 x 128 with 24 bits per pixel and becomes 40960
 * bytes of 5-6-5 colour words, low byte first, with the top row first although the file stores the
 * bottom row first. A failed load reports its kind through the wrong flag: true for a format that
 * is refused, false for a short or missing file. Tests set the flag to the opposite value
 * beforehand, so that a load which leaves it alone is caught.
 */
#include "common/DibImage.h"
#include "common/LittleEndian.h"

#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Bitmap files store numbers low byte first. The array must already be long enough.
void Put32(QByteArray& b, int at, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    }
}

void Put16(QByteArray& b, int at, uint16_t v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>(v >> 8);
}

// The defaults describe a picture that loads, so a test names just the property it changes.
struct BmpSpec {
    int32_t width = 160;
    int32_t height = 128;
    uint16_t bits = 24;
    uint32_t compression = 0;
    uint32_t infoSize = 40;
    uint32_t gap = 0; // bytes between the headers and the pixel rows (a colour table, say)
};

// A bitmap file whose pixel (x, y), y counted from the top, is red x, green y, blue x + y; the gap holds
// bytes that must never be taken for pixels.
QByteArray MakeBmp(const BmpSpec& s) {
    const uint32_t offset = 14 + s.infoSize + s.gap;
    // Rows are padded to a multiple of four bytes: 160 pixels take 480 bytes as they are, while 3
    // pixels take 9 and are padded to 12.
    const int stride = (s.bits * s.width / 8 + 3) / 4 * 4;
    // A negative height marks rows stored from the top down, so its absolute value sizes the
    // buffer while the header keeps the sign.
    const int rows = s.height < 0 ? -s.height : s.height;
    QByteArray b(static_cast<qsizetype>(offset) + static_cast<qsizetype>(stride) * rows, '\0');
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, static_cast<uint32_t>(b.size()));
    Put32(b, 10, offset);
    Put32(b, 14, s.infoSize);
    Put32(b, 18, static_cast<uint32_t>(s.width));
    Put32(b, 22, static_cast<uint32_t>(s.height));
    Put16(b, 26, 1);
    Put16(b, 28, s.bits);
    Put32(b, 30, s.compression);
    for (uint32_t i = 14 + s.infoSize; i < offset; ++i) {
        b[static_cast<qsizetype>(i)] = '\x5A';
    }
    // Other sizes and depths keep zero pixels, as the tests expect those files to be refused.
    if (s.bits == 24 && s.width == 160) {
        for (int fileRow = 0; fileRow < rows; ++fileRow) {
            const int y = rows - 1 - fileRow; // bottom row first
            for (int x = 0; x < s.width; ++x) {
                const qsizetype at = offset + static_cast<qsizetype>(fileRow) * stride + x * 3;
                // The file order is blue, green, red. The sum can pass 255 and keeps its low eight
                // bits: 159 + 127 = 286 is stored as 30, so expected values need the same cast.
                b[at] = static_cast<char>(x + y);
                b[at + 1] = static_cast<char>(y);
                b[at + 2] = static_cast<char>(x);
            }
        }
    }
    return b;
}

// The span owns nothing, so the array has to outlive it. A temporary array serves within the one
// expression that makes the call.
std::span<const uint8_t> Span(const QByteArray& b) {
    return {reinterpret_cast<const uint8_t*>(b.constData()), static_cast<size_t>(b.size())};
}

uint16_t WordAt(const std::vector<uint8_t>& block, int x, int y) {
    // Each pixel takes two bytes: (1, 1) is at (160 + 1) * 2 = 322, and (159, 127) is at 40958,
    // the last word.
    const size_t at = (static_cast<size_t>(y) * 160 + static_cast<size_t>(x)) * 2;
    return le::Get16(block.data() + at);
}

} // namespace

TEST(PicturePacking, Rgb565) {
    EXPECT_EQ(CDibImage::PackRgb565(255, 255, 255), 0xFFFF);
    EXPECT_EQ(CDibImage::PackRgb565(255, 0, 0), 0xF800);
    EXPECT_EQ(CDibImage::PackRgb565(0, 255, 0), 0x07E0);
    EXPECT_EQ(CDibImage::PackRgb565(0, 0, 255), 0x001F);
    // Red and blue lose their low three bits and green its low two, so 7, 3, 7 becomes black. One
    // step more in each sets the lowest bit of all three fields: 0x0800 + 0x0020 + 0x0001.
    EXPECT_EQ(CDibImage::PackRgb565(7, 3, 7), 0);
    EXPECT_EQ(CDibImage::PackRgb565(8, 4, 8), 0x0821);
}

TEST(PicturePacking, RowStride) {
    CDibImage image;
    ASSERT_TRUE(image.Create(160, 128, 24));
    EXPECT_EQ(image.RowStride(), 480);
    // The same object is created again with a new size, and the stride has to follow it.
    ASSERT_TRUE(image.Create(3, 1, 24));
    EXPECT_EQ(image.RowStride(), 12);
    EXPECT_TRUE(image.PackPicture().empty()); // not a power-on picture
    EXPECT_FALSE(image.Create(0, 1, 24));
}

TEST(PicturePacking, PictureFilePacksTopRowFirst) {
    TempProgramFolder folder;
    const QString path = folder.WriteFile("logo.bmp", MakeBmp({}));
    CDibImage image;
    bool wrong = true;
    ASSERT_TRUE(image.LoadBmpFile(path, wrong));
    EXPECT_FALSE(wrong);
    const std::vector<uint8_t> block = image.PackPicture();
    // 160 * 128 pixels of two bytes each.
    ASSERT_EQ(block.size(), 40960u);
    for (int y : {0, 1, 64, 127}) {
        for (int x : {0, 1, 100, 159}) {
            EXPECT_EQ(WordAt(block, x, y),
                      CDibImage::PackRgb565(static_cast<uint8_t>(x), static_cast<uint8_t>(y),
                                            static_cast<uint8_t>(x + y)))
                << x << "," << y;
        }
    }
    // A freed image must not hand out the picture it held before.
    image.Free();
    EXPECT_TRUE(image.PackPicture().empty());
}

TEST(PicturePacking, WhitePictureIsAllOnes) {
    QByteArray bmp = MakeBmp({});
    // 54 is the 14-byte file header plus the 40-byte information header, and 61440 is 160 * 128 *
    // 3 bytes of pixels.
    std::memset(bmp.data() + 54, 0xFF, 61440);
    CDibImage image;
    bool wrong = false;
    ASSERT_TRUE(image.LoadBmpData(Span(bmp), wrong));
    const std::vector<uint8_t> block = image.PackPicture();
    ASSERT_EQ(block.size(), 40960u);
    EXPECT_TRUE(std::all_of(block.begin(), block.end(), [](uint8_t b) { return b == 0xFF; }));
}

TEST(PicturePacking, PixelsAreReadFromThePixelDataOffset) {
    // A longer information header and a colour table before the rows: a reader that takes the rows right
    // after 54 bytes would send a shifted picture.
    for (const BmpSpec& s :
         {BmpSpec{.infoSize = 124}, BmpSpec{.gap = 1024}, BmpSpec{.infoSize = 108, .gap = 2}}) {
        CDibImage image;
        bool wrong = true;
        ASSERT_TRUE(image.LoadBmpData(Span(MakeBmp(s)), wrong)) << s.infoSize << " " << s.gap;
        const std::vector<uint8_t> block = image.PackPicture();
        ASSERT_EQ(block.size(), 40960u);
        EXPECT_EQ(WordAt(block, 0, 0), 0);
        // Since colours depend on the position, rows read from the wrong place would give another
        // value here.
        EXPECT_EQ(WordAt(block, 159, 127), CDibImage::PackRgb565(159, 127, static_cast<uint8_t>(159 + 127)));
    }
}

TEST(PicturePacking, OtherFormatsAreRefused) {
    struct Case {
        const char* what;
        BmpSpec spec;
    } cases[] = {
        {"32 bits", {.bits = 32}},           {"128 x 160", {.width = 128, .height = 160}},
        {"top-down rows", {.height = -128}}, {"run-length compressed", {.compression = 1}},
        {"bit fields", {.compression = 3}},  {"core header", {.infoSize = 12}},
    };
    for (const Case& c : cases) {
        CDibImage image;
        bool wrong = false;
        EXPECT_FALSE(image.LoadBmpData(Span(MakeBmp(c.spec)), wrong)) << c.what;
        EXPECT_TRUE(wrong) << c.what;
        // A refused picture leaves nothing behind that could be packed.
        EXPECT_TRUE(image.PackPicture().empty()) << c.what;
        EXPECT_EQ(CDibImage::LoadErrorText(wrong), 251) << c.what;
    }
    // A pixel-data offset inside the headers.
    QByteArray bmp = MakeBmp({});
    // The pixels are complete, but an offset of 40 points inside the 54 header bytes. That counts
    // as a wrong format, not as a short file.
    Put32(bmp, 10, 40);
    CDibImage image;
    bool wrong = false;
    EXPECT_FALSE(image.LoadBmpData(Span(bmp), wrong));
    EXPECT_TRUE(wrong);
}

TEST(PicturePacking, ShortOrMissingFilesFailWithoutTheFlag) {
    TempProgramFolder folder;
    QByteArray bmp = MakeBmp({});
    bmp.chop(1); // pixel data one byte short
    // One byte too few in the pixels, one too few in the headers, and no bytes at all.
    const QByteArray cases[] = {bmp, MakeBmp({}).left(53), QByteArray()};
    for (const QByteArray& bytes : cases) {
        const QString path = folder.WriteFile("short.bmp", bytes);
        CDibImage image;
        bool wrong = true;
        EXPECT_FALSE(image.LoadBmpFile(path, wrong)) << bytes.size();
        EXPECT_FALSE(wrong) << bytes.size();
        // The file load has just cleared the flag, so it is set again to test the load from memory
        // by itself.
        wrong = true;
        EXPECT_FALSE(image.LoadBmpData(Span(bytes), wrong)) << bytes.size();
        EXPECT_FALSE(wrong) << bytes.size();
        EXPECT_EQ(CDibImage::LoadErrorText(wrong), 207);
    }
    // A pixel-data offset far beyond the file's end.
    QByteArray far = MakeBmp({});
    // Adding the 61440 pixel bytes in 32 bits would wrap around to 61184, which is less than the
    // file's 61494 bytes and would seem to fit. The length check has to withstand that.
    Put32(far, 10, 0xFFFFFF00u);
    CDibImage image;
    bool wrong = true;
    EXPECT_FALSE(image.LoadBmpData(Span(far), wrong));
    EXPECT_FALSE(wrong);
    EXPECT_FALSE(image.LoadBmpFile(folder.FilePath("missing.bmp"), wrong));
    EXPECT_FALSE(wrong);
}
