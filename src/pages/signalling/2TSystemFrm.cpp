/*
 * Describes a settings page for two-tone call systems almost wholly as data. The constructor
 * creates the controls in one group and ties them to members of the stored record, with their
 * ranges and scales; InitControls then adds the captions, the automatic reset choices and the
 * typing limits. Nothing here moves values between screen and record: that is left to the base
 * page and its field list. Defaults for a new record and the follow-up to a removed one come from
 * shared rule functions.
 */
#include "pages/signalling/2TSystemFrm.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/RecordArea.h"
#include "codeplug/areas/TwoTone.h"
#include "codeplug/rules/RecordNames.h"
#include "codeplug/rules/TwoToneRules.h"
#include "common/Base.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/SubEdit.h"
#include "common/controls/UfAppUi.h"

#include <QComboBox>

#include <cstddef>

namespace {

using S = TWO_TONE_SYSTEM_INFO;

// Milliseconds stored in hundreds (the remainder dropped), shown in steps of 100.
FieldRow Milliseconds(FieldAt at, int min, int max) {
    // The limits are given in shown milliseconds, not in stored units: 500 to 4000 on screen is 5
    // to 40 in the record, and 1250 would be kept as 12.
    return Bind::SecondsInSteps(at, min, max, 100);
}

} // namespace

C2TSystemFrm::C2TSystemFrm()
    : CRecordPage(2611_txt, 92028_txt,
                  {.table = TWO_TONE_SYSTEM_TABLE,
                   .inUseOffset = offsetof(S, inUse),
                   .numberOffset = offsetof(S, systemNumber),
                   .tabCaptionFormat = QStringLiteral("Sys %1"),
                   .aliasControl = kAlias,
                   .aliasOffset = offsetof(S, name),
                   .aliasBytes = sizeof(S::name)}) {
    FieldGroup(kGroup);
    AddEdit(kAlias, kAliasLabel);
    AddSpinEdit(kPreCarrier, kPreCarrierSpin, kPreCarrierLabel);
    AddSpinEdit(kFirstTone, kFirstToneSpin, kFirstToneLabel);
    AddSpinEdit(kSecondTone, kSecondToneSpin, kSecondToneLabel);
    AddSpinEdit(kLongTone, kLongToneSpin, kLongToneLabel);
    AddSpinEdit(kInterval, kIntervalSpin, kIntervalLabel);
    AddSpinEdit(kResetTime, kResetTimeSpin, kResetTimeLabel);
    AddCombo(kAutoReset, kAutoResetLabel);
    AddCheck(kSideTone);
    AddCheck(kMaxDecodeTime);
    // The short beep has no control: its byte keeps its value, and a system switched on gets its default.
    m_fields = {
        Bind::Text(VORL_MEMBER(S, name), 16).On(kAlias),
        Milliseconds(VORL_MEMBER(S, preCarrierTime), 0, 5000).On(kPreCarrier, kPreCarrierSpin),
        Milliseconds(VORL_MEMBER(S, firstToneDuration), 500, 4000).On(kFirstTone, kFirstToneSpin),
        Milliseconds(VORL_MEMBER(S, secondToneDuration), 500, 4000).On(kSecondTone, kSecondToneSpin),
        Bind::Tenths(VORL_MEMBER(S, longToneDuration), 5, 10).On(kLongTone, kLongToneSpin),
        Milliseconds(VORL_MEMBER(S, intervalTime), 0, 2000).On(kInterval, kIntervalSpin),
        Bind::Number(VORL_MEMBER(S, resetTime), 1, 255).On(kResetTime, kResetTimeSpin),
        Bind::ItemRef(VORL_MEMBER(S, autoResetType)).On(kAutoReset),
        Bind::Check(VORL_MEMBER(S, sidetone)).On(kSideTone),
        Bind::Check(VORL_MEMBER(S, maxDecodeTime)).On(kMaxDecodeTime),
    };
}

void C2TSystemFrm::InitControls() {
    SetCaptions({{kGroup, 2611_txt},
                 {kAliasLabel, 2612_txt},
                 {kPreCarrierLabel, 2613_txt},
                 {kFirstToneLabel, 2614_txt},
                 {kSecondToneLabel, 2615_txt},
                 {kLongToneLabel, 2616_txt},
                 {kIntervalLabel, 2617_txt},
                 {kResetTimeLabel, 2618_txt},
                 {kAutoResetLabel, 2619_txt},
                 {kSideTone, 2620_txt},
                 {kMaxDecodeTime, 2622_txt}});
    CUfAppUi::FillComboFromLangText(Ctrl<QComboBox>(kAutoReset), 2623_txt);
    CRecordPage::InitControls();
    const QString digits = QStringLiteral("0123456789");
    // The long tone is left out of this loop because it is shown in tenths of a second and so
    // needs the decimal separator as well.
    for (int id : {kPreCarrier, kFirstTone, kSecondTone, kInterval, kResetTime}) {
        Ctrl<CSubEdit>(id)->SetAllowedChars(digits, true);
        // The lengths follow the ranges bound in the constructor: 5000 needs four digits, the
        // reset time's 255 three.
        Ctrl<CSubEdit>(id)->setMaxLength(id == kResetTime ? 3 : 4);
    }
    Ctrl<CSubEdit>(kLongTone)->SetAllowedChars(digits + CBase::GetDecimalSeparator(), true);
    Ctrl<CSubEdit>(kLongTone)->setMaxLength(4);
}

void C2TSystemFrm::DefaultRecord(int index, uint8_t* record) {
    // The index counts from 0 and system numbers from 1, so the first record becomes system 1.
    SetTwoToneSystemRecordDefaults(*reinterpret_cast<S*>(record), index + 1);
}

CAreaSet C2TSystemFrm::RecordRemoved(int number) {
    // The machine data must be loaded by now, as the pointer is dereferenced without a test.
    return tablerules::TwoToneSystemRemoved(*g_pMachineData, number);
}
