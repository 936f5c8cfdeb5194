#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <span>

class CTextTable;

// The file formats every download shares: the trailer of firmware and MPT1327 data files, the family and
// board rules that decide whether a radio takes a firmware file, and the character-string block.

// The last 10 bytes of a firmware or MPT1327 data file; the body is the file without them.
struct FirmwareTrailer {
    static constexpr int kSize = 10;
    static constexpr int kLoadCode = 4;
    static constexpr int kFamilyDigit = 5;
    static constexpr int kBoardFlag = 9;

    std::array<uint8_t, kSize> bytes{};

    uint8_t LoadCode() const { return bytes[kLoadCode]; }
    // The family of radios the file is for (kNoFamily for a digit that names none).
    uint8_t FileFamily() const;
    // 1 for boards with the marker, 0 for boards without it, -1 for a flag byte that is neither '1' nor '0'.
    int BoardFlag() const;
};

inline constexpr uint8_t kNoFamily = 255;   // a file family that matches no radio
inline constexpr uint8_t kOtherModel = 238; // the radio family of a model outside the table
inline constexpr uint8_t kBoardMarker = 0xA5;

uint8_t FileFamilyOfDigit(uint8_t digit);
uint8_t RadioFamilyOfModel(const QString& model);

// What a download needs of the identity record a radio returns: the model name (+36, 16 UTF-16 characters
// up to the first 0), the hardware byte (+166) and the board marker (+167).
struct DownloadIdentity {
    static constexpr size_t kSize = 168;
    QString model;
    uint8_t hardware = 0;
    uint8_t boardMarker = 0;

    // Nothing for a record shorter than kSize.
    static std::optional<DownloadIdentity> Parse(std::span<const uint8_t> record);
    // The record in the radio's reply to the firmware load command, which starts 3 bytes in; nothing for a
    // reply too short to carry it.
    static std::optional<DownloadIdentity> FromLoadReply(const QByteArray& reply);
};

// A radio of family 0 whose hardware byte is 18 or 20 takes files of family 1; every other radio takes files
// of its own family.
bool FamilyRuleHolds(const DownloadIdentity& radio, uint8_t fileFamily);
// Flag 1: the radio must carry the board marker; flag 0: it must not. Any other flag fails.
bool BoardRuleHolds(int boardFlag, uint8_t radioBoardMarker);

// A firmware or MPT1327 data file split into its body and trailer. Refused with the language text to show:
// a file of kSize bytes or fewer (no body), or a trailer with load code 0.
struct TrailedFile {
    QByteArray body;
    FirmwareTrailer trailer;
    int errorText = 0; // 0 when the file can be sent
};
// The body keeps the file's buffer (cut before the trailer), so a file moved in is not copied.
TrailedFile SplitTrailedFile(QByteArray file);

// The character-string block: (count + 1) slots of 100 bytes. Slot 0 holds FF FE, the count as decimal
// UTF-16LE digits from offset 2 and "50" as UTF-16LE at offset 10; slot i holds the text of row i, column 2
// of the table (at most 50 characters, UTF-16LE, zero-padded).
struct CharacterStringBlock {
    static constexpr int kSlotBytes = 100;
    static constexpr int kMaxChars = 50;
    static constexpr int kMaxCount = 9999; // four digits fit before offset 10

    // Nothing for a count outside 0..kMaxCount or an entry longer than kMaxChars.
    static std::optional<QByteArray> Build(int count, const CTextTable& table);
};
