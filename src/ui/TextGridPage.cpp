/*
 * Shows a table of texts in a grid and edits them one at a time through a single edit laid over
 * the clicked cell. PageRules ties this to the page's steps: the grid is shaped at Init, filled
 * from the image once loaded, and an open edit is committed when saving. A click records its row
 * in m_nEditRow, which tells CommitEdit where the text belongs. The derived page supplies the
 * reading and storing of a text.
 */
#include "ui/TextGridPage.h"

#include "codeplug/CodeplugGlobals.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/MSHFlexGrid.h"
#include "common/controls/SubEdit.h"
#include "ui/FieldTable.h"
#include "ui/PageForm.h"

#include <QVBoxLayout>

namespace {

constexpr int kTextRowTwips = 320;

} // namespace

CTextGridPage::CTextGridPage(int titleText, int helpText, const Layout& layout)
    : CFieldPage(titleText, helpText, {layout.area}), m_layout(layout) {
    CPageForm form(this);
    m_pGrid = new CMSHFlexGrid(this);
    m_pGrid->setObjectName(QString::number(kGrid));
    m_pGrid->setMinimumHeight(240);
    qobject_cast<QVBoxLayout*>(this->layout())->addWidget(m_pGrid);
    m_pEdit = new CSubEdit(m_pGrid->viewport());
    m_pEdit->setObjectName(QString::number(kEdit));
    m_pEdit->hide();
    form.Buttons(layout.closeButton, 90008_txt);
    connect(m_pGrid, &CMSHFlexGrid::Click, this, &CTextGridPage::OnGridClick);
    connect(m_pEdit, &CSubEdit::KillFocus, this, &CTextGridPage::CommitEdit);
    m_pGrid->HandleEditorKeys(m_pEdit, [this] { HideEdit(); });
}

bool CTextGridPage::ShowsAnyOf(const CAreaSet& areas) const {
    return areas.Overlaps(m_layout.area.offset, m_layout.area.size);
}

void CTextGridPage::PageRules(PageStep step) {
    if (step == PageStep::Init) {
        SetupGrid();
    } else if (step == PageStep::Loaded) {
        HideEdit();
        FillGrid();
    } else if (step == PageStep::Saving) {
        CommitEdit(); // the text still open in the edit is stored as leaving it would
    }
}

void CTextGridPage::SetupGrid() {
    m_pGrid->SetCols(2);
    // Row 0 holds the headers, so 10 texts make 11 rows and text n sits in row n.
    m_pGrid->SetRows(m_layout.texts + 1);
    const int widths[] = {500, m_layout.textTwips};
    const int headers[] = {90030_txt, 3801_txt};
    for (int c = 0; c < 2; ++c) {
        m_pGrid->SetColWidth(c, widths[c]);
        m_pGrid->SetTextMatrix(0, c, CUfApp::GetLangText(headers[c]));
        m_pGrid->SetColAlignment(c, CMSHFlexGrid::kCentred);
        m_pGrid->SetFixedAlignment(c, CMSHFlexGrid::kCentred);
    }
    for (int row = 0; row <= m_layout.texts; ++row) {
        m_pGrid->SetRowHeight(row, kTextRowTwips);
        if (row > 0) {
            m_pGrid->SetTextMatrix(row, 0, QString::number(row));
        }
    }
}

void CTextGridPage::FillGrid() {
    if (!g_pMachineData) {
        return;
    }
    for (int n = 1; n <= m_layout.texts; ++n) {
        m_pGrid->SetTextMatrix(n, kText, StoredText(n));
    }
}

void CTextGridPage::HideEdit() {
    m_pEdit->hide();
    m_nEditRow = 0;
}

void CTextGridPage::OnGridClick() {
    const int row = m_pGrid->GetRow();
    if (row < 1 || row > m_layout.texts || m_pGrid->GetCol() != kText || !g_pMachineData) {
        HideEdit();
        return;
    }
    m_nEditRow = row;
    // The limit is set before the text: setMaxLength would cut a longer text already in the edit.
    m_pEdit->setMaxLength(EditLimit());
    FieldBinding::SetTextFitting(m_pEdit, m_pGrid->GetTextMatrix(row, kText));
    // The edit is a child of the viewport, so the viewport's position is taken off the cell's
    // rectangle; the inset keeps the edit inside the cell's borders.
    m_pEdit->setGeometry(m_pGrid->CellRect().translated(-m_pGrid->viewport()->pos()).adjusted(1, 2, -1, -1));
    m_pEdit->show();
    m_pEdit->setFocus();
    m_pEdit->selectAll();
}

void CTextGridPage::CommitEdit() {
    const int row = m_nEditRow;
    if (row == 0 || !g_pMachineData) {
        return;
    }
    if (!m_pEdit->isModified()) {
        HideEdit(); // a text only passed through keeps its bytes
        return;
    }
    const QString text = Cleaned(m_pEdit->text());
    HideEdit();
    // The other rows are looked up in the grid, not in the image. With the texts "A", "" and "",
    // emptying row 1 returns before the cell or the image is written, so "A" stays.
    if (text.isEmpty()) {
        bool anyOther = false;
        for (int n = 1; n <= m_layout.texts; ++n) {
            anyOther |= n != row && !m_pGrid->GetTextMatrix(n, kText).isEmpty();
        }
        if (!anyOther) {
            return; // the last text stays
        }
    }
    // Compared after Cleaned, so typing that comes down to the shown text stores nothing.
    if (text == m_pGrid->GetTextMatrix(row, kText)) {
        return;
    }
    m_pGrid->SetTextMatrix(row, kText, text);
    // The areas StoreText returns decide which pages reload.
    AreaRefresh::ReloadPagesShowing(StoreText(row, text), this);
}
