#pragma once

#include "ui/RecordGridPage.h"

// The 95 PDT status messages as a grid in slot order: a status code 32..126 that no other message uses and a
// text of 1..25 characters. A new message takes the lowest free slot, the smallest free code and a numbered
// default text; a refused code or empty text keeps the cell as it was, and a code another message has brings
// the edit back with the smallest free code offered. The last message stays.
class CPdtBaseStatusMsgFrm : public CRecordGridPage {
    Q_OBJECT
public:
    enum Column : int { kCode = 1, kText, kSlot };

    CPdtBaseStatusMsgFrm();

protected:
    void InitControls() override;
    QString CellText(int index, int column) const override;
    void CommitText(int index, int column, const QString& text) override;
    QString ClampCellText(int column, const QString& text) const override;
    CAreaSet InitNewRecord(int index) override;
    // A deleted message is sent by no one-key call or one-touch operation any more.
    CAreaSet RecordRemoved(int number) override;
    bool CanDelete() const override;

private:
    // Opens the code cell of the row again with the code offered in place of a taken one.
    void OfferFreeCode(int row, int code);

    // A taken code was refused while the page was active: the row and the code to offer (0: none).
    mutable int m_nOfferRow = 0;
    mutable int m_nOfferCode = 0;
};
