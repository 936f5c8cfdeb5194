/*
 * Edits a table of string-map records as grid rows, directly in the codeplug image. Each row has a
 * kind chosen from a list and five numbers typed as text, and the getters and Commit methods split
 * along that line, with IsNumeric deciding which columns are numbers. Adding a row fills the
 * record with defaults and gives its fourth number a value not yet taken.
 */
#include "pages/pdt/PdtDial1343eStrMapFrm.h"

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
using T = PDT_1343E_STRING_MAP_INFO;
// Indexed by the stored kind, 0 to 2.
constexpr int kKinds[] = {6584_txt, 6585_txt, 6586_txt};

T* MapEntry(int index) {
    return g_pMachineData->At<T>(PDT_1343E_STRING_MAP_TABLE.Record(static_cast<size_t>(index)));
}

std::vector<CRecordGridPage::Column> Columns() {
    using E = CRecordGridPage::Editor;
    const QString digits = QStringLiteral("0123456789");
    return {{6578_txt, 1400, E::List, 0, {}},     {6579_txt, 1200, E::Text, 5, digits},
            {6580_txt, 1200, E::Text, 5, digits}, {6581_txt, 1200, E::Text, 5, digits},
            {6582_txt, 1200, E::Text, 5, digits}, {6583_txt, 1800, E::Text, 5, digits}};
}
} // namespace

CPdtDial1343eStrMapFrm::CPdtDial1343eStrMapFrm()
    : CDialMapPage(6577_txt,
                   {PDT_1343E_STRING_MAP_TABLE, PDT_1343E_STRING_MAP_ORDER, offsetof(T, number),
                    offsetof(T, checked), kCheck, 6577_txt},
                   Columns()) {}

// Columns 2 to 6 map to values[0] to values[4]. The range includes kUnique, which is column 5 and
// so values[3].
bool CPdtDial1343eStrMapFrm::IsNumeric(int column) const {
    return column >= kValue1 && column <= kValue5;
}

QString CPdtDial1343eStrMapFrm::CellText(int index, int column) const {
    const T& m = *MapEntry(index);
    if (column == kKind) {
        // The test also keeps the read inside the three entries of kKinds; a larger kind gives an
        // empty cell.
        return m.kind < 3 ? CUfApp::GetLangText(kKinds[m.kind]) : QString();
    }
    return IsNumeric(column) ? QString::number(m.values[column - kValue1]) : QString();
}

void CPdtDial1343eStrMapFrm::FillCellList(int, int column, QComboBox* list) const {
    if (column == kKind) {
        // Must keep the order of kKinds, or the list would offer other texts than CellText shows
        // for the same kind.
        PageText::FillCombo(list, {6584_txt, 6585_txt, 6586_txt});
    }
}

int CPdtDial1343eStrMapFrm::CellItemData(int index, int column) const {
    // Only the kind column has a list, so the others answer -1.
    return column == kKind ? MapEntry(index)->kind : -1;
}

void CPdtDial1343eStrMapFrm::CommitText(int index, int column, const QString& text) {
    if (IsNumeric(column)) {
        MapEntry(index)->values[column - kValue1] = static_cast<uint16_t>(text.toUInt());
    }
}

void CPdtDial1343eStrMapFrm::CommitItem(int index, int column, int itemData) {
    if (column == kKind) {
        MapEntry(index)->kind = static_cast<uint8_t>(itemData);
    }
}

// A new entry: kind 1, ones in every number but the unique one, which takes the smallest value no other
// entry holds.
CAreaSet CPdtDial1343eStrMapFrm::InitNewRecord(int index) {
    // Runs while the record is still untouched, and passes over entries that are not in use.
    const uint16_t unique = mapcells::LowestUnusedValue(
        static_cast<int>(PDT_1343E_STRING_MAP_TABLE.Count()), [this](int i) { return EntryInUse(i); },
        [](int i) { return static_cast<unsigned>(MapEntry(i)->values[kUnique - kValue1]); });
    T& m = *MapEntry(index);
    // Sets each byte to 0xFF first, so nothing of an earlier entry remains in fields not assigned
    // below.
    std::memset(&m, 0xFF, sizeof m);
    m.kind = 1;
    m.values[0] = 1;
    m.values[1] = 1;
    m.values[2] = 1;
    m.values[3] = unique;
    m.values[4] = 1;
    // Comes last because the fill above would wipe the number and checked fields again.
    MarkNewEntry(index);
    return {PDT_1343E_STRING_MAP_TABLE};
}
