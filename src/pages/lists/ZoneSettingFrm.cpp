/*
 * Shows and edits one zone record at a time, a zone being an ordered list of channels and trunking
 * group entries. Both kinds share one number space: 1 to 1024 is a channel, and a number offset by
 * kTrunkEntry is a trunking entry, which the helpers below tell apart to find names and type
 * marks. ApplyRules brings name, members and the entries on offer into the controls, and
 * SaveOwnFields writes name and members back. Removing a member stores the zone at once and resets
 * what referred to it, and the pages that depend on zones are refreshed after such changes.
 */
#include "pages/lists/ZoneSettingFrm.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/ModelTraits.h"
#include "codeplug/areas/Channels.h"
#include "codeplug/areas/PdtContacts.h"
#include "codeplug/areas/Zones.h"
#include "codeplug/rules/ChannelRules.h"
#include "codeplug/rules/ListRules.h"
#include "codeplug/rules/RecordNames.h"
#include "common/Base.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/SubEdit.h"
#include "pages/lists/ListEntries.h"
#include "ui/AreaViewer.h"
#include "ui/PageRegistry.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

#include <cstddef>
#include <cstring>

namespace {

using Z = ZONE_INFO;
using Entry = CDualListEditor::Entry;
using E = CZoneSettingFrm;

// Trunking entry numbers run from 1 to 1024 above the offset, so kTrunkEntry itself is not an
// entry.
constexpr uint32_t kFirstTrunkEntry = E::kTrunkEntry + 1;
constexpr uint32_t kLastTrunkEntry = E::kTrunkEntry + 1024;
constexpr uint8_t kGroupCallType = 1;
constexpr uint8_t kUnofferedOption = 2;

bool IsChannel(uint32_t value) {
    return value >= 1 && value <= 1024;
}
bool IsTrunkEntry(uint32_t value) {
    return value >= kFirstTrunkEntry && value <= kLastTrunkEntry;
}

const uint8_t* PdtContact(int k) {
    // k counts from 1, so k = 1 reads record 0. There is no range check here; the caller has to
    // pass a number the table can hold.
    return g_pMachineData->Data() + PDT_CONTACT_TABLE.Record(static_cast<size_t>(k - 1));
}
int PdtContactNumber(const uint8_t* contact) {
    // The number is stored low byte first: bytes 0x2C 0x01 give 44 + 256 = 300.
    return contact[kPdtContactEntry] | (contact[kPdtContactEntry + 1] << 8);
}

// The trunking group entries a zone may take: on the trunking radios of a trunking sub-type, each PDT
// group contact the radio offers, in record order. The available list and its search use this one rule.
std::vector<Entry> TrunkEntries() {
    std::vector<Entry> entries;
    // Both conditions must hold, so sub-type 15 still yields an empty list and 16 is the first
    // that can yield entries.
    if (!CurrentModelHas(ModelRule::DmrTrunking) || g_bySubType <= 15) {
        return entries;
    }
    for (int k = 1; k <= static_cast<int>(PDT_CONTACT_TABLE.Count()); ++k) {
        const uint8_t* contact = PdtContact(k);
        const int number = PdtContactNumber(contact);
        if (number >= 1 && number <= 1024 && contact[kPdtContactCallType] == kGroupCallType &&
            contact[kPdtContactOption] != kUnofferedOption) {
            // The entry is built from the number stored in the contact, not from its position k,
            // so the member value follows the contact's own number.
            entries.push_back(
                {E::kTrunkEntry + static_cast<uint32_t>(number), recordnames::SlotText(contact, 34)});
        }
    }
    return entries;
}

// The name of a member: its channel's or its contact's; its number when neither is in the tables.
QString MemberName(uint32_t value) {
    // Expects a value that passed IsChannel or IsTrunkEntry, as ApplyRules makes sure; the
    // subtraction below has no meaning for others.
    if (IsChannel(value)) {
        return listentries::ChannelName(static_cast<int>(value));
    }
    const int k = static_cast<int>(value - E::kTrunkEntry);
    const uint8_t* contact = PdtContact(k);
    // The contact is looked up at the position equal to its number, and the name is used only if
    // the record found there carries that number. For kTrunkEntry + 7, record 7 must hold number
    // 7, otherwise the text is "7".
    return PdtContactNumber(contact) == k ? recordnames::SlotText(contact, 34) : QString::number(k);
}

bool IsListModel() {
    return ModelKindOf(g_strRadioModel) != ModelKind::Repeater;
}

QString TypePart(uint32_t value) {
    // Trunking entries are sorted out first, because the channel lookup below takes the value as a
    // channel number.
    if (IsTrunkEntry(value)) {
        return QStringLiteral(" (T):");
    }
    if (!IsListModel()) {
        return QStringLiteral(":");
    }
    // The existence test comes first so that the record is read only for a channel that exists; a
    // member whose channel is missing is marked (D).
    const bool analog = listentries::ChannelExists(static_cast<int>(value)) &&
                        ChannelRecord(*g_pMachineData, static_cast<int>(value))->mode == 1;
    return analog ? QStringLiteral(" (A):") : QStringLiteral(" (D):");
}

int MemberLimit() {
    const MenuGroup group = MenuGroupOf(g_strRadioModel);
    return group == MenuGroup::ExtendedPortable || group == MenuGroup::ReducedPortable ? 16 : 128;
}

} // namespace

CZoneSettingFrm::CZoneSettingFrm()
    : CRecordPage(4600_txt, 92038_txt,
                  {.table = ZONE_TABLE,
                   .inUseOffset = offsetof(Z, inUse),
                   .tabCaptionFormat = QStringLiteral("Zone %1"),
                   .aliasControl = kAlias,
                   .aliasOffset = offsetof(Z, name),
                   .aliasBytes = sizeof(Z::name),
                   .aliasClashText = 90021_txt,
                   .shownCount = kShownZones}) {
    AddEdit(kAlias, kAliasLabel);
    m_recordControls.push_back(kAlias);
    m_pEditor = new CDualListEditor(
        {.searchLabel = kSearchLabel,
         .search = kSearch,
         .availableLabel = kAvailableLabel,
         .available = kAvailable,
         .membersLabel = kMembersLabel,
         .members = kMembers,
         .add = kAdd,
         .remove = kDelete,
         .removeAll = kDeleteAll,
         .moveUp = kMoveUp,
         .moveDown = kMoveDown},
        {.insertion = CDualListEditor::Insertion::Appended,
         // A zone holds at most 128 members; Add stops at the model's smaller limit when pressed there, so a
         // loaded zone above that limit keeps Add live until then.
         .liveLimit = Z::kMaxMembers,
         // A switched-off zone still shows, greyed, what it could take.
         .offerWhileOff = true,
         .memberText =
             [](int position, const Entry& e) {
                 // Positions count from 0 and labels from 1: an analog channel named Base in the
                 // third row reads "CH 3 (A):Base". The label belongs to the place, so moving a
                 // member changes its CH number.
                 return QStringLiteral("CH %1").arg(position + 1) + TypePart(e.value) + e.name;
             },
         .mayRemove =
             [this](const Entry&) {
                 // The lambda captures this and reads m_pEditor when called; the pointer itself is
                 // not yet assigned while these arguments are being built.
                 return !RefuseRemovingLastMember(m_pEditor->Members().size(), 97940_txt);
             }},
        this);
    QGridLayout* grid = FieldGrid();
    grid->addWidget(m_pEditor, grid->rowCount(), 0, 1, 3);
    auto* legend = new QHBoxLayout;
    const std::pair<int, int> marks[] = {
        {kAnalogMark, kAnalogLegend}, {kDigitalMark, kDigitalLegend}, {kTrunkMark, kTrunkLegend}};
    for (const auto& [mark, text] : marks) {
        for (int id : {mark, text}) {
            auto* label = new QLabel(this);
            label->setObjectName(QString::number(id));
            legend->addWidget(label);
            m_recordControls.push_back(id);
        }
        legend->addSpacing(16);
    }
    legend->addStretch();
    grid->addLayout(legend, grid->rowCount(), 0, 1, 3);
    connect(m_pEditor, &CDualListEditor::Added, this, &CZoneSettingFrm::OnAdded);
    connect(m_pEditor, &CDualListEditor::Removed, this, &CZoneSettingFrm::OnRemoved);
}

void CZoneSettingFrm::InitControls() {
    SetCaptions({{kAliasLabel, 4601_txt},
                 {kSearchLabel, 90053_txt},
                 {kAvailableLabel, 4604_txt},
                 {kMembersLabel, 4605_txt},
                 {kAnalogLegend, 1657_txt},
                 {kDigitalLegend, 1656_txt},
                 {kAdd, 4241_txt},
                 {kDelete, 4242_txt},
                 {kDeleteAll, 4243_txt},
                 {kMoveUp, 4602_txt},
                 {kMoveDown, 4603_txt}});
    // These marks repeat the ones TypePart puts before member names, so a change to either has to
    // be made in both.
    Ctrl<QLabel>(kAnalogMark)->setText(QStringLiteral("(A):"));
    Ctrl<QLabel>(kDigitalMark)->setText(QStringLiteral("(D):"));
    Ctrl<QLabel>(kTrunkMark)->setText(QStringLiteral("(T):"));
    Ctrl<QLabel>(kTrunkLegend)->setText(QStringLiteral("T3 Group"));
    // The file's presence decides whether the trunking legend is visible and nothing more; which
    // trunking entries are offered is settled by TrunkEntries.
    const bool trunkLegend = CBase::FileExists(g_strAppDir + QStringLiteral("/TT3.txt"));
    Control(kTrunkMark)->setVisible(trunkLegend);
    Control(kTrunkLegend)->setVisible(trunkLegend);
    Ctrl<CSubEdit>(kAlias)->setMaxLength(16);
    CRecordPage::InitControls();
}

void CZoneSettingFrm::SaveControls() {
    // The base class stores first, so that the refreshed pages read the zones as they now stand.
    CRecordPage::SaveControls();
    RefreshZoneUsers();
}

void CZoneSettingFrm::ReloadCurrentZone() {
    RefreshFromImage(0);
}

bool CZoneSettingFrm::ShowsAnyOf(const CAreaSet& areas) const {
    // Member names come from the channel and PDT contact tables, so a change to either affects
    // what this page shows.
    return areas.Contains(ZONE_TABLE) || areas.Contains(CHANNEL_TABLE) || areas.Contains(PDT_CONTACT_TABLE);
}

void CZoneSettingFrm::RefreshZoneUsers() {
    // Without a current registry there are no pages to refresh, and the call does nothing.
    if (CPageRegistry* registry = CPageRegistry::Current()) {
        registry->RefreshPage(QStringLiteral("CGenChanFrm"));
        registry->RefreshPage(QStringLiteral("CGenAudioFrm"));
    }
}

void CZoneSettingFrm::DefaultRecord(int index, uint8_t* record) {
    auto& zone = *reinterpret_cast<Z*>(record);
    // Numbers count from 1, so index 0 becomes zone 1. No name is set here; OnAdded proposes one
    // when the alias is still empty.
    zone.number = static_cast<uint16_t>(index + 1);
    zone.memberCount = 0;
}

CAreaSet CZoneSettingFrm::RecordRemoved(int number) {
    // The references are cleared before the refresh, otherwise the dependent pages would show the
    // freed zone again.
    const CAreaSet changed = tablerules::ClearZoneReferences(*g_pMachineData, number);
    RefreshZoneUsers();
    return changed;
}

// The shown zone into the controls: its alias and its members (every channel or trunking entry it names,
// whether or not the available list offers it), the entries on offer and the model's limit.
void CZoneSettingFrm::ApplyRules() {
    auto* alias = Ctrl<QLineEdit>(kAlias);
    std::vector<Entry> members;
    const bool on = ShownRecordOn();
    if (on) {
        const uint8_t* record = RecordBytes(Current());
        const auto& zone = *reinterpret_cast<const Z*>(record);
        for (int k = 0; k < zone.Count(); ++k) {
            const uint32_t value = zone.members[k];
            // Slots holding neither a channel nor a trunking entry are left out, so they are also
            // gone from the zone at its next store.
            if (IsChannel(value) || IsTrunkEntry(value)) {
                members.push_back({value, MemberName(value)});
            }
        }
        listentries::ShowName(alias, record + offsetof(Z, name), sizeof(Z::name));
    } else {
        alias->clear();
    }
    std::vector<Entry> offered;
    // A repeater model is offered nothing to add, though the members already stored in the zone
    // are still listed.
    if (IsListModel()) {
        offered = listentries::AllChannels();
        const std::vector<Entry> trunk = TrunkEntries();
        offered.insert(offered.end(), trunk.begin(), trunk.end());
    }
    m_pEditor->SetLimit(MemberLimit());
    m_pEditor->SetOffered(std::move(offered));
    m_pEditor->Show(on, std::move(members));
}

void CZoneSettingFrm::SaveOwnFields(int index, uint8_t* record) {
    auto& zone = *reinterpret_cast<Z*>(record);
    listentries::StoreName(Ctrl<QLineEdit>(kAlias), record + offsetof(Z, name), sizeof(Z::name),
                           TextFiller(ZONE_TABLE));
    zone.number = static_cast<uint16_t>(index + 1);
    const std::vector<uint32_t> values = m_pEditor->MemberValues();
    const int count = std::min<int>(static_cast<int>(values.size()), Z::kMaxMembers);
    zone.memberCount = static_cast<uint16_t>(count);
    // The members keep the order of the editor, and the slots after the last one are overwritten
    // with 0xFFFF: with two members, slots 2 onward are filler and nothing of a longer earlier
    // zone remains.
    for (int k = 0; k < Z::kMaxMembers; ++k) {
        zone.members[k] = k < count ? static_cast<uint16_t>(values[static_cast<size_t>(k)]) : 0xFFFF;
    }
}

bool CZoneSettingFrm::ShownRecordKept() const {
    // A zone counts as in use through its members alone; a name without members does not keep it.
    return !m_pEditor->Members().empty();
}

void CZoneSettingFrm::OnAdded() {
    auto* alias = Ctrl<QLineEdit>(kAlias);
    // An alias the user has typed is left as it is. For the first zone, where Current() is 0, the
    // proposal is "Zone 1".
    if (alias->text().isEmpty()) {
        alias->setText(QStringLiteral("Zone %1").arg(Current() + 1));
    }
}

// A member left the zone: the zone is stored, the pairs naming the zone and that member are reset, and a
// zone left without members is freed (RecordRemoved resets everything that named it).
void CZoneSettingFrm::OnRemoved(const CDualListEditor::Entry& entry) {
    // Stored first, so that the record no longer lists the member when the references to it are
    // reset and other pages read the zone again.
    SaveShownRecord();
    const CAreaSet changed =
        tablerules::ClearZoneMemberReferences(*g_pMachineData, Current() + 1, static_cast<int>(entry.value));
    if (m_pEditor->Members().empty()) {
        FreeShownRecord();
    }
    // Reloading waits until an emptied zone has been freed, so the other pages see the final state
    // and not a zone about to go.
    AreaRefresh::ReloadPagesShowing(changed, this);
    RefreshZoneUsers();
}
