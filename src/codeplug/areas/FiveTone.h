/*
 * Defines the unpacked image records of the five-tone tables, the sizes of their packed file
 * entries and the functions that carry data between the two. A record gives each value its own
 * byte and keeps codes as text, while an entry packs flags into bits and texts into codes. Save
 * functions receive the handle of the parent node; load functions look their nodes up by path.
 */
#pragma once

// Five-tone encode and decode: 128 encode sequences, 128 telegrams, 16 decode definitions and 16 automatic
// acknowledgements, each stored as one block under /6 (/6/1 to /6/4).

#include "codeplug/LoadResult.h"
#include "codeplug/RecordTree.h"

#include <cstddef>
#include <cstdint>

class CMachineData;

#pragma pack(push, 1)
struct FIVE_TONE_ENCODE_SEQ_INFO {
    char codeSequence[65]; // five-tone tokens, at most 16, terminated
    char telephoneDigits[20];
    // Gives the end of the digits when all 20 are used, as the field then has no terminator.
    uint8_t telephoneDigitCount;
    uint8_t fiveToneSystem; // 0..7
    uint8_t preCarrierTime;
    uint8_t firstToneExtension;
    uint8_t signallingType; // 0 code sequence, otherwise telephone digits
    uint8_t inUse;          // 0 in use; 1 or 0xFF free
};
struct FIVE_TONE_ENCODE_TEL_INFO {
    uint8_t sequence[3];
    uint8_t carrierHoldTime;
    uint8_t expectAnswer;
    uint8_t telegramResend;
    uint8_t telephoneDialMode;
    uint8_t telephoneSystem;
    uint8_t inUse;
};
struct FIVE_TONE_DECODE_INFO {
    uint8_t decodeType;
    uint8_t sequenceCount;
    uint8_t individualCallAlertTone;
    uint8_t groupCallAlertTone;
    uint8_t missedCallAlertTone;
    uint8_t missedCallIndicator;
    uint8_t decodeIndicator;
    uint8_t externalAlarm;
    uint8_t autoResetStart;
    uint8_t callAnswerTimer;
    uint8_t callBack;
    uint8_t telegramFirstToneLength;
    uint8_t autoAnswer;
    uint8_t callForwardAnswer;
    uint8_t matchingEncodeTelegram;
    uint8_t decodeOutputControl;
    uint8_t fiveToneSystem;
    char sequence[3][65];
    // One byte per code position of the sequence with the same index; the file keeps one bit for
    // each.
    uint8_t groupDigits[3][16];
    uint8_t inUse;
};
struct FIVE_TONE_AUTO_ACK_INFO {
    uint8_t answerTelegram;
    uint8_t answerDelay;
    uint8_t replyChannel;
    uint8_t channelIdle;
    uint8_t sidetone;
    uint8_t transmitIndicator;
    uint8_t inUse;
};
#pragma pack(pop)
// Records lie in the image as raw bytes, so a changed size would shift those behind it. A decode
// definition is 17 + 3 * 65 + 3 * 16 + 1 = 261 bytes.
static_assert(sizeof(FIVE_TONE_ENCODE_SEQ_INFO) == 91);
static_assert(sizeof(FIVE_TONE_ENCODE_TEL_INFO) == 9);
static_assert(sizeof(FIVE_TONE_DECODE_INFO) == 261);
static_assert(sizeof(FIVE_TONE_AUTO_ACK_INFO) == 7);

// Both directions step through a block by these sizes. A sequence entry is 16 code bytes, three
// values and a flag byte.
inline constexpr size_t kFiveToneSequenceEntrySize = 20;
inline constexpr size_t kFiveToneTelegramEntrySize = 8;
inline constexpr size_t kFiveToneDecodeEntrySize = 68;
inline constexpr size_t kFiveToneAutoAckEntrySize = 8;

void SetFiveToneSequenceDefaults(CMachineData& data);
bool SaveFiveToneSequences(CMachineData& data, RECFILE file, int32_t node6);
LoadResult LoadFiveToneSequences(CMachineData& data, RECFILE file);
void SetFiveToneTelegramDefaults(CMachineData& data);
bool SaveFiveToneTelegrams(CMachineData& data, RECFILE file, int32_t node6);
LoadResult LoadFiveToneTelegrams(CMachineData& data, RECFILE file);
void SetFiveToneDecodeDefaults(CMachineData& data);
bool SaveFiveToneDecodes(CMachineData& data, RECFILE file, int32_t node6);
LoadResult LoadFiveToneDecodes(CMachineData& data, RECFILE file);
void SetFiveToneAutoAckDefaults(CMachineData& data);
bool SaveFiveToneAutoAcks(CMachineData& data, RECFILE file, int32_t node6);
LoadResult LoadFiveToneAutoAcks(CMachineData& data, RECFILE file);
