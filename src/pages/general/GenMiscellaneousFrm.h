#pragma once

#include "ui/FieldPage.h"

// The two transmit power levels, the PEI port mode and the registration switch. Portable radios choose the
// levels from a list of watts; mobile radios type them, within ranges that keep low <= high. Loading repairs
// levels the model cannot hold (the repairs count as changes).
class CGenMiscellaneousFrm : public CFieldPage {
    Q_OBJECT
public:
    enum Ids {
        kHighList = 3517,
        kLowList = 3518,
        kHighEdit = 3510,
        kHighSpin = 3509,
        kLowEdit = 3512,
        kLowSpin = 3513,
        kPeiGroup = 3514,
        kPeiLabel = 3515,
        kPei = 3516,
        kRegistration = 3668,
        kPeriod = 1218,
        kPeriodSpin = 1214,
        kOk = 1066,
    };
    CGenMiscellaneousFrm();

    void FillPowerList();
    void OnSelChangeLowPower();
    void OnSelChangeHighPower();
    void OnKillFocusHighPower();
    void OnKillFocusLowPower();

protected:
    void PageRules(PageStep step) override;

private:
    void SetLowRange(int high);
    void SetHighRange(int low);
    int EditNumber(int id) const;
    // The power levels: repaired when out of their range, shown in the list or the edits, stored back.
    void LoadPower();
    void SavePower();
};
