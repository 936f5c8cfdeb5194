/*
 * Supplies the two-tone contact grid with what is particular to this table, while the base page
 * runs the grid, its editors and the record order. Cells are read through CellText and
 * CellItemData and written back through CommitText and CommitItem, straight into the machine
 * record. Records are addressed by a zero-based index, but contact and system numbers count from
 * 1, so the conversion between the two recurs throughout. The tone mode governs the second tone:
 * when it is not 0, that cell is locked and grey.
 */
#include "pages/signalling/2TContactFrm.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/TwoTone.h"
#include "codeplug/rules/RecordNames.h"
#include "codeplug/rules/TwoToneRules.h"
#include "common/Base.h"
#include "common/Globals.h"
#include "common/StdConvert.h"
#include "common/UfApp.h"
#include "common/controls/MSHFlexGrid.h"

#include <QComboBox>

#include <cmath>
#include <cstddef>

namespace {

using T = TWO_TONE_CONTACT_INFO;

// The record holds tenths of a hertz, so these limits are 2885 and 31060 there, and both fit in 16
// bits.
constexpr double kMinTone = 288.5; // Hz
constexpr double kMaxTone = 3106;
constexpr QRgb kGrey = 0xFFC0C0C0;
constexpr QRgb kWhite = 0xFFFFFFFF;
// The default names are "2Tone Call %d": eleven characters before the number.
constexpr int kDefaultNamePrefix = 11;

// Takes a zero-based index and checks neither it nor the machine data. Callers that start from a
// grid row must first rule out a negative index from RecordOfRow.
T* Contact(int index) {
    return g_pMachineData->At<T>(TWO_TONE_CONTACT_TABLE.Record(static_cast<size_t>(index)));
}
// Takes a number counted from 1. A 0 would wrap round to a huge index, so SystemAlias asks whether
// the system is in use before calling this.
const TWO_TONE_SYSTEM_INFO* System(int number) {
    return g_pMachineData->At<TWO_TONE_SYSTEM_INFO>(
        TWO_TONE_SYSTEM_TABLE.Record(static_cast<size_t>(number - 1)));
}
QString SystemAlias(int number) {
    if (!tablerules::TwoToneSystemInUse(*g_pMachineData, number)) {
        return {}; // a system that is not in use shows nothing, as a record that is gone does
    }
    return recordnames::SlotText(System(number)->name, sizeof System(number)->name);
}
// One decimal is always shown: 2885 gives "288.5" and 5000 gives "500.0".
QString Frequency(uint16_t tenths) {
    return QString::number(tenths / 10.0, 'f', 1);
}

// The entries follow the Column enum, which starts at 1, so entry 0 is kName. The option column
// has width 0 but keeps its place, so that the system column still matches its enum value.
const std::vector<CRecordGridPage::Column> kColumns = {
    {2606_txt, 1900, CRecordGridPage::Editor::Text, 16, {}},
    {2607_txt, 1600, CRecordGridPage::Editor::Text, 6, {}},
    {2608_txt, 1600, CRecordGridPage::Editor::Text, 6, {}},
    {2609_txt, 1600, CRecordGridPage::Editor::List, 0, {}},
    {2610_txt, 0, CRecordGridPage::Editor::List, 0, {}},
    {2611_txt, 1600, CRecordGridPage::Editor::List, 0, {}},
};

// The decimal separator is asked for when a page is built and not during static initialisation, so
// it is added to a copy of the table. Entries 1 and 2 are the grid columns kFirstTone and
// kSecondTone.
std::vector<CRecordGridPage::Column> Columns() {
    std::vector<CRecordGridPage::Column> columns = kColumns;
    const QString decimal = QStringLiteral("0123456789") + CBase::GetDecimalSeparator();
    columns[1].allowed = decimal;
    columns[2].allowed = decimal;
    return columns;
}

} // namespace

C2TContactFrm::C2TContactFrm()
    : CRecordGridPage(2600_txt, 92033_txt,
                      {.table = TWO_TONE_CONTACT_TABLE,
                       .numberOffset = offsetof(T, number),
                       .order = TWO_TONE_CONTACT_ORDER,
                       .orderWidth = 2,
                       .listFullText = 3605_txt,
                       .nameColumn = kName},
                      Columns()) {
    // The system column shows names from this second table, so the page has to count it among the
    // areas it displays.
    AddShownArea(TWO_TONE_SYSTEM_TABLE);
}

QString C2TContactFrm::CellText(int index, int column) const {
    const T* c = Contact(index);
    switch (column) {
    case kName:
        return recordnames::SlotText(c->name, sizeof c->name);
    case kFirstTone:
        return Frequency(c->firstTone);
    case kSecondTone:
        return Frequency(c->secondTone);
    case kToneMode:
        // Any mode other than 0 is shown as the second text, which matches the test used for
        // locking and greying the second tone.
        return CUfApp::GetLangText(c->callFormat == 0 ? 2601_txt : 2602_txt);
    case kOption:
        return CUfApp::GetLangText(c->callOption == 0 ? 2604_txt : 2605_txt);
    case kSystem:
        return SystemAlias(c->system);
    default:
        return {};
    }
}

void C2TContactFrm::FillCellList(int, int column, QComboBox* list) const {
    if (column == kToneMode) {
        list->addItem(CUfApp::GetLangText(2601_txt), 0);
        list->addItem(CUfApp::GetLangText(2602_txt), 1);
    } else if (column == kOption) {
        list->addItem(CUfApp::GetLangText(2604_txt), 0);
        list->addItem(CUfApp::GetLangText(2605_txt), 1);
    } else if (column == kSystem) {
        // The item data is the system's number and not its row in the list. With systems 1 and 3
        // in use, the rows 0 and 1 carry 1 and 3, so the gap does not shift what is stored.
        for (int s = 1; s <= tablerules::kTwoToneSystems; ++s) {
            if (tablerules::TwoToneSystemInUse(*g_pMachineData, s)) {
                list->addItem(SystemAlias(s), s);
            }
        }
    }
}

int C2TContactFrm::CellItemData(int index, int column) const {
    const T* c = Contact(index);
    switch (column) {
    case kToneMode:
        return c->callFormat;
    case kOption:
        return c->callOption;
    case kSystem:
        return c->system;
    default:
        // Columns without a list have no item to select.
        return -1;
    }
}

void C2TContactFrm::CommitText(int index, int column, const QString& text) {
    T* c = Contact(index);
    if (column == kName) {
        recordnames::SetSlotText(c->name, sizeof c->name, text, TextFiller(TWO_TONE_CONTACT_TABLE));
    } else if (column == kFirstTone || column == kSecondTone) {
        // Further decimals are cut off and not rounded: "500.19" is stored as 5001 and shows as
        // 500.1. The tiny addend keeps a product that lands just under a whole tenth from losing
        // that tenth. The 16-bit cast relies on text within ClampCellText's limits.
        const auto tenths = static_cast<uint16_t>(std::trunc(StdConvert::TextToDouble(text) * 10 + 1e-9));
        (column == kFirstTone ? c->firstTone : c->secondTone) = tenths;
    }
}

void C2TContactFrm::CommitItem(int index, int column, int itemData) {
    T* c = Contact(index);
    const auto value = static_cast<uint8_t>(itemData);
    if (column == kToneMode) {
        c->callFormat = value;
    } else if (column == kOption) {
        // A system is stored only if it is in use at this moment; otherwise the contact keeps its
        // old one. The check uses the full item value, before it is narrowed to a byte.
        c->callOption = value;
    } else if (column == kSystem && tablerules::TwoToneSystemInUse(*g_pMachineData, itemData)) {
        c->system = value;
    }
}

// "250" becomes "288.5" and "4000" becomes "3106". Text within the limits is returned as typed,
// and CommitText cuts it to tenths later.
QString C2TContactFrm::ClampCellText(int column, const QString& text) const {
    if (column != kFirstTone && column != kSecondTone) {
        return text;
    }
    const double hz = StdConvert::TextToDouble(text);
    if (hz > kMaxTone) {
        return QStringLiteral("3106");
    }
    if (hz < kMinTone) {
        return QString::number(kMinTone, 'f', 1);
    }
    return text;
}

// Returns 0 for an acceptable name or the id of a message. A default-style name may not carry a
// number above the contact's own: for index 4, "2Tone Call 5" passes and "2Tone Call 6" is
// refused. The first eleven characters are not compared, so any name with only digits after them
// is held to this rule.
int C2TContactFrm::CheckNameForm(int index, const QString& name) const {
    if (name.size() <= kDefaultNamePrefix) {
        return 0;
    }
    const QString number = name.mid(kDefaultNamePrefix);
    if (CBase::IsDigitsOnly(number) && number.toLongLong() > index + 1) {
        return 80031_txt;
    }
    return 0;
}

CAreaSet C2TContactFrm::InitNewRecord(int index) {
    // The rule functions count contacts from 1. RecordRemoved already receives such a number and
    // passes it on unchanged.
    return tablerules::InitTwoToneContact(*g_pMachineData, index + 1);
}

bool C2TContactFrm::CanDelete() const {
    return Order().Count() >= 2; // the last contact stays
}

CAreaSet C2TContactFrm::RecordRemoved(int number) {
    return tablerules::TwoToneContactRemoved(*g_pMachineData, number);
}

bool C2TContactFrm::CellLocked(int row, int column) const {
    const int index = RecordOfRow(row);
    // A negative index is a row without a record, which is never locked. The test for it must come
    // first, since Contact() does not check its index.
    return column == kSecondTone && index >= 0 && Contact(index)->callFormat != 0;
}

int C2TContactFrm::EditorColumnFor(int row, int column) const {
    const int index = RecordOfRow(row);
    // While a contact has no name, a click on any of its cells opens the name editor, so the name
    // gets filled in first.
    return index >= 0 && CellText(index, kName).isEmpty() ? kName : column;
}

void C2TContactFrm::ApplyRowColours(int row) {
    const int index = RecordOfRow(row);
    if (index < 0) {
        return;
    }
    // White is set as well as grey, because a change of tone mode can make the cell editable
    // again. The stored second tone is not touched.
    Grid()->SetCellBackColorAt(row, kSecondTone, Contact(index)->callFormat != 0 ? kGrey : kWhite);
}
