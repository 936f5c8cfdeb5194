/*
 * Moves four five-tone tables between the machine data and the file: encode sequences, telegrams,
 * decode definitions and automatic acknowledgements. Saving packs each used record into a
 * fixed-size entry, gathers the entries of a table in one block and writes that block as a single
 * node, with free records left as 0xFF. Loading reads the block whole and then unpacks it entry by
 * entry; an absent node gives the defaults instead. In the image an inUse of 0 means in use and
 * any other value means free. The registration at the end ties the defaults, load and save
 * functions of each table to a codeplug step.
 */
#include "codeplug/areas/FiveTone.h"

#include "codeplug/CodeplugFamilies.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/AreaKit.h"
#include "codeplug/areas/FiveToneCodes.h"
#include "common/UfApp.h"

#include <span>
#include <string_view>

using namespace areakit;
using namespace fivetone;

namespace {

// Accessors for the four tables: called with the machine data and a 0-based index, each gives a
// pointer to that record in the image, so writes through it change the table directly.
constexpr auto Sequence = TableRecord<FIVE_TONE_ENCODE_SEQ_INFO, FIVE_TONE_ENCODE_SEQ_TABLE>;
constexpr auto Telegram = TableRecord<FIVE_TONE_ENCODE_TEL_INFO, FIVE_TONE_ENCODE_TEL_SETTINGS>;
constexpr auto Decode = TableRecord<FIVE_TONE_DECODE_INFO, FIVE_TONE_DECODE_TABLE>;
constexpr auto AutoAck = TableRecord<FIVE_TONE_AUTO_ACK_INFO, FIVE_TONE_AUTO_ACK_TABLE>;

// Telephone-digit form of an encode sequence: the digit count at byte 0 and up to 20 digits as packed BCD in
// bytes 1 to 10; bit 0 of byte 19 marks the form.
constexpr size_t kTelephoneDigitsMax = 20;

// The digit count stored is the smallest of three limits: the record's own count, 20, and the
// length of the text up to its terminator. A count of 12 with the text 12345 is stored as 5.
void PackTelephoneDigits(const FIVE_TONE_ENCODE_SEQ_INFO* s, uint8_t* e) {
    const size_t count = std::min<size_t>(s->telephoneDigitCount, kTelephoneDigitsMax);
    // A field filled with 20 digits has no terminator, so the length search must stop at the end
    // of the field.
    const std::string_view digits(s->telephoneDigits, strnlen(s->telephoneDigits, kTelephoneDigitsMax));
    const std::string_view kept = digits.substr(0, count);
    e[0] = static_cast<uint8_t>(kept.size());
    CUfApp::DtmfTextToBcd(kept, std::span<uint8_t>(e + 1, 10), static_cast<int>(kTelephoneDigitsMax));
}

// Takes the low nibble of a byte before the high one, so the bytes 0x21 0xE3 with a count of 4
// become 1, 2, 3 and *. Nibbles 10 to 13 give A to D.
void UnpackTelephoneDigits(const uint8_t* e, FIVE_TONE_ENCODE_SEQ_INFO* s) {
    // The count read from the file is held to what the field and the stored digits can carry.
    const size_t count = std::min<size_t>(e[0], kTelephoneDigitsMax);
    size_t n = 0;
    for (; n < count; ++n) {
        const uint8_t b = e[1 + n / 2];
        const int nibble = n % 2 == 0 ? (b & 0x0F) : (b >> 4);
        s->telephoneDigits[n] = nibble < 10    ? static_cast<char>('0' + nibble)
                                : nibble == 14 ? '*'
                                : nibble == 15 ? '#'
                                               : static_cast<char>('A' + nibble - 10);
    }
    // Twenty digits fill the field exactly and the count alone marks their end; a terminator would
    // then land in the count field behind it.
    if (n < sizeof s->telephoneDigits) {
        s->telephoneDigits[n] = '\0';
    }
    s->telephoneDigitCount = static_cast<uint8_t>(n);
}

// Builds a whole block of entries (0xFF for a free record) and writes it as one node.
template <class Build>
bool SaveBlock(RECFILE file, int32_t node6, uint16_t id, size_t count, size_t entrySize, Build build) {
    // The 0xFF fill carries the meaning of a free record: a build function that returns early
    // leaves its entry erased. Bytes it does not write stay 0xFF in used entries too, and flags
    // are set or cleared in a byte that starts with all bits on.
    std::vector<uint8_t> block(count * entrySize, 0xFF);
    for (size_t k = 0; k < count; ++k) {
        build(k, block.data() + k * entrySize);
    }
    // The node length is 16 bits wide, so count * entrySize must stay below 65536. The largest
    // block here is that of the sequences, 128 * 20 = 2560 bytes.
    return WriteChild(file, node6, id, {block.data(), static_cast<uint16_t>(block.size())});
}

// Reads a whole block; an absent node is 1 (defaults), a short one -1, a full one 0.
int ReadBlock(RECFILE file, const char* path, std::vector<uint8_t>& block) {
    // The caller sizes block beforehand, and that size is the number of bytes demanded from the
    // node. After a result other than 0 the callers do not look at the block.
    const int32_t node = RecTreeFindPath(file, path);
    if (node == 0) {
        return 1;
    }
    return ReadExact(file, node, block.data(), static_cast<int32_t>(block.size())) ? 0 : -1;
}

} // namespace

// ---- encode sequences -------------------------------------------------------------------------------------

void SetFiveToneSequenceDefaults(CMachineData& d) {
    // An inUse of 0xFF counts as free, so erasing the area empties the table before record 0 is
    // filled in.
    std::memset(d.Area(FIVE_TONE_ENCODE_SEQ_TABLE), 0xFF, FIVE_TONE_ENCODE_SEQ_TABLE.size);
    FIVE_TONE_ENCODE_SEQ_INFO* s = Sequence(d, 0);
    SetText(s->codeSequence, sizeof s->codeSequence, "12345");
    s->telephoneDigits[0] = '\0';
    s->telephoneDigitCount = 0;
    s->fiveToneSystem = 0;
    s->preCarrierTime = 14;
    s->firstToneExtension = 0;
    s->signallingType = 0;
    s->inUse = 0;
}

// Bytes 0 to 15 of an entry hold the codes or the telephone form, bytes 16 to 18 three single
// values, and bit 0 of byte 19 tells which form is present. The loader relies on the same offsets.
bool SaveFiveToneSequences(CMachineData& d, RECFILE file, int32_t node6) {
    return SaveBlock(file, node6, 1, FIVE_TONE_ENCODE_SEQ_TABLE.Count(), kFiveToneSequenceEntrySize,
                     [&](size_t k, uint8_t* e) {
                         FIVE_TONE_ENCODE_SEQ_INFO* s = Sequence(d, k);
                         if (s->inUse != 0) {
                             return;
                         }
                         // One form is stored, chosen by signallingType, and the other text of the
                         // record does not reach the file. Byte 19 starts as 0xFF, so it ends as
                         // 0xFE for a code sequence and as 0xFF for telephone digits.
                         if (s->signallingType == 0) {
                             TextToCodes(s->codeSequence, sizeof s->codeSequence, e, 16);
                             PutFlag(e[19], 0, 0);
                         } else {
                             PackTelephoneDigits(s, e);
                             PutFlag(e[19], 0, 1);
                         }
                         e[16] = s->fiveToneSystem;
                         e[17] = s->preCarrierTime;
                         e[18] = s->firstToneExtension;
                     });
}

// The table is not touched until the block has been read in full, so a short node fails the load
// with the earlier records still in place.
LoadResult LoadFiveToneSequences(CMachineData& d, RECFILE file) {
    std::vector<uint8_t> block(FIVE_TONE_ENCODE_SEQ_TABLE.Count() * kFiveToneSequenceEntrySize);
    const int read = ReadBlock(file, "/6/1", block);
    if (read != 0) {
        if (read > 0) {
            SetFiveToneSequenceDefaults(d);
        }
        // True for an absent node, whose defaults are now set, and false for a short one.
        return read > 0;
    }
    for (size_t k = 0; k < FIVE_TONE_ENCODE_SEQ_TABLE.Count(); ++k) {
        const uint8_t* e = block.data() + k * kFiveToneSequenceEntrySize;
        FIVE_TONE_ENCODE_SEQ_INFO* s = Sequence(d, k);
        // A used entry has its system, 0 to 7, in byte 16, so 0xFF there marks a free one. This
        // test must come before the form flag, because an erased byte 19 would read as telephone
        // digits.
        if (e[16] == 0xFF) {
            // Only the mark is written; the other fields of a free record keep what the area held
            // before.
            s->inUse = 1;
            continue;
        }
        s->inUse = 0;
        if (GetFlag(e[19], 0) != 0) {
            // The file keeps a single bit for the form, so any non-zero signallingType comes back
            // as 1.
            s->signallingType = 1;
            UnpackTelephoneDigits(e, s);
        } else {
            s->signallingType = 0;
            CodesToText(e, 16, s->codeSequence, sizeof s->codeSequence);
        }
        s->fiveToneSystem = e[16];
        s->preCarrierTime = e[17];
        s->firstToneExtension = e[18];
    }
    return true;
}

// ---- telegrams --------------------------------------------------------------------------------------------

void SetFiveToneTelegramDefaults(CMachineData& d) {
    std::memset(d.Area(FIVE_TONE_ENCODE_TEL_SETTINGS), 0xFF, FIVE_TONE_ENCODE_TEL_SETTINGS.size);
    FIVE_TONE_ENCODE_TEL_INFO* t = Telegram(d, 0);
    t->sequence[0] = 1;
    t->sequence[1] = 0;
    t->sequence[2] = 0;
    t->carrierHoldTime = 10;
    t->expectAnswer = 0;
    t->telegramResend = 0;
    t->telephoneDialMode = 0;
    t->telephoneSystem = 1;
    t->inUse = 0;
}

// Fills bytes 0 to 6 of each used entry; byte 7 keeps the 0xFF of the block fill.
bool SaveFiveToneTelegrams(CMachineData& d, RECFILE file, int32_t node6) {
    return SaveBlock(file, node6, 2, FIVE_TONE_ENCODE_TEL_SETTINGS.Count(), kFiveToneTelegramEntrySize,
                     [&](size_t k, uint8_t* e) {
                         const FIVE_TONE_ENCODE_TEL_INFO* t = Telegram(d, k);
                         if (t->inUse != 0) {
                             return;
                         }
                         e[0] = t->sequence[0];
                         e[1] = t->sequence[1];
                         e[2] = t->sequence[2];
                         e[3] = t->carrierHoldTime;
                         // The low two bits of expectAnswer share this byte with the resend flag
                         // in bit 2, and bits 3 to 7 stay set. An expectAnswer of 2 with resend on
                         // gives 0xFE.
                         PutBits(e[4], 0, 2, t->expectAnswer);
                         PutFlag(e[4], 2, t->telegramResend);
                         e[5] = t->telephoneDialMode;
                         e[6] = t->telephoneSystem;
                     });
}

LoadResult LoadFiveToneTelegrams(CMachineData& d, RECFILE file) {
    std::vector<uint8_t> block(FIVE_TONE_ENCODE_TEL_SETTINGS.Count() * kFiveToneTelegramEntrySize);
    const int read = ReadBlock(file, "/6/2", block);
    if (read != 0) {
        if (read > 0) {
            SetFiveToneTelegramDefaults(d);
        }
        return read > 0;
    }
    for (size_t k = 0; k < FIVE_TONE_ENCODE_TEL_SETTINGS.Count(); ++k) {
        const uint8_t* e = block.data() + k * kFiveToneTelegramEntrySize;
        FIVE_TONE_ENCODE_TEL_INFO* t = Telegram(d, k);
        // The first sequence number doubles as the free mark, so a used telegram must not have
        // 0xFF in sequence[0], or it comes back as free.
        if (e[0] == 0xFF) {
            t->inUse = 1;
            continue;
        }
        t->inUse = 0;
        t->sequence[0] = e[0];
        t->sequence[1] = e[1];
        t->sequence[2] = e[2];
        t->carrierHoldTime = e[3];
        t->expectAnswer = GetBits(e[4], 0, 2);
        t->telegramResend = GetFlag(e[4], 2);
        t->telephoneDialMode = e[5];
        t->telephoneSystem = e[6];
    }
    return true;
}

// ---- decode definitions -----------------------------------------------------------------------------------

void SetFiveToneDecodeDefaults(CMachineData& d) {
    std::memset(d.Area(FIVE_TONE_DECODE_TABLE), 0xFF, FIVE_TONE_DECODE_TABLE.size);
    FIVE_TONE_DECODE_INFO* f = Decode(d, 0);
    f->decodeType = 0;
    f->sequenceCount = 0;
    f->individualCallAlertTone = 1;
    f->groupCallAlertTone = 1;
    f->missedCallAlertTone = 1;
    f->missedCallIndicator = 1;
    f->decodeIndicator = 1;
    f->externalAlarm = 1;
    f->autoResetStart = 1;
    f->callAnswerTimer = 1;
    f->callBack = 1;
    f->telegramFirstToneLength = 0;
    f->autoAnswer = 0;
    f->callForwardAnswer = 0;
    f->matchingEncodeTelegram = 0;
    f->decodeOutputControl = 0;
    f->fiveToneSystem = 0;
    SetText(f->sequence[0], 65, "12345");
    SetText(f->sequence[1], 65, "");
    SetText(f->sequence[2], 65, "");
    // The erase above left these bytes at 0xFF, and saving stores any non-zero byte as a set bit,
    // so they are cleared to start with no digit marked.
    std::memset(f->groupDigits, 0, sizeof f->groupDigits);
    f->inUse = 0;
}

// Byte 0 is the type, bytes 1 and 2 hold packed fields, 3 to 8 single values, 12 to 59 three
// sequences of 16 codes and 60 to 65 three masks of 16 bits. Bytes 9 to 11, 66 and 67 are not
// written and stay 0xFF.
bool SaveFiveToneDecodes(CMachineData& d, RECFILE file, int32_t node6) {
    return SaveBlock(file, node6, 3, FIVE_TONE_DECODE_TABLE.Count(), kFiveToneDecodeEntrySize,
                     [&](size_t k, uint8_t* e) {
                         FIVE_TONE_DECODE_INFO* f = Decode(d, k);
                         if (f->inUse != 0) {
                             return;
                         }
                         e[0] = f->decodeType;
                         PutBits(e[1], 0, 2, f->sequenceCount);
                         // The order matters: position b goes to bit 2 + b, and the loader reads
                         // the same bits by number. A sequenceCount of 1 with every flag but
                         // externalAlarm set makes byte 1 0x7D.
                         const uint8_t flags1[6] = {f->individualCallAlertTone, f->groupCallAlertTone,
                                                    f->missedCallAlertTone,     f->missedCallIndicator,
                                                    f->decodeIndicator,         f->externalAlarm};
                         for (int b = 0; b < 6; ++b) {
                             PutFlag(e[1], 2 + b, flags1[b]);
                         }
                         PutFlag(e[2], 0, f->autoResetStart);
                         PutFlag(e[2], 1, f->callAnswerTimer);
                         PutFlag(e[2], 2, f->callBack);
                         e[3] = f->telegramFirstToneLength;
                         e[4] = f->autoAnswer;
                         e[5] = f->callForwardAnswer;
                         e[6] = f->matchingEncodeTelegram;
                         e[7] = f->decodeOutputControl;
                         e[8] = f->fiveToneSystem;
                         for (int s = 0; s < 3; ++s) {
                             // The three code fields start at bytes 12, 28 and 44.
                             TextToCodes(f->sequence[s], 65, e + 12 + 16 * s, 16);
                             for (int p = 0; p < 16; ++p) {
                                 // Each sequence has two mask bytes with position 0 in the lowest
                                 // bit: s = 1 and p = 9 land in byte 60 + 2 + 1 = 63, bit 1.
                                 PutFlag(e[60 + 2 * s + p / 8], p % 8, f->groupDigits[s][p]);
                             }
                         }
                     });
}

LoadResult LoadFiveToneDecodes(CMachineData& d, RECFILE file) {
    std::vector<uint8_t> block(FIVE_TONE_DECODE_TABLE.Count() * kFiveToneDecodeEntrySize);
    const int read = ReadBlock(file, "/6/3", block);
    if (read != 0) {
        if (read > 0) {
            SetFiveToneDecodeDefaults(d);
        }
        return read > 0;
    }
    for (size_t k = 0; k < FIVE_TONE_DECODE_TABLE.Count(); ++k) {
        const uint8_t* e = block.data() + k * kFiveToneDecodeEntrySize;
        FIVE_TONE_DECODE_INFO* f = Decode(d, k);
        // The free mark is looked for in the system byte, not in byte 0 as for telegrams, so a
        // used definition must not have a fiveToneSystem of 0xFF.
        if (e[8] == 0xFF) {
            f->inUse = 1;
            continue;
        }
        f->inUse = 0;
        f->decodeType = e[0];
        f->sequenceCount = GetBits(e[1], 0, 2);
        f->individualCallAlertTone = GetFlag(e[1], 2);
        f->groupCallAlertTone = GetFlag(e[1], 3);
        f->missedCallAlertTone = GetFlag(e[1], 4);
        f->missedCallIndicator = GetFlag(e[1], 5);
        f->decodeIndicator = GetFlag(e[1], 6);
        f->externalAlarm = GetFlag(e[1], 7);
        f->autoResetStart = GetFlag(e[2], 0);
        f->callAnswerTimer = GetFlag(e[2], 1);
        f->callBack = GetFlag(e[2], 2);
        f->telegramFirstToneLength = e[3];
        f->autoAnswer = e[4];
        f->callForwardAnswer = e[5];
        f->matchingEncodeTelegram = e[6];
        f->decodeOutputControl = e[7];
        f->fiveToneSystem = e[8];
        for (int s = 0; s < 3; ++s) {
            CodesToText(e + 12 + 16 * s, 16, f->sequence[s], 65);
            for (int p = 0; p < 16; ++p) {
                f->groupDigits[s][p] = GetFlag(e[60 + 2 * s + p / 8], p % 8);
            }
        }
    }
    return true;
}

// ---- automatic acknowledgements ---------------------------------------------------------------------------

void SetFiveToneAutoAckDefaults(CMachineData& d) {
    std::memset(d.Area(FIVE_TONE_AUTO_ACK_TABLE), 0xFF, FIVE_TONE_AUTO_ACK_TABLE.size);
    FIVE_TONE_AUTO_ACK_INFO* a = AutoAck(d, 0);
    a->answerTelegram = 1;
    a->answerDelay = 0;
    a->replyChannel = 0;
    a->channelIdle = 0;
    a->sidetone = 1;
    a->transmitIndicator = 1;
    a->inUse = 0;
}

// Writes the first five bytes of each used entry; the last three stay 0xFF.
bool SaveFiveToneAutoAcks(CMachineData& d, RECFILE file, int32_t node6) {
    return SaveBlock(file, node6, 4, FIVE_TONE_AUTO_ACK_TABLE.Count(), kFiveToneAutoAckEntrySize,
                     [&](size_t k, uint8_t* e) {
                         const FIVE_TONE_AUTO_ACK_INFO* a = AutoAck(d, k);
                         if (a->inUse != 0) {
                             return;
                         }
                         e[0] = a->answerTelegram;
                         e[1] = a->answerDelay;
                         e[2] = a->replyChannel;
                         e[3] = a->channelIdle; // the byte after the reply channel goes with it as one u16
                         // The three flags go into an erased byte, so with channelIdle off and the
                         // two others on it ends as 0xFE.
                         PutFlag(e[4], 0, a->channelIdle);
                         PutFlag(e[4], 1, a->sidetone);
                         PutFlag(e[4], 2, a->transmitIndicator);
                     });
}

LoadResult LoadFiveToneAutoAcks(CMachineData& d, RECFILE file) {
    std::vector<uint8_t> block(FIVE_TONE_AUTO_ACK_TABLE.Count() * kFiveToneAutoAckEntrySize);
    const int32_t node = RecTreeFindPath(file, "/6/4");
    if (node == 0) {
        SetFiveToneAutoAckDefaults(d);
        return true;
    }
    // Unlike in the loaders above, the table is erased before the read. Free records then need no
    // mark of their own, and a short node leaves the table empty as well as failing the load.
    std::memset(d.Area(FIVE_TONE_AUTO_ACK_TABLE), 0xFF, FIVE_TONE_AUTO_ACK_TABLE.size);
    if (!ReadExact(file, node, block.data(), static_cast<int32_t>(block.size()))) {
        return false;
    }
    for (size_t k = 0; k < FIVE_TONE_AUTO_ACK_TABLE.Count(); ++k) {
        const uint8_t* e = block.data() + k * kFiveToneAutoAckEntrySize;
        // Only an erased telegram byte marks a free record: the page offers every telegram up to 64.
        if (e[0] == 0xFF) {
            continue;
        }
        FIVE_TONE_AUTO_ACK_INFO* a = AutoAck(d, k);
        a->answerTelegram = e[0];
        a->answerDelay = e[1];
        a->replyChannel = e[2];
        // Taken from the flag bit; byte 3, which saving fills from the same field, is not read.
        a->channelIdle = GetFlag(e[4], 0);
        a->sidetone = GetFlag(e[4], 1);
        a->transmitIndicator = GetFlag(e[4], 2);
        // The erase left inUse at 0xFF, so without this the loaded record would count as free.
        a->inUse = 0;
    }
    return true;
}

// Hands over the functions of each table in the order defaults, load, save. A table's three
// functions belong together, since its loader and its saver share one entry layout and one node.
VORL_CODEPLUG_FAMILY(FiveTone) {
    RegisterCodeplugFamily(CodeplugStep::FiveToneEncodeSequences,
                           {&SetFiveToneSequenceDefaults, &LoadFiveToneSequences, &SaveFiveToneSequences});
    RegisterCodeplugFamily(CodeplugStep::FiveToneTelegrams,
                           {&SetFiveToneTelegramDefaults, &LoadFiveToneTelegrams, &SaveFiveToneTelegrams});
    RegisterCodeplugFamily(CodeplugStep::FiveToneDecode,
                           {&SetFiveToneDecodeDefaults, &LoadFiveToneDecodes, &SaveFiveToneDecodes});
    RegisterCodeplugFamily(CodeplugStep::FiveToneAutoAck,
                           {&SetFiveToneAutoAckDefaults, &LoadFiveToneAutoAcks, &SaveFiveToneAutoAcks});
}
