/*
 * Edits the DTMF system records in one of two layouts, chosen by the constructor's flag: all
 * settings, or only the digit timing, pause and star/hash fields. The constructor creates the
 * controls and their bindings, and InitControls gives them captions, list items and input limits.
 * The online and offline codes bypass the bindings: ApplyRules shows them and SaveOwnFields stores
 * them through DtmfDigits. In the reduced layout the remaining controls are never created, so code
 * that touches them must be reached only in the full one.
 */
#include "pages/signalling/DtmfSystemFrm.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/RecordArea.h"
#include "codeplug/areas/Dtmf.h"
#include "codeplug/rules/DtmfRules.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/SubEdit.h"
#include "common/controls/UfAppUi.h"
#include "pages/signalling/DtmfDigits.h"

#include <QComboBox>
#include <QLabel>

#include <cstddef>

namespace {

using S = DTMF_SYSTEM_INFO;

constexpr int kCodeChars = 8;
// Stands for no key, both in the group code list and in the separator and end code defaults. It
// lies outside the key codes below.
constexpr uint8_t kNoKey = 0xFF;

// The DTMF keys a group code can be: A..D, "*" and "#".
struct KeyCode {
    const char* text;
    uint8_t code;
};
// The code is what the record stores: choosing "D" stores 13, choosing "*" stores 0xA0.
constexpr KeyCode kKeys[] = {{"A", 10}, {"B", 11}, {"C", 12}, {"D", 13}, {"*", 0xA0}, {"#", 0xA1}};

// Takes a zero-based index and needs g_pMachineData to be set; the callers test it first.
S* System(int index) {
    return g_pMachineData->At<S>(DTMF_SYSTEM_TABLE.Record(static_cast<size_t>(index)));
}

} // namespace

// The public default is the full layout; CDtmfSystem5TFrm passes true for the reduced one.
CDtmfSystemFrm::CDtmfSystemFrm() : CDtmfSystemFrm(false) {}

CDtmfSystemFrm::CDtmfSystemFrm(bool digitTimingOnly)
    : CRecordPage(5400_txt, 92024_txt,
                  {.table = DTMF_SYSTEM_TABLE,
                   .inUseOffset = offsetof(S, inUse),
                   .numberOffset = offsetof(S, systemNumber),
                   .tabCaptionFormat = QStringLiteral("Sys %1")}),
      m_bDigitTimingOnly(digitTimingOnly) {
    FieldGroup(kGroup);
    AddSpinEdit(kDigitDuration, kDigitDurationSpin, kDigitDurationLabel);
    AddSpinEdit(kDigitInterval, kDigitIntervalSpin, kDigitIntervalLabel);
    AddSpinEdit(kPauseTime, kPauseTimeSpin, kPauseTimeLabel);
    AddCombo(kStarHashAdded, kStarHashAddedLabel);
    // These four bindings serve both layouts. The pause time is stored as a count of 500 ms steps,
    // so 16000 ms is stored as 32.
    m_fields = {
        Bind::Number(VORL_MEMBER(S, digitDuration), 30, 2540, 10).On(kDigitDuration, kDigitDurationSpin),
        Bind::Number(VORL_MEMBER(S, digitInterval), 30, 2540, 10).On(kDigitInterval, kDigitIntervalSpin),
        Bind::SecondsInSteps(VORL_MEMBER(S, pauseTime), 0, 16000, 500).On(kPauseTime, kPauseTimeSpin),
        Bind::ItemRef(VORL_MEMBER(S, starHashAddedTime)).On(kStarHashAdded),
    };
    // Stopping here leaves the reduced layout without controls or bindings for the other fields,
    // so saving through m_fields does not touch their bytes.
    if (digitTimingOnly) {
        return;
    }
    AddSpinEdit(kFirstDigitDelay, kFirstDigitDelaySpin, kFirstDigitDelayLabel);
    AddCombo(kFirstDigitAdded, kFirstDigitAddedLabel);
    AddCombo(kHoldTime, kHoldTimeLabel);
    AddSpinEdit(kNextDecodeTime, kNextDecodeTimeSpin, kNextDecodeTimeLabel);
    AddCombo(kPttId, kPttIdLabel);
    AddEdit(kOnlineCode, kOnlineCodeLabel);
    AddEdit(kOfflineCode, kOfflineCodeLabel);
    AddCombo(kGroupCode, kGroupCodeLabel);
    AddSpinEdit(kAutoResetTime, kAutoResetTimeSpin, kAutoResetTimeLabel);
    AddCombo(kAutoResetType, kAutoResetTypeLabel);
    AddCheck(kSidetone);
    // The two codes are 8-bit digit texts with a length byte of their own: saved by SaveOwnFields.
    m_recordControls.insert(m_recordControls.end(), {kOnlineCode, kOfflineCode});
    // Appended rather than assigned, so the four shared bindings above stay in place.
    m_fields.insert(
        m_fields.end(),
        {
            Bind::Number(VORL_MEMBER(S, firstDigitDelay), 100, 1000, 50)
                .On(kFirstDigitDelay, kFirstDigitDelaySpin),
            Bind::ItemRef(VORL_MEMBER(S, firstDigitAddedTime)).On(kFirstDigitAdded),
            Bind::ItemRef(VORL_MEMBER(S, holdTime)).On(kHoldTime),
            Bind::SecondsInSteps(VORL_MEMBER(S, nextSequenceDecodeTime), 200, 2550, 100)
                .On(kNextDecodeTime, kNextDecodeTimeSpin),
            Bind::ItemRef(VORL_MEMBER(S, pttId)).On(kPttId),
            Bind::ItemRef(VORL_MEMBER(S, groupCode)).On(kGroupCode),
            Bind::Number(VORL_MEMBER(S, autoResetTime), 1, 255).On(kAutoResetTime, kAutoResetTimeSpin),
            Bind::ItemRef(VORL_MEMBER(S, autoResetType)).On(kAutoResetType),
            Bind::Check(VORL_MEMBER(S, sidetone)).On(kSidetone),
        });
    // The activated signal fires only on a user's choice, not when code sets the combo, so showing
    // another record does not store a group code through OnGroupCodeChosen.
    connect(Ctrl<QComboBox>(kPttId), &QComboBox::activated, this, [this] { UpdatePttIdFields(); });
    connect(Ctrl<QComboBox>(kGroupCode), &QComboBox::activated, this, [this] { OnGroupCodeChosen(); });
}

void CDtmfSystemFrm::InitControls() {
    SetCaptions({{kGroup, 2816_txt},
                 {kDigitDurationLabel, 5404_txt},
                 {kDigitIntervalLabel, 5405_txt},
                 {kPauseTimeLabel, 5410_txt},
                 {kStarHashAddedLabel, 5408_txt}});
    CUfAppUi::FillComboFromLangText(Ctrl<QComboBox>(kStarHashAdded), 5429_txt);
    const QString digits = QStringLiteral("0123456789");
    // The digit duration accepts any text; the spin check makes a number of it when it loses the focus.
    for (int id : {kDigitInterval, kPauseTime}) {
        Ctrl<CSubEdit>(id)->SetAllowedChars(digits, true);
    }
    // The lengths fit the largest value of each range: four characters for 2540, five for 16000
    // and, further down, three for 255.
    Ctrl<CSubEdit>(kDigitDuration)->setMaxLength(4);
    Ctrl<CSubEdit>(kDigitInterval)->setMaxLength(4);
    Ctrl<CSubEdit>(kPauseTime)->setMaxLength(5);
    // Everything in this block addresses controls that exist only in the full layout.
    if (!m_bDigitTimingOnly) {
        SetCaptions({{kFirstDigitDelayLabel, 5406_txt},
                     {kFirstDigitAddedLabel, 5407_txt},
                     {kHoldTimeLabel, 5409_txt},
                     {kSidetone, 5411_txt},
                     {kPttIdLabel, 2203_txt},
                     {kGroupCodeLabel, 5415_txt},
                     {kAutoResetTimeLabel, 5420_txt},
                     {kAutoResetTypeLabel, 5421_txt},
                     {kNextDecodeTimeLabel, 5422_txt},
                     {kOnlineCodeLabel, 5423_txt},
                     {kOfflineCodeLabel, 5424_txt}});
        CUfAppUi::FillComboFromLangText(Ctrl<QComboBox>(kFirstDigitAdded), 5429_txt);
        CUfAppUi::FillComboFromLangText(Ctrl<QComboBox>(kHoldTime), 5449_txt);
        CUfAppUi::FillComboFromLangText(Ctrl<QComboBox>(kPttId), 5425_txt);
        CUfAppUi::FillComboFromLangText(Ctrl<QComboBox>(kAutoResetType), 5426_txt);
        auto* group = Ctrl<QComboBox>(kGroupCode);
        group->clear();
        // The items carry key codes as data because the codes do not follow the list positions:
        // "*" is at position 5 but stands for 0xA0.
        group->addItem(CUfApp::GetLangText(5447_txt), kNoKey);
        for (const KeyCode& key : kKeys) {
            group->addItem(QString::fromLatin1(key.text), key.code);
        }
        for (int id : {kFirstDigitDelay, kNextDecodeTime, kAutoResetTime}) {
            Ctrl<CSubEdit>(id)->SetAllowedChars(digits, true);
        }
        Ctrl<CSubEdit>(kFirstDigitDelay)->setMaxLength(4);
        Ctrl<CSubEdit>(kNextDecodeTime)->setMaxLength(4);
        Ctrl<CSubEdit>(kAutoResetTime)->setMaxLength(3);
        for (int id : {kOnlineCode, kOfflineCode}) {
            Ctrl<CSubEdit>(id)->SetAllowedChars(QString::fromLatin1(DtmfDigits::kAllowed), true);
            Ctrl<CSubEdit>(id)->setMaxLength(kCodeChars);
        }
    }
    CRecordPage::InitControls();
}

// Fills the settings in both layouts, including those without a control such as shortBeep, dialId
// and the separators, so a system switched on in the reduced layout still gets defined values.
void CDtmfSystemFrm::DefaultRecord(int index, uint8_t* record) {
    auto* s = reinterpret_cast<S*>(record);
    s->digitDuration = 30;
    s->digitInterval = 30;
    s->firstDigitDelay = 100;
    s->firstDigitAddedTime = 1;
    s->starHashAddedTime = 1;
    s->holdTime = 4;
    s->pauseTime = 1; // 500 ms
    s->sidetone = 1;
    s->shortBeep = 0;
    s->pttId = 0;
    s->dialId = 0;
    s->onlineCodeLength = 0;
    s->offlineCodeLength = 0;
    s->groupCode = kNoKey;
    s->calledIdSeparator = kNoKey;
    s->callingIdSeparator = kNoKey;
    s->messageSeparator = kNoKey;
    s->endCode = kNoKey;
    s->autoResetTime = 10;
    s->autoResetType = 1;
    s->nextSequenceDecodeTime = 15; // 1500 ms
    // Clearing the first byte is enough to make the text empty, as DtmfDigits::Read stops at the
    // first 0 byte. It matches the zero lengths set above; bytes further along keep their old
    // content.
    s->onlineCode[0] = '\0';
    s->offlineCode[0] = '\0';
    // The stored number counts from 1, so the record at index 0 is system 1.
    s->systemNumber = static_cast<uint8_t>(index + 1);
}

CAreaSet CDtmfSystemFrm::RecordRemoved(int number) {
    // Dereferences g_pMachineData without a test, so a codeplug must be loaded when this is
    // called.
    return tablerules::DtmfSystemRemoved(*g_pMachineData, number);
}

void CDtmfSystemFrm::ApplyRules() {
    const bool on = g_pMachineData && RecordInUse(Current());
    // The reduced layout has no code edits and no PTT ID combo, so looking them up below must not
    // happen there.
    if (m_bDigitTimingOnly) {
        return;
    }
    if (on) {
        const S* s = System(Current());
        // Both limits go back to 8 before the texts are set; a limit widened for one system would
        // otherwise stay for the next.
        for (int id : {kOnlineCode, kOfflineCode}) { // a longer stored text widens it for its record only
            Ctrl<QLineEdit>(id)->setMaxLength(kCodeChars);
        }
        FieldBinding::SetTextFitting(Ctrl<QLineEdit>(kOnlineCode),
                                     DtmfDigits::Read(s->onlineCode, sizeof s->onlineCode));
        FieldBinding::SetTextFitting(Ctrl<QLineEdit>(kOfflineCode),
                                     DtmfDigits::Read(s->offlineCode, sizeof s->offlineCode));
        // Reads the PTT ID combo, not the record, so the combo must already show this system's
        // value.
        UpdatePttIdFields();
    } else {
        // A system that is off shows empty codes instead of those of the system shown before.
        Ctrl<QLineEdit>(kOnlineCode)->clear();
        Ctrl<QLineEdit>(kOfflineCode)->clear();
    }
}

void CDtmfSystemFrm::SaveOwnFields(int, uint8_t* record) {
    if (m_bDigitTimingOnly) {
        return;
    }
    auto* s = reinterpret_cast<S*>(record);
    // Each code is written only if its text differs from the stored one, so saving an unchanged
    // system keeps the bytes behind the terminator and the length byte.
    DtmfDigits::Write(s->onlineCode, sizeof s->onlineCode, s->onlineCodeLength,
                      Ctrl<QLineEdit>(kOnlineCode)->text());
    DtmfDigits::Write(s->offlineCode, sizeof s->offlineCode, s->offlineCodeLength,
                      Ctrl<QLineEdit>(kOfflineCode)->text());
}

// PTT ID 1 sends the online code, 2 the offline code, 3 both, 0 none: the codes not sent are greyed and keep
// their texts.
void CDtmfSystemFrm::UpdatePttIdFields() {
    if (!RecordInUse(Current())) {
        return;
    }
    // The list position is taken as the PTT ID value, so the items must stay in the order 0 to 3.
    // Position 3 enables both codes, and -1, no selection, greys both.
    const int ptt = Ctrl<QComboBox>(kPttId)->currentIndex();
    const bool online = ptt == 1 || ptt == 3;
    const bool offline = ptt == 2 || ptt == 3;
    for (int id : {kOnlineCode, kOnlineCodeLabel}) {
        Control(id)->setEnabled(online);
    }
    for (int id : {kOfflineCode, kOfflineCodeLabel}) {
        Control(id)->setEnabled(offline);
    }
}

// The group code is stored as soon as it is chosen.
void CDtmfSystemFrm::OnGroupCodeChosen() {
    const int code = CUfAppUi::GetComboItemData(Ctrl<QComboBox>(kGroupCode));
    // The test for a negative value matters because the cast would turn -1 into 255, which is
    // kNoKey, and so wipe the stored group code.
    if (g_pMachineData && RecordInUse(Current()) && code >= 0) {
        // Written straight into the codeplug record, without waiting for the page to save its
        // fields.
        System(Current())->groupCode = static_cast<uint8_t>(code);
    }
}
