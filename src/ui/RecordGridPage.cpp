/*
 * Shows the records of one codeplug table as grid rows and lets the user add, delete, search and
 * edit them. FillGrid reads the display order and the records from the image, and FillRow puts the
 * texts into a row with the record's number in a hidden last column, by which RecordOfRow finds
 * the record again. A click or Tab leads to OpenEditor, which lays one of three shared editors
 * over the cell; the commit methods hand the result to the page hooks, store the order, redraw the
 * row and call Changed so that other pages reload. m_nEditRow and m_nEditCol name the cell being
 * edited, with 0 for none, and m_bCommitting keeps a commit from running inside another. The hooks
 * at the end do little or nothing by default, so a derived page supplies the cell texts and the
 * storing.
 */
#include "ui/RecordGridPage.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/rules/RecordNames.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/GridFind.h"
#include "common/controls/MSHFlexGrid.h"
#include "common/controls/NamedControl.h"
#include "common/controls/QtCombox.h"
#include "common/controls/SubEdit.h"
#include "common/controls/UfAppUi.h"
#include "ui/FieldTable.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cstring>

namespace {

// Height of the header and the record rows, in twips (twentieths of a point): 320 is 16 points.
constexpr int kRowTwips = 320;

} // namespace

// The row order lives either inside the records, when rowMember names a member of them (0 or
// more), or in an order area of its own, read with the layout's width and mode.
CRecordGridPage::CRecordGridPage(int titleText, int helpText, const Layout& layout,
                                 std::vector<Column> columns)
    : CSettingsPage(titleText, helpText), m_layout(layout), m_columns(std::move(columns)),
      m_order(layout.rowMember >= 0
                  ? CDisplayOrder::InRecords(layout.table, static_cast<size_t>(layout.rowMember))
                  : CDisplayOrder(layout.order, layout.orderWidth, static_cast<int>(layout.table.Count()),
                                  layout.orderMode)) {
    AddBaselineRange(layout.table.offset, layout.table.size);
    // From here on m_columns.size() is also the grid column of the record number. With five
    // columns passed in, the size is 6: grid columns 1 to 5 show data, 6 holds the number, and
    // column 0, the row number, has no entry.
    m_columns.push_back(Column{}); // the hidden record number

    auto* main = new QVBoxLayout(this);
    main->addSpacing(30); // the search row
    m_pGrid = Named(new CMSHFlexGrid(this), kGrid);
    main->addWidget(m_pGrid, 1);
    auto* bottom = new QHBoxLayout;
    for (int id : {layout.addButton, layout.deleteButton}) {
        auto* b = Named(new QPushButton(this), id);
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    bottom->addStretch();
    for (int id : {kOk, kCancel, kHelpButton}) {
        auto* b = Named(new QPushButton(this), id);
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    Control(kCancel)->hide();
    main->addLayout(bottom);

    // The editors are children of the viewport, so their geometry is in its coordinates and they
    // are clipped to the cell area. One of each kind serves the whole grid.
    m_pEdit = Named(new CSubEdit(m_pGrid->viewport()), kEdit);
    m_pEdit->hide();
    m_pList = Named(new QComboBox(m_pGrid->viewport()), kCombo);
    m_pList->hide();
    m_pTone = Named(new CQtCombox(m_pGrid->viewport()), kToneBox);
    m_pTone->hide();
    for (QWidget* w : {static_cast<QWidget*>(m_pGrid), m_pGrid->viewport(), static_cast<QWidget*>(m_pEdit),
                       static_cast<QWidget*>(m_pList), static_cast<QWidget*>(m_pTone),
                       static_cast<QWidget*>(m_pTone->lineEdit())}) {
        w->installEventFilter(this);
    }

    for (QWidget* editor :
         {static_cast<QWidget*>(m_pEdit), static_cast<QWidget*>(m_pList), static_cast<QWidget*>(m_pTone)}) {
        m_pGrid->HandleEditorKeys(editor, [this] { HideEditors(); });
    }
    connect(m_pGrid, &CMSHFlexGrid::Click, this, &CRecordGridPage::OnGridClick);
    connect(m_pGrid, &CMSHFlexGrid::Scroll, this, &CRecordGridPage::OnGridScroll);
    // A refused name brings up a message only while the page is active; otherwise the old name
    // comes back silently.
    connect(m_pEdit, &CSubEdit::KillFocus, this, [this] { CommitEdit(IsActive()); });
    connect(m_pList, &QComboBox::activated, this, &CRecordGridPage::OnListActivated);
    connect(m_pTone, &QComboBox::activated, this, [this](int item) {
        if (item >= 0) {
            CommitTone(m_pTone->itemText(item));
        }
    });
    // A choice from the list and the loss of focus both end in CommitTone. Hiding the box after
    // the first can cause the second, which then finds a commit under way or the box hidden and
    // returns.
    connect(m_pTone, &CQtCombox::KillFocus, this, [this] { CommitTone(m_pTone->currentText()); });
    connect(Ctrl<QPushButton>(layout.addButton), &QPushButton::clicked, this, &CRecordGridPage::OnAdd);
    connect(Ctrl<QPushButton>(layout.deleteButton), &QPushButton::clicked, this, &CRecordGridPage::OnDelete);
    BindHelpButton();
    BindCloseButton(kOk);
    BindCloseButton(kCancel);
}

CRecordGridPage::~CRecordGridPage() = default;

// ---- records and rows -------------------------------------------------------------------------------------

bool CRecordGridPage::RecordHeld(int index) const {
    // The image and the range are checked first because RecordListed reads the record's bytes
    // without checking either.
    return g_pMachineData && index >= 0 && index < static_cast<int>(m_layout.table.Count()) &&
           RecordListed(index);
}

// A record is in use when its number field holds its own index plus one, low byte first. Index 299
// needs the number 300, stored as 0x2C 0x01. A two-byte field that RemoveRecord has filled with
// 0xFF reads 65535, so a deleted record at index 4 no longer matches its 5.
bool CRecordGridPage::RecordListed(int index) const {
    const uint8_t* p =
        g_pMachineData->Data() + m_layout.table.Record(static_cast<size_t>(index)) + m_layout.numberOffset;
    const int number = m_layout.numberWidth == 1 ? p[0] : p[0] | (p[1] << 8);
    return number == index + 1;
}

std::vector<bool> CRecordGridPage::InUseList() const {
    std::vector<bool> inUse(m_layout.table.Count());
    for (size_t i = 0; i < inUse.size(); ++i) {
        inUse[i] = RecordHeld(static_cast<int>(i));
    }
    return inUse;
}

// Gives -1 for the header, a row outside the grid, a hidden cell without a number, or a record no
// longer in use, so callers need one test before they touch the image.
int CRecordGridPage::RecordOfRow(int row) const {
    if (row < 1 || row >= m_pGrid->GetRows()) {
        return -1;
    }
    bool ok = false;
    const int number = m_pGrid->GetTextMatrix(row, static_cast<int>(m_columns.size())).toInt(&ok);
    return ok && RecordHeld(number - 1) ? number - 1 : -1;
}

// Column 0 counts rows while the hidden column names the record: index 7 shown in row 3 gets "3"
// in front and "8" at the end. The colours come last, when the texts they may depend on are in
// place.
void CRecordGridPage::FillRow(int index, int row) {
    m_pGrid->SetTextMatrix(row, 0, QString::number(row));
    const int last = static_cast<int>(m_columns.size());
    for (int c = 1; c < last; ++c) {
        m_pGrid->SetTextMatrix(row, c, CellText(index, c));
    }
    m_pGrid->SetTextMatrix(row, last, QString::number(index + 1));
    ApplyRowColours(row);
}

// In Slots mode the rows follow the slots of the table, so there is no order to write.
void CRecordGridPage::StoreOrder() {
    if (m_order.GetMode() != CDisplayOrder::Mode::Slots) {
        m_order.Store(*g_pMachineData);
    }
}

void CRecordGridPage::FillGrid() {
    // The rows may stand for other records afterwards, so no editor may stay open over them.
    HideEditors();
    if (!g_pMachineData) {
        return;
    }
    m_order.Load(*g_pMachineData, InUseList());
    const int count = m_order.Count();
    m_pGrid->SetRedraw(false);
    m_pGrid->SetRows(count + 1);
    const std::vector<int> records = m_order.RecordsInRowOrder();
    for (int row = 1; row <= count; ++row) {
        // setRowHidden does not count the header, so grid row 1 is its row 0. A row kept from
        // before may still be hidden by an earlier search and must be shown again.
        m_pGrid->setRowHidden(row - 1, false);
        m_pGrid->SetRowHeight(row, kRowTwips);
        FillRow(records[static_cast<size_t>(row - 1)], row);
    }
    if (m_layout.searchHidesRows) {
        HideUnmatchedRows();
    }
    m_pGrid->SetRedraw(true);
    Control(m_layout.addButton)->setEnabled(!m_order.IsFull());
}

// Ignores the header and rows outside the grid, so callers may pass 0 when nothing is left to
// select. The selection starts in column 0 and is stretched to the last column at the end.
void CRecordGridPage::SelectRow(int row) {
    if (row < 1 || row >= m_pGrid->GetRows()) {
        return;
    }
    m_pGrid->SetRow(row);
    m_pGrid->SetCol(0);
    m_pGrid->SetTopRow(row);
    m_pGrid->SetColSel(m_pGrid->GetCols() - 1);
}

// Sends out the given areas, those gathered in m_pending and the table itself. m_pending is
// emptied before the reload, so a call made during it does not send the same areas again.
void CRecordGridPage::Changed(const CAreaSet& areas) {
    CAreaSet all = areas;
    all.Add(m_pending);
    m_pending = {};
    all.Add(m_layout.table);
    AreaRefresh::ReloadPagesShowing(all, this);
}

// ---- page lifecycle ---------------------------------------------------------------------------------------

void CRecordGridPage::InitControls() {
    // One more than m_columns for the row number: five data columns and the hidden one make seven.
    const int cols = static_cast<int>(m_columns.size()) + 1;
    m_pGrid->SetCols(cols);
    m_pGrid->SetRows(1);
    m_pGrid->SetRowHeight(0, kRowTwips);
    m_pGrid->SetColWidth(0, 500);
    m_pGrid->SetTextMatrix(0, 0, CUfApp::GetLangText(90030_txt));
    for (int c = 0; c < cols; ++c) {
        if (c > 0) {
            const Column& col = m_columns[static_cast<size_t>(c - 1)];
            m_pGrid->SetColWidth(c, col.widthTwips);
            m_pGrid->SetTextMatrix(0, c, col.headerText ? CUfApp::GetLangText(col.headerText) : QString());
        }
        m_pGrid->SetColAlignment(c, CMSHFlexGrid::kCentred);
        m_pGrid->SetFixedAlignment(c, CMSHFlexGrid::kCentred);
    }
    // A layout text of 0 means that the button takes the general add or delete text.
    for (const auto& [id, text] :
         {std::pair{m_layout.addButton, m_layout.addText ? m_layout.addText : 4241_txt},
          {m_layout.deleteButton, m_layout.deleteText ? m_layout.deleteText : 4242_txt},
          {kOk, 90008_txt},
          {kCancel, 90001_txt},
          {kHelpButton, 90040_txt}}) {
        Ctrl<QPushButton>(id)->setText(CUfApp::GetLangText(text));
    }
    // Lays the controls out now instead of at the next pass of the event loop, so they have their
    // places when the search is attached below.
    if (layout()) {
        layout()->activate();
    }
    m_pFind = new CGridFind(this);
    const int dataColumns = static_cast<int>(m_columns.size());
    // The search asks by record index, not by grid row, and counts columns from 0. With six
    // entries in m_columns, column 0 gives CellText(position, 1) and column 5 gives the record
    // number. A slot not in use answers with an empty text.
    m_pFind->AttachGrid(this, m_pGrid, 2, static_cast<int>(m_layout.table.Count()),
                        [this, dataColumns](int position, int column) {
                            if (!RecordHeld(position)) {
                                return QString();
                            }
                            return column + 1 == dataColumns ? QString::number(position + 1)
                                                             : CellText(position, column + 1);
                        });
    connect(m_pFind, &CGridFind::SearchChanged, this, &CRecordGridPage::OnSearchChanged);
}

void CRecordGridPage::LoadControls() {
    FillGrid();
    if (m_pGrid->GetRows() > 1) {
        SelectRow(1);
    }
}

// Stores what an open text or tone editor still holds, without messages, so a refused name is
// dropped. A list needs nothing here because its choice is stored at once.
void CRecordGridPage::SaveControls() {
    if (m_pEdit->isVisible()) {
        CommitEdit(false);
    }
    if (m_pTone->isVisible()) {
        CommitTone(m_pTone->currentText());
    }
    HideEditors();
    // Called even when no editor was open, so that areas waiting in m_pending still go out.
    Changed({});
}

// True when at least one search field holds text; false before InitControls has made the search.
bool CRecordGridPage::Searching() const {
    return m_pFind && !m_pFind->SearchTexts().join(QString()).isEmpty();
}

// When a search shows its own result rows, filling the grid from the order would replace them, so
// the search is run again instead. Where a search hides rows, FillGrid applies it itself.
void CRecordGridPage::RefreshFromImage(int) {
    if (!Searching() || m_layout.searchHidesRows) {
        FillGrid();
    } else {
        OnSearchChanged();
    }
}

// Besides the table and the order, m_shown lists further areas whose change must redraw this page.
bool CRecordGridPage::ShowsAnyOf(const CAreaSet& areas) const {
    if (areas.Overlaps(m_layout.table.offset, m_layout.table.size) ||
        areas.Overlaps(m_layout.order.offset, m_layout.order.size)) {
        return true;
    }
    for (const ImageArea& a : m_shown.Areas()) {
        if (areas.Overlaps(a.offset, a.size)) {
            return true;
        }
    }
    return false;
}

// ---- add and delete ---------------------------------------------------------------------------------------

int CRecordGridPage::NewRecord(CAreaSet& changed) {
    // The row count includes the header: at a limit of 100, a hundred records make 101 rows and
    // the list is full. A free slot alone is therefore not enough.
    const int index = m_order.LowestFree();
    if (index < 0 || m_pGrid->GetRows() > m_order.Limit()) {
        CUfAppUi::ShowMessage(CUfApp::GetLangText(m_layout.listFullText));
        return -1;
    }
    // The hook runs before the number is written, so it may fill the whole record without wiping
    // the mark that makes it count as in use.
    changed = InitNewRecord(index);
    uint8_t* number =
        g_pMachineData->Data() + m_layout.table.Record(static_cast<size_t>(index)) + m_layout.numberOffset;
    number[0] = static_cast<uint8_t>(index + 1);
    if (m_layout.numberWidth > 1) {
        number[1] = static_cast<uint8_t>((index + 1) >> 8);
    }
    return index;
}

void CRecordGridPage::OnAdd() {
    if (!g_pMachineData) {
        return;
    }
    HideEditors();
    if (!MayAdd()) {
        return;
    }
    CAreaSet changed;
    const int index = NewRecord(changed);
    if (index < 0) {
        return;
    }
    // A freed slot may lie between others, so the new row can belong in the middle and the grid is
    // filled anew. In the other modes the row is simply added at the end.
    if (m_order.GetMode() == CDisplayOrder::Mode::Slots) {
        // The new record takes its row in slot order.
        m_order.Add(index);
        FillGrid();
        SelectRow(m_order.RowOf(index));
        changed.Add(m_layout.table);
        Changed(changed);
        return;
    }
    AppendRecordRows({index});
    changed.Add(m_layout.order);
    Changed(changed);
}

// The records must already carry their numbers, or RecordOfRow will not recognise their rows. An
// index the order refuses is skipped; if all are refused, last stays 0 and SelectRow does nothing.
void CRecordGridPage::AppendRecordRows(const std::vector<int>& indexes) {
    m_pGrid->SetRedraw(false);
    int last = 0;
    for (int index : indexes) {
        if (!m_order.Add(index)) {
            continue;
        }
        // The old row count is the number of the new row, since the header is counted: three
        // records make four rows, and the next record goes into row 4.
        last = m_pGrid->GetRows();
        m_pGrid->SetRows(last + 1);
        m_pGrid->setRowHidden(last - 1, false);
        m_pGrid->SetRowHeight(last, kRowTwips);
        FillRow(index, last);
    }
    // The last new row is selected; selecting each on the way would lay the grid out once a row.
    SelectRow(last);
    m_pGrid->SetRedraw(true);
    StoreOrder();
    Control(m_layout.addButton)->setEnabled(!m_order.IsFull());
}

bool CRecordGridPage::CanDelete() const {
    return m_order.Count() > 0;
}

void CRecordGridPage::OnDelete() {
    const int row = m_pGrid->GetRow();
    // Must be read before the record is removed; after that the row no longer leads to a record in
    // use.
    const int index = RecordOfRow(row);
    if (!CanDelete() || index < 0) {
        return;
    }
    HideEditors();
    m_order.Remove(index);
    CAreaSet changed = RemoveRecord(index);
    StoreOrder();
    m_pGrid->SetRedraw(false);
    m_pGrid->RemoveItem(row);
    // The rows below have moved up by one and need new row numbers. Their hidden record numbers
    // stay as they are.
    for (int r = row; r < m_pGrid->GetRows(); ++r) {
        m_pGrid->SetTextMatrix(r, 0, QString::number(r));
    }
    if (ShowsAnyOf(changed)) { // the rules changed what other rows show
        for (int r = 1; r < m_pGrid->GetRows(); ++r) {
            if (const int other = RecordOfRow(r); other >= 0) {
                FillRow(other, r);
            }
        }
    }
    m_pGrid->SetRedraw(true);
    // Selects the row that moved into the gap, or the new last row when the last was deleted.
    // After the only record is deleted this comes to row 0, which SelectRow ignores.
    SelectRow(row < m_pGrid->GetRows() ? row : row - 1);
    Control(m_layout.addButton)->setEnabled(true);
    // Added after the ShowsAnyOf test above, where the order area could by itself cause all rows
    // to be filled again.
    changed.Add(m_layout.order);
    Changed(changed);
}

// ---- editors ----------------------------------------------------------------------------------------------

void CRecordGridPage::OnGridScroll() {
    // Scrolling away from an open editor stores what it holds, checked as leaving the cell checks it.
    if (m_pEdit->isVisible()) {
        CommitEdit(IsActive());
    }
    if (m_pTone->isVisible()) {
        CommitTone(m_pTone->currentText());
    }
    HideEditors();
}

// Stores nothing itself: a caller that wants to keep the text commits first, as SaveControls and
// OnGridScroll do. The zeroed cell makes a late commit return at once.
void CRecordGridPage::HideEditors() {
    m_pEdit->hide();
    m_pList->hide();
    m_pTone->hide();
    m_nEditRow = 0;
    m_nEditCol = 0;
}

void CRecordGridPage::OnGridClick() {
    const int row = m_pGrid->GetRow();
    const int col = m_pGrid->GetCol();
    if (row == 0 || col == 0 || RecordOfRow(row) < 0) {
        HideEditors();
        return;
    }
    // A page may send a click on one column to the editor of another; the lock is then asked for
    // the column to be edited, not the one clicked.
    const int column = EditorColumnFor(row, col);
    if (CellLocked(row, column)) {
        return;
    }
    OpenEditor(row, column);
}

// The column is a grid column from 1, so its entry in m_columns is one lower. HideEditors must
// come before the new cell is noted, because it sets both numbers to 0.
void CRecordGridPage::OpenEditor(int row, int column) {
    HideEditors();
    m_pGrid->SetRow(row);
    m_pGrid->SetCol(column);
    m_nEditRow = row;
    m_nEditCol = column;
    const Column& spec = m_columns[static_cast<size_t>(column - 1)];
    // CellRect gives the current cell, hence SetRow and SetCol before it, and the shift turns grid
    // coordinates into viewport ones. With the viewport at (1, 1), a cell at (101, 41) gets its
    // editor at (100, 40).
    const QRect cell = m_pGrid->CellRect().translated(-m_pGrid->viewport()->pos());
    if (spec.editor == Editor::Text) {
        m_pEdit->SetAllowedChars(spec.allowed, true);
        // Without a limit in the column, the edit gets 32767, the usual maximum of a QLineEdit.
        m_pEdit->setMaxLength(spec.maxChars > 0 ? spec.maxChars : 32767);
        // A stored text longer than the limit is shown whole, so leaving the cell keeps it.
        FieldBinding::SetTextFitting(m_pEdit, EditorText(row, column));
        m_pEdit->setGeometry(cell.adjusted(1, 1, -1, -1));
        m_pEdit->show();
        m_pEdit->setFocus();
        m_pEdit->selectAll();
    } else if (spec.editor == Editor::List || spec.editor == Editor::Tone) {
        const int index = RecordOfRow(row);
        m_pList->clear();
        if (spec.editor == Editor::Tone) {
            CUfAppUi::FillToneCombo(m_pList, spec.toneMode);
            // A tone the list does not offer shows no item.
            m_pList->setCurrentIndex(
                m_pList->findText(m_pGrid->GetTextMatrix(row, column), Qt::MatchExactly));
        } else {
            // The list must be filled before ShowItem looks for the stored value among its items.
            FillCellList(index, column, m_pList);
            FieldBinding::ShowItem(m_pList, CellItemData(index, column));
        }
        m_pList->setGeometry(cell);
        m_pList->show();
        m_pList->setFocus();
    } else if (spec.editor == Editor::TypedTone) {
        m_pTone->clear();
        CUfAppUi::FillToneCombo(m_pTone, spec.toneMode);
        m_pTone->ShowText(m_pGrid->GetTextMatrix(row, column));
        m_pTone->setGeometry(cell);
        m_pTone->show();
        m_pTone->setFocus();
        m_pTone->lineEdit()->selectAll();
    }
}

// The tone box's text (chosen, or typed and completed) goes into its cell's record. A box the user neither
// typed into nor chose from stores nothing: the record keeps its tone text, also one the box cannot read.
void CRecordGridPage::CommitTone(const QString& text) {
    if (m_bCommitting || !m_pTone->isVisible() || m_nEditRow == 0) {
        return;
    }
    if (!m_pTone->UserChanged()) {
        HideEditors();
        return;
    }
    m_bCommitting = true;
    const int row = m_nEditRow;
    const int index = RecordOfRow(row);
    if (index >= 0) {
        CommitText(index, m_nEditCol, text);
        StoreOrder();
        FillRow(index, row);
    }
    HideEditors();
    m_bCommitting = false;
    // Reported after the editor is closed and the flag cleared, so pages that reload meet no
    // commit in progress.
    if (index >= 0) {
        Changed({});
    }
}

// Tests for an empty name, then its form, then a clash with another record in use, and reports the
// first refusal. With messages the editor stays open for another try; without them it closes.
bool CRecordGridPage::CheckName(int row, const QString& name, bool showMessages) {
    const int index = RecordOfRow(row);
    QString refusal;
    if (name.isEmpty()) {
        refusal = CUfApp::GetLangText(80029_txt);
    } else if (const int text = CheckNameForm(index, name)) {
        refusal = CUfApp::GetLangText(text);
    } else {
        const int clash = recordnames::FindNameClash(
            static_cast<int>(m_layout.table.Count()), index, name, [this](int i) { return RecordHeld(i); },
            [this](int i) { return CellText(i, m_layout.nameColumn); });
        if (clash >= 0) {
            refusal = QStringLiteral("%1 %2 %3")
                          .arg(CUfApp::GetLangText(m_layout.nameExistsText), QString::number(row),
                               CUfApp::GetLangText(80020_txt));
        }
    }
    if (refusal.isEmpty()) {
        return true;
    }
    // Setting the text also clears the edit's modified mark, so leaving the cell after a refusal
    // stores nothing.
    m_pEdit->setText(m_pGrid->GetTextMatrix(row, m_layout.nameColumn));
    if (showMessages) {
        // The message can take the focus from the editor and bring KillFocus; m_bCommitting, set
        // in CommitEdit, stops that second commit. The editor may have been hidden meanwhile, so
        // it is tested before it gets the focus back.
        CUfAppUi::ShowMessage(refusal);
        if (m_pEdit->isVisible()) {
            m_pEdit->setFocus();
            m_pEdit->selectAll();
        }
    } else {
        HideEditors();
    }
    return false;
}

void CRecordGridPage::CommitEdit(bool showMessages) {
    if (m_bCommitting || !m_pEdit->isVisible() || m_nEditRow == 0) {
        return;
    }
    if (!m_pEdit->isModified()) {
        HideEditors(); // a cell only passed through keeps what it stores
        return;
    }
    m_bCommitting = true;
    const int row = m_nEditRow;
    const int column = m_nEditCol;
    const int index = RecordOfRow(row);
    // Clamped before the name check, so that the text checked is the text stored.
    const QString text = ClampCellText(column, m_pEdit->text());
    if (index >= 0 && (column != m_layout.nameColumn || CheckName(row, text, showMessages))) {
        CommitText(index, column, text);
        StoreOrder();
        FillRow(index, row);
        HideEditors();
        Changed({});
    } else if (index < 0) {
        HideEditors();
    }
    m_bCommitting = false;
}

void CRecordGridPage::OnListActivated(int item) {
    // With no cell being edited the row is 0 and this gives -1, which also keeps the column index
    // below from going under 0.
    const int index = RecordOfRow(m_nEditRow);
    if (index < 0 || item < 0) {
        HideEditors();
        return;
    }
    const int row = m_nEditRow;
    // Tone lists share this box with ordinary lists but are stored by their text; the others are
    // stored by the number attached to the item, not by its position.
    if (m_columns[static_cast<size_t>(m_nEditCol - 1)].editor == Editor::Tone) {
        CommitText(index, m_nEditCol, m_pList->itemText(item));
    } else {
        CommitItem(index, m_nEditCol, m_pList->itemData(item).toInt());
    }
    StoreOrder();
    FillRow(index, row);
    HideEditors();
    m_pGrid->setFocus();
    Changed({});
}

bool CRecordGridPage::TabToNextCell() {
    // Read before the focus moves, because the commit this causes closes the editor and zeroes its
    // cell. With no editor open the walk starts at the grid's current cell, from row 1 at the
    // lowest.
    int row = m_nEditRow ? m_nEditRow : std::max(1, m_pGrid->GetRow());
    int col = m_nEditRow ? m_nEditCol : m_pGrid->GetCol();
    // False lets the Tab key go on to its normal handling, as there is no cell to visit.
    if (m_pGrid->GetRows() < 2) {
        return false;
    }
    m_pGrid->setFocus(Qt::TabFocusReason); // an open editor commits to its own cell first
    if (m_pEdit->isVisible()) {
        return true; // its text was refused: the editor keeps the focus
    }
    const int last = static_cast<int>(m_columns.size());
    for (int step = 0; step < 2 * last * m_pGrid->GetRows(); ++step) {
        // last is the hidden column, so the walk turns to the next row before reaching it. With
        // last at 6, Tab from column 5 of row 2 goes on at column 1 of row 3.
        if (++col >= last) {
            if (row >= m_pGrid->GetRows() - 1) {
                // Past the last cell Tab leaves the grid for the controls after it.
                HideEditors();
                focusNextPrevChild(true);
                return true;
            }
            col = 1;
            ++row;
        }
        const Column& spec = m_columns[static_cast<size_t>(col - 1)];
        // Passes over columns without an editor or width, rows hidden by a search, and locked
        // cells.
        if (spec.editor != Editor::None && spec.widthTwips > 0 && !m_pGrid->isRowHidden(row - 1) &&
            !CellLocked(row, col)) {
            // Scrolled before the editor opens: a scroll closes open editors through OnGridScroll,
            // and the editor's place is taken from where the cell then stands.
            m_pGrid->scrollToItem(m_pGrid->item(row - 1, col - 1));
            OpenEditor(row, EditorColumnFor(row, col));
            return true;
        }
    }
    return true;
}

bool CRecordGridPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel && watched == m_pGrid->viewport()) {
        // One row per wheel step; nothing beyond the first or last row.
        const int top =
            m_pGrid->GetTopRow() + (static_cast<QWheelEvent*>(event)->angleDelta().y() < 0 ? 1 : -1);
        if (top >= 1 && top <= m_pGrid->GetRows() - 1) {
            HideEditors();
            m_pGrid->SetTopRow(top);
        }
        // The wheel event ends here even at the first or last row, so the grid does not also
        // scroll in its own way.
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Shift+Tab arrives as Key_Backtab and so goes on to the base class.
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier &&
            (watched == m_pGrid || watched == m_pEdit || watched == m_pList || watched == m_pTone ||
             watched == m_pTone->lineEdit())) {
            return TabToNextCell();
        }
    }
    return CSettingsPage::eventFilter(watched, event);
}

// Shows all rows first, so a shortened search brings back rows hidden by the longer one. The list
// starts at grid row 1, so its indexes fit setRowHidden without a shift.
void CRecordGridPage::HideUnmatchedRows() {
    std::vector<QStringList> rows;
    for (int r = 1; r < m_pGrid->GetRows(); ++r) {
        QStringList cells;
        for (int c = 0; c < m_pGrid->GetCols(); ++c) {
            cells << m_pGrid->GetTextMatrix(r, c);
        }
        rows.push_back(cells);
        m_pGrid->setRowHidden(r - 1, false);
    }
    if (!Searching()) {
        return;
    }
    for (int index : GridFind::RowsToRemove(rows, m_pFind->SearchTexts())) {
        m_pGrid->setRowHidden(index, true);
    }
}

void CRecordGridPage::OnSearchChanged() {
    HideEditors();
    if (m_layout.searchHidesRows) {
        m_pGrid->SetRedraw(false);
        HideUnmatchedRows();
        m_pGrid->SetRedraw(true);
        return;
    }
    // With the search emptied, the full list in display order replaces the result rows.
    if (!Searching()) {
        FillGrid();
        return;
    }
    m_pFind->Refresh();
    for (int row = 1; row < m_pGrid->GetRows(); ++row) {
        // The search has put its own rows into the grid, so the page's colours are applied again.
        ApplyRowColours(row);
    }
}

// ---- defaults of the page hooks ---------------------------------------------------------------------------

void CRecordGridPage::FillCellList(int, int, QComboBox*) const {}
int CRecordGridPage::CellItemData(int, int) const {
    return -1;
}
// A page with editable columns overrides the commit hooks; with these defaults an edit is dropped
// and FillRow shows the stored value again.
void CRecordGridPage::CommitText(int, int, const QString&) {}
void CRecordGridPage::CommitItem(int, int, int) {}
QString CRecordGridPage::ClampCellText(int, const QString& text) const {
    return text;
}
// Returns the text number of the refusal, or 0 to accept the name.
int CRecordGridPage::CheckNameForm(int, const QString&) const {
    return 0;
}
CAreaSet CRecordGridPage::InitNewRecord(int) {
    return {};
}
// Filling the record with 0xFF also overwrites its number, which takes it out of use.
// RecordRemoved runs afterwards and gets the number, counted from 1, since the record's contents
// are gone by then.
CAreaSet CRecordGridPage::RemoveRecord(int index) {
    std::memset(g_pMachineData->Data() + m_layout.table.Record(static_cast<size_t>(index)), 0xFF,
                m_layout.table.recordSize);
    return RecordRemoved(index + 1);
}
CAreaSet CRecordGridPage::RecordRemoved(int) {
    return {};
}
bool CRecordGridPage::CellLocked(int, int) const {
    return false;
}
int CRecordGridPage::EditorColumnFor(int, int column) const {
    return column;
}
QString CRecordGridPage::EditorText(int row, int column) const {
    return m_pGrid->GetTextMatrix(row, column);
}
void CRecordGridPage::ApplyRowColours(int) {}
