/*
 * Edits the MPT contacts in a grid whose row n is contact n. The cells hold the shown text, while
 * m_types and m_attributes hold the call type and attribute by row, with an entry for heading row
 * 0, so they must grow and shrink with the grid. FillGrid loads all three from the image. An
 * accepted edit goes into the cell or vector first; CommitRow then builds the whole record from
 * the row, stores it if it differs and has the pages showing the changed areas reloaded. The dial
 * rule and variant in the personal settings decide how an address is laid out and which numbers
 * fit.
 */
#include "pages/mpt/MptContactFrm.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/MptRecords.h"
#include "codeplug/rules/MptRules.h"
#include "codeplug/rules/RecordNames.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/MSHFlexGrid.h"
#include "common/controls/UfAppUi.h"
#include "ui/GridCellEditor.h"
#include "ui/GridColumns.h"
#include "ui/PageForm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int kContacts = tablerules::kMptContacts;
constexpr int kRowTwips = 320;
constexpr int kGroupCall = 0;
constexpr int kIndividualCall = 2;
constexpr int kTypeText = 7255_txt; // call type t shows text 7255 + t
constexpr int kTypes = 7;
constexpr QRgb kShaded = qRgb(128, 128, 255);
constexpr QRgb kNormal = qRgb(255, 255, 255);
constexpr int kAttributeTexts[] = {6619_txt, 6620_txt, 6621_txt};

// Reads the image at each call, so a changed dial rule or variant takes effect at once. The image
// must exist: the pointer is not tested here.
const MPT_PERSONAL_INFO& Personal() {
    return *g_pMachineData->At<MPT_PERSONAL_INFO>(MPT_PERSONAL_SETTINGS.offset);
}
bool Rule1343() {
    return Personal().dialRule == tablerules::kMptDialRule1343;
}
bool TwoDigit() {
    return Personal().variant == 0;
}
// Contacts count from 1 and records from 0, so contact 1 is record 0. The reference points into
// the image, and writing through it changes the codeplug.
MPT_CONTACT_INFO& Contact(int n) {
    return *g_pMachineData->At<MPT_CONTACT_INFO>(MPT_CONTACT_TABLE.Record(static_cast<size_t>(n - 1)));
}
// A type the page does not know shows as the group call.
QString TypeText(int type) {
    // Type 9, for example, falls outside 0 to 6 and shows text 7255, the group call.
    return CUfApp::GetLangText(kTypeText + (type >= 0 && type < kTypes ? type : 0));
}
QString Number(int v) {
    return QString::number(v);
}
// "CPS" address parts are shown empty when 0.
QString NumberOrEmpty(int v) {
    return v == 0 ? QString() : QString::number(v);
}
// An attribute the list does not offer shows no text.
QString AttributeText(int attribute) {
    // The range is tested first because the value comes from the image and indexes a table of
    // three texts.
    return attribute >= 0 && attribute <= 2 ? CUfApp::GetLangText(kAttributeTexts[attribute]) : QString();
}
// The attribute a group call's row holds (shown by AttributeText; one the list does not offer is kept until
// the user chooses one); other rows show none and hold 2.
int AttributeOf(int type, int attribute) {
    return type == kGroupCall ? attribute : 2;
}
// Call types 3..6 have no prefix, fleet or attribute.
bool AddressLess(int type) {
    return type >= 3 && type <= 6;
}

} // namespace

CMptContactFrm::CMptContactFrm() : CFieldPage(1602_txt, 0, {MPT_CONTACT_TABLE}) {
    CPageForm form(this);
    m_pGrid = new CMSHFlexGrid(this);
    m_pGrid->setObjectName(QString::number(kGrid));
    m_pGrid->setMinimumHeight(300);
    auto* main = qobject_cast<QVBoxLayout*>(layout());
    main->addWidget(m_pGrid, 1);
    m_pEditor = new CGridCellEditor(m_pGrid, kEdit, kList);
    auto* buttons = new QHBoxLayout;
    for (const auto& [id, text] : {std::pair{kAdd, 2273_txt}, std::pair{kDelete, 2274_txt}}) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::number(id));
        AddCaption(id, text);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    main->addLayout(buttons);
    form.Buttons(kCancel, 90027_txt);
    connect(m_pGrid, &CMSHFlexGrid::Click, this, &CMptContactFrm::OnGridClick);
    connect(m_pEditor, &CGridCellEditor::EditLeft, this, &CMptContactFrm::OnEditKillFocus);
    connect(m_pEditor, &CGridCellEditor::ListChosen, this, &CMptContactFrm::OnListActivated);
    connect(Ctrl<QPushButton>(kAdd), &QPushButton::clicked, this, &CMptContactFrm::OnAdd);
    connect(Ctrl<QPushButton>(kDelete), &QPushButton::clicked, this, &CMptContactFrm::OnDelete);
}

bool CMptContactFrm::ShowsAnyOf(const CAreaSet& areas) const {
    // The personal settings count too, because their dial rule decides which address layout
    // FillRow reads.
    return areas.Contains(MPT_CONTACT_TABLE) || areas.Contains(MPT_PERSONAL_SETTINGS);
}

void CMptContactFrm::PageRules(PageStep step) {
    switch (step) {
    case PageStep::Init:
        setWindowTitle(QStringLiteral("MPT ") + CUfApp::GetLangText(1602_txt));
        // The page may not sit in a subwindow; if it does, the frame has a title of its own to be
        // set.
        if (QMdiSubWindow* frame = Frame()) {
            frame->setWindowTitle(windowTitle());
        }
        SetupGrid();
        break;
    case PageStep::Loaded:
        // Closed before the rows are refilled, so that an open edit cannot end up on a different
        // contact.
        m_pEditor->Close();
        FillGrid();
        break;
    case PageStep::Saving:
        // An open editor is committed as leaving it would; the rows are in the image already.
        m_pEditor->CommitOpen();
        m_pEditor->Close();
        break;
    case PageStep::Saved:
        break;
    }
}

void CMptContactFrm::SetupGrid() {
    // The heading and contact 1, with both vectors sized to match, so that row 1 can be looked up
    // before the first FillGrid.
    m_pGrid->SetRows(2);
    m_types.assign(2, kGroupCall);
    m_attributes.assign(2, 2);
    SetGridColumns(m_pGrid, {600, 1800, 1800, 1600, 1600, 1600, 1600},
                   {90030_txt, 3207_txt, 649_txt, 7252_txt, 7253_txt, 7254_txt, 7264_txt});
}

void CMptContactFrm::FillGrid() {
    if (!g_pMachineData) {
        return;
    }
    const int count = tablerules::MptContactCount(*g_pMachineData);
    m_pGrid->SetRedraw(false);
    m_pGrid->SetRows(count + 1);
    // Sized for the heading as well, so the grid row is the index without an offset. FillRow
    // writes to these entries and needs them in place.
    m_types.assign(static_cast<size_t>(count + 1), kGroupCall);
    m_attributes.assign(static_cast<size_t>(count + 1), 2);
    for (int row = 0; row <= count; ++row) {
        m_pGrid->SetRowHeight(row, kRowTwips);
    }
    for (int n = 1; n <= count; ++n) {
        FillRow(n);
    }
    m_pGrid->SetRedraw(true);
    EnableButtons();
}

// Puts contact n into its cells and its two vector entries. How the address bytes are read depends
// on the dial rule first and, outside the 1343 rule, on the call type.
void CMptContactFrm::FillRow(int n) {
    const MPT_CONTACT_INFO& c = Contact(n);
    m_pGrid->SetTextMatrix(n, 0, Number(n));
    m_pGrid->SetTextMatrix(n, kName, recordnames::SlotText(c.name, sizeof c.name));
    m_pGrid->SetTextMatrix(n, kType, TypeText(c.callType));
    // A type the page does not know stands for the group call it shows.
    m_types[static_cast<size_t>(n)] = c.callType < kTypes ? c.callType : kGroupCall;
    // The stored type is passed, not the one shown, so an unknown type gets attribute 2 here.
    m_attributes[static_cast<size_t>(n)] =
        AttributeOf(c.callType, Rule1343() ? c.address.r1343.attribute : c.address.cps.attribute);
    QString prefix, fleet, number, attribute;
    if (Rule1343()) {
        prefix = Number(c.address.r1343.prefix);
        fleet = Number(c.address.r1343.fleet);
        number = Number(c.address.r1343.number);
        if (c.callType == kGroupCall) {
            attribute = AttributeText(c.address.r1343.attribute);
        }
    } else if (c.callType <= 2) {
        prefix = NumberOrEmpty(c.address.cps.prefix);
        fleet = NumberOrEmpty(c.address.cps.fleet);
        number = NumberOrEmpty(c.address.cps.number);
        if (c.callType == kGroupCall) {
            attribute = AttributeText(c.address.cps.attribute);
        }
    } else if (c.callType <= 4) {
        const char* raw = reinterpret_cast<const char*>(c.address.raw);
        // The digits may fill the whole field with no closing zero; strnlen stops at the field's
        // end.
        number = QString::fromLatin1(raw, static_cast<qsizetype>(strnlen(raw, sizeof c.address.raw)));
    } else if (c.callType <= 6) {
        // Types 5 and 6 hold a 16-bit number, low byte first: bytes 0x2C and 0x01 give 300.
        number = Number(c.address.raw[0] | (c.address.raw[1] << 8));
    }
    m_pGrid->SetTextMatrix(n, kPrefix, prefix);
    m_pGrid->SetTextMatrix(n, kFleet, fleet);
    m_pGrid->SetTextMatrix(n, kNumber, number);
    m_pGrid->SetTextMatrix(n, kAttribute, attribute);
    ShadeRow(n, c.callType);
}

void CMptContactFrm::ShadeRow(int row, int type) {
    // The colour applies to the current cell, so the selection has to move and is restored at the
    // end; otherwise filling a row would shift the user's selection.
    const int savedRow = m_pGrid->GetRow();
    const int savedCol = m_pGrid->GetCol();
    m_pGrid->SetRow(row);
    for (int col : {kPrefix, kFleet, kAttribute}) {
        m_pGrid->SetCol(col);
        const bool shaded = AddressLess(type) || (col == kAttribute && type != kGroupCall);
        m_pGrid->SetCellBackColor(shaded ? kShaded : kNormal);
    }
    m_pGrid->SetRow(savedRow);
    m_pGrid->SetCol(savedCol);
}

// Must follow the same rule as ShadeRow: this one blocks the editor, that one colours the cell.
// Prefix and fleet are blocked for types 3 to 6, the attribute for everything but a group call.
bool CMptContactFrm::Shaded(int row, int col) const {
    const int type = RowType(row);
    if (col == kPrefix || col == kFleet) {
        return AddressLess(type);
    }
    return col == kAttribute && type != kGroupCall;
}

int CMptContactFrm::RowType(int row) const {
    // A row without an entry counts as a group call, so callers need no range test of their own.
    return row >= 0 && static_cast<size_t>(row) < m_types.size() ? m_types[static_cast<size_t>(row)]
                                                                 : kGroupCall;
}

void CMptContactFrm::EnableButtons() {
    const int rows = m_pGrid->GetRows();
    // The row count includes the heading. With c contacts there are c + 1 rows, so Add needs c
    // below kContacts and Delete needs at least two contacts.
    Ctrl<QPushButton>(kAdd)->setEnabled(rows <= kContacts);
    Ctrl<QPushButton>(kDelete)->setEnabled(rows >= 3);
}

void CMptContactFrm::OnGridClick() {
    const int row = m_pGrid->GetRow();
    int col = m_pGrid->GetCol();
    if (row < 1 || col < 1 || row >= m_pGrid->GetRows()) {
        m_pEditor->Close();
        return;
    }
    // A click anywhere in a row without a name opens the name cell instead.
    if (m_pGrid->GetTextMatrix(row, kName).isEmpty()) {
        col = kName; // the name comes first
    }
    if (Shaded(row, col) || (col == kType && row == 1)) {
        m_pEditor->Close(); // contact 1 stays a group call
        return;
    }
    if (col == kType || col == kAttribute) {
        std::vector<std::pair<QString, int>> items;
        if (col == kType) {
            // Only group and individual calls can be chosen. A row that already holds another
            // known type keeps it until one of these two is picked.
            for (int t : {kGroupCall, kIndividualCall}) {
                items.emplace_back(TypeText(t), t);
            }
        } else {
            // Contact 1 is offered the first two attributes only, other group calls all three.
            for (int a = 0; a < (row == 1 ? 2 : 3); ++a) {
                items.emplace_back(CUfApp::GetLangText(kAttributeTexts[a]), a);
            }
        }
        m_pEditor->OpenList(row, col, items,
                            col == kType ? RowType(row) : m_attributes[static_cast<size_t>(row)]);
        return;
    }
    // Three digits suit the prefix and the ordinary numbers. A fleet takes four under the 1343
    // rule and two otherwise; a number takes two only when that rule meets the two-digit variant.
    int limit = 3;
    if (col == kName) {
        limit = 16;
    } else if (col == kFleet) {
        limit = Rule1343() ? 4 : 2;
    } else if (col == kNumber && Rule1343() && TwoDigit()) {
        limit = 2;
    }
    m_pEditor->OpenEdit(row, col, m_pGrid->GetTextMatrix(row, col), limit,
                        col == kName ? QString() : QStringLiteral("0123456789"));
}

void CMptContactFrm::OnEditKillFocus() {
    int row = 0;
    int col = 0;
    QString text;
    // TakeEdit hands over the row, column and text of the edit; when it returns false there is
    // nothing to commit.
    if (!g_pMachineData || !m_pEditor->TakeEdit(row, col, text)) {
        return;
    }
    if (col == kName) {
        const QString name = text.trimmed();
        int refusal = 0;
        QString message;
        if (name.isEmpty()) {
            message = CUfApp::GetLangText(80029_txt);
            refusal = 1;
        } else {
            // Names must differ from those of all other rows. The comparison is exact, so "Base"
            // and "base" may stand side by side, while blanks at the ends are trimmed off
            // beforehand.
            for (int r = 1; r < m_pGrid->GetRows() && refusal == 0; ++r) {
                if (r != row && m_pGrid->GetTextMatrix(r, kName) == name) {
                    message = CUfApp::GetLangText(90018_txt) + QStringLiteral(" %1 ").arg(row) +
                              CUfApp::GetLangText(80020_txt);
                    refusal = 1;
                }
            }
        }
        if (refusal != 0) {
            // While the page is not active the name is refused without a message.
            if (IsActive()) {
                CUfAppUi::ShowMessage(message);
            }
            return; // the previous name stays
        }
        // An emptied address cell skips this branch and stays empty; for types up to 2 CommitRow
        // then stores it as 0.
        text = name;
    } else if (!text.isEmpty()) {
        const int v = text.toInt();
        int lo = 0;
        int hi = 0;
        if (col == kPrefix) {
            lo = 200;
            hi = 327;
        } else if (col == kFleet) {
            lo = Rule1343() ? 2001 : 20;
            hi = Rule1343() ? 6050 : 79;
        } else {
            const auto range =
                tablerules::MptContactNumberRange(Personal().dialRule, Personal().variant, RowType(row));
            lo = range.min;
            hi = range.max;
        }
        // A number out of range is moved to the nearest limit instead of being refused: prefix 400
        // becomes 327 and prefix 5 becomes 200.
        text = QString::number(std::clamp(v, lo, hi));
    }
    // Compared after trimming and clamping, so typing 400 over 327 changes nothing and writes
    // nothing.
    if (text == m_pGrid->GetTextMatrix(row, col)) {
        return;
    }
    m_pGrid->SetTextMatrix(row, col, text);
    CommitRow(row);
}

void CMptContactFrm::OnListActivated(int item) {
    const int row = m_pEditor->Row();
    const int col = m_pEditor->Col();
    if (row == 0 || item < 0) {
        return;
    }
    // Text and value are taken from the list before it is closed.
    const QString text = m_pEditor->List()->itemText(item);
    const int value = m_pEditor->List()->itemData(item).toInt();
    m_pEditor->Close();
    if (row >= m_pGrid->GetRows() || (col != kType && col != kAttribute)) {
        return;
    }
    // The value goes into the vector of the chosen column as well as the cell, because CommitRow
    // takes type and attribute from the vectors and not from the captions.
    std::vector<int>& values = col == kType ? m_types : m_attributes;
    if (value == values[static_cast<size_t>(row)]) {
        return;
    }
    m_pGrid->SetTextMatrix(row, col, text);
    values[static_cast<size_t>(row)] = value;
    if (col == kType) {
        // The old address may not fit the new type, so it is replaced before the row is stored. A
        // changed attribute leaves the address alone.
        ApplyTypeDefaults(row, value);
    }
    CommitRow(row);
}

// Changes the cells and the attribute entry but stores nothing; the caller follows with CommitRow.
// m_types must already hold the new type by then.
void CMptContactFrm::ApplyTypeDefaults(int row, int type) {
    if (AddressLess(type)) {
        for (int col : {kPrefix, kFleet, kAttribute}) {
            m_pGrid->SetTextMatrix(row, col, QString());
        }
    } else {
        m_pGrid->SetTextMatrix(row, kPrefix, QStringLiteral("200"));
        m_pGrid->SetTextMatrix(row, kFleet, Rule1343() ? QStringLiteral("2001") : QStringLiteral("20"));
        const bool two = Rule1343() && TwoDigit();
        const bool individual = type == kIndividualCall;
        // The width is two digits only under the 1343 rule with variant 0. A group call then
        // starts at 90 and an individual one at 20; otherwise they start at 900 and 200.
        m_pGrid->SetTextMatrix(row, kNumber,
                               QString::number(individual ? (two ? 20 : 200) : (two ? 90 : 900)));
        m_pGrid->SetTextMatrix(row, kAttribute,
                               type == kGroupCall ? CUfApp::GetLangText(kAttributeTexts[0]) : QString());
    }
    m_attributes[static_cast<size_t>(row)] = type == kGroupCall ? 0 : 2;
    ShadeRow(row, type);
}

// Rebuilds the complete record from the row, so cells and vectors must be up to date first. Rows
// outside the contacts are ignored.
void CMptContactFrm::CommitRow(int row) {
    if (row < 1 || row >= m_pGrid->GetRows() || !g_pMachineData) {
        return;
    }
    MPT_CONTACT_INFO record;
    // Bytes that the call type does not use stay 0xFF. An individual call leaves its attribute at
    // this filler, although m_attributes holds 2 for the row.
    std::memset(&record, 0xFF, sizeof record);
    tablerules::SetMptText(record.name, sizeof record.name, m_pGrid->GetTextMatrix(row, kName).trimmed(),
                           TextFiller(MPT_CONTACT_TABLE));
    const int type = RowType(row);
    record.callType = static_cast<uint8_t>(type);
    const auto cell = [&](int col) { return m_pGrid->GetTextMatrix(row, col).toInt(); };
    if (type <= 2) {
        const int attribute = m_attributes[static_cast<size_t>(row)];
        if (Rule1343()) {
            record.address.r1343.prefix = static_cast<uint16_t>(cell(kPrefix));
            record.address.r1343.fleet = static_cast<uint16_t>(cell(kFleet));
            record.address.r1343.number = static_cast<uint16_t>(cell(kNumber));
            if (type == kGroupCall) {
                record.address.r1343.attribute = static_cast<uint8_t>(attribute);
            }
        } else {
            record.address.cps.prefix = static_cast<uint16_t>(cell(kPrefix));
            record.address.cps.fleet = static_cast<uint8_t>(cell(kFleet));
            record.address.cps.number = static_cast<uint16_t>(cell(kNumber));
            if (type == kGroupCall) {
                record.address.cps.attribute = static_cast<uint8_t>(attribute);
            }
        }
    } else if (type <= 4) {
        // One byte is kept back for the closing zero, so longer text is cut to fit.
        const QByteArray digits =
            m_pGrid->GetTextMatrix(row, kNumber).toLatin1().left(sizeof record.address.raw - 1);
        std::memcpy(record.address.raw, digits.constData(), static_cast<size_t>(digits.size()));
        record.address.raw[digits.size()] = 0;
    } else {
        const int v = cell(kNumber);
        // Low byte first, as FillRow reads it: 300 is stored as 0x2C, 0x01.
        record.address.raw[0] = static_cast<uint8_t>(v);
        record.address.raw[1] = static_cast<uint8_t>(v >> 8);
    }
    MPT_CONTACT_INFO& stored = Contact(row);
    // An unchanged record is not written, so it neither marks the data as modified nor reloads
    // pages. The comparison covers the filler bytes too.
    if (std::memcmp(&stored, &record, sizeof record) != 0) {
        std::memcpy(&stored, &record, sizeof record);
        CAreaSet changed{MPT_CONTACT_TABLE};
        // Runs after the copy, so it finds the new call type in the image. The areas it returns
        // are reloaded together with the contact table.
        changed.Add(tablerules::MptContactRetyped(*g_pMachineData, row));
        Changed(changed);
    }
}

void CMptContactFrm::OnAdd() {
    m_pEditor->Close();
    const int rows = m_pGrid->GetRows();
    if (rows > kContacts) {
        CUfAppUi::ShowMessage(CUfApp::GetLangText(3605_txt));
        return;
    }
    int n = 1;
    const auto taken = [&](int k) {
        const QString name = QStringLiteral("Group Call %1").arg(k);
        for (int r = 1; r < rows; ++r) {
            if (m_pGrid->GetTextMatrix(r, kName) == name) {
                return true;
            }
        }
        return false;
    };
    // Finds the lowest free number: with "Group Call 1" and "Group Call 3" present, the new
    // contact becomes "Group Call 2". The search ends at kContacts even if that name is taken.
    while (n < kContacts && taken(n)) {
        ++n;
    }
    // The old row count is the index of the new row, since row 0 is the heading. Grid and vectors
    // grow before ApplyTypeDefaults and CommitRow, which use that index.
    m_pGrid->SetRows(rows + 1);
    m_types.resize(static_cast<size_t>(rows + 1), kGroupCall);
    m_attributes.resize(static_cast<size_t>(rows + 1), 2);
    m_types[static_cast<size_t>(rows)] = kGroupCall;
    m_pGrid->SetRowHeight(rows, kRowTwips);
    m_pGrid->SetTextMatrix(rows, 0, Number(rows));
    m_pGrid->SetTextMatrix(rows, kName, QStringLiteral("Group Call %1").arg(n));
    m_pGrid->SetTextMatrix(rows, kType, TypeText(kGroupCall));
    ApplyTypeDefaults(rows, kGroupCall);
    CommitRow(rows);
    EnableButtons();
    m_pGrid->SetRow(rows);
    m_pGrid->scrollToItem(m_pGrid->item(rows - 1, 0));
}

void CMptContactFrm::OnDelete() {
    const int row = m_pGrid->GetRow();
    if (row <= 1 || row >= m_pGrid->GetRows() || !g_pMachineData) {
        return; // contact 1 always exists
    }
    m_pEditor->Close();
    // The image is changed first and the grid refilled from it, so rows, types and attributes
    // match the remaining contacts before other pages are told.
    const CAreaSet changed = tablerules::MptContactDeleted(*g_pMachineData, row);
    FillGrid();
    // Keeps the row number, which now shows the next contact; after deleting row 5 of 5, row 4 is
    // selected.
    m_pGrid->SetRow(std::min(row, m_pGrid->GetRows() - 1));
    Changed(changed);
}

// An empty set means nothing changed, so the modified mark stays as it was.
void CMptContactFrm::Changed(const CAreaSet& areas) {
    if (areas.Empty()) {
        return;
    }
    g_bDataModified = 1;
    AreaRefresh::ReloadPagesShowing(areas, this);
}
