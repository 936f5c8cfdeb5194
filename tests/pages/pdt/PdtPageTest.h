/*
 * Builds a codeplug image filled with trunking defaults and lets a test write contact, group and
 * slot records straight into it before a page is opened. Entries and groups are counted from 1,
 * and the helpers turn them into the zero-based record indexes of the tables. The order table is
 * kept apart from the contacts: its word at a contact's index holds the row where that contact is
 * shown. After the page has run, the same helpers read the image back, and the list box texts are
 * read from the widget.
 */
#pragma once

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/MptContacts.h"
#include "codeplug/areas/PdtRecords.h"
#include "codeplug/areas/SignallingOptions.h"
#include "codeplug/areas/Zones.h"
#include "codeplug/rules/RecordNames.h"
#include "common/ShellGlobals.h"
#include "support/widgets/GridPageTest.h"
#include "support/widgets/PageEnv.h"

#include <QListWidget>

#include <cstring>
#include <initializer_list>
#include <vector>

// The default image of a PDT trunking radio (sub-type 16) with the PDT records a test sets.
class PdtEnv : public PageEnv {
public:
    static constexpr uint8_t kTrunkingSubType = 16;

    PdtEnv() : PageEnv(QStringLiteral("XR410")) {
        // The sub-type and trunking mode must be set before SetDefaults, or the image would not
        // get the defaults of a trunking radio.
        g_bySubType = kTrunkingSubType;
        g_nTrunkingMode = 1;
        fixture.Image().SetDefaults(); // the defaults of a trunking radio
        g_bDataModified = 0;
    }

    CMachineData& Image() { return fixture.Image(); }
    QStringList Messages() { return fixture.Prompts().MessageTexts(); }

    PDT_CONTACT_INFO& Contact(int entry) {
        return *Image().At<PDT_CONTACT_INFO>(PDT_CONTACT_TABLE.Record(static_cast<size_t>(entry - 1)));
    }
    unsigned Order(int entry) { return Word(PDT_CONTACT_ORDER.Record(static_cast<size_t>(entry - 1))); }
    QString ContactName(int entry) {
        return recordnames::SlotText(reinterpret_cast<const uint8_t*>(Contact(entry).name), 36);
    }
    void ClearContacts() {
        for (const ImageArea& a : {PDT_CONTACT_TABLE, PDT_CONTACT_ORDER, PDT_COMMON_CONTACT_TABLE,
                                   PDT_GROUP_TABLE, PDT_CLUSTER_SLOT_LIST}) {
            Image().FillArea(a, 0xFF);
        }
    }
    // Contact entry shown at row, named by its number unless a name is given.
    void AddContact(int entry, uint32_t number, uint8_t type, int row, const QString& name = {}) {
        PDT_CONTACT_INFO& c = Contact(entry);
        // Zeroed rather than left erased, so fields not set below read 0 and not 0xFF.
        std::memset(&c, 0, sizeof c);
        recordnames::SetSlotText(reinterpret_cast<uint8_t*>(c.name), sizeof c.name,
                                 name.isEmpty() ? QString::number(number) : name, kErasedTextFiller);
        c.number = number;
        c.callType = type;
        c.entry = static_cast<uint16_t>(entry);
        // Entry 3 at row 1 writes contact record 2 and sets order word 2 to 1.
        SetWord(PDT_CONTACT_ORDER.Record(static_cast<size_t>(entry - 1)), static_cast<unsigned>(row));
    }
    // Group record g (1..32) of the PDT or MPT table, defined with a name and members.
    void AddGroup(const ImageArea& table, int g, const QString& name, std::vector<unsigned> members = {1}) {
        const size_t at = table.Record(static_cast<size_t>(g - 1));
        // Member words past the given list stay 0xFFFF; the zero in the first byte then sets the
        // record apart from an erased one.
        std::memset(&Byte(at), 0xFF, kTrunkGroupSize);
        Byte(at) = 0;
        recordnames::SetSlotText(&Byte(at + kTrunkGroupName), kTrunkGroupMembers - kTrunkGroupName, name,
                                 kErasedTextFiller);
        for (size_t i = 0; i < members.size(); ++i) {
            SetWord(at + kTrunkGroupMembers + 2 * i, members[i]);
        }
        SetWord(at + kTrunkGroupCount, static_cast<unsigned>(members.size()));
        SetWord(at + kTrunkGroupNumber, static_cast<unsigned>(g));
    }
    void SetSlots(const ImageArea& list, std::initializer_list<uint8_t> groups) {
        // Erasing first leaves no earlier group behind: {2, 5} reads back as 2, 5, 0xFF, 0xFF.
        Image().FillArea(list, 0xFF);
        size_t i = 0;
        for (uint8_t g : groups) {
            Byte(list.offset + i++) = g;
        }
    }
    // Returns a copy, so a list taken before a page action can be compared with a later one.
    std::vector<uint8_t> Slots(const ImageArea& list, size_t n = 4) {
        return std::vector<uint8_t>(&Byte(list.offset), &Byte(list.offset) + n);
    }
};

// The texts of a list box, top down.
inline QStringList ListTexts(QWidget* page, int id) {
    QStringList texts;
    auto* list = W<QListWidget>(page, id);
    for (int i = 0; i < list->count(); ++i) {
        texts << list->item(i)->text();
    }
    return texts;
}
