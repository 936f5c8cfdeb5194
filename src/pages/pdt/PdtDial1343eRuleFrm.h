#pragma once

#include "ui/FieldPage.h"

#include <cstdint>

// The numbering rule of the 1343-E dial mode: fifteen numbers (1..9999) for the level-1 fleet, the level-2
// fleet and the numbers within a fleet. A value stored out of range is shown as stored and kept until its
// edit is changed; the last word of the record passes through.
class CPdtDial1343eRuleFrm : public CFieldPage {
    Q_OBJECT
public:
    static constexpr int kFirstEdit = 1935; // edits 1935, 1938, ... 1977; each spin is its edit's id + 1
    static constexpr int kFields = 15;
    static constexpr int kClose = 1148;

    CPdtDial1343eRuleFrm();

protected:
    void PageRules(PageStep step) override;

private:
    uint16_t m_loaded[kFields] = {};
};
