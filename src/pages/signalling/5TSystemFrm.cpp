/*
 * Edits the five-tone systems: a tone standard and two special tones that must differ. The
 * bindings load and save the three lists, but a change of either special tone also goes through
 * OnSpecialToneChanged, which writes it to the machine data at once or puts the list back. Because
 * of that immediate write, each check compares against the other tone as last accepted.
 */
#include "pages/signalling/5TSystemFrm.h"
#include "common/controls/UfAppUi.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/RecordArea.h"
#include "codeplug/areas/FiveToneSystems.h"
#include "codeplug/rules/FiveToneRules.h"
#include "common/Globals.h"
#include "common/UfApp.h"

#include <QComboBox>

#include <cstddef>

namespace {

using S = FIVE_TONE_SYSTEM_INFO;

// The two defaults differ, so a new record already keeps the rule that OnSpecialToneChanged
// enforces.
constexpr uint8_t kDefaultRepeatTone = 14;
constexpr uint8_t kDefaultGroupTone = 10;

// Returns a writable pointer into the machine data, so an assignment through it changes the stored
// record directly. Callers check g_pMachineData first.
S* System(int index) {
    return g_pMachineData->At<S>(FIVE_TONE_SYSTEM_TABLE.Record(static_cast<size_t>(index)));
}

} // namespace

C5TSystemFrm::C5TSystemFrm()
    : CRecordPage(3000_txt, 92041_txt,
                  {.table = FIVE_TONE_SYSTEM_TABLE,
                   .inUseOffset = offsetof(S, inUse),
                   .numberOffset = offsetof(S, systemNumber),
                   .tabCaptionFormat = QStringLiteral("Sys %1")}) {
    FieldGroup(kGroup);
    AddCombo(kStandard, kStandardLabel);
    AddCombo(kRepeatTone, kRepeatToneLabel);
    AddCombo(kGroupTone, kGroupToneLabel);
    m_fields = {
        Bind::ItemRef(VORL_MEMBER(S, toneStandard)).On(kStandard),
        Bind::ItemRef(VORL_MEMBER(S, repeatTone)).On(kRepeatTone),
        Bind::ItemRef(VORL_MEMBER(S, groupCallTone)).On(kGroupTone),
    };
    // The activated signal reports only user choices, so filling or loading the lists does not
    // start the check.
    connect(Ctrl<QComboBox>(kRepeatTone), &QComboBox::activated, this,
            [this] { OnSpecialToneChanged(true); });
    connect(Ctrl<QComboBox>(kGroupTone), &QComboBox::activated, this,
            [this] { OnSpecialToneChanged(false); });
}

void C5TSystemFrm::InitControls() {
    SetCaptions({{kGroup, 1690_txt},
                 {kStandardLabel, 3001_txt},
                 {kRepeatToneLabel, 3003_txt},
                 {kGroupToneLabel, 3004_txt}});
    CUfAppUi::FillComboFromLangText(Ctrl<QComboBox>(kStandard), 3002_txt);
    // Both tone lists are filled from the same text, so their item values can be compared with
    // each other.
    CUfAppUi::FillComboFromLangText(Ctrl<QComboBox>(kRepeatTone), 3005_txt);
    CUfAppUi::FillComboFromLangText(Ctrl<QComboBox>(kGroupTone), 3005_txt);
    CRecordPage::InitControls();
}

void C5TSystemFrm::DefaultRecord(int, uint8_t* record) {
    auto* s = reinterpret_cast<S*>(record);
    s->toneStandard = 0;
    s->repeatTone = kDefaultRepeatTone;
    s->groupCallTone = kDefaultGroupTone;
    // The single-tone values from here on have no control on the page, so a new record gets them
    // only from this method.
    s->tone1DecodeEnable = 0;
    s->tone2DecodeEnable = 0;
    s->tone1DecodeMinTime = 1; // 10 ms
    s->tone1DecodeMaxTime = 12;
    s->tone1EncodeFrequency = 2700;
    s->tone1EncodeTime = 10;
    s->tone2DecodeMinTime = 1;
    s->tone2DecodeMaxTime = 12;
    s->tone2EncodeFrequency = 2700;
    s->tone2EncodeTime = 10;
}

CAreaSet C5TSystemFrm::RecordRemoved(int number) {
    return tablerules::FiveToneSystemRemoved(*g_pMachineData, number);
}

// A repeat tone equal to the group tone (or the reverse) is refused: the list goes back to the stored tone.
// An accepted tone is stored at once.
void C5TSystemFrm::OnSpecialToneChanged(bool repeat) {
    if (!g_pMachineData || !RecordInUse(Current())) {
        return;
    }
    S* s = System(Current());
    auto* list = Ctrl<QComboBox>(repeat ? kRepeatTone : kGroupTone);
    // A reference into the record: the assignment at the end stores the tone, and a refusal can
    // still show the old one.
    uint8_t& own = repeat ? s->repeatTone : s->groupCallTone;
    const uint8_t other = repeat ? s->groupCallTone : s->repeatTone;
    const int chosen = CUfAppUi::GetComboItemData(list);
    // A negative value means the list gave no usable item. With repeat tone 14 and group tone 10,
    // choosing 10 as the repeat tone is refused and the list returns to 14.
    if (chosen < 0 || chosen == other) {
        FieldBinding::ShowItem(list, own);
        return;
    }
    own = static_cast<uint8_t>(chosen);
}
