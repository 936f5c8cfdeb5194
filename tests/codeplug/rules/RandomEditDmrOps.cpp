// The random edits of the DMR contacts, the quick texts and status messages, and the call keys.
#include "RandomEditor.h"

namespace randomedit {

// Edits the DMR contacts, status messages, quick texts and key settings of the image. Deleting or
// retyping a contact goes through a fixed order: check that the contact may go or change, write
// its record, then call the rule for the records that name it. A key is cleared first and then
// filled with a target that suits the drawn kind.
QString AddDmrContactOp(Editor& e) {
    const int n = e.PickWhere(1, kDmrContacts, [&](int k) { return !DmrContactInUse(e.d, k); });
    if (n == 0) {
        return {};
    }
    DIGITAL_CONTACT_INFO& c = DmrContact(e.d, n);
    // The record starts as 0xFF bytes, but the name is zeroed so that it reads as the text C with
    // a terminator.
    std::memset(&c, 0xFF, sizeof c);
    std::memset(c.name, 0, sizeof c.name);
    c.name[0] = 'C';
    // The call ID follows from the number, so contact 12 gets 1012 and two contacts added here
    // never share an ID.
    c.callId = static_cast<uint32_t>(1000 + n);
    c.callType = static_cast<uint8_t>(e.Pick(0, 1));
    c.number = static_cast<uint16_t>(n);
    return QStringLiteral("add DMR contact %1 of type %2").arg(n).arg(c.callType);
}

QString DeleteDmrContactOp(Editor& e) {
    const int n = e.PickWhere(1, kDmrContacts, [&](int k) { return DmrContactInUse(e.d, k); });
    // The last contact in use is kept.
    if (n == 0 || e.Count(1, kDmrContacts, [&](int k) { return DmrContactInUse(e.d, k); }) < 2) {
        return {};
    }
    // Type 1 is a group contact. It stays if its removal is refused or if it is the only group
    // contact, and this has to be asked while the record still exists.
    if (DmrContact(e.d, n).callType == 1 && (!CanRemoveGroupMember(e.d, n) || IsOnlyGroupContact(e.d, n))) {
        return {};
    }
    // The record is cleared before the rule runs, so the rule works on a table where contact n is
    // already gone.
    std::memset(&DmrContact(e.d, n), 0xFF, sizeof(DIGITAL_CONTACT_INFO));
    DmrContactPurged(e.d, n, true);
    return QStringLiteral("delete DMR contact %1").arg(n);
}

QString RetypeDmrContactOp(Editor& e) {
    const int n = e.PickWhere(1, kDmrContacts, [&](int k) { return DmrContactInUse(e.d, k); });
    if (n == 0) {
        return {};
    }
    DIGITAL_CONTACT_INFO& c = DmrContact(e.d, n);
    const int oldType = c.callType;
    const int newType = e.Pick(0, 2);
    if (newType == oldType) {
        return {};
    }
    // Only leaving the group type is restricted: a change from 0 to 1 passes unchecked, while 1 to
    // 0 or 1 to 2 is tested.
    if (oldType == 1 && (!CanRemoveGroupMember(e.d, n) || IsOnlyGroupContact(e.d, n))) {
        return {};
    }
    c.callType = static_cast<uint8_t>(newType);
    // The record already holds the new type, so the old one has to be passed along.
    DmrContactRetyped(e.d, n, oldType);
    return QStringLiteral("DMR contact %1 type %2 -> %3").arg(n).arg(oldType).arg(newType);
}

QString StatusMessageOp(Editor& e) {
    const int n = e.Pick(1, 40); // a few positions, so that they come and go
    if (StatusMessageInUse(e.d, n)) {
        StatusMessageRemoved(e.d, n);
        return QStringLiteral("delete DMR status message %1").arg(n);
    }
    InitStatusMessage(e.d, n, QStringLiteral("Status %1").arg(n), ProposeStatusCode(e.d, -1, n));
    return QStringLiteral("add DMR status message %1").arg(n);
}

QString QuickTextOp(Editor& e) {
    const int n = e.Pick(1, kQuickTexts);
    // About two draws in five give an empty text, so that filled positions become empty again.
    const QString text = e.Chance(40) ? QString() : QStringLiteral("Text %1").arg(n);
    SetQuickText(e.d, n, text);
    return QStringLiteral("DMR quick text %1 := '%2'").arg(n).arg(text);
}

// A key chooses a kind and one of the records of that kind, as the key pages offer them.
QString KeyOp(Editor& e) {
    KEY_SETTINGS_INFO& keys = KeySettings(e.d);
    const bool shortCut = e.Chance(50);
    const int k = e.Pick(0, shortCut ? KEY_SETTINGS_INFO::kShortCuts - 1 : KEY_SETTINGS_INFO::kOneTouch - 1);
    // Both groups of keys have the same four parallel arrays. The references choose one group
    // here, and the code below writes through them into the image without caring which it is.
    uint8_t& mode = shortCut ? keys.shortCutMode[k] : keys.oneTouchMode[k];
    uint8_t& type = shortCut ? keys.shortCutType[k] : keys.oneTouchType[k];
    uint16_t& message = shortCut ? keys.shortCutMessage[k] : keys.oneTouchMessage[k];
    uint16_t& target = shortCut ? keys.shortCutTarget[k] : keys.oneTouchTarget[k];
    // Indexed by kind - 1. The first entry only fills the place of kind 1, which has its own
    // branch below; kind 2 takes the five-tone telegram and kind 5 the DTMF call.
    static constexpr RefTarget kTargets[] = {RefTarget::DmrContact, RefTarget::FiveToneTelegram,
                                             RefTarget::MdcKeyMessage, RefTarget::TwoToneContact,
                                             RefTarget::DtmfCall};
    const int kind = e.Pick(0, 5);
    // This is the unassigned state. Kind 0 leaves the key like this, and so does a kind for which
    // no target is found.
    mode = 0;
    type = 0xFF;
    message = 0;
    target = 0xFFFF;
    if (kind == 1) {
        // A call type the page offers, then a contact of a type it calls: the group call calls group calls,
        // the call with a message private and group calls, every other type private calls.
        const int callType = e.Pick(0, shortCut ? 7 : 3);
        const int n = e.PickWhere(1, kDmrContacts, [&](int c) {
            if (!DmrContactInUse(e.d, c)) {
                return false;
            }
            const int contactType = DmrContact(e.d, c).callType;
            return callType == 2 ? contactType == 1 : callType == 3 ? contactType <= 1 : contactType == 0;
        });
        if (n == 0) {
            return {};
        }
        mode = 1;
        type = static_cast<uint8_t>(callType);
        target = static_cast<uint16_t>(n);
        if (callType == 3) {
            // A field description made up on the spot, so that PickTarget can choose a key message
            // as it would for a stored field. If it finds none, message 0 is stored.
            ReferenceField messages{.area = &KEY_SETTINGS,
                                    .name = "",
                                    .at = {0, 2},
                                    .target = RefTarget::DmrKeyMessage,
                                    .none = {0, 0}};
            uint32_t m = 0;
            message = PickTarget(e, messages, 0, m) ? static_cast<uint16_t>(m) : 0;
        }
    } else if (kind > 1) {
        uint32_t value = 0;
        ReferenceField probe{.area = &KEY_SETTINGS, .name = "", .at = {0, 2}, .target = kTargets[kind - 1]};
        if (!PickTarget(e, probe, 0, value)) {
            return {};
        }
        mode = static_cast<uint8_t>(kind);
        target = static_cast<uint16_t>(value);
    }
    // Each arg call fills the lowest placeholder number still left, so the call type, passed last,
    // lands at %6 in the middle of the text.
    return QStringLiteral("%1 %2 := kind %3 call type %6 target %4 message %5")
        .arg(shortCut ? "one-touch operation" : "call key")
        .arg(k + 1)
        .arg(mode)
        .arg(target)
        .arg(message)
        .arg(type);
}

} // namespace randomedit
