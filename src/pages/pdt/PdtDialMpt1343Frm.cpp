/*
 * Shows the dial entries as a grid with two header controls above it, all kept in one area of the
 * codeplug image. The grid treats the entries as a table of their own, while LoadControls and
 * StoreHeader look after the header in front of them. StoreHeader runs when a choice is made, when
 * the value edit loses focus and at the start of a save, and it skips what has not changed so that
 * odd stored values survive.
 */
#include "pages/pdt/PdtDialMpt1343Frm.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/PdtRecords.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/SubEdit.h"
#include "pages/pdt/MapCells.h"
#include "ui/PageForm.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QMdiSubWindow>

#include <algorithm>
#include <cstring>

namespace {
using DialTable = PDT_MPT1343_DIAL_TABLE_INFO;
using T = PDT_MPT1343_DIAL_INFO;
constexpr int kEntries = 100;
constexpr int kHeaderDigits = 4;
constexpr unsigned kHeaderMax = 9999; // what four digits can say
// The entries of the table as records of their own.
constexpr ImageArea kEntryTable =
    areamap::Table("PDT_MPT1343_DIAL_ENTRIES", PDT_MPT1343_DIAL_TABLE.offset + offsetof(DialTable, entries),
                   kEntries, sizeof(T));
// Fails the build if the entries stop reaching exactly to the end of the area, for example when a
// field is added behind them.
static_assert(kEntryTable.End() == PDT_MPT1343_DIAL_TABLE.End());

DialTable& Header() {
    return *g_pMachineData->At<DialTable>(PDT_MPT1343_DIAL_TABLE.offset);
}
T* Entry(int index) {
    return &Header().entries[index];
}

std::vector<CRecordGridPage::Column> Columns() {
    using E = CRecordGridPage::Editor;
    const QString digits = QStringLiteral("0123456789");
    return {{6597_txt, 1400, E::Text, 4, digits},
            {6598_txt, 1400, E::Text, 4, digits},
            {6599_txt, 1400, E::Text, 4, digits},
            {6600_txt, 1400, E::Text, 4, digits},
            {6601_txt, 1400, E::List, 0, {}}};
}
} // namespace

CPdtDialMpt1343Frm::CPdtDialMpt1343Frm()
    : CRecordGridPage(0, 0,
                      {.table = kEntryTable,
                       .numberOffset = offsetof(T, number),
                       .order = PDT_MPT1343_DIAL_ORDER,
                       .orderWidth = 2,
                       .listFullText = 6552_txt,
                       .nameColumn = -1,
                       .orderMode = CDisplayOrder::Mode::Slots},
                      Columns()) {
    // The grid's table covers the entries alone, so the header bytes before them are added as a
    // range of their own.
    AddBaselineRange(PDT_MPT1343_DIAL_TABLE.offset, offsetof(DialTable, entries));
    auto* row = new QHBoxLayout;
    // The object name holds the control ID, by which Ctrl finds these widgets later.
    const auto add = [row](QWidget* w, int id) {
        w->setObjectName(QString::number(id));
        row->addWidget(w);
    };
    add(new QLabel(this), kChoiceLabel);
    auto* choice = new QComboBox(this);
    add(choice, kChoiceList);
    add(new QLabel(this), kValueLabel);
    auto* value = new CSubEdit(this);
    value->SetAllowedChars(QStringLiteral("0123456789"), true);
    value->setMaxLength(kHeaderDigits);
    add(value, kValue);
    row->addStretch();
    // The cast relies on the base page having a box layout; position 0 puts the row above the
    // grid.
    static_cast<QBoxLayout*>(layout())->insertLayout(0, row);
    connect(choice, &QComboBox::activated, this, &CPdtDialMpt1343Frm::StoreHeader);
    connect(value, &CSubEdit::KillFocus, this, &CPdtDialMpt1343Frm::StoreHeader);
}

void CPdtDialMpt1343Frm::InitControls() {
    CRecordGridPage::InitControls();
    // Set after the base call so that this fixed title is the one that stays; the frame has its
    // own title and is made to match.
    setWindowTitle(QStringLiteral("MPT1343"));
    if (QWidget* frame = Frame()) {
        frame->setWindowTitle(windowTitle());
    }
    PageText::SetCaptions(this, {{kChoiceLabel, 6594_txt}, {kValueLabel, 6593_txt}});
    PageText::FillCombo(Ctrl<QComboBox>(kChoiceList), {81020_txt, 81021_txt});
}

void CPdtDialMpt1343Frm::LoadControls() {
    CRecordGridPage::LoadControls();
    const DialTable& h = Header();
    // A stored choice above 1 selects nothing. StoreHeader then sees index -1 and leaves the byte
    // alone.
    Ctrl<QComboBox>(kChoiceList)->setCurrentIndex(h.choice <= 1 ? h.choice : -1);
    // A stored value of five digits is shown whole and kept; what the user types is held to four digits.
    auto* value = Ctrl<QLineEdit>(kValue);
    const QString shown = QString::number(h.value);
    // The length must be raised before the text is set, because QLineEdit cuts text to its maximum
    // length. A stored 65535 would otherwise appear as 6553, and StoreHeader would take that for
    // an edit and store it.
    value->setMaxLength(std::max(kHeaderDigits, static_cast<int>(shown.size())));
    value->setText(shown);
}

void CPdtDialMpt1343Frm::SaveControls() {
    // Catches a value typed while its edit still has the focus, for which KillFocus has not yet
    // fired.
    StoreHeader();
    CRecordGridPage::SaveControls();
}

// The header as shown: an unchanged control leaves its bytes as they are.
void CPdtDialMpt1343Frm::StoreHeader() {
    DialTable& h = Header();
    if (const int choice = Ctrl<QComboBox>(kChoiceList)->currentIndex(); choice >= 0) {
        h.choice = static_cast<uint8_t>(choice);
    }
    auto* value = Ctrl<QLineEdit>(kValue);
    // Compared as text before any clamping, so an untouched 65535 stays as it is. If the user
    // changes it to 65534, the value is limited to kHeaderMax and 9999 is stored and shown.
    if (value->text() != QString::number(h.value)) {
        const QString text = mapcells::ClampedText(value->text(), kHeaderMax);
        h.value = static_cast<uint16_t>(text.toUInt());
        value->setText(text);
    }
}

QString CPdtDialMpt1343Frm::CellText(int index, int column) const {
    const T& e = *Entry(index);
    if (column == kChoice) {
        // Stored 0 reads 90004_txt and 1 reads 90003_txt, the order in which FillCellList offers
        // them. Anything higher gives an empty cell.
        return e.choice <= 1 ? CUfApp::GetLangText(e.choice ? 90003_txt : 90004_txt) : QString();
    }
    return column >= kValue1 && column <= kValue4 ? QString::number(e.values[column - kValue1]) : QString();
}

void CPdtDialMpt1343Frm::FillCellList(int, int column, QComboBox* list) const {
    if (column == kChoice) {
        PageText::FillCombo(list, {90004_txt, 90003_txt});
    }
}

int CPdtDialMpt1343Frm::CellItemData(int index, int column) const {
    return column == kChoice ? Entry(index)->choice : -1;
}

QString CPdtDialMpt1343Frm::ClampCellText(int column, const QString& text) const {
    // Limits the four number columns to kMaxValue; text of another column passes through
    // unchanged.
    return column >= kValue1 && column <= kValue4 ? mapcells::ClampedText(text, kMaxValue) : text;
}

void CPdtDialMpt1343Frm::CommitText(int index, int column, const QString& text) {
    if (column >= kValue1 && column <= kValue4) {
        // The column test keeps the index within values[0] to values[3].
        Entry(index)->values[column - kValue1] = static_cast<uint16_t>(text.toUInt());
    }
}

void CPdtDialMpt1343Frm::CommitItem(int index, int column, int itemData) {
    if (column == kChoice) {
        Entry(index)->choice = static_cast<uint8_t>(itemData);
    }
}

CAreaSet CPdtDialMpt1343Frm::InitNewRecord(int index) {
    T& e = *Entry(index);
    // Bytes not assigned below stay 0xFF, so a reused record carries nothing over from its former
    // entry.
    std::memset(&e, 0xFF, sizeof e);
    e.values[0] = 2001;
    e.values[1] = 2;
    e.values[2] = 200;
    e.values[3] = 700;
    e.choice = 0;
    // Names the whole area, header included, since the entries are part of it.
    return {PDT_MPT1343_DIAL_TABLE};
}

bool CPdtDialMpt1343Frm::CanDelete() const {
    // With two entries one may still go; with one, Count() is 1 and deletion is refused.
    return Order().Count() >= 2; // the last entry stays
}
