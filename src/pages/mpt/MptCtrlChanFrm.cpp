/*
 * Edits a table of 128 control channel records through a grid that works on a copy. Loaded brings
 * the records into the grid's text and into m_kinds, clicks open an edit or a list over a cell,
 * and the two handlers put accepted input back into both. The image changes only at Saving, when
 * StoreGrid builds the whole table anew and copies it over the old one. Grid text and m_kinds must
 * therefore change together, since a record is stored from the channel text and the kind byte.
 */
#include "pages/mpt/MptCtrlChanFrm.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/MptRecords.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/MSHFlexGrid.h"
#include "common/controls/UfAppUi.h"
#include "ui/GridCellEditor.h"
#include "ui/GridColumns.h"
#include "ui/PageForm.h"

#include <QComboBox>
#include <QVBoxLayout>

#include <cstring>

namespace {

constexpr int kRecords = 128;
constexpr int kRowTwips = 320;
// Records with a channel of 1024 or more show as empty rows. An erased record reads 65535 and so
// falls among them.
constexpr int kShownBelow = 1024;
constexpr uint8_t kDedicated = 1;
constexpr uint8_t kNonDedicated = 0;
// The same value as an erased byte, so a row without a known kind is stored as erased in that
// byte.
constexpr uint8_t kNoKind = 0xFF;

MPT_CONTROL_CHANNEL_INFO& Record(int i) {
    return *g_pMachineData->At<MPT_CONTROL_CHANNEL_INFO>(
        MPT_CONTROL_CHANNEL_TABLE.Record(static_cast<size_t>(i)));
}
QString KindText(uint8_t kind) {
    if (kind == kDedicated) {
        return CUfApp::GetLangText(7055_txt);
    }
    return kind == kNonDedicated ? CUfApp::GetLangText(7056_txt) : QString();
}

} // namespace

CMptCtrlChanFrm::CMptCtrlChanFrm() : CFieldPage(7051_txt, 0, {MPT_CONTROL_CHANNEL_TABLE}) {
    CPageForm form(this);
    m_kinds.fill(kNoKind);
    m_pGrid = new CMSHFlexGrid(this);
    m_pGrid->setObjectName(QString::number(kGrid));
    m_pGrid->setMinimumHeight(300);
    qobject_cast<QVBoxLayout*>(layout())->addWidget(m_pGrid, 1);
    m_pEditor = new CGridCellEditor(m_pGrid, kEdit, kList);
    form.Buttons(kClose);
    connect(m_pGrid, &CMSHFlexGrid::Click, this, &CMptCtrlChanFrm::OnGridClick);
    connect(m_pEditor, &CGridCellEditor::EditLeft, this, &CMptCtrlChanFrm::OnEditKillFocus);
    connect(m_pEditor, &CGridCellEditor::ListChosen, this, &CMptCtrlChanFrm::OnListActivated);
}

void CMptCtrlChanFrm::PageRules(PageStep step) {
    switch (step) {
    case PageStep::Init:
        SetupGrid();
        break;
    case PageStep::Loaded:
        m_pEditor->Close();
        LoadGrid();
        break;
    case PageStep::Saving:
        // An edit still open is taken over first, because StoreGrid reads only the grid's text and
        // m_kinds.
        m_pEditor->CommitOpen();
        StoreGrid();
        break;
    case PageStep::Saved:
        break;
    }
}

void CMptCtrlChanFrm::SetupGrid() {
    m_pGrid->SetRows(kRecords + 1);
    SetGridColumns(m_pGrid, {1000, 1000, 1400}, {7052_txt, 7053_txt, 7054_txt});
    for (int row = 0; row <= kRecords; ++row) {
        m_pGrid->SetRowHeight(row, kRowTwips);
        if (row > 0) {
            m_pGrid->SetTextMatrix(row, 0, QString::number(row));
        }
    }
}

void CMptCtrlChanFrm::LoadGrid() {
    if (!g_pMachineData) {
        return;
    }
    for (int i = 0; i < kRecords; ++i) {
        const MPT_CONTROL_CHANNEL_INFO& r = Record(i);
        const bool shown = r.channel < kShownBelow;
        m_pGrid->SetTextMatrix(i + 1, kChannel, shown ? QString::number(r.channel) : QString());
        m_pGrid->SetTextMatrix(i + 1, kKind, shown ? KindText(r.kind) : QString());
        // A kind the page does not know shows empty and is stored erased.
        const bool known = shown && (r.kind == kDedicated || r.kind == kNonDedicated);
        m_kinds[static_cast<size_t>(i)] = known ? r.kind : kNoKind;
    }
}

void CMptCtrlChanFrm::StoreGrid() {
    if (!g_pMachineData) {
        return;
    }
    // The new table grows beside the image, all bytes erased at first. Record() thus still gives
    // the old reserved bytes while the loop runs, and the image is replaced in one copy at the
    // end.
    std::vector<uint8_t> table(MPT_CONTROL_CHANNEL_TABLE.size, 0xFF);
    for (int row = 1; row <= kRecords; ++row) {
        const QString channel = m_pGrid->GetTextMatrix(row, kChannel);
        if (channel.isEmpty()) {
            continue; // an erased record keeps its place
        }
        // Grid row 1 is record 0, so row 5 is written to record 4 even when the rows above it are
        // empty.
        auto* r = reinterpret_cast<MPT_CONTROL_CHANNEL_INFO*>(table.data()) + (row - 1);
        r->channel = static_cast<uint16_t>(channel.toInt());
        r->kind = m_kinds[static_cast<size_t>(row - 1)];
        r->reserved = Record(row - 1).reserved; // not the page's: kept as it is
    }
    std::memcpy(g_pMachineData->Area(MPT_CONTROL_CHANNEL_TABLE), table.data(), table.size());
    m_pEditor->Close();
}

void CMptCtrlChanFrm::OnGridClick() {
    const int row = m_pGrid->GetRow();
    int col = m_pGrid->GetCol();
    m_pEditor->Close();
    if (row < 1 || col < 1) {
        return;
    }
    if (m_pGrid->GetTextMatrix(row, kChannel).isEmpty()) {
        col = kChannel; // a kind is chosen only for a row that has a channel
    }
    if (col == kKind) {
        m_pEditor->OpenList(
            row, col,
            {{CUfApp::GetLangText(7055_txt), kDedicated}, {CUfApp::GetLangText(7056_txt), kNonDedicated}},
            m_kinds[static_cast<size_t>(row - 1)]);
        return;
    }
    m_pEditor->OpenEdit(row, col, m_pGrid->GetTextMatrix(row, col), 4, QStringLiteral("0123456789"));
}

void CMptCtrlChanFrm::OnEditKillFocus() {
    int row = 0;
    int col = 0;
    QString text;
    // The column is tested before TakeEdit, so text is taken for the channel column only.
    if (!g_pMachineData || m_pEditor->Col() != kChannel || !m_pEditor->TakeEdit(row, col, text)) {
        return;
    }
    // The limit is read from the image at each check, so a change made on the hunt page counts at
    // once. With a last channel of 100, 100 is accepted and 101 refused. Empty text counts as 0
    // and passes, which is how a row is cleared.
    const int last = g_pMachineData->At<MPT_HUNT_INFO>(MPT_HUNT_SETTINGS.offset)->lastChannel;
    if (text.toInt() > last) {
        CUfAppUi::ShowMessage(CUfApp::GetLangText(7263_txt)); // the cell keeps its old value
        return;
    }
    // An unchanged number must stop here, or the lines below would set a dedicated channel back to
    // non-dedicated.
    if (text == m_pGrid->GetTextMatrix(row, kChannel)) {
        return;
    }
    m_pGrid->SetTextMatrix(row, kChannel, text);
    // A new channel starts as non-dedicated, and a cleared one loses its kind. Caption and byte
    // are set as a pair.
    m_pGrid->SetTextMatrix(row, kKind, text.isEmpty() ? QString() : CUfApp::GetLangText(7056_txt));
    m_kinds[static_cast<size_t>(row - 1)] = text.isEmpty() ? kNoKind : kNonDedicated;
}

void CMptCtrlChanFrm::OnListActivated(int item) {
    const int row = m_pEditor->Row();
    // Row 0 has no entry in m_kinds; the index row - 1 would lie outside the array.
    if (row == 0 || m_pEditor->Col() != kKind || item < 0) {
        return;
    }
    m_pGrid->SetTextMatrix(row, kKind, m_pEditor->List()->itemText(item));
    // The item's data carries the kind byte, so the stored value does not depend on the caption's
    // language.
    m_kinds[static_cast<size_t>(row - 1)] = static_cast<uint8_t>(m_pEditor->List()->itemData(item).toInt());
    m_pEditor->Close();
}
