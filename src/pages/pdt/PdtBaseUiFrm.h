#pragma once

#include "ui/FieldPage.h"

// The radio's PDT indications: tones, LEDs and vibration, one box per flag byte. Mute greys the tone boxes;
// the all-LEDs box switches the five LED boxes with it, and clearing the last of them clears it; clearing
// vibration clears the PTT permit vibration. No codeplug file carries this block, and the page says so.
class CPdtBaseUiFrm : public CFieldPage {
    Q_OBJECT
public:
    static constexpr int kFirstBox = 1928; // flag byte i is box kFirstBox + i
    static constexpr int kFlags = 20;
    static constexpr int kMute = 1928;
    static constexpr int kFirstTone = 1929;
    static constexpr int kLastTone = 1939;
    static constexpr int kAllLeds = 1940;
    static constexpr int kFirstLed = 1941;
    static constexpr int kLastLed = 1945;
    static constexpr int kVibration = 1946;
    static constexpr int kPttPermitVibration = 1947;
    static constexpr int kClose = 1894;

    CPdtBaseUiFrm();

protected:
    void PageRules(PageStep step) override;

private:
    void ApplyMuteRule();
    void ApplyAllLedsRule();
    void ApplyVibrationRule();
    void OnLedClicked();
};
