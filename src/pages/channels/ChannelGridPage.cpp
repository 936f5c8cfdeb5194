/*
 * Shows one kind of channel, analog or digital, as an editable grid in which each row stands for a
 * record in the machine data image. Cells are read straight from the records, and a finished edit
 * runs through clamping and a commit step that writes the record and ends in a hook for the
 * derived kind. Adding, deleting and pasting go through the table rules, which report the areas
 * they changed. Record indexes here start at 0, while channel numbers and grid rows start at 1, so
 * conversions by one run through all the code.
 */
#include "pages/channels/ChannelGridPage.h"

#include "codeplug/AreaMap.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/Channels.h"
#include "common/Base.h"
#include "common/Globals.h"
#include "common/StdConvert.h"
#include "common/UfApp.h"
#include "common/controls/MSHFlexGrid.h"
#include "common/controls/UfAppUi.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QMenu>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <set>

namespace {

using tablerules::ChannelKind;

constexpr QRgb kWhite = 0xFFFFFFFF;

// The captions of the row strip's menu, by the interface language of system.ini.
struct MenuCaptions {
    const char* english;
    const char* chinese;
};
constexpr MenuCaptions kCopyCaption{"Copy\tCtrl+C", "\u590D\u5236\tCtrl+C"};
constexpr MenuCaptions kPasteCaption{"Paste\tCtrl+V", "\u7C98\u8D34\tCtrl+V"};

// The language setting is read on each call; 1 selects English and every other value Chinese. The
// part of a caption after the tab is what a Qt menu shows in its shortcut column.
QString Caption(const MenuCaptions& caption) {
    const bool english = CBase::ReadIniInt(QStringLiteral("language"), QStringLiteral("language")) == 1;
    return QString::fromUtf8(english ? caption.english : caption.chinese);
}

bool IsFrequencyColumn(int column) {
    return column == CChannelGridPage::kRxFrequency || column == CChannelGridPage::kTxFrequency;
}

// Six decimals of a megahertz value resolve one hertz, so 438.5 becomes "438.500000". CommitText
// compares against this text to detect an unchanged cell.
QString FrequencyText(double mhz) {
    return QString::number(mhz, 'f', 6);
}

// Rounding rather than truncating matters because a product such as 145.0125 * 1e6 may land just
// below the whole number in floating point.
long long WholeHertz(double mhz) {
    return std::llround(mhz * 1e6);
}

// Both kinds use the same channel table and the same field offsets; only the name column differs
// between them.
CRecordGridPage::Layout ChannelLayout(const CChannelGridPage::Kind& kind) {
    return {.table = CHANNEL_TABLE,
            .numberOffset = offsetof(CHANNEL_INFO, number),
            .order = {},
            .orderWidth = 2,
            .listFullText = 4872_txt,
            .nameColumn = kind.nameColumn,
            .nameExistsText = 90018_txt,
            .rowMember = static_cast<int>(offsetof(CHANNEL_INFO, gridRow)),
            .searchHidesRows = true,
            .addButton = CChannelGridPage::kAddChannel,
            .deleteButton = CChannelGridPage::kDeleteChannel,
            .addText = 4248_txt,
            .deleteText = 4249_txt};
}

} // namespace

// The layout is built from the parameter, not from m_kind, because the base class is constructed
// before that member.
CChannelGridPage::CChannelGridPage(const Kind& kind, std::vector<CRecordGridPage::Column> columns)
    : CRecordGridPage(kind.titleText, kind.helpText, ChannelLayout(kind), std::move(columns)), m_kind(kind) {
    AddBaselineRange(CHANNEL_MODE_TABLE.offset, CHANNEL_MODE_TABLE.size);

    CMSHFlexGrid* grid = Grid();
    QHeaderView* strip = grid->verticalHeader();
    // m_bRowSelection remembers whether the last press was on the row strip or on the cells and
    // column headers. OnRowStripMenu opens its menu only in the first case.
    connect(strip, &QHeaderView::sectionPressed, this, [this] { m_bRowSelection = true; });
    connect(grid, &QTableWidget::cellPressed, this, [this] { m_bRowSelection = false; });
    connect(grid->horizontalHeader(), &QHeaderView::sectionPressed, this,
            [this] { m_bRowSelection = false; });
    strip->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(strip, &QWidget::customContextMenuRequested, this, &CChannelGridPage::OnRowStripMenu);
    // Copy and Paste are the same commands in the strip's menu and on the keys it shows, while the grid
    // has the focus (an open cell editor keeps the keys for its own text). Rows chosen in the strip give
    // the grid the focus, as a click in a cell does.
    connect(strip, &QHeaderView::sectionPressed, grid, [grid] { grid->setFocus(Qt::MouseFocusReason); });
    // Each entry holds a reference to a member pointer, so the loop below fills m_pCopyAction and
    // m_pPasteAction themselves. The paste action takes the id that follows the copy action's.
    const struct {
        QAction*& action;
        int id;
        QKeySequence::StandardKey keys;
        void (CChannelGridPage::*run)();
    } rowActions[] = {
        {m_pCopyAction, kind.menuBase, QKeySequence::Copy, &CChannelGridPage::OnCopyRows},
        {m_pPasteAction, kind.menuBase + 1, QKeySequence::Paste, &CChannelGridPage::OnPasteRows}};
    for (const auto& a : rowActions) {
        a.action = new QAction(grid);
        a.action->setObjectName(QString::number(a.id));
        a.action->setShortcuts(a.keys);
        a.action->setShortcutContext(Qt::WidgetShortcut);
        grid->addAction(a.action);
        connect(a.action, &QAction::triggered, this, a.run);
    }
    // There is nothing to paste until OnCopyRows has stored at least one channel.
    m_pPasteAction->setEnabled(false);
    connect(grid, &CMSHFlexGrid::DblClick, this, &CChannelGridPage::OpenEditDialog);
    // Strip sections count from 0 but grid rows count the header as row 0, so section 0 is grid
    // row 1. The row is set first because OpenEditDialog reads it back from the grid.
    connect(strip, &QHeaderView::sectionDoubleClicked, this, [this](int row) {
        Grid()->SetRow(row + 1);
        OpenEditDialog();
    });
    connect(grid, &CMSHFlexGrid::Click, this, [this] {
        if (Grid()->GetRow() >= 1 && Grid()->GetCol() == m_kind.editColumn) {
            OpenEditDialog();
        }
    });
}

// Takes a 0-based record index and returns a reference into the image, so writing through it
// changes the codeplug at once. g_pMachineData must be set before any call.
CHANNEL_INFO& CChannelGridPage::Channel(int index) {
    return *ChannelRecord(*g_pMachineData, index + 1);
}

QString CChannelGridPage::NoneText() {
    return CUfApp::GetLangText(90025_txt);
}

void CChannelGridPage::InitControls() {
    CRecordGridPage::InitControls();
    Grid()->SetTextMatrix(0, m_kind.editColumn, QStringLiteral(">>"));
}

void CChannelGridPage::LoadControls() {
    // The base page reloads first, because the count is taken from its row order.
    CRecordGridPage::LoadControls();
    CountChannels();
}

void CChannelGridPage::RefreshFromImage(int topic) {
    CRecordGridPage::RefreshFromImage(topic);
    CountChannels();
}

// The channel counts the other pages read are the grids' own.
void CChannelGridPage::CountChannels() const {
    (m_kind.kind == ChannelKind::Analog ? g_nAnalogChannelCount : g_nDigitalChannelCount) = Order().Count();
}

// ---- cells ------------------------------------------------------------------------------------------------

QString CChannelGridPage::CellText(int index, int column) const {
    const CHANNEL_INFO& c = Channel(index);
    if (column == m_kind.nameColumn) {
        return c.Name();
    }
    if (column == m_kind.editColumn) {
        return QStringLiteral(">>");
    }
    switch (column) {
    case kRxFrequency:
        return FrequencyText(c.rxFrequency);
    case kTxFrequency:
        return FrequencyText(c.txFrequency);
    case kPower:
        // The names of the power values have consecutive text ids, so power 2 gives text 4857. A
        // stored value above 2 shows an empty cell.
        return c.power <= 2 ? CUfApp::GetLangText(4855_txt + c.power) : QString();
    case kRxOnly:
        return CUfApp::GetLangText(c.rxOnly == 1 ? 90003_txt : 90004_txt);
    default:
        return KindCellText(c, column);
    }
}

// Each item carries the value to be stored as its data, which is what CommitItem works with. The
// list position would not do: the second power entry carries 2, not 1.
void CChannelGridPage::FillCellList(int index, int column, QComboBox* list) const {
    if (column == kPower) {
        list->addItem(CUfApp::GetLangText(4855_txt), 0);
        list->addItem(CUfApp::GetLangText(4857_txt), 2);
    } else if (column == kRxOnly) {
        list->addItem(CUfApp::GetLangText(90003_txt), 1);
        list->addItem(CUfApp::GetLangText(90004_txt), 0);
    } else {
        FillKindList(Channel(index), column, list);
    }
}

int CChannelGridPage::CellItemData(int index, int column) const {
    const CHANNEL_INFO& c = Channel(index);
    if (column == kPower) {
        return c.power;
    }
    if (column == kRxOnly) {
        return c.rxOnly;
    }
    return KindItemData(c, column);
}

QString CChannelGridPage::ClampCellText(int column, const QString& text) const {
    if (!IsFrequencyColumn(column)) {
        return text;
    }
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        // An empty receive frequency is the lower band edge; an empty transmit frequency stays empty (0).
        return column == kRxFrequency ? FrequencyText(g_dMinRxFreq) : QString();
    }
    // The upper limit is applied first and the lower one last. With limits of 400 and 480, for
    // example, 500 becomes "480.000000" and 300 becomes "400.000000".
    const double mhz = std::max(std::min(StdConvert::TextToDouble(trimmed), g_dMaxRxFreq), g_dMinRxFreq);
    return FrequencyText(mhz);
}

void CChannelGridPage::CommitText(int index, int column, const QString& text) {
    // The comparison is made on the displayed text, so a stored frequency with digits beyond the
    // sixth decimal isn't rounded merely by opening and leaving its cell. The talkaround fields
    // stay untouched then too.
    if (text == CellText(index, column)) {
        return; // unchanged: the record keeps its bytes
    }
    CHANNEL_INFO& c = Channel(index);
    if (IsFrequencyColumn(column)) {
        (column == kRxFrequency ? c.rxFrequency : c.txFrequency) =
            text.isEmpty() ? 0.0 : StdConvert::TextToDouble(text);
        // Talkaround follows from the two frequencies whenever either changes: 438.5 for both
        // gives 1, 438.5 and 433.5 give 0. Comparing whole hertz keeps tiny floating-point
        // differences from counting as an offset.
        c.talkaround = WholeHertz(c.rxFrequency) == WholeHertz(c.txFrequency) ? 1 : 0;
        c.talkaroundLock = 0;
    } else if (column == m_kind.nameColumn) {
        c.SetName(text);
    } else {
        CommitKindText(c, column, text);
    }
    // The hook runs after the fields are written, so an override sees the new values.
    ChannelCommitted(c);
}

void CChannelGridPage::CommitItem(int index, int column, int itemData) {
    CHANNEL_INFO& c = Channel(index);
    if (column == kPower) {
        // A value outside 0 to 2 leaves the stored power as it is.
        if (itemData >= 0 && itemData <= 2) {
            c.power = static_cast<uint8_t>(itemData);
        }
    } else if (column == kRxOnly) {
        // The old state is taken before the write, because RxOnlySet is meant for the change from
        // off to on. Choosing "on" again for a channel that is already receive only doesn't run
        // it.
        const bool wasRxOnly = c.rxOnly == 1;
        c.rxOnly = itemData == 1 ? 1 : 0;
        if (!wasRxOnly && c.rxOnly == 1) {
            RxOnlySet(index + 1);
        }
    } else {
        CommitKindItem(c, column, itemData);
    }
    ChannelCommitted(c);
}

// These hooks do nothing by default; a derived kind overrides those it needs.
void CChannelGridPage::CommitKindText(CHANNEL_INFO&, int, const QString&) {}
void CChannelGridPage::RxOnlySet(int) {}
void CChannelGridPage::ChannelCommitted(CHANNEL_INFO&) {}

// Returns the text id of the message to show, or 0 when no channel of the other kind has the name.
// Channels of the page's own kind aren't compared here.
int CChannelGridPage::CheckNameForm(int index, const QString& name) const {
    // A channel of the other kind with the name: every channel of the table is compared, shown or not.
    const ChannelKind other = m_kind.kind == ChannelKind::Analog ? ChannelKind::Digital : ChannelKind::Analog;
    for (int n = 1; n <= tablerules::kChannelCount; ++n) {
        if (n != index + 1 && tablerules::IsChannelOfKind(*g_pMachineData, n, other) &&
            ChannelRecord(*g_pMachineData, n)->Name() == name) {
            return other == ChannelKind::Digital ? 4891_txt : 4892_txt;
        }
    }
    return 0;
}

// Uses the same condition as ApplyRowColours, receive only and a grey column, so that locked cells
// are the ones drawn grey. Change both together.
bool CChannelGridPage::CellLocked(int row, int column) const {
    const int index = RecordOfRow(row);
    return index >= 0 && Channel(index).rxOnly == 1 &&
           std::find(m_kind.greyColumns.begin(), m_kind.greyColumns.end(), column) !=
               m_kind.greyColumns.end();
}

int CChannelGridPage::EditorColumnFor(int row, int column) const {
    const int index = RecordOfRow(row);
    return index >= 0 && CellText(index, kRxFrequency).isEmpty() ? kRxFrequency : column;
}

void CChannelGridPage::ApplyRowColours(int row) {
    const int index = RecordOfRow(row);
    if (index < 0) {
        return;
    }
    for (int column : m_kind.greyColumns) {
        // White is set explicitly, so a row loses its grey again once receive only is switched
        // off.
        Grid()->SetCellBackColorAt(row, column, Channel(index).rxOnly == 1 ? m_kind.grey : kWhite);
    }
}

// ---- channels ---------------------------------------------------------------------------------------------

bool CChannelGridPage::RecordListed(int index) const {
    return tablerules::IsChannelOfKind(*g_pMachineData, index + 1, m_kind.kind);
}

// Returns the 0-based index of the new record, or -1 after showing a message. The changed areas
// are filled in only on success.
int CChannelGridPage::NewRecord(CAreaSet& changed) {
    const tablerules::ChannelsAdded added = tablerules::AddChannels(*g_pMachineData, m_kind.kind);
    if (added.refused != tablerules::ChannelRefusal::None || added.numbers.empty()) {
        CUfAppUi::ShowMessage(CUfApp::GetLangText(4872_txt));
        return -1;
    }
    changed = added.changed;
    return added.numbers.front() - 1;
}

bool CChannelGridPage::CanDelete() const {
    return Order().Count() >= 2; // each kind keeps one channel
}

CAreaSet CChannelGridPage::RemoveRecord(int index) {
    return tablerules::DeleteChannel(*g_pMachineData, index + 1);
}

// ---- copy and paste of rows -------------------------------------------------------------------------------

std::vector<int> CChannelGridPage::SelectedChannels() const {
    // The selection lists single cells, so two selected rows of five columns arrive as ten
    // entries. The set reduces them to two rows and puts them in ascending order. Rows hidden by a
    // search are left out even if still selected.
    std::set<int> rows;
    for (const QModelIndex& cell : Grid()->selectionModel()->selectedIndexes()) {
        if (!Grid()->isRowHidden(cell.row())) {
            rows.insert(cell.row() + 1);
        }
    }
    std::vector<int> channels;
    for (int row : rows) {
        if (const int n = ChannelOfRow(row); n > 0) {
            channels.push_back(n);
        }
    }
    return channels;
}

void CChannelGridPage::OnCopyRows() {
    // An empty selection keeps the channels copied earlier. Channel numbers are kept, not record
    // contents, so pasting works from the image as it is at that moment.
    if (std::vector<int> channels = SelectedChannels(); !channels.empty()) {
        m_copied = std::move(channels);
        m_pPasteAction->setEnabled(true);
    }
}

void CChannelGridPage::OnPasteRows() {
    if (m_copied.empty() || !g_pMachineData) {
        return;
    }
    const tablerules::ChannelsAdded pasted =
        tablerules::PasteChannels(*g_pMachineData, m_kind.kind, m_copied);
    // A refused paste adds no rows and reports no change; the message depends on whether room was
    // the reason.
    if (pasted.refused != tablerules::ChannelRefusal::None) {
        CUfAppUi::ShowMessage(
            CUfApp::GetLangText(pasted.refused == tablerules::ChannelRefusal::NoRoom ? 4872_txt : 4873_txt));
        return;
    }
    std::vector<int> indexes;
    for (int n : pasted.numbers) {
        indexes.push_back(n - 1);
    }
    AppendRecordRows(indexes);
    Changed(pasted.changed);
}

void CChannelGridPage::OnRowStripMenu(const QPoint& pos) {
    QHeaderView* strip = Grid()->verticalHeader();
    const int row = strip->logicalIndexAt(pos);
    // The menu needs a real row under the pointer, selected as a whole; logicalIndexAt gives -1
    // below the last row.
    if (!m_bRowSelection || row < 0 || !Grid()->selectionModel()->isRowSelected(row, QModelIndex())) {
        return;
    }
    m_pCopyAction->setText(Caption(kCopyCaption));
    m_pPasteAction->setText(Caption(kPasteCaption));
    // The menu lives only for this call, but the actions belong to the grid and outlive it.
    QMenu menu(this);
    menu.addAction(m_pCopyAction);
    menu.addAction(m_pPasteAction);
    menu.exec(strip->viewport()->mapToGlobal(pos));
}

// ---- the edit dialog --------------------------------------------------------------------------------------

void CChannelGridPage::OpenEditDialog() {
    if (Order().Count() == 0) {
        return;
    }
    int row = Grid()->GetRow();
    // When the current grid row holds no record, the dialog starts at the first channel row.
    if (RecordOfRow(row) < 0) {
        row = 1;
    }
    const int n = ChannelOfRow(row);
    if (n > 0 && RunEditDialog(n, row)) {
        // The dialog can step to other channels and store them too, so the whole page is reloaded
        // rather than the starting row.
        RefreshFromImage(0);
        Changed({});
    }
}

bool CChannelGridPage::RunEditDialog(int, int) {
    // False means that nothing needs reloading, so without an override opening the dialog has no
    // effect.
    return false;
}
