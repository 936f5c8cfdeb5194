/*
 * Shows and edits one scan list record of the codeplug image at a time. The constructor creates
 * the controls and binds the plain fields to record members; name, members, priority channels and
 * designated channel are moved by hand, with ApplyRules bringing them into the controls and
 * SaveOwnFields writing them back. Between those two calls m_priority is the working copy of the
 * priority channels: TogglePriority and OnRemoved change it, ShowPriorities displays it.
 * LoadOwnFields remembers the reply mode a record arrived with, which SaveOwnFields needs to
 * decide whether the designated channel is cleared.
 */
#include "pages/lists/ScanListFrm.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/RecordArea.h"
#include "codeplug/areas/ScanLists.h"
#include "codeplug/rules/ChannelRules.h"
#include "codeplug/rules/RecordNames.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/SubEdit.h"
#include "common/controls/UfAppUi.h"
#include "pages/lists/ListEntries.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <cstddef>
#include <cstring>

namespace {

using S = SCAN_LIST_INFO;
using F = CScanListFrm;
using Entry = CDualListEditor::Entry;

// These three kinds are the values held in priority1Mode and priority2Mode; the channel number
// stored beside them has a meaning only for kMemberChannel.
constexpr uint8_t kNone = 0;
constexpr uint8_t kSelectedChannel = 1;
constexpr uint8_t kMemberChannel = 2;
// Fills unused member slots and cleared channel fields. It lies outside the 1 to 1024 that
// ApplyRules accepts, so a filler slot does not turn into a list entry.
constexpr uint16_t kNoChannel = 0xFFFF;
// Compared both with the combo's index and with the stored replyChannelMode, which works because
// that field is bound by index; the second kReplyMode item must therefore stay the designated one.
constexpr int kDesignatedMode = 1;

bool Hidden() {
    // Passed to ShownWhen for the fields that stay off the screen for good, whatever the record
    // holds.
    return false;
}

// A number edit whose stored value is the shown value times factor, cut toward zero.
FieldRow Scaled(FieldAt at, double min, double max, double step, double factor) {
    // With factor 4 a shown 2.0 is stored as 8, while 2.3 gives 9.2 and is stored as 9, which
    // reads back as 2.25. A factor of 1.0 / 25 shrinks instead: 500 is stored as 20.
    FieldRow row = Bind::Number(at, min, max, step);
    row.factor = factor;
    row.truncate = true;
    return row;
}

} // namespace

CScanListFrm::CScanListFrm()
    : CRecordPage(1618_txt, 92039_txt,
                  {.table = SCAN_LIST_TABLE,
                   .inUseOffset = offsetof(S, inUse),
                   .tabCaptionFormat = QStringLiteral("List %1"),
                   .aliasControl = kAlias,
                   .aliasOffset = offsetof(S, name),
                   .aliasBytes = sizeof(S::name),
                   .aliasRequired = true,
                   .shownCount = kShownLists,
                   .tabsControl = kListTabs}) {
    Control(kCancel)->hide(); // OK is the page's way out; Escape closes it as OK does
    AddEdit(kAlias, kAliasLabel);
    // The alias has no row in m_fields, so it is entered by hand among the record's controls; the
    // priority controls and kDesignated are added below for the same reason.
    m_recordControls.push_back(kAlias);
    // The fixed text stands in row 0 of the member list for the channel the list is selected on.
    // TogglePriority relies on that position, and ShowPriorities uses the same text for that
    // choice.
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
    // Taking rowCount() as the row puts the widget below everything added so far, so the order of
    // these calls is the order on the page.
    grid->addWidget(m_pEditor, grid->rowCount(), 0, 1, 3);

    auto* priorities = new QHBoxLayout;
    const std::array<std::array<int, 4>, 2> groups = {{
        {kPriority1Group, kPriority1Label, kPriority1Button, kPriority1Display},
        {kPriority2Group, kPriority2Label, kPriority2Button, kPriority2Display},
    }};
    // The index is captured by value in the click handler, since the loop variable is gone when a
    // button is pressed; it also selects the entry of m_priority.
    for (int which = 0; which < 2; ++which) {
        const auto& [groupId, labelId, buttonId, displayId] = groups[static_cast<size_t>(which)];
        auto* group = new QGroupBox(this);
        group->setObjectName(QString::number(groupId));
        auto* row = new QHBoxLayout(group);
        for (int id : {labelId, displayId}) {
            auto* label = new QLabel(group);
            // The decimal id as object name ties the label to the number by which the rest of the
            // page reaches it, so it is set before the display is fetched by id below.
            label->setObjectName(QString::number(id));
            row->addWidget(label, id == displayId ? 1 : 0);
        }
        Ctrl<QLabel>(displayId)->setFrameShape(QFrame::StyledPanel);
        auto* button = new QPushButton(group);
        button->setObjectName(QString::number(buttonId));
        // Push buttons in a QDialog are auto-default, so Enter could otherwise press this one and
        // change a priority channel while the user is typing elsewhere.
        button->setAutoDefault(false);
        row->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, which] { TogglePriority(which); });
        priorities->addWidget(group);
        m_recordControls.insert(m_recordControls.end(), {groupId, labelId, buttonId, displayId});
    }
    grid->addLayout(priorities, grid->rowCount(), 0, 1, 3);

    AddCombo(kReplyMode, kReplyModeLabel);
    AddCombo(kDesignated, kDesignatedLabel);
    AddSpinEdit(kLookBack, kLookBackSpin, kLookBackLabel);
    AddSpinEdit(kDwell, kDwellSpin, kDwellLabel);
    AddSpinEdit(kDetect, kDetectSpin, kDetectLabel);
    AddSpinEdit(kVoteDelay, kVoteDelaySpin, kVoteDelayLabel);
    AddCombo(kQtScanType, kQtScanTypeLabel);
    AddCombo(kSignallingMode, kSignallingModeLabel);
    for (int id : {kTalkBack, kChannelIndication, kLookBackAtReset, kAutoLookBack, kHangUpScan,
                   kNuisanceDelete, kNuisanceReset, kIndicatorLamp, kVote, kEarlySquelch}) {
        AddCheck(id);
    }
    // The designated channel has no binding because storing it depends on the reply mode:
    // SaveOwnFields may store it, clear it or leave it alone.
    m_recordControls.push_back(kDesignated);
    // Hidden controls are loaded, stored and switched like the others.
    m_fields = {
        Bind::Index(VORL_MEMBER(S, replyChannelMode)).On(kReplyMode),
        Scaled(VORL_MEMBER(S, rescanTime), 0.5, 7.5, 0.25, 4).On(kLookBack, kLookBackSpin),
        Scaled(VORL_MEMBER(S, dwellTime), 0.5, 10, 0.5, 2).On(kDwell, kDwellSpin),
        Scaled(VORL_MEMBER(S, detectTime), 50, 6375, 25, 1.0 / 25).On(kDetect, kDetectSpin).ShownWhen(Hidden),
        Scaled(VORL_MEMBER(S, votingDelay), 0, 1000, 25, 1.0 / 25)
            .On(kVoteDelay, kVoteDelaySpin)
            .ShownWhen(Hidden),
        Bind::Index(VORL_MEMBER(S, qtScanType)).On(kQtScanType).ShownWhen(Hidden),
        Bind::Index(VORL_MEMBER(S, signallingScanMode)).On(kSignallingMode).ShownWhen(Hidden),
        Bind::Check(VORL_MEMBER(S, channelIndication)).On(kChannelIndication).ShownWhen(Hidden),
        Bind::Check(VORL_MEMBER(S, talkback)).On(kTalkBack),
        Bind::Check(VORL_MEMBER(S, autoRescanAfterReset)).On(kLookBackAtReset).ShownWhen(Hidden),
        Bind::Check(VORL_MEMBER(S, autoRescan)).On(kAutoLookBack).ShownWhen(Hidden),
        Bind::Check(VORL_MEMBER(S, scanAfterHangup)).On(kHangUpScan).ShownWhen(Hidden),
        Bind::Check(VORL_MEMBER(S, nuisanceDelete)).On(kNuisanceDelete).ShownWhen(Hidden),
        Bind::Check(VORL_MEMBER(S, nuisanceReset)).On(kNuisanceReset).ShownWhen(Hidden),
        Bind::Check(VORL_MEMBER(S, indicatorLight)).On(kIndicatorLamp).ShownWhen(Hidden),
        Bind::Check(VORL_MEMBER(S, voting)).On(kVote).ShownWhen(Hidden),
        Bind::Check(VORL_MEMBER(S, earlySquelch)).On(kEarlySquelch).ShownWhen(Hidden),
    };
    // The hidden rows name their edits, spins and combos but not the labels beside them, so these
    // labels are hidden separately. The hidden check boxes carry their own caption and need
    // nothing here.
    for (int id : {kDetectLabel, kVoteDelayLabel, kQtScanTypeLabel, kSignallingModeLabel}) {
        Control(id)->setVisible(false);
    }
    // Qt emits activated for a choice by the user, not for an index set by code, so loading a
    // record does not come through here; ApplyRules calls FillDesignatedChannels itself.
    connect(Ctrl<QComboBox>(kReplyMode), qOverload<int>(&QComboBox::activated), this,
            [this] { FillDesignatedChannels(); });
    connect(m_pEditor, &CDualListEditor::Removed, this, &CScanListFrm::OnRemoved);
}

void CScanListFrm::InitControls() {
    SetCaptions({{kAliasLabel, 4200_txt},
                 {kSearchLabel, 90053_txt},
                 {kAvailableLabel, 4239_txt},
                 {kMembersLabel, 4240_txt},
                 {kAdd, 4241_txt},
                 {kDelete, 4242_txt},
                 {kDeleteAll, 4243_txt},
                 {kPriority1Group, 4201_txt},
                 {kPriority1Label, 4245_txt},
                 {kPriority1Button, 4262_txt},
                 {kPriority2Group, 4202_txt},
                 {kPriority2Label, 4245_txt},
                 {kPriority2Button, 4263_txt},
                 {kReplyModeLabel, 4221_txt},
                 {kDesignatedLabel, 4222_txt},
                 {kLookBackLabel, 4225_txt},
                 {kDwellLabel, 4227_txt},
                 {kDetectLabel, 4226_txt},
                 {kVoteDelayLabel, 4228_txt},
                 {kQtScanTypeLabel, 4246_txt},
                 {kSignallingModeLabel, 4220_txt},
                 {kTalkBack, 4229_txt},
                 {kChannelIndication, 4247_txt},
                 {kLookBackAtReset, 4230_txt},
                 {kAutoLookBack, 4231_txt},
                 {kHangUpScan, 4232_txt},
                 {kNuisanceDelete, 4233_txt},
                 {kNuisanceReset, 4234_txt},
                 {kIndicatorLamp, 4235_txt},
                 {kVote, 4236_txt},
                 {kEarlySquelch, 4237_txt}});
    // An item's position is the number stored in the record, so reordering these texts would
    // change what existing lists mean. A 0 marks an unused place: kReplyMode gets three items, the
    // other two get four.
    const std::pair<int, std::array<int, 4>> combos[] = {
        {kQtScanType, {4206_txt, 4207_txt, 4208_txt, 4209_txt}},
        {kSignallingMode, {4210_txt, 4211_txt, 4212_txt, 4213_txt}},
        {kReplyMode, {4214_txt, 4215_txt, 4216_txt, 0}},
    };
    for (const auto& [id, texts] : combos) {
        auto* combo = Ctrl<QComboBox>(id);
        // Emptying the combo first lets this method run again without doubling the items.
        combo->clear();
        for (int text : texts) {
            if (text) {
                combo->addItem(CUfApp::GetLangText(text));
            }
        }
    }
    Ctrl<CSubEdit>(kAlias)->setMaxLength(16);
    CRecordPage::InitControls();
}

void CScanListFrm::ReloadCurrentList() {
    RefreshFromImage(0);
}

bool CScanListFrm::ShowsAnyOf(const CAreaSet& areas) const {
    // Channel names appear among the members, the priorities and the designated choices, so a
    // change to the channel table makes this page out of date too.
    return areas.Contains(SCAN_LIST_TABLE) || areas.Contains(CHANNEL_TABLE);
}

// The index counts from 0 while names and numbers count from 1: index 0 becomes "Scan 1" with
// number 1. The member slots are not filled here; memberCount 0 marks them unused until
// SaveOwnFields writes them.
void CScanListFrm::DefaultRecord(int index, uint8_t* record) {
    auto& list = *reinterpret_cast<S*>(record);
    recordnames::SetSlotText(record + offsetof(S, name), sizeof(S::name),
                             QStringLiteral("Scan %1").arg(index + 1), TextFiller(SCAN_LIST_TABLE));
    list.priority1Mode = kNone;
    list.priority2Mode = kNone;
    list.qtScanType = 3;
    list.signallingScanMode = 3;
    list.replyChannelMode = 0;
    list.designatedChannel = kNoChannel;
    list.priority1Channel = kNoChannel;
    list.priority2Channel = kNoChannel;
    // Stored units are the inverse of the Scaled factors: 8 / 4 = 2.00, 20 * 25 = 500 and 6 / 2 =
    // 3.0.
    list.rescanTime = 8;  // 2.00 s
    list.detectTime = 20; // 500 ms
    list.dwellTime = 6;   // 3.0 s
    list.votingDelay = 0;
    // Written as one run of ten bytes starting at channelIndication, so the defaults depend on the
    // order of the members in SCAN_LIST_INFO; moving or inserting one there shifts the values.
    const uint8_t flags[] = {0, 1, 1, 0, 0, 0, 0, 1, 0, 0};
    std::memcpy(record + offsetof(S, channelIndication), flags, sizeof flags);
    list.number = static_cast<uint16_t>(index + 1);
    list.memberCount = 0;
}

CAreaSet CScanListFrm::RecordRemoved(int number) {
    return tablerules::ClearScanListReferences(*g_pMachineData, number);
}

// A free list may still be named by channels of a foreign file; switched on, it starts unnamed.
CAreaSet CScanListFrm::RecordSwitchedOn(int number) {
    return tablerules::ClearScanListReferences(*g_pMachineData, number);
}

void CScanListFrm::ApplyRules() {
    auto* alias = Ctrl<QLineEdit>(kAlias);
    std::vector<Entry> members;
    const bool on = ShownRecordOn();
    // Reset before the record is read, so a list that is off does not keep the priority channels
    // of the list shown before it.
    m_priority = {};
    if (on) {
        const uint8_t* record = RecordBytes(Current());
        const auto& list = *reinterpret_cast<const S*>(record);
        for (int k = 0; k < list.Count(); ++k) {
            const int n = list.members[k];
            // A slot outside 1 to 1024 is passed over and not shown; since SaveOwnFields writes
            // what the editor holds, the entries after it move up at the next store.
            if (n >= 1 && n <= 1024) {
                members.push_back({static_cast<uint32_t>(n), listentries::ChannelName(n)});
            }
        }
        listentries::ShowName(alias, record + offsetof(S, name), sizeof(S::name));
        // The priority channels are kept as stored until the user chooses others (a member that leaves the
        // list gives its priority up).
        m_priority[0] = {list.priority1Mode, list.priority1Channel};
        m_priority[1] = {list.priority2Mode, list.priority2Channel};
    } else {
        alias->clear();
    }
    m_pEditor->SetOffered(listentries::AllChannels());
    m_pEditor->Show(on, std::move(members));
    // This call and the next ask the editor whether it is on, so they must follow Show.
    // FillDesignatedChannels also reads the reply mode combo, which has to show this record's mode
    // by now.
    ShowPriorities();
    FillDesignatedChannels();
    if (on) {
        const auto& list = *reinterpret_cast<const S*>(RecordBytes(Current()));
        // Filling the combo has just selected its first channel, so the stored one must be shown
        // afterwards or the next store would replace it with that default.
        FieldBinding::ShowItem(Ctrl<QComboBox>(kDesignated), list.designatedChannel);
    }
}

void CScanListFrm::LoadOwnFields(int, const uint8_t* record) {
    m_nLoadedReplyMode = reinterpret_cast<const S*>(record)->replyChannelMode;
}

void CScanListFrm::SaveOwnFields(int index, uint8_t* record) {
    auto& list = *reinterpret_cast<S*>(record);
    listentries::StoreName(Ctrl<QLineEdit>(kAlias), record + offsetof(S, name), sizeof(S::name),
                           TextFiller(SCAN_LIST_TABLE));
    list.priority1Mode = m_priority[0].kind;
    list.priority1Channel = m_priority[0].channel;
    list.priority2Mode = m_priority[1].kind;
    list.priority2Channel = m_priority[1].channel;
    // The designated channel is cleared only when the user leaves the designated reply mode; a list shown
    // on another mode keeps what it holds.
    if (Ctrl<QComboBox>(kReplyMode)->currentIndex() == kDesignatedMode) {
        FieldBinding::StoreItem(Ctrl<QComboBox>(kDesignated), VORL_MEMBER(S, designatedChannel),
                                ByteStore::Of(list, SCAN_LIST_TABLE));
    } else if (m_nLoadedReplyMode == kDesignatedMode) {
        // A list loaded on mode 1 and stored on mode 0 comes here; one loaded on mode 0 and stored
        // on mode 2 skips both branches and keeps its number.
        list.designatedChannel = kNoChannel;
    }
    list.number = static_cast<uint16_t>(index + 1);
    const std::vector<uint32_t> values = m_pEditor->MemberValues();
    const int count = std::min<int>(static_cast<int>(values.size()), S::kMaxMembers);
    list.memberCount = static_cast<uint16_t>(count);
    // The whole array is rewritten so that nothing remains of a longer earlier list: with three
    // members, slots 0 to 2 hold them and slots 3 to 127 hold 0xFFFF.
    for (int k = 0; k < 128; ++k) {
        list.members[k] = k < count ? static_cast<uint16_t>(values[static_cast<size_t>(k)]) : kNoChannel;
    }
}

// The selected entry of the member list becomes this priority channel; chosen again, it is cleared, and
// the other priority channel gives it up.
void CScanListFrm::TogglePriority(int which) {
    // A negative row means that nothing is selected; the press is then ignored.
    const int row = m_pEditor->SelectedRow();
    if (!m_pEditor->IsOn() || row < 0) {
        return;
    }
    const Entry entry = m_pEditor->RowEntry(row);
    const Priority chosen = row == 0 ? Priority{kSelectedChannel, kNoChannel}
                                     : Priority{kMemberChannel, static_cast<uint16_t>(entry.value)};
    // The channel number counts only for a member channel. For the selected channel a loaded
    // record may hold another number than kNoChannel, and the two must still compare as equal.
    const auto same = [](const Priority& a, const Priority& b) {
        return a.kind == b.kind && (a.kind != kMemberChannel || a.channel == b.channel);
    };
    Priority& mine = m_priority[static_cast<size_t>(which)];
    Priority& other = m_priority[static_cast<size_t>(1 - which)];
    if (same(mine, chosen)) {
        mine = {};
    } else {
        // With member 5 as priority 1, choosing 5 for priority 2 empties priority 1 and sets
        // priority 2 to kind 2, channel 5; pressing the same button again leaves both empty.
        if (same(other, chosen)) {
            other = {};
        }
        mine = chosen;
    }
    ShowPriorities();
}

void CScanListFrm::ShowPriorities() {
    const int displays[] = {kPriority1Display, kPriority2Display};
    for (int which = 0; which < 2; ++which) {
        const Priority& p = m_priority[static_cast<size_t>(which)];
        QString text;
        // A list that is off leaves both displays blank, whereas a list in use without a priority
        // channel shows text 4203, as does a stored kind other than 1 or 2.
        if (m_pEditor->IsOn()) {
            text = p.kind == kSelectedChannel ? CUfApp::GetLangText(4204_txt)
                   : p.kind == kMemberChannel ? listentries::ChannelName(p.channel)
                                              : CUfApp::GetLangText(4203_txt);
        }
        Ctrl<QLabel>(displays[which])->setText(text);
    }
}

// With reply channel mode 1 the designated channel is chosen from every channel, the first by default;
// otherwise there is none to choose.
void CScanListFrm::FillDesignatedChannels() {
    auto* combo = Ctrl<QComboBox>(kDesignated);
    combo->clear();
    const bool designated =
        m_pEditor->IsOn() && Ctrl<QComboBox>(kReplyMode)->currentIndex() == kDesignatedMode;
    if (designated) {
        for (const Entry& e : listentries::AllChannels()) {
            // The item data holds the channel number, because an item's position depends on which
            // channels are offered at the moment.
            combo->addItem(e.name, static_cast<int>(e.value));
        }
        // Without channels to offer the index is -1, which is no selection.
        combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
    }
    combo->setEnabled(designated);
}

// A member that left the list is no priority channel any more; the last member gone, the list is freed and
// every channel naming it names none.
void CScanListFrm::OnRemoved(const CDualListEditor::Entry& entry) {
    // Priorities of the selected-channel kind are left alone, as they do not depend on the
    // members.
    for (Priority& p : m_priority) {
        if (p.kind == kMemberChannel && p.channel == entry.value) {
            p = {};
        }
    }
    ShowPriorities();
    if (m_pEditor->Members().empty()) {
        FreeShownRecord();
    }
}
