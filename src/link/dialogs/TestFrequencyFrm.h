#pragma once

#include "ui/SettingsPage.h"

#include <array>

class CMSHFlexGrid;
class CSubEdit;

// The test channels' frequencies: eight rows of receive and transmit frequency in MHz. Row n stands for
// test channel n (digital) and test channel n + 8 (analog) alike: it shows channel n and is written into
// both. A value typed more than 10 MHz outside the model's band is pulled to the band edge.
class CTestFrequencyFrm : public CSettingsPage {
    Q_OBJECT
public:
    enum : int { kGrid = 1189, kEdit = 1047, kOk = 1048, kCancel = 1005 };
    static constexpr int kRows = 8;

    CTestFrequencyFrm();

    CMSHFlexGrid* Grid() const { return m_pGrid; }
    CSubEdit* Editor() const { return m_pEdit; }

    // The value a typed text is stored as, for a band of minimum..maximum MHz.
    static double CommittedValue(const QString& text, double minimum, double maximum);

protected:
    void InitControls() override;
    void LoadControls() override;
    void SaveControls() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnGridClick();
    void StartEdit(int row, int col);
    void CommitEdit();
    void HideEditor();

    CMSHFlexGrid* m_pGrid = nullptr;
    CSubEdit* m_pEdit = nullptr;
    int m_nEditRow = 0;
    int m_nEditCol = 0;
    // What each cell (row 1..8, column 1 receive, 2 transmit) stores: the record's value until the user
    // commits a typed one, so a cell nobody typed in writes back the value it was shown from, whatever its
    // text could give (an erased frequency, digits beyond the six shown).
    std::array<std::array<double, 3>, kRows + 1> m_values{};
};
