#pragma once

#include "codeplug/AreaMap.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class CMachineData;

// What a reference field of the image names, and whether a value names a record that is there. Every kind
// of record one table names in another is one target here; the reference check (ReferenceCheck.h) walks the
// fields and asks these questions.
namespace tablerules {

// Read access to the image for the reference check. The MPT working areas hold the current system; for the
// other systems the view reads that system's stores in their place, so one description of the MPT fields
// serves every system.
class ReferenceView {
public:
    // mptSystem: -1 reads the working MPT areas, 0..5 that system's stores.
    explicit ReferenceView(const CMachineData& data, int mptSystem = -1);

    const CMachineData& Data() const { return m_data; }
    int MptSystem() const { return m_mptSystem; }
    // The first byte of an area as this view reads it.
    const uint8_t* Area(const ImageArea& area) const;
    const uint8_t* Record(const ImageArea& area, size_t index) const {
        return Area(area) + index * area.recordSize;
    }
    // The contacts in use of the MPT contact list this view reads (leading records that are not free).
    int MptContactCount() const { return m_mptContacts; }
    // The kind of channel n as the channel rules see it: 1 analog, 2 digital, 0 no channel (read once).
    uint8_t ChannelKindOf(uint32_t n) const {
        return n >= 1 && n < m_channelKinds.size() ? m_channelKinds[n] : 0;
    }

private:
    const CMachineData& m_data;
    int m_mptSystem;
    int m_mptContacts;
    std::vector<uint8_t> m_channelKinds; // by channel number, index 0 unused
};

enum class RefTarget : uint8_t {
    Channel,             // a channel in use, either kind
    ZoneMember,          // a channel, or 0x2000 + n for PDT contact n
    Zone,                // zone 1..255 in use
    ScanList,            // 1..256 in use
    RoamList,            // 1..255 in use
    DmrContact,          // DMR contact 1..512 in use
    DmrGroupList,        // DMR receive group list 1..32 in use
    DmrKeyMessage,       // 1..10 quick text with a text, 128 + n status message n in use
    PrivacyKey,          // key 1..128 in use
    DigitalEmergency,    // digital emergency system 1..32 in use
    AnalogEmergency,     // five-tone (five-tone set) or MDC1200 emergency system 1..32 in use
    Personality,         // template 1..64 in use
    SignallingSystem,    // an analog channel's signalling code: five-tone, MDC1200, two-tone or DTMF system
    UserAlert,           // user-defined alert 1..8 switched on
    AlarmRingTone,       // 0..7 built-in tones, 7 + n user-defined alert n
    FiveToneSystemIndex, // five-tone system by its index 0..7
    FiveToneSequence,    // encode sequence 1..128 in use
    FiveToneTelegram,    // telegram 1..128 in use
    FiveToneAutoAck,     // auto-acknowledge entry 1..16 in use
    MdcSystem,           // MDC1200 system 1..8 in use
    MdcKeyMessage,       // MDC1200 status n, or 128 + n short message n, in use
    TwoToneSystem,       // two-tone system 1..8 in use
    TwoToneContact,      // two-tone contact 1..512 in use
    DtmfSystem,          // DTMF system 1..8 in use
    DtmfCall,            // DTMF call 1..512 in use
    PdtContact,          // PDT contact entry 1..1024 in use
    PdtGroup,            // PDT group list 1..32 in use
    PdtStatus,           // PDT status message slot 1..95 in use
    PdtQuickText,        // PDT quick text 1..10 with a text (in the layout of the program folder)
    MptContact,          // MPT contact 1..count
    MptContactIndex,     // MPT contact by its index 0..count - 1
    MptGroup,            // MPT group list 1..32 in use
};

// The kind of record of its target a field may name, beyond the record being there: a reference to a record
// of another kind is as wrong as one to a record that is not there.
enum class RefKind : uint8_t {
    Any,              // every record of the target
    Analog,           // an analog channel
    Digital,          // a digital channel
    Roaming,          // a digital channel that roams
    TransmitCapable,  // a digital channel that may transmit (not receive only)
    GroupCallChannel, // a digital channel that may transmit and transmits to a DMR group-call contact
    PairedZoneMember, // a counted member of the zone the companion field names (without a zone: any channel)
    GroupCall,        // a contact the group lists take: DMR group call; PDT group call not of sub-type 2; MPT
                      // group call whose group attribute is below 2 (channels of a zone: any); for the MPT
                      // standby group, a contact of the group call type
    KeyCallType,      // a DMR contact of a call type the entry's call type (the companion field) calls
    ScanListMember,   // a counted member of the scan list the companion field numbers
    SignallingSet,    // a signalling code of a family the radio's signalling set offers (g_nSubTypeLow)
};

// The target's name in reports ("channel", "DMR contact", ...).
std::string_view TargetName(RefTarget target);
// True when value names a record of the target that is there.
bool TargetExists(const ReferenceView& view, RefTarget target, uint32_t value);
// How a report names the kind ("an analog channel", ...).
std::string_view KindName(RefKind kind);
// True when the record value names (which is there) is of the kind. companion is the value of the field the
// row pairs with the reference (the zone of a zone channel, the call type of a key); 0 when it has none.
bool KindFits(const ReferenceView& view, RefTarget target, RefKind kind, uint32_t value, uint32_t companion);

} // namespace tablerules
