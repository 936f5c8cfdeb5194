#pragma once

#include "ui/FieldPage.h"

// Voice-operated transmission across the radio: the radio-wide switch, three options, the microphone
// sensitivity and the hold time. While the radio-wide switch is off, every write-back also switches VOX off
// on every channel in use.
class CGenVoxFrm : public CFieldPage {
    Q_OBJECT
public:
    enum Ids {
        kVox = 1027,
        kPttCancels = 1028,
        kEntryTone = 1029,
        kNotWhileReceiving = 1030,
        kSensitivity = 1019,
        kSensitivityLabel = 1020,
        kHoldTime = 1097,
        kHoldSpin = 1078,
        kHoldLabel = 1024,
    };
    CGenVoxFrm();

    void OnVoxSwitch();
    static void ClearChannelVox();

protected:
    void PageRules(PageStep step) override;

private:
    void EnableOptions(bool on);
};
