#include "pages/general/GenAudioFrm.h"

#include "common/Globals.h"
#include "pages/general/ModelGroups.h"
#include "pages/general/PageForm.h"
#include "pages/general/ZoneLists.h"

#include <QCheckBox>
#include <QComboBox>

CGenAudioFrm::CGenAudioFrm() : CGenFieldPage(997_txt, 92001_txt) {
    CPageForm form(this);
    form.Group(1898);
    form.SpinEdit(kAnalogMax, kAnalogMaxSpin, 3467);
    form.SpinEdit(kDigitalMax, kDigitalMaxSpin, 3468);
    form.Combo(kMinLevel, 1109);
    form.Combo(kPromptLevel, 1199);
    form.Combo(kEmergencyLevel, 1200);
    form.Combo(kSquelch, 1034);
    form.Check(kVoice);
    form.Hidden();
    form.Combo(kVoiceZone1, 3475);
    form.Combo(kVoiceZone2, 3476);
    form.Hidden(false);
    form.Group(kSpeakerGroup);
    form.Combo(kSpeaker, kSpeakerLabel)->addItems({"USB", "COM"});
    form.Buttons();

    const size_t audio = GENERAL_AUDIO_SETTINGS.offset;
    const size_t misc = GENERAL_MISC_SETTINGS.offset;
    // Levels shown -42..20 are stored + 42.
    auto level = [](size_t offset, int edit, int spin) {
        return FieldRow{.offset = offset,
                        .kind = FieldKind::Number,
                        .control = edit,
                        .spin = spin,
                        .min = -42,
                        .max = 20,
                        .step = 1,
                        .bias = 42};
    };
    m_fields = {
        level(audio + 0, kAnalogMax, kAnalogMaxSpin),
        level(audio + 1, kDigitalMax, kDigitalMaxSpin),
        {.offset = At(GENERAL_EXTENDED_SETTINGS, 0x36), .kind = FieldKind::Index, .control = kSpeaker},
        {.offset = audio + 3, .kind = FieldKind::IndexPlus1, .control = kPromptLevel, .zeroLoadsFirst = true},
        {.offset = audio + 4,
         .kind = FieldKind::IndexPlus1,
         .control = kEmergencyLevel,
         .zeroLoadsFirst = true},
        {.offset = misc + 0, .kind = FieldKind::Index, .control = kSquelch},
        // A level of 10 or more shows (and saves) item 1.
        {.offset = audio + 2,
         .kind = FieldKind::ValueItem,
         .control = kMinLevel,
         .values = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
         .defaultItem = 1},
        {.offset = misc + 7, .kind = FieldKind::Check, .control = kVoice},
        {.offset = misc + 9, .width = 2, .kind = FieldKind::ItemData, .control = kVoiceZone1},
        {.offset = misc + 0xB, .width = 2, .kind = FieldKind::ItemData, .control = kVoiceZone2},
    };
}

void CGenAudioFrm::InitControls() {
    PageText::SetCaptions(this, {{1894, 90008_txt},
                                 {1043, 90040_txt},
                                 {1898, 997_txt},
                                 {3467, 893_txt},
                                 {3468, 894_txt},
                                 {1109, 1110_txt},
                                 {1199, 935_txt},
                                 {1200, 936_txt},
                                 {1034, 897_txt},
                                 {3475, 1111_txt},
                                 {3476, 1112_txt},
                                 {kVoice, 1113_txt},
                                 {kSpeakerLabel, 1126_txt},
                                 {kSpeakerGroup, 1129_txt}});
    PageText::Show(this, {3475, 3476, kVoiceZone1, kVoiceZone2}, false);
    const bool mobile = ModelGroups::IsMobile();
    PageText::Show(this, {kSpeakerGroup, kSpeakerLabel, kSpeaker}, mobile);
    if (mobile) {
        PageText::FillCombo(Ctrl<QComboBox>(kSpeaker), {1122_txt, 1123_txt, 1124_txt, 1125_txt});
        Ctrl<QComboBox>(kSpeaker)->setCurrentIndex(0);
    }
    if (ModelGroups::IsMobileWithoutXm560()) {
        Ctrl<QCheckBox>(kVoice)->hide();
        Ctrl<QCheckBox>(kVoice)->setChecked(false);
    } else {
        Ctrl<QCheckBox>(kVoice)->show();
    }
    PageText::FillNumbers(Ctrl<QComboBox>(kPromptLevel), 1, 9);
    PageText::FillNumbers(Ctrl<QComboBox>(kMinLevel), 0, 9);
    PageText::FillNumbers(Ctrl<QComboBox>(kEmergencyLevel), 1, 9);
    PageText::FillNumbers(Ctrl<QComboBox>(kSquelch), 0, 9);
    FillZoneCombos();
    InitFields();
}

void CGenAudioFrm::FillZoneCombos() {
    ZoneLists::FillZoneCombo(Ctrl<QComboBox>(kVoiceZone1));
    ZoneLists::FillZoneCombo(Ctrl<QComboBox>(kVoiceZone2));
}

void CGenAudioFrm::RefreshZoneCombos() {
    FillZoneCombos();
    LoadControls();
}

void CGenAudioFrm::RefreshFromImage(int) {
    RefreshZoneCombos();
}
