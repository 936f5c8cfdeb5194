#pragma once

#include "ui/RecordGridPage.h"

// The 512 two-tone contacts as a grid: name, two tone frequencies, tone mode, a hidden option and the system
// whose timing the contact uses (chosen by its number among the systems in use). Call keys and one-touch
// operations that name a deleted contact are handed to another contact.
class C2TContactFrm : public CRecordGridPage {
    Q_OBJECT
public:
    enum Column : int { kName = 1, kFirstTone, kSecondTone, kToneMode, kOption, kSystem, kNumber };

    C2TContactFrm();

protected:
    QString CellText(int index, int column) const override;
    void FillCellList(int index, int column, QComboBox* list) const override;
    int CellItemData(int index, int column) const override;
    void CommitText(int index, int column, const QString& text) override;
    void CommitItem(int index, int column, int itemData) override;
    QString ClampCellText(int column, const QString& text) const override;
    int CheckNameForm(int index, const QString& name) const override;
    CAreaSet InitNewRecord(int index) override;
    bool CanDelete() const override;
    CAreaSet RecordRemoved(int number) override;
    bool CellLocked(int row, int column) const override;
    int EditorColumnFor(int row, int column) const override;
    void ApplyRowColours(int row) override;
};
