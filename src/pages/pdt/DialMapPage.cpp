/*
 * Adds a table-wide check box to a record grid whose table, order list and byte offsets come from
 * a Map. Loading sets the box from the image, a click writes it to each entry in use, and a new
 * entry receives its state through MarkNewEntry. The base class does the grid work and calls back
 * for clamping and deletion.
 */
#include "pages/pdt/DialMapPage.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "common/UfApp.h"
#include "pages/pdt/MapCells.h"
#include "ui/AreaViewer.h"
#include "ui/PageForm.h"

#include <QBoxLayout>
#include <QCheckBox>

namespace {
constexpr unsigned kWordMax = 65535;
}

CDialMapPage::CDialMapPage(int titleText, const Map& map, std::vector<Column> columns)
    : CRecordGridPage(titleText, 0,
                      {.table = map.table,
                       .numberOffset = map.numberOffset,
                       .order = map.order,
                       .orderWidth = 2,
                       .listFullText = 6552_txt,
                       .nameColumn = -1,
                       .orderMode = CDisplayOrder::Mode::Slots},
                      std::move(columns)),
      m_map(map) {
    m_pCheck = new QCheckBox(this);
    m_pCheck->setObjectName(QString::number(map.checkBox));
    static_cast<QBoxLayout*>(layout())->insertWidget(0, m_pCheck);
    // Qt emits clicked for user action but not for setChecked, so loading the box in LoadControls
    // writes nothing.
    connect(m_pCheck, &QCheckBox::clicked, this, &CDialMapPage::CheckClicked);
}

uint8_t* CDialMapPage::Entry(int index) const {
    return g_pMachineData->Data() + m_map.table.Record(static_cast<size_t>(index));
}

// An entry is in use when its number, low byte first, is its own index plus one: index 4 must hold
// 05 00.
bool CDialMapPage::EntryInUse(int index) const {
    const uint8_t* p = Entry(index) + m_map.numberOffset;
    return (p[0] | (p[1] << 8)) == index + 1;
}

void CDialMapPage::LoadControls() {
    CRecordGridPage::LoadControls();
    PageText::SetCaption(m_pCheck, m_map.checkText);
    // The box shows the byte of the first entry in use (a free slot holds nothing of it).
    const int first =
        mapcells::FirstInUse(static_cast<int>(m_map.table.Count()), [this](int i) { return EntryInUse(i); });
    m_pCheck->setChecked(first >= 0 && Entry(first)[m_map.checkedOffset] == 1);
}

void CDialMapPage::CheckClicked(bool checked) {
    for (int i = 0; i < static_cast<int>(m_map.table.Count()); ++i) {
        if (EntryInUse(i)) {
            Entry(i)[m_map.checkedOffset] = checked ? 1 : 0;
        }
    }
    AreaRefresh::ReloadPagesShowing({m_map.table}, this);
}

void CDialMapPage::MarkNewEntry(int index) {
    Entry(index)[m_map.checkedOffset] = m_pCheck->isChecked() ? 1 : 0;
}

// A typed 70000 becomes 65535; text columns pass unchanged.
QString CDialMapPage::ClampCellText(int column, const QString& text) const {
    return IsNumeric(column) ? mapcells::ClampedText(text, kWordMax) : text;
}

bool CDialMapPage::CanDelete() const {
    return Order().Count() >= 2; // the last entry stays
}
