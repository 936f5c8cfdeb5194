/*
 * Shows the CPS dial scheme records of the image in a read-only grid of 60 rows, and lets the user
 * change one cell: the first start of the first row. Init builds the grid and Loaded fills it from
 * the image. A click on that cell opens a small list over it, and the choice there has the rule
 * functions rewrite the records in the image, after which the grid is filled again from them.
 * Nothing waits for the page to be saved.
 */
#include "pages/mpt/MptCpsSchemeFrm.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/MptDialSchemes.h"
#include "codeplug/areas/MptRecords.h"
#include "codeplug/rules/MptRules.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/MSHFlexGrid.h"
#include "ui/AreaViewer.h"
#include "ui/FieldTable.h"
#include "ui/PageForm.h"

#include <QComboBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kRows = 60;
constexpr int kRecords = 200;
constexpr int kRowTwips = 320;

// Needs a loaded image. Both callers test g_pMachineData before they come here.
MPT_CPS_DIAL_SCHEME_INFO& Scheme(int i) {
    return *g_pMachineData->At<MPT_CPS_DIAL_SCHEME_INFO>(
        MPT_CPS_DIAL_SCHEME_TABLE.Record(static_cast<size_t>(i)));
}

} // namespace

CMptCpsSchemeFrm::CMptCpsSchemeFrm() : CFieldPage(7320_txt, 0, {MPT_CPS_DIAL_SCHEME_TABLE}) {
    CPageForm form(this);
    m_pGrid = new CMSHFlexGrid(this);
    m_pGrid->setObjectName(QString::number(kGrid));
    m_pGrid->setMinimumHeight(300);
    qobject_cast<QVBoxLayout*>(layout())->addWidget(m_pGrid, 1);
    // The list is a child of the viewport, so it lies over the cells and takes its position in
    // viewport coordinates.
    m_pList = new QComboBox(m_pGrid->viewport());
    m_pList->setObjectName(QString::number(kList));
    m_pList->addItem(QStringLiteral("1"), 1);
    m_pList->addItem(QStringLiteral("2"), 2);
    m_pList->hide();
    form.Buttons(kOk);
    connect(m_pGrid, &CMSHFlexGrid::Click, this, &CMptCpsSchemeFrm::OnGridClick);
    connect(m_pList, &QComboBox::activated, this, &CMptCpsSchemeFrm::OnStartChosen);
    m_pGrid->HandleEditorKeys(m_pList, [this] { m_pList->hide(); });
}

void CMptCpsSchemeFrm::PageRules(PageStep step) {
    if (step == PageStep::Init) {
        SetupGrid();
        Ctrl<QPushButton>(kHelpButton)->setEnabled(false);
    } else if (step == PageStep::Loaded) {
        m_pList->hide();
        FillGrid();
    }
}

void CMptCpsSchemeFrm::SetupGrid() {
    m_pGrid->SetCols(5);
    m_pGrid->SetRows(kRows + 1);
    const int widths[] = {1600, 1920, 1920, 1920, 1920};
    const int headers[] = {7312_txt, 7321_txt, 7322_txt, 7323_txt, 7324_txt};
    for (int c = 0; c < 5; ++c) {
        m_pGrid->SetColWidth(c, widths[c]);
        m_pGrid->SetTextMatrix(0, c, CUfApp::GetLangText(headers[c]));
        m_pGrid->SetColAlignment(c, CMSHFlexGrid::kCentred);
        m_pGrid->SetFixedAlignment(c, CMSHFlexGrid::kCentred);
    }
    for (int row = 0; row <= kRows; ++row) {
        m_pGrid->SetRowHeight(row, kRowTwips);
        if (row > 0) {
            // Row 1 reads 20 and row 60 reads 79 until FillGrid puts a record's own number there.
            m_pGrid->SetTextMatrix(row, 0, QString::number(19 + row));
        }
    }
}

void CMptCpsSchemeFrm::FillGrid() {
    if (!g_pMachineData) {
        return;
    }
    int row = 1;
    for (int i = 0; i < kRecords && row <= kRows; ++i) {
        const MPT_CPS_DIAL_SCHEME_INFO& s = Scheme(i);
        // A record numbered outside 1 to 200 is skipped without using up a row. With records 0 and
        // 2 valid and record 1 erased, grid rows 1 and 2 show records 0 and 2.
        if (s.number < 1 || s.number > kRecords) {
            continue;
        }
        const int fields[] = {s.number, s.start1, s.length1, s.start2, s.length2};
        for (int c = 0; c < 5; ++c) {
            m_pGrid->SetTextMatrix(row, c, QString::number(fields[c]));
        }
        ++row;
    }
}

void CMptCpsSchemeFrm::OnGridClick() {
    if (m_pGrid->GetRow() != 1 || m_pGrid->GetCol() != 1) {
        m_pList->hide();
        return;
    }
    // Another first number shows no item.
    FieldBinding::ShowItem(m_pList, m_pGrid->GetTextMatrix(1, 1).toInt());
    // The shift by the viewport's position turns the cell's rectangle into the coordinates of the
    // list's parent.
    m_pList->setGeometry(m_pGrid->CellRect().translated(-m_pGrid->viewport()->pos()));
    m_pList->show();
    m_pList->setFocus();
}

void CMptCpsSchemeFrm::OnStartChosen(int item) {
    const QString text = m_pList->itemText(item);
    m_pList->hide();
    // Nothing to renumber without a first scheme.
    if (text == m_pGrid->GetTextMatrix(1, 1) || !g_pMachineData || Scheme(0).number < 1 ||
        Scheme(0).number > kRecords) {
        // Choosing the value already shown ends here too, so the image is neither rewritten nor
        // marked as modified.
        return;
    }
    if (text == QLatin1String("1")) {
        // Starting at 1 writes the defaults of the dial rule anew: rule 2 asks for preset 2, any
        // other rule for preset 0. Starting at 2 adjusts the records that are there.
        const int rule = g_pMachineData->At<MPT_PERSONAL_INFO>(MPT_PERSONAL_SETTINGS.offset)->dialRule;
        SetMptCpsSchemeDefaults(*g_pMachineData, rule == 2 ? 2 : 0);
    } else {
        AdjustMptCpsScheme(*g_pMachineData);
    }
    FillGrid();
    g_bDataModified = 1;
}
