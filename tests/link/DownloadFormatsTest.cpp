// The download formats, byte by byte, from their documented layouts.
#include "link/DownloadFormats.h"
#include "common/DibImage.h"
#include "common/TextTable.h"
#include "link/DownloadPackets.h"
#include "support/FileBytes.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A file: body bytes, then the 10-byte trailer with the load code, family digit and board flag.
QByteArray Trailed(int bodyLength, char loadCode, char digit, char board) {
    QByteArray file(bodyLength, 'b');
    // The load code goes in as a plain number, the digit and the board flag as characters. Counted
    // from the trailer's start they are bytes 4, 5 and 9.
    file.append(Bytes({'T', 'R', 'L', 'R', loadCode, digit, 'x', 'y', 'z', board}));
    return file;
}

// The 168-byte identity record: model name at +36 as UTF-16LE, hardware byte +166, board marker +167.
QByteArray Identity(const QString& model, uint8_t hardware, uint8_t board) {
    // The zeros also end the model name: it has the 130 bytes from 36 to 165, and whatever it does
    // not fill stays zero.
    QByteArray record(168, '\0');
    for (int i = 0; i < model.size(); ++i) {
        record[36 + 2 * i] = static_cast<char>(model[i].unicode() & 0xFF);
        record[37 + 2 * i] = static_cast<char>(model[i].unicode() >> 8);
    }
    record[166] = static_cast<char>(hardware);
    record[167] = static_cast<char>(board);
    return record;
}

DownloadIdentity Radio(const QString& model, uint8_t hardware = 1, uint8_t board = 0) {
    // Parse's result is dereferenced unchecked, which holds because Identity makes the full 168
    // bytes that Parse asks for.
    const QByteArray record = Identity(model, hardware, board);
    return *DownloadIdentity::Parse({reinterpret_cast<const uint8_t*>(record.constData()), 168});
}

} // namespace

TEST(DownloadFormats, PacketsHaveTheirDocumentedBytes) {
    // The length follows the first two bytes with its lowest byte first: 0x00012345 becomes 45 23
    // 01 00.
    const auto length = BuildLengthPacket(0x00012345);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(length.data()), 6),
              Bytes({0xC2, 0, 0x45, 0x23, 0x01, 0}));
    EXPECT_EQ(PKT_ABORT, 0xFF);
    EXPECT_EQ(PKT_STATUS_FIRST_OK, (std::array<uint8_t, 3>{0xC2, 0x80, 0x00}));
    EXPECT_EQ(PKT_STATUS_SECOND_OK, (std::array<uint8_t, 3>{0xC5, 0x00, 0x00}));
}

TEST(DownloadFormats, TrailerSplitsBodyAndReadsLoadCodeFamilyAndBoard) {
    // The digit and the family are different numbers: '3' stands for family 2.
    const TrailedFile split = SplitTrailedFile(Trailed(1000, 7, '3', '1'));
    EXPECT_EQ(split.errorText, 0);
    EXPECT_EQ(split.body, QByteArray(1000, 'b'));
    EXPECT_EQ(split.trailer.LoadCode(), 7);
    EXPECT_EQ(split.trailer.FileFamily(), 2);
    EXPECT_EQ(split.trailer.BoardFlag(), 1);
    EXPECT_EQ(SplitTrailedFile(Trailed(5, 7, '0', '0')).trailer.BoardFlag(), 0);
    // A board byte other than '0' or '1' names no board.
    EXPECT_EQ(SplitTrailedFile(Trailed(5, 7, '0', '2')).trailer.BoardFlag(), -1);
}

TEST(DownloadFormats, ShortFilesAndLoadCodeZeroAreRefusedBeforeAnyArithmetic) {
    struct Case {
        QByteArray file;
        int text;
    };
    // At least one body byte must precede the ten of the trailer, so 0, 3 and 10 bytes are refused
    // with 90051. The ten-byte file carries load code 5, so its size alone is the reason. With one
    // body byte the load code decides: 0 gives 90049, 1 is accepted.
    const Case cases[] = {
        {QByteArray(), 90051},
        {QByteArray(3, '\x05'), 90051},
        {Bytes({0, 0, 0, 0, 5, '0', 0, 0, 0, '0'}), 90051}, // trailer alone: no body
        {Trailed(1, 0, '0', '0'), 90049},
        {Trailed(1, 1, '0', '0'), 0},
    };
    for (const Case& c : cases) {
        const TrailedFile split = SplitTrailedFile(c.file);
        EXPECT_EQ(split.errorText, c.text) << c.file.size();
        if (c.text != 0) {
            EXPECT_TRUE(split.body.isEmpty());
        }
    }
}

TEST(DownloadFormats, FamilyDigitsAndModels) {
    // Two digits can share a family, as '2' and '3' do, so the digit cannot be used as the family
    // number. A digit without a family gives 255.
    const std::pair<char, int> digits[] = {{'0', 0}, {'1', 1}, {'2', 2},   {'3', 2}, {'4', 3},   {'5', 3},
                                           {'6', 4}, {'7', 5}, {'8', 255}, {'9', 6}, {'A', 255}, {0, 255}};
    for (auto [digit, family] : digits) {
        EXPECT_EQ(FileFamilyOfDigit(static_cast<uint8_t>(digit)), family) << digit;
    }
    // The name must match whole and in its case: "xr410" and "XR4100" are unknown. An unknown
    // model gives 238 and an unknown digit 255, so the two can never pass for the same family.
    const std::pair<const char*, int> models[] = {
        {"XR410", 0},   {"XR420", 1},   {"YM520", 2},    {"XM530", 2},   {"YM520H", 2}, {"XM530H", 2},
        {"VKM2160", 2}, {"VLM2160", 2}, {"VKP2160", 3},  {"VLP2160", 3}, {"XM560", 4},  {"NB305D", 5},
        {"XR620", 6},   {"xr410", 238}, {"XR4100", 238}, {"", 238}};
    for (auto [model, family] : models) {
        EXPECT_EQ(RadioFamilyOfModel(QString::fromLatin1(model)), family) << model;
    }
}

TEST(DownloadFormats, FamilyAndBoardRules) {
    struct Case {
        const char* model;
        uint8_t hardware;
        char digit;
        bool holds;
    };
    // An XR410 is family 0 by name, but with hardware 18 or 20 it takes files of family 1 and
    // refuses those of family 0. Hardware 19 between them keeps family 0, so the exception is for
    // two values and not for a range. The XR999 row pairs an unknown model with an unknown digit,
    // which must not count as a match.
    const Case cases[] = {
        {"XR410", 18, '1', true},  {"XR410", 20, '1', true}, {"XR410", 18, '0', false},
        {"XR410", 20, '0', false}, {"XR410", 19, '0', true}, {"XR410", 19, '1', false},
        {"YM520", 1, '2', true},   {"YM520", 1, '3', true},  {"YM520", 18, '4', false},
        {"XR620", 1, '9', true},   {"XR410", 1, '8', false}, {"XR999", 1, '8', false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FamilyRuleHolds(Radio(QString::fromLatin1(c.model), c.hardware),
                                  FileFamilyOfDigit(static_cast<uint8_t>(c.digit))),
                  c.holds)
            << c.model << " " << int(c.hardware) << " " << c.digit;
    }
    // Marker 0xA5 needs flag 1 and marker 0x00 needs flag 0. The -1 of a trailer that names no
    // board fits neither.
    EXPECT_TRUE(BoardRuleHolds(1, 0xA5));
    EXPECT_FALSE(BoardRuleHolds(0, 0xA5));
    EXPECT_TRUE(BoardRuleHolds(0, 0x00));
    EXPECT_FALSE(BoardRuleHolds(1, 0x00));
    EXPECT_FALSE(BoardRuleHolds(-1, 0x00));
    EXPECT_FALSE(BoardRuleHolds(-1, 0xA5));
}

TEST(DownloadFormats, IdentityNeedsTheWholeRecord) {
    const QByteArray record = Identity(QStringLiteral("XM530H"), 20, 0xA5);
    // The pointer looks into record's own buffer, so record must stay alive and unchanged while it
    // is used. The first call passes the same bytes one short, so only the length can make it
    // fail.
    const auto* data = reinterpret_cast<const uint8_t*>(record.constData());
    EXPECT_FALSE(DownloadIdentity::Parse({data, 167}));
    const auto radio = DownloadIdentity::Parse({data, 168});
    ASSERT_TRUE(radio);
    EXPECT_EQ(radio->model, QStringLiteral("XM530H"));
    EXPECT_EQ(radio->hardware, 20);
    EXPECT_EQ(radio->boardMarker, 0xA5);
}

namespace {

// A UTF-16LE table file with its byte-order mark; cells split at tabs.
QString WriteTable(QTemporaryDir& dir, const QString& text) {
    // The name is fixed, so a second call with the same folder replaces the first table.
    const QString path = dir.filePath(QStringLiteral("strings.csv"));
    QFile file(path);
    // An ASSERT cannot stand here, since it returns without a value and this function returns a
    // string.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray bytes = Bytes({0xFF, 0xFE});
    for (QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    // The bytes may still be buffered here; the file's destructor closes it on return, so a caller
    // can load the finished table at once.
    file.write(bytes);
    return path;
}

} // namespace

TEST(DownloadFormats, StringBlockWithoutEntriesIsOneHeaderSlot) {
    CTextTable table;
    const auto block = CharacterStringBlock::Build(0, table);
    ASSERT_TRUE(block);
    // Two byte-order bytes come first, then the count as text at 2 and the text "50" at 10;
    // everything else in the slot is zero.
    QByteArray expected(100, '\0');
    expected.replace(0, 2, Bytes({0xFF, 0xFE}));
    expected.replace(2, 2, Utf16Bytes(QStringLiteral("0")));
    expected.replace(10, 4, Utf16Bytes(QStringLiteral("50")));
    EXPECT_EQ(*block, expected);
}

TEST(DownloadFormats, StringBlockTakesColumnTwoOfEachRow) {
    QTemporaryDir dir;
    const QString fifty(50, u'\u4E2D');
    CTextTable table;
    // Row 1 has a third cell that must not get into the block, row 3 has no second cell, and row
    // 4, which the count of 4 asks for, does not exist.
    ASSERT_TRUE(table.LoadFile(
        WriteTable(dir, QStringLiteral("1\tHello\tx\r\n2\t") + fifty + QStringLiteral("\t\r\n3\r\n"))));
    const auto block = CharacterStringBlock::Build(4, table);
    ASSERT_TRUE(block);
    // The header slot and four entries of 100 bytes each; entry n starts at 100 * n.
    ASSERT_EQ(block->size(), 500);
    EXPECT_EQ(block->mid(2, 8), Utf16Bytes(QStringLiteral("4")) + QByteArray(6, '\0'));
    EXPECT_EQ(block->mid(100, 100), Utf16Bytes(QStringLiteral("Hello")) + QByteArray(90, '\0'));
    EXPECT_EQ(block->mid(200, 100), Utf16Bytes(fifty));     // fills its slot to the last byte
    EXPECT_EQ(block->mid(300, 200), QByteArray(200, '\0')); // a missing cell, a missing row
    // Four digits fill bytes 2 to 9 completely, so the "50" at byte 10 follows them without a zero
    // between.
    EXPECT_EQ(CharacterStringBlock::Build(9999, table)->mid(2, 10),
              Utf16Bytes(QStringLiteral("9999")) + Utf16Bytes(QStringLiteral("5")));
}

TEST(DownloadFormats, StringBlockRefusesLongEntriesAndCountsOutsideFourDigits) {
    QTemporaryDir dir;
    CTextTable table;
    ASSERT_TRUE(
        table.LoadFile(WriteTable(dir, QStringLiteral("1\t") + QString(51, u'a') + QStringLiteral("\r\n"))));
    // 51 characters need 102 bytes, two more than a slot has; the block is refused, not cut.
    EXPECT_FALSE(CharacterStringBlock::Build(1, table));
    EXPECT_TRUE(CharacterStringBlock::Build(0, table)); // the row is not asked for
    CTextTable empty;
    // The table is empty, so only the count can be the reason. The five digits of 10000 would take
    // bytes 2 to 11 and run into the text at 10.
    EXPECT_FALSE(CharacterStringBlock::Build(-1, empty));
    EXPECT_FALSE(CharacterStringBlock::Build(10000, empty));
}

namespace {

// A 160 x 128, 24-bit bottom-up bitmap: file header (14 bytes), info header (40), then rows bottom first,
// each pixel blue, green, red. The pixel at (x, y from the top) is (x, y, x + y).
QByteArray TestBitmap(int height = 128) {
    // The height goes into the header only; 128 rows are written whatever it says. A height of
    // -128 therefore changes nothing but that field, which becomes 0xFFFFFF80.
    QByteArray file;
    auto u32 = [&file](uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            file.append(static_cast<char>(v >> (8 * i)));
        }
    };
    auto u16 = [&file](uint16_t v) {
        file.append(static_cast<char>(v));
        file.append(static_cast<char>(v >> 8));
    };
    // A row is 160 * 3 = 480 bytes, already a multiple of four, so the rows need no padding.
    const uint32_t pixels = 160 * 128 * 3;
    file.append("BM");
    u32(54 + pixels);
    u32(0);
    u32(54);
    u32(40);
    u32(160);
    u32(static_cast<uint32_t>(height));
    u16(1);
    u16(24);
    u32(0);
    u32(pixels);
    u32(2835);
    u32(2835);
    u32(0);
    u32(0);
    for (int row = 0; row < 128; ++row) {
        const int y = 127 - row;
        for (int x = 0; x < 160; ++x) {
            // The sum can pass 255 and then wraps: at (159, 127) it is 286, stored as 30. The
            // expected blue in the test below wraps the same way.
            file.append(static_cast<char>((x + y) & 0xFF));
            file.append(static_cast<char>(y));
            file.append(static_cast<char>(x));
        }
    }
    return file;
}

} // namespace

TEST(DownloadFormats, PictureBlockRunsTopDownInLittleEndianRgb565) {
    const QByteArray bmp = TestBitmap();
    CDibImage image;
    bool wrongFormat = false;
    ASSERT_TRUE(image.LoadBmpData(
        {reinterpret_cast<const uint8_t*>(bmp.constData()), static_cast<size_t>(bmp.size())}, wrongFormat));
    const std::vector<uint8_t> block = image.PackPicture();
    ASSERT_EQ(block.size(), 40960u);
    // The corners differ from one another, so a picture turned upside down or mirrored would show.
    for (auto [x, y] : {std::pair{0, 0}, {159, 0}, {0, 127}, {100, 50}, {159, 127}}) {
        const int red = x, green = y, blue = (x + y) & 0xFF;
        // At (100, 50) the colours 100, 50 and 150 shrink to 12, 12 and 18, which makes the word
        // 0x6192. It stands at byte (50 * 160 + 100) * 2 = 16200, with 0x92 before 0x61.
        const auto word = static_cast<uint16_t>((red >> 3) << 11 | (green >> 2) << 5 | blue >> 3);
        const size_t at = static_cast<size_t>(y * 160 + x) * 2;
        EXPECT_EQ(block[at], word & 0xFF) << x << "," << y;
        EXPECT_EQ(block[at + 1], word >> 8) << x << "," << y;
    }
    // A top-down file (negative height) is refused as the wrong format.
    const QByteArray topDown = TestBitmap(-128);
    CDibImage other;
    EXPECT_FALSE(other.LoadBmpData(
        {reinterpret_cast<const uint8_t*>(topDown.constData()), static_cast<size_t>(topDown.size())},
        wrongFormat));
    EXPECT_TRUE(wrongFormat);
}
