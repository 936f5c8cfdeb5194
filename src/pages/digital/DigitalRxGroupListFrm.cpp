/*
 * Edits one group list record at a time: ApplyRules copies the shown record into the name edit and
 * the two-sided member editor, and SaveOwnFields writes them back. Both keep m_loaded and
 * m_bStoredInUse up to date, which tell whether the editor still holds the stored members, so that
 * an untouched list is not rewritten. Adding or removing a member stores the list at once and has
 * the pages that show the list table reload. A list that has lost its last member goes through
 * FreeShownRecord instead of being saved.
 */
#include "pages/digital/DigitalRxGroupListFrm.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/DmrContacts.h"
#include "codeplug/rules/RecordNames.h"
#include "common/Globals.h"
#include "common/ShellGlobals.h"
#include "common/UfApp.h"
#include "common/controls/SubEdit.h"
#include "common/controls/UfAppUi.h"

#include <QGridLayout>
#include <QLineEdit>

#include <algorithm>
#include <cstddef>

namespace {

using tablerules::GroupListKind;
using Entry = CDualListEditor::Entry;
using D = DIGITAL_RX_GROUP_INFO;
using T = TRUNK_GROUP_INFO;

// Both list records start alike; only the number of member slots differs.
static_assert(offsetof(D, name) == offsetof(T, name) && offsetof(D, members) == offsetof(T, members));
constexpr size_t kNameOffset = offsetof(D, name);
constexpr size_t kNameBytes = sizeof(D::name);
constexpr size_t kMembersOffset = offsetof(D, members);
// Fills the member slots a stored list does not use.
constexpr uint16_t kNoMember = 0xFFFF;

// A mode other than 1 or 2 counts as DMR. The base class initializer calls this because m_kind is
// not set yet; m_kind then keeps the result, so a later change of the mode does not alter a page
// that already exists.
GroupListKind KindOfMode() {
    switch (g_nRxGroupListMode) {
    case 1:
        return GroupListKind::Pdt;
    case 2:
        return GroupListKind::Mpt;
    default:
        return GroupListKind::Dmr;
    }
}

int ModeTitleText(GroupListKind kind) {
    switch (kind) {
    case GroupListKind::Pdt:
        return 6530_txt;
    case GroupListKind::Mpt:
        return 7172_txt;
    case GroupListKind::Dmr:
        break;
    }
    return 3601_txt;
}

// The count is not covered by the assertion above, so its offset must come from the struct of the
// kind.
size_t CountOffset(GroupListKind kind) {
    return kind == GroupListKind::Dmr ? offsetof(D, memberCount) : offsetof(T, memberCount);
}

size_t NumberOffset(GroupListKind kind) {
    return kind == GroupListKind::Dmr ? offsetof(D, number) : offsetof(T, number);
}

// Low byte first, whatever the byte order of the host: the bytes 0x34, 0x12 give 0x1234.
uint16_t Word(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Stores the low 16 bits, low byte first; higher bits are dropped.
void PutWord(uint8_t* p, uint32_t value) {
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
}

} // namespace

CDigitalRxGroupListFrm::CDigitalRxGroupListFrm()
    : CRecordPage(ModeTitleText(KindOfMode()), 92034_txt,
                  {.table = tablerules::GroupListTable(KindOfMode()),
                   .inUseOffset = offsetof(D, inUse),
                   .tabCaptionFormat = QStringLiteral("List %1"),
                   .aliasControl = kName,
                   .aliasOffset = kNameOffset,
                   .aliasBytes = kNameBytes,
                   .aliasRequired = true}),
      m_kind(KindOfMode()) {
    AddEdit(kName, kNameLabel);
    m_recordControls.push_back(kName);
    m_pEditor =
        new CDualListEditor({.searchLabel = kSearchLabel,
                             .search = kSearch,
                             .availableLabel = kAvailableLabel,
                             .available = kAvailable,
                             .membersLabel = kMembersLabel,
                             .members = kMembers,
                             .add = kAdd,
                             .remove = kDelete,
                             .removeAll = kDeleteAll},
                            {.insertion = CDualListEditor::Insertion::Sorted,
                             .limit = tablerules::GroupMemberLimit(m_kind, g_strRadioModel),
                             .mayRemove =
                                 [this](const Entry&) {
                                     // Reads m_pEditor through this when a removal is asked for:
                                     // the pointer has no value yet while the editor is being
                                     // constructed, so it could not be captured by value here.
                                     return !RefuseRemovingLastMember(m_pEditor->Members().size(), 97661_txt);
                                 },
                             .markNotOffered = true},
                            this);
    QGridLayout* grid = FieldGrid();
    // rowCount() puts the editor below the name row, across three columns.
    grid->addWidget(m_pEditor, grid->rowCount(), 0, 1, 3);
    connect(m_pEditor, &CDualListEditor::Added, this, &CDigitalRxGroupListFrm::OnAdded);
    connect(m_pEditor, &CDualListEditor::Removed, this, &CDigitalRxGroupListFrm::OnRemoved);
}

void CDigitalRxGroupListFrm::InitControls() {
    SetCaptions({{kNameLabel, 3810_txt},
                 {kSearchLabel, 90053_txt},
                 {kAvailableLabel, 4606_txt},
                 {kMembersLabel, 4607_txt},
                 {kAdd, 4241_txt},
                 {kDelete, 4242_txt},
                 {kDeleteAll, 4243_txt}});
    // The limit for typed names; ApplyRules raises it when a stored name is longer.
    Ctrl<CSubEdit>(kName)->setMaxLength(16);
    CRecordPage::InitControls();
}

void CDigitalRxGroupListFrm::SaveCurrentList() {
    SaveShownRecord();
}

void CDigitalRxGroupListFrm::ReloadCurrentList() {
    RefreshFromImage(0);
}

void CDigitalRxGroupListFrm::StoreBeforeRecreate(CSettingsPage* page) {
    // A page of another class gives null here and is left alone.
    if (auto* lists = qobject_cast<CDigitalRxGroupListFrm*>(page)) {
        lists->SaveCurrentList();
    }
}

bool CDigitalRxGroupListFrm::ShowsAnyOf(const CAreaSet& areas) const {
    // The contact table counts as well as the lists, because the offered entries and the member
    // names are taken from it.
    return areas.Contains(tablerules::GroupListTable(m_kind)) ||
           areas.Contains(tablerules::GroupContactTable(m_kind)) ||
           (m_kind == GroupListKind::Mpt && areas.Contains(MPT_PERSONAL_SETTINGS));
}

// A list switched on starts empty: it is stored only once it has a member.
void CDigitalRxGroupListFrm::DefaultRecord(int, uint8_t*) {}

CAreaSet CDigitalRxGroupListFrm::RecordRemoved(int number) {
    return tablerules::ClearGroupListReferences(*g_pMachineData, m_kind, number);
}

// A free list may still be named by a foreign file's channels or slots; switched on, it starts unnamed.
CAreaSet CDigitalRxGroupListFrm::RecordSwitchedOn(int number) {
    return tablerules::ClearGroupListReferences(*g_pMachineData, m_kind, number);
}

// The shown list into the controls: every contact number of its member slots once, in stored order, named
// from the contact table; a member that is not on offer (or no longer a contact) keeps its place, marked.
void CDigitalRxGroupListFrm::ApplyRules() {
    auto* name = Ctrl<QLineEdit>(kName);
    m_pEditor->SetLimit(tablerules::GroupMemberLimit(m_kind, g_strRadioModel));
    std::vector<Entry> offered;
    if (g_pMachineData) {
        for (const tablerules::GroupContact& c : tablerules::OfferedGroupContacts(*g_pMachineData, m_kind)) {
            offered.push_back({static_cast<uint32_t>(c.number), c.name});
        }
    }
    m_pEditor->SetOffered(std::move(offered));
    std::vector<Entry> members;
    // Both are reset before the record is read, so a list that is off, or a missing image, does
    // not keep the state of the list shown before.
    m_loaded.clear();
    m_bStoredInUse = false;
    const bool on = ShownRecordOn() && g_pMachineData;
    if (on) {
        const uint8_t* record = RecordBytes(Current());
        const int contacts = tablerules::GroupContactCount(m_kind);
        // The number of slots read here and the number SaveOwnFields writes come from two
        // different rules; do not take them for equal.
        for (int k = 0; k < tablerules::GroupMemberSlotsRead(m_kind); ++k) {
            const uint32_t n = Word(record + kMembersOffset + 2 * static_cast<size_t>(k));
            // Zero, numbers beyond the contact table and repeats are passed over: with 100
            // contacts, the slots 5, 0, 5, 300, 9 load as 5, 9.
            if (n < 1 || static_cast<int>(n) > contacts ||
                std::find(m_loaded.begin(), m_loaded.end(), n) != m_loaded.end()) {
                continue;
            }
            m_loaded.push_back(n);
            QString text = tablerules::GroupContactName(*g_pMachineData, m_kind, static_cast<int>(n));
            // A contact without a name is shown by its number, so that its entry is not blank.
            members.push_back({n, text.isEmpty() ? QString::number(n) : text});
        }
        // The flag alone is not enough: a record marked in use whose count is 0 or above the slot
        // count is taken as not stored, so the next save writes its members afresh.
        const int count = Word(record + CountOffset(m_kind));
        m_bStoredInUse =
            RecordInUse(Current()) && count >= 1 && count <= tablerules::GroupMemberSlots(m_kind);
        const QString stored = recordnames::SlotText(record + kNameOffset, kNameBytes);
        // QLineEdit cuts a text to its maximum length, so the limit must grow before setText;
        // otherwise a longer stored name would be shortened here and written back short.
        if (stored.size() > name->maxLength()) {
            name->setMaxLength(static_cast<int>(stored.size()));
        }
        name->setText(stored);
    } else {
        name->clear();
    }
    m_pEditor->Show(on, std::move(members));
}

bool CDigitalRxGroupListFrm::MembersAsLoaded() const {
    // Order counts too: 3, 7 against 7, 3 is a change.
    return m_pEditor->MemberValues() == m_loaded;
}

// A list stored with members whose members were not changed keeps its member bytes as they are (slots the
// page does not show, duplicates, the count); otherwise the members are written in order, the slots after
// them freed.
void CDigitalRxGroupListFrm::SaveOwnFields(int index, uint8_t* record) {
    auto* name = Ctrl<QLineEdit>(kName);
    // A name that reads the same as the stored one keeps its bytes.
    if (recordnames::SlotText(record + kNameOffset, kNameBytes) != name->text()) {
        recordnames::SetSlotText(record + kNameOffset, kNameBytes, name->text(),
                                 TextFiller(tablerules::GroupListTable(m_kind)));
    }
    if (m_bStoredInUse && MembersAsLoaded()) {
        return;
    }
    const std::vector<uint32_t> values = m_pEditor->MemberValues();
    const int slotCount = tablerules::GroupMemberSlots(m_kind);
    // Members beyond the slots of the record are not written. With the members 4 and 9 the count
    // is 2, the first two slots get 4 and 9, and the others get 0xFFFF.
    const int count = std::min(static_cast<int>(values.size()), slotCount);
    for (int k = 0; k < slotCount; ++k) {
        PutWord(record + kMembersOffset + 2 * static_cast<size_t>(k),
                k < count ? values[static_cast<size_t>(k)] : kNoMember);
    }
    PutWord(record + CountOffset(m_kind), static_cast<uint32_t>(count));
    // The index counts from zero and the stored number from one, so the first list stores 1.
    PutWord(record + NumberOffset(m_kind), static_cast<uint32_t>(index + 1));
    // What was just written becomes the new basis for comparison, so a second save of a list with
    // members returns early if nothing has changed.
    m_loaded = values;
    m_bStoredInUse = count > 0;
}

bool CDigitalRxGroupListFrm::ShownRecordKept() const {
    // The second half keeps a list whose stored slots hold no number the page can show: its editor
    // is empty, yet it was loaded that way and its record still counts members.
    return !m_pEditor->Members().empty() || (m_bStoredInUse && MembersAsLoaded());
}

// The first member names a list without a name; the list is stored at once, and the pages showing the
// lists (the cluster list) follow.
void CDigitalRxGroupListFrm::OnAdded() {
    auto* name = Ctrl<QLineEdit>(kName);
    if (name->text().isEmpty()) {
        // Current() counts from zero, so the third tab gives "List 3".
        name->setText(QStringLiteral("List %1").arg(Current() + 1));
    }
    // The list goes into the image before the other pages reload, or they would read its old
    // state.
    SaveShownRecord();
    AreaRefresh::ReloadPagesShowing(CAreaSet{tablerules::GroupListTable(m_kind)}, this);
}

// Delete stores the list; its last member gone, the list is freed and unlinked.
void CDigitalRxGroupListFrm::OnRemoved() {
    // Returning here bypasses the save, which has no members left to store.
    if (m_pEditor->Members().empty()) {
        FreeShownRecord();
        return;
    }
    SaveShownRecord();
    AreaRefresh::ReloadPagesShowing(CAreaSet{tablerules::GroupListTable(m_kind)}, this);
}
