/*
 * Shows a grid of row number, reference string and replacement, with one floating editor for the
 * replacements. The constructor builds the widgets and calls InitGrid, which fills the reference
 * column and the length limits that editing and saving use. A click puts the editor over a cell
 * and notes it in m_nCurRow and m_nCurCol. Losing the focus or scrolling writes the text back with
 * CommitEditor, which has to run before CloseEditor, because that forgets the cell. Opening a
 * table fills the replacements by row position; saving reads them from the grid.
 */
#include "codeplug/dialogs/CharacterStringDlg.h"
#include "codeplug/ModelTraits.h"

#include "codeplug/CodeplugGlobals.h"
#include "common/Globals.h"
#include "common/StdConvert.h"
#include "common/UfApp.h"
#include "common/WriteFailureText.h"
#include "common/controls/MSHFlexGrid.h"
#include "common/controls/PromptService.h"
#include "common/controls/SubEdit.h"
#include "common/controls/UfAppUi.h"
#include "common/controls/UiHelpers.h"
#include "platform/FileNames.h"
#include "platform/RegularFile.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace {

// Whether any of the table's first rows holds a second cell, the replacement of its line.
bool HasReplacements(const CTextTable& table, int rows) {
    for (int r = 1; r <= rows; ++r) {
        // The number of cells decides; the text of the second cell is not looked at.
        if (table.CellCount(r) >= 2) {
            return true;
        }
    }
    return false;
}

QString FileFilter() {
    return CUfApp::GetLangText(90062_txt) + QStringLiteral(" (*.CSV)|*.CSV|");
}

} // namespace

CCharacterStringDlg::CCharacterStringDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("498"));
    setModal(true);
    UiHelpers::ApplyPageLook(this);
    auto* layout = new QVBoxLayout(this);
    m_pGrid = new CMSHFlexGrid(this);
    m_pGrid->setObjectName(QString::number(kGrid));
    m_pGrid->setMinimumSize(460, 360);
    layout->addWidget(m_pGrid);
    auto* buttons = new QHBoxLayout();
    layout->addLayout(buttons);
    auto button = [&](int id, int text) {
        auto* b = new QPushButton(CUfApp::GetLangText(text), this);
        b->setObjectName(QString::number(id));
        // Qt makes push buttons in a dialog auto-default, so Enter pressed during editing could
        // otherwise trigger one of them.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    connect(button(kOpen, 90059_txt), &QPushButton::clicked, this, &CCharacterStringDlg::OnOpen);
    connect(button(kSave, 90015_txt), &QPushButton::clicked, this, &CCharacterStringDlg::OnSave);
    connect(button(kCancel, 90036_txt), &QPushButton::clicked, this, &QDialog::reject);
    connect(button(kHelp, 90040_txt), &QPushButton::clicked, this,
            [] { CUfAppUi::ShowHelpTopic(CUfApp::GetLangText(92063_txt)); });

    // The editor is a sibling of the grid, not its child: its geometry is in the parent's
    // coordinates and it has to be raised above the grid when shown.
    m_pEditor = new CSubEdit(m_pGrid->parentWidget());
    m_pEditor->setObjectName(QString::number(kEditor));
    m_pEditor->hide();
    connect(m_pEditor, &CSubEdit::KillFocus, this, [this] {
        CommitEditor();
        CloseEditor();
    });
    // This callback closes without committing. As CloseEditor forgets the cell first, the loss of
    // focus that follows the hiding writes nothing either.
    m_pGrid->HandleEditorKeys(m_pEditor, [this] { CloseEditor(); });
    connect(m_pGrid, &CMSHFlexGrid::Click, this, &CCharacterStringDlg::OnGridClick);
    connect(m_pGrid, &CMSHFlexGrid::Scroll, this, &CCharacterStringDlg::OnGridScroll);
    // Wheel events arrive at the viewport of the scroll area, so the filter has to sit there.
    m_pGrid->viewport()->installEventFilter(this);

    setWindowTitle(CUfApp::GetLangText(90061_txt));
    InitGrid();
    CUfAppUi::ApplyUiFont(this);
}

std::vector<int> CCharacterStringDlg::HiddenLines() {
    if (g_strRadioModel == models::kXR410) {
        return {20, 145, 146};
    }
    return {19, 143, 144, 460};
}

// Grid row 1 uses m_limits[0]. The result is 0 for the title row, a row out of range or a row
// without a limit; callers then use 30.
int CCharacterStringDlg::LengthLimit(int row) const {
    return row >= 1 && row <= static_cast<int>(m_limits.size()) ? m_limits[static_cast<size_t>(row - 1)] : 0;
}

void CCharacterStringDlg::InitGrid() {
    // The setting may ask for any count; the grid holds at most as many data rows as there are limits.
    const int n = std::clamp(
        CUfApp::ReadIniInt(QStringLiteral("option"), QStringLiteral("CharacterStringLine")), 0, kMaxDataRows);
    // This model gets one row more than the setting says, still within the cap: 200 gives 201, but
    // 1000 stays 1000.
    const int dataRows = std::min(g_strRadioModel == models::kXR410 ? n + 1 : n, kMaxDataRows);
    // The count includes the title row, so data rows run from 1 to m_nLineCount - 1.
    m_nLineCount = dataRows + 1;
    m_limits.assign(static_cast<size_t>(dataRows), 0);

    // Drawing is off while the cells are filled; each way out of this method has to turn it on
    // again.
    m_pGrid->SetRedraw(false);
    m_pGrid->SetCols(3);
    m_pGrid->SetRows(m_nLineCount);
    m_pGrid->SetRowHeight(0, 320);
    const int widths[] = {500, 2900, 2900};
    for (int c = 0; c < 3; ++c) {
        m_pGrid->SetColWidth(c, widths[c]);
        m_pGrid->SetColAlignment(c, CMSHFlexGrid::kCentred);
        m_pGrid->SetFixedAlignment(c, CMSHFlexGrid::kCentred);
    }
    m_pGrid->SetTextMatrix(0, 1, CUfApp::GetLangText(90060_txt));
    m_pGrid->SetTextMatrix(0, 2, CUfApp::GetLangText(90061_txt));

    const QString path = FileNames::FindNoCase(g_strAppDir + QStringLiteral("/CharacterString.csv"));
    // Without the reference file the rows stay, but they have no reference text and their limits
    // remain 0.
    if (path.isEmpty() || !m_reference.LoadFile(path)) {
        m_pGrid->SetRedraw(true);
        return;
    }
    for (int r = 1; r < m_nLineCount; ++r) {
        m_pGrid->SetTextMatrix(r, 0, QString::number(r));
        m_pGrid->SetRowHeight(r, 320);
    }
    const std::vector<int> hidden = HiddenLines();
    int line = 1;
    for (int g = 1; g < m_nLineCount; ++g, ++line) {
        while (std::find(hidden.begin(), hidden.end(), line) != hidden.end()) {
            ++line;
        }
        const QString text = CUfApp::TrimText(m_reference.GetCell(line, 1));
        // The first blank reference ends the list; the rows after it keep an empty text and the
        // limit 0.
        if (text.isEmpty()) {
            break;
        }
        m_pGrid->SetTextMatrix(g, 1, text);
        m_limits[static_cast<size_t>(g - 1)] =
            StdConvert::TextToLong(CUfApp::TrimText(m_reference.GetCell(line, 2)));
    }
    m_pGrid->SetRedraw(true);
}

void CCharacterStringDlg::OnGridClick() {
    const int r = m_pGrid->GetRow();
    const int c = m_pGrid->GetCol();
    // Only the replacement column can be edited; a click on the titles, the row numbers or the
    // reference strings just closes the editor.
    if (r < 1 || c < 2) {
        CloseEditor();
        return;
    }
    const int left = CUfAppUi::GetGridCellLeft(m_pGrid, c, 1);
    const int top = CUfAppUi::GetGridCellTop(m_pGrid, r, 1);
    const QRect cell = m_pGrid->CellRect();
    m_pEditor->setGeometry(left, top, std::max(0, cell.width() - 2), std::max(0, cell.height() - 4));
    // A limit of 12 with a text of 20 characters lets the editor take 20; a limit of 0 with a
    // short text gives 30.
    const int limit = LengthLimit(r);
    const QString text = m_pGrid->GetTextMatrix(r, c);
    // A text longer than the limit is shown whole, so that leaving the cell keeps it.
    m_pEditor->setMaxLength(std::max(limit > 0 ? limit : 30, static_cast<int>(text.size())));
    m_pEditor->setText(text);
    m_pEditor->show();
    m_pEditor->raise();
    m_pEditor->selectAll();
    m_pEditor->setFocus();
    m_nCurRow = r;
    m_nCurCol = c;
}

void CCharacterStringDlg::CommitEditor() {
    // Row 0 means that no cell is being edited, so a commit after CloseEditor changes nothing.
    if (m_nCurRow >= 1 && m_nCurRow < m_pGrid->GetRows() && m_nCurCol >= 1) {
        m_pGrid->SetTextMatrix(m_nCurRow, m_nCurCol, m_pEditor->text());
    }
}

void CCharacterStringDlg::CloseEditor() {
    // The cell is let go first: the editor loses the focus as it hides.
    m_nCurRow = 0;
    m_nCurCol = 0;
    m_pEditor->hide();
}

// The editor does not move with the rows, so it would end up over another cell; its text is stored
// before it goes.
void CCharacterStringDlg::OnGridScroll() {
    if (m_pEditor->isVisible()) {
        CommitEditor();
        CloseEditor();
    }
}

bool CCharacterStringDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pGrid->viewport() && event->type() == QEvent::Wheel) {
        // One row per turn of the wheel.
        const int top =
            m_pGrid->GetTopRow() + (static_cast<QWheelEvent*>(event)->angleDelta().y() < 0 ? 1 : -1);
        // Row 0 holds the titles and is never made the top row. The event is consumed even at
        // either end, so the grid's own wheel handling does not run.
        if (top >= 1 && top < m_pGrid->GetRows()) {
            m_pGrid->SetTopRow(top);
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void CCharacterStringDlg::OnOpen() {
    const QString path = Prompt::OpenFile(this, QStringLiteral("CSV"), FileFilter());
    if (path.isEmpty()) {
        return;
    }
    // A table is the UTF-16 text this dialog saves, with a replacement in the second cell of its lines; any
    // other file is refused with the file and why, and the replacements stay as they were.
    const CTextTable::MarkedLoad load = m_user.LoadMarkedFile(path);
    if (load == CTextTable::MarkedLoad::NotUtf16Le) {
        Prompt::MessageBox(this, ContentFailureMessage(207_txt, path, 98963_txt));
        return;
    }
    // Only a file that really cannot be read is reported here; one that is readable but was not
    // accepted as a table falls through to the content message below.
    if (load == CTextTable::MarkedLoad::CannotRead &&
        RegularFile::WhyUnreadable(path).reason != RegularFile::Unreadable::None) {
        Prompt::MessageBox(this, ReadFailureMessage(207_txt, path));
        return;
    }
    // With no data rows the search for replacements would fail for every file, so it is skipped
    // then.
    if (load == CTextTable::MarkedLoad::CannotRead ||
        (m_nLineCount > 1 && !HasReplacements(m_user, m_nLineCount - 1))) {
        const int reason = QFileInfo(path).size() == 0 ? 98957_txt : 98955_txt;
        Prompt::MessageBox(this, ContentFailureMessage(207_txt, path, reason));
        return;
    }
    // Rows are matched by position, and the reference strings in the file are not compared. An
    // empty second cell clears the replacement, and a text over the limit is taken uncut.
    for (int r = 1; r < m_nLineCount; ++r) {
        m_pGrid->SetTextMatrix(r, 2, CUfApp::TrimText(m_user.GetCell(r, 2)));
    }
}

void CCharacterStringDlg::OnSave() {
    const QString path = Prompt::SaveFile(this, QStringLiteral("CSV"), FileFilter());
    if (path.isEmpty()) {
        return;
    }
    // Text still in the editor has to reach the grid first, because the lines below are built from
    // the grid alone.
    if (m_pEditor->isVisible()) {
        CommitEditor();
    }
    QString text;
    for (int r = 1; r < m_nLineCount; ++r) {
        const QString reference = CUfApp::TrimText(m_pGrid->GetTextMatrix(r, 1));
        QString replacement = CUfApp::TrimText(m_pGrid->GetTextMatrix(r, 2));
        // A row without a replacement is saved with its own reference: "Menu" with a limit of 12
        // becomes Menu, Menu and 12, separated by tabs.
        if (replacement.isEmpty()) {
            replacement = reference;
        }
        const int limit = LengthLimit(r);
        text += reference + u'\t' + replacement + u'\t' + QString::number(limit > 0 ? limit : 30) + u'\n';
    }
    // A failed write is reported as such, with the file and why; the old file stays whole.
    const SafeWrite::Outcome written = CUfApp::WriteUnicodeTextFile(path, text);
    CUfAppUi::ShowMessage(written ? CUfApp::GetLangText(90031_txt) : WriteFailureMessage(90092_txt, written));
}
