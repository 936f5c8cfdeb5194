/*
 * Provides the defaults, loading and saving of three two-tone tables whose lists share one parent
 * node. Loading clears a table to 0xFF, which marks its slots free, and puts each stored record
 * into the slot named by its number; a missing or empty list yields one default record instead.
 * Saving skips free slots: systems and decode entries count as used when inUse is 0, contacts when
 * their number is in range. Numbers start at 1 while slot indexes start at 0. A change to a record
 * layout must be made in the matching load and save together.
 */
#include "codeplug/areas/TwoTone.h"

#include "codeplug/CodeplugFamilies.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/AreaKit.h"

using namespace areakit;

namespace {

constexpr auto System = TableRecord<TWO_TONE_SYSTEM_INFO, TWO_TONE_SYSTEM_TABLE>;
constexpr auto Contact = TableRecord<TWO_TONE_CONTACT_INFO, TWO_TONE_CONTACT_TABLE>;
constexpr auto Decode = TableRecord<TWO_TONE_DECODE_INFO, TWO_TONE_DECODE_TABLE>;
// Two bytes per contact, addressed by contact slot: slot 5 starts at byte 10. The value stored
// there is that contact's row in the display order.
uint8_t* ContactOrder(CMachineData& d, size_t i) {
    return d.Area(TWO_TONE_CONTACT_ORDER) + 2 * i;
}
// Contacts have no in-use byte, so the number decides. The 0xFFFF left by clearing the table falls
// outside 1 to 512 and reads as free, as does 0.
bool ContactHeld(CMachineData& d, size_t i) {
    const uint16_t n = Contact(d, i)->number;
    return n >= 1 && n <= 512;
}

} // namespace

// ---- systems ----------------------------------------------------------------------------------------------

void SetTwoToneSystemRecordDefaults(TWO_TONE_SYSTEM_INFO& s, int number) {
    SetName(s.name, 17, QStringLiteral("System %1").arg(number), TextFiller(TWO_TONE_SYSTEM_TABLE));
    s.preCarrierTime = 5;
    s.firstToneDuration = 10;
    s.secondToneDuration = 30;
    s.longToneDuration = 50;
    s.intervalTime = 10;
    s.resetTime = 10;
    s.autoResetType = 1;
    s.sidetone = 0;
    s.shortBeep = 1;
    s.maxDecodeTime = 0;
}

void SetTwoToneSystemDefaults(CMachineData& d) {
    // inUse becomes 0xFF throughout, so after the lines below slot 0 is the single system in use.
    std::memset(d.Area(TWO_TONE_SYSTEM_TABLE), 0xFF, TWO_TONE_SYSTEM_TABLE.size);
    TWO_TONE_SYSTEM_INFO* s = System(d, 0);
    SetTwoToneSystemRecordDefaults(*s, 1);
    s->systemNumber = 1;
    s->inUse = 0;
}

bool SaveTwoToneSystems(CMachineData& d, RECFILE file, int32_t node5) {
    const auto used =
        IndexesWhere(TWO_TONE_SYSTEM_TABLE.Count(), [&](size_t i) { return System(d, i)->inUse == 0; });
    return WriteListNode(file, node5, 1, used, kTwoToneSystemRecordSize, [&](size_t i, uint8_t* r) {
        TWO_TONE_SYSTEM_INFO* s = System(d, i);
        // This alters the system in memory as well as the saved copy, so the default of 1 lasts
        // until the first save.
        s->shortBeep = 0; // the radio has no short beep for two-tone; every save clears it
        // Copies 16 UTF-16 units; the terminator in the last two of the field's 34 bytes is not
        // stored.
        std::memcpy(r, s->name, 32);
        r[0x20] = s->preCarrierTime;
        r[0x21] = s->firstToneDuration;
        r[0x22] = s->secondToneDuration;
        r[0x23] = s->longToneDuration;
        r[0x24] = s->intervalTime;
        r[0x25] = s->resetTime;
        PutBits(r[0x26], 0, 2, s->autoResetType);
        // Three flags share this byte: with sidetone 1 and maxDecodeTime 1 the low three bits are
        // 101, or 5.
        PutFlag(r[0x27], 0, s->sidetone);
        PutFlag(r[0x27], 1, 0);
        PutFlag(r[0x27], 2, s->maxDecodeTime);
        // Derived from the slot, not from systemNumber, so the stored number agrees with where the
        // record sits.
        r[0x28] = SavedNumber(i);
    });
}

LoadResult LoadTwoToneSystems(CMachineData& d, RECFILE file) {
    const int32_t node = RecTreeFindPath(file, "/5/1");
    if (node == 0) {
        SetTwoToneSystemDefaults(d);
        return true;
    }
    std::memset(d.Area(TWO_TONE_SYSTEM_TABLE), 0xFF, TWO_TONE_SYSTEM_TABLE.size);
    const auto children = DataChildren(file, node, TWO_TONE_SYSTEM_TABLE.Count());
    // An empty list is treated like a missing one, so a successful load leaves at least one
    // system.
    if (children.empty()) {
        SetTwoToneSystemDefaults(d);
        return true;
    }
    uint8_t r[kTwoToneSystemRecordSize];
    RecordNumbers numbers(2611_txt, 8);
    for (int32_t child : children) {
        if (!ReadExact(file, child, r, sizeof r)) {
            return false;
        }
        // The number at 0x28 selects the slot, so the order of the children does not matter. A
        // null result means the number was refused, and the load ends with that refusal.
        TWO_TONE_SYSTEM_INFO* s =
            PlacedRecord<TWO_TONE_SYSTEM_INFO>(d, TWO_TONE_SYSTEM_TABLE, numbers, r[0x28]);
        if (s == nullptr) {
            return numbers.Refusal();
        }
        // Not stored in the file: being in the list is what makes a system in use.
        s->inUse = 0;
        LoadName(s->name, 17, r, 32);
        s->preCarrierTime = r[0x20];
        s->firstToneDuration = r[0x21];
        s->secondToneDuration = r[0x22];
        s->longToneDuration = r[0x23];
        s->intervalTime = r[0x24];
        s->resetTime = r[0x25];
        s->autoResetType = GetBits(r[0x26], 0, 2);
        s->sidetone = GetFlag(r[0x27], 0);
        s->shortBeep = GetFlag(r[0x27], 1);
        s->maxDecodeTime = GetFlag(r[0x27], 2);
        s->systemNumber = r[0x28];
    }
    return true;
}

// ---- contacts ---------------------------------------------------------------------------------------------

void SetTwoToneContactDefaults(CMachineData& d) {
    std::memset(d.Area(TWO_TONE_CONTACT_ORDER), 0xFF, TWO_TONE_CONTACT_ORDER.size);
    std::memset(d.Area(TWO_TONE_CONTACT_TABLE), 0xFF, TWO_TONE_CONTACT_TABLE.size);
    TWO_TONE_CONTACT_INFO* c = Contact(d, 0);
    SetName(c->name, 17, u"2Tone Call 1", TextFiller(TWO_TONE_CONTACT_TABLE));
    // In units of 0.1 Hz this is 500.0 Hz.
    c->firstTone = 5000;
    c->secondTone = 10000;
    c->callFormat = 0;
    c->callOption = 0;
    c->system = 1;
    c->number = 1;
    Put16(ContactOrder(d, 0), 1);
}

bool SaveTwoToneContacts(CMachineData& d, RECFILE file, int32_t node5) {
    const size_t count = TWO_TONE_CONTACT_TABLE.Count();
    const auto used = IndexesWhere(count, [&](size_t i) { return ContactHeld(d, i); });
    const bool ok = WriteListNode(file, node5, 2, used, kTwoToneContactRecordSize, [&](size_t i, uint8_t* r) {
        const TWO_TONE_CONTACT_INFO* c = Contact(d, i);
        std::memcpy(r, c->name, 32);
        Put16(r + 0x20, c->firstTone);
        Put16(r + 0x22, c->secondTone);
        PutFlag(r[0x24], 0, c->callFormat);
        PutFlag(r[0x24], 1, c->callOption);
        r[0x25] = c->system;
        // Here the record carries the contact's own number, while the bitmap below is marked by
        // slot; number must therefore equal the slot index plus 1 for the two to agree.
        Put16(r + 0x26, c->number);
    });
    if (!ok) {
        return false;
    }
    // One bit per contact: 64 bytes hold 512 bits. Loading works from the records and does not
    // read this node.
    uint8_t bitmap[64] = {};
    for (size_t i : used) {
        MarkBitmap(bitmap, i);
    }
    return WriteChild(file, node5, 3, {bitmap, sizeof bitmap});
}

LoadResult LoadTwoToneContacts(CMachineData& d, RECFILE file) {
    const int32_t node = RecTreeFindPath(file, "/5/2");
    if (node == 0) {
        SetTwoToneContactDefaults(d);
        return true;
    }
    // Clears the contacts but not their order. From data version 169 on, a list with records
    // leaves the order table as it was.
    std::memset(d.Area(TWO_TONE_CONTACT_TABLE), 0xFF, TWO_TONE_CONTACT_TABLE.size);
    const auto children = DataChildren(file, node, TWO_TONE_CONTACT_TABLE.Count());
    if (children.empty()) {
        SetTwoToneContactDefaults(d);
        return true;
    }
    uint8_t r[kTwoToneContactRecordSize];
    RecordNumbers numbers(2600_txt, 512);
    for (int32_t child : children) {
        if (!ReadExact(file, child, r, sizeof r)) {
            return false;
        }
        const uint16_t number = Get16(r + 0x26);
        TWO_TONE_CONTACT_INFO* c =
            PlacedRecord<TWO_TONE_CONTACT_INFO>(d, TWO_TONE_CONTACT_TABLE, numbers, number);
        if (c == nullptr) {
            return numbers.Refusal();
        }
        LoadName(c->name, 17, r, 32);
        c->firstTone = Get16(r + 0x20);
        c->secondTone = Get16(r + 0x22);
        c->callFormat = GetFlag(r[0x24], 0);
        c->callOption = GetFlag(r[0x24], 1);
        c->system = r[0x25];
        c->number = number;
    }
    // Files below version 169 get their display order rebuilt from the held contacts. This has to
    // follow the loop, because ContactHeld looks at the numbers the loop has just stored.
    if (g_nDataVersion < 169) {
        RenumberRows(
            TWO_TONE_CONTACT_TABLE.Count(), [&](size_t i) { return ContactHeld(d, i); },
            [&](size_t i, uint16_t row) { Put16(ContactOrder(d, i), row); });
    }
    return true;
}

// ---- decode entries ---------------------------------------------------------------------------------------

void SetTwoToneDecodeDefaults(CMachineData& d) {
    std::memset(d.Area(TWO_TONE_DECODE_TABLE), 0xFF, TWO_TONE_DECODE_TABLE.size);
    TWO_TONE_DECODE_INFO* e = Decode(d, 0);
    e->firstTone = 5000;
    e->secondTone = 10000;
    e->decodeType = 2;
    e->decodeFormat = 0;
    e->idleReply = 0;
    e->autoAnswerSidetone = 0;
    e->decodeIndicator = 0;
    e->alertToneAutoReset = 0;
    e->autoAnswer = 0;
    e->alertTone = 0;
    e->idleAutoAnswerTime = 0;
    e->entryNumber = 1;
    e->inUse = 0;
}

bool SaveTwoToneDecodes(CMachineData& d, RECFILE file, int32_t node5) {
    const auto used =
        IndexesWhere(TWO_TONE_DECODE_TABLE.Count(), [&](size_t i) { return Decode(d, i)->inUse == 0; });
    // The list node carries 8 data bytes that are never written.
    const int32_t list =
        RecTreeCreateNode(file, node5, kRecTreeKindChild, 4, 8, static_cast<uint16_t>(used.size()));
    if (list == 0) {
        return false;
    }
    // Child ids count upwards without gaps, while byte 7 keeps the slot's number: with slots 0 and
    // 4 in use the ids are 1 and 2, and the second record still belongs to slot 4.
    uint16_t id = 1;
    for (size_t i : used) {
        const TWO_TONE_DECODE_INFO* e = Decode(d, i);
        uint8_t r[kTwoToneDecodeRecordSize];
        std::memset(r, 0xFF, sizeof r);
        Put16(r, e->firstTone);
        Put16(r + 2, e->secondTone);
        // The 2-bit type and six flags fill byte 4 exactly. A default entry, with type 2 and the
        // flags 0, gives 0x02.
        PutBits(r[4], 0, 2, e->decodeType);
        PutFlag(r[4], 2, e->decodeFormat);
        PutFlag(r[4], 3, e->idleReply);
        PutFlag(r[4], 4, e->autoAnswerSidetone);
        PutFlag(r[4], 5, e->decodeIndicator);
        PutFlag(r[4], 6, e->alertToneAutoReset);
        PutFlag(r[4], 7, e->autoAnswer);
        PutBits(r[5], 0, 4, e->alertTone);
        r[6] = e->idleAutoAnswerTime;
        r[7] = SavedNumber(i);
        if (!WriteChild(file, list, id++, {r, sizeof r})) {
            return false;
        }
    }
    return true;
}

LoadResult LoadTwoToneDecodes(CMachineData& d, RECFILE file) {
    // Below version 165 the list is not looked up even if present, and the table gets its
    // defaults.
    const int32_t node = g_nDataVersion < 165 ? 0 : RecTreeFindPath(file, "/5/4");
    const auto children =
        node == 0 ? std::vector<int32_t>{} : DataChildren(file, node, TWO_TONE_DECODE_TABLE.Count());
    if (children.empty()) {
        SetTwoToneDecodeDefaults(d);
        return true;
    }
    std::memset(d.Area(TWO_TONE_DECODE_TABLE), 0xFF, TWO_TONE_DECODE_TABLE.size);
    uint8_t r[kTwoToneDecodeRecordSize];
    RecordNumbers numbers(1695_txt, 16);
    for (int32_t child : children) {
        if (!ReadExact(file, child, r, sizeof r)) {
            return false;
        }
        TWO_TONE_DECODE_INFO* e = PlacedRecord<TWO_TONE_DECODE_INFO>(d, TWO_TONE_DECODE_TABLE, numbers, r[7]);
        if (e == nullptr) {
            return numbers.Refusal();
        }
        e->inUse = 0;
        e->firstTone = Get16(r);
        e->secondTone = Get16(r + 2);
        e->decodeType = GetBits(r[4], 0, 2);
        e->decodeFormat = GetFlag(r[4], 2);
        e->idleReply = GetFlag(r[4], 3);
        e->autoAnswerSidetone = GetFlag(r[4], 4);
        e->decodeIndicator = GetFlag(r[4], 5);
        e->alertToneAutoReset = GetFlag(r[4], 6);
        e->autoAnswer = GetFlag(r[4], 7);
        e->alertTone = GetBits(r[5], 0, 4);
        e->idleAutoAnswerTime = r[6];
        e->entryNumber = r[7];
    }
    return true;
}

// The three tables register under separate steps, so one can fall back to its defaults without
// touching the records of the others.
VORL_CODEPLUG_FAMILY(TwoTone) {
    RegisterCodeplugFamily(CodeplugStep::TwoToneContacts,
                           {&SetTwoToneContactDefaults, &LoadTwoToneContacts, &SaveTwoToneContacts});
    RegisterCodeplugFamily(CodeplugStep::TwoToneSystems,
                           {&SetTwoToneSystemDefaults, &LoadTwoToneSystems, &SaveTwoToneSystems});
    RegisterCodeplugFamily(CodeplugStep::TwoToneDecode,
                           {&SetTwoToneDecodeDefaults, &LoadTwoToneDecodes, &SaveTwoToneDecodes});
}
