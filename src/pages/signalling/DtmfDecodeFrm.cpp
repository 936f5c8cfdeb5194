#include "pages/signalling/DtmfDecodeFrm.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/RecordArea.h"
#include "codeplug/areas/AlertsKeysMenu.h"
#include "codeplug/areas/Dtmf.h"
#include "codeplug/rules/DtmfRules.h"
#include "codeplug/rules/UserAlertRules.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/SubEdit.h"
#include "common/controls/SubSpin.h"
#include "common/controls/UfAppUi.h"
#include "pages/signalling/DtmfDigits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace {

using D = DTMF_DECODE_INFO;

constexpr int kNumberChars = 16;
constexpr int kDelayStep = 50;    // ms per stored unit
constexpr int kDelayValues = 255; // 50 .. 12750 ms after the "off" value

// Positions in the response list of the modes that neither alert nor indicate.
constexpr int kSilentResponses[] = {3, 4};

D* Entry(int index) {
    return g_pMachineData->At<D>(DTMF_DECODE_TABLE.Record(static_cast<size_t>(index)));
}

} // namespace

CDtmfDecodeFrm::CDtmfDecodeFrm()
    : CRecordPage(5402_txt, 92025_txt,
                  {.table = DTMF_DECODE_TABLE,
                   .inUseOffset = offsetof(D, inUse),
                   .tabCaptionFormat = QStringLiteral("Dec. %1")}) {
    FieldGroup(kGroup);
    AddEdit(kNumber, kNumberLabel);
    AddCombo(kResponse, kResponseLabel);
    AddCombo(kAlertTone, kAlertToneLabel);
    AddCheck(kIndicator);
    AddCheck(kAlertReset);
    AddCombo(kAutoAnswer, kAutoAnswerLabel);
    AddSpinEdit(kDelay, kDelaySpin, kDelayLabel);
    AddCheck(kIdleAnswer);
    // The number is an 8-bit digit text with a length byte of its own, saved by SaveOwnFields. The delay's
    // spin steps through a list of values (its first one the "off" text): the row has no numeric spin.
    m_recordControls.insert(m_recordControls.end(), {kNumber, kDelaySpin});
    m_fields = {
        Bind::ItemRef(VORL_MEMBER(D, responseMode)).On(kResponse),
        Bind::ItemRef(VORL_MEMBER(D, alertTone)).On(kAlertTone),
        Bind::ItemRef(VORL_MEMBER(D, autoAnswer)).On(kAutoAnswer),
        Bind::SecondsInSteps(VORL_MEMBER(D, autoAnswerDelay), 0, kDelayStep * kDelayValues, kDelayStep)
            .On(kDelay),
        Bind::Check(VORL_MEMBER(D, decodeIndicator)).On(kIndicator),
        Bind::Check(VORL_MEMBER(D, alertToneAutoReset)).On(kAlertReset),
        Bind::Check(VORL_MEMBER(D, idleAutoAnswer)).On(kIdleAnswer),
    };
    connect(Ctrl<QComboBox>(kResponse), &QComboBox::activated, this, [this] { UpdateResponseFields(true); });
    connect(Ctrl<QComboBox>(kAlertTone), &QComboBox::activated, this, [this] { UpdateAutoResetField(true); });
    connect(Ctrl<QComboBox>(kAutoAnswer), &QComboBox::activated, this,
            [this] { UpdateAutoAnswerFields(true); });
}

void CDtmfDecodeFrm::InitControls() {
    SetCaptions({{kNumberLabel, 5433_txt},
                 {kResponseLabel, 5435_txt},
                 {kAlertToneLabel, 5437_txt},
                 {kAutoAnswerLabel, 5438_txt},
                 {kDelayLabel, 5439_txt},
                 {kIndicator, 5440_txt},
                 {kAlertReset, 5441_txt},
                 {kIdleAnswer, 5442_txt}});
    auto* response = Ctrl<QComboBox>(kResponse);
    CUfAppUi::FillComboFromLangText(response, 5443_txt);
    // The radio answers to modes 1, 2, 3, 5 and from 8 on; the others are not offered.
    for (int data : {7, 6, 4, 0}) {
        CUfAppUi::DeleteComboItemByData(response, data);
    }
    FillLists();
    CRecordPage::InitControls();

    auto* number = Ctrl<CSubEdit>(kNumber);
    number->SetAllowedChars(QString::fromLatin1(DtmfDigits::kAllowed), true);
    number->setMaxLength(kNumberChars);
    auto* spin = Ctrl<CSubSpin>(kDelaySpin);
    auto* edit = Ctrl<CSubEdit>(kDelay);
    spin->SetBuddy(edit);
    spin->ClearValues();
    spin->AddValue(CUfApp::GetLangText(5447_txt));
    for (int k = 1; k <= kDelayValues; ++k) {
        spin->AddValue(QString::number(k * kDelayStep));
    }
    edit->setMaxLength(5);
    BindSpinValidation(edit, spin, 1); // a typed delay becomes the next listed value above it
}

// The alert list: none, then the user-defined alert tones switched on (the numbers the user alert page
// clears when it switches one off). The call list: off, then the DTMF calls in use.
void CDtmfDecodeFrm::FillLists() {
    auto* alerts = Ctrl<QComboBox>(kAlertTone);
    alerts->clear();
    alerts->addItem(CUfApp::GetLangText(90025_txt), 0);
    auto* calls = Ctrl<QComboBox>(kAutoAnswer);
    calls->clear();
    calls->addItem(CUfApp::GetLangText(5447_txt), 0);
    if (!g_pMachineData) {
        return;
    }
    for (int a = 1; a <= tablerules::kUserAlerts; ++a) {
        if (tablerules::UserAlertInUse(*g_pMachineData, a)) {
            alerts->addItem(CUfApp::GetLangText(976_txt + a - 1), a);
        }
    }
    for (int c = 1; c <= tablerules::kDtmfCalls; ++c) {
        if (tablerules::DtmfCallInUse(*g_pMachineData, c)) {
            calls->addItem(QStringLiteral("List %1").arg(c), c);
        }
    }
}

bool CDtmfDecodeFrm::ShowsAnyOf(const CAreaSet& areas) const {
    return areas.Overlaps(DTMF_DECODE_TABLE.offset, DTMF_DECODE_TABLE.size) ||
           areas.Overlaps(DTMF_CALL_TABLE.offset, DTMF_CALL_TABLE.size) ||
           areas.Overlaps(USER_ALERT_TONE_TABLE.offset, USER_ALERT_TONE_TABLE.size);
}

void CDtmfDecodeFrm::LoadControls() {
    FillLists();
    CRecordPage::LoadControls();
}

void CDtmfDecodeFrm::DefaultRecord(int, uint8_t* record) {
    auto* d = reinterpret_cast<D*>(record);
    DtmfDigits::Write(d->dtmfNumber, sizeof d->dtmfNumber, d->digitCount, QStringLiteral("12345"));
    d->responseMode = 2;
    d->alertTone = 0;
    d->autoAnswer = 0;
    d->autoAnswerDelay = 0;
    d->decodeIndicator = 0;
    d->alertToneAutoReset = 0; // no alert tone: no auto reset
    d->idleAutoAnswer = 0;
}

void CDtmfDecodeFrm::ApplyRules() {
    auto* number = Ctrl<QLineEdit>(kNumber);
    if (!g_pMachineData || !RecordInUse(Current())) {
        number->clear();
        return;
    }
    const D* d = Entry(Current());
    number->setMaxLength(kNumberChars); // a longer stored text widens it for its record only
    FieldBinding::SetTextFitting(number, DtmfDigits::Read(d->dtmfNumber, sizeof d->dtmfNumber));
    if (d->autoAnswerDelay == 0) {
        FieldBinding::SetTextFitting(Ctrl<QLineEdit>(kDelay), CUfApp::GetLangText(5447_txt));
    }
    // Showing an entry only greys the controls its options rule out; the stored bytes stay as they are.
    UpdateResponseFields(false);
    UpdateAutoAnswerFields(false);
}

void CDtmfDecodeFrm::SaveOwnFields(int, uint8_t* record) {
    auto* d = reinterpret_cast<D*>(record);
    DtmfDigits::Write(d->dtmfNumber, sizeof d->dtmfNumber, d->digitCount, Ctrl<QLineEdit>(kNumber)->text());
}

// The fourth and fifth response modes neither alert nor indicate: the alert tone goes back to none and the
// indicator and the auto reset are cleared and greyed.
void CDtmfDecodeFrm::UpdateResponseFields(bool userChange) {
    if (!RecordInUse(Current())) {
        return;
    }
    const int response = Ctrl<QComboBox>(kResponse)->currentIndex();
    const bool silent = std::find(std::begin(kSilentResponses), std::end(kSilentResponses), response) !=
                        std::end(kSilentResponses);
    for (int id : {kAlertToneLabel, kAlertTone, kIndicator}) {
        Control(id)->setEnabled(!silent);
    }
    if (silent) {
        Control(kAlertReset)->setEnabled(false);
        if (userChange) {
            Ctrl<QComboBox>(kAlertTone)->setCurrentIndex(0);
            Ctrl<QCheckBox>(kIndicator)->setChecked(false);
            Ctrl<QCheckBox>(kAlertReset)->setChecked(false);
        }
        return;
    }
    UpdateAutoResetField(userChange);
}

// The alert auto reset needs an alert tone and the first or third response mode.
void CDtmfDecodeFrm::UpdateAutoResetField(bool userChange) {
    if (!RecordInUse(Current())) {
        return;
    }
    const int response = Ctrl<QComboBox>(kResponse)->currentIndex();
    const bool allowed = Ctrl<QComboBox>(kAlertTone)->currentIndex() != 0 && (response == 0 || response == 2);
    auto* box = Ctrl<QCheckBox>(kAlertReset);
    box->setEnabled(allowed);
    if (!allowed && userChange) {
        box->setChecked(false);
    }
}

// Without an auto-answer call the delay and the idle auto-answer are greyed (and the latter cleared).
void CDtmfDecodeFrm::UpdateAutoAnswerFields(bool userChange) {
    if (!RecordInUse(Current())) {
        return;
    }
    const bool call = Ctrl<QComboBox>(kAutoAnswer)->currentIndex() != 0;
    for (int id : {kDelayLabel, kDelay, kDelaySpin, kIdleAnswer}) {
        Control(id)->setEnabled(call);
    }
    if (!call && userChange) {
        Ctrl<QCheckBox>(kIdleAnswer)->setChecked(false);
    }
}
