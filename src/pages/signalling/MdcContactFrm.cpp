/*
 * Shows the MDC1200 call table as an editable grid and writes the user's entries into the machine
 * data. Cell texts and list choices are read from the records, and an entry comes back through
 * CommitText or CommitItem, depending on the column's editor. The call type decides which identity
 * cells of a row carry a value; the texts, the locking and the colours all follow that rule. The
 * ID proposed for a new call is worked out from the grid's texts rather than from the table, so it
 * depends on the shown rows and on an empty cell meaning a call without an ID.
 */
#include "pages/signalling/MdcContactFrm.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/Mdc.h"
#include "codeplug/rules/MdcRules.h"
#include "codeplug/rules/RecordNames.h"
#include "common/Base.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/MSHFlexGrid.h"
#include "common/controls/UfAppUi.h"

#include <QComboBox>
#include <QPushButton>

#include <cstddef>

namespace {

using T = MDC_CALL_INFO;

constexpr QRgb kGrey = 0xFFC0C0C0;
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr unsigned kMaxId = 0xDFFF;
constexpr uint16_t kUnusedId = 0x1111; // the ID of the call types that carry none
constexpr int kCallTypeTexts[] = {2270_txt, 2271_txt, 2288_txt, 2272_txt};
constexpr int kCallTypes = 4;

// The index counts from 0. The pointer leads into the machine data, so a write through it changes
// the record at once.
T* Call(int index) {
    return g_pMachineData->At<T>(MDC_CALL_TABLE.Record(static_cast<size_t>(index)));
}

// Zeros pad the value up to the given digits, but a longer value is not cut: 0x2A with 4 gives
// 002A, 0x1F with 1 gives 1F. ProposeId compares such texts, so the case has to be uniform.
QString Hex(unsigned value, int digits) {
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

// The identity cells a call type uses.
bool UsesColumn(int callType, int column) {
    // Type 0 carries the ID, type 1 both codes, type 2 the one-digit code alone and type 3 none of
    // them. CellText tests the types itself, so a change here has to be made there too.
    switch (column) {
    case CMdcContactFrm::kId:
        return callType == 0;
    case CMdcContactFrm::kTwoDigitCode:
        return callType == 1;
    case CMdcContactFrm::kOneDigitCode:
        return callType == 1 || callType == 2;
    default:
        return true;
    }
}

// A yes/no cell: a value other than 1 and 0, which its list does not offer, shows no text.
QString FlagText(uint8_t flag) {
    return flag <= 1 ? CUfAppUi::GetBoolText(flag) : QString();
}

const QString kHexDigits = QStringLiteral("0123456789abcdefABCDEF");

std::vector<CRecordGridPage::Column> Columns() {
    using E = CRecordGridPage::Editor;
    // The entries follow the order of the Column enum from kName on. The lengths of the
    // hexadecimal columns match the casts in CommitText: four digits make at most 16 bits, two at
    // most 8. The fourth column has width 0 and no editor.
    return {
        {2261_txt, 1650, E::Text, 16, {}},        {2262_txt, 900, E::List, 0, {}},
        {2263_txt, 1200, E::List, 0, {}},         {2264_txt, 0, E::None, 0, {}},
        {2268_txt, 1200, E::List, 0, {}},         {2269_txt, 1100, E::Text, 4, kHexDigits},
        {2289_txt, 1100, E::Text, 2, kHexDigits}, {2290_txt, 1100, E::List, 0, {}},
    };
}

} // namespace

CMdcContactFrm::CMdcContactFrm()
    : CRecordGridPage(2277_txt, 92032_txt,
                      {.table = MDC_CALL_TABLE,
                       .numberOffset = offsetof(T, number),
                       .order = MDC_CALL_ORDER,
                       .orderWidth = 2,
                       .listFullText = 3605_txt,
                       .nameColumn = kName},
                      Columns()) {
    AddShownArea(MDC_SYSTEM_TABLE); // the system column shows only the systems in use
}

void CMdcContactFrm::InitControls() {
    CRecordGridPage::InitControls();
    Control(kOk)->setObjectName(QString::number(kOkButton));
    Control(kCancel)->setObjectName(QString::number(kCancelButton));
    Ctrl<QPushButton>(kAdd)->setText(CUfApp::GetLangText(2273_txt));
    Ctrl<QPushButton>(kDelete)->setText(CUfApp::GetLangText(2274_txt));
}

// The texts the grid shows are the texts the search row looks in: the identities in hexadecimal.
QString CMdcContactFrm::CellText(int index, int column) const {
    const T* c = Call(index);
    switch (column) {
    case kName:
        return recordnames::SlotText(c->name, sizeof c->name);
    case kSystem: // a system that is not in use shows nothing, as a record that is gone does
        return tablerules::MdcSystemInUse(*g_pMachineData, c->mdcSystem) ? QString::number(c->mdcSystem)
                                                                         : QString();
    case kExpectAnswer:
        return FlagText(c->firstCallFlag);
    case kNoSubAudio:
        return FlagText(c->secondCallFlag);
    case kCallType:
        // The bound is tested before the array is read; a stored type of 4 or more shows no text.
        return c->callType < kCallTypes ? CUfApp::GetLangText(kCallTypeTexts[c->callType]) : QString();
    case kId:
        return c->callType == 0 ? Hex(c->mdcId, 4) : QString();
    case kTwoDigitCode:
        return c->callType == 1 ? Hex(c->codeByte, 2) : QString();
    case kOneDigitCode:
        return c->callType == 1 || c->callType == 2 ? Hex(c->codeDigit, 1) : QString();
    default:
        return {};
    }
}

// The item data is the value as the record stores it, so CellItemData and CommitItem need no
// conversion. With systems 1 and 3 in use, the system list has two items with the data 1 and 3.
void CMdcContactFrm::FillCellList(int, int column, QComboBox* list) const {
    switch (column) {
    case kSystem:
        for (int s = 1; s <= tablerules::kMdcSystems; ++s) {
            if (tablerules::MdcSystemInUse(*g_pMachineData, s)) {
                list->addItem(QString::number(s), s);
            }
        }
        break;
    case kExpectAnswer:
        list->addItem(CUfApp::GetLangText(90003_txt), 1);
        list->addItem(CUfApp::GetLangText(90004_txt), 0);
        break;
    case kCallType:
        for (int t = 0; t < kCallTypes; ++t) {
            list->addItem(CUfApp::GetLangText(kCallTypeTexts[t]), t);
        }
        break;
    case kOneDigitCode:
        for (int v = 0; v < 16; ++v) {
            list->addItem(Hex(static_cast<unsigned>(v), 1), v);
        }
        break;
    default:
        break;
    }
}

// Gives the stored value even when the list has no such item, as for a system no longer in use; -1
// is for columns without a list.
int CMdcContactFrm::CellItemData(int index, int column) const {
    const T* c = Call(index);
    switch (column) {
    case kSystem:
        return c->mdcSystem;
    case kExpectAnswer:
        return c->firstCallFlag;
    case kCallType:
        return c->callType;
    case kOneDigitCode:
        return c->codeDigit;
    default:
        return -1;
    }
}

// An identity is written only if the call's type uses it, so the bytes of the others stay as they
// are. The range of an ID is the business of ClampCellText, not of this method.
void CMdcContactFrm::CommitText(int index, int column, const QString& text) {
    T* c = Call(index);
    if (column == kName) {
        recordnames::SetSlotText(c->name, sizeof c->name, text, TextFiller(MDC_CALL_TABLE));
    } else if (column == kId && c->callType == 0) {
        c->mdcId = static_cast<uint16_t>(CBase::HexTextToInt(text));
    } else if (column == kTwoDigitCode && c->callType == 1) {
        c->codeByte = static_cast<uint8_t>(CBase::HexTextToInt(text));
    }
}

void CMdcContactFrm::CommitItem(int index, int column, int itemData) {
    T* c = Call(index);
    // The checks below test itemData, not this narrowed byte: 256 would turn into 0 here and pass
    // for a call type.
    const auto value = static_cast<uint8_t>(itemData);
    switch (column) {
    case kSystem:
        if (tablerules::MdcSystemInUse(*g_pMachineData, itemData)) {
            c->mdcSystem = value;
        }
        break;
    case kExpectAnswer:
        c->firstCallFlag = value;
        break;
    case kCallType:
        // The type the call has already keeps its identities; another type starts from its defaults.
        if (itemData != c->callType && itemData >= 0 && itemData < kCallTypes) {
            // All identity fields are reset together, so nothing entered for the old type is left
            // over. A call changed from type 0 to type 1 has both codes at 0 until the user fills
            // them in.
            c->callType = value;
            c->mdcId = kUnusedId;
            c->type3Id = 0xFFFF;
            c->codeByte = 0;
            c->codeDigit = 0;
        }
        break;
    case kOneDigitCode:
        if (UsesColumn(c->callType, kOneDigitCode) && c->callType < kCallTypes) {
            c->codeDigit = value;
        }
        break;
    default:
        break;
    }
}

QString CMdcContactFrm::ClampCellText(int column, const QString& text) const {
    if (column == kId) {
        const unsigned value = CBase::HexTextToInt(text);
        // For example 0000 becomes 0001, E000 becomes DFFF, and 1a becomes 1A; the padding to 001A
        // comes from CellText once the value is stored.
        return value < 1 ? QStringLiteral("0001") : value > kMaxId ? Hex(kMaxId, 4) : text.toUpper();
    }
    if (column == kTwoDigitCode) {
        return text.toUpper();
    }
    return text;
}

// Row 0 is skipped as the heading, and so are rows whose ID cell is empty because their type
// carries none.
bool CMdcContactFrm::IsIdUsed(unsigned id) const {
    for (int row = 1; row < Grid()->GetRows(); ++row) {
        const QString cell = Grid()->GetTextMatrix(row, kId);
        if (!cell.isEmpty() && CBase::HexTextToInt(cell) == id) {
            return true;
        }
    }
    return false;
}

// After the last shown row's ID when that one is free; otherwise the smallest ID no shown row holds.
uint16_t CMdcContactFrm::ProposeId() const {
    // The row count is also the number the next row would get: with three calls it is 4, and the
    // last of them stands in row 3.
    const int newRow = Grid()->GetRows();
    if (newRow >= 2) {
        const QString last = Grid()->GetTextMatrix(newRow - 1, kId);
        // An empty cell or the highest ID has no usable successor, so both go on to the search
        // below. With 0001, 0002 and 0005 shown, the proposal is 0006.
        if (!last.isEmpty() && last != Hex(kMaxId, 4)) {
            const unsigned next = CBase::HexTextToInt(last) + 1;
            if (!IsIdUsed(next)) {
                return static_cast<uint16_t>(next);
            }
        }
    }
    for (int id = 1; id < newRow; ++id) {
        if (!IsIdUsed(static_cast<unsigned>(id))) {
            return static_cast<uint16_t>(id);
        }
    }
    // The newRow - 1 calls shown can hold no more than newRow - 1 different IDs. If they take up
    // all of 1 to newRow - 1, newRow itself must be free.
    return static_cast<uint16_t>(newRow);
}

CAreaSet CMdcContactFrm::InitNewRecord(int index) {
    // The ID is proposed before the record is set up, from the rows as they stand. The rule
    // functions take call numbers from 1, hence index + 1.
    const uint16_t id = ProposeId();
    const int number = tablerules::FirstFreeMdcCallNameNumber(*g_pMachineData, index + 1);
    return tablerules::InitMdcCall(*g_pMachineData, index + 1, QStringLiteral("Call %1").arg(number), id);
}

bool CMdcContactFrm::CanDelete() const {
    return Order().Count() >= 2; // the last call stays
}

bool CMdcContactFrm::CellLocked(int row, int column) const {
    const int index = RecordOfRow(row);
    // The test for a missing record has to come first, as Call would otherwise get a negative
    // index. A call of an unknown type has its identity cells locked, but its type cell stays
    // open, so a listed type can still be chosen.
    return index < 0 || !UsesColumn(Call(index)->callType, column) ||
           (column >= kId && Call(index)->callType >= kCallTypes);
}

void CMdcContactFrm::ApplyRowColours(int row) {
    const int index = RecordOfRow(row);
    if (index < 0) {
        return;
    }
    // White is set as well as grey, because a change of type can open a cell that was locked
    // before.
    for (int column : {kId, kTwoDigitCode, kOneDigitCode}) {
        Grid()->SetCellBackColorAt(row, column, CellLocked(row, column) ? kGrey : kWhite);
    }
}
