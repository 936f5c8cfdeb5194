#pragma once

#include "codeplug/AreaMap.h"
#include "codeplug/rules/AreaSet.h"
#include "ui/FieldTable.h"
#include "ui/SettingsPage.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

class CSubEdit;
class CSubTabCtrl;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;

// A page that edits a table of records through a row of tabs (eight unless the layout asks for more): the
// record on tab k is page start + k. An enable box switches the shown record on (it starts from the page's
// default record) or off (all 0xFF; the last record in use cannot be switched off). Tables of more records
// than tabs add the page buttons and a go-to edit (Enter shows the typed record). Tabs of records not in use
// are drawn grey. OK closes the page with what it holds; Cancel (and Escape, on every record page) puts back
// what the page and its table rules changed since it opened, then closes it. Where another page has changed
// those areas since, Cancel says so and keeps the changes. A page that hides Cancel closes on Escape with
// what it holds. The frame's close box (and the window menu's Close, Ctrl+F4) means Cancel where the page
// shows it.
//
// A page gives its record layout, its field rows (offsets within the record), its default record and, where
// other tables name its records, the rule that runs when a record goes away. A page whose records carry a
// unique alias names the alias edit: an alias the user changed to one equal to another record's is refused
// and the previous one kept; an alias only passed through keeps its bytes.
class CRecordPage : public CSettingsPage {
    Q_OBJECT
public:
    static constexpr int kTabs = 1006;
    static constexpr int kEnable = 1015;
    static constexpr int kFirstPage = 1016;
    static constexpr int kPrevPage = 1338;
    static constexpr int kNextPage = 1337;
    static constexpr int kLastPage = 1011;
    static constexpr int kGoTo = 1339;
    static constexpr int kGoToLabel = 1406;
    static constexpr int kOk = 1066;
    static constexpr int kCancel = 1088;
    static constexpr int kTabsShown = 8;

    struct Layout {
        ImageArea table;        // the record table (its records are recordSize bytes)
        size_t inUseOffset = 0; // byte of the record: 0 while the record is in use
        int numberOffset = -1;  // byte of the record holding index + 1, -1 when the table has none
        int tabCaption = 0;     // language text of the tab captions (the number follows it); 0: the format
        QString tabCaptionFormat{}; // "Sys %1": %1 is the record number
        int aliasControl = 0;       // edit of the unique alias, 0 for none
        size_t aliasOffset = 0;     // the alias's UTF-16 slot within the record
        size_t aliasBytes = 0;
        bool aliasRequired = false;  // an empty alias is refused (text 80029) and the previous one kept
        int aliasClashText = 0;      // the text of the duplicate alias message; 0 for 90020
        int shownCount = 0;          // the records the tabs reach (the first ones); 0 for the whole table
        bool lastRecordStays = true; // the enable box cannot switch off the last record in use
        int tabsControl = 0;         // the id of the tabs; 0 for kTabs
        int tabsShown = kTabsShown;  // tabs on one page of the tab control
    };

    CRecordPage(int titleText, int helpText, const Layout& layout);

    int RecordCount() const { return m_nCount; }
    int PageStart() const { return m_nStart; }
    int Current() const { return m_nCurrent; }
    bool RecordInUse(int index) const;

    // The field rows of the shown record, at their offsets in the image.
    FieldTable ShownRows() const { return FieldsOf(m_nCurrent); }

    // Shows the page that starts at start with record index selected (the shown record is saved first).
    void ShowPage(int start, int index);
    void GoToRecord(int number);

protected:
    // The default record index shows when it is switched on (every byte: hidden fields get theirs too).
    virtual void DefaultRecord(int index, uint8_t* record) = 0;
    // Record number went away (switched off): the rules re-point or clear what named it.
    virtual CAreaSet RecordRemoved(int number);
    // After the shown record was loaded or cleared: the page's own dependent states.
    virtual void ApplyRules() {}
    // After the field rows of a record in use were saved: the fields the rows cannot describe.
    virtual void SaveOwnFields(int /*index*/, uint8_t* /*record*/) {}
    // After the field rows of a record in use were loaded: the fields the rows cannot describe.
    virtual void LoadOwnFields(int /*index*/, const uint8_t* /*record*/) {}
    // Whether the shown record, switched on, is stored in use; a page whose records need members says no
    // while it has none, and the record is stored free (all 0xFF) with its controls still live.
    virtual bool ShownRecordKept() const { return true; }
    // Whether the enable box may switch the shown record on now; when not, the box is cleared again.
    virtual bool RecordMaySwitchOn() const { return true; }
    // Record number was switched on by the enable box: the rules clear what named the free record.
    virtual CAreaSet RecordSwitchedOn(int /*number*/) { return {}; }

    // The enable box's state for the shown record.
    bool ShownRecordOn() const;
    // Writes the shown record's controls into the image.
    void SaveShownRecord();
    // The shown record lost what kept it in use: the enable box is cleared, its controls are switched off,
    // it is stored free and RecordRemoved runs; the open pages showing what changed are reloaded.
    CAreaSet FreeShownRecord();
    // Whether a record of the whole table other than the shown one is in use.
    bool AnotherRecordInUse() const;
    // The last member of the last record in use stays, as its enable box stays on: with members members
    // shown and no other record in use, the user is told why (language text) and true comes back.
    bool RefuseRemovingLastMember(size_t members, int text) const;
    // The image bytes of record index (of the whole table).
    uint8_t* RecordBytes(int index) const;
    // The grid of the field group, for controls the row helpers do not lay out.
    QGridLayout* FieldGrid() const { return m_pGrid; }

    // The page's layout, for its constructor: the fields go into a group box below the enable box.
    QGroupBox* FieldGroup(int id);
    CSubEdit* AddEdit(int id, int labelId);
    CSubEdit* AddSpinEdit(int editId, int spinId, int labelId);
    QComboBox* AddCombo(int id, int labelId);
    QCheckBox* AddCheck(int id);
    // A control of the page's own kind on a row of its own, with its label.
    template <class T>
    T* AddControl(int id, int labelId) {
        auto* control = new T(m_pAddParent);
        AddRow(control, id, labelId);
        return control;
    }
    // A block of the page's own layout across the whole width of the group.
    void AddBlock(QWidget* block);
    QGroupBox* Group() const { return m_pGroup; }
    // Further fields go into a group box of their own, placed in the field group at (row, column); it is
    // enabled with the record's fields.
    QGroupBox* SubGroup(int id, int row, int column, int rowSpan = 1);
    // Captions of the page's own labels, boxes and groups: {control id, text number}.
    void SetCaptions(std::initializer_list<std::pair<int, int>> captions);
    void AddRow(QWidget* control, int id, int labelId);

    void InitControls() override;
    void LoadControls() override;
    void SaveControls() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void RevertForCancel() override;

    FieldTable m_fields;               // offsets within the record (VORL_MEMBER)
    std::vector<int> m_recordControls; // labels and spins enabled with the record's fields

private:
    size_t RecordOffset(int index) const { return m_layout.table.Record(static_cast<size_t>(index)); }
    FieldTable FieldsOf(int index) const;
    QString TabCaption(int index) const;
    void LoadRecord(int index);
    void SaveRecord(int index);
    void EnableRecordControls(bool on);
    void ClearRecordControls();
    void UpdateTabStates();
    void EnablePageButtons(int start);
    void OnEnableClicked();
    void OnTabChanging(int newIndex, bool* allow);
    void OnTabChanged(int index);
    void OnAliasFocusIn();
    void OnAliasKillFocus();

    Layout m_layout;
    int m_nCount;      // records the tabs reach
    int m_nTableCount; // records of the table (the name check and the last-record check see them all)
    int m_nTabsShown;  // tabs on one page of the tab control
    int m_nStart = 0;
    int m_nCurrent = 0;
    bool m_bLoading = false;
    CSubTabCtrl* m_pTabs = nullptr;
    QCheckBox* m_pEnable = nullptr;
    QGroupBox* m_pGroup = nullptr;
    QGridLayout* m_pGrid = nullptr;
    QWidget* m_pAddParent = nullptr; // where the Add calls place their controls
    QGridLayout* m_pAddGrid = nullptr;
    int m_nAliasRecord = -1; // the record whose alias is being edited, and its alias before
    QString m_strAliasBefore;
};
