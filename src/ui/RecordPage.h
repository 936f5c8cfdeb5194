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

// A page that edits a table of records through eight tabs: the record on tab k is page start + k. An enable
// box switches the shown record on (it starts from the page's default record) or off (all 0xFF; the last
// record in use cannot be switched off). Tables of more than eight records add the page buttons and a go-to
// edit (Enter shows the typed record; Escape closes the page). Tabs of records not in use are drawn grey.
//
// A page gives its record layout, its field rows (offsets within the record), its default record and, where
// other tables name its records, the rule that runs when a record goes away. A page whose records carry a
// unique alias names the alias edit: an alias equal to another record's is refused and the previous one kept.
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
        ImageArea table;          // the record table (its records are recordSize bytes)
        size_t inUseOffset = 0;   // byte of the record: 0 while the record is in use
        int numberOffset = -1;    // byte of the record holding index + 1, -1 when the table has none
        int tabCaption = 0;       // language text of the tab captions (the number follows it); 0: the format
        QString tabCaptionFormat; // "Sys %1": %1 is the record number
        int aliasControl = 0;     // edit of the unique alias, 0 for none
        size_t aliasOffset = 0;   // the alias's UTF-16 slot within the record
        size_t aliasBytes = 0;
    };

    CRecordPage(int titleText, int helpText, const Layout& layout);

    int RecordCount() const { return m_nCount; }
    int PageStart() const { return m_nStart; }
    int Current() const { return m_nCurrent; }
    bool RecordInUse(int index) const;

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
    // The enable box may switch record index on (a refusal tells the user why).
    virtual bool MaySwitchOn(int /*index*/) { return true; }
    // False when every record of the table may be switched off.
    virtual bool KeepsLastRecord() const { return true; }
    // Record number was switched on or off: the rules that follow either change.
    virtual CAreaSet RecordSwitched(int /*number*/, bool /*on*/) { return {}; }

    // The page's layout, for its constructor: the fields go into a group box below the enable box.
    QGroupBox* FieldGroup(int id);
    CSubEdit* AddEdit(int id, int labelId);
    CSubEdit* AddSpinEdit(int editId, int spinId, int labelId);
    QComboBox* AddCombo(int id, int labelId);
    QCheckBox* AddCheck(int id);
    // Captions of the page's own labels, boxes and groups: {control id, text number}.
    void SetCaptions(std::initializer_list<std::pair<int, int>> captions);

    void InitControls() override;
    void LoadControls() override;
    void SaveControls() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    FieldTable m_fields;               // offsets within the record (VORL_MEMBER)
    std::vector<int> m_recordControls; // labels and spins enabled with the record's fields

private:
    size_t RecordOffset(int index) const { return m_layout.table.Record(static_cast<size_t>(index)); }
    FieldTable FieldsOf(int index) const;
    QString TabCaption(int index) const;
    void LoadRecord(int index);
    void SaveRecord(int index);
    void SaveShownRecord();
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
    int m_nCount;
    int m_nStart = 0;
    int m_nCurrent = 0;
    bool m_bLoading = false;
    CSubTabCtrl* m_pTabs = nullptr;
    QCheckBox* m_pEnable = nullptr;
    QGroupBox* m_pGroup = nullptr;
    QGridLayout* m_pGrid = nullptr;
    int m_nAliasRecord = -1; // the record whose alias is being edited, and its alias before
    QString m_strAliasBefore;
};
