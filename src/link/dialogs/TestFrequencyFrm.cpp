/*
 * Edits the test frequencies in a grid, with one line edit that is moved over the cell being
 * worked on. LoadControls copies the records into m_values and the grid's texts, CommitEdit
 * changes both for a typed value, and SaveControls writes m_values back, not the texts. A non-zero
 * m_nEditRow means the editor is open on that row. Clicks and the Tab key both lead to StartEdit,
 * which commits the previous cell before it moves the editor.
 */
#include "link/dialogs/TestFrequencyFrm.h"

#include "codeplug/AreaMap.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/Channels.h"
#include "codeplug/areas/TestFrequencies.h"
#include "common/Base.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/MSHFlexGrid.h"
#include "common/controls/SubEdit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kFrequencyRowTwips = 400;
constexpr double kBandMargin = 10.0;

QString FrequencyText(double mhz) {
    return QString::asprintf("%.6f", mhz);
}

} // namespace

CTestFrequencyFrm::CTestFrequencyFrm() : CSettingsPage(5200_txt, 5200_txt) {
    AddBaselineRange(TEST_FREQUENCY_TABLE.offset, TEST_FREQUENCY_TABLE.size);
    auto* layout = new QVBoxLayout(this);
    m_pGrid = new CMSHFlexGrid(this);
    m_pGrid->setObjectName(QString::number(kGrid));
    m_pGrid->setMinimumSize(220, 260);
    layout->addWidget(m_pGrid);
    m_pEdit = new CSubEdit(m_pGrid->viewport());
    m_pEdit->setObjectName(QString::number(kEdit));
    m_pEdit->hide();
    auto* buttons = new QHBoxLayout;
    for (int id : {kOk, kCancel}) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::number(id));
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    Ctrl<QPushButton>(kCancel)->hide();
    BindCloseButton(kOk);
    BindCloseButton(kCancel);
    connect(m_pGrid, &CMSHFlexGrid::Click, this, &CTestFrequencyFrm::OnGridClick);
    connect(m_pEdit, &CSubEdit::KillFocus, this, &CTestFrequencyFrm::CommitEdit);
    m_pGrid->HandleEditorKeys(m_pEdit, [this] { HideEditor(); });
    m_pGrid->installEventFilter(this);
    m_pEdit->installEventFilter(this);
}

// For a band of 400 to 470, 385 becomes 400 and 485 becomes 470, while 395 stays as typed because
// it lies within the margin. An empty text gives 0 without the band test. An unreadable text also
// starts as 0 but goes through the test, so it becomes the minimum wherever that is above 10.
double CTestFrequencyFrm::CommittedValue(const QString& text, double minimum, double maximum) {
    if (text.isEmpty()) {
        return 0.0;
    }
    bool ok = false;
    double value = text.trimmed().toDouble(&ok);
    if (!ok) {
        value = 0.0;
    }
    if (value < minimum - kBandMargin) {
        return minimum;
    }
    if (value > maximum + kBandMargin) {
        return maximum;
    }
    return value;
}

void CTestFrequencyFrm::InitControls() {
    Ctrl<QPushButton>(kOk)->setText(CBase::GetLangText(90008_txt));
    Ctrl<QPushButton>(kCancel)->setText(CBase::GetLangText(90001_txt));
    m_pGrid->SetRows(kRows + 1);
    m_pGrid->SetCols(3);
    const int widths[] = {500, 1200, 1200};
    const int headers[] = {90030_txt, 4806_txt, 4807_txt};
    for (int c = 0; c < 3; ++c) {
        m_pGrid->SetColWidth(c, widths[c]);
        m_pGrid->SetTextMatrix(0, c, CBase::GetLangText(headers[c]));
        m_pGrid->SetColAlignment(c, CMSHFlexGrid::kCentred);
        m_pGrid->SetFixedAlignment(c, CMSHFlexGrid::kCentred);
    }
    for (int row = 0; row <= kRows; ++row) {
        m_pGrid->SetRowHeight(row, kFrequencyRowTwips);
        if (row > 0) {
            m_pGrid->SetTextMatrix(row, 0, QString::number(row));
        }
    }
}

void CTestFrequencyFrm::LoadControls() {
    // An open edit is dropped, not committed: its text belongs to values that are about to be
    // replaced.
    HideEditor();
    if (!g_pMachineData) {
        return;
    }
    for (int row = 1; row <= kRows; ++row) {
        const CHANNEL_INFO* c = TestChannelRecord(*g_pMachineData, row);
        // Index 0 stays unused, so the column numbers of m_values match those of the grid.
        m_values[row] = {0.0, c->rxFrequency, c->txFrequency};
        m_pGrid->SetTextMatrix(row, 1, FrequencyText(c->rxFrequency));
        m_pGrid->SetTextMatrix(row, 2, FrequencyText(c->txFrequency));
    }
}

void CTestFrequencyFrm::SaveControls() {
    // A cell still being edited is taken in first, or its typed text would be missing from
    // m_values.
    if (m_nEditRow) {
        CommitEdit();
    }
    if (!g_pMachineData) {
        return;
    }
    for (int row = 1; row <= kRows; ++row) {
        for (int number : {row, row + kRows}) {
            CHANNEL_INFO* c = TestChannelRecord(*g_pMachineData, number);
            c->rxFrequency = m_values[row][1];
            c->txFrequency = m_values[row][2];
        }
    }
}

bool CTestFrequencyFrm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && (watched == m_pGrid || watched == m_pEdit)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier) {
            // Row and column are read before CommitEdit, which resets both to 0. Tab goes from row
            // 3, column 2 to row 4, column 1, and from the last cell back to the first; the lower
            // bound of 1 keeps it off the header row.
            int row = m_nEditRow ? m_nEditRow : std::max(1, m_pGrid->GetRow());
            int col = (m_nEditRow ? m_nEditCol : m_pGrid->GetCol()) + 1;
            if (m_nEditRow) {
                CommitEdit();
            }
            if (col > 2) {
                col = 1;
                row = row >= kRows ? 1 : row + 1;
            }
            m_pGrid->SetRow(row);
            m_pGrid->SetCol(col);
            StartEdit(row, col);
            return true;
        }
    }
    return CSettingsPage::eventFilter(watched, event);
}

void CTestFrequencyFrm::OnGridClick() {
    const int row = m_pGrid->GetRow();
    const int col = m_pGrid->GetCol();
    if (row < 1 || col < 1) {
        HideEditor();
        return;
    }
    StartEdit(row, col);
}

void CTestFrequencyFrm::StartEdit(int row, int col) {
    if (m_nEditRow) {
        CommitEdit();
    }
    if (m_pGrid->GetTextMatrix(row, 1).isEmpty()) {
        col = 1; // the receive frequency first
    }
    m_pGrid->SetRow(row);
    m_pGrid->SetCol(col);
    // The editor is a child of the viewport, so the cell's rectangle is shifted by the viewport's
    // position within the grid.
    const QRect cell = m_pGrid->CellRect().translated(-m_pGrid->viewport()->pos());
    m_pEdit->setGeometry(cell.adjusted(1, 2, -1, -2));
    // Setting the text clears the edit's modified flag, so CommitEdit stores a value only when the
    // user has changed the text.
    m_pEdit->setText(m_pGrid->GetTextMatrix(row, col));
    m_pEdit->selectAll();
    m_pEdit->show();
    m_pEdit->setFocus();
    m_nEditRow = row;
    m_nEditCol = col;
}

void CTestFrequencyFrm::CommitEdit() {
    if (!m_nEditRow) {
        return;
    }
    if (m_pEdit->isModified()) {
        const QString text = FrequencyText(CommittedValue(m_pEdit->text(), g_dMinRxFreq, g_dMaxRxFreq));
        m_values[m_nEditRow][m_nEditCol] = text.toDouble(); // what the cell shows is what is stored
        m_pGrid->SetTextMatrix(m_nEditRow, m_nEditCol, text);
    }
    HideEditor();
}

// The row is cleared before the edit is hidden: hiding takes the focus away, and a KillFocus set
// off by that must find row 0 in CommitEdit and return without storing anything.
void CTestFrequencyFrm::HideEditor() {
    m_nEditRow = 0;
    m_nEditCol = 0;
    m_pEdit->hide();
}
