#pragma once

#include "ui/RecordGridPage.h"

// The dial table of the MPT 1343 dial mode: a header of a choice and a number, and up to 100 entries of four
// numbers (0..6666) and a choice, shown in slot order.
class CPdtDialMpt1343Frm : public CRecordGridPage {
    Q_OBJECT
public:
    enum Column : int { kValue1 = 1, kValue2, kValue3, kValue4, kChoice, kNumber };
    static constexpr int kValueLabel = 1987;
    static constexpr int kValue = 1990;
    static constexpr int kChoiceLabel = 1989;
    static constexpr int kChoiceList = 1988;
    static constexpr unsigned kMaxValue = 6666;

    CPdtDialMpt1343Frm();

protected:
    QString CellText(int index, int column) const override;
    void FillCellList(int index, int column, QComboBox* list) const override;
    int CellItemData(int index, int column) const override;
    void CommitText(int index, int column, const QString& text) override;
    void CommitItem(int index, int column, int itemData) override;
    QString ClampCellText(int column, const QString& text) const override;
    CAreaSet InitNewRecord(int index) override;
    bool CanDelete() const override;
    void InitControls() override;
    void LoadControls() override;
    void SaveControls() override;

private:
    void StoreHeader();
};
