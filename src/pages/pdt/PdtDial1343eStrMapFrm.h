#pragma once

#include "pages/pdt/DialMapPage.h"

// The string map of the 1343-E dial mode: per entry a kind and five numbers, the fourth unique among the
// entries when an entry is added.
class CPdtDial1343eStrMapFrm : public CDialMapPage {
    Q_OBJECT
public:
    enum Column : int { kKind = 1, kValue1, kValue2, kValue3, kUnique, kValue5, kNumber };
    static constexpr int kCheck = 1981;

    CPdtDial1343eStrMapFrm();

protected:
    QString CellText(int index, int column) const override;
    void FillCellList(int index, int column, QComboBox* list) const override;
    int CellItemData(int index, int column) const override;
    void CommitText(int index, int column, const QString& text) override;
    void CommitItem(int index, int column, int itemData) override;
    CAreaSet InitNewRecord(int index) override;
    bool IsNumeric(int column) const override;
};
