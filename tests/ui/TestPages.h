#pragma once

#include "common/controls/SubEdit.h"
#include "common/controls/SubSpin.h"
#include "ui/FieldTable.h"
#include "ui/SettingsPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

// A small settings page described by a field table, with every recurring encoding once. Its twin edits the
// same bytes under another class; the other page edits other bytes.
inline constexpr size_t kTestArea = 0xa1a1c;
inline constexpr size_t kOtherArea = 0x40c58;

enum TestIds {
    kCheck = 1001,
    kIndex = 1002,
    kIndexPlus1 = 1003,
    kLevelEdit = 1004,
    kLevelSpin = 1005,
    kTenthsEdit = 1006,
    kTenthsSpin = 1007,
    kSeconds = 1008,
    kZone = 1009,
    kName = 1010,
    kHidden = 1011,
    kClose = 1894,
};

const FieldTable& TestFields();

class CTestPageFrm : public CSettingsPage {
    Q_OBJECT
public:
    explicit CTestPageFrm(size_t area = kTestArea);

    int loads = 0;
    int saves = 0;

protected:
    void InitControls() override;
    void LoadControls() override;
    void SaveControls() override;

private:
    FieldTable m_fields;
};

class CTestTwinFrm : public CTestPageFrm {
    Q_OBJECT
public:
    CTestTwinFrm() = default;
};

class COtherPageFrm : public CTestPageFrm {
    Q_OBJECT
public:
    COtherPageFrm() : CTestPageFrm(kOtherArea) {}
};
