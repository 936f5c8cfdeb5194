/*
 * Finds the channels an emergency system can revert to and drops channel references to systems
 * that were switched or erased. Whether a digital channel qualifies depends on the contact its
 * txContact names, so editing contacts can change the answers without any channel being touched.
 * The lists are computed anew on each call and nothing is cached.
 */
#include "codeplug/rules/EmergencyRules.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/Channels.h"
#include "codeplug/areas/DmrContacts.h"
#include "codeplug/areas/Emergency.h"
#include "codeplug/rules/ChannelRules.h"
#include "codeplug/rules/DmrContactRules.h"
#include "codeplug/rules/ReferenceClearing.h"

#include <cstring>

namespace tablerules {

namespace {

// The call type of the contact in use named n; -1 when n names no contact in use.
int ContactType(const CMachineData& data, int n) {
    if (n < 1 || n > kDmrContacts) {
        return -1;
    }
    const auto* c = data.At<DIGITAL_CONTACT_INFO>(DMR_CONTACT_TABLE.Record(static_cast<size_t>(n - 1)));
    // A contact record counts only while it stores its own number: the fifth record is contact 5
    // only if its number field is 5.
    return c->number == n ? c->callType : -1;
}

} // namespace

std::vector<int> AnalogRevertChannels(const CMachineData& data) {
    std::vector<int> channels;
    for (int n = 1; n <= kChannelCount; ++n) {
        const CHANNEL_INFO* c = ChannelRecord(data, n);
        if (c != nullptr && c->InUse() && c->mode == 1) {
            channels.push_back(n);
        }
    }
    return channels;
}

bool IsGroupCallChannel(const CMachineData& data, int channel) {
    const CHANNEL_INFO* c = ChannelRecord(data, channel);
    // The contact is looked up last, for a digital channel in use that may transmit. A txContact
    // without a contact behind it gives -1, which is no call type.
    return IsDigitalChannelInUse(c) && c->rxOnly == 0 && ContactType(data, c->txContact) == kDmrGroupCall;
}

std::vector<int> GroupCallChannels(const CMachineData& data) {
    std::vector<int> channels;
    for (int n = 1; n <= kChannelCount; ++n) {
        if (IsGroupCallChannel(data, n)) {
            channels.push_back(n);
        }
    }
    return channels;
}

bool DigitalEmergencyMayNameNoChannel(const CMachineData& data) {
    int digital = 0;
    for (int n = 1; n <= kChannelCount; ++n) {
        const CHANNEL_INFO* c = ChannelRecord(data, n);
        if (!IsDigitalChannelInUse(c)) {
            continue;
        }
        ++digital;
        if (c->rxOnly != 0 || c->txContact == 0) {
            return false;
        }
        const int type = ContactType(data, c->txContact);
        // Only an existing contact of another call type ends the scan here; a number with no
        // contact in use gives -1 and does not.
        if (type >= 0 && type != kDmrGroupCall) {
            return false;
        }
    }
    // Without this count a codeplug with no digital channel would pass, as no channel had failed a
    // test.
    return digital > 0;
}

CAreaSet DigitalEmergencySwitched(CMachineData& data, int system) {
    if (system < 1 || system > kEmergencySystems) {
        return {};
    }
    return ClearPlainReferences(data, RefTarget::DigitalEmergency, static_cast<uint32_t>(system));
}

CAreaSet AnalogEmergencySwitched(CMachineData& data, const ImageArea& table, int system) {
    const ImageArea& named = g_nSubTypeLow == 2 ? FIVE_TONE_EMERGENCY_TABLE : MDC_EMERGENCY_TABLE;
    // Analog channels store just a system number, which refers to the table of the current
    // signalling set. System 3 of the other table must therefore leave channels naming 3 alone.
    // The offset serves as the identity of the table.
    if (system < 1 || system > kEmergencySystems || table.offset != named.offset) {
        return {};
    }
    return ClearPlainReferences(data, RefTarget::AnalogEmergency, static_cast<uint32_t>(system));
}

CAreaSet EraseDigitalEmergency(CMachineData& data, int system) {
    if (system < 1 || system > kEmergencySystems) {
        return {};
    }
    std::memset(
        data.At<EMERGENCY_SYSTEM_INFO>(DIGITAL_EMERGENCY_TABLE.Record(static_cast<size_t>(system - 1))), 0xFF,
        sizeof(EMERGENCY_SYSTEM_INFO));
    CAreaSet changed{DIGITAL_EMERGENCY_TABLE};
    // Clearing the references needs only the system number, so it still works after the record is
    // overwritten.
    changed.Add(DigitalEmergencySwitched(data, system));
    return changed;
}

} // namespace tablerules
