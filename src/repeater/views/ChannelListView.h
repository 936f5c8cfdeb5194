#pragma once

#include "repeater/views/RepeaterView.h"

#include <QIcon>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QTableWidget;
class QTableWidgetItem;

// The channel list: one row per channel with its name, frequencies, power, bandwidth, colour code, squelch
// kinds, tones and squelch level, each cell edited in place and stored, alone, as soon as its editor closes
// with a change; a list cell shows a value its list does not offer as the number it is. The add, delete and
// set-active buttons ask the main frame, which changes the channel table and the tree.
class ChannelListView : public RepeaterView {
    Q_OBJECT
public:
    explicit ChannelListView(QWidget* parent = nullptr);
    // An editor still open hands its text over while the grid is destroyed: nothing is to receive it then.
    ~ChannelListView() override;

    QString Caption() const override;
    bool Exchange(bool store, QString* error) override;
    void Refresh() override { FillGrid(); }
    void Activated() override { FillGrid(); }

    QTableWidget* Grid() const { return m_pGrid; }
    void FillGrid();
    // The slot of the grid row, -1 for a row without a channel.
    int SlotOfRow(int row) const;

    enum Column {
        kNumber,
        kName,
        kSendFreq,
        kRecvFreq,
        kPower,
        kBandwidth,
        kColourCode,
        kTxKind,
        kTxCtcss,
        kTxDcs,
        kRxKind,
        kRxCtcss,
        kRxDcs,
        kSquelch,
        kRowData, // hidden: slot + 6
        kColumnCount
    };

signals:
    void AddChannelRequested(int kind);
    void DeleteChannelRequested(int slot);
    void SetActiveChannelRequested(int slot);
    void ChannelRenamed(int slot, const QString& name);

private:
    void FillRow(int row, int slot);
    void GreyRow(int row);
    void OnCellChanged(QTableWidgetItem* item);
    // The cell's text as it is to be stored, or nothing when it is refused.
    std::optional<QString> CheckedText(int column, const QString& text);
    // The cell's key of the row's channel, from the cell's text.
    void StoreCell(int row, int column);
    void OnAdd();
    void BuildSearchRow(QVBoxLayout* layout);
    // Removes the rows whose cells do not hold the search texts.
    void FilterRows();
    void LoadIcons();
    QIcon ChannelIcon(uint8_t kind, bool active) const;
    // Tells the user why a cell keeps its stored value.
    void Refuse(const QString& message);

    static constexpr int kFirstSearchId = 30000;
    QTableWidget* m_pGrid = nullptr;
    std::vector<QLineEdit*> m_searchEdits; // over the columns from the name on
    std::array<QIcon, 6> m_icons;
    bool m_bFilling = false;
    bool m_bRefused = false; // a cell was refused since the store began
    QString m_strRefused;
};
