#pragma once

#include "ui/AreaViewer.h"
#include "ui/SettingsPage.h"

#include <QString>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

class CMSHFlexGrid;
class CSubEdit;
class QComboBox;

// The PDT one-touch operations: ten rows, each a target (a typed number or a PDT contact) and what one touch
// does with it (a call, a status message, or nothing; a stored quick text is shown and kept). The page keeps
// each row's stored values (contact slot, action code, message number, target number) and changes them only
// through what the user chooses: every list item carries the value it stands for, so two contacts or messages
// with the same text are never mixed up, and a value the page cannot show stays as it is. Entries 11 to 15
// are not shown and keep their bytes.
class CPdtBaseShortCutFrm : public CSettingsPage, public CAreaViewer {
    Q_OBJECT
public:
    static constexpr int kGrid = 1189;
    static constexpr int kEdit = 1047;
    static constexpr int kCombo = 1049;
    static constexpr int kClose = 1148;
    static constexpr int kRows = 10;
    // Grid columns.
    enum Column {
        kLabelCol = 0,
        kNumberCol = 1,
        kContactCol = 2,
        kActionCol = 3,
        kMessageCol = 4,
        kCols = 5
    };
    // Stored actions.
    enum Action : uint16_t { kNoAction = 0, kCall = 1, kQuickText = 2, kStatusMessage = 3, kFurther = 4 };

    CPdtBaseShortCutFrm();
    ~CPdtBaseShortCutFrm() override;

    CMSHFlexGrid* Grid() const { return m_pGrid; }
    // Refills the rows from the table (after another page changed the contacts, messages or this table).
    void ReloadEntries();
    void RefreshFromImage(int topic) override;
    bool ShowsAnyOf(const CAreaSet& areas) const override;

protected:
    void InitControls() override;
    void LoadControls() override;
    void SaveControls() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        uint16_t contact = 0;
        uint16_t action = 0;
        uint16_t message = 0;
        uint32_t number = 0;
    };
    using Items = std::vector<std::pair<QString, int>>; // text, stored value

    void FillRow(int row);
    QString CellText(int row, int column) const;
    Items CellItems(int row, int column) const;
    int CellValue(int row, int column) const;
    void OnGridClick();
    void OpenEditor(int row, int column);
    void HideEditors();
    void CommitNumber();
    void OnItemChosen(int item);
    bool TabToNextCell();

    std::array<Entry, kRows> m_entries{};
    CMSHFlexGrid* m_pGrid = nullptr;
    CSubEdit* m_pEdit = nullptr;
    QComboBox* m_pCombo = nullptr;
    int m_nEditRow = 0; // the cell whose editor is open; 0 when none
    int m_nEditCol = 0;
    bool m_bCommitting = false;
};
