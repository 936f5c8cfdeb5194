#pragma once

#include "ui/FieldPage.h"

// The accessory connector's pin: its function, active level and debounce (in steps of 50 ms). The pin
// function of the seventh item uses none of the other settings, which are then greyed (their values are still
// kept). No codeplug file carries this block, and the page says so.
class CPdtBaseAttachmentsFrm : public CFieldPage {
    Q_OBJECT
public:
    static constexpr int kGroup = 1947;
    static constexpr int kDebounce = 1954;
    static constexpr int kDebounceSpin = 1948;
    static constexpr int kDebounceLabel = 1953;
    static constexpr int kFunction = 1958;
    static constexpr int kFunctionLabel = 1955;
    static constexpr int kLevel = 1951;
    static constexpr int kLevelLabel = 1950;
    static constexpr int kDebounceOn = 1957;
    static constexpr int kClose = 1148;

    static constexpr int kFunctionWithoutSettings = 6;

    CPdtBaseAttachmentsFrm();

protected:
    void PageRules(PageStep step) override;

private:
    void ApplyFunctionRule();
};
