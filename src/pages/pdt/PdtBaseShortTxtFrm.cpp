#include "pages/pdt/PdtBaseShortTxtFrm.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/PdtSettings.h"
#include "codeplug/rules/PdtMessageRules.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/MSHFlexGrid.h"
#include "common/controls/SubEdit.h"
#include "ui/PageForm.h"

#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kRowTwips = 320;
constexpr int kCentred = 4;
constexpr int kTexts = tablerules::kPdtQuickTexts;

} // namespace

CPdtBaseShortTxtFrm::CPdtBaseShortTxtFrm()
    : CFieldPage(6517_txt, 0, {tablerules::PdtQuickTextArea(IsPdtQuickTextExLayout())}),
      m_bRegional(IsPdtQuickTextExLayout()) {
    CPageForm form(this);
    m_pGrid = new CMSHFlexGrid(this);
    m_pGrid->setObjectName(QString::number(kGrid));
    m_pGrid->setMinimumHeight(240);
    qobject_cast<QVBoxLayout*>(layout())->addWidget(m_pGrid);
    m_pEdit = new CSubEdit(m_pGrid->viewport());
    m_pEdit->setObjectName(QString::number(kEdit));
    m_pEdit->hide();
    form.Buttons(kClose, 90008_txt);
    connect(m_pGrid, &CMSHFlexGrid::Click, this, &CPdtBaseShortTxtFrm::OnGridClick);
    connect(m_pGrid, &CMSHFlexGrid::Scroll, this, &CPdtBaseShortTxtFrm::OnEditKillFocus);
    connect(m_pEdit, &CSubEdit::KillFocus, this, &CPdtBaseShortTxtFrm::OnEditKillFocus);
}

bool CPdtBaseShortTxtFrm::ShowsAnyOf(const CAreaSet& areas) const {
    const ImageArea& area = tablerules::PdtQuickTextArea(m_bRegional);
    return areas.Overlaps(area.offset, area.size);
}

void CPdtBaseShortTxtFrm::PageRules(PageStep step) {
    if (step == PageStep::Init) {
        SetupGrid();
    } else if (step == PageStep::Loaded) {
        HideEdit();
        FillGrid();
    } else if (step == PageStep::Saving) {
        OnEditKillFocus(); // the text still open in the edit is stored as leaving it would
    }
}

void CPdtBaseShortTxtFrm::SetupGrid() {
    m_pGrid->SetCols(2);
    m_pGrid->SetRows(kTexts + 1);
    const int widths[] = {500, 8500};
    const int headers[] = {90030_txt, 3801_txt};
    for (int c = 0; c < 2; ++c) {
        m_pGrid->SetColWidth(c, widths[c]);
        m_pGrid->SetTextMatrix(0, c, CUfApp::GetLangText(headers[c]));
        m_pGrid->SetColAlignment(c, kCentred);
        m_pGrid->SetFixedAlignment(c, kCentred);
    }
    for (int row = 0; row <= kTexts; ++row) {
        m_pGrid->SetRowHeight(row, kRowTwips);
        if (row > 0) {
            m_pGrid->SetTextMatrix(row, 0, QString::number(row));
        }
    }
}

void CPdtBaseShortTxtFrm::FillGrid() {
    if (!g_pMachineData) {
        return;
    }
    for (int n = 1; n <= kTexts; ++n) {
        m_pGrid->SetTextMatrix(n, kText, tablerules::PdtQuickText(*g_pMachineData, m_bRegional, n));
    }
}

void CPdtBaseShortTxtFrm::HideEdit() {
    m_pEdit->hide();
    m_nEditRow = 0;
}

void CPdtBaseShortTxtFrm::OnGridClick() {
    const int row = m_pGrid->GetRow();
    if (row < 1 || row > kTexts || m_pGrid->GetCol() != kText || !g_pMachineData) {
        HideEdit();
        return;
    }
    m_nEditRow = row;
    const QString text = m_pGrid->GetTextMatrix(row, kText);
    // A longer text from a file is offered whole; only typing stops at the limit.
    m_pEdit->setMaxLength(
        std::max(tablerules::PdtQuickTextTypedChars(m_bRegional), static_cast<int>(text.size())));
    m_pEdit->setText(text);
    m_pEdit->setGeometry(m_pGrid->CellRect().translated(-m_pGrid->viewport()->pos()).adjusted(1, 2, -1, -1));
    m_pEdit->show();
    m_pEdit->setFocus();
    m_pEdit->selectAll();
}

void CPdtBaseShortTxtFrm::OnEditKillFocus() {
    const int row = m_nEditRow;
    if (row == 0 || !g_pMachineData) {
        return;
    }
    const QString text = m_pEdit->text();
    HideEdit();
    if (text.isEmpty()) {
        bool anyOther = false;
        for (int n = 1; n <= kTexts; ++n) {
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
    AreaRefresh::ReloadPagesShowing(tablerules::SetPdtQuickText(*g_pMachineData, m_bRegional, row, text),
                                    this);
}
