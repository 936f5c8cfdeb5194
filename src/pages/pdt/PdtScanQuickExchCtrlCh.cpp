/*
 * Edits a fixed list of 32 channel entries in a grid with one floating cell editor. A click first
 * commits the open edit and then opens the editor on the new cell; leaving the editor or saving
 * the page commits too. Commit takes the text, applies the rules of its column to the record in
 * the machine data and redraws the row through CellText. A channel of 0xFFFF marks an empty entry,
 * whose other columns cannot be edited until the channel is set.
 */
#include "pages/pdt/PdtScanQuickExchCtrlCh.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/PdtChannelRecords.h"
#include "codeplug/rules/RecordNames.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/MSHFlexGrid.h"
#include "ui/AreaViewer.h"
#include "ui/GridCellEditor.h"
#include "ui/GridColumns.h"
#include "ui/PageForm.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace {

using R = PDT_QUICK_SWITCH_INFO;
using F = CPdtScanQuickExchCtrlCh;

constexpr int kEntries = 32;
constexpr uint16_t kEmpty = 0xFFFF;
constexpr int kMaxChannel = 3200;
constexpr int kMaxNumber = 999;
constexpr int kMaxCode = 4095;
constexpr int kNameChars = 5;

R& Entry(int index) {
    return *g_pMachineData->At<R>(PDT_QUICK_SWITCH_TABLE.Record(static_cast<size_t>(index)));
}
QString NameOf(const R& r) {
    return recordnames::SlotText(reinterpret_cast<const uint8_t*>(r.name), sizeof r.name);
}
// Up to five characters; the terminator of a five-character name lies in the bytes after the name.
void SetName(R& r, const QString& name) {
    // An empty name stays as 0xFF bytes throughout, which is also how Commit empties an entry.
    std::memset(r.name, 0xFF, sizeof r.name);
    if (!name.isEmpty()) {
        recordnames::SetSlotText(reinterpret_cast<uint8_t*>(r.name), sizeof r.name + 2, name.left(kNameChars),
                                 TextFiller(PDT_QUICK_SWITCH_TABLE));
    }
}

// The cells of an entry: nothing for an empty one; the channel alone while the three-digit number is empty;
// a code of 4096 or more and an empty name show the channel number.
QString CellText(const R& r, int column) {
    // With channel 120 and no number, the row shows 120 in the channel column and nothing in the
    // other three.
    if (r.channel == kEmpty || (column != F::kChannel && r.number == kEmpty)) {
        return {};
    }
    switch (column) {
    case F::kChannel:
        return QString::number(r.channel);
    case F::kNumber:
        return QString::asprintf("%03d", r.number);
    case F::kCode:
        // An unset code of 0xFFFF lies above the limit as well, so it shows the channel number
        // without a test of its own.
        return QString::number(r.code > kMaxCode ? r.channel : r.code);
    case F::kName: {
        const QString name = NameOf(r);
        return name.isEmpty() ? QString::number(r.channel) : name;
    }
    default:
        return {};
    }
}

} // namespace

CPdtScanQuickExchCtrlCh::CPdtScanQuickExchCtrlCh() : CFieldPage(6971_txt, 0, {PDT_QUICK_SWITCH_TABLE}) {
    CPageForm form(this);
    auto* main = qobject_cast<QVBoxLayout*>(layout());
    auto* note = new QLabel(this);
    note->setObjectName(QString::number(kNote));
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: #a00000; font-weight: bold"));
    main->addWidget(note);
    m_pGrid = new CMSHFlexGrid(this);
    m_pGrid->setObjectName(QString::number(kGrid));
    m_pGrid->setMinimumHeight(300);
    main->addWidget(m_pGrid, 1);
    m_pEditor = new CGridCellEditor(m_pGrid, kEdit);
    form.Buttons(kClose, 90008_txt);
    connect(m_pGrid, &CMSHFlexGrid::Click, this, &CPdtScanQuickExchCtrlCh::OnGridClick);
    connect(m_pEditor, &CGridCellEditor::EditLeft, this, &CPdtScanQuickExchCtrlCh::Commit);
}

void CPdtScanQuickExchCtrlCh::PageRules(PageStep step) {
    switch (step) {
    case PageStep::Init:
        PageText::SetCaptions(this, {{kNote, 6699_txt}});
        SetupGrid();
        break;
    case PageStep::Loaded:
        // The editor is closed, not committed, before the refill, since its text was typed against
        // the earlier contents.
        m_pEditor->Close();
        LoadGrid();
        break;
    case PageStep::Saving:
        // Saving can start while a cell is still being edited, so its text is put into the entry
        // first.
        Commit();
        break;
    case PageStep::Saved:
        break;
    }
}

void CPdtScanQuickExchCtrlCh::SetupGrid() {
    m_pGrid->SetRows(kEntries + 1);
    SetGridColumns(m_pGrid, {500, 1800, 1800, 1200, 1800},
                   {6972_txt, 6974_txt, 6973_txt, 6506_txt, 4800_txt});
    m_pGrid->SetRowHeight(0, 320);
    for (int row = 1; row <= kEntries; ++row) {
        m_pGrid->SetRowHeight(row, 300);
        m_pGrid->SetTextMatrix(row, 0, QString::number(row));
    }
}

void CPdtScanQuickExchCtrlCh::LoadGrid() {
    if (!g_pMachineData) {
        return;
    }
    for (int i = 0; i < kEntries; ++i) {
        for (int c = kChannel; c <= kName; ++c) {
            m_pGrid->SetTextMatrix(i + 1, c, CellText(Entry(i), c));
        }
    }
}

void CPdtScanQuickExchCtrlCh::OnGridClick() {
    // The cell is read before Commit, which can change the texts, while the test for an empty
    // entry comes after it and sees the updated row. Clearing a channel and then clicking its code
    // opens the channel column again.
    const int row = m_pGrid->GetRow();
    int col = m_pGrid->GetCol();
    Commit();
    if (row < 1 || col < 1) {
        return;
    }
    if (m_pGrid->GetTextMatrix(row, kChannel).isEmpty()) {
        col = kChannel; // an empty entry starts with its channel number
    }
    // Four digits are accepted even for the three-digit number; Commit then brings 1234 down to
    // 999.
    m_pEditor->OpenEdit(row, col, m_pGrid->GetTextMatrix(row, col), col == kName ? kNameChars : 4,
                        QStringLiteral("0123456789"), QMargins(1, 1, 1, 1));
}

// The editor left (or the grid scrolled): its text goes into the entry by the rules of its column.
void CPdtScanQuickExchCtrlCh::Commit() {
    int row = 0;
    int col = 0;
    QString text;
    if (!g_pMachineData || !m_pEditor->TakeEdit(row, col, text)) {
        return;
    }
    R& r = Entry(row - 1);
    const R before = r;
    // Empty text clears the entry when it comes from the channel column and is ignored in the
    // others.
    if (text.isEmpty()) {
        if (col == kChannel) { // the entry is emptied
            r.channel = kEmpty;
            r.number = kEmpty;
            r.code = kEmpty;
            std::memset(r.name, 0xFF, sizeof r.name);
        }
    } else if (col == kChannel) {
        // This is tested before the channel is overwritten. Typing 120 into an empty entry sets
        // channel, number and code to 120 and the name to the text 120; changing the channel to
        // 130 later leaves those other three as they are.
        const bool wasEmpty = r.channel == kEmpty || r.number == kEmpty;
        const int n = std::clamp(text.toInt(), 1, kMaxChannel);
        r.channel = static_cast<uint16_t>(n);
        if (wasEmpty) { // the empty columns take the channel number
            r.number = static_cast<uint16_t>(n);
            r.code = static_cast<uint16_t>(n);
            SetName(r, QString::number(n));
        }
    } else if (r.channel != kEmpty) {
        if (col == kNumber) {
            r.number = static_cast<uint16_t>(std::clamp(text.toInt(), 1, kMaxNumber));
        } else if (col == kCode) {
            const int code = text.toInt();
            // A code outside 1 to 4095 falls back to the channel, so 0 or 5000 on channel 120
            // stores 120, whereas the number is clamped to its range.
            r.code = static_cast<uint16_t>(code >= 1 && code <= kMaxCode ? code : r.channel);
        } else if (col == kName) {
            SetName(r, text);
        }
    }
    // The whole row is redrawn because a channel edit can fill, blank or change the other cells.
    for (int c = kChannel; c <= kName; ++c) {
        m_pGrid->SetTextMatrix(row, c, CellText(r, c));
    }
    // Retyping the stored number leaves the bytes equal, so no page is reloaded.
    if (std::memcmp(&before, &r, sizeof r) != 0) {
        AreaRefresh::ReloadPagesShowing({PDT_QUICK_SWITCH_TABLE}, this);
    }
}
