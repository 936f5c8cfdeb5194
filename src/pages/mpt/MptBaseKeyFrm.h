#pragma once

#include "ui/FieldPage.h"

// The side keys of the current MPT system: a trunking function for a short and a long press of each key and
// the time that makes a press long. Portables have two side keys, mobiles four.
class CMptBaseKeyFrm : public CFieldPage {
    Q_OBJECT
public:
    static constexpr int kLongPress = 2021;
    static constexpr int kLongPressSpin = 2022;
    static constexpr int kClose = 1148;
    static constexpr int kPicture = 1896;
    // The lists of SK1 short, SK1 long, SK2 short, ... SK4 long.
    static constexpr int kKeyLists[8] = {1069, 2017, 2018, 2019, 1070, 2030, 2031, 2032};
    static constexpr int kKeyLabels[8] = {2026, 2027, 2028, 2029, 2033, 2034, 2035, 2036};

    CMptBaseKeyFrm();

protected:
    void PageRules(PageStep step) override;
};
