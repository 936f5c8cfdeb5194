#pragma once

#include "ui/RecordGridPage.h"

// The 512 DMR contacts as a grid: a unique name, a call ID and a call type. A call ID is unique among the
// contacts of its type class; one contact at most has the all-call type, whose ID is fixed. A contact that
// goes away, or changes its type, leaves the channels, keys, digital emergency systems and receive group
// lists that name it; the last group-call contact and the last member of the group lists stay.
class CDigitalContactFrm : public CRecordGridPage {
    Q_OBJECT
public:
    enum Column : int { kName = 1, kCallId, kCallType, kNumber };
    // The call types a page offers: ordinary, group call and the one all-call contact.
    enum CallType : int { kPrivate = 0, kGroup = 1, kAll = 2 };
    static constexpr uint32_t kAllCallId = 16777215;

    CDigitalContactFrm();

protected:
    QString CellText(int index, int column) const override;
    void FillCellList(int index, int column, QComboBox* list) const override;
    int CellItemData(int index, int column) const override;
    void CommitText(int index, int column, const QString& text) override;
    void CommitItem(int index, int column, int itemData) override;
    QString ClampCellText(int column, const QString& text) const override;
    CAreaSet InitNewRecord(int index) override;
    bool CanDelete() const override;
    CAreaSet RecordRemoved(int number) override;
    bool CellLocked(int row, int column) const override;
    int EditorColumnFor(int row, int column) const override;

private:
    // True when a contact in use other than exclude (a record index, -1 for none) has the ID and a call type
    // equal to the class of type (0, 1, or 2 for every other type).
    bool IsCallIdTaken(uint32_t id, int type, int exclude) const;
    // The ID after the one of the row above row (unless that is an all-call or its neighbour, or taken),
    // else the smallest free ID from 1.
    uint32_t ProposeCallId(int type, int row, int exclude) const;
    // The smallest n for which no contact is named "Contact n".
    int FirstFreeDefaultNameNumber() const;
    // True when a contact in use other than index has the all-call type.
    bool OtherContactHasAllCall(int index) const;
    // Refuses taking a group call away from contact number (its message is shown).
    bool GroupCallMayGo(int number) const;
};
