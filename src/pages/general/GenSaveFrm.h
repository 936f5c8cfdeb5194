#pragma once

#include "ui/FieldPage.h"

// Battery saving: the mode and the delay before saving starts (disabled while the first mode is chosen).
class CGenSaveFrm : public CFieldPage {
    Q_OBJECT
public:
    enum Ids { kMode = 1068, kDelay = 1117, kDelaySpin = 1118, kDelayLabel = 1876 };
    CGenSaveFrm();
    void OnSelChangeMode();

protected:
    void PageRules(PageStep step) override;
};
