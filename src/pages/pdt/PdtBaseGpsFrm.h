#pragma once

#include "ui/FieldPage.h"

// The PDT GPS reporting block: time zone, update time, default report state and the number the reports go
// to. The number is kept within the range of PDT numbers when it is left; the update time within its spin's
// range, so that no typed value is cut to its low byte.
class CPdtBaseGpsFrm : public CFieldPage {
    Q_OBJECT
public:
    static constexpr int kReportState = 1948;
    static constexpr int kTimeZone = 1963;
    static constexpr int kTimeZoneLabel = 1962;
    static constexpr int kUpdateTime = 1964;
    static constexpr int kUpdateSpin = 1960;
    static constexpr int kUpdateLabel = 1959;
    static constexpr int kReportNumber = 2057;
    static constexpr int kReportNumberLabel = 2056;
    static constexpr int kClose = 1148;

    static constexpr unsigned kLowestNumber = 32820200;
    static constexpr unsigned kHighestNumber = 80089999;

    CPdtBaseGpsFrm();

protected:
    void PageRules(PageStep step) override;

private:
    void CheckReportNumber();
};
