#pragma once

#include "ui/RecordGridPage.h"

// The 1024 DMR status messages as a grid: a text of at most 35 characters and a status code 0..1023 that no
// other message uses. A refused code is replaced by a proposed free one; a message that goes away clears
// the call keys and one-touch operations that send it. The last message stays.
class CDigitalDmrStatusMsgFrm : public CRecordGridPage {
    Q_OBJECT
public:
    enum Column : int { kText = 1, kCode, kNumber };

    CDigitalDmrStatusMsgFrm();

protected:
    QString CellText(int index, int column) const override;
    void CommitText(int index, int column, const QString& text) override;
    QString ClampCellText(int column, const QString& text) const override;
    CAreaSet InitNewRecord(int index) override;
    bool CanDelete() const override;
    CAreaSet RecordRemoved(int number) override;

private:
    // The code of the message on the last grid row; -1 when there is none.
    int LastRowCode() const;
};
