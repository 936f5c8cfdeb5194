#include "pages/digital/DigitalQuickTextMsgFrm.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/rules/DmrMessageRules.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/MSHFlexGrid.h"
#include "common/controls/SubEdit.h"
#include "ui/PageForm.h"

#include <QVBoxLayout>

namespace {

constexpr int kRowTwips = 320;
constexpr int kCentred = 4;
constexpr int kMaxChars = 70;

} // namespace

CDigitalQuickTextMsgFrm::CDigitalQuickTextMsgFrm() : CFieldPage(1665_txt, 92014_txt, {DMR_QUICK_TEXT_TABLE}) {
    CPageForm form(this);
    m_pGrid = new CMSHFlexGrid(this);
    m_pGrid->setObjectName(QString::number(kGrid));
    m_pGrid->setMinimumHeight(240);
    qobject_cast<QVBoxLayout*>(layout())->addWidget(m_pGrid);
    m_pEdit = new CSubEdit(m_pGrid->viewport());
    m_pEdit->setObjectName(QString::number(kEdit));
    m_pEdit->hide();
    form.Buttons(kOk, 90008_txt);
    connect(m_pGrid, &CMSHFlexGrid::Click, this, &CDigitalQuickTextMsgFrm::OnGridClick);
    connect(m_pEdit, &CSubEdit::KillFocus, this, &CDigitalQuickTextMsgFrm::OnEditKillFocus);
}

bool CDigitalQuickTextMsgFrm::ShowsAnyOf(const CAreaSet& areas) const {
    return areas.Overlaps(DMR_QUICK_TEXT_TABLE.offset, DMR_QUICK_TEXT_TABLE.size);
}

void CDigitalQuickTextMsgFrm::PageRules(PageStep step) {
    if (step == PageStep::Init) {
        SetupGrid();
    } else if (step == PageStep::Loaded) {
        HideEdit();
        FillGrid();
    } else if (step == PageStep::Saving) {
        OnEditKillFocus();
    }
}

void CDigitalQuickTextMsgFrm::SetupGrid() {
    m_pGrid->SetCols(2);
    m_pGrid->SetRows(tablerules::kQuickTexts + 1);
    const int widths[] = {500, 7000};
    const int headers[] = {90030_txt, 3801_txt};
    for (int c = 0; c < 2; ++c) {
        m_pGrid->SetColWidth(c, widths[c]);
        m_pGrid->SetTextMatrix(0, c, CUfApp::GetLangText(headers[c]));
        m_pGrid->SetColAlignment(c, kCentred);
        m_pGrid->SetFixedAlignment(c, kCentred);
    }
    for (int row = 0; row <= tablerules::kQuickTexts; ++row) {
        m_pGrid->SetRowHeight(row, kRowTwips);
        if (row > 0) {
            m_pGrid->SetTextMatrix(row, 0, QString::number(row));
        }
    }
}

void CDigitalQuickTextMsgFrm::FillGrid() {
    if (!g_pMachineData) {
        return;
    }
    for (int n = 1; n <= tablerules::kQuickTexts; ++n) {
        m_pGrid->SetTextMatrix(n, kText, tablerules::QuickText(*g_pMachineData, n));
    }
}

void CDigitalQuickTextMsgFrm::HideEdit() {
    m_pEdit->hide();
    m_nEditRow = 0;
}

void CDigitalQuickTextMsgFrm::OnGridClick() {
    const int row = m_pGrid->GetRow();
    if (row < 1 || row > tablerules::kQuickTexts || m_pGrid->GetCol() != kText || !g_pMachineData) {
        HideEdit();
        return;
    }
    m_nEditRow = row;
    m_pEdit->setMaxLength(kMaxChars);
    m_pEdit->setText(m_pGrid->GetTextMatrix(row, kText));
    m_pEdit->setGeometry(m_pGrid->CellRect().translated(-m_pGrid->viewport()->pos()).adjusted(1, 2, -1, -1));
    m_pEdit->show();
    m_pEdit->setFocus();
    m_pEdit->selectAll();
}

void CDigitalQuickTextMsgFrm::OnEditKillFocus() {
    const int row = m_nEditRow;
    if (row == 0 || !g_pMachineData) {
        return;
    }
    const QString text = m_pEdit->text().trimmed();
    HideEdit();
    if (text.isEmpty()) {
        bool anyOther = false;
        for (int n = 1; n <= tablerules::kQuickTexts; ++n) {
            anyOther |= n != row && !m_pGrid->GetTextMatrix(n, kText).isEmpty();
        }
        if (!anyOther) {
            return; // the last quick text stays
        }
    }
    if (text == m_pGrid->GetTextMatrix(row, kText)) {
        return;
    }
    m_pGrid->SetTextMatrix(row, kText, text);
    AreaRefresh::ReloadPagesShowing(tablerules::SetQuickText(*g_pMachineData, row, text), this);
}
