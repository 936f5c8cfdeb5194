#pragma once

#include "pages/pdt/DialMapPage.h"

// The address map of the 1343-E dial mode: per entry a kind, a direction and three numbers, the last unique
// among the entries when an entry is added.
class CPdtDial1343eCodeMapFrm : public CDialMapPage {
    Q_OBJECT
public:
    enum Column : int { kKind = 1, kDirection, kValue1, kValue2, kUnique, kNumber };
    static constexpr int kCheck = 1982;

    CPdtDial1343eCodeMapFrm();

protected:
    QString CellText(int index, int column) const override;
    void FillCellList(int index, int column, QComboBox* list) const override;
    int CellItemData(int index, int column) const override;
    void CommitText(int index, int column, const QString& text) override;
    void CommitItem(int index, int column, int itemData) override;
    CAreaSet InitNewRecord(int index) override;
    bool IsNumeric(int column) const override;
};
