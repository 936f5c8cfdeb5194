/*
 * Shows each dial scheme as a grid row and lets the user edit, add and delete schemes. A change
 * takes one path: GridRows turns the rows into a vector, the handler alters that copy, and Store
 * writes the table from it and fills the grid again. A refused change just drops the copy, so
 * there is nothing to undo. The call type travels beside the cells in m_rows, so GridRows is right
 * only while m_rows matches the grid. The width of the numbers comes from g_nMptDialVariant, which
 * has to be set before the checks, the editor limits or Store use it.
 */
#include "pages/mpt/Mpt1343SchemeFrm.h"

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
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kRowTwips = 320;
constexpr int kMostSchemes = 50;
constexpr QRgb kGrey = qRgb(192, 192, 192);

// Variant 0 gives two-digit numbers, every other value three-digit ones. The global is read at
// each call, so the answer counts only after PageStep::Init has copied the variant from the image.
bool TwoDigit() {
    return g_nMptDialVariant == 0;
}
// Follows from call type and number width alone: a group block starts at 90 or 900, an individual
// one at 20 or 200. It is worked out for display and is not part of a SchemeRow.
QString FirstNumber(bool group) {
    return QString::number(group ? (TwoDigit() ? 90 : 900) : (TwoDigit() ? 20 : 200));
}

} // namespace

CMpt1343SchemeFrm::CMpt1343SchemeFrm() : CFieldPage(7311_txt, 0, {MPT1343_DIAL_SCHEME_TABLE}) {
    CPageForm form(this);
    // The page's layout must be a QVBoxLayout at this point: the cast gives null for any other
    // kind, and main is used below without a test.
    auto* main = qobject_cast<QVBoxLayout*>(layout());
    m_pGrid = new CMSHFlexGrid(this);
    m_pGrid->setObjectName(QString::number(kGrid));
    m_pGrid->setMinimumHeight(300);
    main->addWidget(m_pGrid, 1);
    m_pEditor = new CGridCellEditor(m_pGrid, kEdit, kList);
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
    connect(m_pGrid, &CMSHFlexGrid::Click, this, &CMpt1343SchemeFrm::OnGridClick);
    connect(m_pEditor, &CGridCellEditor::EditLeft, this, &CMpt1343SchemeFrm::OnEditKillFocus);
    connect(m_pEditor, &CGridCellEditor::ListChosen, this, &CMpt1343SchemeFrm::OnListActivated);
    connect(Ctrl<QPushButton>(kAdd), &QPushButton::clicked, this, &CMpt1343SchemeFrm::OnAdd);
    connect(Ctrl<QPushButton>(kDelete), &QPushButton::clicked, this, &CMpt1343SchemeFrm::OnDelete);
}

void CMpt1343SchemeFrm::PageRules(PageStep step) {
    switch (step) {
    case PageStep::Init:
        if (g_pMachineData) {
            g_nMptDialVariant = g_pMachineData->At<MPT_PERSONAL_INFO>(MPT_PERSONAL_SETTINGS.offset)->variant;
        }
        SetupGrid();
        break;
    case PageStep::Loaded:
        // The editor belongs to a cell of the old rows, so it closes before FillGrid replaces
        // them.
        m_pEditor->Close();
        FillGrid();
        break;
    case PageStep::Saving:
        // Each accepted change is stored at once; an edit still open is committed as leaving it would.
        m_pEditor->CommitOpen();
        m_pEditor->Close();
        break;
    case PageStep::Saved:
        break;
    }
}

void CMpt1343SchemeFrm::SetupGrid() {
    // The last width is 0 and has no caption: kRecord carries data for the row without taking up
    // space.
    SetGridColumns(m_pGrid, {500, 1600, 1600, 1600, 1600, 0},
                   {90030_txt, 7312_txt, 7313_txt, 7314_txt, 7315_txt});
}

void CMpt1343SchemeFrm::FillGrid() {
    if (!g_pMachineData) {
        return;
    }
    // Renewed together with the cells, because GridRows pairs grid row r with m_rows[r - 1].
    m_rows = tablerules::Mpt1343Schemes(*g_pMachineData);
    const std::vector<tablerules::SchemeRow>& rows = m_rows;
    const int n = static_cast<int>(rows.size());
    m_pGrid->SetRedraw(false);
    m_pGrid->SetRows(n + 1);
    const int savedRow = m_pGrid->GetRow();
    for (int r = 0; r <= n; ++r) {
        m_pGrid->SetRowHeight(r, kRowTwips);
    }
    // The records in use, in table order; column 5 names the record of each row.
    int record = 0;
    for (int r = 1; r <= n; ++r) {
        const tablerules::SchemeRow& s = rows[static_cast<size_t>(r - 1)];
        // The scan goes on where the previous row stopped, so row r gets the r-th record in use.
        // With records 0 and 2 in use and 1 unused, row 1 takes record 0 and row 2 takes record 2.
        // A record counts as used when its number is 1 to 200.
        while (record < 200) {
            const auto* info = g_pMachineData->At<MPT1343_DIAL_SCHEME_INFO>(
                MPT1343_DIAL_SCHEME_TABLE.Record(static_cast<size_t>(record)));
            ++record;
            if (info->number >= 1 && info->number <= 200) {
                m_pGrid->SetTextMatrix(r, kRecord, QString::number(info->number));
                break;
            }
        }
        m_pGrid->SetTextMatrix(r, 0, QString::number(r));
        m_pGrid->SetTextMatrix(r, kFirstFleet, QString::number(s.firstFleet));
        m_pGrid->SetTextMatrix(r, kFirstNumber, FirstNumber(s.group));
        m_pGrid->SetTextMatrix(r, kSize, QString::number(s.size));
        m_pGrid->SetTextMatrix(r, kType, CUfApp::GetLangText(s.group ? 7318_txt : 7317_txt));
        // The colour goes to the current cell, so filling moves the selection from row to row; it
        // is put back after the loop.
        m_pGrid->SetRow(r);
        m_pGrid->SetCol(kFirstNumber);
        m_pGrid->SetCellBackColor(kGrey);
    }
    // The table may have become shorter: a saved row 7 with 5 schemes left becomes row 5. With no
    // schemes only heading row 0 remains.
    m_pGrid->SetRow(n > 0 ? std::clamp(savedRow, 1, n) : 0);
    m_pGrid->SetCol(0);
    m_pGrid->SetRedraw(true);
    Ctrl<QPushButton>(kAdd)->setEnabled(n < 200);
    Ctrl<QPushButton>(kDelete)->setEnabled(n > 1);
}

std::vector<tablerules::SchemeRow> CMpt1343SchemeFrm::GridRows() const {
    std::vector<tablerules::SchemeRow> rows;
    for (int r = 1; r < m_pGrid->GetRows(); ++r) {
        const auto i = static_cast<size_t>(r - 1);
        // First fleet and size come from the cells, the call type from m_rows. A row beyond m_rows
        // counts as a group block.
        rows.push_back({m_pGrid->GetTextMatrix(r, kFirstFleet).toInt(),
                        m_pGrid->GetTextMatrix(r, kSize).toInt(), i >= m_rows.size() || m_rows[i].group});
    }
    return rows;
}

// The table is rewritten from the rows and the grid shown anew from it, so no row keeps a stale record
// number.
void CMpt1343SchemeFrm::Store(const std::vector<tablerules::SchemeRow>& rows) {
    tablerules::StoreMpt1343Schemes(*g_pMachineData, rows, g_nMptDialVariant);
    g_bDataModified = 1;
    FillGrid();
}

void CMpt1343SchemeFrm::OnGridClick() {
    const int row = m_pGrid->GetRow();
    const int col = m_pGrid->GetCol();
    m_pEditor->Close();
    // The heading, the row numbers, the computed first number and the record column cannot be
    // edited.
    if (row < 1 || col < 1 || col == kFirstNumber || col >= kRecord) {
        return;
    }
    if (col == kType) {
        m_pEditor->OpenList(row, col,
                            {{CUfApp::GetLangText(7317_txt), 0}, {CUfApp::GetLangText(7318_txt), 1}},
                            GridRows()[static_cast<size_t>(row - 1)].group ? 1 : 0);
        return;
    }
    // A first fleet takes four digits; a size takes as many as the numbers have, two or three.
    // Only digits can be typed, so the later toInt meets no sign or letter.
    m_pEditor->OpenEdit(row, col, m_pGrid->GetTextMatrix(row, col),
                        col == kFirstFleet ? 4 : (TwoDigit() ? 2 : 3), QStringLiteral("0123456789"));
}

void CMpt1343SchemeFrm::OnEditKillFocus() {
    int row = 0;
    int col = 0;
    QString text;
    // The column is tested before TakeEdit, so an edit in another column is left alone.
    if (!g_pMachineData || (m_pEditor->Col() != kFirstFleet && m_pEditor->Col() != kSize) ||
        !m_pEditor->TakeEdit(row, col, text)) {
        return;
    }
    if (text.isEmpty() || text == m_pGrid->GetTextMatrix(row, col)) {
        return;
    }
    std::vector<tablerules::SchemeRow> rows = GridRows();
    int newSize = 0;
    const int v = text.toInt();
    // A first fleet can change what size fits, so the check also hands back newSize, which is
    // stored with the new fleet below. A typed size leaves the first fleet as it is.
    if (!tablerules::CheckMpt1343Scheme(rows, row - 1, col == kSize, v, g_nMptDialVariant, &newSize)) {
        // The cell keeps its value, and the user learns which values it takes.
        const tablerules::SchemeCellRange range =
            tablerules::Mpt1343SchemeRange(rows, row - 1, col == kSize, g_nMptDialVariant);
        CUfAppUi::ShowMessage(
            CUfApp::GetLangText(range.even ? 98966_txt : 98965_txt).arg(text).arg(range.low).arg(range.high));
        return;
    }
    tablerules::SchemeRow& edited = rows[static_cast<size_t>(row - 1)];
    if (col == kFirstFleet) {
        edited.firstFleet = v;
        edited.size = newSize;
    } else {
        edited.size = v;
    }
    Store(rows);
}

void CMpt1343SchemeFrm::OnListActivated(int item) {
    const int row = m_pEditor->Row();
    if (row == 0 || m_pEditor->Col() != kType || item < 0 || !g_pMachineData) {
        return;
    }
    // Row, column and choice are read while the list is open; only then is it closed.
    const bool group = m_pEditor->List()->itemData(item).toInt() == 1;
    m_pEditor->Close();
    std::vector<tablerules::SchemeRow> rows = GridRows();
    if (group == rows[static_cast<size_t>(row - 1)].group) {
        return;
    }
    rows[static_cast<size_t>(row - 1)].group = group;
    Store(rows);
}

void CMpt1343SchemeFrm::OnAdd() {
    m_pEditor->Close();
    std::vector<tablerules::SchemeRow> rows = GridRows();
    if (rows.size() >= static_cast<size_t>(kMostSchemes)) {
        CUfAppUi::ShowMessage(CUfApp::GetLangText(7319_txt));
        return;
    }
    // A group block: at the end of the range with the three-digit numbers, behind the row above with two.
    tablerules::SchemeRow added{6050, 0, true};
    if (TwoDigit()) {
        // Five fleets behind the last row, but never past 6050: a last block at 2001 gives 2006,
        // one at 6048 gives 6050.
        added.firstFleet = rows.empty() ? 6050 : std::min(rows.back().firstFleet + 5, 6050);
        added.size = 10;
    }
    rows.push_back(added);
    Store(rows);
    // Store has refilled the grid, so the new scheme is its last row. The grid counts the heading
    // as row 0 but item() does not, hence one less in the next line.
    m_pGrid->SetRow(m_pGrid->GetRows() - 1);
    m_pGrid->scrollToItem(m_pGrid->item(m_pGrid->GetRows() - 2, 0));
}

void CMpt1343SchemeFrm::OnDelete() {
    const int row = m_pGrid->GetRow();
    std::vector<tablerules::SchemeRow> rows = GridRows();
    if (row <= 1 || row >= m_pGrid->GetRows() || rows.size() <= 1) {
        return; // row 1 and the only scheme stay
    }
    m_pEditor->Close();
    // Asked before the row is erased and again afterwards: only a deletion that turns yes into no
    // is refused. If no block began at the own fleet beforehand, deleting is not held up.
    const bool ownFleetBegun = tablerules::OwnFleetBeginsABlock(*g_pMachineData, rows);
    rows.erase(rows.begin() + (row - 1));
    // The block the radio's own individual fleet begins stays while no other block begins it.
    if (ownFleetBegun && !tablerules::OwnFleetBeginsABlock(*g_pMachineData, rows)) {
        CUfAppUi::ShowMessage(CUfApp::GetLangText(81200_txt));
        return;
    }
    Store(rows);
    // The same row number now shows the following scheme; after deleting the last row, the new
    // last row is selected.
    m_pGrid->SetRow(std::min(row, m_pGrid->GetRows() - 1));
}
