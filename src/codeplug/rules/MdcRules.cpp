/*
 * Tells which MDC1200 records are in use, repairs the records and keys that name one that went
 * away, and fills in new calls. Numbers are 1-based, so a record is read at its number minus one,
 * after a range check. A system must already be marked free when its removal rule runs, whereas
 * the message rules leave the removed number out of their search themselves. Storing a call's own
 * number in its record is what puts the call in use.
 */
#include "codeplug/rules/MdcRules.h"

#include "codeplug/MachineData.h"
#include "codeplug/areas/Mdc.h"
#include "codeplug/rules/ChannelRules.h"
#include "codeplug/rules/KeyEntryRules.h"
#include "codeplug/rules/RecordNames.h"

#include <cstring>
#include <vector>

namespace tablerules {

namespace {

// Points every record of a table whose system byte is from at to; adds the table when one changed.
template <class Record>
void Repoint(CMachineData& data, const ImageArea& table, uint8_t from, uint8_t to, CAreaSet& changed) {
    for (size_t i = 0; i < table.Count(); ++i) {
        auto* r = data.At<Record>(table.Record(i));
        // An equal from and to would change nothing, so the table is not reported for it.
        if (r->mdcSystem == from && from != to) {
            r->mdcSystem = to;
            changed.Add(table);
        }
    }
}

template <class Record>
const Record* Message(const CMachineData& data, const ImageArea& table, int n) {
    // Does no range check: n = 0 would wrap to a huge index. The callers test the range first, on
    // the left of their &&.
    return data.At<Record>(table.Record(static_cast<size_t>(n - 1)));
}

// Keys that sent target removed (status n, or short message 128 + n) send target base + the lowest other
// message in use, or are cleared.
CAreaSet MessageRemoved(CMachineData& data, int message, int base, bool (*inUse)(const CMachineData&, int)) {
    if (message < 1 || message > kMdcMessages) {
        return {};
    }
    // With base 128 and short message 3 removed, keys holding 131 get 129 if message 1 is in use.
    // The answer 0 makes RepointKeyEntries clear them.
    const auto replacement = [&] {
        for (int m = 1; m <= kMdcMessages; ++m) {
            if (m != message && inUse(data, m)) {
                return base + m;
            }
        }
        return 0;
    };
    return RepointKeyEntries(data, kKeyMdcMessage, base + message, replacement) ? CAreaSet{KEY_SETTINGS}
                                                                                : CAreaSet{};
}

// The number n of a name "Call n" (digits only after the blank); -1 for any other name.
int DefaultNameNumber(const QString& name) {
    static const QString prefix = QStringLiteral("Call ");
    // A name that is just the prefix has no number, so it is turned away here.
    if (name.size() <= prefix.size() || !name.startsWith(prefix)) {
        return -1;
    }
    const QString digits = name.mid(prefix.size());
    for (QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return -1;
        }
    }
    // Digits alone can still overflow an int; ok is then false and the name counts as not
    // numbered. Leading zeros are accepted, so "Call 007" gives 7.
    bool ok = false;
    const int n = digits.toInt(&ok);
    return ok ? n : -1;
}

} // namespace

bool MdcSystemInUse(const CMachineData& data, int system) {
    // The flag is inverted: inUse holds 0 for a system in use. The status and short message
    // records follow the same convention.
    return system >= 1 && system <= kMdcSystems &&
           data.At<MDC_SYSTEM_INFO>(MDC_SYSTEM_TABLE.Record(static_cast<size_t>(system - 1)))->inUse == 0;
}

int LowestMdcSystem(const CMachineData& data) {
    for (int s = 1; s <= kMdcSystems; ++s) {
        if (MdcSystemInUse(data, s)) {
            return s;
        }
    }
    return 0;
}

bool MdcCallInUse(const CMachineData& data, int call) {
    // Calls have no flag of their own here; a call is in use when its record holds its own number.
    return call >= 1 && call <= kMdcCalls &&
           Message<MDC_CALL_INFO>(data, MDC_CALL_TABLE, call)->number == call;
}

bool MdcStatusInUse(const CMachineData& data, int status) {
    return status >= 1 && status <= kMdcMessages &&
           Message<MDC_STATUS_INFO>(data, MDC_STATUS_TABLE, status)->inUse == 0;
}

bool MdcShortMessageInUse(const CMachineData& data, int message) {
    return message >= 1 && message <= kMdcMessages &&
           Message<MDC_SHORT_MESSAGE_INFO>(data, MDC_SHORT_MESSAGE_TABLE, message)->inUse == 0;
}

CAreaSet MdcSystemRemoved(CMachineData& data, int system) {
    if (system < 1 || system > kMdcSystems || MdcSystemInUse(data, system)) {
        return {};
    }
    // The channels are cleared before the search for another system, so this happens even when no
    // system is left.
    CAreaSet changed = ClearSignallingSystemReferences(data, kMdcSignallingCodes + system);
    const int lowest = LowestMdcSystem(data);
    if (lowest == 0) {
        return changed;
    }
    const auto from = static_cast<uint8_t>(system);
    const auto to = static_cast<uint8_t>(lowest);
    Repoint<MDC_CALL_INFO>(data, MDC_CALL_TABLE, from, to, changed);
    Repoint<MDC_SHORT_MESSAGE_INFO>(data, MDC_SHORT_MESSAGE_TABLE, from, to, changed);
    Repoint<MDC_STATUS_INFO>(data, MDC_STATUS_TABLE, from, to, changed);
    return changed;
}

CAreaSet MdcStatusRemoved(CMachineData& data, int status) {
    return MessageRemoved(data, status, 0, MdcStatusInUse);
}

CAreaSet MdcShortMessageRemoved(CMachineData& data, int message) {
    return MessageRemoved(data, message, kMdcShortMessageKeyBase, MdcShortMessageInUse);
}

int FirstFreeMdcCallNameNumber(const CMachineData& data, int newCall) {
    // One element more than there are calls, so that a call number is its own index.
    std::vector<bool> taken(kMdcCalls + 1, false);
    for (int c = 1; c <= kMdcCalls; ++c) {
        if (c != newCall && MdcCallInUse(data, c)) {
            const auto* call = Message<MDC_CALL_INFO>(data, MDC_CALL_TABLE, c);
            const int n = DefaultNameNumber(recordnames::SlotText(call->name, sizeof call->name));
            if (n >= 1 && n <= kMdcCalls) {
                taken[static_cast<size_t>(n)] = true;
            }
        }
    }
    // If call 1 is named "Base", call 2 "Call 2" and call 3 is new, the candidates are 1 to 3 and
    // 1 is returned, because no name holds it.
    for (int c = 1; c <= kMdcCalls; ++c) {
        if ((c == newCall || MdcCallInUse(data, c)) && !taken[static_cast<size_t>(c)]) {
            return c;
        }
    }
    // Reached only for a newCall outside 1..kMdcCalls: otherwise the other calls are one fewer
    // than the candidates and cannot take them all.
    return newCall;
}

CAreaSet InitMdcCall(CMachineData& data, int call, const QString& name, uint16_t id) {
    if (call < 1 || call > kMdcCalls) {
        return {};
    }
    auto* c = data.At<MDC_CALL_INFO>(MDC_CALL_TABLE.Record(static_cast<size_t>(call - 1)));
    // Fields not set below keep 0xFF.
    std::memset(c, 0xFF, sizeof *c);
    recordnames::SetSlotText(c->name, sizeof c->name, name, TextFiller(MDC_CALL_TABLE));
    const int system = LowestMdcSystem(data);
    c->mdcSystem = static_cast<uint8_t>(system == 0 ? 1 : system);
    c->firstCallFlag = 0;
    c->secondCallFlag = 0;
    c->callType = 0;
    c->mdcId = id;
    c->type3Id = 0xFFFF;
    c->codeByte = 0;
    c->codeDigit = 0;
    // From here on MdcCallInUse is true for this call.
    c->number = static_cast<uint16_t>(call);
    return {MDC_CALL_TABLE};
}

} // namespace tablerules
