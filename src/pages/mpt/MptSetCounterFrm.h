#pragma once

#include "ui/FieldPage.h"

// The MPT1343 protocol counters of the current MPT system, each one byte.
class CMptSetCounterFrm : public CFieldPage {
    Q_OBJECT
public:
    static constexpr int kClose = 1148;

    CMptSetCounterFrm();

protected:
    void PageRules(PageStep step) override;
};
