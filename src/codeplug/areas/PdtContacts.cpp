/*
 * Keeps the PDT contact table, its display order, the common contacts and the cluster slot list,
 * and moves the table and both lists to and from the file under /20/5. A contact's own entry
 * number decides whether its record is in use and, on loading, which row it gets. Loading builds
 * the table aside, copies it into the image once every record has been accepted, and then checks
 * the order against it. The order is not read here, so it is expected in the image before the
 * contacts are loaded. The two lists are plain blocks stored whole.
 */
#include "codeplug/areas/PdtContacts.h"

#include "codeplug/CodeplugFamilies.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/areas/TrunkRecords.h"

using namespace areakit;
using namespace trunk;

namespace {

uint16_t EntryOf(const uint8_t* record) {
    return Get16(record + kPdtContactEntry);
}

// Both 0 and the 0xFFFF of a record filled with 0xFF lie outside the range, so either marks a free
// record.
bool IsUsed(const uint8_t* record) {
    const uint16_t n = EntryOf(record);
    return n >= 1 && n <= kPdtContactCount;
}

// The choice (0..3, 0 for anything larger) and the three switches (0 for 0 and 0xFF, else 1) of a stored
// contact, as the contact page keeps them.
void ConvertOptions(uint8_t* dest, const uint8_t* stored) {
    dest[0] = stored[0] <= 3 ? stored[0] : 0;
    for (int i = 1; i < 4; ++i) {
        dest[i] = stored[i] == 0 || stored[i] == 0xFF ? 0 : 1;
    }
}

// Gives every used record the next row number in record order, from 1.
void RenumberOrder(CMachineData& data) {
    const uint8_t* table = data.Area(PDT_CONTACT_TABLE);
    uint8_t* order = data.Area(PDT_CONTACT_ORDER);
    uint16_t row = 0;
    for (size_t k = 0; k < kPdtContactCount; ++k) {
        if (IsUsed(table + k * kPdtContactSize)) {
            Put16(order + 2 * k, ++row);
        }
    }
}

// Makes the order fit the table that was just loaded. Data versions below 169 get a new numbering
// in every case; later ones keep their order unless it disagrees with the records in use.
void CheckOrder(CMachineData& data) {
    if (g_nDataVersion < 169) {
        RenumberOrder(data);
        return;
    }
    const uint8_t* table = data.Area(PDT_CONTACT_TABLE);
    uint8_t* order = data.Area(PDT_CONTACT_ORDER);
    size_t entries = 0;
    size_t used = 0;
    bool stray = false;
    for (size_t k = 0; k < kPdtContactCount; ++k) {
        const uint16_t row = Get16(order + 2 * k);
        const bool hasRow = row >= 1 && row <= kPdtContactCount;
        const bool isUsed = IsUsed(table + k * kPdtContactSize);
        entries += hasRow ? 1 : 0;
        used += isUsed ? 1 : 0;
        // A stray is a row number on a free record. The counts alone would miss one stray paired
        // with one used record without a row; with no stray, equal counts mean that each used
        // record has a row number.
        stray = stray || (hasRow && !isUsed);
    }
    if (stray || entries != used) {
        // Cleared first so that no row number stays behind on a free record. The previous order is
        // lost and the contacts appear in record order.
        data.FillArea(PDT_CONTACT_ORDER, 0xFF);
        RenumberOrder(data);
    }
}

} // namespace

// ---- Contacts ----

void SetPdtContactDefaults(CMachineData& data) {
    data.FillArea(PDT_CONTACT_TABLE, 0xFF);
    data.FillArea(PDT_CONTACT_ORDER, 0xFF);
    uint8_t* p = data.Area(PDT_CONTACT_TABLE);
    SetName(p, 17, QStringLiteral("80020900"), TextFiller(PDT_CONTACT_TABLE));
    Put32(p + kPdtContactNumberOffset, 80020900);
    p[kPdtContactCallType] = 1;
    p[kPdtContactOption] = 0;
    // Entry 1 is what marks the record as used; without it the contact would be saved as free.
    Put16(p + kPdtContactEntry, 1);
    std::memset(p + kPdtContactChoice, 0, 4);
    // Gives the contact row 1, so that the order agrees with the one record in use.
    Put16(data.Area(PDT_CONTACT_ORDER), 1);
}

// Writes one child per table row, used or not, then a bitmap of the used rows as child 4. Both
// come from the same copy of the table, so they agree with each other.
bool SavePdtContacts(CMachineData& data, RECFILE file, int32_t parent) {
    const std::vector<uint8_t> table(data.Area(PDT_CONTACT_TABLE),
                                     data.Area(PDT_CONTACT_TABLE) + PDT_CONTACT_TABLE.size);
    const int32_t list = RecTreeCreateNode(file, parent, kRecTreeKindChild, 1, 0, kPdtContactCount);
    if (list == 0) {
        return false;
    }
    for (size_t k = 0; k < kPdtContactCount; ++k) {
        const uint8_t* r = table.data() + k * kPdtContactSize;
        const auto id = static_cast<uint16_t>(k + 1);
        if (!IsUsed(r)) {
            // A free row still gets its child, but with the data cleared. The loader asks only for
            // children with data and so passes over it.
            const int32_t child =
                RecTreeCreateNode(file, list, kRecTreeKindChild, id, kStoredPdtContactSize, 0);
            if (child == 0 || RecTreeClearData(file, child) != 0) {
                return false;
            }
            continue;
        }
        uint8_t stored[kStoredPdtContactSize];
        // Bytes with no source, such as 44 to 47, go out as 0xFF.
        std::memset(stored, 0xFF, sizeof stored);
        // The name field has room for 17 characters in memory, but only its first 32 bytes, 16
        // characters, are stored.
        std::memcpy(stored, r, 32);
        std::memcpy(stored + 32, r + kPdtContactNumberOffset, 4);
        stored[36] = r[kPdtContactCallType];
        stored[37] = r[kPdtContactOption];
        // This number, not the child's id, is what the loader uses to place the record.
        std::memcpy(stored + 38, r + kPdtContactEntry, 2);
        std::memcpy(stored + 40, r + kPdtContactChoice, 4);
        std::memcpy(stored + 48, r + kPdtContactPageField, 32);
        if (!WriteChild(file, list, id, stored)) {
            return false;
        }
    }
    const auto bits =
        Bitmap(kPdtContactCount, [&](size_t k) { return IsUsed(table.data() + k * kPdtContactSize); });
    return WriteChild(file, parent, 4, bits);
}

// Without the list node the default contact is set. Otherwise the image's table is replaced only
// after every child has been read, so a failed load leaves it as it was.
LoadResult LoadPdtContacts(CMachineData& data, RECFILE file) {
    const int32_t list = RecTreeFindPath(file, "/20/5/1");
    if (list == 0) {
        SetPdtContactDefaults(data);
        return true;
    }
    // A list whose children all lack data is an empty contact table (that is how one is saved).
    const auto children = RecTreeChildren(file, list, RECTREE_WANT_DATA, kPdtContactCount);
    std::vector<uint8_t> table(PDT_CONTACT_TABLE.size, 0xFF);
    // Tracks the entry numbers taken so far; a number it refuses ends the load with its own
    // message.
    RecordNumbers numbers(1474_txt, kPdtContactCount);
    for (const int32_t child : children) {
        uint8_t stored[kStoredPdtContactSize];
        // A record of any other length than the stored size fails the load instead of being
        // padded.
        if (RecTreeReadData(file, child, stored, sizeof stored) != static_cast<int32_t>(sizeof stored)) {
            return false;
        }
        const uint16_t n = Get16(stored + 38);
        if (!numbers.Take(n)) {
            return numbers.Refusal();
        }
        // Entry 3 goes to row index 2. The index relies on the check above, because an entry of 0
        // would wrap around in the subtraction.
        uint8_t* r = table.data() + (n - 1u) * kPdtContactSize;
        LoadName(r, 17, stored, 32);
        std::memcpy(r + kPdtContactNumberOffset, stored + 32, 4);
        r[kPdtContactCallType] = stored[36];
        r[kPdtContactOption] = stored[37];
        Put16(r + kPdtContactEntry, n);
        // The four bytes are brought into the page's value ranges here; saving writes them back as
        // they stand.
        ConvertOptions(r + kPdtContactChoice, stored + 40);
        std::memcpy(r + kPdtContactPageField, stored + 48, 32);
    }
    std::memcpy(data.Area(PDT_CONTACT_TABLE), table.data(), table.size());
    // Has to come after the copy, because it compares the order with the table in the image.
    CheckOrder(data);
    return true;
}

// ---- Common contacts and cluster slots ----

void SetPdtCommonContactDefaults(CMachineData& data) {
    data.FillArea(PDT_COMMON_CONTACT_TABLE, 0xFF);
}
bool SavePdtCommonContacts(CMachineData& data, RECFILE file, int32_t parent) {
    return WriteChild(file, parent, 5, AreaBytes(data, PDT_COMMON_CONTACT_TABLE));
}
// No data gives an empty list and counts as success; a negative result fails the load.
// LoadPdtClusterSlots follows the same rule.
LoadResult LoadPdtCommonContacts(CMachineData& data, RECFILE file) {
    const int read = ReadNode(file, "/20/5/5", AreaBytes(data, PDT_COMMON_CONTACT_TABLE));
    if (read == 0) {
        SetPdtCommonContactDefaults(data);
    }
    return read >= 0;
}

void SetPdtClusterSlotDefaults(CMachineData& data) {
    data.FillArea(PDT_CLUSTER_SLOT_LIST, 0xFF);
    data.Area(PDT_CLUSTER_SLOT_LIST)[0] = 1;
}
// Only kind 1 writes the list. Any other kind writes nothing and still reports success, so the
// caller's save goes on.
bool SavePdtClusterSlots(CMachineData& data, RECFILE file, int32_t parent, int kind) {
    return kind != 1 || WriteChild(file, parent, 3, AreaBytes(data, PDT_CLUSTER_SLOT_LIST));
}
LoadResult LoadPdtClusterSlots(CMachineData& data, RECFILE file) {
    const int read = ReadNode(file, "/20/5/3", AreaBytes(data, PDT_CLUSTER_SLOT_LIST));
    if (read == 0) {
        SetPdtClusterSlotDefaults(data);
    }
    return read >= 0;
}

namespace {
// The default driver has no step of its own for the common contacts: a new codeplug gets an empty common-
// contact list with its contacts, instead of zero bytes or the list of the codeplug before it.
void SetContactAndCommonContactDefaults(CMachineData& data) {
    SetPdtContactDefaults(data);
    SetPdtCommonContactDefaults(data);
}
// Fits the four-argument saver to the three arguments a registered saver takes, with the kind
// fixed at 1 so that the list is written.
bool SaveListSlots(CMachineData& data, RECFILE file, int32_t parent) {
    return SavePdtClusterSlots(data, file, parent, 1);
}
} // namespace

VORL_CODEPLUG_FAMILY(PdtContacts) {
    // Uses the combined setter, while LoadPdtContacts falls back to the contact defaults alone and
    // leaves the common contacts to their own step.
    RegisterCodeplugFamily(CodeplugStep::PdtContacts,
                           {&SetContactAndCommonContactDefaults, &LoadPdtContacts, &SavePdtContacts});
    RegisterCodeplugFamily(CodeplugStep::PdtCommonContacts,
                           {&SetPdtCommonContactDefaults, &LoadPdtCommonContacts, &SavePdtCommonContacts});
    RegisterCodeplugFamily(CodeplugStep::PdtClusterSlots,
                           {&SetPdtClusterSlotDefaults, &LoadPdtClusterSlots, &SaveListSlots});
}
