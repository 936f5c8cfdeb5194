/*
 * Edits the two-tone decode records one at a time, with the base page moving bound fields between
 * the current record and the controls. The page adds two lists whose rows differ from their stored
 * values, an idle time that can read as a text, and rules by which one control greys others. Each
 * rule runs in two ways: after a user's change it may also clear a box, but when a record is
 * merely shown it only enables or disables. The alert list depends on the user alert tones and is
 * refilled before a record is loaded.
 */
#include "pages/signalling/2TDecodeTemFrm.h"
#include "common/controls/UfAppUi.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/RecordArea.h"
#include "codeplug/areas/AlertsKeysMenu.h"
#include "codeplug/areas/TwoTone.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/SubEdit.h"
#include "common/controls/SubSpin.h"

#include <QCheckBox>
#include <QComboBox>

#include <cstddef>

namespace {

using D = TWO_TONE_DECODE_INFO;

constexpr double kMinTone = 288.5; // Hz
constexpr double kMaxTone = 3106;
constexpr int kIdleStep = 50;    // ms per stored unit
// The count is also the highest stored value, 255, so the whole range fits in one byte.
constexpr int kIdleValues = 255; // 50 .. 12750 ms after the "off" value

} // namespace

// The base page finds a record's in-use mark and its number through the offsets given here, so
// they must follow the record's layout.
C2TDecodeTemFrm::C2TDecodeTemFrm()
    : CRecordPage(2624_txt, 92029_txt,
                  {.table = TWO_TONE_DECODE_TABLE,
                   .inUseOffset = offsetof(D, inUse),
                   .numberOffset = offsetof(D, entryNumber),
                   .tabCaptionFormat = QStringLiteral("Dec. %1")}) {
    FieldGroup(kGroup);
    AddSpinEdit(kFirstTone, kFirstToneSpin, kFirstToneLabel);
    AddSpinEdit(kSecondTone, kSecondToneSpin, kSecondToneLabel);
    AddCombo(kDecodeType, kDecodeTypeLabel);
    AddCombo(kDecodeFormat, kDecodeFormatLabel);
    AddCombo(kAlertTone, kAlertToneLabel);
    AddCheck(kAlertReset);
    AddCheck(kIndicator);
    AddCheck(kAutoAnswer);
    AddCheck(kIdleReply);
    AddCheck(kSideTone);
    AddSpinEdit(kIdleTime, kIdleTimeSpin, kIdleTimeLabel);
    // The idle row below is bound to the edit alone, so its spin has to join the record's controls
    // by hand.
    m_recordControls.push_back(kIdleTimeSpin);
    // The idle time's spin steps through a list of values (its first one the "off" text): the row has no
    // numeric spin of its own.
    FieldRow idle =
        Bind::SecondsInSteps(VORL_MEMBER(D, idleAutoAnswerTime), 0, kIdleStep * kIdleValues, kIdleStep);
    // Decode type and alert tone are bound through their items' data, because a row in those lists
    // is not the stored value. The decode format has just the two values 0 and 1, which match its
    // rows.
    m_fields = {
        Bind::Tenths(VORL_MEMBER(D, firstTone), kMinTone, kMaxTone).On(kFirstTone, kFirstToneSpin),
        Bind::Tenths(VORL_MEMBER(D, secondTone), kMinTone, kMaxTone).On(kSecondTone, kSecondToneSpin),
        Bind::ItemRef(VORL_MEMBER(D, decodeType)).On(kDecodeType),
        Bind::Values(VORL_MEMBER(D, decodeFormat), {0, 1}).On(kDecodeFormat),
        Bind::Check(VORL_MEMBER(D, idleReply)).On(kIdleReply),
        Bind::Check(VORL_MEMBER(D, autoAnswerSidetone)).On(kSideTone),
        Bind::Check(VORL_MEMBER(D, decodeIndicator)).On(kIndicator),
        Bind::Check(VORL_MEMBER(D, alertToneAutoReset)).On(kAlertReset),
        Bind::Check(VORL_MEMBER(D, autoAnswer)).On(kAutoAnswer),
        Bind::ItemRef(VORL_MEMBER(D, alertTone)).On(kAlertTone),
        idle.On(kIdleTime),
    };

    // These signals come from user actions only, so their handlers may change dependent boxes.
    // Showing a record goes through ApplyRules instead.
    connect(Ctrl<QComboBox>(kDecodeType), &QComboBox::activated, this, [this] { OnDecodeTypeChanged(); });
    connect(Ctrl<QComboBox>(kDecodeFormat), &QComboBox::activated, this, [this] { OnDecodeFormatChanged(); });
    connect(Ctrl<QComboBox>(kAlertTone), &QComboBox::activated, this, [this] { UpdateAlertResetBox(true); });
    connect(Ctrl<QCheckBox>(kAutoAnswer), &QCheckBox::clicked, this, [this] { OnAutoAnswerClicked(true); });
}

void C2TDecodeTemFrm::InitControls() {
    SetCaptions({{kFirstToneLabel, 2625_txt},
                 {kSecondToneLabel, 2626_txt},
                 {kDecodeTypeLabel, 2627_txt},
                 {kDecodeFormatLabel, 2628_txt},
                 {kIdleReply, 2629_txt},
                 {kSideTone, 2630_txt},
                 {kIndicator, 2631_txt},
                 {kAlertReset, 2632_txt},
                 {kAutoAnswer, 2633_txt},
                 {kAlertToneLabel, 5437_txt},
                 {kIdleTimeLabel, 2635_txt}});
    auto* type = Ctrl<QComboBox>(kDecodeType);
    CUfAppUi::FillComboFromLangText(type, 2636_txt);
    // From here on row and value differ by one: row 0 stands for 1 and row 1 for 2. Tests on
    // currentIndex() must allow for that.
    type->removeItem(0); // the others keep their stored values 1, 2, ...
    auto* format = Ctrl<QComboBox>(kDecodeFormat);
    format->clear();
    format->addItem(CUfApp::GetLangText(2601_txt), 0);
    format->addItem(CUfApp::GetLangText(2602_txt), 1);
    FillAlertList();
    CRecordPage::InitControls();

    auto* spin = Ctrl<CSubSpin>(kIdleTimeSpin);
    auto* edit = Ctrl<CSubEdit>(kIdleTime);
    spin->SetBuddy(edit);
    // The position in this list equals the stored value: position 0 is the text, position 1 is 50
    // ms and position 255 is 12750 ms.
    spin->ClearValues();
    spin->AddValue(CUfApp::GetLangText(90029_txt));
    for (int k = 1; k <= kIdleValues; ++k) {
        spin->AddValue(QString::number(k * kIdleStep));
    }
    // Five characters are enough for the longest number, 12750.
    edit->setMaxLength(5);
    BindSpinValidation(edit, spin, 1); // a typed time becomes the next listed value above it
}

// Builds the list anew, with 0 as the data of its first item and k + 1 for tone k, so that no tone
// shares the 0. Tones that are passed over leave gaps in the data: with tones 0 and 2 listed, the
// rows 1 and 2 carry 1 and 3. Without machine data just the first item remains.
void C2TDecodeTemFrm::FillAlertList() {
    auto* list = Ctrl<QComboBox>(kAlertTone);
    list->clear();
    list->addItem(CUfApp::GetLangText(90025_txt), 0);
    if (!g_pMachineData) {
        return;
    }
    for (int k = 0; k < kUserAlertTones; ++k) {
        if (UserAlertToneInUse(*g_pMachineData, k) == 0) {
            list->addItem(CUfApp::GetLangText(976_txt + k), k + 1);
        }
    }
}

// Refilling the list loses its selection, so the current record's tone is looked up and shown
// again. The reset box is then updated as for a display, which leaves its check mark alone.
void C2TDecodeTemFrm::RefreshAlertList() {
    FillAlertList();
    if (g_pMachineData && RecordInUse(Current())) {
        const auto* d = g_pMachineData->At<D>(TWO_TONE_DECODE_TABLE.Record(static_cast<size_t>(Current())));
        FieldBinding::ShowItem(Ctrl<QComboBox>(kAlertTone), d->alertTone);
    }
    UpdateAlertResetBox(false);
}

// The user alert tones count too, since a change among them alters the choices in the alert list.
bool C2TDecodeTemFrm::ShowsAnyOf(const CAreaSet& areas) const {
    return areas.Overlaps(TWO_TONE_DECODE_TABLE.offset, TWO_TONE_DECODE_TABLE.size) ||
           areas.Overlaps(USER_ALERT_TONE_TABLE.offset, USER_ALERT_TONE_TABLE.size);
}

void C2TDecodeTemFrm::LoadControls() {
    // The list must be complete before the base page loads the record, or the stored alert tone
    // might have no item to select.
    FillAlertList();
    CRecordPage::LoadControls();
}

// The in-use mark and the entry number are not set here.
void C2TDecodeTemFrm::DefaultRecord(int, uint8_t* record) {
    auto* d = reinterpret_cast<D*>(record);
    // Tones are in tenths of a hertz, so the defaults are 500.0 and 1000.0 Hz.
    d->firstTone = 5000;
    d->secondTone = 10000;
    // This is the second item of the list, a type that does not permit the alert auto reset, which
    // is accordingly 0 below.
    d->decodeType = 2;
    d->decodeFormat = 0;
    d->idleReply = 0;
    d->autoAnswerSidetone = 0;
    d->decodeIndicator = 0;
    d->alertToneAutoReset = 0;
    d->autoAnswer = 0;
    d->alertTone = 0;
    d->idleAutoAnswerTime = 0;
}

void C2TDecodeTemFrm::ApplyRules() {
    const int index = Current();
    if (!g_pMachineData || !RecordInUse(index)) {
        return;
    }
    const auto* d = g_pMachineData->At<D>(TWO_TONE_DECODE_TABLE.Record(static_cast<size_t>(index)));
    auto* idle = Ctrl<QLineEdit>(kIdleTime);
    // The bound row knows only numbers, so a stored 0 is replaced by the "off" text once the
    // record has been loaded.
    if (d->idleAutoAnswerTime == 0) {
        FieldBinding::SetTextFitting(idle, CUfApp::GetLangText(90029_txt));
    }
    // Showing a record only greys the controls its options rule out; the stored bytes stay as they are.
    UpdateAlertResetBox(false);
    // Passing false keeps the idle reply box as stored even when auto answer is off.
    OnAutoAnswerClicked(false);
    OnDecodeFormatChanged();
}

void C2TDecodeTemFrm::OnDecodeTypeChanged() {
    auto* type = Ctrl<QComboBox>(kDecodeType);
    // The new type is written to the record at once. A combo without a selection is skipped, as it
    // has no item data to store.
    if (g_pMachineData && RecordInUse(Current()) && type->currentIndex() >= 0) {
        g_pMachineData->At<D>(TWO_TONE_DECODE_TABLE.Record(static_cast<size_t>(Current())))->decodeType =
            static_cast<uint8_t>(CUfAppUi::GetComboItemData(type));
    }
    UpdateAlertResetBox(true);
}

// Greys the reset box where it does not apply, and unchecks it only after a user's change, so that
// looking through records alters nothing. Row 1 of the type list is the stored value 2.
void C2TDecodeTemFrm::UpdateAlertResetBox(bool userChange) {
    if (!RecordInUse(Current())) {
        return;
    }
    // The alert auto reset needs an alert tone, and a decode type other than the second item.
    const bool allowed =
        Ctrl<QComboBox>(kAlertTone)->currentIndex() != 0 && Ctrl<QComboBox>(kDecodeType)->currentIndex() != 1;
    auto* box = Ctrl<QCheckBox>(kAlertReset);
    box->setEnabled(allowed);
    if (!allowed && userChange) {
        box->setChecked(false);
    }
}

void C2TDecodeTemFrm::OnDecodeFormatChanged() {
    if (!RecordInUse(Current())) {
        return;
    }
    // Row 0 is the format that uses both tones. With the other one the second tone is greyed
    // together with its label and spin, but its value stays and returns when the format is
    // switched back.
    const bool both = Ctrl<QComboBox>(kDecodeFormat)->currentIndex() == 0;
    for (int id : {kSecondToneLabel, kSecondTone, kSecondToneSpin}) {
        Control(id)->setEnabled(both);
    }
}

void C2TDecodeTemFrm::OnAutoAnswerClicked(bool userClick) {
    if (!RecordInUse(Current())) {
        return;
    }
    // Reads the box itself, so the same code serves a click and the display of a record.
    const bool on = Ctrl<QCheckBox>(kAutoAnswer)->isChecked();
    for (int id : {kIdleReply, kSideTone, kIdleTimeLabel, kIdleTime, kIdleTimeSpin}) {
        Control(id)->setEnabled(on);
    }
    // Of the greyed controls just the idle reply is cleared; the side tone box and the idle time
    // keep what they show.
    if (!on && userClick) {
        Ctrl<QCheckBox>(kIdleReply)->setChecked(false);
    }
}
