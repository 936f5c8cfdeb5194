/*
 * Shows a tuning table and its test frequencies in two grids and moves the values between grid,
 * data file and radio. m_table holds the values as words and the grids hold them as text: the Show
 * methods copy table to grid, the Take methods copy back just before a save or a write. m_points
 * gives the layout of the two per-MHz blocks, so it has to be set before the grid is laid out or
 * filled. A radio exchange runs on a worker thread with its own copy of the table and comes back
 * through m_mailbox to OnTransferFinished. Unsaved changes are found by comparing the grids' texts
 * with those kept in m_written.
 */
#include "link/dialogs/TunningGridDlg.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/ModelChecks.h"
#include "codeplug/areas/Channels.h"
#include "codeplug/areas/TestFrequencies.h"
#include "common/Base.h"
#include "common/Globals.h"
#include "common/WriteFailureText.h"
#include "common/controls/MSHFlexGrid.h"
#include "common/controls/PromptService.h"
#include "common/controls/SubEdit.h"
#include "common/controls/UfAppUi.h"
#include "link/RadioDiskPath.h"
#include "link/RadioLink.h"
#include "platform/RegularFile.h"
#include "platform/SafeWrite.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr int kTuningRowTwips = 320;
// Grid row 0 holds the captions and the main rows follow from 1, so with 24 main rows the first
// block starts at row 25.
constexpr int kFirstBlockRow = CTuningTable::kMainRows + 1;
const QString kFilter = QStringLiteral("Data File (*.bat)|*.bat|");

// Models whose third adjust row does not apply.
bool HidesRowThree(const QString& model) {
    // The whole name has to match, case included; a longer name that merely begins with one of
    // these does not count.
    for (const char* m : {"XR410", "XR420", "XR620", "NB305D", "VKP2160", "VLP2160"}) {
        if (model == QLatin1String(m)) {
            return true;
        }
    }
    return false;
}

// A band as the refusal of a write names it: its edges and point count, or the count alone.
QString BandText(int lowMhz, int highMhz, int points) {
    // Both edges zero mark a band that came from a data file, as OnOpen sets it; then there is
    // just the point count to name.
    if (lowMhz == 0 && highMhz == 0) {
        return CBase::GetLangText(81252_txt).arg(points);
    }
    return CBase::GetLangText(81251_txt).arg(lowMhz).arg(highMhz).arg(points);
}

} // namespace

// Builds the widgets, wires them, then sets the starting state. MarkWritten comes last so that the
// texts put into the grids here do not count as changes by the user.
CTunningGridDlg::CTunningGridDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("189"));
    auto* layout = new QVBoxLayout(this);
    m_pFreqGrid = new CMSHFlexGrid(this);
    // Object names are the numeric ids of the header's enum; findChild looks the boxes and buttons
    // up by them later, so a name and its id must stay in step.
    m_pFreqGrid->setObjectName(QString::number(kFrequencyGrid));
    m_pFreqGrid->setMinimumHeight(90);
    m_pFreqGrid->setMaximumHeight(110);
    auto* boxes = new QHBoxLayout;
    for (int id : {kFrequencyBox, kTuningBox}) {
        auto* box = new QCheckBox(this);
        box->setObjectName(QString::number(id));
        boxes->addWidget(box);
    }
    boxes->addStretch();
    layout->addLayout(boxes);
    layout->addWidget(m_pFreqGrid);
    m_pGrid = new CMSHFlexGrid(this);
    m_pGrid->setObjectName(QString::number(kTuningGrid));
    m_pGrid->setMinimumHeight(200);
    layout->addWidget(m_pGrid, 1);
    m_pWait = new QLabel(this);
    m_pWait->setObjectName(QString::number(kWaitText));
    m_pWait->setAlignment(Qt::AlignCenter);
    m_pWait->setMinimumHeight(24);
    layout->addWidget(m_pWait);
    auto* buttons = new QHBoxLayout;
    const struct {
        int id;
        int text;
        void (CTunningGridDlg::*action)();
    } rows[] = {
        {kOpen, 5263_txt, &CTunningGridDlg::OnOpen},
        {kSave, 5262_txt, &CTunningGridDlg::OnSave},
        {kRead, 5261_txt, &CTunningGridDlg::ReadTuning},
        {kWrite, 5260_txt, &CTunningGridDlg::OnWrite},
        {kInitialize, 5273_txt, &CTunningGridDlg::OnInitialize},
    };
    for (const auto& r : rows) {
        auto* b = new QPushButton(CBase::GetLangText(r.text), this);
        b->setObjectName(QString::number(r.id));
        // In a QDialog a push button is an auto-default button unless told otherwise, and Enter
        // pressed in a cell editor could then trigger it.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, r.action);
        buttons->addWidget(b);
    }
    auto* close = new QPushButton(CBase::GetLangText(5259_txt), this);
    close->setObjectName(QString::number(kClose));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &CTunningGridDlg::reject);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    // One editor per grid is moved from cell to cell. It is a child of the viewport, so its
    // geometry is counted in the viewport's coordinates.
    m_pEdit = new CSubEdit(m_pGrid->viewport());
    m_pEdit->setObjectName(QString::number(kTuningEdit));
    m_pEdit->hide();
    m_pFreqEdit = new CSubEdit(m_pFreqGrid->viewport());
    m_pFreqEdit->setObjectName(QString::number(kFrequencyEdit));
    m_pFreqEdit->hide();

    auto* freqBox = findChild<QCheckBox*>(QString::number(kFrequencyBox));
    auto* tuningBox = findChild<QCheckBox*>(QString::number(kTuningBox));
    freqBox->setText(CBase::GetLangText(5279_txt));
    tuningBox->setText(CBase::GetLangText(5280_txt));
    // Each grid stays disabled until its box is ticked, so values are not changed by a stray
    // click. The repeater mode hides both boxes and enables the tuning grid itself.
    connect(freqBox, &QCheckBox::toggled, m_pFreqGrid, &QWidget::setEnabled);
    connect(tuningBox, &QCheckBox::toggled, m_pGrid, &QWidget::setEnabled);
    m_pGrid->setEnabled(false);
    m_pFreqGrid->setEnabled(false);
    connect(m_pGrid, &CMSHFlexGrid::Click, this, &CTunningGridDlg::OnTuningGridClick);
    connect(m_pFreqGrid, &CMSHFlexGrid::Click, this, &CTunningGridDlg::OnFrequencyGridClick);
    // The signal counts rows without the caption row, hence the + 1. When no cell is current it
    // reports -1, which becomes 0 and is ignored by ShowColumnCaptions.
    connect(m_pGrid, &QTableWidget::currentCellChanged, this,
            [this](int row) { ShowColumnCaptions(row + 1); });
    connect(m_pEdit, &CSubEdit::KillFocus, this, &CTunningGridDlg::CommitTuningEdit);
    connect(m_pFreqEdit, &CSubEdit::KillFocus, this, &CTunningGridDlg::CommitFrequencyEdit);
    m_pGrid->installEventFilter(this);
    m_pEdit->installEventFilter(this);
    // The callback closes the editor without committing, so the typed text is dropped and the cell
    // keeps its old value.
    m_pGrid->HandleEditorKeys(m_pEdit, [this] { CloseTuningEdit(); });
    m_pFreqGrid->HandleEditorKeys(m_pFreqEdit, [this] { CloseFrequencyEdit(); });

    setWindowTitle(CBase::GetLangText(5264_txt));
    InitFrequencyGrid();
    // This has to come before EnableButtons and MarkWritten, and after the boxes and the frequency
    // grid exist, since it hides them.
    if (m_bRepeater) {
        SetUpRepeaterMode();
    }
    EnableButtons();
    CUfAppUi::ApplyUiFont(this);
    MarkWritten();
}

CTunningGridDlg::~CTunningGridDlg() {
    // An editor that still has the focus finishes its editing while the base dialog hides itself; by then
    // this dialog is no longer whole, so its editors say nothing more to it.
    disconnect(m_pEdit, nullptr, this, nullptr);
    disconnect(m_pFreqEdit, nullptr, this, nullptr);
    // The worker's function uses this dialog's stop flag and mailbox, so it must have returned
    // before the members go. The flag is raised first to let the exchange end early instead of
    // running its full length.
    if (m_pWorker) {
        m_bStopAsked = true;
        m_pWorker->wait();
        delete m_pWorker;
    }
}

void CTunningGridDlg::reject() {
    if (m_bBusy) {
        // The exchange goes on to a point where the radio is left in a known state; then the dialog closes.
        m_bStopAsked = true;
        m_bCloseAsked = true;
        return;
    }
    // Text still in an open editor is put into its cell first; otherwise the comparison below
    // would miss it.
    CommitTuningEdit();
    CommitFrequencyEdit();
    if (Unwritten()) {
        const int answer = Prompt::MessageBox(this, CBase::GetLangText(m_bRepeater ? 97942_txt : 97941_txt),
                                              QString(), Prompt::kYesNo, Prompt::kQuestion);
        if (answer == Prompt::kIdCancel) {
            return; // not now
        }
        if (answer == Prompt::kIdYes) {
            if (m_bRepeater) {
                WriteRepeaterTuning();
            } else {
                SaveToFile();
            }
            // Success is judged by the values, not by a return code: m_written moves on only after
            // a completed save or repeater write. A cancelled file choice or a failed write
            // therefore keeps the dialog open.
            if (Unwritten()) {
                return; // not kept: the values stay in the dialog
            }
        }
    }
    QDialog::reject();
}

// Row 0 and column 0 are left out because they hold captions, and the column captions change with
// the selected row: moving the selection would otherwise look like an edit. The frequency grid
// adds 2 x 8 = 16 texts and its end mark.
QStringList CTunningGridDlg::GridTexts() const {
    QStringList texts;
    for (const CMSHFlexGrid* grid : {m_pGrid, m_pFreqGrid}) {
        for (int r = 1; r < grid->GetRows(); ++r) {
            for (int c = 1; c < grid->GetCols(); ++c) {
                texts << grid->GetTextMatrix(r, c);
            }
        }
        texts << QString(); // where one grid ends
    }
    return texts;
}

void CTunningGridDlg::MarkWritten() {
    m_written = GridTexts();
}

bool CTunningGridDlg::Unwritten() const {
    // Without a table nothing counts as unwritten, even if test frequencies were typed, because
    // there is nothing to save or send yet.
    return HasData() && GridTexts() != m_written;
}

bool CTunningGridDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && (watched == m_pGrid || watched == m_pEdit)) {
        // Returning true swallows the Tab key, so that it moves between cells and does not also
        // carry the focus to the next widget.
        if (CUfAppUi::TabToNextGridCell(static_cast<QKeyEvent*>(event), m_pGrid)) {
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool CTunningGridDlg::HasData() const {
    // No separate flag is kept: the row count tells whether a table is there. InitTuningGrid lays
    // out 18 rows for the repeater and at least 25 for a radio.
    return m_pGrid->GetRows() >= 3;
}

void CTunningGridDlg::EnableButtons() {
    const bool idle = !m_bBusy;
    const struct {
        int id;
        bool enabled;
    } buttons[] = {
        // The radio's files and defaults have no place in the repeater's record.
        {kOpen, idle && !m_bRepeater},
        {kInitialize, idle && !m_bRepeater},
        {kRead, idle},
        // Until a table has been read, opened or initialised there is nothing to store or send.
        {kSave, idle && !m_bRepeater && HasData()},
        {kWrite, idle && HasData()},
    };
    for (const auto& b : buttons) {
        // The found button is used without a null check, so each id in the list above must be one
        // that the constructor gave to a button.
        findChild<QPushButton*>(QString::number(b.id))->setEnabled(b.enabled);
    }
}

void CTunningGridDlg::InitFrequencyGrid() {
    // Row 1 takes the receive and row 2 the transmit frequencies, with test points F1 to F8 in
    // columns 1 to 8; the Show and Take methods rely on this layout.
    m_pFreqGrid->SetRows(3);
    m_pFreqGrid->SetCols(9);
    for (int c = 0; c < 9; ++c) {
        m_pFreqGrid->SetColWidth(c, 1250);
        m_pFreqGrid->SetColAlignment(c, CMSHFlexGrid::kCentred);
        m_pFreqGrid->SetFixedAlignment(c, CMSHFlexGrid::kCentred);
        if (c > 0) {
            m_pFreqGrid->SetTextMatrix(0, c, QStringLiteral("F%1").arg(c));
        }
    }
    for (int r = 0; r < 3; ++r) {
        m_pFreqGrid->SetRowHeight(r, kTuningRowTwips);
    }
    m_pFreqGrid->SetTextMatrix(0, 0, CBase::GetLangText(5200_txt));
    m_pFreqGrid->SetTextMatrix(1, 0, CBase::GetLangText(4806_txt));
    m_pFreqGrid->SetTextMatrix(2, 0, CBase::GetLangText(4807_txt));
}

void CTunningGridDlg::InitTuningGrid(int rows) {
    // The editor is closed without committing, since the cell it belongs to is about to be
    // replaced.
    CloseTuningEdit();
    m_pGrid->SetRedraw(false);
    // Going down to the caption row first makes all value rows new, so that texts of the former
    // table do not linger in cells the next one leaves blank.
    m_pGrid->SetRows(1);
    m_pGrid->SetRows(rows);
    m_pGrid->SetCols(9);
    for (int c = 0; c < 9; ++c) {
        m_pGrid->SetColWidth(c, c == 0 ? 2250 : c == 1 ? 1300 : 1150);
        m_pGrid->SetColAlignment(c, CMSHFlexGrid::kCentred);
        m_pGrid->SetFixedAlignment(c, CMSHFlexGrid::kCentred);
    }
    m_pGrid->SetTextMatrix(0, 0, CBase::GetLangText(5278_txt));
    for (int r = 0; r < rows; ++r) {
        m_pGrid->SetRowHeight(r, kTuningRowTwips);
    }
    if (rows > 3 && HidesRowThree(g_strRadioModel)) {
        // A height of zero only hides the row. Its cells are still filled by ShowTable and
        // collected by TakeTable, so its values survive a save or a write; the same holds for rows
        // 8 and 12 below.
        m_pGrid->SetRowHeight(3, 0);
    }
    // Only the radio's table has more rows than the main ones; the repeater's 18 rows get their
    // captions in ShowRepeaterRecord.
    if (rows > CTuningTable::kMainRows) {
        m_pGrid->SetRowHeight(8, 0);
        m_pGrid->SetRowHeight(12, 0);
        for (int r = 1; r <= 20; ++r) {
            m_pGrid->SetTextMatrix(r, 0, CBase::GetLangText(5200_txt + r));
        }
        // The text numbers skip one: row 20 takes 5220, row 21 takes 5222 and row 24 takes 5225,
        // because 5221 is the caption of the first block row.
        for (int r = 21; r <= 24; ++r) {
            m_pGrid->SetTextMatrix(r, 0, CBase::GetLangText(5222_txt + r - 21));
        }
        m_pGrid->SetTextMatrix(kFirstBlockRow, 0, CBase::GetLangText(5221_txt));
    }
    m_pGrid->SetRedraw(true);
    // HasData depends on the row count just set, so Save and Write are looked at again here.
    EnableButtons();
}

void CTunningGridDlg::ShowTable() {
    for (int row = 1; row <= CTuningTable::kMainRows; ++row) {
        // Rows differ in how many values they hold. Value v, counted from 0, sits in column v + 1;
        // the columns past the last value stay blank.
        for (int v = 0; v < CTuningTable::RowOf(row).values; ++v) {
            m_pGrid->SetTextMatrix(row, v + 1, m_table.CellText(row, v));
        }
    }
}

// Numbers the rows of both blocks through from 1. With blocks of 9 rows, row 25 gives 1, row 33
// gives 9, row 34 gives 10 as the start of the second block, and row 43 is past the end and gives
// 0.
int CTunningGridDlg::BlockRow(int row) const {
    return row >= kFirstBlockRow && row < kFirstBlockRow + 2 * m_points.rows ? row - CTuningTable::kMainRows
                                                                             : 0;
}

void CTunningGridDlg::ShowPointBlocks() {
    for (int b = 0; b < 2; ++b) {
        const int first = b == 0 ? CTuningTable::kBlock1 : CTuningTable::kBlock2;
        for (int p = 0; p < m_points.n; ++p) {
            // Eight points go in a row. With blocks of 9 rows, point 10 of the second block lands
            // in row 25 + 9 + 1 = 35, column 3. TakePointBlocks uses the same formula, so the two
            // must change together.
            const int row = kFirstBlockRow + b * m_points.rows + p / 8;
            m_pGrid->SetTextMatrix(row, p % 8 + 1, QString::number(m_table.Word(first + p)));
        }
    }
}

void CTunningGridDlg::ShowTestFrequencies(bool fromImage, bool useDefaults) {
    for (int i = 0; i < 8; ++i) {
        double rx = 0;
        double tx = 0;
        // The sources are tried in order for each point; if none applies, as without a loaded
        // codeplug, the point shows as 0.000000.
        if (!fromImage && m_table.HasTestFrequencies()) {
            rx = m_table.TestRxMhz(i);
            tx = m_table.TestTxMhz(i);
        } else if (!fromImage && useDefaults) {
            rx = m_defaults.rx[static_cast<size_t>(i)];
            tx = m_defaults.tx[static_cast<size_t>(i)];
        } else if (g_pMachineData) {
            // Test channels are counted from 1, the points here from 0.
            const CHANNEL_INFO* c = TestChannelRecord(*g_pMachineData, i + 1);
            rx = c->rxFrequency;
            tx = c->txFrequency;
        }
        m_pFreqGrid->SetTextMatrix(1, i + 1, QString::asprintf("%.6f", rx));
        m_pFreqGrid->SetTextMatrix(2, i + 1, QString::asprintf("%.6f", tx));
    }
}

void CTunningGridDlg::SetDefaultTestFrequencies(int band, const QString& model) {
    TestFrequencyDefaults::Of(CModelChecks::GetModelKind(model), band, model, m_defaults);
}

void CTunningGridDlg::ShowColumnCaptions(int row) {
    if (m_bRepeater) {
        ShowRepeaterColumnCaptions(row);
        return;
    }
    // A row of the per-MHz blocks leaves the captions as they were for the last main row.
    if (row < 1 || row > CTuningTable::kMainRows) {
        return;
    }
    const int values = CTuningTable::RowOf(row).values;
    for (int c = 1; c <= 8; ++c) {
        // With a row of 5 values, columns 1 to 5 take texts 5265 to 5269 and columns 6 to 8 are
        // blanked, so no caption of a longer row remains.
        m_pGrid->SetTextMatrix(0, c, c <= values ? CBase::GetLangText(5265_txt + c - 1) : QString());
    }
}

void CTunningGridDlg::TakeTable() {
    // The table is erased before it is filled, so this method has to run before TakePointBlocks
    // and TakeTestFrequencies, which add their parts to the same table.
    m_table.Erase();
    for (int row = 1; row <= CTuningTable::kMainRows; ++row) {
        for (int v = 0; v < CTuningTable::RowOf(row).values; ++v) {
            m_table.SetCell(row, v, m_pGrid->GetTextMatrix(row, v + 1));
        }
    }
}

void CTunningGridDlg::TakePointBlocks() {
    for (int b = 0; b < 2; ++b) {
        const int first = b == 0 ? CTuningTable::kBlock1 : CTuningTable::kBlock2;
        for (int p = 0; p < m_points.n; ++p) {
            const int row = kFirstBlockRow + b * m_points.rows + p / 8;
            // The cast keeps the low 16 bits: a parsed 65537 would be stored as 1.
            m_table.SetWord(first + p, static_cast<uint16_t>(CTuningTable::ParseInteger(
                                           m_pGrid->GetTextMatrix(row, p % 8 + 1))));
        }
    }
}

void CTunningGridDlg::TakeTestFrequencies() {
    for (int i = 0; i < 8; ++i) {
        m_table.SetTestFrequency(i, m_pFreqGrid->GetTextMatrix(1, i + 1).trimmed().toDouble(),
                                 m_pFreqGrid->GetTextMatrix(2, i + 1).trimmed().toDouble());
    }
}

bool CTunningGridDlg::Editable(int row, int col) const {
    if (row < 1 || col < 1) {
        return false;
    }
    if (m_bRepeater) {
        // The repeater's row 1 has a single value, the clock; rows 2 to 17 have one for each of
        // the eight points.
        return (row >= 2 && row <= 17) || col == 1;
    }
    if (row <= CTuningTable::kMainRows) {
        return col <= CTuningTable::RowOf(row).values;
    }
    const int block = BlockRow(row);
    if (block == 0) {
        return false;
    }
    // The last row of each block may be partly filled; lastRow is its number of cells, 0 when no
    // limit applies. 67 points take 8 full rows and 3 cells, so in the ninth row of either block
    // columns 4 to 8 are refused.
    const bool lastRow = block == m_points.rows || block == 2 * m_points.rows;
    return !(lastRow && m_points.lastRow > 0 && col > m_points.lastRow);
}

void CTunningGridDlg::OpenEditor(CSubEdit* edit, CMSHFlexGrid* grid, int row, int col) {
    // In a row whose first value is blank, editing starts at column 1 whichever cell was clicked.
    if (grid->GetTextMatrix(row, 1).isEmpty()) {
        col = 1;
    }
    // CellRect takes no arguments and goes by the current cell, so row and column are set before
    // it is asked.
    grid->SetRow(row);
    grid->SetCol(col);
    edit->setGeometry(grid->CellRect().translated(-grid->viewport()->pos()).adjusted(1, 2, -1, -2));
    edit->setText(grid->GetTextMatrix(row, col));
    edit->selectAll();
    edit->show();
    edit->setFocus();
    // A nonzero row is what tells the commit methods that an edit is open and where its text
    // belongs. Callers commit the former edit before coming here, as its position is overwritten.
    if (edit == m_pEdit) {
        m_nEditRow = row;
        m_nEditCol = col;
    } else {
        m_nFreqRow = row;
        m_nFreqCol = col;
    }
}

void CTunningGridDlg::OnTuningGridClick() {
    const int row = m_pGrid->GetRow();
    const int col = m_pGrid->GetCol();
    if (row < 1 || col < 1) {
        CommitTuningEdit();
        return;
    }
    if (!Editable(row, col)) {
        return;
    }
    CommitTuningEdit();
    OpenEditor(m_pEdit, m_pGrid, row, col);
}

void CTunningGridDlg::CommitTuningEdit() {
    // Row 0 means no edit is open, so this can be called at any time, and twice in a row, without
    // touching a cell.
    if (m_nEditRow) {
        m_pGrid->SetTextMatrix(m_nEditRow, m_nEditCol,
                               m_bRepeater ? NormalizeRepeaterCell(m_pEdit->text(), m_nEditRow)
                                           : CTuningTable::NormalizeCell(m_pEdit->text(), m_nEditRow));
    }
    CloseTuningEdit();
}

void CTunningGridDlg::CloseTuningEdit() {
    // The cell is let go first: the edit loses the focus as it hides.
    m_nEditRow = 0;
    m_nEditCol = 0;
    // Hiding can bring KillFocus and with it CommitTuningEdit once more; with the row already 0
    // that call writes nothing, which is how a dropped edit leaves its cell unchanged.
    m_pEdit->hide();
}

void CTunningGridDlg::OnFrequencyGridClick() {
    const int row = m_pFreqGrid->GetRow();
    const int col = m_pFreqGrid->GetCol();
    // The clicked cell was noted above; the former edit must be stored before OpenEditor reuses
    // the editor and its position.
    CommitFrequencyEdit();
    if (row >= 1 && col >= 1) {
        OpenEditor(m_pFreqEdit, m_pFreqGrid, row, col);
    }
}

void CTunningGridDlg::CommitFrequencyEdit() {
    if (m_nFreqRow) {
        const double mhz = m_pFreqEdit->text().trimmed().toDouble();
        // The text is brought to six decimals: 145.5 becomes 145.500000, and text that is not a
        // number becomes 0.000000.
        m_pFreqGrid->SetTextMatrix(m_nFreqRow, m_nFreqCol, QString::asprintf("%.6f", mhz));
    }
    CloseFrequencyEdit();
}

void CTunningGridDlg::CloseFrequencyEdit() {
    m_nFreqRow = 0;
    m_nFreqCol = 0;
    m_pFreqEdit->hide();
}

void CTunningGridDlg::OnInitialize() {
    CTuningTable::Points points;
    // One point for each MHz with both ends counted: 400 to 470 gives 71 points. A count that
    // PointsOf refuses leaves table and grid untouched, as the result goes to a local first.
    const int n = static_cast<int>(g_dMaxRxFreq - g_dMinRxFreq) + 1;
    if (!CTuningTable::PointsOf(n, points)) {
        CUfAppUi::ShowMessage(CBase::GetLangText(427));
        return;
    }
    m_table.Initialize();
    // Set before the grid is laid out, because the row count and the place of each point are
    // worked out from it.
    m_points = points;
    m_band = {static_cast<int>(g_dMinRxFreq), static_cast<int>(g_dMaxRxFreq), n, false};
    m_nValueBytes = CTuningTable::kValueBytes;
    InitTuningGrid(2 * m_points.rows + kFirstBlockRow);
    ShowTable();
    ShowPointBlocks();
    ShowTestFrequencies(true);
    MarkWritten();
}

void CTunningGridDlg::OnOpen() {
    const QString path = Prompt::OpenFile(this, QStringLiteral("bat"), kFilter);
    if (path.isEmpty()) {
        return;
    }
    QFile file;
    if (!RegularFile::Open(file, path)) {
        Prompt::MessageBox(this, ReadFailureMessage(207_txt, path)); // the grid stays as it was
        return;
    }
    // A file larger than any table is refused before it is read whole.
    const QByteArray bytes = file.read(CTuningTable::kMaxFileBytes + 1);
    // The file is loaded into a copy, so a file refused halfway cannot leave m_table partly
    // changed.
    CTuningTable table = m_table;
    int n = 0;
    int valueBytes = 0;
    if (!table.LoadFile(bytes, n, valueBytes)) {
        Prompt::MessageBox(this, ContentFailureMessage(207_txt, path, 98956_txt)); // the grid stays as it was
        return;
    }
    m_table = table;
    CTuningTable::PointsOf(n, m_points);
    // A data file names its point count, not its band edges; its test frequencies, when it holds them, lie in
    // the band of the radio that made it.
    m_band = {0, 0, n, table.HasTestFrequencies()};
    // Kept so that a later save passes the same value size to FileBytes that this file came with.
    m_nValueBytes = valueBytes;
    InitTuningGrid(2 * m_points.rows + kFirstBlockRow);
    ShowTable();
    ShowPointBlocks();
    ShowTestFrequencies(false);
    MarkWritten();
}

void CTunningGridDlg::OnSave() {
    SaveToFile();
}

bool CTunningGridDlg::SaveToFile() {
    if (!HasData()) {
        return false;
    }
    CommitTuningEdit();
    CommitFrequencyEdit();
    const QString path = Prompt::SaveFile(this, QStringLiteral("bat"), kFilter);
    if (path.isEmpty()) {
        return false;
    }
    // TakeTable erases the table, so it goes first and the blocks and test frequencies follow.
    TakeTable();
    TakePointBlocks();
    TakeTestFrequencies();
    const QStringList saved = GridTexts();
    // A file that cannot be written is left as it was, and the user is told why; the values stay unsaved.
    if (const SafeWrite::Outcome written =
            SafeWrite::ReplaceFile(path, m_table.FileBytes(m_points.n, m_nValueBytes));
        !written) {
        Prompt::MessageBox(this, WriteFailureMessage(98300_txt, written));
        return false;
    }
    // Moved on only after the file was replaced; each earlier return leaves the values marked as
    // unsaved.
    m_written = saved;
    return true;
}

void CTunningGridDlg::ReadTuning() {
    if (m_bRepeater) {
        ReadRepeaterTuning();
        return;
    }
    StartTransfer(false);
}

void CTunningGridDlg::OnWrite() {
    if (!HasData()) {
        return;
    }
    if (m_bRepeater) {
        WriteRepeaterTuning();
        return;
    }
    // The table is collected here, on the dialog's thread, since StartTransfer hands the worker a
    // copy and the worker does not read the grids.
    CommitTuningEdit();
    CommitFrequencyEdit();
    TakeTable();
    TakePointBlocks();
    TakeTestFrequencies();
    StartTransfer(true);
}

void CTunningGridDlg::SetWaitText(int text) {
    m_pWait->setText(text ? CBase::GetLangText(text) : QString());
}

void CTunningGridDlg::StartTransfer(bool write) {
    if (m_bBusy) {
        return;
    }
    const QString path = FirstRadioDiskPath();
    if (path.isEmpty() || !OpenRadioDisk(path)) {
        CUfAppUi::ShowMessage(CBase::GetLangText(80016_txt));
        return;
    }
    // The former worker posts its result before its function returns, so it may still be finishing
    // although m_bBusy is already false. A QThread must not be deleted while it runs, hence the
    // wait.
    if (m_pWorker) {
        m_pWorker->wait();
        delete m_pWorker;
        m_pWorker = nullptr;
    }
    m_bBusy = true;
    // Reset before the thread starts; a stop asked of an earlier exchange would otherwise end this
    // one.
    m_bStopAsked = false;
    m_bCloseAsked = false;
    EnableButtons();
    SetWaitText(write ? 80033_txt : 80035_txt);
    CTuningTable table = m_table;
    const TuningTransfer::Band band = m_band;
    // The buttons are disabled during an exchange but the grids are not. A cell changed while the
    // write runs differs from this snapshot and so still counts as unwritten afterwards.
    m_sending = GridTexts();
    // The worker gets copies of table and band and leaves the widgets alone; it shares only the
    // atomic stop flag and the mailbox with the dialog. The flag is registered with the link for
    // the length of the exchange and taken back before the result is posted.
    m_pWorker = QThread::create([this, write, table, band]() mutable {
        TuningTransfer::Entry entry;
        SetLinkStopFlag(&m_bStopAsked);
        const int failure =
            write ? TuningTransfer::Write(table, band, entry) : TuningTransfer::Read(table, entry);
        SetLinkStopFlag(nullptr);
        m_mailbox.Post(
            [this, write, failure, table, entry] { OnTransferFinished(write, failure, table, entry); });
    });
    m_pWorker->start();
}

void CTunningGridDlg::OnTransferFinished(bool write, int failure, const CTuningTable& table,
                                         const TuningTransfer::Entry& entry) {
    m_bBusy = false;
    // Closing was asked for during the exchange: how it ended is told, then the dialog closes as it would
    // have at once.
    const bool closing = std::exchange(m_bCloseAsked, false);
    // Has to be the last step on each way out. m_bBusy is already false by then, so reject goes
    // its full way, including the question about unwritten values.
    const auto end = [this, closing] {
        emit TransferDone();
        if (closing) {
            reject();
        }
    };
    SetWaitText(0);
    // The radio's identity on entry sets the default test frequencies, whatever came after.
    if (!entry.identity.isEmpty()) {
        QString model;
        uint8_t hardware = 0;
        int band = -1;
        uint8_t byte162 = 0;
        const auto* bytes = reinterpret_cast<const uint8_t*>(entry.identity.constData());
        // An identity that cannot be parsed leaves the former defaults in place. This comes before
        // ShowTestFrequencies below, which may show these defaults after a read.
        if (CModelChecks::ParseRadioIdentity(model, hardware, band, byte162,
                                             std::span<const uint8_t>(bytes, entry.identity.size()))) {
            SetDefaultTestFrequencies(band, model);
        }
    }
    EnableButtons();
    if (failure == TuningTransfer::kOtherBandText) {
        // When a data file and the radio have the same point count, naming the counts would not
        // explain the refusal. If the file brought test frequencies, one outside the radio's band
        // is named instead, turned from Hz to MHz: 435100000 shows as 435.100000. Zero means none
        // was found, and the bands are named.
        const uint32_t outside = m_band.byTestFrequencies && entry.points == m_band.points
                                     ? m_table.TestFrequencyOutside(entry.lowMhz, entry.highMhz)
                                     : 0;
        const QString tableText = outside != 0 ? CBase::GetLangText(97500_txt)
                                                     .arg(m_band.points)
                                                     .arg(QString::asprintf("%.6f", outside / 1e6))
                                               : BandText(m_band.lowMhz, m_band.highMhz, m_band.points);
        CUfAppUi::ShowMessage(CBase::GetLangText(81250_txt).arg(
            BandText(entry.lowMhz, entry.highMhz, entry.points), tableText));
        end();
        return;
    }
    // A nonzero failure is itself the number of the text to show. The table, the grids and
    // m_written stay as they were.
    if (failure) {
        CUfAppUi::ShowMessage(CBase::GetLangText(failure));
        end();
        return;
    }
    // The table is now the radio's, of its band.
    m_band = {entry.lowMhz, entry.highMhz, entry.points, false};
    if (!write) {
        CTuningTable::PointsOf(entry.points, m_points);
        // Only a read that succeeded replaces the table; until here the dialog kept its own while
        // the worker filled a copy.
        m_table = table;
        m_nValueBytes = CTuningTable::kValueBytes;
        InitTuningGrid(2 * m_points.rows + kFirstBlockRow);
        ShowTable();
        ShowPointBlocks();
        ShowTestFrequencies(false, true);
        MarkWritten();
    } else {
        m_written = m_sending; // what the grids held when the write began is now the radio's
    }
    CUfAppUi::ShowMessage(CBase::GetLangText(write ? 233 : 235));
    // m_written is up to date by now, so a close asked for during the exchange does not raise the
    // question about values that were just read or written.
    end();
}
