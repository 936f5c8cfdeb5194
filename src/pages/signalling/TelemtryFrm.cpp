/*
 * Edits the telemetry entries in a grid, with one combo box that is moved over the cell being
 * edited. Loading fills the grid from the image. A click or Tab leads to OpenList, which fills the
 * box for the column and selects the stored value; OnListActivated then writes the chosen item's
 * data straight into the entry and redraws the cell. m_nEditRow and m_nEditCol hold the open cell
 * until HideList clears them. Entry and Contact use g_pMachineData unchecked, so the handlers test
 * it before they get there.
 */
#include "pages/signalling/TelemtryFrm.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/Channels.h"
#include "codeplug/areas/DmrContacts.h"
#include "codeplug/areas/DmrMessages.h"
#include "codeplug/rules/RecordNames.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/MSHFlexGrid.h"
#include "ui/PageForm.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kContacts = 512;
constexpr int kChannels = 1024;
constexpr int kRowTwips = 320;

TELEMETRY_ENTRY_INFO* Entry(int entry) {
    return &g_pMachineData->At<TELEMETRY_INFO>(TELEMETRY_SETTINGS.offset)->entries[entry];
}
// Contact numbers start at 1 and records at 0: contact 1 is record 0, contact 512 is record 511.
// The number is not checked here, so callers must keep it within 1 to kContacts.
const DIGITAL_CONTACT_INFO* Contact(int number) {
    return g_pMachineData->At<DIGITAL_CONTACT_INFO>(
        DMR_CONTACT_TABLE.Record(static_cast<size_t>(number - 1)));
}
// A slot counts as used when its own number field lies in 1 to 512, so 0 and 65535 both mean
// unused.
bool ContactInUse(int number) {
    const uint16_t n = Contact(number)->number;
    return n >= 1 && n <= kContacts;
}
QString ContactName(int number) {
    return recordnames::SlotText(Contact(number)->name, sizeof Contact(number)->name);
}
QString ChannelName(const CHANNEL_INFO* c) {
    return recordnames::SlotText(reinterpret_cast<const uint8_t*>(c->name), sizeof c->name);
}

} // namespace

CTelemtryFrm::CTelemtryFrm() : CFieldPage(5650_txt, 5650_txt, {TELEMETRY_SETTINGS}) {
    CPageForm form(this);
    m_pGrid = new CMSHFlexGrid(this);
    m_pGrid->setObjectName(QString::number(kGrid));
    m_pGrid->setMinimumHeight(200);
    qobject_cast<QVBoxLayout*>(layout())->addWidget(m_pGrid);
    m_pList = new QComboBox(m_pGrid->viewport());
    m_pList->setObjectName(QString::number(kList));
    m_pList->hide();
    form.Group(1903);
    form.SpinEdit(kPulseTime, kPulseTimeSpin, kPulseTimeLabel, 5636_txt,
                  Bind::Number(VORL_FIELD(TELEMETRY_INFO, pulseTime), 1, 30))
        .Chars(QStringLiteral("0123456789"), 2);
    form.Buttons(kOk, 90008_txt);
    connect(m_pGrid, &CMSHFlexGrid::Click, this, &CTelemtryFrm::OnGridClick);
    connect(m_pGrid, &CMSHFlexGrid::Scroll, this, &CTelemtryFrm::HideList);
    connect(m_pList, &QComboBox::activated, this, &CTelemtryFrm::OnListActivated);
    m_pGrid->HandleEditorKeys(m_pList, [this] { HideList(); });
    // Both widgets are watched because Tab can arrive at either: at the grid when no list is open,
    // at the list while one is.
    m_pGrid->installEventFilter(this);
    m_pList->installEventFilter(this);
}

bool CTelemtryFrm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && (watched == m_pGrid || watched == m_pList)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier) {
            TabToNextCell();
            return true;
        }
    }
    return CFieldPage::eventFilter(watched, event);
}

void CTelemtryFrm::TabToNextCell() {
    if (!g_pMachineData) {
        return;
    }
    // With a list open the step starts from its cell, otherwise from the grid's current cell; the
    // max keeps heading row 0 out.
    int row = m_nEditRow ? m_nEditRow : std::max(1, m_pGrid->GetRow());
    int col = m_nEditRow ? m_nEditCol : m_pGrid->GetCol();
    // Past kChannel the step goes on at kFirstOption one row down, and from the last row back at
    // row 1. From row 2, kContact, Tab leads to row 2, kChannel, and the next Tab to row 3,
    // kFirstOption.
    if (++col > kChannel || col <= kName) {
        col = kFirstOption;
        row = row >= kTelemetryEntries ? 1 : row + 1;
    }
    OpenList(row, col);
}

// The cells show names taken from the contact and channel tables, so a change there makes the grid
// out of date just as a change to the telemetry block does.
bool CTelemtryFrm::ShowsAnyOf(const CAreaSet& areas) const {
    for (const ImageArea& a : {TELEMETRY_SETTINGS, DMR_CONTACT_TABLE, CHANNEL_TABLE}) {
        if (areas.Overlaps(a.offset, a.size)) {
            return true;
        }
    }
    return false;
}

void CTelemtryFrm::PageRules(PageStep step) {
    if (step == PageStep::Init) {
        SetupGrid();
    } else if (step == PageStep::Loaded) {
        LoadTelemetry();
    } else if (step == PageStep::Saving) {
        // The entries need no storing here, as OnListActivated has already written them; just the
        // open list has to go.
        HideList();
    }
}

void CTelemtryFrm::SetupGrid() {
    const int widths[] = {500, 2000, 2000, 2000, 2400, 2400};
    const int headers[] = {90030_txt, 5633_txt, 5635_txt, 5638_txt, 5634_txt, 5639_txt};
    m_pGrid->SetCols(6);
    m_pGrid->SetRows(kTelemetryEntries + 1);
    for (int c = 0; c < 6; ++c) {
        m_pGrid->SetColWidth(c, widths[c]);
        m_pGrid->SetTextMatrix(0, c, CUfApp::GetLangText(headers[c]));
        m_pGrid->SetColAlignment(c, CMSHFlexGrid::kCentred);
        m_pGrid->SetFixedAlignment(c, CMSHFlexGrid::kCentred);
    }
    for (int row = 0; row <= kTelemetryEntries; ++row) {
        m_pGrid->SetRowHeight(row, kRowTwips);
        if (row > 0) {
            m_pGrid->SetTextMatrix(row, 0, QString::number(row));
        }
    }
}

// Gives the raw number that OpenList looks up among the item data, so it must use the same
// numbering as FillCellList. Columns without a list give -1.
int CTelemtryFrm::StoredValue(int entry, int column) const {
    const TELEMETRY_ENTRY_INFO* e = Entry(entry);
    switch (column) {
    case kFirstOption:
        return static_cast<int>(e->firstOption);
    case kSecondOption:
        return static_cast<int>(e->secondOption);
    case kContact:
        return e->contact;
    case kChannel:
        return e->channel;
    default:
        return -1;
    }
}

QString CTelemtryFrm::CellText(int entry, int column) const {
    const TELEMETRY_ENTRY_INFO* e = Entry(entry);
    switch (column) {
    case kName:
        return CUfApp::GetLangText(5651_txt + entry);
    case kFirstOption:
        return CUfApp::GetLangText(e->firstOption == 0 ? 5640_txt : 5641_txt);
    case kSecondOption:
        // Values above 1 share the last text. The ids must stay in step with the 5657 + k of
        // FillCellList.
        return CUfApp::GetLangText(e->secondOption == 0   ? 5657_txt
                                   : e->secondOption == 1 ? 5658_txt
                                                          : 5659_txt);
    case kContact:
        // The range test comes before the lookup, so a stored 0 or 600 shows the text of list item
        // 0 instead of reading outside the contact table.
        return e->contact >= 1 && e->contact <= kContacts ? ContactName(e->contact)
                                                          : CUfApp::GetLangText(5612_txt);
    case kChannel:
        if (const CHANNEL_INFO* c = ChannelRecord(*g_pMachineData, e->channel)) {
            return ChannelName(c);
        }
        return CUfApp::GetLangText(4879_txt);
    default:
        return {};
    }
}

void CTelemtryFrm::LoadTelemetry() {
    HideList();
    if (!g_pMachineData) {
        return;
    }
    for (int entry = 0; entry < kTelemetryEntries; ++entry) {
        for (int c = kName; c <= kChannel; ++c) {
            m_pGrid->SetTextMatrix(entry + 1, c, CellText(entry, c));
        }
    }
}

void CTelemtryFrm::FillCellList(int column) {
    m_pList->clear();
    switch (column) {
    case kFirstOption:
        m_pList->addItem(CUfApp::GetLangText(5640_txt), 0);
        m_pList->addItem(CUfApp::GetLangText(5641_txt), 1);
        break;
    case kSecondOption:
        for (int k = 0; k < 3; ++k) {
            m_pList->addItem(CUfApp::GetLangText(5657_txt + k), k);
        }
        break;
    case kContact:
        m_pList->addItem(CUfApp::GetLangText(5612_txt), 0);
        for (int n = 1; n <= kContacts; ++n) {
            if (ContactInUse(n)) {
                m_pList->addItem(ContactName(n), n);
            }
        }
        break;
    case kChannel:
        // Only digital channels that can transmit carry telemetry.
        m_pList->addItem(CUfApp::GetLangText(4879_txt), 0);
        for (int n = 1; n <= kChannels; ++n) {
            const CHANNEL_INFO* c = ChannelRecord(*g_pMachineData, n);
            // This limits what can be picked, not what is shown: CellText still names a stored
            // channel that fails the test.
            if (c && c->InUse() && c->mode == 0 && c->rxOnly == 0) {
                m_pList->addItem(ChannelName(c), n);
            }
        }
        break;
    default:
        break;
    }
}

void CTelemtryFrm::HideList() {
    m_pList->hide();
    m_nEditRow = 0;
    m_nEditCol = 0;
}

void CTelemtryFrm::OnGridClick() {
    const int row = m_pGrid->GetRow();
    const int col = m_pGrid->GetCol();
    if (row < 1 || row > kTelemetryEntries || col <= kName || col > kChannel || !g_pMachineData) {
        HideList();
        return;
    }
    OpenList(row, col);
}

void CTelemtryFrm::OpenList(int row, int col) {
    HideList();
    m_pGrid->SetRow(row);
    m_pGrid->SetCol(col);
    FillCellList(col);
    FieldBinding::ShowItem(m_pList, StoredValue(row - 1, col));
    // CellRect follows the current cell, hence SetRow and SetCol above; the shift turns grid
    // coordinates into those of the viewport, the list's parent.
    m_pList->setGeometry(m_pGrid->CellRect().translated(-m_pGrid->viewport()->pos()));
    m_pList->show();
    m_pList->setFocus();
    m_nEditRow = row;
    m_nEditCol = col;
}

void CTelemtryFrm::OnListActivated(int item) {
    const int row = m_nEditRow;
    const int col = m_nEditCol;
    if (row < 1 || item < 0 || !g_pMachineData) {
        HideList();
        return;
    }
    // The item's data is used, not its position, because the contact and channel lists skip
    // entries. With only contacts 1 and 3 in use, item 2 carries contact number 3.
    const int value = m_pList->itemData(item).toInt();
    TELEMETRY_ENTRY_INFO* e = Entry(row - 1);
    switch (col) {
    case kFirstOption:
        e->firstOption = static_cast<uint32_t>(value);
        break;
    case kSecondOption:
        e->secondOption = static_cast<uint32_t>(value);
        break;
    case kContact:
        e->contact = static_cast<uint16_t>(value);
        break;
    case kChannel:
        e->channel = static_cast<uint16_t>(value);
        break;
    default:
        break;
    }
    m_pGrid->SetTextMatrix(row, col, CellText(row - 1, col));
    HideList();
    // The grid keeps this cell as its current one, so the next Tab goes on from here.
    m_pGrid->setFocus();
}
