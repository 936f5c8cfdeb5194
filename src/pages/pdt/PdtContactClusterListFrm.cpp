/*
 * Edits the ordered list of trunking groups, for PDT or MPT according to the trunking mode. The
 * mode is read at construction and picks both the group table that is offered and the slot list
 * that is stored. Members are group numbers counted from 1, one byte each in the list.
 */
#include "pages/pdt/PdtContactClusterListFrm.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/MptContacts.h"
#include "codeplug/rules/RecordNames.h"
#include "common/Globals.h"
#include "common/ShellGlobals.h"

#include <cstring>

namespace {
constexpr uint8_t kMptMode = 2;

bool MptMode() {
    return g_nTrunkingMode == kMptMode;
}
const ImageArea& GroupTable(bool mpt) {
    return mpt ? MPT_GROUP_TABLE : PDT_GROUP_TABLE;
}
const ImageArea& SlotList(bool mpt) {
    return mpt ? MPT_CLUSTER_SLOT_LIST : PDT_CLUSTER_SLOT_LIST;
}
const uint8_t* Group(bool mpt, int g) {
    return g_pMachineData->Data() + GroupTable(mpt).Record(static_cast<size_t>(g));
}
// A group is defined while its number field is 1..32.
bool Defined(bool mpt, int g) {
    const uint8_t* p = Group(mpt, g) + kTrunkGroupNumber;
    // The number is stored low byte first: bytes 5 and 0 give 5, while two 0xFF bytes give 65535
    // and leave the group undefined.
    const int number = p[0] | (p[1] << 8);
    return number >= 1 && number <= CPdtContactClusterListFrm::kGroups;
}
} // namespace

// The mode is kept in m_bMpt, so a later change of the global mode does not redirect an open page
// to the other system's list.
CPdtContactClusterListFrm::CPdtContactClusterListFrm()
    : CPairedListPage(6523_txt, SlotList(MptMode()), kGroups, 1), m_bMpt(MptMode()) {
    AddShownArea(GroupTable(m_bMpt));
}

void CPdtContactClusterListFrm::StoreBeforeRecreate(CSettingsPage* page) {
    // The cast yields null for a null pointer or another kind of page, and then nothing is stored.
    if (auto* p = qobject_cast<CPdtContactClusterListFrm*>(page)) {
        p->StoreList();
    }
}

std::vector<CDualListEditor::Entry> CPdtContactClusterListFrm::Offered() const {
    std::vector<CDualListEditor::Entry> groups;
    for (int g = 0; g < kGroups; ++g) {
        if (Defined(m_bMpt, g)) {
            // The name field reaches up to the member field, so the difference of the two offsets
            // is its length.
            groups.push_back(
                {static_cast<uint32_t>(g + 1), recordnames::SlotText(Group(m_bMpt, g) + kTrunkGroupName,
                                                                     kTrunkGroupMembers - kTrunkGroupName)});
        }
    }
    return groups;
}

std::vector<uint32_t> CPdtContactClusterListFrm::StoredMembers() const {
    std::vector<uint32_t> members;
    const uint8_t* clusterSlots = g_pMachineData->Area(SlotList(m_bMpt));
    for (int i = 0; i < kGroups; ++i) {
        // Unused places hold 0xFF, which is 255 and therefore fails this range test.
        if (clusterSlots[i] >= 1 && clusterSlots[i] <= kGroups) {
            members.push_back(clusterSlots[i]);
        }
    }
    return members;
}

void CPdtContactClusterListFrm::Store(const std::vector<uint32_t>& members) {
    uint8_t* clusterSlots = g_pMachineData->Area(SlotList(m_bMpt));
    // Filling first removes the tail of a longer earlier list.
    std::memset(clusterSlots, 0xFF, SlotList(m_bMpt).size);
    for (size_t i = 0; i < members.size() && i < static_cast<size_t>(kGroups); ++i) {
        clusterSlots[i] = static_cast<uint8_t>(members[i]);
    }
}
