/*
 * Edits the automatic acknowledge entries, whose two lists depend on other tables. FillLists
 * builds the telegram and reply channel choices from the loaded data, and LoadControls repeats
 * that before the base page shows an entry, so the choices match the tables at that moment. The
 * delay is stored in steps of 20 ms, with zero shown as a text, which ApplyRules puts in place
 * after a load. A new entry takes its telegram from the first item of the list.
 */
#include "pages/signalling/5TAutoAckFrm.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/RecordArea.h"
#include "codeplug/areas/Channels.h"
#include "codeplug/areas/FiveTone.h"
#include "codeplug/rules/FiveToneRules.h"
#include "codeplug/rules/RecordNames.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/SubEdit.h"
#include "common/controls/SubSpin.h"

#include <QComboBox>

#include <cstddef>

namespace {

using A = FIVE_TONE_AUTO_ACK_INFO;

constexpr int kDelayStep = 20;    // ms per stored unit
constexpr int kDelayValues = 255; // 20 .. 5100 ms after the "none" value
constexpr uint8_t kAnalogMode = 1;
constexpr unsigned kChannels = 1024;

} // namespace

C5TAutoAckFrm::C5TAutoAckFrm()
    : CRecordPage(3211_txt, 92045_txt,
                  {.table = FIVE_TONE_AUTO_ACK_TABLE,
                   .inUseOffset = offsetof(A, inUse),
                   .tabCaptionFormat = QStringLiteral("Ack %1")}) {
    FieldGroup(kGroup);
    AddCombo(kTelegram, kTelegramLabel);
    AddSpinEdit(kDelay, kDelaySpin, kDelayLabel);
    AddCombo(kReplyChannel, kReplyChannelLabel);
    AddCheck(kChannelFree);
    AddCheck(kSideTone);
    AddCheck(kTxIndicator);
    // The delay's field row names just the edit, so its spin is added here to the controls that
    // belong to the record.
    m_recordControls.push_back(kDelaySpin);
    // The delay's spin steps through a list of values (its first one the "none" text): the row has no numeric
    // spin of its own.
    FieldRow delay =
        Bind::SecondsInSteps(VORL_MEMBER(A, answerDelay), 0, kDelayStep * kDelayValues, kDelayStep);
    m_fields = {
        Bind::ItemRef(VORL_MEMBER(A, answerTelegram)).On(kTelegram),
        delay.On(kDelay),
        Bind::ItemRef(VORL_MEMBER(A, replyChannel)).On(kReplyChannel),
        Bind::Check(VORL_MEMBER(A, channelIdle)).On(kChannelFree),
        Bind::Check(VORL_MEMBER(A, sidetone)).On(kSideTone),
        Bind::Check(VORL_MEMBER(A, transmitIndicator)).On(kTxIndicator),
    };
}

void C5TAutoAckFrm::InitControls() {
    SetCaptions({{kGroup, 3211_txt},
                 {kTelegramLabel, 3201_txt},
                 {kDelayLabel, 3202_txt},
                 {kReplyChannelLabel, 3203_txt},
                 {kChannelFree, 3204_txt},
                 {kSideTone, 3205_txt},
                 {kTxIndicator, 3206_txt}});
    // The lists are filled before the base set-up runs, so that it finds them with their items.
    FillLists();
    CRecordPage::InitControls();
    auto* spin = Ctrl<CSubSpin>(kDelaySpin);
    auto* edit = Ctrl<CSubEdit>(kDelay);
    spin->SetBuddy(edit);
    spin->ClearValues();
    // The text takes position 0, which makes a value's position equal to its stored unit: position
    // 1 is 20 ms, position 255 is 5100 ms.
    spin->AddValue(CUfApp::GetLangText(90029_txt));
    for (int k = 1; k <= kDelayValues; ++k) {
        spin->AddValue(QString::number(k * kDelayStep));
    }
    // Four characters hold the longest number, 5100.
    edit->setMaxLength(4);
    BindSpinValidation(edit, spin, 0);
}

void C5TAutoAckFrm::FillLists() {
    auto* channel = Ctrl<QComboBox>(kReplyChannel);
    auto* telegram = Ctrl<QComboBox>(kTelegram);
    channel->clear();
    telegram->clear();
    channel->addItem(CUfApp::GetLangText(4879_txt), 0);
    // Without machine data the channel list keeps its single entry for 0 and the telegram list
    // stays empty.
    if (!g_pMachineData) {
        return;
    }
    for (unsigned k = 0; k < kChannels && k < CHANNEL_TABLE.Count(); ++k) {
        const auto* c = g_pMachineData->At<CHANNEL_INFO>(CHANNEL_TABLE.Record(k));
        // A reply needs a channel that can transmit in analog mode; a number outside 1 to 1024
        // marks a slot to be passed over. The item carries the slot position plus one, not the
        // channel's own number.
        if (c->number >= 1 && c->number <= kChannels && c->mode == kAnalogMode && c->rxOnly == 0) {
            channel->addItem(recordnames::SlotText(reinterpret_cast<const uint8_t*>(c->name), sizeof c->name),
                             static_cast<int>(k + 1));
        }
    }
    const QString prefix = CUfApp::GetLangText(3200_txt);
    for (size_t n = 1; n <= FIVE_TONE_ENCODE_TEL_SETTINGS.Count(); ++n) {
        // The flag is inverted: zero means the telegram is in use.
        if (g_pMachineData->At<FIVE_TONE_ENCODE_TEL_INFO>(FIVE_TONE_ENCODE_TEL_SETTINGS.Record(n - 1))
                ->inUse == 0) {
            telegram->addItem(prefix + QString::number(n), static_cast<int>(n));
        }
    }
}

bool C5TAutoAckFrm::ShowsAnyOf(const CAreaSet& areas) const {
    // A change to the encode telegrams matters here too, because it alters which ones the list may
    // offer.
    return areas.Overlaps(FIVE_TONE_AUTO_ACK_TABLE.offset, FIVE_TONE_AUTO_ACK_TABLE.size) ||
           areas.Overlaps(FIVE_TONE_ENCODE_TEL_SETTINGS.offset, FIVE_TONE_ENCODE_TEL_SETTINGS.size);
}

void C5TAutoAckFrm::LoadControls() {
    FillLists();
    CRecordPage::LoadControls();
}

void C5TAutoAckFrm::DefaultRecord(int, uint8_t* record) {
    auto* a = reinterpret_cast<A*>(record);
    const auto* list = Ctrl<QComboBox>(kTelegram);
    // Telegrams are listed in rising order, so the first item is the lowest one in use. With an
    // empty list the byte becomes 0xFF, which no listed telegram has.
    a->answerTelegram = list->count() > 0 ? static_cast<uint8_t>(list->itemData(0).toInt()) : 0xFF;
    a->answerDelay = 0;
    a->replyChannel = 0;
    a->channelIdle = 0;
    a->sidetone = 1;
    a->transmitIndicator = 1;
}

CAreaSet C5TAutoAckFrm::RecordRemoved(int number) {
    return tablerules::FiveToneAutoAckRemoved(*g_pMachineData, number);
}

void C5TAutoAckFrm::ApplyRules() {
    if (!g_pMachineData || !RecordInUse(Current())) {
        return;
    }
    const auto* a = g_pMachineData->At<A>(FIVE_TONE_AUTO_ACK_TABLE.Record(static_cast<size_t>(Current())));
    // The reply channel is shown but cannot be changed, so it is disabled again each time the
    // rules run on an entry in use.
    Ctrl<QComboBox>(kReplyChannel)->setEnabled(false);
    // A stored 0 would otherwise read as a number, while the spin's first value is the text.
    if (a->answerDelay == 0) {
        FieldBinding::SetTextFitting(Ctrl<QLineEdit>(kDelay), CUfApp::GetLangText(90029_txt));
    }
}
