/*
 * Shows the emergency systems of one table, five-tone, MDC or digital, all held in the same record
 * layout. kFieldSpecs decides which controls a kind gets; AddField creates each one and either
 * binds it through RowOf or leaves it to LoadOwnFields and SaveOwnFields. The combos that depend
 * on the image are rebuilt before the base class reads a record again, since their first items
 * also supply defaults for new systems. Which fields are enabled follows from the alarm mode and
 * then the alarm type, through ApplyRules for a shown record and through the combo handlers for a
 * user's choice.
 */
#include "pages/digital/EmergencyPage.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/RecordArea.h"
#include "codeplug/areas/Channels.h"
#include "codeplug/areas/Emergency.h"
#include "codeplug/areas/FiveTone.h"
#include "codeplug/rules/EmergencyRules.h"
#include "codeplug/rules/RecordNames.h"
#include "common/Base.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/SubEdit.h"
#include "common/controls/SubSpin.h"
#include "common/controls/UfAppUi.h"
#include "ui/FieldTable.h"
#include "ui/SettingsPage.h"

#include <QComboBox>
#include <QLabel>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

// The alarm PTT identity as its edit shows it: three hexadecimal digits, or all four of a stored value the
// three cannot hold (shown whole, so that it is stored back unchanged).
QString PttIdText(uint16_t id) {
    const QString text = CBase::FormatHex(id, 2);
    // 0x00A shows as 00A, and 0x1234 as 1234.
    return id <= 0xFFF ? text.right(3) : text;
}

using S = EMERGENCY_SYSTEM_INFO;
using K = CEmergencyPage::Kind;

constexpr int kTelegrams = 128;
// Offset inside a telegram record; FillTelegramCombo lists a telegram when this byte is 0.
constexpr size_t kTelegramInUseByte = 8;
// Must be a type that InitControls leaves in the combo for every kind; 2 is in none of its removal
// lists.
constexpr uint8_t kDefaultType = 2;

bool MicrophoneModels() {
    for (const char* m : {"XM530", "YM520", "XM530H", "YM520H", "XM560", "VKM2160", "VLM2160"}) {
        // The whole name must match, so a variant such as XM530H needs an entry of its own.
        if (g_strRadioModel == QLatin1String(m)) {
            return true;
        }
    }
    return false;
}

// The fields of the record, which table shows each, and its caption (the MDC page names the durations
// cycles; the five-tone page has a receive caption of its own).
struct FieldSpec {
    int id;
    bool fiveTone, mdc, digital;
    int caption;
    // Zero means the kind has no caption of its own, and CaptionOn falls back to caption.
    int mdcCaption = 0;
    int fiveToneCaption = 0;
};
// The constructor walks this table in order, so it also sets the order in which the controls are
// added. A new field needs a case in RowOf, or its own handling in LoadOwnFields and
// SaveOwnFields.
const FieldSpec kFieldSpecs[] = {
    {CEmergencyPage::kAlias, false, false, true, 4000_txt},
    {CEmergencyPage::kRevert, false, true, true, 4001_txt},
    {CEmergencyPage::kType, true, true, true, 4003_txt},
    {CEmergencyPage::kMode, true, true, true, 4006_txt},
    {CEmergencyPage::kMicrophone, false, true, false, 4008_txt},
    {CEmergencyPage::kImpolite, false, true, true, 4011_txt},
    {CEmergencyPage::kPolite, false, true, true, 4012_txt},
    {CEmergencyPage::kCallCount, false, true, false, 4013_txt},
    {CEmergencyPage::kHotMic, true, true, true, 4014_txt, 4045_txt},
    {CEmergencyPage::kReceive, true, true, false, 4015_txt, 4046_txt, 4047_txt},
    {CEmergencyPage::kPttId, false, true, false, 4016_txt},
    {CEmergencyPage::kSideTone, true, true, false, 4018_txt},
    {CEmergencyPage::kLed, true, false, false, 4019_txt},
    {CEmergencyPage::kTelegram, true, false, false, 4024_txt},
    {CEmergencyPage::kInterrupt, false, false, true, 1711_txt},
};

bool ShownOn(const FieldSpec& f, K kind) {
    return kind == K::FiveTone ? f.fiveTone : kind == K::Mdc ? f.mdc : f.digital;
}
// The receive duration, for example, gets 4046 on the MDC page and 4047 on the five-tone page; the
// hot microphone duration gets 4045 on the MDC page and 4014 elsewhere.
int CaptionOn(const FieldSpec& f, K kind) {
    if (kind == K::Mdc && f.mdcCaption) {
        return f.mdcCaption;
    }
    if (kind == K::FiveTone && f.fiveToneCaption) {
        return f.fiveToneCaption;
    }
    return f.caption;
}

// The binding of a field shown by a field row; the polite count and the MDC PTT ID are the page's own.
std::optional<FieldRow> RowOf(int id) {
    using P = CEmergencyPage;
    switch (id) {
    case P::kAlias:
        return Bind::Text(VORL_MEMBER(S, alias), 16);
    case P::kRevert:
        return Bind::ItemRef(VORL_MEMBER(S, revertChannel));
    case P::kType:
        return Bind::ItemRef(VORL_MEMBER(S, alarmType));
    case P::kMode:
        return Bind::ItemRef(VORL_MEMBER(S, alarmMode));
    case P::kMicrophone:
        return Bind::ItemRef(VORL_MEMBER(S, alarmMicrophone)).ShownWhen(&MicrophoneModels);
    case P::kImpolite:
        return Bind::Number(VORL_MEMBER(S, impoliteTransmissions), 1, 15);
    case P::kCallCount:
        return Bind::Number(VORL_MEMBER(S, emergencyCallCount), 1, 255);
    case P::kHotMic:
        return Bind::Number(VORL_MEMBER(S, hotMicDuration), 10, 120, 10);
    case P::kReceive:
        return Bind::Number(VORL_MEMBER(S, receiveDuration), 10, 120, 10);
    case P::kSideTone:
        return Bind::Check(VORL_MEMBER(S, alarmSideTone));
    case P::kLed:
        return Bind::Check(VORL_MEMBER(S, alarmLed));
    case P::kTelegram:
        return Bind::ItemRef(VORL_MEMBER(S, emergencyTelegram));
    case P::kInterrupt:
        return Bind::Check(VORL_MEMBER(S, sendInterrupt));
    default:
        // kPolite and kPttId end here because neither is a plain number: 0xFF in the first stands
        // for a text, and the second is edited in hexadecimal.
        return std::nullopt;
    }
}

bool HasSpin(int id) {
    using P = CEmergencyPage;
    // Decides both whether AddField creates a spin at id + kSpin and whether the field row is
    // bound to it.
    return id == P::kImpolite || id == P::kPolite || id == P::kCallCount || id == P::kHotMic ||
           id == P::kReceive;
}

void RemoveItemsWithData(QComboBox* combo, std::initializer_list<int> data) {
    for (int d : data) {
        // Looks items up by their data, so removing one does not disturb the search for the next;
        // a value the combo lacks is passed over.
        const int item = combo->findData(d);
        if (item >= 0) {
            combo->removeItem(item);
        }
    }
}

} // namespace

// The digital kind alone gives the base an alias control and lets its last system be switched off.
// The other kinds show no alias, though DefaultRecord still fills those bytes.
CEmergencyPage::CEmergencyPage(Kind kind, int titleText, int helpText, const ImageArea& table)
    : CRecordPage(titleText, helpText,
                  {.table = table,
                   .inUseOffset = offsetof(S, inUse),
                   .numberOffset = offsetof(S, number),
                   .tabCaptionFormat = QStringLiteral("Sys %1"),
                   .aliasControl = kind == Kind::Digital ? kAlias : 0,
                   .aliasOffset = offsetof(S, alias),
                   .aliasBytes = sizeof(S::alias),
                   .lastRecordStays = kind != Kind::Digital}),
      m_kind(kind) {
    FieldGroup(kGroup);
    for (const FieldSpec& f : kFieldSpecs) {
        if (ShownOn(f, kind)) {
            AddField(f.id);
        }
    }
    // m_viewed holds the areas outside the page's own table that its lists draw on: the telegrams
    // for five-tone, the channels behind the revert combo for the others.
    if (kind == Kind::FiveTone) {
        m_viewed.push_back(FIVE_TONE_ENCODE_TEL_SETTINGS);
    } else {
        m_viewed.push_back(CHANNEL_TABLE);
    }
    if (kind == Kind::Digital) {
        // Whether a channel counts as a group-call channel depends on its contact, so a contact
        // change can alter the revert list.
        m_viewed.push_back(DMR_CONTACT_TABLE);
    }
    // activated is sent for a user's choice and not when code sets the index, so loading a record
    // does not run these handlers; ApplyRules does that work then.
    connect(Combo(kType), &QComboBox::activated, this, &CEmergencyPage::OnTypeChanged);
    connect(Combo(kMode), &QComboBox::activated, this, &CEmergencyPage::ApplyModeRule);
    if (auto* ptt = Ctrl<CSubEdit>(kPttId)) {
        BindFocusLossCheck(ptt, [this] { OnPttIdKillFocus(); }); // only an identity the user worked in
    }
}

void CEmergencyPage::AddField(int id) {
    // Shows looks here, so a field must be listed before a rule can enable it.
    m_shown.push_back(id);
    const bool check = id == kSideTone || id == kLed || id == kInterrupt;
    const bool combo = id == kRevert || id == kType || id == kMode || id == kMicrophone || id == kTelegram;
    if (check) {
        AddCheck(id);
    } else if (combo) {
        AddCombo(id, id + kLabel);
    } else if (HasSpin(id)) {
        AddSpinEdit(id, id + kSpin, id + kLabel);
    } else {
        AddEdit(id, id + kLabel);
    }
    if (std::optional<FieldRow> row = RowOf(id)) {
        // A field without a spin passes 0 as its second control.
        row->On(id, HasSpin(id) ? id + kSpin : 0);
        m_fields.push_back(*row);
    } else {
        m_recordControls.push_back(id); // the page's own: enabled with the record
        if (HasSpin(id)) {
            m_recordControls.push_back(id + kSpin);
        }
    }
}

bool CEmergencyPage::Shows(int id) const {
    return std::find(m_shown.begin(), m_shown.end(), id) != m_shown.end();
}

QComboBox* CEmergencyPage::Combo(int id) const {
    return Ctrl<QComboBox>(id);
}

int CEmergencyPage::FirstItemData(int id, int fallback) const {
    QComboBox* combo = Combo(id);
    // The fallback covers both a combo this kind does not have and one without items.
    return combo && combo->count() > 0 ? combo->itemData(0).toInt() : fallback;
}

void CEmergencyPage::Enable(int id, bool on) {
    if (!Shows(id)) {
        return;
    }
    // A check has no label or spin of its own; such an id gives null and is passed over.
    for (int control : {id, id + kLabel, id + kSpin}) {
        if (QWidget* w = Control(control)) {
            w->setEnabled(on);
        }
    }
}

// ---- set-up and lists -------------------------------------------------------------------------------------

void CEmergencyPage::InitControls() {
    SetCaptions({{kGroup, m_kind == Kind::FiveTone ? 1693_txt : m_kind == Kind::Mdc ? 1704_txt : 4038_txt}});
    for (const FieldSpec& f : kFieldSpecs) {
        if (ShownOn(f, m_kind)) {
            // Both ids are given the caption, because an edit or combo has a separate label while
            // a check carries the text itself.
            SetCaptions({{f.id + kLabel, CaptionOn(f, m_kind)}, {f.id, CaptionOn(f, m_kind)}});
        }
    }
    CUfAppUi::FillComboFromLangText(Combo(kType), 4004_txt);
    if (m_kind == Kind::FiveTone) {
        // Removal goes by item data, so it has to follow the fill. The types left differ by kind:
        // five-tone loses 0 and 4, MDC 0 and 1, digital 0.
        RemoveItemsWithData(Combo(kType), {0, 4});
        CUfAppUi::FillComboFromLangText(Combo(kMode), 4044_txt);
        RemoveItemsWithData(Combo(kMode), {2});
        FillTelegramCombo();
    } else {
        RemoveItemsWithData(Combo(kType), m_kind == Kind::Mdc ? std::initializer_list<int>{0, 1}
                                                              : std::initializer_list<int>{0});
        CUfAppUi::FillComboFromLangText(Combo(kMode), 4007_txt);
    }
    if (m_kind == Kind::Mdc) {
        CUfAppUi::FillComboFromLangText(Combo(kMicrophone), 4009_txt);
        // The same model test as in the binding of the microphone combo, here for its label.
        Control(kMicrophone + kLabel)->setVisible(MicrophoneModels());
        auto* ptt = Ctrl<CSubEdit>(kPttId);
        ptt->SetAllowedChars(QStringLiteral("0123456789ABCDEF"), false);
        ptt->setMaxLength(3);
        ptt->SetRangeCheck(true, QStringLiteral("EEE"), QStringLiteral("001"), false, true);
    }
    if (auto* polite = Ctrl<CSubEdit>(kPolite)) {
        auto* spin = Ctrl<CSubSpin>(kPolite + kSpin);
        spin->ClearValues();
        // The text takes position 0 and the numbers follow, so a number stands at its own
        // position: 5 at position 5. LoadOwnFields and SaveOwnFields pair the text with 0xFF.
        spin->AddValue(CUfApp::GetLangText(2250_txt));
        for (int n = 1; n <= 15; ++n) {
            spin->AddValue(QString::number(n));
        }
        BindSpinValidation(polite, spin, 0);
    }
    if (Shows(kRevert)) {
        FillRevertChannelCombo();
    }
    CRecordPage::InitControls();
    // Two digits are enough for counts up to 15, three for 120 and 255. This runs after the base
    // set-up, so nothing there can replace these limits.
    for (const auto& [id, chars] :
         {std::pair{kImpolite, 2}, {kPolite, 2}, {kCallCount, 3}, {kHotMic, 3}, {kReceive, 3}}) {
        if (auto* edit = Ctrl<CSubEdit>(id)) {
            edit->SetAllowedChars(QStringLiteral("0123456789"), true);
            edit->setMaxLength(chars);
        }
    }
    if (auto* polite = Ctrl<CSubEdit>(kPolite)) { // two digits, or the text of no limit
        polite->setMaxLength(std::max(2, static_cast<int>(CUfApp::GetLangText(2250_txt).size())));
    }
}

bool CEmergencyPage::FillRevertChannelCombo() {
    QComboBox* combo = Combo(kRevert);
    combo->clear();
    // Item data 0 means no channel. It comes first, so a new MDC system starts without a revert
    // channel.
    combo->addItem(CUfApp::GetLangText(4879_txt), 0);
    const std::vector<int> channels = tablerules::AnalogRevertChannels(*g_pMachineData);
    for (int n : channels) {
        const CHANNEL_INFO* c = ChannelRecord(*g_pMachineData, n);
        combo->addItem(recordnames::SlotText(reinterpret_cast<const uint8_t*>(c->name), sizeof c->name), n);
    }
    // Counts the channels alone: with just the item above in the combo the result is false.
    return !channels.empty();
}

void CEmergencyPage::FillTelegramCombo() {
    QComboBox* combo = Combo(kTelegram);
    combo->clear();
    for (int k = 1; k <= kTelegrams; ++k) {
        const size_t record = FIVE_TONE_ENCODE_TEL_SETTINGS.Record(static_cast<size_t>(k - 1));
        // Telegrams that fail this test are left out, so position and number drift apart: if 2 is
        // missing, telegram 3 stands at position 1 and still carries 3 as its data.
        if (g_pMachineData->Data()[record + kTelegramInUseByte] == 0) {
            combo->addItem(QStringLiteral("%1 %2").arg(CUfApp::GetLangText(3413_txt)).arg(k), k);
        }
    }
}

void CEmergencyPage::RefreshFromImage(int topic) {
    // Clearing a combo also drops its selection, so the lists are rebuilt before the base call
    // shows the record; the other way round the record's choice would be lost.
    if (Shows(kRevert)) {
        FillRevertChannelCombo();
    }
    if (Shows(kTelegram)) {
        FillTelegramCombo();
    }
    CRecordPage::RefreshFromImage(topic);
}

const ImageArea& CEmergencyPage::OwnTable() const {
    return m_kind == Kind::FiveTone ? FIVE_TONE_EMERGENCY_TABLE
           : m_kind == Kind::Mdc    ? MDC_EMERGENCY_TABLE
                                    : DIGITAL_EMERGENCY_TABLE;
}

bool CEmergencyPage::ShowsAnyOf(const CAreaSet& areas) const {
    for (const ImageArea& a : m_viewed) {
        // Overlap is enough: a change to a single record inside a viewed area also concerns the
        // page.
        if (areas.Overlaps(a.offset, a.size)) {
            return true;
        }
    }
    const ImageArea& own = OwnTable();
    return areas.Overlaps(own.offset, own.size);
}

// ---- records ----------------------------------------------------------------------------------------------

CAreaSet CEmergencyPage::RecordRemoved(int number) {
    // The digital page overrides this with a rule of its own, so there is nothing to report for
    // that kind here.
    if (m_kind == Kind::Digital) {
        return {};
    }
    return tablerules::AnalogEmergencySwitched(
        *g_pMachineData, m_kind == Kind::FiveTone ? FIVE_TONE_EMERGENCY_TABLE : MDC_EMERGENCY_TABLE, number);
}

// Sets every field the kind shows and several it does not, so that a new system does not take over
// values from an earlier use of the record. The combos must be filled beforehand, since the revert
// channel, mode and telegram are taken from their first items.
void CEmergencyPage::DefaultRecord(int index, uint8_t* record) {
    auto* s = reinterpret_cast<S*>(record);
    // The first digital system becomes DigiSys1; the other kinds, whose alias is not shown, get
    // the same text for each system.
    const QString alias =
        m_kind == Kind::Digital ? QStringLiteral("DigiSys%1").arg(index + 1) : QStringLiteral("12345");
    recordnames::SetSlotText(s->alias, sizeof s->alias, alias, TextFiller(OwnTable()));
    // Five-tone has no revert combo and stores 0.
    s->revertChannel = static_cast<uint16_t>(Shows(kRevert) ? FirstItemData(kRevert, 0) : 0);
    s->alarmType = kDefaultType;
    s->powerOffAllowed = m_kind == Kind::Mdc ? 0 : 1;
    s->alarmMode = static_cast<uint8_t>(FirstItemData(kMode, 0));
    s->alarmMicrophone = 0;
    s->privateAlarm = 0;
    s->impoliteTransmissions = 15;
    s->politeTransmissions = 5;
    s->emergencyCallCount = 1;
    s->hotMicDuration = 10;
    s->receiveDuration = 10;
    s->alarmPttId = 1;
    s->autoEmergencyCall = 0;
    s->alarmSideTone = 0;
    s->alarmLed = 1;
    s->alarmPromptTone = 0;
    s->autoAnswerPromptTone = 0;
    s->pttIdEnable = 0;
    s->emergencyTelegramEnable = m_kind == Kind::FiveTone ? 1 : 0;
    // 0xFF stands in when no telegram is listed; telegram numbers go up to 128 and fit the byte.
    s->emergencyTelegram =
        static_cast<uint8_t>(m_kind == Kind::FiveTone ? FirstItemData(kTelegram, 0xFF) : 1);
    s->alarmSquelchMode = 0;
    s->alarmToneWhileTransmitting = 0;
    // For the other kinds this byte is left as it was.
    if (m_kind == Kind::Digital) {
        s->sendInterrupt = 1;
    }
}

void CEmergencyPage::LoadOwnFields(int, const uint8_t* record) {
    const auto* s = reinterpret_cast<const S*>(record);
    if (auto* polite = Ctrl<CSubEdit>(kPolite)) {
        // 0xFF shows as the text from the language table, while a stored 5 shows as "5";
        // SaveOwnFields reverses this.
        polite->setText(s->politeTransmissions == 0xFF ? CUfApp::GetLangText(2250_txt)
                                                       : QString::number(s->politeTransmissions));
    }
    if (m_kind == Kind::Mdc) {
        auto* ptt = Ctrl<CSubEdit>(kPttId);
        // Taken back to three for each record, since a four-digit identity shown before may have
        // needed a longer edit.
        ptt->setMaxLength(3);
        FieldBinding::SetTextFitting(ptt, PttIdText(s->alarmPttId));
    }
}

void CEmergencyPage::SaveOwnFields(int, uint8_t* record) {
    auto* s = reinterpret_cast<S*>(record);
    if (auto* polite = Ctrl<CSubEdit>(kPolite)) {
        // The text is compared first because toInt gives 0 for anything that is not a number.
        s->politeTransmissions = polite->text() == CUfApp::GetLangText(2250_txt)
                                     ? 0xFF
                                     : static_cast<uint8_t>(polite->text().toInt());
    }
    if (m_kind == Kind::Mdc) {
        // An identity shown as stored keeps its bytes.
        const QString ptt = Ctrl<CSubEdit>(kPttId)->text();
        if (ptt != PttIdText(s->alarmPttId)) {
            s->alarmPttId = static_cast<uint16_t>(CBase::HexTextToInt(ptt));
        }
    }
}

// ---- rules ------------------------------------------------------------------------------------------------

void CEmergencyPage::ApplyRules() {
    if (!RecordInUse(Current())) {
        // These two have no field row to empty them, so the page clears them itself when the
        // record is not in use.
        for (int id : {kPolite, kPttId}) {
            if (auto* edit = Ctrl<CSubEdit>(id)) {
                edit->clear();
            }
        }
        return;
    }
    // The mode rule goes first and the type rule has the last word. In the reverse order, a
    // digital system whose type is off would get its transmission counts or hot microphone enabled
    // again.
    ApplyModeRule();
    if (m_kind != Kind::Mdc) {
        ApplyTypeRule(Combo(kType)->currentData().toInt() != kTypeOff);
    }
}

void CEmergencyPage::ApplyModeRule() {
    // The rules go by the position in the combo and not by item data, so changing which mode items
    // are listed also changes what they enable. Five-tone has no mode rule and passes through
    // unchanged.
    const int position = Combo(kMode)->currentIndex();
    if (m_kind == Kind::Mdc) {
        for (int id : {kPolite, kImpolite}) {
            // Position 2 swaps the groups: the polite and impolite counts are disabled, and the
            // receive duration, call count and hot microphone are enabled. The other positions,
            // and no selection, do the opposite.
            Enable(id, position != 2);
        }
        for (int id : {kReceive, kCallCount, kHotMic}) {
            Enable(id, position == 2);
        }
    } else if (m_kind == Kind::Digital && position >= 0 && position <= 2) {
        // Reached just for positions 0 to 2; without a selection a digital system keeps its
        // enabled states as they are.
        Enable(kHotMic, position == 2);
        Enable(kPolite, position != 2);
        Enable(kImpolite, position != 2);
    }
}

// Enables or disables the fields that depend on the alarm type. kType itself is in none of the
// lists, so a system that is off can still be given another type.
void CEmergencyPage::ApplyTypeRule(bool on) {
    const int position = Combo(kMode)->currentIndex();
    switch (m_kind) {
    case Kind::FiveTone:
        for (int id : {kMode, kHotMic, kReceive, kTelegram, kSideTone, kLed}) {
            Enable(id, on);
        }
        break;
    case Kind::Mdc:
        for (int id : {kRevert, kMode, kHotMic, kReceive, kCallCount, kMicrophone, kSideTone}) {
            Enable(id, on);
        }
        if (position != 2) {
            Enable(kPolite, on);
            Enable(kImpolite, on);
        }
        break;
    case Kind::Digital:
        for (int id : {kRevert, kMode, kInterrupt}) {
            Enable(id, on);
        }
        // Fields the mode rules out are left alone, so that on = true does not bring them back: at
        // position 2 the counts stay disabled, and at 0 or 1 the hot microphone does. With no mode
        // selected both groups follow the type.
        if (position != 2) {
            Enable(kPolite, on);
            Enable(kImpolite, on);
        }
        if (position != 0 && position != 1) {
            Enable(kHotMic, on);
        }
        break;
    }
}

void CEmergencyPage::OnTypeChanged() {
    if (Combo(kType)->currentData().toInt() == kTypeOff) {
        // Switching off needs no mode rule, since this call just disables; leaving the off state
        // runs the mode rule first, as ApplyRules does.
        ApplyTypeRule(false);
    } else {
        ApplyModeRule();
        ApplyTypeRule(true);
    }
}

void CEmergencyPage::OnPttIdKillFocus() {
    auto* edit = Ctrl<CSubEdit>(kPttId);
    // Pads with zeros on the left to three digits: "5" becomes "005", and an empty edit becomes
    // "000".
    const QString text = (QStringLiteral("000") + edit->text()).right(3);
    const uint32_t value = CBase::HexTextToInt(text);
    // Keeps the identity within 001 to EEE: "000" turns into "001", "FA0" into "EEE", and "0ab" is
    // kept as "0AB".
    edit->setText(value < 1 ? QStringLiteral("001") : value > 0xEEE ? QStringLiteral("EEE") : text.toUpper());
}
