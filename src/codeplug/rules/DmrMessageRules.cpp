/*
 * Maintains the status messages and quick texts and clears the key entries that send one that has
 * gone. A status message is spread over three parallel areas: its text, its code and a number word
 * that marks it as in use. A quick text has its text slot and a presence byte in the same area.
 * Message and text numbers start at 1, and the writing functions return the areas they changed, or
 * an empty set for a number out of range.
 */
#include "codeplug/rules/DmrMessageRules.h"

#include "codeplug/MachineData.h"
#include "codeplug/areas/AreaKit.h"
#include "codeplug/areas/DmrMessages.h"
#include "codeplug/rules/KeyEntryRules.h"
#include "codeplug/rules/RecordNames.h"

#include <cstring>

namespace tablerules {

namespace {

constexpr size_t kStatusTextBytes = 72;
constexpr size_t kQuickTextBytes = 2 * kQuickTextUnits;
// The presence bytes, one per text, follow the last text slot.
constexpr size_t kQuickPresence = kQuickTextBytes * kQuickTextCount;

uint16_t Get16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
void Put16(uint8_t* p, int value) {
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
}
uint8_t* Word(CMachineData& d, const ImageArea& area, int message) {
    // Message 1 has the word at offset 0, message 3 the one at offset 4. The number is not checked
    // here, so callers must pass 1 or more.
    return d.Area(area) + 2 * static_cast<size_t>(message - 1);
}
const uint8_t* Word(const CMachineData& d, const ImageArea& area, int message) {
    return d.Data() + area.offset + 2 * static_cast<size_t>(message - 1);
}
uint8_t* StatusSlot(CMachineData& d, int message) {
    return d.Area(DMR_STATUS_MESSAGE_TABLE) + kStatusTextBytes * static_cast<size_t>(message - 1);
}

} // namespace

// The word shares one numbering for both kinds: a quick text is named by its plain number, a
// status message by kStatusMessageWordBase plus its number.
CAreaSet ClearKeysSendingMessage(CMachineData& data, int word) {
    const bool changed = ForEachKeyEntry(data, [&](KeyEntry e) {
        if (e.message != word) {
            return false;
        }
        ClearKeyEntry(e);
        return true;
    });
    return changed ? CAreaSet{KEY_SETTINGS} : CAreaSet{};
}

bool StatusMessageInUse(const CMachineData& data, int message) {
    return message >= 1 && message <= kStatusMessages &&
           Get16(Word(data, DMR_STATUS_MESSAGE_NUMBER, message)) == message;
}

// Checks neither range nor use: a removed message yields 0xFFFF.
int StatusCode(const CMachineData& data, int message) {
    return Get16(Word(data, DMR_STATUS_MESSAGE_CODE, message));
}

QString StatusText(const CMachineData& data, int message) {
    return recordnames::SlotText(data.Data() + DMR_STATUS_MESSAGE_TABLE.offset +
                                     kStatusTextBytes * static_cast<size_t>(message - 1),
                                 kStatusTextBytes);
}

// Passing a message's own number as except lets it keep its code; codes left in free slots do not
// count.
bool StatusCodeTaken(const CMachineData& data, int code, int except) {
    for (int m = 1; m <= kStatusMessages; ++m) {
        if (m != except && StatusMessageInUse(data, m) && StatusCode(data, m) == code) {
            return true;
        }
    }
    return false;
}

// Tries the code after the previous one, then the lowest free code from 1. With previous code 4
// and codes 1, 2 and 5 taken, 5 is refused and 3 is proposed. A previous code that is negative or
// already at the maximum goes straight to the search.
int ProposeStatusCode(const CMachineData& data, int previousCode, int except) {
    if (previousCode >= 0 && previousCode < kStatusCodeMax &&
        !StatusCodeTaken(data, previousCode + 1, except)) {
        return previousCode + 1;
    }
    for (int code = 1; code <= kStatusCodeMax; ++code) {
        if (!StatusCodeTaken(data, code, except)) {
            return code;
        }
    }
    return -1;
}

// Leaves the number word alone, so writing to a free slot does not put the message in use;
// InitStatusMessage does that. The code is stored without a check for duplicates.
CAreaSet SetStatusMessage(CMachineData& data, int message, const QString& text, int code) {
    if (message < 1 || message > kStatusMessages) {
        return {};
    }
    uint8_t* slot = StatusSlot(data, message);
    areakit::SetName(slot, kStatusMessageUnits, text, TextFiller(DMR_STATUS_MESSAGE_TABLE));
    Put16(Word(data, DMR_STATUS_MESSAGE_CODE, message), code);
    return {DMR_STATUS_MESSAGE_TABLE, DMR_STATUS_MESSAGE_CODE};
}

CAreaSet InitStatusMessage(CMachineData& data, int message, const QString& text, int code) {
    CAreaSet changed = SetStatusMessage(data, message, text, code);
    // The range is tested again because SetStatusMessage refuses a bad number only by returning an
    // empty set.
    if (message >= 1 && message <= kStatusMessages) {
        Put16(Word(data, DMR_STATUS_MESSAGE_NUMBER, message), message);
        changed.Add(DMR_STATUS_MESSAGE_NUMBER);
    }
    return changed;
}

CAreaSet StatusMessageRemoved(CMachineData& data, int message) {
    if (message < 1 || message > kStatusMessages) {
        return {};
    }
    std::memset(StatusSlot(data, message), 0, kStatusTextBytes);
    Put16(Word(data, DMR_STATUS_MESSAGE_CODE, message), 0xFFFF);
    Put16(Word(data, DMR_STATUS_MESSAGE_NUMBER, message), 0xFFFF);
    CAreaSet changed{DMR_STATUS_MESSAGE_TABLE, DMR_STATUS_MESSAGE_CODE, DMR_STATUS_MESSAGE_NUMBER};
    // Keys name the message by number, so an entry left behind would send whatever message is
    // later made in this slot.
    changed.Add(ClearKeysSendingMessage(data, kStatusMessageWordBase + message));
    return changed;
}

QString QuickText(const CMachineData& data, int text) {
    return recordnames::SlotText(data.Data() + DMR_QUICK_TEXT_TABLE.offset +
                                     kQuickTextBytes * static_cast<size_t>(text - 1),
                                 kQuickTextBytes);
}

CAreaSet SetQuickText(CMachineData& data, int text, const QString& value) {
    if (text < 1 || text > kQuickTexts) {
        return {};
    }
    uint8_t* area = data.Area(DMR_QUICK_TEXT_TABLE);
    uint8_t* slot = area + kQuickTextBytes * static_cast<size_t>(text - 1);
    // One unit less than the slot holds, so the text never fills it completely.
    const QString stored = value.left(kQuickTextUnits - 1);
    areakit::SetName(slot, kQuickTextUnits, stored, TextFiller(DMR_QUICK_TEXT_TABLE));
    // The presence byte holds the text's own number, or 0xFF when the text is empty.
    area[kQuickPresence + static_cast<size_t>(text - 1)] =
        stored.isEmpty() ? 0xFF : static_cast<uint8_t>(text);
    CAreaSet changed{DMR_QUICK_TEXT_TABLE};
    // Storing an empty text amounts to removing it, so the keys that send it are cleared as well.
    if (stored.isEmpty()) {
        changed.Add(ClearKeysSendingMessage(data, text));
    }
    return changed;
}

} // namespace tablerules
