#pragma once

#include "ui/FieldPage.h"

// Which items the radio's own menu offers in PDT trunking operation, one box per item. The items every radio
// keeps are shown greyed with their stored state. The menu reset time has no visible control; its byte passes
// through. No codeplug file carries this block, and the page says so.
class CPdtBaseMenuFrm : public CFieldPage {
    Q_OBJECT
public:
    static constexpr int kResetTime = 1973;
    static constexpr int kResetSpin = 1965;
    static constexpr int kResetLabel = 1972;
    static constexpr int kClose = 1148;

    // One menu item: its box and caption, and whether the user may change it.
    struct Item {
        int box;
        int caption;
        bool fixed;
        int group; // index into the group boxes
    };
    static constexpr int kItems = 46;
    // The item of flag byte i + 1.
    static const Item& ItemAt(int i);

    CPdtBaseMenuFrm();

protected:
    void PageRules(PageStep step) override;
};
