/*
 * Offers group-call contacts for the common contact list and converts that list between its stored
 * references and the members the paired list page works with. A member is a contact's slot plus
 * one, in the offered entries as well as in the stored table, so the values can be matched
 * directly.
 */
#include "pages/pdt/PdtCommonContactFrm.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/PdtRecords.h"
#include "codeplug/rules/RecordNames.h"
#include "common/Globals.h"

#include <cstring>

namespace {
constexpr uint8_t kExcludedSubType = 2;

const PDT_CONTACT_INFO& Contact(int slot) {
    return *g_pMachineData->At<PDT_CONTACT_INFO>(PDT_CONTACT_TABLE.Record(static_cast<size_t>(slot)));
}
PDT_COMMON_CONTACT_INFO* Reference(int i) {
    return g_pMachineData->At<PDT_COMMON_CONTACT_INFO>(
        PDT_COMMON_CONTACT_TABLE.Record(static_cast<size_t>(i)));
}
} // namespace

CPdtCommonContactFrm::CPdtCommonContactFrm()
    : CPairedListPage(6631_txt, PDT_COMMON_CONTACT_TABLE, kLimit, 0) {
    AddShownArea(PDT_CONTACT_TABLE);
}

// Group-call contacts in use, not of sub-type 2, by slot.
std::vector<CDualListEditor::Entry> CPdtCommonContactFrm::Offered() const {
    std::vector<CDualListEditor::Entry> contacts;
    for (int s = 0; s < static_cast<int>(PDT_CONTACT_TABLE.Count()); ++s) {
        const PDT_CONTACT_INFO& c = Contact(s);
        if (c.InUse(static_cast<size_t>(s)) && c.callType == PDT_CONTACT_INFO::kGroup &&
            c.subType != kExcludedSubType) {
            // The slot is counted from 0 and the member from 1: slot 0 is offered as member 1.
            contacts.push_back(
                {static_cast<uint32_t>(s + 1),
                 recordnames::SlotText(reinterpret_cast<const uint8_t*>(c.name), sizeof c.name)});
        }
    }
    return contacts;
}

std::vector<uint32_t> CPdtCommonContactFrm::StoredMembers() const {
    std::vector<uint32_t> members;
    for (int i = 0; i < kLimit; ++i) {
        const unsigned c = Reference(i)->contact;
        // References outside 1 to the table's count are skipped, so a gap in the stored list
        // closes up and the order of the rest is kept.
        if (c >= 1 && c <= PDT_CONTACT_TABLE.Count()) {
            members.push_back(c);
        }
    }
    return members;
}

void CPdtCommonContactFrm::Store(const std::vector<uint32_t>& members) {
    // The whole area is cleared first; otherwise a list that became shorter would keep old
    // references behind its new end.
    g_pMachineData->FillArea(PDT_COMMON_CONTACT_TABLE, 0xFF);
    for (size_t i = 0; i < members.size() && i < static_cast<size_t>(kLimit); ++i) {
        Reference(static_cast<int>(i))->contact = static_cast<uint16_t>(members[i]);
    }
}
