/*
 * Decodes the byte layouts around a download and decides from them whether a radio takes a file.
 * The trailer cut from the file gives a file family and a board flag, the radio's identity record
 * gives a model, hardware byte and board marker, and the two rule functions compare the sides. A
 * separate builder turns table rows into fixed text slots. No state is kept between calls, and
 * unusable input comes back as nullopt, false, a sentinel or a text number.
 */
#include "link/DownloadFormats.h"

#include "common/Globals.h"
#include "common/TextTable.h"

#include <QStringList>

uint8_t FirmwareTrailer::FileFamily() const {
    return FileFamilyOfDigit(bytes[kFamilyDigit]);
}

int FirmwareTrailer::BoardFlag() const {
    switch (bytes[kBoardFlag]) {
    case '0':
        return 0;
    case '1':
        return 1;
    default:
        return -1;
    }
}

// The argument is the ASCII character, not its value, and the mapping is no subtraction: '3' gives
// 2, '7' gives 5 and '9' gives 6, while '8' falls to kNoFamily.
uint8_t FileFamilyOfDigit(uint8_t digit) {
    switch (digit) {
    case '0':
        return 0;
    case '1':
        return 1;
    case '2':
    case '3':
        return 2;
    case '4':
    case '5':
        return 3;
    case '6':
        return 4;
    case '7':
        return 5;
    case '9':
        return 6;
    default:
        return kNoFamily;
    }
}

uint8_t RadioFamilyOfModel(const QString& model) {
    struct Row {
        const char* model;
        uint8_t family;
    };
    static constexpr Row kFamilies[] = {
        {"XR410", 0},  {"XR420", 1},   {"YM520", 2},   {"XM530", 2},   {"YM520H", 2},
        {"XM530H", 2}, {"VKM2160", 2}, {"VLM2160", 2}, {"VKP2160", 3}, {"VLP2160", 3},
        {"XM560", 4},  {"NB305D", 5},  {"XR620", 6},
    };
    for (const Row& row : kFamilies) {
        // The whole name must match, case included, which is why the H variants have rows of their
        // own.
        if (model == QLatin1String(row.model)) {
            return row.family;
        }
    }
    return kOtherModel;
}

std::optional<DownloadIdentity> DownloadIdentity::Parse(std::span<const uint8_t> record) {
    constexpr size_t kModel = 36;
    constexpr size_t kModelChars = 16;
    if (record.size() < kSize) {
        return std::nullopt;
    }
    DownloadIdentity identity;
    for (size_t i = 0; i < kModelChars; ++i) {
        // Low byte first: 58 00 gives U+0058. The last byte read is at 36 + 31 = 67, well inside
        // the size checked above.
        const auto c = static_cast<char16_t>(record[kModel + 2 * i] | (record[kModel + 2 * i + 1] << 8));
        if (c == 0) {
            break;
        }
        identity.model.append(QChar(c));
    }
    identity.hardware = record[166];
    identity.boardMarker = record[167];
    return identity;
}

std::optional<DownloadIdentity> DownloadIdentity::FromLoadReply(const QByteArray& reply) {
    constexpr qsizetype kIdentityOffset = 3;
    // Keeps the subtraction below from wrapping to a huge size_t. Parse then asks for 168 bytes,
    // so a usable reply has at least 171.
    if (reply.size() <= kIdentityOffset) {
        return std::nullopt;
    }
    return Parse({reinterpret_cast<const uint8_t*>(reply.constData()) + kIdentityOffset,
                  static_cast<size_t>(reply.size() - kIdentityOffset)});
}

bool FamilyRuleHolds(const DownloadIdentity& radio, uint8_t fileFamily) {
    uint8_t takes = RadioFamilyOfModel(radio.model);
    // The family is replaced, not widened: with hardware byte 18 an XR410 takes family 1 files and
    // no longer those of family 0.
    if (takes == 0 && (radio.hardware == 18 || radio.hardware == 20)) {
        takes = 1;
    }
    return fileFamily != kNoFamily && takes == fileFamily;
}

bool BoardRuleHolds(int boardFlag, uint8_t radioBoardMarker) {
    if (boardFlag == 1) {
        return radioBoardMarker == kBoardMarker;
    }
    if (boardFlag == 0) {
        return radioBoardMarker != kBoardMarker;
    }
    return false;
}

TrailedFile SplitTrailedFile(QByteArray file) {
    TrailedFile out;
    if (file.size() <= FirmwareTrailer::kSize) {
        out.errorText = 90051_txt; // no body: nothing to send
        return out;
    }
    const qsizetype bodyLength = file.size() - FirmwareTrailer::kSize;
    // The trailer is copied out before truncate cuts it off. A file of 11 bytes leaves a body of
    // one byte and takes its trailer from offsets 1 to 10.
    for (int i = 0; i < FirmwareTrailer::kSize; ++i) {
        out.trailer.bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(file[bodyLength + i]);
    }
    if (out.trailer.LoadCode() == 0) {
        out.errorText = 90049_txt;
        return out;
    }
    file.truncate(bodyLength);
    out.body = std::move(file);
    return out;
}

namespace {

// Does no bounds check: the caller must leave two bytes per UTF-16 unit from at onwards.
void PutUtf16(QByteArray& block, qsizetype at, const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        block[at + 2 * i] = static_cast<char>(c & 0xFF);
        block[at + 2 * i + 1] = static_cast<char>(c >> 8);
    }
}

} // namespace

std::optional<QByteArray> CharacterStringBlock::Build(int count, const CTextTable& table) {
    if (count < 0 || count > kMaxCount) {
        return std::nullopt;
    }
    QByteArray block(static_cast<qsizetype>(count + 1) * kSlotBytes, '\0');
    block[0] = static_cast<char>(0xFF);
    block[1] = static_cast<char>(0xFE);
    PutUtf16(block, 2, QString::number(count));
    PutUtf16(block, 10, QStringLiteral("50"));
    for (int i = 1; i <= count; ++i) {
        const QString entry = table.GetCell(i, 2);
        // size() counts UTF-16 units, so a character outside the basic plane counts twice. An
        // entry of exactly 50 fills its slot with no zero behind it.
        if (entry.size() > kMaxChars) {
            return std::nullopt;
        }
        PutUtf16(block, static_cast<qsizetype>(i) * kSlotBytes, entry);
    }
    return block;
}
