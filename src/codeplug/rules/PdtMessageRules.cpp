/*
 * Reads and edits status messages, quick texts and one-key calls directly in the records of the
 * CMachineData passed in, keeping no state of its own. One-key calls and one-touch operations
 * refer to a message by number, and their action tells which message table is meant, so erasing a
 * message also clears its number in them. A contact is first reduced to a PdtCallClass, and that
 * class decides which actions an entry may keep. The editing functions return the tables they
 * changed, or an empty set when they leave the data alone.
 */
#include "codeplug/rules/PdtMessageRules.h"

#include "codeplug/MachineData.h"
#include "codeplug/areas/PdtMessageRecords.h"
#include "codeplug/areas/PdtPanelRecords.h"
#include "codeplug/areas/PdtRecords.h"
#include "codeplug/rules/GroupListRules.h"
#include "codeplug/rules/PdtContactRules.h"
#include "codeplug/rules/RecordNames.h"
#include "common/TextSlot.h"

#include <cstring>

namespace tablerules {

namespace {

using Status = PDT_STATUS_MESSAGE_INFO;
using OneKey = PDT_ONE_KEY_CALL_INFO;

// These limits are only reported to callers; SetPdtQuickText does not apply them and cuts a text
// to its field instead.
constexpr int kStandardTypedChars = 23;
constexpr int kRegionalTypedChars = 92;
constexpr uint8_t kEmpty = 0xFF;

// The slot must be 1..95: it is not checked here, and slot 0 would wrap to a huge index in the
// cast to size_t.
const Status& StatusAt(const CMachineData& data, int slot) {
    return *data.At<Status>(PDT_STATUS_MESSAGE_TABLE.Record(static_cast<size_t>(slot - 1)));
}
Status& StatusAt(CMachineData& data, int slot) {
    return *data.At<Status>(PDT_STATUS_MESSAGE_TABLE.Record(static_cast<size_t>(slot - 1)));
}
OneKey& OneKeyAt(CMachineData& data, int call) {
    return *data.At<OneKey>(PDT_ONE_KEY_CALL_TABLE.Record(static_cast<size_t>(call - 1)));
}
bool ValidCall(int call) {
    return call >= 1 && call <= kPdtOneKeyCalls;
}

// A text field of units code units of a table: the text (cut to the field), a 0x0000 terminator when it is
// shorter than the field, the table's filler after it.
void WriteTextField(uint8_t* field, size_t units, const QString& text, const ImageArea& table) {
    // Passing units both as field size and as text limit lets a text fill the field completely,
    // with no terminator; SlotText copes because it also stops at the end of the field.
    WriteTextSlot(field, units, text, units, TextFiller(table));
}

// The one-key calls and one-touch operations whose action sends a message of the kind (quick text or status
// message) and whose message is the removed one send none (0). True when one changed.
bool ClearEntriesSending(CMachineData& data, uint16_t action, int message) {
    bool changed = false;
    const auto clear = [&](uint16_t entryAction, uint16_t& entryMessage) {
        // Both values must match, since quick text 3 and status message 3 share the number 3 and
        // differ only in the action. The action itself stays.
        if (entryAction == action && entryMessage == message) {
            entryMessage = 0;
            changed = true;
        }
    };
    for (size_t i = 0; i < PDT_ONE_KEY_CALL_TABLE.Count(); ++i) {
        OneKey& k = *data.At<OneKey>(PDT_ONE_KEY_CALL_TABLE.Record(i));
        clear(k.action, k.message);
    }
    for (size_t i = 0; i < PDT_SHORTCUT_TABLE.Count(); ++i) {
        auto& s = *data.At<PDT_SHORTCUT_INFO>(PDT_SHORTCUT_TABLE.Record(i));
        clear(s.action, s.message);
    }
    // One flag covers both tables, so the callers report both as changed even if just one was.
    return changed;
}

// The call type a class stands for: a group call of sub-type 2 is still a group call.
PdtCallClass CallTypeOf(PdtCallClass cls) {
    return cls == PdtCallClass::ExcludedGroup ? PdtCallClass::Group : cls;
}

// The number byte follows directly after the text, so its offset is also the size of the text
// field in bytes.
size_t QuickTextNumberAt(bool regional) {
    return regional ? offsetof(PDT_QUICK_TEXT_EX_INFO, number) : offsetof(PDT_QUICK_TEXT_INFO, number);
}

} // namespace

// ---- status messages --------------------------------------------------------------------------------------

bool PdtStatusInUse(const CMachineData& data, int slot) {
    // The range test comes first so that StatusAt gets a valid slot. An erased record reads 255
    // here, which equals no slot number.
    return slot >= 1 && slot <= kPdtStatusMessages && StatusAt(data, slot).number == slot;
}

// Needs a slot in 1..95; PdtStatusCodeTaken ensures this by asking PdtStatusInUse first.
int PdtStatusCode(const CMachineData& data, int slot) {
    return StatusAt(data, slot).code;
}

bool PdtStatusCodeValid(int code) {
    return code >= Status::kFirstCode && code <= Status::kLastCode;
}

QString PdtStatusText(const CMachineData& data, int slot) {
    if (slot < 1 || slot > kPdtStatusMessages) {
        return {};
    }
    const Status& s = StatusAt(data, slot);
    return recordnames::SlotText(reinterpret_cast<const uint8_t*>(s.text), sizeof s.text);
}

bool PdtStatusCodeTaken(const CMachineData& data, int code, int except) {
    for (int s = 1; s <= kPdtStatusMessages; ++s) {
        if (s != except && PdtStatusInUse(data, s) && PdtStatusCode(data, s) == code) {
            return true;
        }
    }
    return false;
}

// With codes 32 and 33 held by slots 1 and 2, except 0 gives 34 and except 1 gives 32. When except
// is a real slot, at most 94 others compete for the 95 codes, so one is left.
int SmallestFreePdtStatusCode(const CMachineData& data, int except) {
    for (int code = Status::kFirstCode; code <= Status::kLastCode; ++code) {
        if (!PdtStatusCodeTaken(data, code, except)) {
            return code;
        }
    }
    return -1;
}

CAreaSet SetPdtStatusMessage(CMachineData& data, int slot, const QString& text, int code) {
    if (slot < 1 || slot > kPdtStatusMessages) {
        return {};
    }
    Status& s = StatusAt(data, slot);
    // Erasing first removes the rest of a longer old text and sets the unused bytes.
    std::memset(&s, 0xFF, sizeof s);
    s.number = static_cast<uint8_t>(slot);
    // The check must precede the cast to one byte: 300 would otherwise be stored as 44, which
    // looks like a valid code.
    s.code = static_cast<uint8_t>(PdtStatusCodeValid(code) ? code : 0);
    WriteTextField(reinterpret_cast<uint8_t*>(s.text), Status::kTextChars, text.left(Status::kTextChars),
                   PDT_STATUS_MESSAGE_TABLE);
    return {PDT_STATUS_MESSAGE_TABLE};
}

CAreaSet PdtStatusMessageRemoved(CMachineData& data, int slot) {
    if (slot < 1 || slot > kPdtStatusMessages) {
        return {};
    }
    // The other slots keep their places, so entries that name them by number stay correct.
    std::memset(&StatusAt(data, slot), 0xFF, sizeof(Status));
    CAreaSet changed{PDT_STATUS_MESSAGE_TABLE};
    if (ClearEntriesSending(data, OneKey::kStatus, slot)) {
        changed.Add(PDT_ONE_KEY_CALL_TABLE);
        changed.Add(PDT_SHORTCUT_TABLE);
    }
    return changed;
}

// ---- quick texts ------------------------------------------------------------------------------------------

const ImageArea& PdtQuickTextArea(bool regional) {
    return regional ? PDT_QUICK_TEXT_TABLE_EX : PDT_QUICK_TEXT_TABLE;
}

int PdtQuickTextTypedChars(bool regional) {
    return regional ? kRegionalTypedChars : kStandardTypedChars;
}

QString PdtQuickText(const CMachineData& data, bool regional, int n) {
    if (n < 1 || n > kPdtQuickTexts) {
        return {};
    }
    const uint8_t* record = data.Data() + PdtQuickTextArea(regional).Record(static_cast<size_t>(n - 1));
    // The number byte alone decides whether the record is in use; the text is not looked at before
    // that.
    if (record[QuickTextNumberAt(regional)] == kEmpty) {
        return {};
    }
    return recordnames::SlotText(record, QuickTextNumberAt(regional));
}

CAreaSet SetPdtQuickText(CMachineData& data, bool regional, int n, const QString& text) {
    if (n < 1 || n > kPdtQuickTexts) {
        return {};
    }
    const ImageArea& area = PdtQuickTextArea(regional);
    uint8_t* record = data.Data() + area.Record(static_cast<size_t>(n - 1));
    const size_t numberAt = QuickTextNumberAt(regional);
    CAreaSet changed{area};
    if (text.isEmpty()) {
        std::memset(record, 0xFF, area.recordSize);
        if (ClearEntriesSending(data, OneKey::kQuickText, n)) {
            changed.Add(PDT_ONE_KEY_CALL_TABLE);
            changed.Add(PDT_SHORTCUT_TABLE);
        }
    } else {
        // Unlike a status message, the record is not erased first, which is what preserves its
        // spare bytes.
        record[numberAt] = static_cast<uint8_t>(n);
        WriteTextField(record, numberAt / 2, text, area);
    }
    return changed;
}

// ---- one-key calls ----------------------------------------------------------------------------------------

PdtCallClass PdtContactCallClass(const CMachineData& data, int contact) {
    // Contact 0, a number out of range and a free record all give None, so callers need no check
    // of their own.
    if (contact < 1 || contact > kPdtContacts) {
        return PdtCallClass::None;
    }
    const auto* c = data.At<PDT_CONTACT_INFO>(PDT_CONTACT_TABLE.Record(static_cast<size_t>(contact - 1)));
    if (!c->InUse(static_cast<size_t>(contact - 1))) {
        return PdtCallClass::None;
    }
    switch (c->callType) {
    case PDT_CONTACT_INFO::kIndividual:
        return PdtCallClass::Individual;
    case PDT_CONTACT_INFO::kGroup:
        // The group lists' own membership test is used, so the group action is offered for just
        // those contacts that the lists accept.
        return IsGroupMemberKind(GroupListKind::Pdt, reinterpret_cast<const uint8_t*>(c), 0)
                   ? PdtCallClass::Group
                   : PdtCallClass::ExcludedGroup;
    default:
        return PdtCallClass::Other;
    }
}

bool PdtOneKeyActionOffered(PdtCallClass cls, int action) {
    switch (action) {
    // No action fits every class, even None, which makes it the fallback where a call is not
    // possible.
    case OneKey::kNone:
        return true;
    case OneKey::kCall:
    case OneKey::kQuickText:
    case OneKey::kStatus:
        return cls == PdtCallClass::Individual || cls == PdtCallClass::Group ||
               cls == PdtCallClass::ExcludedGroup;
    case OneKey::kGroupAction:
        return cls == PdtCallClass::Group;
    default:
        return false;
    }
}

bool PdtSameCallType(PdtCallClass a, PdtCallClass b) {
    return CallTypeOf(a) == CallTypeOf(b);
}

// Going from Individual to Group turns a quick text action into a call, although Group offers
// quick texts, because the call type differs. Going from Group to ExcludedGroup keeps a quick text
// but turns the group action into a call. Going from Group to Other leaves no action.
int PdtActionForNewContact(PdtCallClass before, PdtCallClass now, int action) {
    if (PdtSameCallType(before, now) && PdtOneKeyActionOffered(now, action)) {
        return action;
    }
    return PdtOneKeyActionOffered(now, OneKey::kCall) ? OneKey::kCall : OneKey::kNone;
}

CAreaSet SetPdtOneKeyContact(CMachineData& data, int call, int contact) {
    if (!ValidCall(call)) {
        return {};
    }
    OneKey& k = OneKeyAt(data, call);
    if (k.contact == contact) {
        return {};
    }
    // The class of the old contact has to be read before the next line overwrites its number.
    const PdtCallClass before = PdtContactCallClass(data, k.contact);
    k.contact = static_cast<uint16_t>(contact);
    if (contact == 0) {
        k.action = OneKey::kNone;
        k.message = 0;
    } else {
        // The action is written directly because SetPdtOneKeyAction would also reset the message.
        k.action = static_cast<uint16_t>(
            PdtActionForNewContact(before, PdtContactCallClass(data, contact), k.action));
    }
    return {PDT_ONE_KEY_CALL_TABLE};
}

CAreaSet SetPdtOneKeyAction(CMachineData& data, int call, int action) {
    if (!ValidCall(call)) {
        return {};
    }
    OneKey& k = OneKeyAt(data, call);
    // Choosing the same action again must not discard the message already selected.
    if (k.action == action) {
        return {};
    }
    k.action = static_cast<uint16_t>(action);
    k.message = 0;
    if (action == OneKey::kStatus) {
        // The loop ends as soon as a message is set: with slots 1 and 2 empty and a text in slot
        // 3, the message becomes 3. If no slot has a text it stays 0.
        for (int s = 1; s <= kPdtStatusMessages && k.message == 0; ++s) {
            if (!PdtStatusText(data, s).isEmpty()) {
                k.message = static_cast<uint16_t>(s);
            }
        }
    }
    return {PDT_ONE_KEY_CALL_TABLE};
}

CAreaSet PdtOneKeyContactRetyped(CMachineData& data, int contact) {
    // The class is read from the record, so the contact must already hold its new type when this
    // is called.
    const PdtCallClass now = PdtContactCallClass(data, contact);
    const uint16_t kept = PdtOneKeyActionOffered(now, OneKey::kCall) ? OneKey::kCall : OneKey::kNone;
    CAreaSet changed;
    // Entries without a contact hold 0, so a contact of 0 would match them and change their
    // actions.
    if (contact < 1) {
        return changed;
    }
    for (int call = 1; call <= kPdtOneKeyCalls; ++call) {
        const OneKey& k = OneKeyAt(data, call);
        // The replacement is itself offered for the class and thus differs from the refused
        // action, so SetPdtOneKeyAction does not return early and the message is reset as well.
        if (k.contact == contact && !PdtOneKeyActionOffered(now, k.action)) {
            changed.Add(SetPdtOneKeyAction(data, call, kept));
        }
    }
    for (size_t i = 0; i < PDT_SHORTCUT_TABLE.Count(); ++i) {
        auto& s = *data.At<PDT_SHORTCUT_INFO>(PDT_SHORTCUT_TABLE.Record(i));
        if (s.contact == contact && !PdtOneKeyActionOffered(now, s.action)) {
            s.action = kept;
            s.message = 0;
            changed.Add(PDT_SHORTCUT_TABLE);
        }
    }
    return changed;
}

// The number is stored without checking it against the action or the message tables; choosing a
// fitting one is up to the caller.
CAreaSet SetPdtOneKeyMessage(CMachineData& data, int call, int message) {
    if (!ValidCall(call) || OneKeyAt(data, call).message == message) {
        return {};
    }
    OneKeyAt(data, call).message = static_cast<uint16_t>(message);
    return {PDT_ONE_KEY_CALL_TABLE};
}

} // namespace tablerules
