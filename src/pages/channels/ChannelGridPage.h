#pragma once

#include "codeplug/rules/ChannelRules.h"
#include "ui/RecordGridPage.h"

#include <QRgb>

#include <vector>

class QAction;

// The grid of the channels of one kind (analog or digital): each channel in its stored grid row, the search
// hiding the rows that do not match. The columns every channel grid shares come first: receive and transmit
// frequency, power and receive only; then the kind's own columns, the name, the ">>" column that opens the
// channel's edit dialog and the hidden channel number. The cells that a receive-only channel does not use are
// greyed and take no editor.
//
// Add, Delete, and Copy and Paste of rows (the context menu of the row-number strip, and Ctrl+C and Ctrl+V
// on the grid) run the channel rules,
// which keep the channel numbers, the grid rows and every reference to a channel consistent; the pages that
// show what they changed reload.
class CChannelGridPage : public CRecordGridPage {
    Q_OBJECT
public:
    enum Column : int { kRxFrequency = 1, kTxFrequency, kPower, kRxOnly };
    static constexpr int kAddChannel = 1475;
    static constexpr int kDeleteChannel = 1476;
    // The ids of the context menu's entries (the analog page's; the digital page's are two higher).
    static constexpr int kCopyRows = 33960;
    static constexpr int kPasteRows = 33961;

    struct Kind {
        tablerules::ChannelKind kind;
        int titleText;
        int helpText;
        int nameColumn;
        int editColumn;               // the ">>" column
        std::vector<int> greyColumns; // unused by a receive-only channel
        QRgb grey;
        int menuBase; // the id of the Copy entry; Paste is the next
    };

    CChannelGridPage(const Kind& kind, std::vector<CRecordGridPage::Column> columns);

    // The channel number shown in a grid row; 0 for none.
    int ChannelOfRow(int row) const { return RecordOfRow(row) + 1; }
    // The channels of the rows copied last (empty before the first Copy).
    const std::vector<int>& CopiedChannels() const { return m_copied; }

    void OnCopyRows();
    void OnPasteRows();
    // Opens the edit dialog of the current row's channel (the first row's when no row is current).
    void OpenEditDialog();

protected:
    // Runs the channel's edit dialog; true when it stored something. The grid has no dialog of its own.
    virtual bool RunEditDialog(int channel, int row);

    void InitControls() override;
    void LoadControls() override;
    void RefreshFromImage(int topic) override;

    // The texts of the shared columns and the name; the kinds give theirs.
    QString CellText(int index, int column) const override;
    void FillCellList(int index, int column, QComboBox* list) const override;
    int CellItemData(int index, int column) const override;
    void CommitText(int index, int column, const QString& text) override;
    void CommitItem(int index, int column, int itemData) override;
    QString ClampCellText(int column, const QString& text) const override;
    int CheckNameForm(int index, const QString& name) const override;
    bool RecordListed(int index) const override;
    int NewRecord(CAreaSet& changed) override;
    bool CanDelete() const override;
    CAreaSet RemoveRecord(int index) override;
    bool CellLocked(int row, int column) const override;
    int EditorColumnFor(int row, int column) const override;
    void ApplyRowColours(int row) override;

    // A column of the kind's own.
    virtual QString KindCellText(const CHANNEL_INFO& channel, int column) const = 0;
    virtual void FillKindList(const CHANNEL_INFO& channel, int column, QComboBox* list) const = 0;
    virtual int KindItemData(const CHANNEL_INFO& channel, int column) const = 0;
    virtual void CommitKindText(CHANNEL_INFO& channel, int column, const QString& text);
    virtual void CommitKindItem(CHANNEL_INFO& channel, int column, int itemData) = 0;
    // The channel became receive only.
    virtual void RxOnlySet(int channel);
    // A channel was changed through the grid (after each committed cell).
    virtual void ChannelCommitted(CHANNEL_INFO& channel);

    static CHANNEL_INFO& Channel(int index);
    // The text a list cell shows for "none".
    static QString NoneText();

private:
    void CountChannels() const;
    void OnRowStripMenu(const QPoint& pos);
    std::vector<int> SelectedChannels() const;

    Kind m_kind;
    bool m_bRowSelection = false; // the last left press was in the row-number strip
    QAction* m_pCopyAction = nullptr;
    QAction* m_pPasteAction = nullptr;
    std::vector<int> m_copied;
};
