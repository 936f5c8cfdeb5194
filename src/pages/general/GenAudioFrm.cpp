/*
 * Binds volume, level, squelch, voice and speaker controls to the general settings and adapts the
 * page to the radio model. All model rules and list filling happen once, at Init; PageRules
 * ignores the other steps. The zone lists can change later, so RefreshFromImage leads through
 * RefreshZoneCombos to a new fill followed by a full LoadControls.
 */
#include "pages/general/GenAudioFrm.h"

#include "codeplug/areas/GeneralSettings.h"
#include "common/Globals.h"
#include "ui/ModelGroups.h"
#include "ui/PageForm.h"
#include "ui/ZoneLists.h"

#include <QCheckBox>
#include <QComboBox>

CGenAudioFrm::CGenAudioFrm() : CFieldPage(997_txt, 92001_txt, {GENERAL_SETTINGS_BLOCK}) {
    using A = GENERAL_AUDIO_INFO;
    using M = GENERAL_MISC_INFO;
    CPageForm form(this);
    form.Group(1898, 997_txt);
    form.SpinEdit(kAnalogMax, kAnalogMaxSpin, 3467, 893_txt, Bind::Level(VORL_FIELD(A, analogMaxVolume)));
    form.SpinEdit(kDigitalMax, kDigitalMaxSpin, 3468, 894_txt, Bind::Level(VORL_FIELD(A, digitalMaxVolume)));
    // A level of 10 or more shows no item and is kept until the user chooses one.
    form.Combo(kMinLevel, 1109, 1110_txt,
               Bind::Values(VORL_FIELD(A, minVolumeLevel), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // PageRules fills this list and the emergency one with 1 to 9, so the item at index 0 stands
    // for level 1, unlike the lists that start at 0.
    form.Combo(kPromptLevel, 1199, 935_txt, Bind::IndexPlus1(VORL_FIELD(A, promptToneLevel), true));
    form.Combo(kEmergencyLevel, 1200, 936_txt, Bind::IndexPlus1(VORL_FIELD(A, emergencyToneLevel), true));
    form.Combo(kSquelch, 1034, 897_txt, Bind::Index(VORL_FIELD(M, squelchLevel)));
    form.Check(kVoice, 1113_txt, Bind::Check(VORL_FIELD(M, voiceAnnouncement)));
    form.Hidden();
    form.Combo(kVoiceZone1, 3475, 1111_txt, Bind::ItemRef(VORL_FIELD(M, voiceZone1)));
    form.Combo(kVoiceZone2, 3476, 1112_txt, Bind::ItemRef(VORL_FIELD(M, voiceZone2)));
    form.Hidden(false);
    form.Group(kSpeakerGroup, 1129_txt);
    form.Combo(kSpeaker, kSpeakerLabel, 1126_txt, Bind::Index(VORL_FIELD(GENERAL_EXTENDED_INFO, speaker)))
        .As<QComboBox>()
        ->addItems({"USB", "COM"});
    form.Buttons();
}

void CGenAudioFrm::PageRules(PageStep step) {
    if (step != PageStep::Init) {
        return;
    }
    PageText::Show(this, {3475, 3476, kVoiceZone1, kVoiceZone2}, false);
    const bool mobile = ModelGroups::IsMobile();
    PageText::Show(this, {kSpeakerGroup, kSpeakerLabel, kSpeaker}, mobile);
    if (mobile) {
        PageText::FillCombo(Ctrl<QComboBox>(kSpeaker), {1122_txt, 1123_txt, 1124_txt, 1125_txt});
        Ctrl<QComboBox>(kSpeaker)->setCurrentIndex(0);
    }
    // The voice checkbox is hidden for this model group only; the other branch shows it again
    // explicitly, so the result does not depend on an earlier state of the control.
    if (ModelGroups::IsMobileWithoutXm560()) {
        Ctrl<QCheckBox>(kVoice)->hide();
        Ctrl<QCheckBox>(kVoice)->setChecked(false);
    } else {
        Ctrl<QCheckBox>(kVoice)->show();
    }
    PageText::FillNumbers(Ctrl<QComboBox>(kPromptLevel), 1, 9);
    // The items must keep the order of the values given to the binding in the constructor, 0 to 9,
    // so that the number shown is the number stored.
    PageText::FillNumbers(Ctrl<QComboBox>(kMinLevel), 0, 9);
    PageText::FillNumbers(Ctrl<QComboBox>(kEmergencyLevel), 1, 9);
    PageText::FillNumbers(Ctrl<QComboBox>(kSquelch), 0, 9);
    FillZoneCombos();
}

void CGenAudioFrm::FillZoneCombos() {
    ZoneLists::FillZoneCombo(Ctrl<QComboBox>(kVoiceZone1));
    ZoneLists::FillZoneCombo(Ctrl<QComboBox>(kVoiceZone2));
}

void CGenAudioFrm::RefreshZoneCombos() {
    // The fill has to come before the load, because a stored zone can only be selected once its
    // item is in the list. An edit elsewhere on the page that has not reached the image gives way
    // to the stored value.
    FillZoneCombos();
    LoadControls();
}

// The topic is ignored: whatever changed in the image, the zone lists are filled again and the
// page reloads.
void CGenAudioFrm::RefreshFromImage(int) {
    RefreshZoneCombos();
}
