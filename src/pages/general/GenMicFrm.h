#pragma once

#include "ui/FieldPage.h"

// Gains of the built-in and external microphones and, on mobile radios, the microphone setting. Mobile radios
// use a finer gain scale (0.0..31.0 in halves) than the others (-42..20). The microphone sources and the
// automatic gain control switches are never shown; their bytes pass through.
class CGenMicFrm : public CFieldPage {
    Q_OBJECT
public:
    enum Ids {
        kInternalSource = 1093,
        kExternalSource = 1094,
        kInternalGain = 1095,
        kInternalSpin = 1096,
        kExternalGain = 1098,
        kExternalSpin = 1099,
        kAnalogAgc = 1091,
        kDigitalAgc = 1092,
        kSetting = 3521,
        kSettingLabel = 3522,
        kSettingGroup = 3589,
    };
    CGenMicFrm();

protected:
    void PageRules(PageStep step) override;
};
