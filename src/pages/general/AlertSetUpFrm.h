#pragma once

#include "ui/FieldPage.h"

// The radio's alert tones: a switch that turns all alert tones off, the low-battery alert tone and its
// interval. The rising tone, talk permit tone, channel free tone and volume offset have hidden controls whose
// bytes pass through. While all tones are off the tone controls are disabled and show what is stored; the
// user ticking the switch clears the low-battery tone, which stays clear when the switch is cleared again.
class CAlertSetUpFrm : public CFieldPage {
    Q_OBJECT
public:
    enum Ids {
        kAllOff = 1283,
        kRising = 1284,
        kTalkPermit = 1205,
        kTalkPermitLabel = 1206,
        kChannelFree = 1285,
        kLowBattery = 1207,
        kVolumeOffset = 1209,
        kVolumeOffsetSpin = 1210,
        kVolumeOffsetLabel = 1208,
        kInterval = 1211,
        kIntervalSpin = 1212,
        kIntervalLabel = 1213,
    };
    CAlertSetUpFrm();

    // All tones off disables the tone controls; all tones on enables them and applies the low-battery rule.
    void OnAllTonesOff();
    // The interval is editable exactly while the low-battery tone is on.
    void OnLowBattery();

protected:
    void PageRules(PageStep step) override;
};
