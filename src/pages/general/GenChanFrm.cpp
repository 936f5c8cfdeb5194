/*
 * Edits three zone and channel pairs whose channel lists depend on the zone chosen beside them.
 * Because of that dependency the pairs have no binding in the form: PageRules loads them through
 * LoadPair and stores them itself from the kPairs table. The activated handlers refill a channel
 * list after a zone choice and refuse the same standby channel twice. m_nRemembered1 and
 * m_nRemembered2 hold the last accepted standby channels, so a refused choice can be taken back.
 */
#include "pages/general/GenChanFrm.h"

#include "codeplug/areas/GeneralSettings.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/PromptService.h"
#include "common/controls/UfAppUi.h"
#include "ui/PageForm.h"
#include "ui/ZoneLists.h"

#include <QCheckBox>
#include <QComboBox>

namespace {
constexpr int kNoZone = 255;
constexpr long long kNoChannel = 0xFFFF;
} // namespace

// The order counts: PageRules reads entries 0 and 1 into m_nRemembered1 and m_nRemembered2. The
// third entry, the power-on pair, takes no part in the duplicate check and has no remembered
// channel.
const CGenChanFrm::Pair CGenChanFrm::kPairs[3] = {
    {kZone1, kChannel1, VORL_FIELD(GENERAL_CHANNEL_INFO, zone1), VORL_FIELD(GENERAL_CHANNEL_INFO, channel1)},
    {kZone2, kChannel2, VORL_FIELD(GENERAL_CHANNEL_INFO, zone2), VORL_FIELD(GENERAL_CHANNEL_INFO, channel2)},
    {kPowerOnZone, kPowerOnChannel, VORL_FIELD(GENERAL_CURRENT_CHANNEL_INFO, zone),
     VORL_FIELD(GENERAL_CURRENT_CHANNEL_INFO, channel)},
};

CGenChanFrm::CGenChanFrm() : CFieldPage(802_txt, 92011_txt, {GENERAL_SETTINGS_BLOCK}) {
    using R = GENERAL_CHANNEL_INFO;
    CPageForm form(this);
    form.Group(1906, 802_txt);
    form.Combo(kStandbyType, 1065, 838_txt, Bind::Index(VORL_FIELD(R, watchType)));
    // The zone and channel pairs are stored by PageRules (a channel list follows its zone).
    form.Combo(kZone1, 1068, 841_txt);
    form.Combo(kChannel1, 1028, 842_txt);
    form.Combo(kZone2, 1070, 844_txt);
    form.Combo(kChannel2, 1071, 845_txt);
    form.Combo(kPowerOnZone, 1038, 847_txt);
    form.Combo(kPowerOnChannel, 1040, 848_txt);
    // The automatic standby switch and its return time are never shown; their bytes pass through.
    form.Hidden();
    form.Check(kAutoStandby, 837_txt, Bind::Check(VORL_FIELD(R, autoWatch)))
        .Enables({kReturnTime, kReturnSpin});
    form.SpinEdit(kReturnTime, kReturnSpin, 1066, 839_txt, Bind::Number(VORL_FIELD(R, switchTime), 0, 255));
    form.Hidden(false);
    form.Buttons();

    // The activated signal is sent for user choices only, not for setCurrentIndex. Loading,
    // refilling and the handlers' own changes therefore do not set off further handlers.
    connect(Ctrl<QComboBox>(kStandbyType), &QComboBox::activated, this, &CGenChanFrm::OnStandbyType);
    connect(Ctrl<QComboBox>(kZone1), &QComboBox::activated, this, [this] {
        FillZoneChannelCombo(Ctrl<QComboBox>(kZone1), Ctrl<QComboBox>(kChannel1));
        // The new zone starts without a channel: OnStandbyChannel treats the first item as no
        // choice.
        Ctrl<QComboBox>(kChannel1)->setCurrentIndex(0);
    });
    connect(Ctrl<QComboBox>(kZone2), &QComboBox::activated, this, [this] {
        FillZoneChannelCombo(Ctrl<QComboBox>(kZone2), Ctrl<QComboBox>(kChannel2));
        Ctrl<QComboBox>(kChannel2)->setCurrentIndex(0);
    });
    connect(Ctrl<QComboBox>(kPowerOnZone), &QComboBox::activated, this, &CGenChanFrm::OnPowerOnZone);
    connect(Ctrl<QComboBox>(kPowerOnChannel), &QComboBox::activated, this, &CGenChanFrm::OnPowerOnChannel);
    connect(Ctrl<QComboBox>(kChannel1), &QComboBox::activated, this,
            [this] { OnStandbyChannel(kChannel1, kChannel2, kZone1, m_nRemembered1); });
    connect(Ctrl<QComboBox>(kChannel2), &QComboBox::activated, this,
            [this] { OnStandbyChannel(kChannel2, kChannel1, kZone2, m_nRemembered2); });
}

void CGenChanFrm::PageRules(PageStep step) {
    switch (step) {
    case PageStep::Init:
        PageText::FillCombo(Ctrl<QComboBox>(kStandbyType), {90025_txt, 913_txt, 914_txt, 915_txt});
        for (int id : {kZone1, kZone2, kPowerOnZone}) {
            ZoneLists::FillZoneCombo(Ctrl<QComboBox>(id));
        }
        break;
    case PageStep::Loaded:
        // This has to run before the pairs are loaded, because it sets the four standby lists back
        // to their first item. Called after LoadPair it would wipe the stored selections from
        // view.
        OnStandbyType();
        for (const Pair& pair : kPairs) {
            LoadPair(pair);
        }
        m_nRemembered1 = static_cast<uint16_t>(FieldBinding::Read(kPairs[0].channelAt));
        m_nRemembered2 = static_cast<uint16_t>(FieldBinding::Read(kPairs[1].channelAt));
        break;
    case PageStep::Saved:
        for (const Pair& pair : kPairs) {
            // The stored pair is read before the controls overwrite it, as the comparison below
            // needs the old values.
            const long long zone = FieldBinding::Read(pair.zoneAt);
            const long long channel = FieldBinding::Read(pair.channelAt);
            FieldBinding::StoreItem(Ctrl<QComboBox>(pair.zone), pair.zoneAt);
            FieldBinding::StoreItem(Ctrl<QComboBox>(pair.channel), pair.channelAt);
            // A pair the user left without a channel has no zone either.
            const bool chosen =
                FieldBinding::Read(pair.zoneAt) != zone || FieldBinding::Read(pair.channelAt) != channel;
            // For example, a pair stored as zone 3, channel 12 and saved as zone 5, channel 0xFFFF
            // has changed, so its zone becomes 255. A pair that already held zone 3 with channel
            // 0xFFFF and was not touched keeps its zone byte.
            if (chosen && FieldBinding::Read(pair.channelAt) == kNoChannel) {
                FieldBinding::Write(pair.zoneAt, kNoZone);
            }
        }
        break;
    case PageStep::Saving:
        break;
    }
}

void CGenChanFrm::FillZoneChannelCombo(QComboBox* zoneCombo, QComboBox* channelCombo) {
    ZoneLists::FillZoneChannelCombo(zoneCombo, channelCombo);
}

void CGenChanFrm::LoadPair(const Pair& pair) {
    auto* zone = Ctrl<QComboBox>(pair.zone);
    auto* channel = Ctrl<QComboBox>(pair.channel);
    // The zone must be selected first, since the channel list is filled from the zone list's
    // current item, and the stored channel can only be shown once that list is filled.
    FieldBinding::ShowItem(zone, FieldBinding::Read(pair.zoneAt));
    FillZoneChannelCombo(zone, channel);
    FieldBinding::ShowItem(channel, FieldBinding::Read(pair.channelAt));
}

void CGenChanFrm::RefreshZoneCombos() {
    for (int id : {kZone1, kZone2, kPowerOnZone}) {
        ZoneLists::FillZoneCombo(Ctrl<QComboBox>(id));
    }
    // Filling the zone lists loses their selections, so each pair is shown again from the image; a
    // choice that has not been saved yet is dropped.
    for (const Pair& pair : kPairs) {
        LoadPair(pair);
    }
}

void CGenChanFrm::RefreshFromImage(int) {
    RefreshZoneCombos();
}

void CGenChanFrm::OnStandbyType() {
    const int type = Ctrl<QComboBox>(kStandbyType)->currentIndex();
    // A stored type that the list does not offer leaves no current item; the standby lists then
    // stay as they are.
    if (type < 0) {
        return;
    }
    // Type 1 enables the first pair, type 2 the second, type 3 both and type 0 neither.
    const bool first = type == 1 || type == 3;
    const bool second = type == 2 || type == 3;
    PageText::Enable(this, {kZone1, kChannel1}, first);
    PageText::Enable(this, {kZone2, kChannel2}, second);
    // All four lists go back to their first item, including those just enabled, so after a change
    // of type the user chooses the standby channels afresh.
    for (int id : {kZone1, kChannel1, kZone2, kChannel2}) {
        Ctrl<QComboBox>(id)->setCurrentIndex(0);
    }
}

void CGenChanFrm::OnPowerOnZone() {
    auto* zone = Ctrl<QComboBox>(kPowerOnZone);
    auto* channel = Ctrl<QComboBox>(kPowerOnChannel);
    FillZoneChannelCombo(zone, channel);
    // Unlike the standby pairs, a chosen power-on zone gets its first real channel at once: item 1
    // when the zone has channels, otherwise item 0.
    channel->setCurrentIndex(zone->currentIndex() > 0 && channel->count() > 1 ? 1 : 0);
}

void CGenChanFrm::OnPowerOnChannel() {
    // Taking the channel away takes the zone away as well, so the page does not show a power-on
    // zone without a channel.
    if (Ctrl<QComboBox>(kPowerOnChannel)->currentIndex() == 0) {
        Ctrl<QComboBox>(kPowerOnZone)->setCurrentIndex(0);
    }
}

void CGenChanFrm::OnStandbyChannel(int channelId, int otherId, int zoneId, uint16_t& remembered) {
    auto* channel = Ctrl<QComboBox>(channelId);
    auto* other = Ctrl<QComboBox>(otherId);
    // With no zone or no channel chosen there is nothing to compare, and the remembered channel
    // stays the last accepted one.
    if (Ctrl<QComboBox>(zoneId)->currentIndex() <= 0 || channel->currentIndex() <= 0) {
        return;
    }
    // Channels are told apart by the name shown.
    if (channel->currentText() == other->currentText() &&
        channel->currentText() != CUfApp::GetLangText(90025_txt)) {
        Prompt::MessageBox(this, CUfApp::GetLangText(80021_txt));
        FieldBinding::ShowItem(channel, remembered); // the previous channel, chosen or as stored, comes back
        return;
    }
    // The reference leads to m_nRemembered1 or m_nRemembered2. It is updated only after the
    // duplicate check, so the next refused choice returns to this channel.
    remembered = static_cast<uint16_t>(CUfAppUi::GetComboItemData(channel));
}
