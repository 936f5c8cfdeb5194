#pragma once

#include "ui/RecordGridPage.h"

#include <cstddef>

class QCheckBox;

// A 1343-E map grid: at most 32 entries shown in slot order, numeric cells of digits only (0..65535) and one
// check box for the whole table, held in a byte of every entry in use and shown from the first one. Ticking
// or clearing the box writes that byte at once; a page that is only opened and closed changes nothing.
class CDialMapPage : public CRecordGridPage {
    Q_OBJECT
public:
    struct Map {
        ImageArea table;
        ImageArea order;
        size_t numberOffset;
        size_t checkedOffset; // the byte of the check box in each entry
        int checkBox;         // its control id and caption
        int checkText;
    };
    CDialMapPage(int titleText, const Map& map, std::vector<Column> columns);

    QCheckBox* CheckBox() const { return m_pCheck; }

protected:
    uint8_t* Entry(int index) const;
    bool EntryInUse(int index) const;
    QString ClampCellText(int column, const QString& text) const override;
    bool CanDelete() const override;
    // A numeric column (its values are clamped to 0..65535).
    virtual bool IsNumeric(int column) const = 0;
    void LoadControls() override;
    // A new entry: the check byte follows the box.
    void MarkNewEntry(int index);

private:
    void CheckClicked(bool checked);

    Map m_map;
    QCheckBox* m_pCheck = nullptr;
};
