#pragma once

#include "ui/RecordGridPage.h"

// The five PDT one-key calls as the fixed rows of a grid: the contact a key names, what one press does with
// it (the actions offered depend on the contact's call type) and the quick text or status message it sends.
// The lists carry the contact's slot, the action and the message's number as item data, and that is what is
// stored; names are only shown, so a renamed contact or two messages of the same text stay apart.
class CPdtBaseOneKeyCallFrm : public CRecordGridPage {
    Q_OBJECT
public:
    enum Column : int { kContact = 1, kAction, kMessage, kEntry };

    CPdtBaseOneKeyCallFrm();

    // Refills the grid from the table (after contacts went away).
    void ReloadEntries() { FillGrid(); }

protected:
    void InitControls() override;
    QString CellText(int index, int column) const override;
    void FillCellList(int index, int column, QComboBox* list) const override;
    int CellItemData(int index, int column) const override;
    void CommitItem(int index, int column, int itemData) override;
    bool RecordListed(int index) const override;
    bool MayAdd() override { return false; }
    bool CanDelete() const override { return false; }

private:
    bool m_bRegional; // the quick-text layout of the program folder
};
