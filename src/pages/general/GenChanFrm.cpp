#include "pages/general/GenChanFrm.h"
#include "common/controls/UfAppUi.h"

#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/PromptService.h"
#include "pages/general/PageForm.h"
#include "pages/general/ZoneLists.h"

#include <QCheckBox>
#include <QComboBox>

const CGenChanFrm::Pair CGenChanFrm::kPairs[3] = {
    {kZone1, kChannel1, GENERAL_CHANNEL_SETTINGS.offset + 3, GENERAL_CHANNEL_SETTINGS.offset + 4},
    {kZone2, kChannel2, GENERAL_CHANNEL_SETTINGS.offset + 6, GENERAL_CHANNEL_SETTINGS.offset + 8},
    {kPowerOnZone, kPowerOnChannel, GENERAL_CURRENT_CHANNEL.offset + 0, GENERAL_CURRENT_CHANNEL.offset + 2},
};

CGenChanFrm::CGenChanFrm() : CGenFieldPage(802_txt, 92011_txt) {
    CPageForm form(this);
    form.Group(1906);
    form.Combo(kStandbyType, 1065);
    form.Combo(kZone1, 1068);
    form.Combo(kChannel1, 1028);
    form.Combo(kZone2, 1070);
    form.Combo(kChannel2, 1071);
    form.Combo(kPowerOnZone, 1038);
    form.Combo(kPowerOnChannel, 1040);
    // The automatic standby switch and its return time are never shown; their bytes pass through.
    form.Hidden();
    form.Check(kAutoStandby);
    form.SpinEdit(kReturnTime, kReturnSpin, 1066);
    form.Hidden(false);
    form.Buttons();

    const size_t a = GENERAL_CHANNEL_SETTINGS.offset;
    m_fields = {
        {.offset = a + 0, .kind = FieldKind::Check, .control = kAutoStandby},
        {.offset = a + 1, .kind = FieldKind::Index, .control = kStandbyType},
        {.offset = a + 2, .kind = FieldKind::Number, .control = kReturnTime, .spin = kReturnSpin, .max = 255},
    };

    connect(Ctrl<QCheckBox>(kAutoStandby), &QCheckBox::clicked, this, &CGenChanFrm::OnAutoStandby);
    connect(Ctrl<QComboBox>(kStandbyType), &QComboBox::activated, this, &CGenChanFrm::OnStandbyType);
    connect(Ctrl<QComboBox>(kZone1), &QComboBox::activated, this, [this] {
        FillZoneChannelCombo(Ctrl<QComboBox>(kZone1), Ctrl<QComboBox>(kChannel1));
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

void CGenChanFrm::InitControls() {
    PageText::SetCaptions(this, {{1894, 90008_txt},
                                 {1043, 90040_txt},
                                 {1906, 802_txt},
                                 {kAutoStandby, 837_txt},
                                 {1065, 838_txt},
                                 {1066, 839_txt},
                                 {1068, 841_txt},
                                 {1028, 842_txt},
                                 {1070, 844_txt},
                                 {1071, 845_txt},
                                 {1038, 847_txt},
                                 {1040, 848_txt}});
    PageText::FillCombo(Ctrl<QComboBox>(kStandbyType), {90025_txt, 913_txt, 914_txt, 915_txt});
    for (int id : {kZone1, kZone2, kPowerOnZone}) {
        ZoneLists::FillZoneCombo(Ctrl<QComboBox>(id));
    }
    InitFields();
}

void CGenChanFrm::FillZoneChannelCombo(QComboBox* zoneCombo, QComboBox* channelCombo) {
    ZoneLists::FillZoneChannelCombo(zoneCombo, channelCombo);
}

void CGenChanFrm::LoadPair(const Pair& pair) {
    auto* zone = Ctrl<QComboBox>(pair.zone);
    auto* channel = Ctrl<QComboBox>(pair.channel);
    CUfAppUi::SetComboByItemData(zone, static_cast<int>(FieldBinding::ReadField(pair.zoneOffset, 1, false)));
    FillZoneChannelCombo(zone, channel);
    CUfAppUi::SetComboByItemData(channel,
                                 static_cast<int>(FieldBinding::ReadField(pair.channelOffset, 2, false)));
}

void CGenChanFrm::LoadControls() {
    FieldBinding::Load(this, m_fields);
    OnAutoStandby();
    OnStandbyType();
    for (const Pair& pair : kPairs) {
        LoadPair(pair);
    }
    m_nRemembered1 = static_cast<uint16_t>(FieldBinding::ReadField(kPairs[0].channelOffset, 2, false));
    m_nRemembered2 = static_cast<uint16_t>(FieldBinding::ReadField(kPairs[1].channelOffset, 2, false));
}

void CGenChanFrm::SaveControls() {
    FieldBinding::Save(this, m_fields);
    for (const Pair& pair : kPairs) {
        FieldBinding::WriteField(pair.zoneOffset, 1, CUfAppUi::GetComboItemData(Ctrl<QComboBox>(pair.zone)));
        FieldBinding::WriteField(pair.channelOffset, 2,
                                 CUfAppUi::GetComboItemData(Ctrl<QComboBox>(pair.channel)));
    }
    // A pair without a channel has no zone either.
    for (const Pair& pair : kPairs) {
        if (FieldBinding::ReadField(pair.channelOffset, 2, false) == 0xFFFF) {
            FieldBinding::WriteField(pair.zoneOffset, 1, 255);
        }
    }
}

void CGenChanFrm::RefreshZoneCombos() {
    for (int id : {kZone1, kZone2, kPowerOnZone}) {
        ZoneLists::FillZoneCombo(Ctrl<QComboBox>(id));
    }
    for (const Pair& pair : kPairs) {
        LoadPair(pair);
    }
}

void CGenChanFrm::RefreshFromImage(int) {
    RefreshZoneCombos();
}

void CGenChanFrm::OnAutoStandby() {
    PageText::Enable(this, {kReturnTime, kReturnSpin}, Ctrl<QCheckBox>(kAutoStandby)->isChecked());
}

void CGenChanFrm::OnStandbyType() {
    const int type = Ctrl<QComboBox>(kStandbyType)->currentIndex();
    if (type < 0) {
        return;
    }
    const bool first = type == 1 || type == 3;
    const bool second = type == 2 || type == 3;
    PageText::Enable(this, {kZone1, kChannel1}, first);
    PageText::Enable(this, {kZone2, kChannel2}, second);
    for (int id : {kZone1, kChannel1, kZone2, kChannel2}) {
        Ctrl<QComboBox>(id)->setCurrentIndex(0);
    }
}

void CGenChanFrm::OnPowerOnZone() {
    auto* zone = Ctrl<QComboBox>(kPowerOnZone);
    auto* channel = Ctrl<QComboBox>(kPowerOnChannel);
    FillZoneChannelCombo(zone, channel);
    channel->setCurrentIndex(zone->currentIndex() > 0 && channel->count() > 1 ? 1 : 0);
}

void CGenChanFrm::OnPowerOnChannel() {
    if (Ctrl<QComboBox>(kPowerOnChannel)->currentIndex() == 0) {
        Ctrl<QComboBox>(kPowerOnZone)->setCurrentIndex(0);
    }
}

void CGenChanFrm::OnStandbyChannel(int channelId, int otherId, int zoneId, uint16_t& remembered) {
    auto* channel = Ctrl<QComboBox>(channelId);
    auto* other = Ctrl<QComboBox>(otherId);
    if (Ctrl<QComboBox>(zoneId)->currentIndex() <= 0 || channel->currentIndex() <= 0) {
        return;
    }
    // Channels are told apart by the name shown.
    if (channel->currentText() == other->currentText() &&
        channel->currentText() != CUfApp::GetLangText(90025_txt)) {
        Prompt::MessageBox(this, CUfApp::GetLangText(80021_txt));
        CUfAppUi::SetComboByItemData(channel, remembered);
    }
    remembered = static_cast<uint16_t>(CUfAppUi::GetComboItemData(channel));
}
