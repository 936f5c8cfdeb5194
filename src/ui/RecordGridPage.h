#pragma once

#include "codeplug/AreaMap.h"
#include "codeplug/rules/AreaSet.h"
#include "codeplug/rules/DisplayOrder.h"
#include "common/Globals.h"
#include "ui/AreaViewer.h"
#include "ui/SettingsPage.h"

#include <QString>

#include <cstddef>
#include <vector>

class CGridFind;
class CMSHFlexGrid;
class CQtCombox;
class CSubEdit;
class QComboBox;

// A page that shows a table of records as the rows of a grid, in display order (the table's display-order
// list, or the grid-row member of each record), with a search row above it. A grid may show only the records
// of one kind of a shared table (RecordListed). Row 0 holds the column titles, column 0 the row numbers, the
// last (hidden) column the record number of each row. A click on a cell places the column's editor over it:
// an edit with its allowed characters and length, or a drop-down list filled when it opens, whose items carry
// the stored value as item data. An edit shows the cell's text whole, however long; each committed cell is
// written into its record at once, and an edit left with nothing typed in it commits nothing (the record
// keeps its bytes); Return commits and closes the editor, Esc closes it and keeps the cell. Tab moves to the
// next editable cell, and from the last one to the controls after the grid. Add shows the lowest free record
// in a new last row; Delete removes the current row and renumbers the rows below; a broken stored order is
// shown repaired and written back with the next change. The search either refills the grid with the matching
// records or hides the rows that do not match, so that every record stays in its own row.
class CRecordGridPage : public CSettingsPage, public CAreaViewer {
    Q_OBJECT
public:
    static constexpr int kGrid = 1189;
    static constexpr int kEdit = 1047;
    static constexpr int kCombo = 1049;
    static constexpr int kToneBox = 1512;
    static constexpr int kAdd = 1053;
    static constexpr int kDelete = 1007;
    static constexpr int kOk = 1066;
    static constexpr int kCancel = 1088;

    // Text: an edit; List: a drop-down list whose items carry the stored values; Tone: the tone list of a
    // mode, committed as the chosen tone's own text; TypedTone: the tone box, whose list is that of Tone and
    // in which a tone may also be typed (checked key by key and completed when the box is left).
    enum class Editor { None, Text, List, Tone, TypedTone };
    struct Column {
        int headerText = 0; // 0: no title
        int widthTwips = 0; // 0: hidden
        Editor editor = Editor::None;
        int maxChars = 0;
        QString allowed;  // empty: every character
        int toneMode = 0; // Tone: the mode of the tone list
    };
    struct Layout {
        ImageArea table;      // the records
        size_t numberOffset;  // u16 of the record (one byte with numberWidth 1): its number 1..N while in use
        ImageArea order;      // the display-order list
        int orderWidth = 2;   // bytes per entry
        int listFullText = 0; // message when no record is free
        int nameColumn = 1;   // the column of the unique name
        int nameExistsText = 90018_txt;
        int rowMember = -1;           // >= 0: the u16 of each record holding its row, in place of `order`
        bool searchHidesRows = false; // the search hides rows instead of refilling the grid
        int addButton = kAdd; // the ids and captions of the Add and Delete buttons (0: the default caption)
        int deleteButton = kDelete;
        int addText = 0;
        int deleteText = 0;
        int numberWidth = 2; // bytes of the record's number
        // Slots: the rows follow slot order and the display-order list is neither read nor written.
        CDisplayOrder::Mode orderMode = CDisplayOrder::Mode::Stored;
    };

    CRecordGridPage(int titleText, int helpText, const Layout& layout, std::vector<Column> columns);
    ~CRecordGridPage() override;

    CMSHFlexGrid* Grid() const { return m_pGrid; }
    const CDisplayOrder& Order() const { return m_order; }
    int Limit() const { return m_order.Limit(); }
    // The record index (0-based) shown in a grid row; -1 for none.
    int RecordOfRow(int row) const;

    void FillGrid();
    void OnAdd();
    void OnDelete();
    void RefreshFromImage(int topic) override;
    bool ShowsAnyOf(const CAreaSet& areas) const override;

protected:
    // The text of a data column (1..) of a record.
    virtual QString CellText(int index, int column) const = 0;
    // The items of a list column, each with its stored value as item data; and the value stored now.
    virtual void FillCellList(int index, int column, QComboBox* list) const;
    virtual int CellItemData(int index, int column) const;
    // A committed cell: writes its value into the record (a text cell's or tone cell's text, a list's item
    // data).
    virtual void CommitText(int index, int column, const QString& text);
    virtual void CommitItem(int index, int column, int itemData);
    // A numeric cell's text brought into its range.
    virtual QString ClampCellText(int column, const QString& text) const;
    // A rule on the form of a name: 0 when it is accepted, else the text number of the refusal.
    virtual int CheckNameForm(int index, const QString& name) const;
    // True when the grid lists record index (in use and of the grid's kind). By default a record is listed
    // while its number field holds index + 1.
    virtual bool RecordListed(int index) const;
    // Makes the record a new row shows and returns its index; -1 when there is no room (the user was told).
    // By default the lowest free record, filled by InitNewRecord.
    virtual int NewRecord(CAreaSet& changed);
    // Add may go ahead (a refusal tells the user why).
    virtual bool MayAdd() { return true; }
    // The record a new row shows (its display row is set by the grid).
    virtual CAreaSet InitNewRecord(int index);
    virtual bool CanDelete() const;
    // Frees the record of a deleted row (its row is already out of the display order). By default the record
    // is erased and RecordRemoved runs.
    virtual CAreaSet RemoveRecord(int index);
    // Record number went away: the rules re-point or clear what named it.
    virtual CAreaSet RecordRemoved(int number);
    // A cell that takes no editor now (a greyed cell).
    virtual bool CellLocked(int row, int column) const;
    // The column whose editor a click on (row, column) opens.
    virtual int EditorColumnFor(int row, int column) const;
    // The text an edit opens with: the cell's text unless the grid shows the cell masked.
    virtual QString EditorText(int row, int column) const;
    // The page's cell colours of a row.
    virtual void ApplyRowColours(int row);
    // Areas of other tables the grid shows (names of records it refers to): their changes reload the grid.
    void AddShownArea(const ImageArea& area) { m_shown.Add(area); }
    // Shows records the page has just made in new last rows and selects the last one.
    void AppendRecordRows(const std::vector<int>& indexes);
    // The image changed: the pages that show the areas (and this table) reload.
    void Changed(const CAreaSet& areas);
    // A commit hook changed other areas too: they are reported with the commit.
    void AlsoChanged(const CAreaSet& areas) { m_pending.Add(areas); }
    // True while a search text is entered.
    bool Searching() const;

    void InitControls() override;
    void LoadControls() override;
    void SaveControls() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    QComboBox* List() const { return m_pList; }
    CSubEdit* Edit() const { return m_pEdit; }

private:
    void FillRow(int index, int row);
    void StoreOrder();
    void SelectRow(int row);
    void OnGridClick();
    void OpenEditor(int row, int column);
    void OnGridScroll();
    void HideEditors();
    void CommitEdit(bool showMessages);
    void OnListActivated(int item);
    void CommitTone(const QString& text);
    void OnSearchChanged();
    void HideUnmatchedRows();
    bool TabToNextCell();
    bool CheckName(int row, const QString& name, bool showMessages);
    std::vector<bool> InUseList() const;
    bool RecordHeld(int index) const;

    Layout m_layout;
    std::vector<Column> m_columns;
    CDisplayOrder m_order;
    CAreaSet m_shown;
    CAreaSet m_pending;
    CMSHFlexGrid* m_pGrid = nullptr;
    CSubEdit* m_pEdit = nullptr;
    QComboBox* m_pList = nullptr;
    CQtCombox* m_pTone = nullptr;
    CGridFind* m_pFind = nullptr;
    int m_nEditRow = 0; // the cell whose editor is open; 0 when none
    int m_nEditCol = 0;
    bool m_bCommitting = false;
};
