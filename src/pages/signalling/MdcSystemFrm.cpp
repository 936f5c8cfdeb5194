/*
 * Edits the MDC1200 systems, one tab for each record. Plain fields are tied to their controls by
 * the bindings in m_fields, including some that are never shown. The two identities are
 * hexadecimal and take another path: ApplyRules puts them into their edits, leaving an edit
 * corrects the text, and SaveOwnFields writes it back if it differs from the stored value. Both
 * the correction and the limits of the edits come from the same IdRule, so they cannot drift
 * apart.
 */
#include "pages/signalling/MdcSystemFrm.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/ModelTraits.h"
#include "codeplug/RecordArea.h"
#include "codeplug/areas/Mdc.h"
#include "codeplug/rules/MdcRules.h"
#include "common/Base.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/SubEdit.h"
#include "common/controls/UfAppUi.h"
#include "ui/SettingsPage.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>

#include <cstddef>

namespace {

using S = MDC_SYSTEM_INFO;

// The two identities: digits shown, allowed characters and range.
struct IdRule {
    int digits;
    // Holds upper-case letters only; the edit is set to force upper case to go with it.
    const char* allowed;
    unsigned min;
    unsigned max;
};
// The primary identity leaves out the digit F altogether, while the group identity accepts it as a
// character and is then held to 0xEEE by the range.
constexpr IdRule kPrimary{4, "0123456789ABCDE", 0x0001, 0xDEEE};
constexpr IdRule kGroup{3, "0123456789ABCDEF", 0x001, 0xEEE};

// Every id other than the primary one gets the group rule, so a further identity would need a case
// of its own.
const IdRule& RuleOf(int id) {
    return id == CMdcSystemFrm::kPrimaryId ? kPrimary : kGroup;
}

// The value is written with four digits and then cut to the last ones: 0x012 with 3 gives 012, and
// 0x1ABC with 3 gives ABC. The text can therefore show less than is stored, which SaveOwnFields
// allows for.
QString IdText(unsigned value, int digits) {
    return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper().right(digits);
}

// A typed identity padded with zeros to its digits; one outside its range becomes the nearest end.
QString CorrectedId(const IdRule& rule, const QString& typed) {
    // Typing 5 for the primary identity gives 0005. An empty text becomes 0000, which is below the
    // minimum and so ends as 0001; E123 is above the maximum and ends as DEEE.
    const QString padded = (QString(rule.digits, QLatin1Char('0')) + typed).right(rule.digits);
    const unsigned value = CBase::HexTextToInt(padded);
    return value < rule.min   ? IdText(rule.min, rule.digits)
           : value > rule.max ? IdText(rule.max, rule.digits)
                              : padded.toUpper();
}

// A condition for ShownWhen: the field keeps its binding but is not displayed.
bool Never() {
    return false;
}
// The VLP2160 has no MDC1200 message and status options, nor the display of decoded IDs.
bool MessageOptionsShown() {
    return MenuGroupOf(g_strRadioModel) != MenuGroup::ReducedPortable;
}

// Milliseconds stored in units of 25 ms.
FieldRow Milliseconds(FieldAt at, int max) {
    // A maximum of 4500 ms is 180 steps, and one of 500 ms is 20.
    return Bind::SecondsInSteps(at, 0, max, 25);
}

} // namespace

CMdcSystemFrm::CMdcSystemFrm()
    : CRecordPage(1688_txt, 92026_txt,
                  {.table = MDC_SYSTEM_TABLE,
                   .inUseOffset = offsetof(S, inUse),
                   .numberOffset = offsetof(S, systemNumber),
                   .tabCaptionFormat = QStringLiteral("MDC %1")}) {
    // The tabs and the help button come from the base class and get this page's own control
    // numbers as names.
    Control(kTabs)->setObjectName(QString::number(kSystemTabs));
    Control(kHelpButton)->setObjectName(QString::number(kHelp));
    Control(kCancel)->hide();

    SubGroup(kBasicGroup, 0, 0);
    AddEdit(kPrimaryId, 2201_txt);
    AddEdit(kGroupId, 2202_txt);
    AddCombo(kPttIdType, 2203_txt);
    AddCheck(kPttSidetone);
    AddCheck(kDisplayId);
    AddCheck(kRadioCheck);
    AddCheck(kEmergencyDecode);
    SubGroup(kAlertGroup, 1, 0);
    AddCombo(kCallAlertTone, 2210_txt);
    AddCombo(kAutoResetType, 2281_txt);
    AddCheck(kCallAlertIndicator);
    AddCheck(kAlertAutoReset);
    AddCheck(kSelectiveCall);
    SubGroup(kMessageGroup, 2, 0);
    AddCheck(kMessageDecode);
    AddCheck(kMessageAutoReset);
    AddCheck(kMessageIndicator);
    AddCheck(kStatusAutoReset);
    SubGroup(kAdvancedGroup, 0, 1);
    AddSpinEdit(kPreCarrier, kPreCarrierSpin, 2230_txt);
    AddSpinEdit(kPreamble, kPreambleSpin, 2231_txt);
    AddSpinEdit(kAckPreCarrier, kAckPreCarrierSpin, 2233_txt);
    AddSpinEdit(kInterSequence, kInterSequenceSpin, 2234_txt);
    AddSpinEdit(kRetryWait, kRetryWaitSpin, 2235_txt);
    SubGroup(kMonitorGroup, 1, 1);
    AddCombo(kMonitorType, 2236_txt);
    AddCheck(kEmergencyMonitor);
    AddSpinEdit(kMonitorTime, kMonitorTimeSpin, 2244_txt);
    AddSpinEdit(kEmergencyMonitorTime, kEmergencyMonitorTimeSpin, 2245_txt);
    // The fields the page never shows, in groups that stay hidden.
    SubGroup(kDosGroup, 3, 0)->hide();
    AddCheck(kCtcssTransmit);
    AddCheck(kPttShortSidetone);
    AddCheck(kStatusPolling);
    AddCombo(kRepeaterAccess, kRepeaterAccessLabel);
    AddSpinEdit(kAccessPreCarrier, kAccessPreCarrierSpin, 2232_txt);
    AddCombo(kSquelchFrequency, 2242_txt);
    AddSpinEdit(kDosMuteTime, kDosMuteTimeSpin, 2246_txt);
    AddSpinEdit(kDosCoast, kDosCoastSpin, 2247_txt);
    SubGroup(kRttGroup, 3, 1)->hide();
    AddCheck(kRequestToTalk);
    AddSpinEdit(kAccessWait, kAccessWaitSpin, 2248_txt);
    AddSpinEdit(kAutoResetTime, kAutoResetTimeSpin, 2249_txt);
    // The identities are hexadecimal: the page loads and saves them itself.
    m_recordControls.push_back(kPrimaryId);
    // Neither identity has an entry in m_fields, so both are added to the record's controls by
    // hand.
    m_recordControls.push_back(kGroupId);

    // The call alert tone is bound by item data because its values 0, 2 and 3 leave a gap, whereas
    // the lists bound by index need their items in the order of the stored values. The display of
    // decoded IDs has its own condition since it sits in the basic group, which stays visible; the
    // message options are hidden with their whole group in InitControls.
    m_fields = {
        Bind::Index(VORL_MEMBER(S, pttIdType)).On(kPttIdType),
        Bind::Check(VORL_MEMBER(S, pttSidetone)).On(kPttSidetone),
        Bind::Check(VORL_MEMBER(S, ctcssDcsTransmit)).On(kCtcssTransmit).ShownWhen(Never),
        Bind::Check(VORL_MEMBER(S, displayDecodedId)).On(kDisplayId).ShownWhen(MessageOptionsShown),
        Bind::Check(VORL_MEMBER(S, pttShortSidetone)).On(kPttShortSidetone).ShownWhen(Never),
        Bind::Check(VORL_MEMBER(S, radioCheckDecode)).On(kRadioCheck),
        Bind::Check(VORL_MEMBER(S, emergencyAlarmDecode)).On(kEmergencyDecode),
        Bind::ItemRef(VORL_MEMBER(S, callAlertTone)).On(kCallAlertTone),
        Bind::Index(VORL_MEMBER(S, autoResetType)).On(kAutoResetType),
        Bind::Check(VORL_MEMBER(S, callAlertIndicator)).On(kCallAlertIndicator),
        Bind::Check(VORL_MEMBER(S, alertToneAutoReset)).On(kAlertAutoReset),
        Bind::Check(VORL_MEMBER(S, selectiveCallDecode)).On(kSelectiveCall),
        Bind::Check(VORL_MEMBER(S, messageDecode)).On(kMessageDecode),
        Bind::Check(VORL_MEMBER(S, messageAlertToneAutoReset)).On(kMessageAutoReset),
        Bind::Check(VORL_MEMBER(S, messageIndicator)).On(kMessageIndicator),
        Bind::Check(VORL_MEMBER(S, statusNoAnswerAutoReset)).On(kStatusAutoReset),
        Bind::Check(VORL_MEMBER(S, statusPolling)).On(kStatusPolling).ShownWhen(Never),
        Bind::Index(VORL_MEMBER(S, repeaterAccessType)).On(kRepeaterAccess).ShownWhen(Never),
        Milliseconds(VORL_MEMBER(S, carrierPresetTime), 4500).On(kPreCarrier, kPreCarrierSpin),
        Bind::Number(VORL_MEMBER(S, preambleSyncLength), 0, 96).On(kPreamble, kPreambleSpin),
        Milliseconds(VORL_MEMBER(S, repeaterAccessPreCarrierTime), 4500)
            .On(kAccessPreCarrier, kAccessPreCarrierSpin)
            .ShownWhen(Never),
        Milliseconds(VORL_MEMBER(S, answerPreCarrierTime), 4500).On(kAckPreCarrier, kAckPreCarrierSpin),
        Milliseconds(VORL_MEMBER(S, interSequenceDelay), 4500).On(kInterSequence, kInterSequenceSpin),
        Bind::Tenths(VORL_MEMBER(S, fixedRetryWaitTime), 0, 17).On(kRetryWait, kRetryWaitSpin),
        Bind::Index(VORL_MEMBER(S, remoteMonitorType)).On(kMonitorType),
        Bind::Check(VORL_MEMBER(S, emergencyAlarmRemoteMonitor)).On(kEmergencyMonitor),
        Bind::Index(VORL_MEMBER(S, digitalSquelchFrequencyType)).On(kSquelchFrequency).ShownWhen(Never),
        Bind::Check(VORL_MEMBER(S, requestToTalk)).On(kRequestToTalk).ShownWhen(Never),
        Bind::SecondsInSteps(VORL_MEMBER(S, remoteMonitorTime), 10, 120, 10)
            .On(kMonitorTime, kMonitorTimeSpin),
        Bind::SecondsInSteps(VORL_MEMBER(S, emergencyAlarmRemoteMonitorTime), 10, 120, 10)
            .On(kEmergencyMonitorTime, kEmergencyMonitorTimeSpin),
        Milliseconds(VORL_MEMBER(S, dosAutoMuteTime), 4500)
            .On(kDosMuteTime, kDosMuteTimeSpin)
            .ShownWhen(Never),
        Milliseconds(VORL_MEMBER(S, dosCoastDuration), 500).On(kDosCoast, kDosCoastSpin).ShownWhen(Never),
        Milliseconds(VORL_MEMBER(S, accessRequestWaitTime), 4500)
            .On(kAccessWait, kAccessWaitSpin)
            .ShownWhen(Never),
        Bind::Number(VORL_MEMBER(S, autoResetTime), 0, 255)
            .On(kAutoResetTime, kAutoResetTimeSpin)
            .ShownWhen(Never),
    };

    // An identity is corrected as the user leaves the edit he worked in; one only passed through keeps its
    // bytes.
    for (int id : {kPrimaryId, kGroupId}) {
        // The id is captured by value, as the loop variable is gone by the time the focus is lost.
        BindFocusLossCheck(Ctrl<CSubEdit>(id), [this, id] { OnIdKillFocus(id); });
    }
}

void CMdcSystemFrm::InitControls() {
    SetCaptions(
        {{kBasicGroup, 2282_txt},       {kAlertGroup, 2280_txt},          {kMessageGroup, 2222_txt},
         {kAdvancedGroup, 2283_txt},    {kMonitorGroup, 2284_txt},        {kPttSidetone, 2204_txt},
         {kCtcssTransmit, 2205_txt},    {kDisplayId, 2206_txt},           {kPttShortSidetone, 2207_txt},
         {kRadioCheck, 2208_txt},       {kEmergencyDecode, 2209_txt},     {kCallAlertIndicator, 2219_txt},
         {kAlertAutoReset, 2220_txt},   {kSelectiveCall, 2221_txt},       {kMessageDecode, 2223_txt},
         {kMessageAutoReset, 2224_txt}, {kMessageIndicator, 2225_txt},    {kStatusAutoReset, 2226_txt},
         {kStatusPolling, 2227_txt},    {kRepeaterAccessLabel, 2228_txt}, {kEmergencyMonitor, 2241_txt},
         {kRequestToTalk, 2243_txt}});
    for (int id :
         {2201_txt, 2202_txt, 2203_txt, 2210_txt, 2281_txt, 2230_txt, 2231_txt, 2232_txt, 2233_txt, 2234_txt,
          2235_txt, 2236_txt, 2242_txt, 2244_txt, 2245_txt, 2246_txt, 2247_txt, 2248_txt, 2249_txt}) {
        SetCaptions({{id, id}}); // each label's id is its text number
    }
    // Empties the list first, so running InitControls again does not double the items. Each pair
    // is a text number and the item data.
    const auto fill = [this](int id, std::initializer_list<std::pair<int, int>> items) {
        auto* combo = Ctrl<QComboBox>(id);
        combo->clear();
        for (const auto& [text, data] : items) {
            combo->addItem(CUfApp::GetLangText(text), data);
        }
    };
    fill(kPttIdType, {{90025_txt, 0}, {2216_txt, 1}, {2217_txt, 2}, {2218_txt, 3}});
    // Item order matters here: this list is bound by index, so the item at position n stands for
    // the stored value n.
    fill(kCallAlertTone, {{90025_txt, 0}, {2210_txt, 2}, {2211_txt, 3}});
    fill(kAutoResetType, {{2212_txt, 0}, {2213_txt, 1}, {2214_txt, 2}, {2215_txt, 3}});
    fill(kRepeaterAccess, {{2212_txt, 0}, {2229_txt, 1}});
    fill(kMonitorType, {{2237_txt, 0}, {2238_txt, 1}, {2239_txt, 2}, {2240_txt, 3}});
    auto* squelch = Ctrl<QComboBox>(kSquelchFrequency);
    squelch->clear();
    squelch->addItem(QStringLiteral("1200Hz & 1800Hz"), 0);
    squelch->addItem(QStringLiteral("1200Hz | 1800Hz"), 1);
    CRecordPage::InitControls();
    Ctrl<QPushButton>(kHelp)->setText(CUfApp::GetLangText(90040_txt));
    // The fields inside the group carry no condition of their own, so this line alone takes them
    // off the page.
    Control(kMessageGroup)->setVisible(MessageOptionsShown());

    for (int id : {kPrimaryId, kGroupId}) {
        const IdRule& rule = RuleOf(id);
        auto* edit = Ctrl<CSubEdit>(id);
        edit->SetAllowedChars(QString::fromLatin1(rule.allowed), false);
        edit->m_bForceUpper = true;
        // The maximum is passed before the minimum, both as texts with the digits of the rule: EEE
        // and 001 for the group identity.
        edit->SetRangeCheck(true, IdText(rule.max, rule.digits), IdText(rule.min, rule.digits), false, true);
        edit->setMaxLength(rule.digits);
    }
    const QString digits = QStringLiteral("0123456789");
    for (int id : {kPreCarrier, kPreamble, kAccessPreCarrier, kAckPreCarrier, kInterSequence, kMonitorTime,
                   kEmergencyMonitorTime, kDosMuteTime, kDosCoast, kAccessWait, kAutoResetTime}) {
        Ctrl<CSubEdit>(id)->SetAllowedChars(digits, true);
        // Two digits are enough for the preamble's maximum of 96; the longest of the others, 4500,
        // needs four.
        Ctrl<CSubEdit>(id)->setMaxLength(id == kPreamble ? 2 : 4);
    }
    // The retry wait is bound in tenths, so it is the one number here that may contain a decimal
    // separator.
    Ctrl<CSubEdit>(kRetryWait)->SetAllowedChars(digits + CBase::GetDecimalSeparator(), true);
    Ctrl<CSubEdit>(kRetryWait)->setMaxLength(4);
}

// The record is reset as a whole first, so a field not named below takes the initial value of S.
// That includes the in-use byte and the system number, which this method does not set again.
void CMdcSystemFrm::DefaultRecord(int, uint8_t* record) {
    auto* s = reinterpret_cast<S*>(record);
    *s = S{};
    s->primaryId = 0x0001;
    s->groupId = 0x001;
    s->ctcssDcsTransmit = 1;
    s->displayDecodedId = 1;
    s->pttShortSidetone = 1;
    // The times below are in the steps their bindings use, 25 ms for this one: 20 x 25 = 500.
    s->carrierPresetTime = 20; // 500 ms
    s->preambleSyncLength = 5;
    s->repeaterAccessPreCarrierTime = 20;
    s->answerPreCarrierTime = 20;
    s->interSequenceDelay = 20;
    s->remoteMonitorTime = 1; // 10 s
    s->emergencyAlarmRemoteMonitorTime = 1;
    s->dosAutoMuteTime = 8; // 200 ms
    // 20 steps are 500 ms, the top of the range this field is bound with.
    s->dosCoastDuration = 20;
    s->autoResetTime = 10;
}

// The rule deals with what refers to the system and returns the areas it reports as changed.
CAreaSet CMdcSystemFrm::RecordRemoved(int number) {
    return tablerules::MdcSystemRemoved(*g_pMachineData, number);
}

void CMdcSystemFrm::ApplyRules() {
    auto* primary = Ctrl<CSubEdit>(kPrimaryId);
    auto* group = Ctrl<CSubEdit>(kGroupId);
    // A system that is switched off shows empty identities rather than the bytes left in its
    // record.
    if (!g_pMachineData || !RecordInUse(Current())) {
        primary->clear();
        group->clear();
        return;
    }
    const S* s = g_pMachineData->At<S>(MDC_SYSTEM_TABLE.Record(static_cast<size_t>(Current())));
    // Shown as stored, without correction: an identity outside its range appears as it is until
    // the user edits it.
    primary->setText(IdText(s->primaryId, kPrimary.digits));
    group->setText(IdText(s->groupId, kGroup.digits));
}

void CMdcSystemFrm::SaveOwnFields(int, uint8_t* record) {
    auto* s = reinterpret_cast<S*>(record);
    // An identity shown as stored keeps its bytes; one saved while its edit still has the focus is corrected
    // as leaving the edit would.
    const auto save = [this](int id, uint16_t& stored) {
        const IdRule& rule = RuleOf(id);
        const QString shown = Ctrl<CSubEdit>(id)->text();
        // The comparison is between texts, not values. A stored group identity of 0x1234 is shown
        // as 234; as long as the edit still says 234, the full 0x1234 is kept instead of being cut
        // to 0x234.
        if (shown != IdText(stored, rule.digits)) {
            // The correction is applied again here because the focus may not have left the edit
            // yet; a text already corrected passes through unchanged.
            stored = static_cast<uint16_t>(CBase::HexTextToInt(CorrectedId(rule, shown)));
        }
    };
    save(kPrimaryId, s->primaryId);
    save(kGroupId, s->groupId);
}

void CMdcSystemFrm::OnIdKillFocus(int id) {
    auto* edit = Ctrl<CSubEdit>(id);
    // A disabled edit is left alone: correcting an empty one would fill in the minimum, such as
    // 0001, where no identity should appear.
    if (edit->isEnabled()) {
        edit->setText(CorrectedId(RuleOf(id), edit->text()));
    }
}
