#pragma once

#include "ui/FieldPage.h"

class CSubTabCtrl;

// The two user-defined five-tone tone tables, one on each tab: the frequency of each tone symbol 0..9 and
// A..F, the duration of an encoded tone and the time window a received tone must fall in. Both tables always
// exist (no enable box). Escape closes the page, as it closes the other record pages.
class CUserDefSys5TFrm : public CFieldPage {
    Q_OBJECT
public:
    enum : int {
        kTabs = 1006,
        kGroup = 1903,
        kEncodeDuration = 1386,
        kEncodeDurationSpin = 2054,
        kEncodeDurationLabel = 2055,
        kMinDecode = 1387,
        kMinDecodeSpin = 2057,
        kMinDecodeLabel = 2056,
        kMaxDecode = 1388,
        kMaxDecodeSpin = 2059,
        kMaxDecodeLabel = 2058,
        kOk = 1066,
    };
    // The frequency edits and spins of the symbols 0..F.
    static constexpr int kToneEdits[16] = {2018, 2020, 2023, 2025, 2028, 2030, 2032, 2034,
                                           2037, 2039, 2041, 2043, 2046, 2048, 2050, 2052};
    static constexpr int kToneSpins[16] = {2019, 2021, 2024, 2026, 2029, 2031, 2033, 2035,
                                           2038, 2040, 2042, 2044, 2047, 2049, 2051, 2053};

    CUserDefSys5TFrm();

    int ShownRecord() const { return m_nRecord; }

protected:
    void PageRules(PageStep step) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The rows of table index (0 or 1).
    static FieldTable RowsOf(int index);
    void OnTabChanging(int newIndex, bool* allow);
    void OnTabChanged(int index);

    CSubTabCtrl* m_pTabs = nullptr;
    int m_nRecord = 0;
    bool m_bSwitching = false;
};
