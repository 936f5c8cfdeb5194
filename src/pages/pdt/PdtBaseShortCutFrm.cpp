/*
 * Edits the PDT shortcut table in a grid, one row per shortcut with a typed number or a contact,
 * an action and a message. The page works on a copy, m_entries: ReloadEntries fills it from the
 * codeplug, the cell editors change it, and SaveControls writes it back. One text field and one
 * list are laid over the cell being edited; m_nEditRow and m_nEditCol name that cell, and row 0
 * means none. CommitNumber and OnItemChosen adjust the row's other values to a change and then
 * redraw the row.
 */
#include "pages/pdt/PdtBaseShortCutFrm.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/PdtPanelRecords.h"
#include "codeplug/areas/PdtRecords.h"
#include "codeplug/areas/PdtSettings.h"
#include "codeplug/rules/PdtMessageRules.h"
#include "codeplug/rules/RecordNames.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/MSHFlexGrid.h"
#include "common/controls/SubEdit.h"
#include "pages/pdt/PdtActionText.h"
#include "ui/FieldTable.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kRowTwips = 320;
constexpr int kColumnTwips[CPdtBaseShortCutFrm::kCols] = {2400, 3000, 2000, 2000, 3000};
// The 0 leaves the label column without a heading; InitControls tests for it before looking up a
// text.
constexpr int kHeaders[CPdtBaseShortCutFrm::kCols] = {0, 6122_txt, 6103_txt, 6104_txt, 6105_txt};
constexpr int kNone = 6106_txt;
constexpr int kStatusSlots = tablerules::kPdtStatusMessages;
constexpr int kQuickTexts = tablerules::kPdtQuickTexts;

using tablerules::PdtCallClass;

// What a row targets, which decides the actions it offers: the call class of its contact (the rules' own, so
// that a group contact the group lists do not take offers no group action), or for a row without a contact
// a typed number or nothing.
struct Target {
    PdtCallClass cls = PdtCallClass::None;
    bool number = false; // no contact, a typed number
};

// Slots count from 1, so slot 1 is record 0. Slot 0, a slot past the table and an unused record
// all give null, so a stored contact that no longer exists needs no separate check by the caller.
const PDT_CONTACT_INFO* ContactOf(int slot) {
    if (slot < 1 || slot > static_cast<int>(PDT_CONTACT_TABLE.Count())) {
        return nullptr;
    }
    const auto* c =
        g_pMachineData->At<PDT_CONTACT_INFO>(PDT_CONTACT_TABLE.Record(static_cast<size_t>(slot - 1)));
    return c->InUse(static_cast<size_t>(slot - 1)) ? c : nullptr;
}

QString ContactName(const PDT_CONTACT_INFO& c) {
    return recordnames::SlotText(reinterpret_cast<const uint8_t*>(c.name), sizeof c.name);
}

PdtCallClass ClassOf(uint16_t contact) {
    return tablerules::PdtContactCallClass(*g_pMachineData, contact);
}

// A contact takes precedence: the number counts only when the contact is 0. With contact 5 and
// number 1234, the row is treated as a contact row.
Target TargetOf(uint16_t contact, uint32_t number) {
    return contact == 0 ? Target{PdtCallClass::None, number != 0} : Target{ClassOf(contact), false};
}

// The text of a stored action for a target; 0 when the target does not offer it (the cell stays empty).
int ActionText(Target target, uint16_t action) {
    using F = CPdtBaseShortCutFrm;
    // Contact rows use the text lookup shared with the one-key calls, so the action numbers of
    // both pages must agree.
    if (!target.number) {
        return PdtActionText(target.cls, action);
    }
    switch (action) {
    case F::kNoAction:
        return kNone;
    case F::kQuickText:
        return 6118_txt;
    case F::kStatusMessage:
        return 6119_txt;
    default:
        return 0;
    }
}

// The actions a target offers in its list (the quick text is never offered on this page).
std::vector<uint16_t> ActionsOffered(Target target) {
    using F = CPdtBaseShortCutFrm;
    // ActionText still has a text for a stored quick text action, so such a row reads properly
    // although the list does not offer it.
    if (target.number) {
        return {F::kNoAction, F::kStatusMessage};
    }
    std::vector<uint16_t> offered;
    for (uint16_t action : {F::kNoAction, F::kCall, F::kStatusMessage, F::kFurther}) {
        if (tablerules::PdtOneKeyActionOffered(target.cls, action)) {
            offered.push_back(action);
        }
    }
    return offered;
}

// The layout is looked up at each call, so the text comes from the table in use at that moment.
QString QuickText(int n) {
    return tablerules::PdtQuickText(*g_pMachineData, IsPdtQuickTextExLayout(), n);
}

QString StatusText(int slot) {
    return tablerules::PdtStatusText(*g_pMachineData, slot);
}

// The first status message with a text; 0 when there is none.
uint16_t FirstStatusMessage() {
    // Slots with an empty text are skipped: if 1 and 2 are empty and 3 has a text, the result is
    // 3.
    for (int slot = 1; slot <= kStatusSlots; ++slot) {
        if (!StatusText(slot).isEmpty()) {
            return static_cast<uint16_t>(slot);
        }
    }
    return 0;
}

// Grid row 1 is record 0, because row 0 holds the headings. The data must be loaded and the row at
// least 1.
PDT_SHORTCUT_INFO& Record(int row) {
    return *g_pMachineData->At<PDT_SHORTCUT_INFO>(PDT_SHORTCUT_TABLE.Record(static_cast<size_t>(row - 1)));
}

} // namespace

CPdtBaseShortCutFrm::CPdtBaseShortCutFrm() : CSettingsPage(1506_txt, 0) {
    AddBaselineRange(PDT_SHORTCUT_TABLE.offset, PDT_SHORTCUT_TABLE.size);
    auto* main = new QVBoxLayout(this);
    m_pGrid = new CMSHFlexGrid(this);
    m_pGrid->setObjectName(QString::number(kGrid));
    main->addWidget(m_pGrid, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    for (const auto& [id, text] : {std::pair{kHelpButton, 90040_txt}, std::pair{kClose, 90008_txt}}) {
        auto* b = new QPushButton(CUfApp::GetLangText(text), this);
        b->setObjectName(QString::number(id));
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    main->addLayout(bottom);

    // Both editors are children of the grid's viewport, so they are placed in its coordinates and
    // clipped to it.
    m_pEdit = new CSubEdit(m_pGrid->viewport());
    m_pEdit->setObjectName(QString::number(kEdit));
    m_pEdit->hide();
    m_pCombo = new QComboBox(m_pGrid->viewport());
    m_pCombo->setObjectName(QString::number(kCombo));
    m_pCombo->hide();
    for (QWidget* w :
         {static_cast<QWidget*>(m_pGrid), static_cast<QWidget*>(m_pEdit), static_cast<QWidget*>(m_pCombo)}) {
        // The filter has to sit on the editors as well as the grid, since the widget with the
        // focus receives the Tab key.
        w->installEventFilter(this);
    }
    connect(m_pGrid, &CMSHFlexGrid::Click, this, &CPdtBaseShortCutFrm::OnGridClick);
    // An open editor would stay in place while its cell moves away, so a typed number is taken
    // over first and the editors are then hidden.
    connect(m_pGrid, &CMSHFlexGrid::Scroll, this, [this] {
        CommitNumber();
        HideEditors();
    });
    connect(m_pEdit, &CSubEdit::KillFocus, this, &CPdtBaseShortCutFrm::CommitNumber);
    connect(m_pCombo, &QComboBox::activated, this, &CPdtBaseShortCutFrm::OnItemChosen);
    for (QWidget* editor : {static_cast<QWidget*>(m_pEdit), static_cast<QWidget*>(m_pCombo)}) {
        m_pGrid->HandleEditorKeys(editor, [this] { HideEditors(); });
    }
    BindCloseButton(kClose);
}

CPdtBaseShortCutFrm::~CPdtBaseShortCutFrm() = default;

// ---- page lifecycle ---------------------------------------------------------------------------------------

void CPdtBaseShortCutFrm::InitControls() {
    m_pGrid->SetCols(kCols);
    // One row more than there are shortcuts, for the headings.
    m_pGrid->SetRows(kRows + 1);
    for (int c = 0; c < kCols; ++c) {
        m_pGrid->SetColWidth(c, kColumnTwips[c]);
        m_pGrid->SetTextMatrix(0, c, kHeaders[c] ? CUfApp::GetLangText(kHeaders[c]) : QString());
        m_pGrid->SetColAlignment(c, CMSHFlexGrid::kCentred);
        m_pGrid->SetFixedAlignment(c, CMSHFlexGrid::kCentred);
    }
    for (int row = 0; row <= kRows; ++row) {
        m_pGrid->SetRowHeight(row, kRowTwips);
    }
    for (int row = 1; row <= kRows; ++row) {
        // The first row has a text id of its own; the others are consecutive, so row 2 uses
        // 1505_txt + 2 and row 3 the one after it.
        m_pGrid->SetTextMatrix(row, kLabelCol, CUfApp::GetLangText(row == 1 ? 1529_txt : 1505_txt + row));
    }
    m_pEdit->SetAllowedChars(QStringLiteral("0123456789"), true);
    // Eight digits, at most 99999999, fit easily into the 32-bit number.
    m_pEdit->setMaxLength(8);
}

void CPdtBaseShortCutFrm::LoadControls() {
    ReloadEntries();
}

// Replaces the page's copy with the stored table, so changes that SaveControls has not yet written
// are gone afterwards.
void CPdtBaseShortCutFrm::ReloadEntries() {
    HideEditors();
    if (!g_pMachineData) {
        return;
    }
    for (int row = 1; row <= kRows; ++row) {
        const PDT_SHORTCUT_INFO& r = Record(row);
        // The copy must be filled before FillRow, which takes the cell texts from m_entries and
        // not from the table.
        m_entries[static_cast<size_t>(row - 1)] = {r.contact, r.action, r.message, r.number};
        FillRow(row);
    }
}

// A number still being typed is not yet in m_entries, so it is committed before the rows are
// copied out.
void CPdtBaseShortCutFrm::SaveControls() {
    CommitNumber();
    HideEditors();
    if (!g_pMachineData) {
        return;
    }
    for (int row = 1; row <= kRows; ++row) {
        const Entry& e = m_entries[static_cast<size_t>(row - 1)];
        PDT_SHORTCUT_INFO& r = Record(row);
        r.contact = e.contact;
        r.action = e.action;
        r.message = e.message;
        r.number = e.number;
    }
}

// The argument is not needed because the whole grid is read again.
void CPdtBaseShortCutFrm::RefreshFromImage(int) {
    ReloadEntries();
}

// Names of contacts and messages appear in the cells, so changes to their tables matter as much as
// changes to the shortcuts. Both quick-text tables are tested, whichever layout is in use.
bool CPdtBaseShortCutFrm::ShowsAnyOf(const CAreaSet& areas) const {
    for (const ImageArea& a : {PDT_SHORTCUT_TABLE, PDT_CONTACT_TABLE, PDT_STATUS_MESSAGE_TABLE,
                               PDT_QUICK_TEXT_TABLE, PDT_QUICK_TEXT_TABLE_EX}) {
        if (areas.Overlaps(a.offset, a.size)) {
            return true;
        }
    }
    return false;
}

// ---- cells ------------------------------------------------------------------------------------------------

void CPdtBaseShortCutFrm::FillRow(int row) {
    // The label column is left out because InitControls has already filled it.
    for (int c = kNumberCol; c < kCols; ++c) {
        m_pGrid->SetTextMatrix(row, c, CellText(row, c));
    }
}

// As a rule, "none" stands for a value of 0 or an action without a message, while an empty cell
// stands for a stored value that cannot be shown, such as an unused contact slot or a message
// number past its table.
QString CPdtBaseShortCutFrm::CellText(int row, int column) const {
    const Entry& e = m_entries[static_cast<size_t>(row - 1)];
    const Target target = TargetOf(e.contact, e.number);
    const int action = ActionText(target, e.action);
    switch (column) {
    case kNumberCol:
        return e.number != 0 ? QString::number(e.number) : QString();
    case kContactCol:
        if (e.contact == 0) {
            return CUfApp::GetLangText(kNone);
        }
        if (const PDT_CONTACT_INFO* c = ContactOf(e.contact)) {
            return ContactName(*c);
        }
        return {};
    case kActionCol:
        return action ? CUfApp::GetLangText(action) : QString();
    case kMessageCol:
        if (action == 6118_txt) {
            return e.message == 0             ? CUfApp::GetLangText(kNone)
                   : e.message <= kQuickTexts ? QuickText(e.message)
                                              : QString();
        }
        if (action == 6119_txt) {
            return e.message == 0              ? CUfApp::GetLangText(kNone)
                   : e.message <= kStatusSlots ? StatusText(e.message)
                                               : QString();
        }
        // An offered action that sends no message shows "none"; one the target does not offer
        // leaves this cell as empty as the action cell.
        return action ? CUfApp::GetLangText(kNone) : QString();
    default:
        return {};
    }
}

// The items of a cell's list, each with the value it stores; the first item is always "none".
CPdtBaseShortCutFrm::Items CPdtBaseShortCutFrm::CellItems(int row, int column) const {
    const Entry& e = m_entries[static_cast<size_t>(row - 1)];
    const Target target = TargetOf(e.contact, e.number);
    Items items{{CUfApp::GetLangText(kNone), 0}};
    if (column == kContactCol) {
        for (int slot = 1; slot <= static_cast<int>(PDT_CONTACT_TABLE.Count()); ++slot) {
            if (const PDT_CONTACT_INFO* c = ContactOf(slot)) {
                items.emplace_back(ContactName(*c), slot);
            }
        }
    } else if (column == kActionCol) {
        for (uint16_t action : ActionsOffered(target)) {
            // The list already starts with "none" carrying 0, so this action is left out to avoid
            // a second such entry.
            if (action != kNoAction) {
                items.emplace_back(CUfApp::GetLangText(ActionText(target, action)), action);
            }
        }
    } else if (column == kMessageCol) {
        // The text id of the action tells quick texts and status messages apart, so an action the
        // target does not offer matches neither and the list holds just "none".
        const int action = ActionText(target, e.action);
        if (action == 6118_txt) {
            for (int n = 1; n <= kQuickTexts; ++n) {
                if (const QString text = QuickText(n); !text.isEmpty()) {
                    items.emplace_back(text, n);
                }
            }
        } else if (action == 6119_txt) {
            for (int slot = 1; slot <= kStatusSlots; ++slot) {
                if (const QString text = StatusText(slot); !text.isEmpty()) {
                    items.emplace_back(text, slot);
                }
            }
        }
    }
    return items;
}

// The number column has no case here: it is edited as text and would get the message value.
int CPdtBaseShortCutFrm::CellValue(int row, int column) const {
    const Entry& e = m_entries[static_cast<size_t>(row - 1)];
    return column == kContactCol ? e.contact : column == kActionCol ? e.action : e.message;
}

// ---- editors ----------------------------------------------------------------------------------------------

void CPdtBaseShortCutFrm::OnGridClick() {
    const int row = m_pGrid->GetRow();
    const int col = m_pGrid->GetCol();
    // Clicks on the headings or the row labels close the editor instead of opening one.
    if (row < 1 || row > kRows || col < kNumberCol || col >= kCols) {
        HideEditors();
        return;
    }
    OpenEditor(row, col);
}

// The order matters: HideEditors clears the edit position, so it runs before the new one is set,
// and CellRect takes no cell argument, so the grid's current cell is set before it is asked.
void CPdtBaseShortCutFrm::OpenEditor(int row, int column) {
    HideEditors();
    m_pGrid->SetRow(row);
    m_pGrid->SetCol(column);
    m_nEditRow = row;
    m_nEditCol = column;
    // Subtracting the viewport's position turns the cell's rectangle into viewport coordinates,
    // which the editors need as its children.
    const QRect cell = m_pGrid->CellRect().translated(-m_pGrid->viewport()->pos());
    if (column == kNumberCol) {
        m_pEdit->setMaxLength(8);
        FieldBinding::SetTextFitting(m_pEdit, m_pGrid->GetTextMatrix(row, column)); // a longer number whole
        m_pEdit->setGeometry(cell.adjusted(1, 1, -1, -1));
        m_pEdit->show();
        m_pEdit->setFocus();
        m_pEdit->selectAll();
        return;
    }
    m_pCombo->clear();
    // The list is rebuilt at each opening, because its items depend on the row's current contact,
    // number and action.
    for (const auto& [text, value] : CellItems(row, column)) {
        m_pCombo->addItem(text, value);
    }
    FieldBinding::ShowItem(m_pCombo, CellValue(row, column));
    m_pCombo->setGeometry(cell);
    m_pCombo->show();
    m_pCombo->setFocus();
}

// Takes nothing over from the editors, so a caller that wants to keep a typed number calls
// CommitNumber first.
void CPdtBaseShortCutFrm::HideEditors() {
    m_pEdit->hide();
    m_pCombo->hide();
    m_nEditRow = 0;
    m_nEditCol = 0;
}

// The number typed into a row: a number target has no contact and sends a status message; clearing the number
// of a row without a contact leaves it doing nothing.
void CPdtBaseShortCutFrm::CommitNumber() {
    // This can be reached from lost focus, scrolling, Tab and saving, so it does nothing unless
    // the number field is open. The flag turns away a nested call when hiding the field costs it
    // the focus.
    if (m_bCommitting || !m_pEdit->isVisible() || m_nEditRow == 0 || m_nEditCol != kNumberCol) {
        return;
    }
    m_bCommitting = true;
    const int row = m_nEditRow;
    Entry& e = m_entries[static_cast<size_t>(row - 1)];
    const QString text = m_pEdit->text();
    // Leaving the field unchanged must not count as input; otherwise just passing through the cell
    // could remove a contact or reset an action.
    if (text != m_pGrid->GetTextMatrix(row, kNumberCol)) {
        e.number = text.toUInt();
        if (e.number != 0) {
            e.contact = 0;
            // Typing 1234 into a row that calls contact 5 removes the contact and selects the
            // first status message. A row already sending a status message keeps the one chosen.
            if (e.action != kStatusMessage) {
                e.action = kStatusMessage;
                e.message = FirstStatusMessage();
            }
        } else if (e.contact == 0) {
            e.action = kNoAction;
            e.message = 0;
        }
        FillRow(row);
    }
    HideEditors();
    m_bCommitting = false;
}

// The list stays open until an item is chosen, and the item's data, not its position, is the value
// stored.
void CPdtBaseShortCutFrm::OnItemChosen(int item) {
    const int row = m_nEditRow;
    const int column = m_nEditCol;
    if (row == 0 || item < 0) {
        HideEditors();
        return;
    }
    const int value = m_pCombo->itemData(item).toInt();
    Entry& e = m_entries[static_cast<size_t>(row - 1)];
    // Choosing the current value again changes nothing, so reselecting the status action does not
    // put the first message in place of the chosen one.
    if (value != CellValue(row, column)) {
        if (column == kContactCol) {
            // The old class must be read before the contact is overwritten, because the rule
            // compares the two.
            const PdtCallClass before = ClassOf(e.contact);
            e.contact = static_cast<uint16_t>(value);
            if (e.contact == 0) {
                if (e.number == 0) {
                    e.action = kNoAction;
                    e.message = 0;
                }
            } else {
                // Another kind of contact, or one that does not offer the action: it is called.
                const PdtCallClass now = ClassOf(e.contact);
                const int action = tablerules::PdtActionForNewContact(before, now, e.action);
                // Moving to a contact of the same call type that keeps the action also keeps the
                // message. Otherwise the message goes back to 0, since it belonged to the previous
                // action or kind of contact.
                if (action != e.action || !tablerules::PdtSameCallType(before, now)) {
                    e.action = static_cast<uint16_t>(action);
                    e.message = 0;
                }
            }
        } else if (column == kActionCol) {
            e.action = static_cast<uint16_t>(value);
            // A new status action starts with the first message that has a text; the other actions
            // start with none.
            e.message = e.action == kStatusMessage ? FirstStatusMessage() : 0;
        } else {
            e.message = static_cast<uint16_t>(value);
        }
        // The whole row is redrawn because a new contact or action can change the texts of the
        // other cells.
        FillRow(row);
    }
    HideEditors();
    m_pGrid->setFocus();
}

// Moves on from the open editor's cell, or from the grid's current cell when none is open.
bool CPdtBaseShortCutFrm::TabToNextCell() {
    // The position is read before the focus moves, since committing the open editor resets
    // m_nEditRow to 0.
    int row = m_nEditRow ? m_nEditRow : std::max(1, m_pGrid->GetRow());
    int col = m_nEditRow ? m_nEditCol : m_pGrid->GetCol();
    m_pGrid->setFocus(Qt::TabFocusReason); // an open editor commits to its own cell first
    CommitNumber();
    // Past the last column it goes on at the number column of the next row, and from the last row
    // back to row 1.
    if (++col >= kCols) {
        col = kNumberCol;
        row = row >= kRows ? 1 : row + 1;
    }
    col = std::max<int>(col, kNumberCol);
    // Item positions leave out the heading row and the label column, hence the two subtractions.
    // Scrolling comes before opening, because the scroll handler would hide a new editor and its
    // rectangle would be outdated.
    m_pGrid->scrollToItem(m_pGrid->item(row - 1, col - 1));
    OpenEditor(row, col);
    return true;
}

// Returning true consumes the key, so Qt does not move the focus out of the grid. Tab with a
// modifier and other keys go to the base class.
bool CPdtBaseShortCutFrm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier &&
            (watched == m_pGrid || watched == m_pEdit || watched == m_pCombo)) {
            return TabToNextCell();
        }
    }
    return CSettingsPage::eventFilter(watched, event);
}
