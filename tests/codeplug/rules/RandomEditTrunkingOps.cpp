// The random edits of the PDT and MPT tables.
#include "RandomEditor.h"

namespace randomedit {

// A contact counts as in use when its call class is anything but None, so the operations below
// judge occupancy by the record's classification rather than by a flag of their own.
bool PdtInUse(CMachineData& d, int entry) {
    return PdtContactCallClass(d, entry) != PdtCallClass::None;
}

// New contacts go only into free entries of 1 to 60, while retyping and deleting search all 1024.
// PickWhere answers 0 when no entry is free, and the operation then does nothing.
QString AddPdtContactOp(Editor& e) {
    const int entry = e.PickWhere(1, 60, [&](int k) { return !PdtInUse(e.d, k); });
    if (entry == 0) {
        return {};
    }
    // The index passed here counts from 0, whereas At below counts from 1: entry 60 goes in as 59.
    InitPdtContact(e.d, entry - 1);
    if (e.Chance(30)) {
        At<PDT_CONTACT_INFO>(e.d, PDT_CONTACT_TABLE, entry).callType = PDT_CONTACT_INFO::kIndividual;
    }
    return QStringLiteral("add PDT contact %1").arg(entry);
}

// The contact page's call-type list, a typed number of the other range or the sub-type list: refused as the
// page refuses when the contact would empty the groups or is the last group call.
QString RetypePdtContactOp(Editor& e) {
    const int entry = e.PickWhere(1, 1024, [&](int k) { return PdtInUse(e.d, k); });
    if (entry == 0) {
        return {};
    }
    auto& c = At<PDT_CONTACT_INFO>(e.d, PDT_CONTACT_TABLE, entry);
    const bool group = e.Chance(50);
    const uint8_t subType = group ? static_cast<uint8_t>(e.Pick(0, 2)) : 0;
    // A group call is listed here unless its sub-type is 2. The question about emptied groups
    // therefore also arises when a group call stays one: sub-type 0 to 2 asks it, 2 to 0 does not.
    const bool listedBefore = c.callType == PDT_CONTACT_INFO::kGroup && c.subType != 2;
    const bool listedAfter = group && subType != 2;
    if (listedBefore && !listedAfter && PdtContactEmptiesGroups(e.d, entry)) {
        return {};
    }
    // Leaving the group call type altogether needs another group contact to remain, whatever the
    // sub-type was.
    if (c.callType == PDT_CONTACT_INFO::kGroup && !group && !OtherPdtGroupContactExists(e.d, entry)) {
        return {};
    }
    // c refers straight into the image, so both refusals have to come before these writes.
    // PdtContactRetyped then runs with the new type already stored.
    c.callType = group ? PDT_CONTACT_INFO::kGroup : PDT_CONTACT_INFO::kIndividual;
    c.subType = subType;
    PdtContactRetyped(e.d, entry);
    return QStringLiteral("PDT contact %1 := call type %2 sub-type %3")
        .arg(entry)
        .arg(c.callType)
        .arg(subType);
}

QString DeletePdtContactOp(Editor& e) {
    const int entry = e.PickWhere(1, 1024, [&](int k) { return PdtInUse(e.d, k); });
    // The last contact in use is never deleted: with a single one the count is 1 and the operation
    // does nothing.
    if (entry == 0 || e.Count(1, 1024, [&](int k) { return PdtInUse(e.d, k); }) < 2) {
        return {};
    }
    // Individual contacts skip both questions, as only removing a group call can leave the image
    // without one.
    if (At<PDT_CONTACT_INFO>(e.d, PDT_CONTACT_TABLE, entry).callType == PDT_CONTACT_INFO::kGroup &&
        (PdtContactEmptiesGroups(e.d, entry) || !OtherPdtGroupContactExists(e.d, entry))) {
        return {};
    }
    Erase(e.d, PDT_CONTACT_TABLE, entry);
    PurgePdtContactReferences(e.d, entry);
    return QStringLiteral("delete PDT contact %1").arg(entry);
}

// One draw serves both ways: a free slot gains a message, a used slot loses it.
QString PdtStatusOp(Editor& e) {
    const int slot = e.Pick(1, 12);
    if (!PdtStatusInUse(e.d, slot)) {
        SetPdtStatusMessage(e.d, slot, QStringLiteral("Status %1").arg(slot),
                            SmallestFreePdtStatusCode(e.d, slot));
        return QStringLiteral("add PDT status message %1").arg(slot);
    }
    // The count covers the whole table, not just the 12 slots drawn from, so the last message
    // anywhere stays.
    if (e.Count(1, kPdtStatusMessages, [&](int s) { return PdtStatusInUse(e.d, s); }) < 2) {
        return {};
    }
    PdtStatusMessageRemoved(e.d, slot);
    return QStringLiteral("delete PDT status message %1").arg(slot);
}

QString PdtQuickTextOp(Editor& e) {
    const int n = e.Pick(1, kPdtQuickTexts);
    const QString text = e.Chance(40) ? QString() : QStringLiteral("Quick %1").arg(n);
    SetPdtQuickText(e.d, IsPdtQuickTextExLayout(), n, text);
    return QStringLiteral("PDT quick text %1 := '%2'").arg(n).arg(text);
}

QString PdtOneKeyOp(Editor& e) {
    const int call = e.Pick(1, kPdtOneKeyCalls);
    switch (e.Pick(0, 2)) {
    case 0: {
        // Contact 0 comes up in about 15 of 100 draws, and also when no contact is in use.
        const int contact = e.Chance(15) ? 0 : e.PickWhere(1, 1024, [&](int k) { return PdtInUse(e.d, k); });
        SetPdtOneKeyContact(e.d, call, contact);
        return QStringLiteral("one-key call %1 contact %2").arg(call).arg(contact);
    }
    case 1: {
        // The actions the page's list offers for the entry's contact.
        const PdtCallClass cls =
            PdtContactCallClass(e.d, At<PDT_ONE_KEY_CALL_INFO>(e.d, PDT_ONE_KEY_CALL_TABLE, call).contact);
        // PickWhere also answers 0 when the class offers no action, so action 0 is stored in that
        // case too.
        const int action = e.PickWhere(0, 4, [&](int a) { return PdtOneKeyActionOffered(cls, a); });
        SetPdtOneKeyAction(e.d, call, action);
        return QStringLiteral("one-key call %1 action %2").arg(call).arg(action);
    }
    default: {
        const auto& k = At<PDT_ONE_KEY_CALL_INFO>(e.d, PDT_ONE_KEY_CALL_TABLE, call);
        // The stored action decides which table the message number refers to. With any other
        // action, or with no message to pick, 0 is stored.
        int message = 0;
        if (k.action == PDT_ONE_KEY_CALL_INFO::kQuickText) {
            message =
                e.PickWhere(1, kPdtQuickTexts, [&](int q) { return e.Exists(RefTarget::PdtQuickText, q); });
        } else if (k.action == PDT_ONE_KEY_CALL_INFO::kStatus) {
            message = e.PickWhere(1, kPdtStatusMessages, [&](int s) { return PdtStatusInUse(e.d, s); });
        }
        SetPdtOneKeyMessage(e.d, call, message);
        return QStringLiteral("one-key call %1 message %2").arg(call).arg(message);
    }
    }
}

// A one-touch operation names another contact (its action following as the page has it) or takes another
// action its contact offers.
QString PdtShortCutOp(Editor& e) {
    const int n = e.Pick(1, static_cast<int>(PDT_SHORTCUT_TABLE.Count()));
    auto& s = At<PDT_SHORTCUT_INFO>(e.d, PDT_SHORTCUT_TABLE, n);
    if (e.Chance(50)) {
        const int contact = e.Chance(15) ? 0 : e.PickWhere(1, 1024, [&](int k) { return PdtInUse(e.d, k); });
        // The action is worked out from the class of the old contact as well as the new one, so
        // s.contact must not be overwritten until this is done.
        const int action = contact == 0 ? 0
                                        : PdtActionForNewContact(PdtContactCallClass(e.d, s.contact),
                                                                 PdtContactCallClass(e.d, contact), s.action);
        // The message belongs to the action: it is dropped when the action changes and kept when
        // only the contact does.
        if (action != s.action) {
            s.action = static_cast<uint16_t>(action);
            s.message = 0;
        }
        s.contact = static_cast<uint16_t>(contact);
        return QStringLiteral("one-touch operation %1 contact %2").arg(n).arg(contact);
    }
    const PdtCallClass cls = PdtContactCallClass(e.d, s.contact);
    // Without a contact all of 0 to 4 qualify; with one, only the actions its class offers.
    s.action = static_cast<uint16_t>(
        e.PickWhere(0, 4, [&](int a) { return s.contact == 0 || PdtOneKeyActionOffered(cls, a); }));
    s.message = 0;
    return QStringLiteral("one-touch operation %1 action %2").arg(n).arg(s.action);
}

// ---- MPT
// ---------------------------------------------------------------------------------------------------

QString AddMptContactOp(Editor& e) {
    const int count = MptContactCount(e.d);
    if (count >= 40) {
        return {};
    }
    // The count doubles as the index of the next record: with 3 contacts, Record(3) is the fourth,
    // reported as contact 4.
    auto& c = *e.d.At<MPT_CONTACT_INFO>(MPT_CONTACT_TABLE.Record(static_cast<size_t>(count)));
    // Zeroing first leaves nothing of the record's earlier contents in the fields not set below,
    // the address included.
    std::memset(&c, 0, sizeof c);
    c.name[0] = 'M';
    c.callType = static_cast<uint8_t>(e.Pick(0, 2));
    return QStringLiteral("add MPT contact %1 of type %2").arg(count + 1).arg(c.callType);
}

QString DeleteMptContactOp(Editor& e) {
    // Contact 1 is never drawn. The inner max keeps the range valid with fewer than two contacts,
    // since the distribution needs its lower bound not to exceed its upper one.
    const int n = e.Pick(2, std::max(2, MptContactCount(e.d)));
    MptContactDeleted(e.d, n);
    return QStringLiteral("delete MPT contact %1").arg(n);
}

// A new call type, or a group call's group attribute, as the contact page stores them.
QString RetypeMptContactOp(Editor& e) {
    const int count = MptContactCount(e.d);
    if (count < 2) {
        return {};
    }
    const int n = e.Pick(2, count);
    auto& c = *e.d.At<MPT_CONTACT_INFO>(MPT_CONTACT_TABLE.Record(static_cast<size_t>(n - 1)));
    c.callType = static_cast<uint8_t>(e.Pick(0, 2));
    // Only call type 0 draws an attribute of 0 to 2; the others store 0xFF.
    const uint8_t attribute = c.callType == 0 ? static_cast<uint8_t>(e.Pick(0, 2)) : 0xFF;
    // The dial rule in the personal settings selects which layout of the address holds the
    // attribute, so it is read before writing.
    if (e.d.Area(MPT_PERSONAL_SETTINGS)[kMptDialRuleByte] == kMptDialRule1343) {
        c.address.r1343.attribute = attribute;
    } else {
        c.address.cps.attribute = attribute;
    }
    MptContactRetyped(e.d, n);
    return QStringLiteral("MPT contact %1 := type %2 attribute %3").arg(n).arg(c.callType).arg(attribute);
}

QString MptSystemOp(Editor& e) {
    const int system = e.Pick(0, kMptSystems - 1);
    // Enabling comes before selecting, so any system may be drawn, even one that was off. system
    // counts from 0, the report from 1.
    SetMptSystemEnabled(e.d, system, true);
    SelectMptSystem(e.d, system);
    return QStringLiteral("select MPT system %1").arg(system + 1);
}

} // namespace randomedit
