#pragma once

#include "ui/RecordGridPage.h"

// The 512 five-tone contacts as a grid: a name and the five-tone code that calls the contact. The telegram a
// contact is sent with has no column the user edits: its byte keeps its value. Names and codes are taken as
// typed (empty and repeated ones too); no other table names a contact.
class C5TContactFrm : public CRecordGridPage {
    Q_OBJECT
public:
    enum Column : int { kName = 1, kCode, kTelegram, kNumber };

    C5TContactFrm();

protected:
    QString CellText(int index, int column) const override;
    void CommitText(int index, int column, const QString& text) override;
    CAreaSet InitNewRecord(int index) override;
    bool CanDelete() const override;
    int EditorColumnFor(int row, int column) const override;
};
