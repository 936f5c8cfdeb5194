#include "pages/lists/RoamListFrm.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/RecordArea.h"
#include "codeplug/areas/Channels.h"
#include "codeplug/areas/RoamLists.h"
#include "codeplug/rules/ChannelRules.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/SubEdit.h"
#include "common/controls/SubSpin.h"
#include "pages/lists/ListEntries.h"

#include <QGridLayout>

#include <algorithm>
#include <cstddef>

namespace {

using R = ROAM_LIST_INFO;
using Entry = CDualListEditor::Entry;

constexpr uint8_t kDigital = 0;

// The channels a roam list offers: the digital channels allowed to roam.
std::vector<Entry> RoamingChannels() {
    return listentries::Channels([](const CHANNEL_INFO& c) { return c.roaming != 0 && c.mode == kDigital; });
}

// The signal thresholds: shown in dBm within their range, stored as the shown value plus the bias. Their
// up-down controls step through the range and wrap at its ends; a typed value is clamped to the range, a
// stored value outside it is shown and kept until the user changes it.
struct Threshold {
    int edit;
    int spin;
    size_t offset;
    int min;
    int max;
    int bias;
};
constexpr Threshold kThresholds[] = {
    {CRoamListFrm::kWeak, CRoamListFrm::kWeakSpin, offsetof(R, weakThreshold), -120, -80, 120},
    {CRoamListFrm::kStrong, CRoamListFrm::kStrongSpin, offsetof(R, strongThreshold), -80, -60, 80},
};

} // namespace

CRoamListFrm::CRoamListFrm()
    : CRecordPage(5904_txt, 92062_txt,
                  {.table = ROAM_LIST_TABLE,
                   .inUseOffset = offsetof(R, inUse),
                   .tabCaption = 5905_txt,
                   .aliasControl = kName,
                   .aliasOffset = offsetof(R, name),
                   .aliasBytes = sizeof(R::name),
                   .aliasRequired = true,
                   .aliasClashText = 90021_txt,
                   .shownCount = kShownLists,
                   .lastRecordStays = false}) {
    Control(kCancel)->hide(); // OK is the page's way out; Escape closes it as OK does
    AddEdit(kName, kNameLabel);
    m_recordControls.push_back(kName);
    AddSpinEdit(kWait, kWaitSpin, kWaitLabel);
    AddSpinEdit(kWeak, kWeakSpin, kWeakLabel);
    AddSpinEdit(kStrong, kStrongSpin, kStrongLabel);
    m_fields = {Bind::Number(VORL_MEMBER(R, waitTime), 10, 600).On(kWait, kWaitSpin)};
    for (const Threshold& t : kThresholds) {
        m_recordControls.insert(m_recordControls.end(), {t.edit, t.spin});
        connect(Ctrl<CSubEdit>(t.edit), &CSubEdit::KillFocus, this, [this, t] { ClampThreshold(t.edit); });
    }
    m_pEditor = new CDualListEditor({.searchLabel = kSearchLabel,
                                     .search = kSearch,
                                     .availableLabel = kAvailableLabel,
                                     .available = kAvailable,
                                     .membersLabel = kMembersLabel,
                                     .members = kMembers,
                                     .add = kAdd,
                                     .remove = kDelete,
                                     .removeAll = kDeleteAll},
                                    {.insertion = CDualListEditor::Insertion::Sorted,
                                     .limit = kMemberLimit,
                                     .fixedText = CUfApp::GetLangText(4204_txt)},
                                    this);
    QGridLayout* grid = FieldGrid();
    grid->addWidget(m_pEditor, grid->rowCount(), 0, 1, 3);
    connect(m_pEditor, &CDualListEditor::Added, this, &CRoamListFrm::OnAdded);
    connect(m_pEditor, &CDualListEditor::Removed, this, &CRoamListFrm::OnRemoved);
}

void CRoamListFrm::InitControls() {
    SetCaptions({{kNameLabel, 5900_txt},
                 {kWaitLabel, 5903_txt},
                 {kWeakLabel, 5901_txt},
                 {kStrongLabel, 5902_txt},
                 {kSearchLabel, 90053_txt},
                 {kAvailableLabel, 4604_txt},
                 {kMembersLabel, 4605_txt},
                 {kAdd, 4241_txt},
                 {kDelete, 4242_txt},
                 {kDeleteAll, 4243_txt}});
    Ctrl<CSubEdit>(kName)->setMaxLength(16);
    for (const Threshold& t : kThresholds) {
        auto* edit = Ctrl<CSubEdit>(t.edit);
        edit->SetAllowedChars(QStringLiteral("-0123456789"), true);
        edit->setMaxLength(t.edit == kWeak ? 4 : 3);
        auto* spin = Ctrl<CSubSpin>(t.spin);
        spin->ClearValues();
        for (int v = t.min; v <= t.max; ++v) {
            spin->AddValue(QString::number(v));
        }
    }
    CRecordPage::InitControls();
}

void CRoamListFrm::ReloadCurrentList() {
    RefreshFromImage(0);
}

bool CRoamListFrm::ShowsAnyOf(const CAreaSet& areas) const {
    return areas.Contains(ROAM_LIST_TABLE) || areas.Contains(CHANNEL_TABLE);
}

void CRoamListFrm::DefaultRecord(int index, uint8_t* record) {
    auto& list = *reinterpret_cast<R*>(record);
    list.weakThreshold = 120 - 108;
    list.strongThreshold = 80 - 80;
    list.waitTime = 60;
    list.number = static_cast<uint16_t>(index + 1);
    list.memberCount = 0;
}

CAreaSet CRoamListFrm::RecordRemoved(int number) {
    return tablerules::ClearRoamListReferences(*g_pMachineData, number);
}

bool CRoamListFrm::RecordMaySwitchOn() const {
    return !RoamingChannels().empty();
}

// The shown list into the controls: its name and every channel it names, whether or not the channel is
// still offered (a channel that stopped roaming stays a member until it is deleted from the list).
void CRoamListFrm::ApplyRules() {
    auto* name = Ctrl<QLineEdit>(kName);
    std::vector<Entry> members;
    const bool on = ShownRecordOn();
    if (on) {
        const uint8_t* record = RecordBytes(Current());
        const auto& list = *reinterpret_cast<const R*>(record);
        for (int k = 0; k < list.Count(); ++k) {
            const int n = list.members[k];
            if (n >= 1 && n <= 1024) {
                members.push_back({static_cast<uint32_t>(n), listentries::ChannelName(n)});
            }
        }
        listentries::ShowName(name, record + offsetof(R, name), sizeof(R::name));
    } else {
        name->clear();
    }
    for (const Threshold& t : kThresholds) {
        const int stored = RecordBytes(Current())[t.offset];
        Ctrl<QLineEdit>(t.edit)->setText(on ? QString::number(stored - t.bias) : QString());
    }
    m_pEditor->SetOffered(RoamingChannels());
    m_pEditor->Show(on, std::move(members));
}

void CRoamListFrm::SaveOwnFields(int index, uint8_t* record) {
    auto& list = *reinterpret_cast<R*>(record);
    listentries::StoreName(Ctrl<QLineEdit>(kName), record + offsetof(R, name), sizeof(R::name),
                           TextFiller(ROAM_LIST_TABLE));
    for (const Threshold& t : kThresholds) {
        ClampThreshold(t.edit); // a stored value outside the range, shown and not edited, goes back as it was
        record[t.offset] = static_cast<uint8_t>(Ctrl<QLineEdit>(t.edit)->text().toInt() + t.bias);
    }
    list.number = static_cast<uint16_t>(index + 1);
    const std::vector<uint32_t> values = m_pEditor->MemberValues();
    const int count = std::min<int>(static_cast<int>(values.size()), R::kMaxMembers);
    list.memberCount = static_cast<uint16_t>(count);
    for (int k = 0; k < R::kMaxMembers; ++k) {
        list.members[k] = k < count ? static_cast<uint16_t>(values[static_cast<size_t>(k)]) : 0xFFFF;
    }
}

// A threshold the user edited is brought into its range; a loaded one is left as it is.
void CRoamListFrm::ClampThreshold(int id) {
    for (const Threshold& t : kThresholds) {
        auto* edit = Ctrl<QLineEdit>(id);
        if (t.edit == id && edit->isModified()) {
            edit->setText(QString::number(std::clamp(edit->text().toInt(), t.min, t.max)));
        }
    }
}

bool CRoamListFrm::ShownRecordKept() const {
    return !m_pEditor->Members().empty();
}

void CRoamListFrm::OnAdded() {
    auto* name = Ctrl<QLineEdit>(kName);
    if (name->text().isEmpty()) {
        name->setText(QStringLiteral("Roam %1").arg(Current() + 1));
    }
}

// Delete stores the list; its last member gone, the list is freed and every channel naming it names none.
void CRoamListFrm::OnRemoved() {
    if (m_pEditor->Members().empty()) {
        FreeShownRecord();
    } else {
        SaveShownRecord();
    }
}
