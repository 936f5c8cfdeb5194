/*
 * Edits a table of up to 32 messages in the machine data image through a grid and a cell editor
 * placed on it. Each grid row carries its record number in a zero-width column, so edits and
 * deletions reach the right record even while a search shows just some rows. A finished cell edit
 * is checked, put into the grid and then copied from there into the image; Add and Delete change
 * the image first and rebuild the grid from it. A second area keeps a row number for each record.
 */
#include "pages/mpt/MptStatusMsgFrm.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/MptRecords.h"
#include "codeplug/rules/MptRules.h"
#include "codeplug/rules/RecordNames.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/GridFind.h"
#include "common/controls/MSHFlexGrid.h"
#include "common/controls/UfAppUi.h"
#include "ui/GridCellEditor.h"
#include "ui/GridColumns.h"
#include "ui/PageForm.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kMessages = 32;
constexpr int kTextChars = 35;
constexpr int kRowTwips = 320;

// The reference points straight into the image, so a write through it changes the data at once;
// g_pMachineData must be set before the call.
MPT_STATUS_TABLE_INFO& Table() {
    return *g_pMachineData->At<MPT_STATUS_TABLE_INFO>(MPT_STATUS_MESSAGE_TABLE.offset);
}
// A slot is free when its number lies outside 1..32, which covers both 0 and the 0xFF that
// OnDelete writes.
bool Used(int i) {
    return Table().number[i] >= 1 && Table().number[i] <= kMessages;
}
uint8_t* RowEntry(int i) {
    return g_pMachineData->Area(MPT_STATUS_ROW_ORDER) + 2 * static_cast<size_t>(i);
}
// Stores the row low byte first: row 5 becomes 05 00, and 0xFFFF, the mark of a free record,
// becomes FF FF. Equal bytes are not written again.
void SetRowEntry(int i, unsigned row) {
    uint8_t* p = RowEntry(i);
    const uint8_t lo = static_cast<uint8_t>(row);
    const uint8_t hi = static_cast<uint8_t>(row >> 8);
    if (p[0] != lo || p[1] != hi) {
        p[0] = lo;
        p[1] = hi;
    }
}

} // namespace

CMptStatusMsgFrm::CMptStatusMsgFrm() : CFieldPage(7301_txt, 92015_txt, {MPT_STATUS_MESSAGE_TABLE}) {
    CPageForm form(this);
    auto* main = qobject_cast<QVBoxLayout*>(layout());
    main->addSpacing(30); // the search row
    m_pGrid = new CMSHFlexGrid(this);
    m_pGrid->setObjectName(QString::number(kGrid));
    m_pGrid->setMinimumHeight(300);
    main->addWidget(m_pGrid, 1);
    m_pEditor = new CGridCellEditor(m_pGrid, kEdit);
    auto* buttons = new QHBoxLayout;
    for (const auto& [id, text] : {std::pair{kAdd, 4241_txt}, std::pair{kDelete, 4242_txt}}) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::number(id));
        AddCaption(id, text);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    main->addLayout(buttons);
    form.Buttons(kOk);
    connect(m_pGrid, &CMSHFlexGrid::Click, this, &CMptStatusMsgFrm::OnGridClick);
    connect(m_pEditor, &CGridCellEditor::EditLeft, this, &CMptStatusMsgFrm::OnEditKillFocus);
    connect(Ctrl<QPushButton>(kAdd), &QPushButton::clicked, this, &CMptStatusMsgFrm::OnAdd);
    connect(Ctrl<QPushButton>(kDelete), &QPushButton::clicked, this, &CMptStatusMsgFrm::OnDelete);
}

void CMptStatusMsgFrm::PageRules(PageStep step) {
    switch (step) {
    case PageStep::Init:
        SetupGrid();
        if (layout()) {
            layout()->activate(); // the search row is placed by the grid's final position
        }
        // The search row above the grid: text, status number (empty when 0) and record number of a message.
        m_pFind = new CGridFind(this);
        // The search asks by record index, not by grid row; a free record answers with an empty
        // text in each column.
        m_pFind->AttachGrid(this, m_pGrid, 2, kMessages, [](int position, int column) {
            if (!g_pMachineData || !Used(position)) {
                return QString();
            }
            switch (column) {
            case 0:
                return recordnames::SlotText(Table().text[position], sizeof Table().text[position]);
            case 1:
                return Table().code[position] == 0 ? QString() : QString::number(Table().code[position]);
            default:
                return QString::number(Table().number[position]);
            }
        });
        connect(m_pFind, &CGridFind::SearchChanged, this, &CMptStatusMsgFrm::OnSearchChanged);
        break;
    case PageStep::Loaded:
        m_pEditor->Close();
        FillGrid();
        break;
    case PageStep::Saving:
        m_pEditor->CommitOpen();
        break;
    case PageStep::Saved:
        break;
    }
}

void CMptStatusMsgFrm::OnSearchChanged() {
    m_pEditor->Close();
    if (Filtered()) {
        m_pFind->Refresh();
        return;
    }
    FillGrid();
}

// m_pFind is null until PageStep::Init, which counts as no search, as do texts made of blanks
// alone.
bool CMptStatusMsgFrm::Filtered() const {
    const QStringList texts = m_pFind ? m_pFind->SearchTexts() : QStringList();
    return std::any_of(texts.begin(), texts.end(), [](const QString& t) { return !t.trimmed().isEmpty(); });
}

int CMptStatusMsgFrm::MessageCount() const {
    int count = 0;
    for (int i = 0; i < kMessages; ++i) {
        count += Used(i) ? 1 : 0;
    }
    return count;
}

void CMptStatusMsgFrm::SetupGrid() {
    SetGridColumns(m_pGrid, {500, 7000, 1700, 0}, {90030_txt, 3901_txt, 2051_txt});
}

// Rebuilds the grid from the image, one row per used record in record order. With records 1 and 3
// used the grid gets rows 1 and 2, and with renumber the row list becomes 1, 0xFFFF, 2, then
// 0xFFFF for the rest.
void CMptStatusMsgFrm::FillGrid(bool renumber) {
    if (!g_pMachineData) {
        return;
    }
    const int count = MessageCount();
    m_pGrid->SetRedraw(false);
    // Row 0 is the header, hence one row more than messages. The count and the loop below both go
    // by Used, so the loop fills exactly these rows.
    m_pGrid->SetRows(count + 1);
    int row = 0;
    m_pGrid->SetRowHeight(0, kRowTwips);
    for (int i = 0; i < kMessages; ++i) {
        if (!Used(i)) {
            if (renumber) {
                SetRowEntry(i, 0xFFFF);
            }
            continue;
        }
        ++row;
        if (renumber) {
            SetRowEntry(i, static_cast<unsigned>(row)); // the rows follow the record order
        }
        m_pGrid->SetRowHeight(row, kRowTwips);
        m_pGrid->SetTextMatrix(row, 0, QString::number(row));
        m_pGrid->SetTextMatrix(row, kText, recordnames::SlotText(Table().text[i], sizeof Table().text[i]));
        m_pGrid->SetTextMatrix(row, kNumber, QString::number(Table().code[i]));
        m_pGrid->SetTextMatrix(row, kRecord, QString::number(Table().number[i]));
    }
    m_pGrid->SetRedraw(true);
    Ctrl<QPushButton>(kAdd)->setEnabled(count < kMessages);
    Ctrl<QPushButton>(kDelete)->setEnabled(count > 1);
}

void CMptStatusMsgFrm::OnGridClick() {
    const int row = m_pGrid->GetRow();
    int col = m_pGrid->GetCol();
    m_pEditor->Close();
    if (row < 1 || col < 1 || col > kNumber) {
        return;
    }
    if (m_pGrid->GetTextMatrix(row, col).isEmpty()) {
        col = kText;
    }
    m_pEditor->OpenEdit(row, col, m_pGrid->GetTextMatrix(row, col), col == kText ? kTextChars : 2,
                        col == kText ? QString() : QStringLiteral("0123456789"));
}

// The number a new or repaired message takes: after the number of the row above the current row when there
// is one, else the smallest free number.
int CMptStatusMsgFrm::NextFree(int row, int self) const {
    const int above =
        row > 1 && row < m_pGrid->GetRows() ? m_pGrid->GetTextMatrix(row - 1, kNumber).toInt() : -1;
    return tablerules::NextFreeMptStatusNumber(*g_pMachineData, above, self);
}

void CMptStatusMsgFrm::OnEditKillFocus() {
    int row = 0;
    int col = 0;
    QString text;
    if (!g_pMachineData || !m_pEditor->TakeEdit(row, col, text)) {
        return;
    }
    // The record comes from the zero-width column, since row and record differ once a lower slot
    // is free or a search is active.
    const int record = m_pGrid->GetTextMatrix(row, kRecord).toInt() - 1;
    int message = 0;
    if (text.trimmed().isEmpty()) {
        message = 80052_txt; // the old text stays
        text = m_pGrid->GetTextMatrix(row, col);
    } else if (col == kNumber) {
        const int v = text.toInt();
        bool taken = false;
        for (int i = 0; i < kMessages; ++i) {
            taken = taken || (i != record && Used(i) && Table().code[i] == v);
        }
        // A typed 40 is replaced without a message, a number in use also raises one. If NextFree
        // finds nothing (a negative result), the cell keeps its old number.
        if (v > 31 || taken) {
            const int free = NextFree(row, record);
            text = free >= 0 ? QString::number(free) : m_pGrid->GetTextMatrix(row, col);
            message = taken ? 80053_txt : 0;
        } else {
            // Going through the integer drops leading zeros, so 07 is stored as 7.
            text = QString::number(v);
        }
    }
    if (message != 0 && IsActive()) {
        CUfAppUi::ShowMessage(CUfApp::GetLangText(message));
    }
    // An unchanged cell is not written, so opening and leaving an edit does not mark the data as
    // modified.
    if (text != m_pGrid->GetTextMatrix(row, col)) {
        m_pGrid->SetTextMatrix(row, col, text);
        WriteRow(row);
    }
}

// Copies both cells of the grid row to its record, so they must hold their final values before the
// call. An empty number cell, as the search shows for 0, reads back as 0.
void CMptStatusMsgFrm::WriteRow(int row) {
    const int number = m_pGrid->GetTextMatrix(row, kRecord).toInt();
    if (number < 1 || number > kMessages) {
        return;
    }
    const int i = number - 1;
    tablerules::SetMptText(Table().text[i], sizeof Table().text[i],
                           m_pGrid->GetTextMatrix(row, kText).left(kTextChars),
                           TextFiller(MPT_STATUS_MESSAGE_TABLE));
    Table().code[i] = static_cast<uint8_t>(m_pGrid->GetTextMatrix(row, kNumber).toInt());
    Table().number[i] = static_cast<uint8_t>(number);
    SetRowEntry(i, static_cast<unsigned>(row));
    g_bDataModified = 1;
}

void CMptStatusMsgFrm::OnAdd() {
    m_pEditor->Close();
    int record = -1;
    // Takes the lowest free slot: with records 1 and 3 used, index 1 is chosen and becomes record
    // 2.
    for (int i = 0; i < kMessages && record < 0; ++i) {
        record = Used(i) ? -1 : i;
    }
    if (record < 0) {
        CUfAppUi::ShowMessage(CUfApp::GetLangText(3605_txt));
        return;
    }
    // Asked before FillGrid, because the answer depends on the grid's current row and the number
    // above it.
    const int code = NextFree(m_pGrid->GetRow(), -1);
    std::memset(Table().text[record], 0, sizeof Table().text[record]);
    tablerules::SetMptText(Table().text[record], sizeof Table().text[record],
                           QStringLiteral("%1 %2").arg(CUfApp::GetLangText(3909_txt)).arg(record + 1),
                           TextFiller(MPT_STATUS_MESSAGE_TABLE));
    // A negative result is stored as 0; the bare cast would turn -1 into 255.
    Table().code[record] = static_cast<uint8_t>(std::max(code, 0));
    Table().number[record] = static_cast<uint8_t>(record + 1);
    g_bDataModified = 1;
    FillGrid(true);
    for (int row = 1; row < m_pGrid->GetRows(); ++row) {
        if (m_pGrid->GetTextMatrix(row, kRecord).toInt() == record + 1) {
            m_pGrid->SetRow(row);
            // item() counts rows without the header, so grid row 5 is item row 4.
            m_pGrid->scrollToItem(m_pGrid->item(row - 1, 0));
        }
    }
}

// Deletes the message of the selected row, also while the search shows only some of them; the last message
// of the table stays.
void CMptStatusMsgFrm::OnDelete() {
    const int row = m_pGrid->GetRow();
    // MessageCount looks at the table, not the grid, so a search that shows a single row does not
    // block its deletion.
    if (row < 1 || row >= m_pGrid->GetRows() || !g_pMachineData || MessageCount() <= 1) {
        return;
    }
    m_pEditor->Close();
    const int number = m_pGrid->GetTextMatrix(row, kRecord).toInt();
    if (number >= 1 && number <= kMessages) {
        const int i = number - 1;
        std::memset(Table().text[i], 0, sizeof Table().text[i]);
        Table().code[i] = 0xFF;
        Table().number[i] = 0xFF;
        g_bDataModified = 1;
    }
    // The full rebuild comes first because it renumbers the row list over all records; only then
    // may the search narrow the grid again.
    FillGrid(true);
    if (Filtered()) {
        m_pFind->Refresh(); // the search goes on showing what it finds
    }
    // When the bottom row was deleted the selection moves up: row 5 of 5 gives row 4.
    m_pGrid->SetRow(std::min(row, m_pGrid->GetRows() - 1));
}
