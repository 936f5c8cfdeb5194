/*
 * Edits the PDT security and emergency settings. Plain numbers and list choices are bound to their
 * fields in the constructor, while the alarm number, the total time and the flag bits need
 * conversion and are moved by LoadIrregular and SaveIrregular. The Apply methods enable or grey
 * controls according to the current choices; they run on user input and again after loading. The
 * alarm type must be applied before the automatic call box is set, because applying it clears that
 * box, and ApplyAutoCall must come last because it reads the box.
 */
#include "pages/pdt/PdtBaseSafeFrm.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/PdtMessageRecords.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/SubEdit.h"
#include "common/controls/SubSpin.h"
#include "ui/PageForm.h"

#include <QCheckBox>
#include <QComboBox>

#include <algorithm>
#include <limits>

namespace {

using S = PDT_SECURITY_INFO;

constexpr int kAlarmNumberChars = 14;
constexpr int kTotalTimeChars = 5;
// This is a list index, so it depends on the order in which PageRules fills the alarm type list.
constexpr int kAlarmTypeWithCall = 1; // the alarm type whose emergency call may start by itself

// The check boxes of the flag bits the page shows; the man-down bit and bits 5..7 pass through.
constexpr std::pair<int, uint8_t> kFlagBoxes[] = {{CPdtBaseSafeFrm::kAuthentication, S::kAuthentication},
                                                  {CPdtBaseSafeFrm::kEncryption, S::kEncryption},
                                                  {CPdtBaseSafeFrm::kEncryptedOnly, S::kEncryptedOnly},
                                                  {CPdtBaseSafeFrm::kAutoCall, S::kAutoEmergencyCall}};

// Returns a reference into the loaded data, so writing through it changes the codeplug at once.
// Callers check g_pMachineData first.
S& Security() {
    return *g_pMachineData->At<S>(PDT_SECURITY_SETTINGS.offset);
}

// Stored 0 gives the list's first text; otherwise the units become seconds, so 4 reads "120" and
// 510 reads "15300".
QString TotalTimeText(uint16_t stored) {
    return stored == 0 ? CUfApp::GetLangText(4882_txt)
                       : QString::number(static_cast<int>(stored) * CPdtBaseSafeFrm::kTotalTimeStep);
}

} // namespace

// Controls created without a Bind argument are the ones that LoadIrregular and SaveIrregular have
// to handle; a new one of that kind must be added to both.
CPdtBaseSafeFrm::CPdtBaseSafeFrm() : CFieldPage(6519_txt, 0, {PDT_SECURITY_SETTINGS}) {
    const QString digits = QStringLiteral("0123456789");
    CPageForm form(this);
    form.Group(1992, 6304_txt);
    form.Check(kAuthentication, 6305_txt);
    form.Check(kEncryption, 6306_txt);
    form.Check(kEncryptedOnly, 6326_txt);
    form.Combo(kService, 1132, 6327_txt, Bind::Index(VORL_FIELD(S, encryptionService)));

    form.Group(2007, 6300_txt);
    form.Combo(kNumberType, 1130, 6314_txt, Bind::Index(VORL_FIELD(S, numberType)));
    form.Edit(kAlarmNumber, 2008, 6301_txt).Chars(digits, kAlarmNumberChars);
    form.Combo(kAlarmType, 1127, 6302_txt, Bind::Index(VORL_FIELD(S, alarmType)));
    form.SpinEdit(kTotalTime, kTotalTimeSpin, 2009, 6303_txt);
    // The limits belong to the binding, while Chars restricts what can be typed: two digits allow
    // 99, yet the field's range ends at 30.
    form.SpinEdit(kCallBackWait, kCallBackWaitSpin, 2016, 6320_txt,
                  Bind::Number(VORL_FIELD(S, callBackWait), 0, 30))
        .Chars(digits, 2);
    form.SpinEdit(kResendCount, kResendCountSpin, 2025, 6321_txt,
                  Bind::Number(VORL_FIELD(S, resendCount), 0, 10))
        .Chars(digits, 2);
    form.Check(kAutoCall, 6322_txt);
    form.SpinEdit(kCallCount, kCallCountSpin, 2019, 6323_txt, Bind::Number(VORL_FIELD(S, callCount), 1, 255))
        .Chars(digits, 3);
    form.SpinEdit(kHotMic, kHotMicSpin, 2022, 6324_txt, Bind::Number(VORL_FIELD(S, hotMicTime), 10, 60))
        .Chars(digits, 2);
    form.SpinEdit(kReceiveTime, kReceiveTimeSpin, 2028, 6325_txt,
                  Bind::Number(VORL_FIELD(S, receiveTime), 1, 60))
        .Chars(digits, 2);
    form.Buttons(kClose, 90008_txt);

    // The total time takes one of its list's texts when it is left; any other text becomes the first one.
    BindSpinValidation(Ctrl<CSubEdit>(kTotalTime), Ctrl<CSubSpin>(kTotalTimeSpin));
    // Five digits are typed; the first entry's text must fit when the validation puts it there.
    Ctrl<CSubEdit>(kTotalTime)
        ->setMaxLength(std::max(kTotalTimeChars, static_cast<int>(CUfApp::GetLangText(4882_txt).size())));

    // The signals activated and clicked come from the user only, not from setCurrentIndex or
    // setChecked. Loading therefore has to call the Apply methods itself.
    connect(Ctrl<QComboBox>(kNumberType), &QComboBox::activated, this, [this] { ApplyNumberType(); });
    connect(Ctrl<QCheckBox>(kEncryption), &QCheckBox::clicked, this, [this] { ApplyEncryption(); });
    // Clearing the automatic call box in code sends no clicked signal, so the controls that depend
    // on it are updated by the second call.
    connect(Ctrl<QComboBox>(kAlarmType), &QComboBox::activated, this, [this] {
        ApplyAlarmType();
        ApplyAutoCall();
    });
    connect(Ctrl<QCheckBox>(kAutoCall), &QCheckBox::clicked, this, [this] { ApplyAutoCall(); });
}

void CPdtBaseSafeFrm::PageRules(PageStep step) {
    switch (step) {
    case PageStep::Init: {
        // The bound lists store the item's index, so the order of these texts is part of the
        // stored format.
        PageText::FillCombo(Ctrl<QComboBox>(kAlarmType), {6317_txt, 6318_txt, 6319_txt});
        PageText::FillCombo(Ctrl<QComboBox>(kNumberType), {6315_txt, 6316_txt});
        PageText::FillCombo(Ctrl<QComboBox>(kService), {6328_txt, 6329_txt, 6330_txt});
        auto* spin = Ctrl<CSubSpin>(kTotalTimeSpin);
        // The values are the first text followed by 30, 60 and so on up to 15300, which makes 511
        // entries. An entry's position equals its stored value: "90" is at position 3.
        spin->ClearValues();
        spin->AddValue(CUfApp::GetLangText(4882_txt));
        for (int v = kTotalTimeStep; v <= kTotalTimeMax; v += kTotalTimeStep) {
            spin->AddValue(QString::number(v));
        }
        break;
    }
    case PageStep::Loaded:
        LoadIrregular();
        break;
    case PageStep::Saving:
        SaveIrregular();
        break;
    case PageStep::Saved:
        break;
    }
}

// Runs at the Loaded step because the Apply methods read the bound lists, which must already show
// their stored choices.
void CPdtBaseSafeFrm::LoadIrregular() {
    if (!g_pMachineData) {
        return;
    }
    const S& s = Security();
    FieldBinding::SetTextFitting(Ctrl<CSubEdit>(kAlarmNumber), QString::number(s.alarmNumber));
    FieldBinding::SetTextFitting(Ctrl<CSubEdit>(kTotalTime), TotalTimeText(s.totalTime));
    for (const auto& [id, bit] : kFlagBoxes) {
        Ctrl<QCheckBox>(id)->setChecked((s.flags & bit) != 0);
    }
    ApplyNumberType();
    ApplyEncryption();
    ApplyAlarmType();
    // Loading the alarm type clears the automatic call box as every change of it does; the stored bit
    // follows.
    Ctrl<QCheckBox>(kAutoCall)->setChecked((s.flags & S::kAutoEmergencyCall) != 0);
    // Runs after the box has its stored state; any earlier and the call controls would follow the
    // cleared box.
    ApplyAutoCall();
}

// Greyed controls are saved too, so switching an option off does not lose the values beneath it.
void CPdtBaseSafeFrm::SaveIrregular() {
    if (!g_pMachineData) {
        return;
    }
    S& s = Security();
    // A text that is no number within the signed 32-bit range stores 0.
    bool ok = false;
    // Reading 64 bits lets the range check see a number too large for the field: 3000000000 parses
    // but does not fit, so 0 is stored instead of a wrapped value.
    const qlonglong number = Ctrl<CSubEdit>(kAlarmNumber)->text().toLongLong(&ok);
    const bool fits =
        ok && number >= std::numeric_limits<int32_t>::min() && number <= std::numeric_limits<int32_t>::max();
    s.alarmNumber = fits ? static_cast<int32_t>(number) : 0;
    // The list's first text (no limit) stores 0; a number is stored in steps of 30 seconds.
    s.totalTime = static_cast<uint16_t>(Ctrl<CSubEdit>(kTotalTime)->text().toInt() / kTotalTimeStep);
    // Starts from the stored byte and changes just the bits listed in kFlagBoxes, so the bits
    // without a box keep their values.
    uint8_t flags = s.flags;
    for (const auto& [id, bit] : kFlagBoxes) {
        flags = static_cast<uint8_t>(Ctrl<QCheckBox>(id)->isChecked() ? flags | bit : flags & ~bit);
    }
    s.flags = flags;
}

// The first number type takes no alarm number. The field is greyed but keeps its text.
void CPdtBaseSafeFrm::ApplyNumberType() {
    Ctrl<QWidget>(kAlarmNumber)->setEnabled(Ctrl<QComboBox>(kNumberType)->currentIndex() != 0);
}

void CPdtBaseSafeFrm::ApplyEncryption() {
    PageText::Enable(this, {kEncryptedOnly, kService}, Ctrl<QCheckBox>(kEncryption)->isChecked());
}

// The wait and resend controls and the automatic call box exclude each other: alarm type 1 enables
// the box and greys the others, and the remaining types do the reverse. The box is cleared in both
// cases, so a caller that needs it ticked must set it afterwards.
void CPdtBaseSafeFrm::ApplyAlarmType() {
    const bool withCall = Ctrl<QComboBox>(kAlarmType)->currentIndex() == kAlarmTypeWithCall;
    PageText::Enable(this, {kCallBackWait, kCallBackWaitSpin, kResendCount, kResendCountSpin}, !withCall);
    Ctrl<QCheckBox>(kAutoCall)->setEnabled(withCall);
    Ctrl<QCheckBox>(kAutoCall)->setChecked(false);
}

// Reads the box as it stands, so it must follow each change made to it in code.
void CPdtBaseSafeFrm::ApplyAutoCall() {
    PageText::Enable(this, {kReceiveTime, kReceiveTimeSpin, kHotMic, kHotMicSpin, kCallCount, kCallCountSpin},
                     Ctrl<QCheckBox>(kAutoCall)->isChecked());
}
