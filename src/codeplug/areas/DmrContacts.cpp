/*
 * Moves the DMR contacts and both kinds of group list between the machine image and the record
 * file. Each kind has a function for defaults, one for loading and one for saving, and the
 * registrations at the end hand these to the codeplug steps. A record's place in its table is its
 * number less one: loaders pick the slot from the stored number, savers derive the number from the
 * slot. A loader whose node is absent sets defaults, otherwise it erases its table first, so
 * whatever the file does not carry ends up free. The contact display order is a separate list that
 * has to agree with the contact table.
 */
#include "codeplug/areas/DmrContacts.h"

#include "codeplug/CodeplugFamilies.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/AreaKit.h"

#include <algorithm>
#include <vector>

using namespace areakit;

namespace {

constexpr auto Contact = TableRecord<DIGITAL_CONTACT_INFO, DMR_CONTACT_TABLE>;
// The display order holds one 16-bit row number per contact slot, so slot i starts at byte 2 * i.
uint8_t* Order(CMachineData& d, size_t i) {
    return d.Area(DMR_CONTACT_ORDER) + 2 * i;
}
// Both 0 and 0xFFFF fail this test, so a slot erased to 0xFF counts as free without a flag of its
// own. The same test serves for row numbers in the order list.
bool Held(uint16_t number) {
    return number >= 1 && number <= 512;
}

// Derives the rows from the contact table alone, so the contacts must be in place before this
// runs.
void RebuildOrder(CMachineData& d) {
    RenumberRows(
        DMR_CONTACT_TABLE.Count(), [&](size_t i) { return Held(Contact(d, i)->number); },
        [&](size_t i, uint16_t row) { Put16(Order(d, i), row); });
}

} // namespace

// ---- contacts ---------------------------------------------------------------------------------------------

void SetDmrContactDefaults(CMachineData& d) {
    // Erasing to 0xFF gives each slot the number 0xFFFF, which Held() rejects; the two contacts
    // below are then the only ones in use.
    std::memset(d.Area(DMR_CONTACT_TABLE), 0xFF, DMR_CONTACT_TABLE.size);
    std::memset(d.Area(DMR_CONTACT_ORDER), 0xFF, DMR_CONTACT_ORDER.size);
    DIGITAL_CONTACT_INFO* c1 = Contact(d, 0);
    SetName(c1->name, 17, u"Contact 1", TextFiller(DMR_CONTACT_TABLE));
    c1->callId = 16777215;
    c1->callType = 2;
    c1->number = 1;
    DIGITAL_CONTACT_INFO* c2 = Contact(d, 1);
    SetName(c2->name, 17, u"Contact 2", TextFiller(DMR_CONTACT_TABLE));
    c2->callId = g_bySubType > 15 ? 80020900 : 2;
    c2->callType = 1;
    c2->number = 2;
    // The rows must match the two contacts just made, since an order list that disagrees with the
    // table is discarded on load.
    Put16(Order(d, 0), 1);
    Put16(Order(d, 1), 2);
}

// Creates a child for each slot, held or free, and marks only the held ones in the bitmap of node
// 11. The group lists differ: they pass on only the lists in use.
bool SaveDmrContacts(CMachineData& d, RECFILE file, int32_t node8) {
    // The save reads a copy of the table only.
    const size_t count = DMR_CONTACT_TABLE.Count();
    std::vector<DIGITAL_CONTACT_INFO> table(count);
    std::memcpy(table.data(), d.Area(DMR_CONTACT_TABLE), DMR_CONTACT_TABLE.size);

    const int32_t list = CreateChild(file, node8, 1, 0, static_cast<uint16_t>(count));
    if (list == 0) {
        return false;
    }
    uint8_t bitmap[64] = {};
    for (size_t i = 0; i < count; ++i) {
        const DIGITAL_CONTACT_INFO& c = table[i];
        // Child ids start at 1, so slot 0 becomes child 1.
        const int32_t child = RecTreeCreateNode(file, list, kRecTreeKindChild, static_cast<uint16_t>(i + 1),
                                                kContactRecordSize, 0);
        if (child == 0) {
            return false;
        }
        // Only contacts numbered 1..512 are written (a record numbered 0 would make the file unreadable).
        if (!Held(c.number)) {
            // Success is 0 here, whereas 0 from the node creation above means failure.
            if (RecTreeClearData(file, child) != 0) {
                return false;
            }
            continue;
        }
        uint8_t r[kContactRecordSize];
        // Byte 0x25 lies between the call type and the number and is set by no line below, so the
        // fill decides its value.
        std::memset(r, 0xFF, sizeof r);
        // The record keeps 32 of the 34 name bytes, that is 16 UTF-16 units; the 17th unit of the
        // image field is not stored.
        std::memcpy(r, c.name, 32);
        Put32(r + 0x20, c.callId);
        r[0x24] = c.callType;
        // The number comes from the slot and not from c.number, so the loader puts the contact
        // back in the same slot.
        Put16(r + 0x26, SavedNumber<uint16_t>(i));
        if (RecTreeWriteData(file, child, r, sizeof r) != static_cast<int32_t>(sizeof r)) {
            return false;
        }
        MarkBitmap(bitmap, i);
    }
    return WriteChild(file, node8, 11, {bitmap, sizeof bitmap});
}

// Fills the contact table from /8/1 and then settles the display order. The order list itself is
// not read here: from data version 169 on it is expected in the image already. A failed read or a
// refused number ends the load with the table partly filled.
LoadResult LoadDmrContacts(CMachineData& d, RECFILE file) {
    const int32_t node = RecTreeFindPath(file, "/8/1");
    if (node == 0) {
        SetDmrContactDefaults(d);
        return true;
    }
    // A list without a written contact is an empty table.
    std::memset(d.Area(DMR_CONTACT_TABLE), 0xFF, DMR_CONTACT_TABLE.size);
    uint8_t r[kContactRecordSize];
    RecordNumbers numbers(3600_txt, DMR_CONTACT_TABLE.Count());
    for (int32_t child : DataChildren(file, node, DMR_CONTACT_TABLE.Count())) {
        if (!ReadExact(file, child, r, sizeof r)) {
            return false;
        }
        const uint16_t number = Get16(r + 0x26);
        // The number has to pass here before it serves as an index: 0 would wrap in number - 1u.
        if (!numbers.Take(number)) {
            return numbers.Refusal();
        }
        DIGITAL_CONTACT_INFO* c = Contact(d, number - 1u);
        LoadName(c->name, 17, r, 32);
        c->callId = Get32(r + 0x20);
        c->callType = r[0x24];
        // Setting the number makes the slot held; slots the file does not name keep 0xFFFF from
        // the fill.
        c->number = number;
    }

    const size_t count = DMR_CONTACT_TABLE.Count();
    if (g_nDataVersion >= 169) {
        // Keep the stored order list when it matches the contacts; otherwise number the rows afresh.
        size_t rows = 0;
        size_t contacts = 0;
        bool orphan = false;
        for (size_t i = 0; i < count; ++i) {
            const bool hasRow = Held(Get16(Order(d, i)));
            const bool hasContact = Held(Contact(d, i)->number);
            rows += hasRow;
            contacts += hasContact;
            orphan = orphan || (hasRow && !hasContact);
        }
        // Equal counts are not enough. With rows in slots 0 and 1 but contacts in slots 0 and 2,
        // both counts are 2, and only the orphan row in slot 1 shows the mismatch. Equal counts
        // without an orphan mean that the same slots are filled.
        if (rows != contacts || orphan) {
            // Erased first, so that no old row number survives in a slot without a contact.
            std::memset(d.Area(DMR_CONTACT_ORDER), 0xFF, DMR_CONTACT_ORDER.size);
            RebuildOrder(d);
        }
    } else {
        RebuildOrder(d);
    }
    return true;
}

// ---- group lists ------------------------------------------------------------------------------------------

void SetGroupListDefaults(CMachineData& d) {
    std::memset(d.Area(DMR_RX_GROUP_TABLE), 0xFF, DMR_RX_GROUP_TABLE.size);
    DIGITAL_RX_GROUP_INFO* g = d.At<DIGITAL_RX_GROUP_INFO>(DMR_RX_GROUP_TABLE.offset);
    g->inUse = 0;
    SetName(g->name, 17, u"List 1", TextFiller(DMR_RX_GROUP_TABLE));
    // One member is set and the count says so; the remaining member slots stay 0xFFFF.
    g->members[0] = 2;
    g->memberCount = 1;
    g->number = 1;

    std::memset(d.Area(PDT_GROUP_TABLE), 0xFF, PDT_GROUP_TABLE.size);
    TRUNK_GROUP_INFO* t = d.At<TRUNK_GROUP_INFO>(PDT_GROUP_TABLE.offset);
    t->inUse = 0;
    SetName(t->name, 17, u"List 1", TextFiller(PDT_GROUP_TABLE));
    t->members[0] = 1;
    t->memberCount = 1;
    t->number = 1;
}

bool SaveGroupLists(CMachineData& d, RECFILE file, int32_t parent, int kind) {
    const bool dmr = kind == 1;
    const ImageArea& table = dmr ? DMR_RX_GROUP_TABLE : PDT_GROUP_TABLE;
    // The in-use flag is the first byte of both record types, so one raw byte test serves both
    // tables.
    const auto used =
        IndexesWhere(table.Count(), [&](size_t i) { return d.Area(table)[i * table.recordSize] == 0; });
    if (dmr) {
        return WriteListNode(file, parent, 5, used, kDmrGroupRecordSize, [&](size_t i, uint8_t* r) {
            const DIGITAL_RX_GROUP_INFO* g = d.At<DIGITAL_RX_GROUP_INFO>(table.Record(i));
            std::memcpy(r, g->name, 32);
            // The image has 128 member slots, but the record carries the first 16, at 0x20 to
            // 0x3F, directly before the count at 0x40.
            for (size_t m = 0; m < kDmrGroupStoredMembers; ++m) {
                Put16(r + 0x20 + 2 * m, g->members[m]);
            }
            // The count never claims more members than the record carries.
            r[0x40] = static_cast<uint8_t>(std::min<int>(g->memberCount, kDmrGroupMemberLimit));
            r[0x41] = SavedNumber(i);
        });
    }
    return WriteListNode(file, parent, 2, used, kPdtGroupRecordSize, [&](size_t i, uint8_t* r) {
        const TRUNK_GROUP_INFO* g = d.At<TRUNK_GROUP_INFO>(table.Record(i));
        std::memcpy(r, g->name, 32);
        // All 512 slots are copied whatever the count. They take 1024 bytes from 0x20, which puts
        // the count at 0x420 and the number at 0x422.
        for (size_t m = 0; m < 512; ++m) {
            Put16(r + 0x20 + 2 * m, g->members[m]);
        }
        Put16(r + 0x420, static_cast<uint16_t>(std::min<int>(g->memberCount, kTrunkGroupMemberSlots)));
        // A list 1 stored without a number (0xFFFF) keeps it: the loader puts it back in list 1.
        Put16(r + 0x422, i == 0 && g->number == 0xFFFF ? g->number : SavedNumber<uint16_t>(i));
    });
}

LoadResult LoadGroupLists(CMachineData& d, RECFILE file, int kind) {
    const bool dmr = kind == 1;
    const ImageArea& table = dmr ? DMR_RX_GROUP_TABLE : PDT_GROUP_TABLE;
    const int32_t node = RecTreeFindPath(file, dmr ? "/8/5" : "/20/5/2");
    if (node == 0) {
        SetGroupListDefaults(d);
        return true;
    }
    // Sets each flag to 0xFF, so lists missing from the file are free.
    std::memset(d.Area(table), 0xFF, table.size);
    std::vector<uint8_t> r(dmr ? kDmrGroupRecordSize : kPdtGroupRecordSize);
    RecordNumbers numbers(dmr ? 4255_txt : 98900_txt, table.Count());
    for (int32_t child : DataChildren(file, node, table.Count())) {
        if (!ReadExact(file, child, r.data(), static_cast<int32_t>(r.size()))) {
            return false;
        }
        if (dmr) {
            const uint8_t number = r[0x41];
            if (!numbers.Take(number)) {
                return numbers.Refusal();
            }
            DIGITAL_RX_GROUP_INFO* g = d.At<DIGITAL_RX_GROUP_INFO>(table.Record(number - 1u));
            LoadName(g->name, 17, r.data(), 32);
            // Image members from slot 16 on keep the 0xFFFF of the fill.
            for (size_t m = 0; m < kDmrGroupStoredMembers; ++m) {
                g->members[m] = Get16(r.data() + 0x20 + 2 * m);
            }
            // A count above the record's member slots counts only the members it carries.
            g->memberCount = std::min<uint16_t>(r[0x40], kDmrGroupMemberLimit);
            g->number = number;
            g->inUse = 0;
        } else {
            const uint16_t number = Get16(r.data() + 0x422);
            // An unnumbered list is claimed as number 1, the place it will fill, so it and a list
            // numbered 1 are checked under the same number.
            if (!numbers.Take(number == 0xFFFF ? 1 : number)) {
                return numbers.Refusal();
            }
            // A list stored without a number takes the place of list 1 and keeps its stored number.
            TRUNK_GROUP_INFO* g = d.At<TRUNK_GROUP_INFO>(table.Record(number == 0xFFFF ? 0 : number - 1u));
            LoadName(g->name, 17, r.data(), 32);
            for (size_t m = 0; m < 512; ++m) {
                g->members[m] = Get16(r.data() + 0x20 + 2 * m);
            }
            g->memberCount = std::min<uint16_t>(Get16(r.data() + 0x420), kTrunkGroupMemberSlots);
            // Stays 0xFFFF for an unnumbered list, which is what the saver looks for in slot 0 to
            // write it back unchanged.
            g->number = number;
            // The saver selects lists by this flag alone, so without it a loaded list would be
            // left out of the next save.
            g->inUse = 0;
        }
    }
    return true;
}

namespace {

// The family table takes functions without a kind, so these four wrappers fix it: 1 for the DMR
// lists, 2 for the PDT lists.
bool SaveDmrGroups(CMachineData& d, RECFILE file, int32_t node8) {
    return SaveGroupLists(d, file, node8, 1);
}
LoadResult LoadDmrGroups(CMachineData& d, RECFILE file) {
    return LoadGroupLists(d, file, 1);
}
bool SavePdtGroups(CMachineData& d, RECFILE file, int32_t node205) {
    return SaveGroupLists(d, file, node205, 2);
}
LoadResult LoadPdtGroups(CMachineData& d, RECFILE file) {
    return LoadGroupLists(d, file, 2);
}

} // namespace

VORL_CODEPLUG_FAMILY(DmrContacts) {
    RegisterCodeplugFamily(CodeplugStep::DmrContacts,
                           {&SetDmrContactDefaults, &LoadDmrContacts, &SaveDmrContacts});
    RegisterCodeplugFamily(CodeplugStep::DmrRxGroups,
                           {&SetGroupListDefaults, &LoadDmrGroups, &SaveDmrGroups});
    // The PDT group lists take their defaults with the DMR lists.
    RegisterCodeplugFamily(CodeplugStep::PdtGroups, {nullptr, &LoadPdtGroups, &SavePdtGroups});
}
