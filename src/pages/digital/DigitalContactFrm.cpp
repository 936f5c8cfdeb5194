/*
 * Edits the DMR contacts in place in the codeplug image, with the record grid base class calling
 * the overrides. Typed text is checked in ClampCellText and written by CommitText, which checks
 * nothing itself; a new call type goes through CommitItem, which may also replace the call ID.
 * IsCallIdTaken is the shared uniqueness test behind checking, retyping and proposing an ID.
 * GroupCallMayGo guards both ways of losing a group call, deletion and retyping. Record indices
 * count from 0, while contact numbers, as the rule functions take them, count from 1.
 */
#include "pages/digital/DigitalContactFrm.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/DmrContacts.h"
#include "codeplug/rules/DmrContactRules.h"
#include "codeplug/rules/RecordNames.h"
#include "common/Base.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/MSHFlexGrid.h"
#include "common/controls/UfAppUi.h"
#include "ui/PageRegistry.h"

#include <QComboBox>

#include <cstddef>
#include <set>

namespace {

using T = DIGITAL_CONTACT_INFO;

constexpr int kLastTypeText = 3809_txt;
constexpr uint32_t kHighestId = 16776415; // the highest call ID of the conventional numbering
const QString kDefaultPrefix = QStringLiteral("Contact ");

T* Contact(int index) {
    return g_pMachineData->At<T>(DMR_CONTACT_TABLE.Record(static_cast<size_t>(index)));
}
// A slot is in use when it holds its own number, which is its index plus 1: slot 0 must hold 1.
// Loops over the table must ask this first, as a free slot may still have other bytes in it.
bool InUse(int index) {
    return Contact(index)->number == index + 1;
}
// The class in which a call ID must be unique: ordinary, group call, every other type.
int TypeClass(int type) {
    return type == CDigitalContactFrm::kPrivate || type == CDigitalContactFrm::kGroup ? type : 2;
}
// On these subtypes a call ID may have 9 digits instead of 8 and is not held to the range 1 to
// kHighestId.
bool Trunked() {
    return g_bySubType > 15;
}

// Built when the page is constructed, because the width of the call ID depends on g_bySubType.
// Nine digits give at most 999999999, which fits both the stored 32 bits and the signed cast in
// CellText.
std::vector<CRecordGridPage::Column> Columns() {
    return {
        {3802_txt, 2200, CRecordGridPage::Editor::Text, 16, {}},
        {3803_txt, 1600, CRecordGridPage::Editor::Text, Trunked() ? 9 : 8, QStringLiteral("0123456789")},
        {3804_txt, 1600, CRecordGridPage::Editor::List, 0, {}},
    };
}

} // namespace

CDigitalContactFrm::CDigitalContactFrm()
    : CRecordGridPage(3600_txt, 92030_txt,
                      {.table = DMR_CONTACT_TABLE,
                       .numberOffset = offsetof(T, number),
                       .order = DMR_CONTACT_ORDER,
                       .orderWidth = 2,
                       .listFullText = 3605_txt,
                       .nameColumn = kName},
                      Columns()) {}

QString CDigitalContactFrm::CellText(int index, int column) const {
    const T* c = Contact(index);
    switch (column) {
    case kName:
        return recordnames::SlotText(c->name, sizeof c->name);
    case kCallId:
        return QString::number(static_cast<int32_t>(c->callId));
    case kCallType:
        // Texts 3805 to 3809 cover the types 0 to 4; a stored 5 or more gives an empty cell
        // instead of an unrelated text.
        return c->callType <= kLastTypeText - 3805_txt ? CUfApp::GetLangText(3805_txt + c->callType)
                                                       : QString();
    default:
        return {};
    }
}

void CDigitalContactFrm::FillCellList(int index, int column, QComboBox* list) const {
    if (column != kCallType) {
        return;
    }
    list->addItem(CUfApp::GetLangText(3805_txt), kPrivate);
    list->addItem(CUfApp::GetLangText(3806_txt), kGroup);
    // The contact's own all-call type does not count here, so the one contact that has it still
    // finds its current type in the list.
    if (!OtherContactHasAllCall(index)) {
        list->addItem(CUfApp::GetLangText(3807_txt), kAll);
    }
}

int CDigitalContactFrm::CellItemData(int index, int column) const {
    return column == kCallType ? Contact(index)->callType : -1;
}

void CDigitalContactFrm::CommitText(int index, int column, const QString& text) {
    T* c = Contact(index);
    if (column == kName) {
        recordnames::SetSlotText(c->name, sizeof c->name, text, TextFiller(DMR_CONTACT_TABLE));
    } else if (column == kCallId) {
        c->callId = static_cast<uint32_t>(text.toLongLong());
    }
}

// Changes the call type in a fixed order: first the refusals, then the ID for the new type, then
// the type itself, and last the rule that adjusts the records naming this contact. That rule needs
// the old type, which is why it is saved at the start.
void CDigitalContactFrm::CommitItem(int index, int column, int itemData) {
    T* c = Contact(index);
    const int oldType = c->callType;
    if (column != kCallType || itemData == oldType || itemData < kPrivate || itemData > kAll) {
        return;
    }
    // Only a contact that stops being a group call can break the group rules; this call shows its
    // own message when it refuses.
    if (oldType == kGroup && !GroupCallMayGo(index + 1)) {
        return;
    }
    const int row = Order().RowOf(index);
    if (itemData == kAll) {
        c->callId = kAllCallId;
    } else if (c->callId == kAllCallId || IsCallIdTaken(c->callId, itemData, index)) {
        c->callId = ProposeCallId(itemData, row, index);
    }
    c->callType = static_cast<uint8_t>(itemData);
    const CAreaSet changed = tablerules::DmrContactRetyped(*g_pMachineData, index + 1, oldType);
    AreaRefresh::ReloadPagesShowing(changed, this);
}

// Returns the text to keep: the typed one, or on refusal the one still standing in the cell. Only
// call IDs are checked here; names pass unchanged.
QString CDigitalContactFrm::ClampCellText(int column, const QString& text) const {
    const int row = Grid()->GetRow();
    const int index = RecordOfRow(row);
    if (column != kCallId || index < 0) {
        return text;
    }
    int refusal = 0;
    const long long id = text.toLongLong();
    if (text.isEmpty()) {
        // The empty text must be caught first, since it converts to 0, which trunked subtypes
        // accept as an ID.
        refusal = 80032_txt;
    } else if (!Trunked() && (id == 0 || id > kHighestId)) {
        refusal = 3603_txt;
    } else if (IsCallIdTaken(static_cast<uint32_t>(id), Contact(index)->callType, index)) {
        refusal = 3604_txt;
    }
    if (refusal == 0) {
        return text;
    }
    // The old text is returned even when the page is not active; only the message is left out
    // then.
    if (IsActive()) {
        CUfAppUi::ShowMessage(CUfApp::GetLangText(refusal));
    }
    return Grid()->GetTextMatrix(row, column);
}

// Gives a new record the first free default name, a proposed ID and the group-call type. GetRows()
// is passed as the row so that the row above it, whose ID is continued, is the last one in the
// grid.
CAreaSet CDigitalContactFrm::InitNewRecord(int index) {
    T* c = Contact(index);
    recordnames::SetSlotText(c->name, sizeof c->name,
                             kDefaultPrefix + QString::number(FirstFreeDefaultNameNumber()),
                             TextFiller(DMR_CONTACT_TABLE));
    c->callId = ProposeCallId(kGroup, Grid()->GetRows(), index);
    c->callType = kGroup;
    // The key pages list the contacts as they were when they opened: they close and read them anew.
    if (CPageRegistry* registry = CPageRegistry::Current()) {
        for (const char* name : {"CKeySetCallKeyFrm", "CKeySetShortCutFrm"}) {
            if (CSettingsPage* keys = registry->FindPage(QString::fromLatin1(name))) {
                keys->CloseView();
            }
        }
    }
    return {};
}

// Answers whether the contact of the current row may be deleted. It is not a silent query: for a
// group call, a refusal shows a message.
bool CDigitalContactFrm::CanDelete() const {
    const int index = RecordOfRow(Grid()->GetRow());
    if (Order().Count() < 2 || index < 0) {
        return false; // the last contact stays
    }
    return Contact(index)->callType != kGroup || GroupCallMayGo(index + 1);
}

CAreaSet CDigitalContactFrm::RecordRemoved(int number) {
    return tablerules::DmrContactPurged(*g_pMachineData, number, true);
}

bool CDigitalContactFrm::CellLocked(int row, int column) const {
    const int index = RecordOfRow(row);
    // The lock follows the stored ID, not the type: a cell holding the all-call ID cannot be
    // edited.
    return column == kCallId && index >= 0 && Contact(index)->callId == kAllCallId;
}

int CDigitalContactFrm::EditorColumnFor(int row, int column) const {
    const int index = RecordOfRow(row);
    // A contact without a name sends the editor to the name column whichever cell was chosen, so
    // the name has to be entered first.
    return index >= 0 && CellText(index, kName).isEmpty() ? kName : column;
}

bool CDigitalContactFrm::IsCallIdTaken(uint32_t id, int type, int exclude) const {
    const int wanted = TypeClass(type);
    for (int i = 0; i < tablerules::kDmrContacts; ++i) {
        if (i != exclude && InUse(i) && Contact(i)->callId == id && Contact(i)->callType == wanted) {
            return true;
        }
    }
    return false;
}

// If the row above holds 100, the proposal is 101 when that is free in the class of type.
// Otherwise, and on trunked subtypes, the search starts from 1, so with 1 and 2 taken it gives 3.
uint32_t CDigitalContactFrm::ProposeCallId(int type, int row, int exclude) const {
    const int above = RecordOfRow(row - 1);
    if (!Trunked() && above >= 0) {
        const uint32_t id = Contact(above)->callId;
        // Stepping on from kHighestId would give 16776416, which ClampCellText refuses, and from
        // the all-call ID a number above it.
        if (id != kHighestId && id != kAllCallId && !IsCallIdTaken(id + 1, type, exclude)) {
            return id + 1;
        }
    }
    uint32_t id = 1;
    // The loop ends because no more than kDmrContacts IDs can be taken.
    while (IsCallIdTaken(id, type, exclude)) {
        ++id;
    }
    return id;
}

// Collects the numbers in use after the default prefix, then counts up from 1 to the first gap:
// "Contact 1" and "Contact 3" give 2. A name with anything but digits after the prefix is ignored,
// and digits too long to convert count as 0, which does not disturb the search.
int CDigitalContactFrm::FirstFreeDefaultNameNumber() const {
    std::set<long long> used;
    for (int i = 0; i < tablerules::kDmrContacts; ++i) {
        const QString name = InUse(i) ? CellText(i, kName) : QString();
        if (name.size() > kDefaultPrefix.size() && name.startsWith(kDefaultPrefix)) {
            const QString digits = name.mid(kDefaultPrefix.size());
            if (CBase::IsDigitsOnly(digits)) {
                used.insert(digits.toLongLong());
            }
        }
    }
    int n = 1;
    while (used.count(n)) {
        ++n;
    }
    return n;
}

bool CDigitalContactFrm::OtherContactHasAllCall(int index) const {
    for (int i = 0; i < tablerules::kDmrContacts; ++i) {
        if (i != index && InUse(i) && Contact(i)->callType == kAll) {
            return true;
        }
    }
    return false;
}

// Two conditions can refuse: the group lists cannot spare the contact, or it is the only group
// contact. The first that applies gives the message, so one message at most is shown.
bool CDigitalContactFrm::GroupCallMayGo(int number) const {
    int refusal = 0;
    if (!tablerules::CanRemoveGroupMember(*g_pMachineData, number)) {
        refusal = 3607_txt;
    } else if (tablerules::IsOnlyGroupContact(*g_pMachineData, number)) {
        refusal = 80051_txt;
    }
    if (refusal != 0) {
        CUfAppUi::ShowMessage(CUfApp::GetLangText(refusal));
    }
    return refusal == 0;
}
