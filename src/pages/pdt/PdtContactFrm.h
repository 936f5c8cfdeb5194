#pragma once

#include "ui/RecordGridPage.h"

// The PDT contacts as a grid: the eight-digit number (a PSTN or PABX individual contact keeps up to 31 digits
// as text), the call type, its sub-type and a unique name; the option and flag columns are hidden. A new
// contact is a group call numbered after the last group-call contact; a batch of numbers may be added at
// once. A contact that goes away leaves no reference behind in groups, the cluster list, zones, common
// contacts, one-touch operations and one-key calls; the last group-call contact and the last member of every
// group stay.
class CPdtContactFrm : public CRecordGridPage {
    Q_OBJECT
public:
    enum Column : int { kNumber = 1, kCallType, kSubType, kName, kOption, kFlag1, kFlag2, kFlag3, kEntry };
    static constexpr int kBatchStartLabel = 3574;
    static constexpr int kBatchStart = 3568;
    static constexpr int kBatchCountLabel = 3570;
    static constexpr int kBatchCount = 1386;
    static constexpr int kBatchTypeLabel = 3571;
    static constexpr int kBatchType = 3572;
    static constexpr int kBatchAdd = 3573;

    CPdtContactFrm();

    void OnBatchAdd();

protected:
    QString CellText(int index, int column) const override;
    void FillCellList(int index, int column, QComboBox* list) const override;
    int CellItemData(int index, int column) const override;
    void CommitText(int index, int column, const QString& text) override;
    void CommitItem(int index, int column, int itemData) override;
    CAreaSet InitNewRecord(int index) override;
    bool CanDelete() const override;
    CAreaSet RecordRemoved(int number) override;
    bool CellLocked(int row, int column) const override;
    int EditorColumnFor(int row, int column) const override;
    void InitControls() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Refuse(int text) const;
    // The lowest number from first upward that no contact shows in its number column.
    uint32_t LowestUnshownNumber(uint32_t first) const;
};
