#pragma once

#include "codeplug/AreaMap.h"
#include "codeplug/rules/AreaSet.h"

#include <cstdint>

class CMachineData;

// The rules of the DMR contacts and the records that name them: digital channels (transmit contact), call
// keys and one-touch operations of the DMR kind, digital emergency systems (through their channel) and
// receive group lists (members). Each rule returns the areas it changed.
namespace tablerules {

inline constexpr int kDmrContacts = static_cast<int>(DMR_CONTACT_TABLE.Count());
inline constexpr int kDmrGroupLists = 32;
inline constexpr uint8_t kDmrGroupCall = 1; // the call type of a group-call contact

// Contact n went away (clearChannels) or stopped being a group call. An emergency system whose channel
// transmits to it takes another channel that may transmit to a group call, or is erased when there is none
// (this runs first, while the channels still name the contact); a system whose channel word names no channel
// of the table is left alone. With clearChannels, channels that transmit to it then transmit to none and
// telemetry entries that name it name none. Keys and operations of the DMR kind that call it are cleared. The
// contact leaves every receive group list (only the slots up to the member count are members; the vacated
// slot is freed); a list left empty is erased and the channels that received it receive none.
CAreaSet DmrContactPurged(CMachineData& data, int contact, bool clearChannels);

// Contact n changed its call type from oldType (the record holds the new type): keys and operations whose
// call type does not call a contact of the new type (a private call of a group, a group call or a call with
// a message of a contact of neither type) are cleared and the emergency systems whose channel transmits to it
// are repaired as above. A former group call also leaves the receive group lists; a list left empty is erased
// and unlinked as above. This is the whole rule of a retype: a key that still calls the contact stays, also
// when the contact was a group call.
CAreaSet DmrContactRetyped(CMachineData& data, int contact, int oldType);

// False when contact n is a member of a receive group list and no list in use holds any other contact: its
// removal would leave every list without members.
bool CanRemoveGroupMember(const CMachineData& data, int contact);
// True when contact n is the only contact in use with the group call type.
bool IsOnlyGroupContact(const CMachineData& data, int contact);

} // namespace tablerules
