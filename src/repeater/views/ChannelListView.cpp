/*
 * Shows the repeater's channels as an editable table and writes an edited cell back to the channel
 * data as soon as its editor closes. FillGrid rebuilds the rows from RepeaterFiles::Current() and
 * FilterRows then takes out those that fail the search, so a row number is no slot number; the
 * hidden kRowData column links the two through SlotOfRow. An edit runs from the delegate's editor
 * to OnCellChanged, then CheckedText, then StoreCell, with names going to RenameChannel instead.
 * Code that writes cells itself must set m_bFilling or block the grid's signals, or its own writes
 * would be taken for user edits.
 */
#include "repeater/views/ChannelListView.h"

#include "codeplug/CodeplugGlobals.h"
#include "common/Base.h"
#include "common/Globals.h"
#include "common/GridFind.h"
#include "common/LangKeyTexts.h"
#include "common/controls/PromptService.h"
#include "common/controls/SubSpin.h"
#include "repeater/RepeaterData.h"
#include "repeater/RepeaterFiles.h"
#include "repeater/views/RepeaterTexts.h"
#include "repeater/views/SpinRow.h"
#include "ui/FieldTable.h"

#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <type_traits>

namespace {

// Added to the slot when FillRow writes the hidden column and taken off again in SlotOfRow: slot 3
// is kept there as "9". Both places must use the same offset.
constexpr int kFirstChannelData = 6;
const QColor kGrey(212, 208, 200);

struct ColumnInfo {
    LangKey headerKey; // none: no header
    int width;         // twips
};
// Indexed by column number, so the order must follow the view's column constants. The first and
// the last entry have no header; the last one is the hidden column with the slot.
constexpr ColumnInfo kColumns[ChannelListView::kColumnCount] = {{{}, 800},
                                                                {"chn_name"_key, 1150},
                                                                {"send_freq."_key, 1000},
                                                                {"recv_freq."_key, 1000},
                                                                {"send_pow."_key, 800},
                                                                {"band_width."_key, 800},
                                                                {"color_code."_key, 800},
                                                                {"csstypetx."_key, 800},
                                                                {"ctcssfreqtx."_key, 1000},
                                                                {"cdcsscodetx."_key, 1000},
                                                                {"csstyperx."_key, 1000},
                                                                {"ctcssfreqrx."_key, 1000},
                                                                {"cdcsscoderx."_key, 1000},
                                                                {"sql"_key, 800},
                                                                {{}, 0}};

// An item's position in its list is the value stored in the channel, so reordering a list changes
// what stored values mean. An empty result marks a column that is edited as text.
QStringList ListOf(int column) {
    switch (column) {
    case ChannelListView::kPower:
        return RepeaterTexts::PowerNames();
    case ChannelListView::kBandwidth:
        return RepeaterTexts::Bandwidths();
    case ChannelListView::kTxKind:
        return RepeaterTexts::TxSquelchKinds();
    case ChannelListView::kRxKind:
        return RepeaterTexts::RxSquelchKinds();
    case ChannelListView::kSquelch:
        return RepeaterTexts::SquelchLevels();
    default:
        return {};
    }
}

// The in-place editors: a list for the list columns, an edit limited to 32 characters for the name and 10
// for the numbers.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Whether ListOf has items decides between a combo box and a line edit. Only editable cells
    // get here, so the flags set by GreyRow decide which cells can be opened at all.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        const QStringList items = ListOf(index.column());
        if (!items.isEmpty()) {
            auto* list = new QComboBox(parent);
            list->setObjectName(QStringLiteral("1049"));
            list->addItems(items);
            return list;
        }
        // The base class picks the editor by the type of the cell's data; for the text cells here
        // that is a line edit, which the cast confirms before it is limited and given arrows.
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            edit->setObjectName(QStringLiteral("1047"));
            edit->setMaxLength(index.column() == ChannelListView::kName ? 32 : 10);
            AddSpin(edit, index.column());
        }
        return editor;
    }
    // The arrows at the right edge of the number columns' edit: they step its text only, which is stored
    // when the edit closes.
    static void AddSpin(QLineEdit* edit, int column) {
        using C = ChannelListView;
        if (column != C::kColourCode && column != C::kTxCtcss && column != C::kRxCtcss &&
            column != C::kTxDcs && column != C::kRxDcs) {
            return;
        }
        auto* spin = new CSubSpin(edit);
        spin->setObjectName(QStringLiteral("3010"));
        spin->SetBuddy(edit);
        if (column == C::kColourCode) {
            spin->SetNumericRange(0, 15, 1);
        } else if (column == C::kTxCtcss || column == C::kRxCtcss) {
            spin->SetNumericRange(67.0, 254.1, 0.1);
        } else {
            // The DCS columns are shown and read in octal, so plain decimal stepping would run
            // into digits such as 8 that CheckedText refuses.
            SpinRow::SetOctalValues(spin);
        }
        constexpr int kSpinWidth = 20;
        // Keeps the last 20 pixels of the edit free of text, because the layout below puts the
        // arrows there, on top of the edit itself.
        edit->setTextMargins(0, 0, kSpinWidth, 0);
        auto* layout = new QHBoxLayout(edit);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addStretch(1);
        layout->addWidget(spin);
    }
    // A list opens on the cell's item, or on none for a value the list does not offer; left without a choice
    // it hands nothing over. An edit shows the cell's text whole, however long: left without a change it
    // hands the same text over.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* list = qobject_cast<QComboBox*>(editor)) {
            list->setCurrentIndex(list->findText(index.data().toString()));
            return;
        }
        if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            FieldBinding::SetTextFitting(edit, index.data().toString());
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (auto* list = qobject_cast<QComboBox*>(editor)) {
            if (list->currentIndex() >= 0) {
                model->setData(index, list->currentText());
            }
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }
};

// Turns Hz into MHz with four decimals: 439412500 becomes "439.4125". Digits below 100 Hz are lost
// in the text, which is why StoreCell compares a cell with this same format before it reads a
// frequency from it.
QString Freq(uint32_t hz) {
    return QString::asprintf("%3.04f", hz / 1e6);
}

// Lets through digits and dots only, so a sign, a space or an exponent is refused: "12.5" passes,
// "-5" and "1e3" do not. It does not check that the text is a well-formed number.
bool NonEmptyNumberText(const QString& text) {
    if (text.isEmpty()) {
        return false;
    }
    for (QChar c : text) {
        if (!c.isDigit() && c != QLatin1Char('.')) {
            return false;
        }
    }
    return true;
}

} // namespace

// The order of the steps matters: the search row copies the column widths, so these are set first,
// and FillGrid comes last because it needs both the grid and the search edits.
ChannelListView::ChannelListView(QWidget* parent) : RepeaterView(5, parent) {
    auto* layout = new QVBoxLayout(this);
    m_pGrid = new QTableWidget(this);
    m_pGrid->setObjectName(QStringLiteral("1189"));
    m_pGrid->setColumnCount(kColumnCount);
    m_pGrid->setItemDelegate(new CellDelegate(m_pGrid));
    m_pGrid->verticalHeader()->hide();
    m_pGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pGrid->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked |
                             QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    QStringList headers;
    for (int col = 0; col < kColumnCount; ++col) {
        const QString header = kColumns[col].headerKey ? LangText(kColumns[col].headerKey) : QString();
        headers << header;
        // Converts twips to whole pixels, cutting off the fraction: 1150 gives 76. The next step
        // widens the column where the translated header plus 16 pixels needs more room.
        const int pixels = static_cast<int>(kColumns[col].width / 14.936575);
        m_pGrid->setColumnWidth(
            col, std::max(pixels, m_pGrid->horizontalHeader()->fontMetrics().horizontalAdvance(header) + 16));
    }
    m_pGrid->setHorizontalHeaderLabels(headers);
    m_pGrid->setColumnHidden(kRowData, true);
    BuildSearchRow(layout);
    layout->addWidget(m_pGrid, 1);

    auto* buttons = new QHBoxLayout;
    // An entry without a handler works on the selected channel and shares one lambda, which tells
    // delete from set-active by the id 1476.
    const struct {
        int id;
        QString text;
        void (ChannelListView::*handler)();
    } kButtons[] = {
        {1475, LangText("addchn"_key), &ChannelListView::OnAdd},
        {1476, LangText("delchn"_key), nullptr},
        {1472, LangText("setactive"_key), nullptr},
    };
    for (const auto& b : kButtons) {
        auto* button = new QPushButton(b.text, this);
        button->setObjectName(QString::number(b.id));
        buttons->addWidget(button);
        if (b.handler) {
            connect(button, &QPushButton::clicked, this, b.handler);
        } else {
            const bool del = b.id == 1476;
            connect(button, &QPushButton::clicked, this, [this, del] {
                // The slot is looked up at the click, not when the button is made, since rows move
                // with each refill. With no current row, or on the empty placeholder row, it is
                // -1.
                const int slot = SlotOfRow(m_pGrid->currentRow());
                if (slot < 0) {
                    return; // no channel row selected
                }
                if (del) {
                    emit DeleteChannelRequested(slot);
                } else {
                    emit SetActiveChannelRequested(slot);
                }
                // Redraws after the signal so that the table shows the new state. This relies on
                // the receivers having changed the data by the time emit returns.
                FillGrid();
            });
        }
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);
    // Connected before the first fill; m_bFilling keeps that fill from being handled as a series
    // of edits.
    connect(m_pGrid, &QTableWidget::itemChanged, this, &ChannelListView::OnCellChanged);
    FillGrid();
}

ChannelListView::~ChannelListView() {
    // The grid is a child widget, destroyed by the base class only after this class's own members
    // are gone. Cutting its signals first keeps a late itemChanged from reaching OnCellChanged on
    // a half-destroyed view.
    m_pGrid->disconnect(this);
}

QString ChannelListView::Caption() const {
    return LangText("chnset"_key);
}

// With store set, finishes a pending edit and returns false if that edit was refused; otherwise
// reloads the table from the data and returns true. The error text is optional and is filled in
// only on refusal.
bool ChannelListView::Exchange(bool store, QString* error) {
    if (store) {
        // An editor still open hands its text over first, checked as when the user leaves the cell: a move of
        // the current cell closes it.
        m_bRefused = false;
        const QModelIndex current = m_pGrid->currentIndex();
        m_pGrid->setCurrentIndex(QModelIndex());
        m_pGrid->setCurrentIndex(current);
        // Closing the editor runs setModelData, OnCellChanged and, for a bad value, Refuse before
        // setCurrentIndex returns, so the flag cleared above now tells about this one edit.
        if (m_bRefused) {
            if (error) {
                *error = m_strRefused;
            }
            return false; // the user has been told; the channel keeps its stored value
        }
        // Every other cell the user changed was stored as its editor closed.
    } else {
        FillGrid();
    }
    return true;
}

// Gives -1 for a negative row, for the placeholder row with its empty hidden cell and for a slot
// that holds no channel. Callers test for a negative result before they touch the data; a hidden
// text of "9" leads to slot 3.
int ChannelListView::SlotOfRow(int row) const {
    const QTableWidgetItem* data = row >= 0 ? m_pGrid->item(row, kRowData) : nullptr;
    if (!data || data->text().isEmpty()) {
        return -1;
    }
    const int slot = data->text().toInt() - kFirstChannelData;
    const RepeaterChannel* channel = RepeaterFiles::Current().GetChannel(slot);
    return channel && channel->type != kRepeaterChannelEmpty ? slot : -1;
}

// Rebuilds the whole table: fresh items, one row per used slot, then the search filter. It also
// runs on each change of a search text, since rows removed by an earlier filter can only come back
// this way.
void ChannelListView::FillGrid() {
    m_bFilling = true;
    LoadIcons();
    RepeaterData& data = RepeaterFiles::Current();
    // At least one row is made even without channels. FillRow writes into items that must exist
    // already, so the row count has to cover the used slots found below.
    m_pGrid->setRowCount(std::max(1, data.GetChannelCount()));
    for (int row = 0; row < m_pGrid->rowCount(); ++row) {
        for (int col = 0; col < kColumnCount; ++col) {
            // New items replace the old ones, so no flag, icon, font or background of an earlier
            // fill stays behind; the table deletes the items it replaces.
            m_pGrid->setItem(row, col, new QTableWidgetItem);
        }
    }
    int row = 0;
    for (int slot = 0; slot < kRepeaterChannelSlots; ++slot) {
        const RepeaterChannel* channel = data.GetChannel(slot);
        // Empty slots are skipped and the row advances only for used ones: with slots 0 and 2 in
        // use, slot 2 lands in row 1.
        if (channel && channel->type != kRepeaterChannelEmpty) {
            FillRow(row++, slot);
        }
    }
    if (row == 0) {
        // One empty row without a channel: nothing typed there is stored.
        m_pGrid->item(0, kNumber)->setFlags(Qt::ItemIsEnabled);
    } else {
        // Runs after the rows are numbered, so the rows left by a search keep the numbers they
        // have in the full list.
        FilterRows();
    }
    m_bFilling = false;
}

// Writes one channel into an existing row; the slot must hold a channel. FillGrid calls it under
// m_bFilling and OnCellChanged with the grid's signals blocked; without either, each setText would
// start OnCellChanged again.
void ChannelListView::FillRow(int row, int slot) {
    const RepeaterChannel& c = *RepeaterFiles::Current().GetChannel(slot);
    // A value the list offers shows as its item, any other as the number it is (kept until the user chooses).
    const auto listText = [](int column, int value) {
        const QStringList list = ListOf(column);
        return value >= 0 && value < list.size() ? list[value] : QString::number(value);
    };
    // One text per column, in column order. Tones are stored in tenths, so 885 shows as "88.5";
    // DCS codes show as three octal digits, so 19 shows as "023".
    const QStringList texts = {
        QString::number(row + 1),
        c.chn_name,
        Freq(c.send_freq),
        Freq(c.recv_freq),
        listText(kPower, c.pow_level),
        listText(kBandwidth, c.band_width),
        QString::number(c.cc),
        listText(kTxKind, c.css_type_tx),
        QString::asprintf("%.01f", c.ctcss_freq_tx / 10.0),
        QString::asprintf("%03o", static_cast<unsigned>(c.cdcss_code_tx)),
        listText(kRxKind, c.css_type_rx),
        QString::asprintf("%.01f", c.ctcss_freq_rx / 10.0),
        QString::asprintf("%03o", static_cast<unsigned>(c.cdcss_code_rx)),
        listText(kSquelch, c.sql),
        QString::number(slot + kFirstChannelData),
    };
    for (int col = 0; col < kColumnCount; ++col) {
        m_pGrid->item(row, col)->setText(texts[col]);
    }
    QTableWidgetItem* number = m_pGrid->item(row, kNumber);
    number->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    const bool active = slot == RepeaterFiles::Current().GetActiveChannel();
    QFont font = number->font();
    font.setBold(active);
    number->setFont(font);
    number->setIcon(ChannelIcon(c.type, active));
    // Comes last because GreyRow reads the slot and both squelch kinds back from the cells just
    // written.
    GreyRow(row);
}

// Sets which cells can be edited, from the channel type and the squelch kinds. The kinds are taken
// from the cell texts, not from the channel, so the row follows a new choice even before StoreCell
// has saved it.
void ChannelListView::GreyRow(int row) {
    const int slot = SlotOfRow(row);
    const RepeaterChannel* c = slot >= 0 ? RepeaterFiles::Current().GetChannel(slot) : nullptr;
    if (!c) {
        return;
    }
    const int txKind = ListOf(kTxKind).indexOf(m_pGrid->item(row, kTxKind)->text());
    const int rxKind = ListOf(kRxKind).indexOf(m_pGrid->item(row, kRxKind)->text());
    const bool analog = c->type == kRepeaterChannelAnalog;
    const bool digital = c->type == kRepeaterChannelDigital;
    bool grey[kColumnCount] = {};
    grey[kNumber] = true;
    // Bandwidth can be edited only on an analog channel, and not while NorthAmerica() holds. A
    // mixed channel counts as neither analog nor digital here: its bandwidth is grey, its colour
    // code and squelch cells are not.
    grey[kBandwidth] = !analog || RepeaterTexts::NorthAmerica();
    grey[kColourCode] = analog;
    grey[kTxKind] = digital;
    // Kind 1 opens the CTCSS cell and kind 2 or higher the DCS cell, so at most one of the two is
    // editable. Kind 0, or a text the list does not have (-1), greys both.
    grey[kTxCtcss] = digital || txKind != 1;
    grey[kTxDcs] = digital || txKind < 2;
    grey[kRxKind] = digital;
    grey[kRxCtcss] = digital || rxKind != 1;
    grey[kRxDcs] = digital || rxKind < 2;
    grey[kSquelch] = digital;
    for (int col = kName; col < kRowData; ++col) {
        QTableWidgetItem* item = m_pGrid->item(row, col);
        // Changing background or flags also raises itemChanged, which must not be handled as an
        // edit of the cell.
        const QSignalBlocker quiet(m_pGrid);
        item->setBackground(grey[col] ? QBrush(kGrey) : QBrush(Qt::white));
        item->setFlags(grey[col] ? Qt::ItemIsEnabled | Qt::ItemIsSelectable
                                 : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    }
}

// Returns the text the cell should hold, or nothing when the input must be refused. Numbers out of
// range are pulled to the nearest limit instead of being refused; columns without a rule, such as
// the list columns, pass unchanged.
std::optional<QString> ChannelListView::CheckedText(int column, const QString& text) {
    switch (column) {
    case kSendFreq:
    case kRecvFreq: {
        const std::optional<uint32_t> hz =
            NonEmptyNumberText(text) ? RepeaterTexts::HzOfMHz(text) : std::nullopt;
        if (!hz) {
            return std::nullopt;
        }
        const double mhz = *hz / 1e6;
        if (mhz > g_dMaxRxFreq || mhz < g_dMinRxFreq) {
            return QString::asprintf("%.4f", std::clamp(mhz, g_dMinRxFreq, g_dMaxRxFreq));
        }
        // A frequency in range stays as typed, not reformatted, so that digits beyond the fourth
        // decimal still reach StoreCell.
        return text;
    }
    case kColourCode:
        if (!NonEmptyNumberText(text) || text.contains(QLatin1Char('.'))) {
            return std::nullopt;
        }
        // "20" becomes "15". A dot is refused above because toInt fails on such a text and would
        // give 0.
        return QString::number(std::clamp(text.toInt(), 0, 15));
    case kTxCtcss:
    case kRxCtcss:
        if (!NonEmptyNumberText(text)) {
            return std::nullopt;
        }
        // Brings the tone into 67.0 to 254.1 and to one decimal: "50" becomes "67.0" and "300"
        // becomes "254.1".
        return QString::asprintf("%.1f", std::clamp(text.toDouble(), 67.0, 254.1));
    case kTxDcs:
    case kRxDcs: {
        bool ok = false;
        // Read as octal, so an empty text or one with an 8 or 9 fails. "23" becomes "023"; "1000"
        // is 512, above the limit of 511, and becomes "777".
        const int code = text.toInt(&ok, 8);
        if (!ok || code < 0) {
            return std::nullopt;
        }
        return code > 0777 ? QStringLiteral("777") : QString::asprintf("%03o", static_cast<unsigned>(code));
    }
    default:
        return text;
    }
}

// Handles one finished edit: names are checked and stored here, other columns go through
// CheckedText and StoreCell. The checks come before any store, so a refused value never reaches
// the channel.
void ChannelListView::OnCellChanged(QTableWidgetItem* item) {
    if (m_bFilling) {
        return;
    }
    const int row = item->row();
    const int column = item->column();
    const int slot = SlotOfRow(row);
    if (slot < 0) {
        return; // no channel stands behind the row
    }
    RepeaterData& data = RepeaterFiles::Current();
    const RepeaterChannel& channel = *data.GetChannel(slot);
    if (column == kName) {
        const QString name = item->text();
        const int other = name.isEmpty() ? -1 : data.FindChannelByName(name);
        // A match on the channel's own slot is no conflict. An empty name is undone without a
        // message, while a name in use elsewhere, or one RenameChannel turns down, is reported; in
        // each case the stored name comes back.
        if (name.isEmpty() || (other >= 0 && other != slot) || !data.RenameChannel(slot, name)) {
            if (!name.isEmpty()) {
                Refuse(LangText("chnexist"_key));
            }
            const QSignalBlocker quiet(m_pGrid);
            item->setText(channel.chn_name);
            return;
        }
        emit ChannelRenamed(slot, name);
        return;
    }
    const std::optional<QString> checked = CheckedText(column, item->text());
    {
        // The corrected text or the restored row is written into the same grid, which would
        // otherwise call this method again from within itself.
        const QSignalBlocker quiet(m_pGrid);
        if (!checked) {
            // Refused: the cell shows the stored value again and nothing is stored.
            Refuse(LangText("invalid"_key));
            FillRow(row, slot);
            return;
        }
        // The corrected text has to be in the cell before the next steps, because GreyRow and
        // StoreCell read the cell and are not handed the value.
        item->setText(*checked);
    }
    if (column == kTxKind || column == kRxKind) {
        GreyRow(row);
    }
    StoreCell(row, column);
}

void ChannelListView::BuildSearchRow(QVBoxLayout* layout) {
    // One search edit over each data column; a row stays while each of its cells holds its edit's text.
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    auto* label = new QLabel(CBase::GetLangText(90053_txt), this);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFixedWidth(m_pGrid->columnWidth(kNumber));
    row->addWidget(label);
    for (int col = kName; col < kRowData; ++col) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::number(kFirstSearchId + col - kName));
        edit->setFixedWidth(m_pGrid->columnWidth(col));
        // Refills instead of filtering the present rows: after a search text is shortened, rows
        // already removed have to be built anew.
        connect(edit, &QLineEdit::textChanged, this, &ChannelListView::FillGrid);
        row->addWidget(edit);
        m_searchEdits.push_back(edit);
    }
    row->addStretch(1);
    layout->addLayout(row);
    // Keeps the edits lined up with their columns when a column is resized. The edits are stored
    // in column order from kName on, so column minus kName is the index.
    connect(m_pGrid->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this, label](int col, int, int size) {
                if (col == kNumber) {
                    label->setFixedWidth(size);
                } else if (col >= kName && col < kRowData) {
                    m_searchEdits[static_cast<size_t>(col - kName)]->setFixedWidth(size);
                }
            });
}

// Expects a table freshly filled by FillGrid. The rows are passed with all their columns, hidden
// one included, while the first search text belongs to column kName.
void ChannelListView::FilterRows() {
    QStringList search;
    for (const QLineEdit* edit : m_searchEdits) {
        search << edit->text();
    }
    std::vector<QStringList> rows;
    for (int row = 0; row < m_pGrid->rowCount(); ++row) {
        QStringList cells;
        for (int col = 0; col < kColumnCount; ++col) {
            cells << m_pGrid->item(row, col)->text();
        }
        rows.push_back(cells);
    }
    const std::vector<int> remove = GridFind::RowsToRemove(rows, search);
    // Removes from the bottom up, which relies on ascending row numbers: for rows 1 and 3, taking
    // out 1 first would turn row 3 into row 2 and the wrong row would go.
    for (auto it = remove.rbegin(); it != remove.rend(); ++it) {
        m_pGrid->removeRow(*it);
    }
}

// The order of the pictures is a rule ChannelIcon depends on: three normal ones, then the
// highlighted ones in the same order of kinds.
void ChannelListView::LoadIcons() {
    // Normal and highlighted (the current channel) for analog, digital and mixed, from the program folder.
    static const char* const kPictures[] = {"analog_chn_def.ico", "digital_chn_def.ico", "mix_chn_def.ico",
                                            "analog_chn_hl.ico",  "digital_chn_hl.ico",  "mix_chn_hl.ico"};
    for (size_t i = 0; i < m_icons.size(); ++i) {
        m_icons[i] = QIcon(g_strAppDir + QStringLiteral("/pic/") + QLatin1String(kPictures[i]));
    }
}

// Highlighted icons lie three places after the normal ones: an active mixed channel gets 2 + 3 =
// 5, "mix_chn_hl.ico". A kind that is neither digital nor mixed gets the analog icon.
QIcon ChannelListView::ChannelIcon(uint8_t kind, bool active) const {
    const size_t index = kind == kRepeaterChannelDigital ? 1 : kind == kRepeaterChannelMixed ? 2 : 0;
    return m_icons[active ? index + 3 : index];
}

// Notes the refusal as well as showing it, so that Exchange can report an edit that failed while
// it was closing the editor.
void ChannelListView::Refuse(const QString& message) {
    m_bRefused = true;
    m_strRefused = message;
    Prompt::MessageBox(this, message);
}

// Copies the channel, changes the one field that belongs to the column and hands the copy back
// with that field's key. It expects a cell text that CheckedText has already passed.
void ChannelListView::StoreCell(int row, int column) {
    const int slot = SlotOfRow(row);
    if (slot < 0) {
        return;
    }
    RepeaterData& data = RepeaterFiles::Current();
    RepeaterChannel c = *data.GetChannel(slot);
    const QString text = m_pGrid->item(row, column)->text();
    // A frequency cell shows four decimals: a text the user did not change leaves the stored frequency as it
    // is; a changed one is read exactly, to the Hz.
    const auto hz = [&text](uint32_t& field) {
        // A stored 439412512 Hz shows as "439.4125"; reading that text back would lose the last 12
        // Hz.
        if (text == Freq(field)) {
            return false;
        }
        const std::optional<uint32_t> value = RepeaterTexts::HzOfMHz(text);
        if (value) {
            field = *value;
        }
        return value.has_value();
    };
    // A list cell stores the index of its item; a text no item has (a value shown as its number) nothing.
    const auto index = [&text, column](auto& field) {
        const int at = static_cast<int>(ListOf(column).indexOf(text));
        if (at >= 0) {
            field = static_cast<std::remove_reference_t<decltype(field)>>(at);
        }
        return at >= 0;
    };
    const auto tenths = [&text](uint16_t& field) {
        // The cast cuts off decimals, so the small addition lifts a product that floating point
        // leaves just under a whole number, such as 884.9999999, to the intended 885.
        field = static_cast<uint16_t>(text.toDouble() * 10.0 + 1e-6);
        return true;
    };
    const auto octal = [&text](uint16_t& field) {
        // The reverse of the three-digit octal display: "023" is stored as 19. The clamp keeps the
        // code within 0 to 511.
        field = static_cast<uint16_t>(std::clamp(text.toInt(nullptr, 8), 0, 0777));
        return true;
    };
    bool stored = false;
    const char* key = nullptr;
    switch (column) {
    case kSendFreq:
        key = "send_freq";
        stored = hz(c.send_freq);
        break;
    case kRecvFreq:
        key = "recv_freq";
        stored = hz(c.recv_freq);
        break;
    case kPower:
        key = "pow_level";
        stored = index(c.pow_level);
        break;
    case kBandwidth:
        key = "band_width";
        stored = index(c.band_width);
        break;
    case kColourCode:
        key = "cc";
        c.cc = static_cast<uint8_t>(std::clamp(text.toInt(), 0, 15));
        stored = true;
        break;
    case kTxKind:
        key = "css_type_tx";
        stored = index(c.css_type_tx);
        break;
    case kTxCtcss:
        key = "ctcss_freq_tx";
        stored = tenths(c.ctcss_freq_tx);
        break;
    case kTxDcs:
        key = "cdcss_code_tx";
        stored = octal(c.cdcss_code_tx);
        break;
    case kRxKind:
        key = "css_type_rx";
        stored = index(c.css_type_rx);
        break;
    case kRxCtcss:
        key = "ctcss_freq_rx";
        stored = tenths(c.ctcss_freq_rx);
        break;
    case kRxDcs:
        key = "cdcss_code_rx";
        stored = octal(c.cdcss_code_rx);
        break;
    case kSquelch:
        key = "sql";
        stored = index(c.sql);
        break;
    default:
        break;
    }
    // Columns without a case leave the flag unset, as do an unchanged frequency and a text its
    // list does not have, so SetChannel is not called for them. Each case that can set the flag
    // also sets the key.
    if (stored) {
        data.SetChannel(c, slot, {key});
    }
}

// Offers the three channel types in a menu at the mouse pointer. The menu lives on the stack,
// which works because exec returns only once it has closed; closing it without a choice emits
// nothing.
void ChannelListView::OnAdd() {
    QMenu menu(this);
    const struct {
        int id;
        LangKey key;
        int kind;
    } kEntries[] = {{33785, "analogchn"_key, kRepeaterChannelAnalog},
                    {33786, "digitalchn"_key, kRepeaterChannelDigital},
                    {33787, "mixedchn"_key, kRepeaterChannelMixed}};
    for (const auto& e : kEntries) {
        QAction* action = menu.addAction(LangText(e.key));
        action->setObjectName(QString::number(e.id));
        const int kind = e.kind;
        connect(action, &QAction::triggered, this, [this, kind] {
            // The new channel is made by whoever receives the signal; the refill afterwards shows
            // it, provided the active search texts match it.
            emit AddChannelRequested(kind);
            FillGrid();
        });
    }
    menu.exec(QCursor::pos());
}
