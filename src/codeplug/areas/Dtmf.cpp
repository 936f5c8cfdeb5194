/*
 * Converts the DTMF systems, calls and decode entries between the in-memory tables and the nodes
 * under /17, and derives the call index /18 from three call tables. A slot is occupied when its
 * inUse is 0, so filling a table with 0xFF frees all its slots. Systems and calls are written as
 * lists of the occupied slots with the number inside the record, whereas decode entries form one
 * fixed block in which the position identifies the entry. A load falls back to the defaults when
 * its node is absent or the data version is too old. The functions reach the rest of the program
 * through the registrations at the end.
 */
#include "codeplug/areas/Dtmf.h"

#include "codeplug/CodeplugFamilies.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/AreaKit.h"
#include "codeplug/areas/Mdc.h"
#include "codeplug/areas/TwoTone.h"
#include "common/UfApp.h"

#include <span>
#include <string_view>

using namespace areakit;

namespace {

// These accessors return a pointer into the table itself, so writing through it changes the
// machine data directly.
constexpr auto System = TableRecord<DTMF_SYSTEM_INFO, DTMF_SYSTEM_TABLE>;
constexpr auto Call = TableRecord<DTMF_CALL_INFO, DTMF_CALL_TABLE>;
constexpr auto Decode = TableRecord<DTMF_DECODE_INFO, DTMF_DECODE_TABLE>;

// The keys of a text field as DtmfDigit bytes in a stored field of size bytes (at most size keys; an empty
// text leaves the field erased).
void KeysToDigits(const char* text, size_t textSize, uint8_t* digits, size_t size) {
    // strnlen stops at the end of the field, so a text that fills its array without a terminator
    // is not read past its end.
    CUfApp::DtmfTextToDigits(std::string_view(text, strnlen(text, textSize)),
                             std::span<uint8_t>(digits, size));
}

// The text of count stored digits into a text field. The count comes from the file: it is held to the stored
// field and to what the text field can carry. Returns the count used.
uint8_t DigitsToKeys(const uint8_t* digits, size_t stored, uint8_t count, char* text, size_t textSize) {
    // One place is kept back for the terminator. With 8 stored digits and a 17-character field, a
    // count of 5 stays 5 and an erased count of 0xFF becomes 8.
    const size_t n = std::min<size_t>({count, stored, textSize - 1});
    CUfApp::DtmfDigitsToText(std::span<const uint8_t>(digits, n), std::span<char>(text, textSize));
    // Callers store this held count instead of the byte from the file, which keeps the length
    // field in line with the text.
    return static_cast<uint8_t>(n);
}

} // namespace

// ---- systems ----------------------------------------------------------------------------------------------

void SetDtmfSystemDefaults(CMachineData& d) {
    // The fill marks the slots as free, because a free slot is one whose inUse is not 0. Only
    // system 1 is then set up, so a fresh codeplug has one system and seven free slots.
    std::memset(d.Area(DTMF_SYSTEM_TABLE), 0xFF, DTMF_SYSTEM_TABLE.size);
    DTMF_SYSTEM_INFO* s = System(d, 0);
    s->digitDuration = 30;
    s->digitInterval = 30;
    s->firstDigitDelay = 100;
    s->firstDigitAddedTime = 1;
    s->starHashAddedTime = 1;
    s->holdTime = 4;
    s->pauseTime = 1;
    s->sidetone = 1;
    s->shortBeep = 0;
    s->pttId = 0;
    s->dialId = 0;
    s->onlineCodeLength = 0;
    s->offlineCodeLength = 0;
    s->groupCode = 0xFF;
    s->calledIdSeparator = 0xFF;
    s->callingIdSeparator = 0xFF;
    s->messageSeparator = 0xFF;
    s->endCode = 0xFF;
    s->autoResetTime = 10;
    s->autoResetType = 1;
    s->nextSequenceDecodeTime = 15;
    s->onlineCode[0] = '\0';
    s->offlineCode[0] = '\0';
    s->systemNumber = 1;
    s->inUse = 0;
}

bool SaveDtmfSystems(CMachineData& d, RECFILE file, int32_t node17) {
    const auto used =
        IndexesWhere(DTMF_SYSTEM_TABLE.Count(), [&](size_t i) { return System(d, i)->inUse == 0; });
    // The list holds just the occupied slots, so a record's place in the file says nothing about
    // its slot. The number in byte 35 carries that.
    return WriteListNode(file, node17, 1, used, kDtmfSystemRecordSize, [&](size_t i, uint8_t* r) {
        // Not const, unlike the record pointers in the other savers here: this save also alters
        // the live table, so a short beep read from a file is gone from memory afterwards.
        DTMF_SYSTEM_INFO* s = System(d, i);
        s->shortBeep = 0; // every save clears the short beep
        Put16(r, s->digitDuration);
        Put16(r + 2, s->digitInterval);
        Put16(r + 4, s->firstDigitDelay);
        // Three values share byte 6: two bits, two bits, then three bits from bit 4. The defaults
        // 1, 1 and 4 give 1 + 4 + 64, or 0x45, in the low seven bits. A value wider than its bits
        // cannot survive a reload.
        PutBits(r[6], 0, 2, s->firstDigitAddedTime);
        PutBits(r[6], 2, 2, s->starHashAddedTime);
        PutBits(r[6], 4, 3, s->holdTime);
        r[7] = s->pauseTime;
        PutFlag(r[8], 0, s->sidetone);
        PutFlag(r[8], 1, 0);
        PutBits(r[8], 2, 2, s->pttId);
        PutFlag(r[8], 4, s->dialId);
        r[9] = s->onlineCodeLength;
        r[10] = s->offlineCodeLength;
        r[11] = s->groupCode;
        r[12] = s->calledIdSeparator;
        r[13] = s->callingIdSeparator;
        r[14] = s->messageSeparator;
        r[15] = s->endCode;
        r[16] = s->autoResetTime;
        PutBits(r[17], 0, 2, s->autoResetType);
        r[18] = s->nextSequenceDecodeTime;
        // The text field has room for 16 keys but the record for 8, so keys after the eighth are
        // not saved.
        KeysToDigits(s->onlineCode, sizeof s->onlineCode, r + 19, 8);
        KeysToDigits(s->offlineCode, sizeof s->offlineCode, r + 27, 8);
        // The number is taken from the slot index and not from systemNumber, so a stale
        // systemNumber cannot move a system on the next load.
        r[35] = SavedNumber(i);
    });
}

LoadResult LoadDtmfSystems(CMachineData& d, RECFILE file) {
    // Data versions below 165 are handled as if the node were absent, without looking for it.
    const int32_t node = g_nDataVersion < 165 ? 0 : RecTreeFindPath(file, "/17/1");
    if (node == 0) {
        SetDtmfSystemDefaults(d);
        return true;
    }
    // A list without a written system is an empty table.
    std::memset(d.Area(DTMF_SYSTEM_TABLE), 0xFF, DTMF_SYSTEM_TABLE.size);
    uint8_t r[kDtmfSystemRecordSize];
    RecordNumbers numbers(2816_txt, 8);
    for (int32_t child : DataChildren(file, node, DTMF_SYSTEM_TABLE.Count())) {
        // The table has already been cleared here, so a failure leaves the systems read so far in
        // place and the other slots free.
        if (!ReadExact(file, child, r, sizeof r)) {
            return false;
        }
        // The number in the record picks the slot. If it is refused, the load ends with the
        // refusal from numbers, which is a different result from the plain false of a failed read.
        DTMF_SYSTEM_INFO* s = PlacedRecord<DTMF_SYSTEM_INFO>(d, DTMF_SYSTEM_TABLE, numbers, r[35]);
        if (s == nullptr) {
            return numbers.Refusal();
        }
        s->digitDuration = Get16(r);
        s->digitInterval = Get16(r + 2);
        s->firstDigitDelay = Get16(r + 4);
        s->firstDigitAddedTime = GetBits(r[6], 0, 2);
        s->starHashAddedTime = GetBits(r[6], 2, 2);
        s->holdTime = GetBits(r[6], 4, 3);
        s->pauseTime = r[7];
        s->sidetone = GetFlag(r[8], 0);
        s->shortBeep = GetFlag(r[8], 1);
        s->pttId = GetBits(r[8], 2, 2);
        s->dialId = GetFlag(r[8], 4);
        s->groupCode = r[11];
        s->calledIdSeparator = r[12];
        s->callingIdSeparator = r[13];
        s->messageSeparator = r[14];
        s->endCode = r[15];
        s->autoResetTime = r[16];
        s->autoResetType = GetBits(r[17], 0, 2);
        s->nextSequenceDecodeTime = r[18];
        // The lengths in bytes 9 and 10 are read here, out of byte order, because they have to be
        // limited together with the digits they describe.
        s->onlineCodeLength = DigitsToKeys(r + 19, 8, r[9], s->onlineCode, sizeof s->onlineCode);
        s->offlineCodeLength = DigitsToKeys(r + 27, 8, r[10], s->offlineCode, sizeof s->offlineCode);
        s->systemNumber = r[35];
        s->inUse = 0;
    }
    return true;
}

// ---- calls ------------------------------------------------------------------------------------------------

void SetDtmfCallDefaults(CMachineData& d) {
    std::memset(d.Area(DTMF_CALL_TABLE), 0xFF, DTMF_CALL_TABLE.size);
    DTMF_CALL_INFO* c = Call(d, 0);
    c->dtmfSystem = 1;
    c->toneStrip = 0;
    c->transmitChannel = 0;
    // The text and digitCount are stored separately and the save does not derive one from the
    // other, so both must be set together.
    SetText(c->dtmfNumber, sizeof c->dtmfNumber, "12345");
    c->digitCount = 5;
    SetName(c->alias, 17, u"Call List1", TextFiller(DTMF_CALL_TABLE));
    c->number = 1;
    c->inUse = 0;
}

bool SaveDtmfCalls(CMachineData& d, RECFILE file, int32_t node17) {
    const auto used = IndexesWhere(DTMF_CALL_TABLE.Count(), [&](size_t i) { return Call(d, i)->inUse == 0; });
    const bool ok = WriteListNode(file, node17, 2, used, kDtmfCallRecordSize, [&](size_t i, uint8_t* r) {
        const DTMF_CALL_INFO* c = Call(d, i);
        PutBits(r[0], 0, 4, c->dtmfSystem);
        // Bit 4 is written as 1 for each saved call, and the load does not read it back.
        PutFlag(r[0], 4, 1);
        PutFlag(r[0], 5, c->toneStrip);
        Put16(r + 2, c->transmitChannel);
        KeysToDigits(c->dtmfNumber, sizeof c->dtmfNumber, r + 4, 16);
        r[20] = c->digitCount;
        // Call numbers go up to 512 and need two bytes, where a system number fits in one.
        Put16(r + 22, SavedNumber<uint16_t>(i));
        // The alias has 17 UTF-16 units in memory, and the file takes the first 16 of them, 32
        // bytes, without the final terminator unit.
        std::memcpy(r + 24, c->alias, 32);
    });
    if (!ok) {
        return false;
    }
    // One bit per call: 64 bytes make 512 bits, which matches the table, so a larger table would
    // need a larger bitmap. It is built from the same index list as the records, which keeps nodes
    // 2 and 5 in agreement. The load rebuilds the table from node 2 alone.
    uint8_t bitmap[64] = {};
    for (size_t i : used) {
        MarkBitmap(bitmap, i);
    }
    return WriteChild(file, node17, 5, {bitmap, sizeof bitmap});
}

LoadResult LoadDtmfCalls(CMachineData& d, RECFILE file) {
    const int32_t node = g_nDataVersion < 165 ? 0 : RecTreeFindPath(file, "/17/2");
    if (node == 0) {
        SetDtmfCallDefaults(d);
        return true;
    }
    // Clearing happens only once the node is known to exist. A present but empty list therefore
    // gives an empty table, while an absent one gives the default call.
    std::memset(d.Area(DTMF_CALL_TABLE), 0xFF, DTMF_CALL_TABLE.size);
    uint8_t r[kDtmfCallRecordSize];
    RecordNumbers numbers(5401_txt, 512);
    for (int32_t child : DataChildren(file, node, DTMF_CALL_TABLE.Count())) {
        if (!ReadExact(file, child, r, sizeof r)) {
            return false;
        }
        const uint16_t number = Get16(r + 22);
        DTMF_CALL_INFO* c = PlacedRecord<DTMF_CALL_INFO>(d, DTMF_CALL_TABLE, numbers, number);
        if (c == nullptr) {
            return numbers.Refusal();
        }
        c->dtmfSystem = GetBits(r[0], 0, 4);
        c->toneStrip = GetFlag(r[0], 5);
        c->transmitChannel = Get16(r + 2);
        c->digitCount = DigitsToKeys(r + 4, 16, r[20], c->dtmfNumber, sizeof c->dtmfNumber);
        c->number = number;
        LoadName(c->alias, 17, r + 24, 32);
        c->inUse = 0;
    }
    return true;
}

// ---- decode entries ---------------------------------------------------------------------------------------

void SetDtmfDecodeDefaults(CMachineData& d) {
    std::memset(d.Area(DTMF_DECODE_TABLE), 0xFF, DTMF_DECODE_TABLE.size);
    DTMF_DECODE_INFO* e = Decode(d, 0);
    e->digitCount = 5;
    SetText(e->dtmfNumber, sizeof e->dtmfNumber, "12345");
    e->responseMode = 2;
    e->alertTone = 0;
    e->autoAnswer = 0;
    e->autoAnswerDelay = 0;
    e->decodeIndicator = 0;
    e->alertToneAutoReset = 1;
    e->idleAutoAnswer = 0;
    e->inUse = 0;
}

bool SaveDtmfDecodes(CMachineData& d, RECFILE file, int32_t node17) {
    // The block covers free entries too: 16 entries of 32 bytes make 512 bytes. Skipped entries
    // keep the 0xFF fill, and the loader recognises them by it.
    std::vector<uint8_t> block(DTMF_DECODE_TABLE.Count() * kDtmfDecodeEntrySize, 0xFF);
    for (size_t k = 0; k < DTMF_DECODE_TABLE.Count(); ++k) {
        const DTMF_DECODE_INFO* e = Decode(d, k);
        if (e->inUse != 0) {
            continue;
        }
        uint8_t* r = block.data() + k * kDtmfDecodeEntrySize;
        r[0] = e->digitCount;
        r[7] = e->responseMode;
        // This byte also tells the loader whether the entry is occupied, so alertTone has to stay
        // within 0..8 for the entry to survive a reload.
        r[9] = e->alertTone;
        Put16(r + 10, e->autoAnswer);
        r[12] = e->autoAnswerDelay;
        PutFlag(r[13], 0, e->decodeIndicator);
        PutFlag(r[13], 1, e->alertToneAutoReset);
        PutFlag(r[13], 2, e->idleAutoAnswer);
        KeysToDigits(e->dtmfNumber, sizeof e->dtmfNumber, r + 16, 16);
    }
    return WriteChild(file, node17, 3, {block.data(), static_cast<uint16_t>(block.size())});
}

LoadResult LoadDtmfDecodes(CMachineData& d, RECFILE file) {
    const int32_t node = g_nDataVersion < 155 ? 0 : RecTreeFindPath(file, "/17/3");
    if (node == 0) {
        SetDtmfDecodeDefaults(d);
        return true;
    }
    std::vector<uint8_t> block(DTMF_DECODE_TABLE.Count() * kDtmfDecodeEntrySize);
    // The whole block is read before the table is cleared, so a failed read leaves the old entries
    // untouched, unlike the system and call loads.
    if (!ReadExact(file, node, block.data(), static_cast<int32_t>(block.size()))) {
        return false;
    }
    std::memset(d.Area(DTMF_DECODE_TABLE), 0xFF, DTMF_DECODE_TABLE.size);
    for (size_t k = 0; k < DTMF_DECODE_TABLE.Count(); ++k) {
        const uint8_t* r = block.data() + k * kDtmfDecodeEntrySize;
        // The file has no separate in-use flag. A free entry was saved as 0xFF, and 255 is above
        // the limit of 8.
        if (r[9] > 8) {
            continue; // free entry
        }
        DTMF_DECODE_INFO* e = Decode(d, k);
        e->responseMode = r[7];
        e->alertTone = r[9];
        // In data versions below 171 these two bytes are not taken as a setting, and the value
        // becomes 0.
        e->autoAnswer = g_nDataVersion < 171 ? 0 : Get16(r + 10);
        e->autoAnswerDelay = r[12];
        e->decodeIndicator = GetFlag(r[13], 0);
        e->alertToneAutoReset = GetFlag(r[13], 1);
        e->idleAutoAnswer = GetFlag(r[13], 2);
        e->digitCount = DigitsToKeys(r + 16, 16, r[0], e->dtmfNumber, sizeof e->dtmfNumber);
        e->inUse = 0;
    }
    return true;
}

// ---- call index -------------------------------------------------------------------------------------------

bool SaveCallIndex(CMachineData& d, RECFILE file, int32_t root) {
    // Entries are packed from the front in the order MDC, two-tone, DTMF, and the unused tail
    // stays 0xFF.
    std::vector<uint8_t> block(kCallIndexEntries * 4, 0xFF);
    size_t next = 0;
    // Byte 0 takes the type, bytes 2 and 3 the number, and byte 1 keeps its 0xFF. next only moves
    // forward, so the three tables together must not yield more than 1536 entries, which is 512
    // each.
    const auto add = [&](uint8_t type, uint16_t number) {
        uint8_t* e = block.data() + 4 * next++;
        e[0] = type;
        Put16(e + 2, number);
    };
    for (size_t i = 0; i < MDC_CALL_TABLE.Count(); ++i) {
        const uint16_t n = d.At<MDC_CALL_INFO>(MDC_CALL_TABLE.Record(i))->number;
        // The range check doubles as the test for an occupied record: an erased number reads
        // 0xFFFF and is passed over.
        if (n >= 1 && n <= 512) {
            add(3, n);
        }
    }
    for (size_t i = 0; i < TWO_TONE_CONTACT_TABLE.Count(); ++i) {
        const uint16_t n = d.At<TWO_TONE_CONTACT_INFO>(TWO_TONE_CONTACT_TABLE.Record(i))->number;
        if (n >= 1 && n <= 512) {
            add(1, n);
        }
    }
    for (size_t i = 0; i < DTMF_CALL_TABLE.Count(); ++i) {
        if (Call(d, i)->inUse == 0) {
            // The number follows from the slot, so the call in slot 0 is indexed as type 2, number
            // 1.
            add(2, static_cast<uint16_t>(i + 1));
        }
    }
    return WriteChild(file, root, 18, {block.data(), static_cast<uint16_t>(block.size())});
}

VORL_CODEPLUG_FAMILY(Dtmf) {
    RegisterCodeplugFamily(CodeplugStep::DtmfSystems,
                           {&SetDtmfSystemDefaults, &LoadDtmfSystems, &SaveDtmfSystems});
    RegisterCodeplugFamily(CodeplugStep::DtmfCalls, {&SetDtmfCallDefaults, &LoadDtmfCalls, &SaveDtmfCalls});
    RegisterCodeplugFamily(CodeplugStep::DtmfDecode,
                           {&SetDtmfDecodeDefaults, &LoadDtmfDecodes, &SaveDtmfDecodes});
    // The index has neither defaults nor a load because it holds nothing of its own and is rebuilt
    // from the three tables on each save.
    RegisterCodeplugFamily(CodeplugStep::CallIndex, {nullptr, nullptr, &SaveCallIndex});
}
