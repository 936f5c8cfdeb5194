/*
 * Edits the encode telegram records, each naming up to three encode sequences by number. The
 * values pass through the bindings set up in the constructor, so the page's own work is mainly to
 * offer valid choices. FillLists does this at start-up and ahead of each load, taking only the
 * sequences and DTMF systems in use. A new record gets its references from the lowest entries in
 * use, and the clean-up after a removed one is left to tablerules.
 */
#include "pages/signalling/5TEncodeTelFrm.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/RecordArea.h"
#include "codeplug/areas/FiveTone.h"
#include "codeplug/rules/DtmfRules.h"
#include "codeplug/rules/FiveToneRules.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/SubEdit.h"
#include "common/controls/UfAppUi.h"

#include <QComboBox>

#include <cstddef>

namespace {

using T = FIVE_TONE_ENCODE_TEL_INFO;

constexpr int kStep = 10; // ms per stored unit
constexpr int kMaxHold = 2550;
constexpr uint8_t kDefaultHold = 10; // 100 ms
// Serves both as item data and as the stored value for an unused second or third sequence.
// Sequence numbers start at 1, so 0 cannot clash with one.
constexpr int kNone = 0;

// Condition for the two bindings whose controls stay hidden in every record.
bool Never() {
    return false;
}

} // namespace

C5TEncodeTelFrm::C5TEncodeTelFrm()
    : CRecordPage(2809_txt, 92043_txt,
                  {.table = FIVE_TONE_ENCODE_TEL_SETTINGS,
                   .inUseOffset = offsetof(T, inUse),
                   .tabCaptionFormat = QStringLiteral("Tel %1")}) {
    FieldGroup(kGroup);
    AddCombo(kSequence1, kSequence1Label);
    AddCombo(kSequence2, kSequence2Label);
    AddCombo(kSequence3, kSequence3Label);
    AddCombo(kExpectAck, kExpectAckLabel);
    AddSpinEdit(kCarrierHold, kCarrierHoldSpin, kCarrierHoldLabel);
    AddCheck(kResend);
    AddCombo(kTelephoneSystem, kTelephoneSystemLabel);
    AddCombo(kDialMode, kDialModeLabel);
    m_fields = {
        Bind::ItemRef(VORL_MEMBER(T, sequence[0])).On(kSequence1),
        Bind::ItemRef(VORL_MEMBER(T, sequence[1])).On(kSequence2),
        Bind::ItemRef(VORL_MEMBER(T, sequence[2])).On(kSequence3),
        Bind::Index(VORL_MEMBER(T, expectAnswer)).On(kExpectAck),
        Bind::SecondsInSteps(VORL_MEMBER(T, carrierHoldTime), 0, kMaxHold, kStep)
            .On(kCarrierHold, kCarrierHoldSpin),
        Bind::Check(VORL_MEMBER(T, telegramResend)).On(kResend),
        Bind::ItemRef(VORL_MEMBER(T, telephoneSystem)).On(kTelephoneSystem).ShownWhen(Never),
        Bind::Index(VORL_MEMBER(T, telephoneDialMode)).On(kDialMode).ShownWhen(Never),
    };
}

void C5TEncodeTelFrm::InitControls() {
    SetCaptions({{kGroup, 1677_txt},
                 {kSequence1Label, 2810_txt},
                 {kSequence2Label, 2811_txt},
                 {kSequence3Label, 2812_txt},
                 {kExpectAckLabel, 2813_txt},
                 {kCarrierHoldLabel, 2819_txt},
                 {kResend, 2814_txt},
                 {kTelephoneSystemLabel, 2816_txt},
                 {kDialModeLabel, 2815_txt}});
    CUfAppUi::FillComboFromLangText(Ctrl<QComboBox>(kExpectAck), 2817_txt);
    CUfAppUi::FillComboFromLangText(Ctrl<QComboBox>(kDialMode), 2818_txt);
    FillLists();
    CRecordPage::InitControls();
    // The hidden bindings name only the lists, so their labels are hidden here.
    Control(kTelephoneSystemLabel)->setVisible(false);
    Control(kDialModeLabel)->setVisible(false);
    // Four characters are enough for the longest hold time, 2550.
    Ctrl<CSubEdit>(kCarrierHold)->setMaxLength(4);
}

// The sequences in use (the second and third lists first offer none) and the DTMF systems in use.
void C5TEncodeTelFrm::FillLists() {
    auto* first = Ctrl<QComboBox>(kSequence1);
    auto* second = Ctrl<QComboBox>(kSequence2);
    auto* third = Ctrl<QComboBox>(kSequence3);
    auto* telephone = Ctrl<QComboBox>(kTelephoneSystem);
    // The lists are filled repeatedly over the page's life; without clearing, the entries would
    // pile up.
    for (QComboBox* list : {first, second, third, telephone}) {
        list->clear();
    }
    const QString none = CUfApp::GetLangText(2820_txt);
    // Added before the test for machine data, so these two lists offer it even when nothing is
    // loaded.
    second->addItem(none, kNone);
    third->addItem(none, kNone);
    if (!g_pMachineData) {
        return;
    }
    const QString sequence = CUfApp::GetLangText(2802_txt);
    for (int s = 1; s <= tablerules::kFiveToneSequences; ++s) {
        if (tablerules::FiveToneSequenceInUse(*g_pMachineData, s)) {
            const QString text = QStringLiteral("%1 %2").arg(sequence).arg(s);
            for (QComboBox* list : {first, second, third}) {
                // The item carries the sequence number because its position says little once there
                // are gaps: with only 2 and 5 in use, sequence 5 is at position 1 in the first
                // list and at position 2 in the other two.
                list->addItem(text, s);
            }
        }
    }
    const QString system = CUfApp::GetLangText(2807_txt);
    for (int s = 1; s <= tablerules::kDtmfSystems; ++s) {
        if (tablerules::DtmfSystemInUse(*g_pMachineData, s)) {
            // This item also carries the number counted from 1, not a zero-based index.
            telephone->addItem(system + QString::number(s), s);
        }
    }
}

// A change in the sequence or DTMF system table matters here as well, since it alters what the
// lists must offer.
bool C5TEncodeTelFrm::ShowsAnyOf(const CAreaSet& areas) const {
    for (const ImageArea& a :
         {FIVE_TONE_ENCODE_TEL_SETTINGS, FIVE_TONE_ENCODE_SEQ_TABLE, DTMF_SYSTEM_TABLE}) {
        if (areas.Overlaps(a.offset, a.size)) {
            return true;
        }
    }
    return false;
}

void C5TEncodeTelFrm::LoadControls() {
    // Must precede the base class call, so that the stored references meet lists that match the
    // current tables.
    FillLists();
    CRecordPage::LoadControls();
}

void C5TEncodeTelFrm::DefaultRecord(int, uint8_t* record) {
    auto* t = reinterpret_cast<T*>(record);
    const int sequence = g_pMachineData ? tablerules::LowestFiveToneSequence(*g_pMachineData) : 0;
    const int system = g_pMachineData ? tablerules::LowestDtmfSystem(*g_pMachineData) : 0;
    // The first list has no entry for none, so 0 would not do here. If no sequence is in use, or
    // no data is loaded, 0xFF is stored; if the lowest in use is 3, 3 is stored.
    t->sequence[0] = sequence > 0 ? static_cast<uint8_t>(sequence) : 0xFF;
    t->sequence[1] = kNone;
    t->sequence[2] = kNone;
    t->carrierHoldTime = kDefaultHold;
    t->expectAnswer = 0;
    t->telegramResend = 0;
    t->telephoneDialMode = 0;
    // Follows the same pattern as the first sequence: the lowest DTMF system in use, or 0xFF when
    // there is none.
    t->telephoneSystem = system > 0 ? static_cast<uint8_t>(system) : 0xFF;
}

// Needs loaded machine data, as the pointer is dereferenced; the returned set comes from
// tablerules.
CAreaSet C5TEncodeTelFrm::RecordRemoved(int number) {
    return tablerules::FiveToneTelegramRemoved(*g_pMachineData, number);
}
