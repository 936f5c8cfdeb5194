/*
 * Edits a table of address-map records as grid rows, reading and writing the codeplug image in
 * place. MapEntry turns a record index into a pointer into that image; the cell getters read
 * through it and the two Commit methods write through it, one for text cells and one for list
 * cells. Columns kValue1 to kUnique reach values[0] to values[2] by subtraction, so the enum, the
 * list from Columns() and the record layout must keep the same order.
 */
#include "pages/pdt/PdtDial1343eCodeMapFrm.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/PdtRecords.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "pages/pdt/MapCells.h"
#include "ui/PageForm.h"

#include <QComboBox>

#include <cstring>

namespace {
using T = PDT_1343E_ADDRESS_MAP_INFO;

T* MapEntry(int index) {
    return g_pMachineData->At<T>(PDT_1343E_ADDRESS_MAP_TABLE.Record(static_cast<size_t>(index)));
}

// The order follows the column enum from kKind on. Five digits are enough for the largest 16-bit
// value, 65535.
std::vector<CRecordGridPage::Column> Columns() {
    using E = CRecordGridPage::Editor;
    const QString digits = QStringLiteral("0123456789");
    return {{6578_txt, 1400, E::List, 0, {}},
            {6587_txt, 1400, E::List, 0, {}},
            {6588_txt, 1400, E::Text, 5, digits},
            {6589_txt, 1600, E::Text, 5, digits},
            {6590_txt, 1400, E::Text, 5, digits}};
}
} // namespace

CPdtDial1343eCodeMapFrm::CPdtDial1343eCodeMapFrm()
    : CDialMapPage(6556_txt,
                   {PDT_1343E_ADDRESS_MAP_TABLE, PDT_1343E_ADDRESS_MAP_ORDER, offsetof(T, number),
                    offsetof(T, checked), kCheck, 6556_txt},
                   Columns()) {}

// Guards the index into values: columns 3 to 5 become 0 to 2, and CellText and CommitText subtract
// kValue1 only after this test.
bool CPdtDial1343eCodeMapFrm::IsNumeric(int column) const {
    return column >= kValue1 && column <= kUnique;
}

QString CPdtDial1343eCodeMapFrm::CellText(int index, int column) const {
    const T& m = *MapEntry(index);
    switch (column) {
    case kKind:
        // A stored kind above 1, such as 0xFF, shows as an empty cell rather than as one of the
        // two choices.
        return m.kind <= 1 ? CUfApp::GetLangText(m.kind ? 6592_txt : 6591_txt) : QString();
    case kDirection:
        return m.direction <= 1 ? CUfApp::GetLangText(m.direction ? 90003_txt : 90004_txt) : QString();
    default:
        return IsNumeric(column) ? QString::number(m.values[column - kValue1]) : QString();
    }
}

void CPdtDial1343eCodeMapFrm::FillCellList(int, int column, QComboBox* list) const {
    if (column == kKind) {
        PageText::FillCombo(list, {6591_txt, 6592_txt});
    } else if (column == kDirection) {
        // Listed in the order of the stored values, 90004_txt for 0 and 90003_txt for 1, matching
        // CellText.
        PageText::FillCombo(list, {90004_txt, 90003_txt});
    }
}

int CPdtDial1343eCodeMapFrm::CellItemData(int index, int column) const {
    if (column == kKind) {
        return MapEntry(index)->kind;
    }
    return column == kDirection ? MapEntry(index)->direction : -1;
}

void CPdtDial1343eCodeMapFrm::CommitText(int index, int column, const QString& text) {
    if (IsNumeric(column)) {
        MapEntry(index)->values[column - kValue1] = static_cast<uint16_t>(text.toUInt());
    }
}

void CPdtDial1343eCodeMapFrm::CommitItem(int index, int column, int itemData) {
    if (column == kKind) {
        MapEntry(index)->kind = static_cast<uint8_t>(itemData);
    } else if (column == kDirection) {
        MapEntry(index)->direction = static_cast<uint8_t>(itemData);
    }
}

// A new entry: kind and direction 1, ones in the numbers but the unique one, which takes the smallest value
// no other entry holds.
CAreaSet CPdtDial1343eCodeMapFrm::InitNewRecord(int index) {
    // Looked up before the record is overwritten; the predicate limits the search to entries in
    // use.
    const uint16_t unique = mapcells::LowestUnusedValue(
        static_cast<int>(PDT_1343E_ADDRESS_MAP_TABLE.Count()), [this](int i) { return EntryInUse(i); },
        [](int i) { return static_cast<unsigned>(MapEntry(i)->values[kUnique - kValue1]); });
    T& m = *MapEntry(index);
    // Fields not set below are left as all ones instead of keeping what an earlier entry had
    // there.
    std::memset(&m, 0xFF, sizeof m);
    m.kind = 1;
    m.direction = 1;
    m.values[0] = 1;
    m.values[1] = 1;
    m.values[2] = unique;
    // Must follow the fill, which also overwrites the record's number and checked fields.
    MarkNewEntry(index);
    return {PDT_1343E_ADDRESS_MAP_TABLE};
}
