#pragma once

#include <cstdint>
#include <functional>

class CMachineData;

// The entries of the key area that name a record: the six call keys and the nine one-touch operations. Each
// entry has a kind (1 DMR contact call, 2 five-tone telegram, 3 MDC1200 message, 4 two-tone contact, 5 DTMF
// call), a call type, a message (a DMR call's quick text or status message) and a target. The rules of the
// tables the entries name clear or re-point them here.
namespace tablerules {

inline constexpr uint8_t kKeyDmrCall = 1;
inline constexpr uint8_t kKeyFiveToneTelegram = 2;
inline constexpr uint8_t kKeyMdcMessage = 3;
inline constexpr uint8_t kKeyTwoToneCall = 4;
inline constexpr uint8_t kKeyDtmfCall = 5;

// The values a cleared entry holds, as the key pages store an entry that calls nothing: kind 0, no call
// type, no message (0) and no target.
inline constexpr uint8_t kNoKeyCallType = 0xFF;
inline constexpr uint16_t kNoKeyMessage = 0;
inline constexpr uint16_t kNoKeyTarget = 0xFFFF;

// The call types of a DMR call entry: 0 and 1 private calls, 2 the group call, 3 the call with a message
// (private or group), 4..7 the private variants of the one-touch operations. The DMR contact call types they
// call: 0 private, 1 group.
inline constexpr int kKeyCallWithMessage = 3;
inline constexpr int kKeyCallTypes = 8;
// True when an entry of the DMR call type keyCallType calls a contact of call type contactType.
bool KeyCallTypeCalls(int keyCallType, int contactType);

struct KeyEntry {
    uint8_t& kind;
    uint8_t& callType;
    uint16_t& message;
    uint16_t& target;
};

// Calls visit for every entry, the call keys first. True when visit returned true for one (it changed it).
bool ForEachKeyEntry(CMachineData& data, const std::function<bool(KeyEntry)>& visit);
void ClearKeyEntry(KeyEntry entry);

// The entries of the kind whose target is removed name replacement() instead (asked once, at the first such
// entry) or, when it gives 0, are cleared. True when an entry changed.
bool RepointKeyEntries(CMachineData& data, uint8_t kind, int removed,
                       const std::function<int()>& replacement);

} // namespace tablerules
