#pragma once

#include "ui/FieldPage.h"

// The vibration alert: a master switch and four events that may vibrate.
class CGenVibrateFrm : public CFieldPage {
    Q_OBJECT
public:
    enum Ids { kVibrate = 1140, kCallReminder = 1342, kIncoming = 1857, kMessage = 1858, kEmergency = 1859 };
    CGenVibrateFrm();

    // Master switch off: the four events are disabled and cleared.
    void OnVibrate();

protected:
    void PageRules(PageStep step) override {
        if (step == PageStep::Loaded) {
            OnVibrate();
        }
    }
};
