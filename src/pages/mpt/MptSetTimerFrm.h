#pragma once

#include "ui/FieldPage.h"

// The MPT1343 protocol timers of the current MPT system: ten timers in seconds and the CLIM and CLIME lists.
class CMptSetTimerFrm : public CFieldPage {
    Q_OBJECT
public:
    static constexpr int kClim = 3500;
    static constexpr int kClime = 1068;
    static constexpr int kClose = 1148;

    CMptSetTimerFrm();

protected:
    void PageRules(PageStep step) override;
};
