#pragma once

#include "ui/FieldPage.h"

// Volume limits and levels, squelch level, voice announcement and, on mobile radios, the speaker setting.
// The two voice announcement zone lists are never shown; they follow the zone page through
// RefreshZoneCombos.
class CGenAudioFrm : public CFieldPage {
    Q_OBJECT
public:
    enum Ids {
        kAnalogMax = 3471,
        kAnalogMaxSpin = 3472,
        kDigitalMax = 3469,
        kDigitalMaxSpin = 3470,
        kMinLevel = 1068,
        kPromptLevel = 1067,
        kEmergencyLevel = 1201,
        kSquelch = 1033,
        kVoice = 3481,
        kVoiceZone1 = 3474,
        kVoiceZone2 = 1069,
        kSpeaker = 3519,
        kSpeakerLabel = 3520,
        kSpeakerGroup = 3588,
    };
    CGenAudioFrm();

    void FillZoneCombos();
    // The zone lists are filled again and the whole page reloads from the image.
    void RefreshZoneCombos();
    void RefreshFromImage(int topic) override;

protected:
    void PageRules(PageStep step) override;
};
