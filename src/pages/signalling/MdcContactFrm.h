#pragma once

#include "ui/RecordGridPage.h"

// The 512 MDC1200 calls as a grid: name, the system the call goes through (among the systems in use), two
// options, the call type and the identity fields that type uses (the others are grey and take no editor).
// A new call proposes the ID after the last shown row's and takes the first free "Call %d" number. The
// last call stays; no other table names a call.
class CMdcContactFrm : public CRecordGridPage {
    Q_OBJECT
public:
    enum Column : int {
        kName = 1,
        kSystem,
        kExpectAnswer,
        kNoSubAudio,
        kCallType,
        kId,
        kTwoDigitCode,
        kOneDigitCode,
        kNumber
    };
    enum : int { kOkButton = 1048, kCancelButton = 1005 };

    CMdcContactFrm();

protected:
    void InitControls() override;
    QString CellText(int index, int column) const override;
    void FillCellList(int index, int column, QComboBox* list) const override;
    int CellItemData(int index, int column) const override;
    void CommitText(int index, int column, const QString& text) override;
    void CommitItem(int index, int column, int itemData) override;
    QString ClampCellText(int column, const QString& text) const override;
    CAreaSet InitNewRecord(int index) override;
    bool CanDelete() const override;
    bool CellLocked(int row, int column) const override;
    void ApplyRowColours(int row) override;

private:
    uint16_t ProposeId() const;
    bool IsIdUsed(unsigned id) const;
};
