/*
 * Saves, loads and resets the five-tone systems, the user-defined systems, the contacts and the
 * status messages, and writes three nodes of constant content. Systems, contacts and status
 * messages are stored as lists with one record per used slot, so a record carries its number and
 * loading places it by that number. User-defined systems sit at fixed paths and have no free
 * state. The list loaders erase their table before placing records, so a slot without a record
 * stays free, and a failure part-way keeps the records placed so far.
 */
#include "codeplug/areas/FiveToneSystems.h"

#include "codeplug/CodeplugFamilies.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/AreaKit.h"
#include "codeplug/areas/FiveToneCodes.h"
#include "common/UfApp.h"

#include <span>

using namespace areakit;
using namespace fivetone;

namespace {

// Accessors that take the machine data and a 0-based index and give a pointer to the record in the
// image.
constexpr auto System = TableRecord<FIVE_TONE_SYSTEM_INFO, FIVE_TONE_SYSTEM_TABLE>;
constexpr auto Options = TableRecord<FIVE_TONE_OPTIONS_INFO, FIVE_TONE_OPTIONS>;
constexpr auto Contact = TableRecord<FIVE_TONE_CONTACT_INFO, FIVE_TONE_CONTACT_TABLE>;
constexpr auto Status = TableRecord<FIVE_TONE_STATUS_INFO, FIVE_TONE_STATUS_TABLE>;
// A contact counts as used through its number alone: 1 to 512 is used, while 0 and the 0xFFFF of
// an erased record are free.
bool ContactHeld(CMachineData& d, size_t i) {
    const uint16_t n = Contact(d, i)->number;
    return n >= 1 && n <= 512;
}

// Default tones, copied by position into toneFrequency, so their order has to stay as it is
// although the values do not rise steadily.
constexpr uint16_t kUserToneFrequencies[16] = {815,  882,  954,  1032, 1117, 1209, 1308, 1415,
                                               1531, 1657, 1939, 2270, 2098, 2457, 1792, 2750};

} // namespace

// ---- systems ----------------------------------------------------------------------------------------------

void SetFiveToneSystemDefaults(CMachineData& d) {
    // Erasing frees all systems, since a used one has an inUse of 0.
    std::memset(d.Area(FIVE_TONE_SYSTEM_TABLE), 0xFF, FIVE_TONE_SYSTEM_TABLE.size);
    FIVE_TONE_SYSTEM_INFO* s = System(d, 0);
    s->toneStandard = 0;
    s->repeatTone = 14;
    s->groupCallTone = 10;
    s->tone1DecodeEnable = 0;
    s->tone2DecodeEnable = 0;
    s->tone1DecodeMinTime = 1;
    s->tone1DecodeMaxTime = 12;
    s->tone1EncodeFrequency = 2700;
    s->tone1EncodeTime = 10;
    s->tone2DecodeMinTime = 1;
    s->tone2DecodeMaxTime = 12;
    s->tone2EncodeFrequency = 2700;
    s->tone2EncodeTime = 10;
    s->systemNumber = 1;
    s->inUse = 0;
}

bool SaveFiveToneSystems(CMachineData& d, RECFILE file, int32_t node6) {
    const auto used =
        IndexesWhere(FIVE_TONE_SYSTEM_TABLE.Count(), [&](size_t i) { return System(d, i)->inUse == 0; });
    return WriteListNode(file, node6, 5, used, kFiveToneSystemRecordSize, [&](size_t i, uint8_t* r) {
        const FIVE_TONE_SYSTEM_INFO* s = System(d, i);
        r[0] = s->toneStandard;
        // Two four-bit values share byte 1, with repeatTone in the low half. The defaults 14 and
        // 10 give 0xAE; a value above 15 would lose its upper bits.
        PutBits(r[1], 0, 4, s->repeatTone);
        PutBits(r[1], 4, 4, s->groupCallTone);
        PutFlag(r[2], 0, s->tone1DecodeEnable);
        PutFlag(r[2], 1, s->tone2DecodeEnable);
        // The array order fixes the file order: word w lies at byte 4 + 2 * w, so
        // tone2EncodeFrequency with w = 6 is at byte 16, where the loader expects it.
        const uint16_t words[8] = {s->tone1DecodeMinTime,   s->tone1DecodeMaxTime, s->tone1EncodeFrequency,
                                   s->tone1EncodeTime,      s->tone2DecodeMinTime, s->tone2DecodeMaxTime,
                                   s->tone2EncodeFrequency, s->tone2EncodeTime};
        for (int w = 0; w < 8; ++w) {
            Put16(r + 4 + 2 * w, words[w]);
        }
        // The number comes from the slot position, not from systemNumber, and loading uses it to
        // find the slot again.
        r[20] = SavedNumber(i);
    });
}

LoadResult LoadFiveToneSystems(CMachineData& d, RECFILE file) {
    const int32_t node = RecTreeFindPath(file, "/6/5");
    if (node == 0) {
        SetFiveToneSystemDefaults(d);
        return true;
    }
    // A list without a written system is an empty table.
    std::memset(d.Area(FIVE_TONE_SYSTEM_TABLE), 0xFF, FIVE_TONE_SYSTEM_TABLE.size);
    uint8_t r[kFiveToneSystemRecordSize];
    RecordNumbers numbers(4865_txt, 8);
    for (int32_t child : DataChildren(file, node, FIVE_TONE_SYSTEM_TABLE.Count())) {
        if (!ReadExact(file, child, r, sizeof r)) {
            return false;
        }
        FIVE_TONE_SYSTEM_INFO* s =
            PlacedRecord<FIVE_TONE_SYSTEM_INFO>(d, FIVE_TONE_SYSTEM_TABLE, numbers, r[20]);
        // A null record means the number was not accepted. The load ends with the result that
        // numbers supplies, and systems placed earlier stay in the table.
        if (s == nullptr) {
            return numbers.Refusal();
        }
        s->toneStandard = r[0];
        s->repeatTone = GetBits(r[1], 0, 4);
        s->groupCallTone = GetBits(r[1], 4, 4);
        s->tone1DecodeEnable = GetFlag(r[2], 0);
        s->tone2DecodeEnable = GetFlag(r[2], 1);
        s->tone1DecodeMinTime = Get16(r + 4);
        s->tone1DecodeMaxTime = Get16(r + 6);
        s->tone1EncodeFrequency = Get16(r + 8);
        s->tone1EncodeTime = Get16(r + 10);
        s->tone2DecodeMinTime = Get16(r + 12);
        s->tone2DecodeMaxTime = Get16(r + 14);
        s->tone2EncodeFrequency = Get16(r + 16);
        s->tone2EncodeTime = Get16(r + 18);
        s->systemNumber = r[20];
        // The erase left 0xFF here, which would make the loaded system count as free.
        s->inUse = 0;
    }
    return true;
}

// ---- user-defined systems ---------------------------------------------------------------------------------

void SetFiveToneOptionDefaults(CMachineData& d) {
    // Every record gets the same values; with no free state there is nothing to erase first.
    for (size_t i = 0; i < FIVE_TONE_OPTIONS.Count(); ++i) {
        FIVE_TONE_OPTIONS_INFO* o = Options(d, i);
        o->encodeToneDuration = 7;
        o->minDecodeTime = 1;
        o->maxDecodeTime = 12;
        for (int t = 0; t < 16; ++t) {
            o->toneFrequency[t] = kUserToneFrequencies[t];
        }
    }
}

bool SaveFiveToneOptions(CMachineData& d, RECFILE file, int32_t node6) {
    // The parent carries no data of its own, and its children are numbered from 1, so record 0
    // becomes /6/6/1.
    const int32_t group = CreateChild(file, node6, 6, 0, 2);
    if (group == 0) {
        return false;
    }
    for (size_t i = 0; i < FIVE_TONE_OPTIONS.Count(); ++i) {
        const FIVE_TONE_OPTIONS_INFO* o = Options(d, i);
        uint8_t r[kFiveToneUserSystemRecordSize];
        // Bytes 6 and 7 are not set below and go out as 0xFF. The tones start at byte 8, which
        // puts the last one at 8 + 2 * 15 = 38.
        std::memset(r, 0xFF, sizeof r);
        Put16(r, o->encodeToneDuration);
        Put16(r + 2, o->minDecodeTime);
        Put16(r + 4, o->maxDecodeTime);
        for (int t = 0; t < 16; ++t) {
            Put16(r + 8 + 2 * t, o->toneFrequency[t]);
        }
        if (!WriteChild(file, group, static_cast<uint16_t>(i + 1), {r, sizeof r})) {
            return false;
        }
    }
    return true;
}

LoadResult LoadFiveToneOptions(CMachineData& d, RECFILE file) {
    const char* paths[2] = {"/6/6/1", "/6/6/2"};
    for (size_t i = 0; i < 2; ++i) {
        const int32_t node = RecTreeFindPath(file, paths[i]);
        // Both nodes are needed. If the second is absent, the defaults also replace the first
        // record, which was already loaded, and the load still succeeds.
        if (node == 0) {
            SetFiveToneOptionDefaults(d);
            return true;
        }
        uint8_t r[kFiveToneUserSystemRecordSize];
        if (!ReadExact(file, node, r, sizeof r)) {
            return false;
        }
        FIVE_TONE_OPTIONS_INFO* o = Options(d, i);
        o->encodeToneDuration = Get16(r);
        o->minDecodeTime = Get16(r + 2);
        o->maxDecodeTime = Get16(r + 4);
        for (int t = 0; t < 16; ++t) {
            o->toneFrequency[t] = Get16(r + 8 + 2 * t);
        }
    }
    return true;
}

// ---- contacts ---------------------------------------------------------------------------------------------

void SetFiveToneContactDefaults(CMachineData& d) {
    // The order area is separate from the contacts and is reset with them: its first word becomes
    // 1, the number of the default contact, and the rest stays erased.
    std::memset(d.Area(FIVE_TONE_CONTACT_ORDER), 0xFF, FIVE_TONE_CONTACT_ORDER.size);
    std::memset(d.Area(FIVE_TONE_CONTACT_TABLE), 0xFF, FIVE_TONE_CONTACT_TABLE.size);
    FIVE_TONE_CONTACT_INFO* c = Contact(d, 0);
    SetName(c->name, 17, u"Contact 1", TextFiller(FIVE_TONE_CONTACT_TABLE));
    SetText(c->codeSequence, sizeof c->codeSequence, "12345");
    c->telegram = 1;
    c->number = 1;
    Put16(d.Area(FIVE_TONE_CONTACT_ORDER), 1);
}

bool SaveFiveToneContacts(CMachineData& d, RECFILE file, int32_t node6) {
    const auto used =
        IndexesWhere(FIVE_TONE_CONTACT_TABLE.Count(), [&](size_t i) { return ContactHeld(d, i); });
    const bool ok =
        WriteListNode(file, node6, 7, used, kFiveToneContactRecordSize, [&](size_t i, uint8_t* r) {
            FIVE_TONE_CONTACT_INFO* c = Contact(d, i);
            // The name field has 17 two-byte units, but a file record keeps 16 of them, so the
            // last unit is not stored.
            std::memcpy(r, c->name, 32);
            TextToCodes(c->codeSequence, sizeof c->codeSequence, r + 32, 8);
            r[40] = c->telegram;
            // Unlike for systems, the number stored is the record's own, which ContactHeld has
            // already limited to 1 to 512.
            Put16(r + 42, c->number);
        });
    if (!ok) {
        return false;
    }
    // One bit per contact, 64 * 8 = 512. It is built from the same used indexes as the list, so
    // the two nodes agree; the loader below goes by the list and does not read this one.
    uint8_t bitmap[64] = {};
    for (size_t i : used) {
        MarkBitmap(bitmap, i);
    }
    return WriteChild(file, node6, 8, {bitmap, sizeof bitmap});
}

LoadResult LoadFiveToneContacts(CMachineData& d, RECFILE file) {
    const int32_t node = RecTreeFindPath(file, "/6/7");
    const auto children =
        node == 0 ? std::vector<int32_t>{} : DataChildren(file, node, FIVE_TONE_CONTACT_TABLE.Count());
    // A list without records is treated like an absent node and brings the defaults, whereas for
    // systems it means an empty table.
    if (children.empty()) {
        SetFiveToneContactDefaults(d);
        return true;
    }
    std::memset(d.Area(FIVE_TONE_CONTACT_TABLE), 0xFF, FIVE_TONE_CONTACT_TABLE.size);
    uint8_t r[kFiveToneContactRecordSize];
    RecordNumbers numbers(3212_txt, 512);
    for (int32_t child : children) {
        if (!ReadExact(file, child, r, sizeof r)) {
            return false;
        }
        const uint16_t number = Get16(r + 42);
        FIVE_TONE_CONTACT_INFO* c =
            PlacedRecord<FIVE_TONE_CONTACT_INFO>(d, FIVE_TONE_CONTACT_TABLE, numbers, number);
        if (c == nullptr) {
            return numbers.Refusal();
        }
        c->number = number;
        LoadName(c->name, 17, r, 32);
        CodesToText(r + 32, 8, c->codeSequence, sizeof c->codeSequence);
        c->telegram = r[40];
    }
    // For data below version 169 the order rows are made here from the contacts just loaded; the
    // row of record 3 goes to bytes 6 and 7. This must follow the loop, because ContactHeld looks
    // at the loaded numbers. From version 169 on the order area is left as it is.
    if (g_nDataVersion < 169) {
        RenumberRows(
            FIVE_TONE_CONTACT_TABLE.Count(), [&](size_t i) { return ContactHeld(d, i); },
            [&](size_t i, uint16_t row) { Put16(d.Area(FIVE_TONE_CONTACT_ORDER) + 2 * i, row); });
    }
    return true;
}

// ---- status messages --------------------------------------------------------------------------------------

void SetFiveToneStatusDefaults(CMachineData& d) {
    std::memset(d.Area(FIVE_TONE_STATUS_TABLE), 0xFF, FIVE_TONE_STATUS_TABLE.size);
    FIVE_TONE_STATUS_INFO* s = Status(d, 0);
    s->inUse = 0;
    SetName(s->name, 17, u"Status 1", TextFiller(FIVE_TONE_STATUS_TABLE));
    SetText(s->statusCode, sizeof s->statusCode, "123");
    s->statusNumber = 1;
}

bool SaveFiveToneStatus(CMachineData& d, RECFILE file, int32_t node6) {
    const auto used =
        IndexesWhere(FIVE_TONE_STATUS_TABLE.Count(), [&](size_t i) { return Status(d, i)->inUse == 0; });
    // A record is 32 name bytes, three codes at bytes 32 to 34 and the number at byte 35, taken
    // from the slot position as for systems.
    const bool ok = WriteListNode(file, node6, 9, used, kFiveToneStatusRecordSize, [&](size_t i, uint8_t* r) {
        FIVE_TONE_STATUS_INFO* s = Status(d, i);
        std::memcpy(r, s->name, 32);
        TextToCodes(s->statusCode, sizeof s->statusCode, r + 32, 3);
        r[35] = SavedNumber(i);
    });
    if (!ok) {
        return false;
    }
    // Eight bytes give one bit for each of 64 messages. The node is written only after the list
    // has succeeded.
    uint8_t bitmap[8] = {};
    for (size_t i : used) {
        MarkBitmap(bitmap, i);
    }
    return WriteChild(file, node6, 10, {bitmap, sizeof bitmap});
}

LoadResult LoadFiveToneStatus(CMachineData& d, RECFILE file) {
    const int32_t node = RecTreeFindPath(file, "/6/9");
    const auto children =
        node == 0 ? std::vector<int32_t>{} : DataChildren(file, node, FIVE_TONE_STATUS_TABLE.Count());
    // As with contacts, a list without records loads as the defaults, not as an empty table.
    if (children.empty()) {
        SetFiveToneStatusDefaults(d);
        return true;
    }
    std::memset(d.Area(FIVE_TONE_STATUS_TABLE), 0xFF, FIVE_TONE_STATUS_TABLE.size);
    uint8_t r[kFiveToneStatusRecordSize];
    RecordNumbers numbers(1505_txt, 64);
    for (int32_t child : children) {
        if (!ReadExact(file, child, r, sizeof r)) {
            return false;
        }
        FIVE_TONE_STATUS_INFO* s =
            PlacedRecord<FIVE_TONE_STATUS_INFO>(d, FIVE_TONE_STATUS_TABLE, numbers, r[35]);
        if (s == nullptr) {
            return numbers.Refusal();
        }
        // Kept in step with the file, though saving derives byte 35 from the slot and not from
        // this field.
        s->statusNumber = r[35];
        s->inUse = 0;
        LoadName(s->name, 17, r, 32);
        CodesToText(r + 32, 3, s->statusCode, sizeof s->statusCode);
    }
    return true;
}

// ---- fixed nodes ------------------------------------------------------------------------------------------

bool SaveFiveToneFixedNodes(CMachineData&, RECFILE file, int32_t node6) {
    // The content does not depend on the machine data, which is why that parameter has no name.
    // Nodes 11 and 12 get 1680 erased bytes each and node 13 eight zeros; the first failing write
    // stops the chain, so the nodes after it are not created.
    std::vector<uint8_t> erased(1680, 0xFF);
    const uint8_t zeros[8] = {};
    return WriteChild(file, node6, 11, {erased.data(), 1680}) &&
           WriteChild(file, node6, 12, {erased.data(), 1680}) && WriteChild(file, node6, 13, {zeros, 8});
}

// The fixed nodes have nothing to reset or load, so null pointers take those two places and
// whoever runs the steps must allow for them.
VORL_CODEPLUG_FAMILY(FiveToneSystems) {
    RegisterCodeplugFamily(CodeplugStep::FiveToneSystems,
                           {&SetFiveToneSystemDefaults, &LoadFiveToneSystems, &SaveFiveToneSystems});
    RegisterCodeplugFamily(CodeplugStep::FiveToneOptions,
                           {&SetFiveToneOptionDefaults, &LoadFiveToneOptions, &SaveFiveToneOptions});
    RegisterCodeplugFamily(CodeplugStep::FiveToneContacts,
                           {&SetFiveToneContactDefaults, &LoadFiveToneContacts, &SaveFiveToneContacts});
    RegisterCodeplugFamily(CodeplugStep::FiveToneStatus,
                           {&SetFiveToneStatusDefaults, &LoadFiveToneStatus, &SaveFiveToneStatus});
    RegisterCodeplugFamily(CodeplugStep::FiveToneFixedNodes, {nullptr, nullptr, &SaveFiveToneFixedNodes});
}
