/*
 * Describes as data where the image refers to one record from another, and supplies the functions
 * that apply such a description to raw record bytes. The integrity check takes a row, asks its
 * record test, gets the element limit from CountedElements, asks the element test and then reads
 * with ValueOf; CompanionOf supplies a second value when the kind depends on one. Clearing uses
 * the same rows and writes with SetValue. The tests are plain functions with their offsets fixed
 * as template arguments, which lets the whole table be constexpr. Reading and writing must agree
 * on the low byte coming first.
 */
#include "codeplug/rules/ReferenceFields.h"

#include "codeplug/MachineData.h"
#include "codeplug/areas/AlertsKeysMenu.h"
#include "codeplug/areas/Channels.h"
#include "codeplug/areas/DmrContacts.h"
#include "codeplug/areas/DmrMessages.h"
#include "codeplug/areas/Dtmf.h"
#include "codeplug/areas/Emergency.h"
#include "codeplug/areas/FiveTone.h"
#include "codeplug/areas/FiveToneSystems.h"
#include "codeplug/areas/GeneralSettings.h"
#include "codeplug/areas/Mdc.h"
#include "codeplug/areas/MptRecords.h"
#include "codeplug/areas/PdtMessageRecords.h"
#include "codeplug/areas/PdtPanelRecords.h"
#include "codeplug/areas/PdtRecords.h"
#include "codeplug/areas/Personalities.h"
#include "codeplug/areas/RoamLists.h"
#include "codeplug/areas/ScanLists.h"
#include "codeplug/areas/TwoTone.h"
#include "codeplug/areas/Zones.h"
#include "codeplug/rules/ChannelRules.h"

#include <algorithm>
#include <cstring>

namespace tablerules {

namespace {

using T = RefTarget;
using K = RefKind;

// Assembles the bytes from the highest down, so the result does not depend on the byte order or
// the alignment of the host. The bytes 34 12 with width 2 give 0x12 after the first step and
// 0x1234 after the second. A width above 4 would push the upper bytes out of the 32-bit result.
uint32_t ReadValue(const uint8_t* at, int width) {
    uint32_t value = 0;
    // The index must stay signed: the loop ends when it falls below 0, which an unsigned index
    // cannot do.
    for (int i = width - 1; i >= 0; --i) {
        value = (value << 8) | at[i];
    }
    return value;
}

// ---- when a record counts --------------------------------------------------------------------------------

template <ChannelKind Kind>
bool ChannelOf(const ReferenceView& v, const uint8_t*, size_t index) {
    // Channels are numbered from 1 while records are indexed from 0, so record 0 is asked for as
    // channel 1. The kind comes through the view and not from the record passed in, which is why
    // that parameter has no name.
    return v.ChannelKindOf(static_cast<uint32_t>(index) + 1) == static_cast<uint8_t>(Kind);
}
// Used for fields that count in a channel of either kind, such as the scan list. A kind of 0 means
// the position holds no channel, and its remaining bytes are not taken for references.
bool AnyChannel(const ReferenceView& v, const uint8_t*, size_t index) {
    return v.ChannelKindOf(static_cast<uint32_t>(index) + 1) != 0;
}
// These two split fields whose meaning depends on the channel. The emergencySystem bytes have two
// rows, one aimed at the digital emergency systems and one at the analog ones; since a channel has
// one kind, at most one of the rows counts for it. Dropping either test would look the number up
// in the wrong table.
constexpr RecordCounts kAnalog = ChannelOf<ChannelKind::Analog>;
constexpr RecordCounts kDigital = ChannelOf<ChannelKind::Digital>;

// The record's in-use byte at At is 0.
template <size_t At>
bool InUseByte(const ReferenceView&, const uint8_t* record, size_t) {
    // The sense is inverted from what the name suggests: 0 is in use, and any other value, 0xFF
    // included, takes the record out. Whatever references an unused record still holds are then
    // neither reported nor cleared.
    return record[At] == 0;
}
// The record is in use and its byte at ByteAt is Value.
template <size_t InUseAt, size_t ByteAt, uint8_t Value>
bool InUseWith(const ReferenceView&, const uint8_t* record, size_t) {
    // Both conditions are needed because a list can keep an old channel number after its mode has
    // changed. A scan list in use with replyChannelMode 1 has its designatedChannel checked; with
    // mode 0 the same number is ignored, however stale it is.
    return record[InUseAt] == 0 && record[ByteAt] == Value;
}
constexpr uint8_t kReplyOnDesignatedChannel = 1; // a scan list's reply channel mode
// Shared by the rows of both priority channels, each of which compares it with its own mode byte.
constexpr uint8_t kPriorityMemberChannel = 2;    // a priority channel kind: a channel of the list
// The record's own number (Width bytes at At) is its position.
template <size_t At, class Number>
bool OwnNumber(const ReferenceView&, const uint8_t* record, size_t index) {
    Number n;
    // The number may lie at any offset of a byte array, so it is copied out instead of being read
    // through a cast pointer, which could be misaligned. The copy takes the host's byte order,
    // unlike ReadValue, and so matches the image on a little-endian host.
    std::memcpy(&n, record + At, sizeof n);
    // The record at index 4 counts when it holds the number 5. A number of 0 matches no position,
    // and neither does a number that belongs to another position.
    return n == index + 1;
}
// The record's number (Width bytes at At) lies in 1..High.
template <size_t At, class Number, int High>
bool NumberInRange(const ReferenceView&, const uint8_t* record, size_t) {
    Number n;
    std::memcpy(&n, record + At, sizeof n);
    // Both ends are included. With High 512, as the two-tone and five-tone contacts use it, 1 and
    // 512 count while 0, 513 and 0xFFFF do not. Unlike OwnNumber, this does not require the number
    // to agree with the record's position.
    return n >= 1 && n <= High;
}
// An encode sequence of five-tone codes (the others send telephone digits and name no system).
bool CodeSequenceInUse(const ReferenceView&, const uint8_t* record, size_t) {
    const auto* s = reinterpret_cast<const FIVE_TONE_ENCODE_SEQ_INFO*>(record);
    // A sequence with any other signallingType is skipped even while it is in use, since checking
    // its fiveToneSystem would report a field that has no meaning there.
    return s->inUse == 0 && s->signallingType == 0;
}
// A PDT one-touch or one-key entry of the action (one that sends a message of a kind, or the group action).
template <class Entry, uint16_t Action>
bool ActionIs(const ReferenceView&, const uint8_t* record, size_t) {
    // Entry is a parameter because the one-touch and one-key records are different types, although
    // both are compared with the action constants of PDT_ONE_KEY_CALL_INFO. The message field
    // relies on this test: the same number is a quick text under one action and a status under
    // another, and each has a row of its own.
    return reinterpret_cast<const Entry*>(record)->action == Action;
}

// ---- which elements count --------------------------------------------------------------------------------

template <class List>
int MemberCount(const uint8_t* record) {
    // Serves the zone, scan and roam lists, which each supply a Count() of their own. Slots at or
    // after that count are not read, so numbers left behind by removed members raise nothing.
    return reinterpret_cast<const List*>(record)->Count();
}
int DmrGroupMembers(const uint8_t* record) {
    // The stored count comes straight from the image and can be larger than a list may hold, so it
    // is cut to the limit. The explicit int lets std::min compare a count and a limit of different
    // integer types. CountedElements then cuts the result once more, to the length of the array.
    return std::min<int>(reinterpret_cast<const DIGITAL_RX_GROUP_INFO*>(record)->memberCount,
                         kDmrGroupMemberLimit);
}
int TrunkGroupMembers(const uint8_t* record) {
    // The PDT and the MPT group lists share this record type, and therefore this count and its
    // limit.
    return std::min<int>(reinterpret_cast<const TRUNK_GROUP_INFO*>(record)->memberCount,
                         kTrunkGroupMemberSlots);
}
// The key (call key or one-touch operation) k whose kind byte, in the array at At, is Kind.
template <size_t At, uint8_t Kind>
bool KeyKind(const uint8_t* record, int k) {
    // The kind bytes form an array parallel to the targets, so key k is judged by byte k of that
    // array. The target field has five rows, one per kind: a key of kind 3 is checked as an MDC
    // message and skipped by the other four. A kind outside 1 to 5 matches none of them, and its
    // target is left alone.
    return record[At + static_cast<size_t>(k)] == Kind;
}

// ---- the table --------------------------------------------------------------------------------------------

// The area, checked to hold records of the type.
template <class Record>
consteval const ImageArea* AreaOf(const ImageArea& area) {
    // The function is consteval, so reaching the throw stops the build instead of raising anything
    // at run time. If a record type grew by one byte and its area did not, each row pairing the
    // two would fail to compile, before a wrong offset could be read from the image.
    if (sizeof(Record) != area.recordSize) {
        throw "the record type does not fit the records of the area";
    }
    return &area;
}

#define REF(AREA, Record, member)                                                                            \
    .area = AreaOf<Record>(AREA), .name = #Record "." #member, .at = VORL_MEMBER(Record, member)
// The place is that of element 0, and the element count is derived from the type: an array of 32
// bytes with 2-byte elements gives 32 / 2 = 16. Changing the array in the record therefore changes
// the check with it. The empty brackets in the name are what Describe fills with the element's
// number.
#define REF_ARRAY(AREA, Record, member)                                                                      \
    .area = AreaOf<Record>(AREA), .name = #Record "." #member "[]", .at = VORL_MEMBER(Record, member[0]),    \
    .elements = static_cast<int>(sizeof(Record::member) / sizeof(Record::member[0]))

// Values of a key's kind byte, used alike for the one-touch operations and the call keys. This one
// also governs the message fields, which count for no other kind of key.
constexpr uint8_t kDmrKind = 1;
constexpr uint8_t kTelegramKind = 2;
constexpr uint8_t kMdcKind = 3;
constexpr uint8_t kTwoToneKind = 4;
constexpr uint8_t kDtmfKind = 5;
// Start of the kind array within the record, handed to KeyKind as a template argument. The
// one-touch rows must use this offset and the call key rows the next one; mixed up, a key would be
// judged by the kind of another.
constexpr size_t kOneTouchKinds = offsetof(KEY_SETTINGS_INFO, oneTouchMode);
constexpr size_t kShortCutKinds = offsetof(KEY_SETTINGS_INFO, shortCutMode);
// The key targets use this as none where most single references to a record use 0 or 0xFF. A
// target of 0 is consequently looked up like any other number, while a key message of 0 does mean
// none.
constexpr uint32_t kNoKeyTarget = 0xFFFF;

// One field may have several rows, and their tests decide which apply. The pair in none lists the
// values to skip, and clearing writes the first: a common contact is cleared to 0xFFFF, though 0
// is accepted too. A row that gives no none pair keeps the default of ReferenceField. The contact
// of a PDT shortcut has one row that checks it under every action and another that demands a group
// call for the group action. A companion names what the kind is judged with: channel1 goes with
// zone1, and a priority channel with the number of its own list.
constexpr ReferenceField kFields[] = {
    // Channels.
    {REF(CHANNEL_TABLE, CHANNEL_INFO, txContact), .target = T::DmrContact, .none = {0, 0},
     .record = kDigital},
    {REF(CHANNEL_TABLE, CHANNEL_INFO, rxGroupList), .target = T::DmrGroupList, .none = {0, 0},
     .record = kDigital},
    {REF(CHANNEL_TABLE, CHANNEL_INFO, emergencySystem), .target = T::DigitalEmergency, .none = {0, 0},
     .record = kDigital},
    {REF(CHANNEL_TABLE, CHANNEL_INFO, emergencySystem), .target = T::AnalogEmergency, .none = {0, 0},
     .record = kAnalog},
    {REF(CHANNEL_TABLE, CHANNEL_INFO, scanList), .target = T::ScanList, .none = {0, 0}, .record = AnyChannel},
    {REF(CHANNEL_TABLE, CHANNEL_INFO, roamList), .target = T::RoamList, .none = {0, 0}, .record = kDigital},
    {REF(CHANNEL_TABLE, CHANNEL_INFO, privacyKey), .target = T::PrivacyKey, .none = {0, 0},
     .record = kDigital},
    {REF(CHANNEL_TABLE, CHANNEL_INFO, personality), .target = T::Personality, .none = {0, 0xFF},
     .record = kAnalog},
    {REF(CHANNEL_TABLE, CHANNEL_INFO, rxSignalSystem), .target = T::SignallingSystem,
     .kind = K::SignallingSet, .none = {0, 0}, .record = kAnalog},
    {REF(CHANNEL_TABLE, CHANNEL_INFO, txSignalSystem), .target = T::SignallingSystem,
     .kind = K::SignallingSet, .none = {0, 0}, .record = kAnalog},
    // A channel's dialog offers GPS reply channels of its own kind.
    {REF(CHANNEL_TABLE, CHANNEL_INFO, gpsReplyChannel), .target = T::Channel, .kind = K::Analog,
     .none = {0, 0}, .record = kAnalog},
    {REF(CHANNEL_TABLE, CHANNEL_INFO, gpsReplyChannel), .target = T::Channel, .kind = K::Digital,
     .none = {0, 0}, .record = kDigital},

    // Zones, scan lists, roam lists and the settings that name zones and channels.
    {REF_ARRAY(ZONE_TABLE, ZONE_INFO, members), .target = T::ZoneMember, .kind = K::GroupCall,
     .record = InUseByte<0>, .counted = MemberCount<ZONE_INFO>},
    {REF_ARRAY(SCAN_LIST_TABLE, SCAN_LIST_INFO, members), .target = T::Channel,
     .record = InUseByte<offsetof(SCAN_LIST_INFO, inUse)>, .counted = MemberCount<SCAN_LIST_INFO>},
    // The designated channel counts while the list replies on it; a priority channel while its kind is a
    // channel of the list, which it must then be.
    {REF(SCAN_LIST_TABLE, SCAN_LIST_INFO, designatedChannel), .target = T::Channel, .none = {0xFFFF, 0xFFFF},
     .record = InUseWith<offsetof(SCAN_LIST_INFO, inUse), offsetof(SCAN_LIST_INFO, replyChannelMode),
                         kReplyOnDesignatedChannel>},
    {REF(SCAN_LIST_TABLE, SCAN_LIST_INFO, priority1Channel), .target = T::Channel, .kind = K::ScanListMember,
     .none = {0xFFFF, 0xFFFF},
     .record = InUseWith<offsetof(SCAN_LIST_INFO, inUse), offsetof(SCAN_LIST_INFO, priority1Mode),
                         kPriorityMemberChannel>,
     .companion = VORL_MEMBER(SCAN_LIST_INFO, number)},
    {REF(SCAN_LIST_TABLE, SCAN_LIST_INFO, priority2Channel), .target = T::Channel, .kind = K::ScanListMember,
     .none = {0xFFFF, 0xFFFF},
     .record = InUseWith<offsetof(SCAN_LIST_INFO, inUse), offsetof(SCAN_LIST_INFO, priority2Mode),
                         kPriorityMemberChannel>,
     .companion = VORL_MEMBER(SCAN_LIST_INFO, number)},
    {REF_ARRAY(ROAM_LIST_TABLE, ROAM_LIST_INFO, members), .target = T::Channel, .kind = K::Roaming,
     .record = InUseByte<0>, .counted = MemberCount<ROAM_LIST_INFO>},
    {REF(GENERAL_CHANNEL_SETTINGS, GENERAL_CHANNEL_INFO, zone1), .target = T::Zone, .none = {0xFF, 0xFF}},
    {REF(GENERAL_CHANNEL_SETTINGS, GENERAL_CHANNEL_INFO, channel1), .target = T::ZoneMember,
     .kind = K::PairedZoneMember, .none = {0xFFFF, 0xFFFF},
     .companion = VORL_MEMBER(GENERAL_CHANNEL_INFO, zone1)},
    {REF(GENERAL_CHANNEL_SETTINGS, GENERAL_CHANNEL_INFO, zone2), .target = T::Zone, .none = {0xFF, 0xFF}},
    {REF(GENERAL_CHANNEL_SETTINGS, GENERAL_CHANNEL_INFO, channel2), .target = T::ZoneMember,
     .kind = K::PairedZoneMember, .none = {0xFFFF, 0xFFFF},
     .companion = VORL_MEMBER(GENERAL_CHANNEL_INFO, zone2)},
    {REF(GENERAL_CURRENT_CHANNEL, GENERAL_CURRENT_CHANNEL_INFO, zone), .target = T::Zone,
     .none = {0xFF, 0xFF}},
    {REF(GENERAL_CURRENT_CHANNEL, GENERAL_CURRENT_CHANNEL_INFO, channel), .target = T::ZoneMember,
     .kind = K::PairedZoneMember, .none = {0xFFFF, 0xFFFF},
     .companion = VORL_MEMBER(GENERAL_CURRENT_CHANNEL_INFO, zone)},
    {REF(GENERAL_MISC_SETTINGS, GENERAL_MISC_INFO, voiceZone1), .target = T::Zone, .none = {0x00FF, 0xFFFF}},
    {REF(GENERAL_MISC_SETTINGS, GENERAL_MISC_INFO, voiceZone2), .target = T::Zone, .none = {0x00FF, 0xFFFF}},
    {REF(GENERAL_TIME_SETTINGS, GENERAL_TIME_INFO, alarm1.ringTone), .target = T::AlarmRingTone},
    {REF(GENERAL_TIME_SETTINGS, GENERAL_TIME_INFO, alarm2.ringTone), .target = T::AlarmRingTone},
    {REF(GENERAL_TIME_SETTINGS, GENERAL_TIME_INFO, alarm3.ringTone), .target = T::AlarmRingTone},
    {REF(GENERAL_TIME_SETTINGS, GENERAL_TIME_INFO, alarm4.ringTone), .target = T::AlarmRingTone},

    // Emergency systems.
    {REF(DIGITAL_EMERGENCY_TABLE, EMERGENCY_SYSTEM_INFO, revertChannel), .target = T::Channel,
     .kind = K::GroupCallChannel, .none = {0, 0},
     .record = InUseByte<offsetof(EMERGENCY_SYSTEM_INFO, inUse)>},
    {REF(MDC_EMERGENCY_TABLE, EMERGENCY_SYSTEM_INFO, revertChannel), .target = T::Channel, .kind = K::Analog,
     .none = {0, 0}, .record = InUseByte<offsetof(EMERGENCY_SYSTEM_INFO, inUse)>},
    {REF(FIVE_TONE_EMERGENCY_TABLE, EMERGENCY_SYSTEM_INFO, revertChannel), .target = T::Channel,
     .kind = K::Analog, .none = {0, 0}, .record = InUseByte<offsetof(EMERGENCY_SYSTEM_INFO, inUse)>},
    // The telegram list offers no none item: a system stored while no telegram was in use holds 0xFF.
    {REF(FIVE_TONE_EMERGENCY_TABLE, EMERGENCY_SYSTEM_INFO, emergencyTelegram), .target = T::FiveToneTelegram,
     .none = {0xFF, 0xFF}, .record = InUseByte<offsetof(EMERGENCY_SYSTEM_INFO, inUse)>},

    // Call keys and one-touch operations: the target by the key's kind, the message of a DMR call.
    {REF_ARRAY(KEY_SETTINGS, KEY_SETTINGS_INFO, oneTouchTarget), .target = T::DmrContact,
     .kind = K::KeyCallType, .none = {kNoKeyTarget, kNoKeyTarget},
     .element = KeyKind<kOneTouchKinds, kDmrKind>,
     .companion = VORL_MEMBER(KEY_SETTINGS_INFO, oneTouchType[0]), .companionStride = 1},
    {REF_ARRAY(KEY_SETTINGS, KEY_SETTINGS_INFO, oneTouchTarget), .target = T::FiveToneTelegram,
     .none = {kNoKeyTarget, kNoKeyTarget}, .element = KeyKind<kOneTouchKinds, kTelegramKind>},
    {REF_ARRAY(KEY_SETTINGS, KEY_SETTINGS_INFO, oneTouchTarget), .target = T::MdcKeyMessage,
     .none = {kNoKeyTarget, kNoKeyTarget}, .element = KeyKind<kOneTouchKinds, kMdcKind>},
    {REF_ARRAY(KEY_SETTINGS, KEY_SETTINGS_INFO, oneTouchTarget), .target = T::TwoToneContact,
     .none = {kNoKeyTarget, kNoKeyTarget}, .element = KeyKind<kOneTouchKinds, kTwoToneKind>},
    {REF_ARRAY(KEY_SETTINGS, KEY_SETTINGS_INFO, oneTouchTarget), .target = T::DtmfCall,
     .none = {kNoKeyTarget, kNoKeyTarget}, .element = KeyKind<kOneTouchKinds, kDtmfKind>},
    {REF_ARRAY(KEY_SETTINGS, KEY_SETTINGS_INFO, oneTouchMessage), .target = T::DmrKeyMessage, .none = {0, 0},
     .element = KeyKind<kOneTouchKinds, kDmrKind>},
    {REF_ARRAY(KEY_SETTINGS, KEY_SETTINGS_INFO, shortCutTarget), .target = T::DmrContact,
     .kind = K::KeyCallType, .none = {kNoKeyTarget, kNoKeyTarget},
     .element = KeyKind<kShortCutKinds, kDmrKind>,
     .companion = VORL_MEMBER(KEY_SETTINGS_INFO, shortCutType[0]), .companionStride = 1},
    {REF_ARRAY(KEY_SETTINGS, KEY_SETTINGS_INFO, shortCutTarget), .target = T::FiveToneTelegram,
     .none = {kNoKeyTarget, kNoKeyTarget}, .element = KeyKind<kShortCutKinds, kTelegramKind>},
    {REF_ARRAY(KEY_SETTINGS, KEY_SETTINGS_INFO, shortCutTarget), .target = T::MdcKeyMessage,
     .none = {kNoKeyTarget, kNoKeyTarget}, .element = KeyKind<kShortCutKinds, kMdcKind>},
    {REF_ARRAY(KEY_SETTINGS, KEY_SETTINGS_INFO, shortCutTarget), .target = T::TwoToneContact,
     .none = {kNoKeyTarget, kNoKeyTarget}, .element = KeyKind<kShortCutKinds, kTwoToneKind>},
    {REF_ARRAY(KEY_SETTINGS, KEY_SETTINGS_INFO, shortCutTarget), .target = T::DtmfCall,
     .none = {kNoKeyTarget, kNoKeyTarget}, .element = KeyKind<kShortCutKinds, kDtmfKind>},
    {REF_ARRAY(KEY_SETTINGS, KEY_SETTINGS_INFO, shortCutMessage), .target = T::DmrKeyMessage, .none = {0, 0},
     .element = KeyKind<kShortCutKinds, kDmrKind>},

    // Telemetry.
    {.area = AreaOf<TELEMETRY_INFO>(TELEMETRY_SETTINGS),
     .name = "TELEMETRY_INFO.entries[].contact",
     .at = VORL_MEMBER(TELEMETRY_INFO, entries[0].contact),
     .elements = kTelemetryEntries,
     .stride = sizeof(TELEMETRY_ENTRY_INFO),
     .target = T::DmrContact,
     .none = {0, 0}},
    {.area = AreaOf<TELEMETRY_INFO>(TELEMETRY_SETTINGS),
     .name = "TELEMETRY_INFO.entries[].channel",
     .at = VORL_MEMBER(TELEMETRY_INFO, entries[0].channel),
     .elements = kTelemetryEntries,
     .stride = sizeof(TELEMETRY_ENTRY_INFO),
     .target = T::Channel,
     .kind = K::TransmitCapable,
     .none = {0, 0}},

    // DTMF.
    {REF(DTMF_CALL_TABLE, DTMF_CALL_INFO, dtmfSystem), .target = T::DtmfSystem,
     .record = InUseByte<offsetof(DTMF_CALL_INFO, inUse)>},
    {REF(DTMF_CALL_TABLE, DTMF_CALL_INFO, transmitChannel), .target = T::Channel, .kind = K::Analog,
     .none = {0, 0}, .record = InUseByte<offsetof(DTMF_CALL_INFO, inUse)>},
    {REF(DTMF_DECODE_TABLE, DTMF_DECODE_INFO, autoAnswer), .target = T::DtmfCall, .none = {0, 0},
     .record = InUseByte<offsetof(DTMF_DECODE_INFO, inUse)>},
    {REF(DTMF_DECODE_TABLE, DTMF_DECODE_INFO, alertTone), .target = T::UserAlert, .none = {0, 0},
     .record = InUseByte<offsetof(DTMF_DECODE_INFO, inUse)>},

    // Two-tone.
    {REF(TWO_TONE_CONTACT_TABLE, TWO_TONE_CONTACT_INFO, system), .target = T::TwoToneSystem,
     .record = NumberInRange<offsetof(TWO_TONE_CONTACT_INFO, number), uint16_t, 512>},
    {REF(TWO_TONE_DECODE_TABLE, TWO_TONE_DECODE_INFO, alertTone), .target = T::UserAlert, .none = {0, 0},
     .record = InUseByte<offsetof(TWO_TONE_DECODE_INFO, inUse)>},

    // Five-tone.
    {REF(FIVE_TONE_DECODE_TABLE, FIVE_TONE_DECODE_INFO, fiveToneSystem), .target = T::FiveToneSystemIndex,
     .record = InUseByte<offsetof(FIVE_TONE_DECODE_INFO, inUse)>},
    {REF(FIVE_TONE_DECODE_TABLE, FIVE_TONE_DECODE_INFO, autoAnswer), .target = T::FiveToneAutoAck,
     .none = {0, 0}, .record = InUseByte<offsetof(FIVE_TONE_DECODE_INFO, inUse)>},
    {REF(FIVE_TONE_DECODE_TABLE, FIVE_TONE_DECODE_INFO, callForwardAnswer), .target = T::FiveToneAutoAck,
     .none = {0, 0}, .record = InUseByte<offsetof(FIVE_TONE_DECODE_INFO, inUse)>},
    {REF(FIVE_TONE_ENCODE_SEQ_TABLE, FIVE_TONE_ENCODE_SEQ_INFO, fiveToneSystem),
     .target = T::FiveToneSystemIndex, .record = CodeSequenceInUse},
    {REF(FIVE_TONE_ENCODE_TEL_SETTINGS, FIVE_TONE_ENCODE_TEL_INFO, sequence[0]),
     .target = T::FiveToneSequence, .record = InUseByte<offsetof(FIVE_TONE_ENCODE_TEL_INFO, inUse)>},
    {REF(FIVE_TONE_ENCODE_TEL_SETTINGS, FIVE_TONE_ENCODE_TEL_INFO, sequence[1]),
     .target = T::FiveToneSequence, .none = {0, 0},
     .record = InUseByte<offsetof(FIVE_TONE_ENCODE_TEL_INFO, inUse)>},
    {REF(FIVE_TONE_ENCODE_TEL_SETTINGS, FIVE_TONE_ENCODE_TEL_INFO, sequence[2]),
     .target = T::FiveToneSequence, .none = {0, 0},
     .record = InUseByte<offsetof(FIVE_TONE_ENCODE_TEL_INFO, inUse)>},
    {REF(FIVE_TONE_ENCODE_TEL_SETTINGS, FIVE_TONE_ENCODE_TEL_INFO, telephoneSystem), .target = T::DtmfSystem,
     .record = InUseByte<offsetof(FIVE_TONE_ENCODE_TEL_INFO, inUse)>},
    {REF(FIVE_TONE_AUTO_ACK_TABLE, FIVE_TONE_AUTO_ACK_INFO, answerTelegram), .target = T::FiveToneTelegram,
     .record = InUseByte<offsetof(FIVE_TONE_AUTO_ACK_INFO, inUse)>},
    {REF(FIVE_TONE_AUTO_ACK_TABLE, FIVE_TONE_AUTO_ACK_INFO, replyChannel), .target = T::Channel,
     .kind = K::Analog, .none = {0, 0}, .record = InUseByte<offsetof(FIVE_TONE_AUTO_ACK_INFO, inUse)>},
    {REF(FIVE_TONE_CONTACT_TABLE, FIVE_TONE_CONTACT_INFO, telegram), .target = T::FiveToneTelegram,
     .record = NumberInRange<offsetof(FIVE_TONE_CONTACT_INFO, number), uint16_t, 512>},
    {REF(PERSONALITY_TABLE, PERSONALITY_INFO, onlineCodeTelegram), .target = T::FiveToneTelegram,
     .none = {0xFF, 0xFF}, .record = InUseByte<offsetof(PERSONALITY_INFO, inUse)>},
    {REF_ARRAY(PERSONALITY_TABLE, PERSONALITY_INFO, callTelegram), .target = T::FiveToneTelegram,
     .none = {0xFF, 0xFF}, .record = InUseByte<offsetof(PERSONALITY_INFO, inUse)>},
    {REF(PERSONALITY_TABLE, PERSONALITY_INFO, offlineCodeTelegram), .target = T::FiveToneTelegram,
     .none = {0, 0xFF}, .record = InUseByte<offsetof(PERSONALITY_INFO, inUse)>},
    {REF(PERSONALITY_TABLE, PERSONALITY_INFO, fiveToneDisconnectTelegram), .target = T::FiveToneTelegram,
     .none = {0, 0xFF}, .record = InUseByte<offsetof(PERSONALITY_INFO, inUse)>},
    {REF(PERSONALITY_TABLE, PERSONALITY_INFO, telephoneDisconnectTelegram), .target = T::FiveToneTelegram,
     .none = {0, 0xFF}, .record = InUseByte<offsetof(PERSONALITY_INFO, inUse)>},

    // MDC1200.
    {REF(MDC_CALL_TABLE, MDC_CALL_INFO, mdcSystem), .target = T::MdcSystem,
     .record = OwnNumber<offsetof(MDC_CALL_INFO, number), uint16_t>},
    {REF(MDC_SHORT_MESSAGE_TABLE, MDC_SHORT_MESSAGE_INFO, mdcSystem), .target = T::MdcSystem,
     .record = InUseByte<offsetof(MDC_SHORT_MESSAGE_INFO, inUse)>},
    {REF(MDC_STATUS_TABLE, MDC_STATUS_INFO, mdcSystem), .target = T::MdcSystem,
     .record = InUseByte<offsetof(MDC_STATUS_INFO, inUse)>},

    // Receive group lists and the cluster slot lists that name them.
    {REF_ARRAY(DMR_RX_GROUP_TABLE, DIGITAL_RX_GROUP_INFO, members), .target = T::DmrContact,
     .kind = K::GroupCall, .record = InUseByte<0>, .counted = DmrGroupMembers},
    {REF_ARRAY(PDT_GROUP_TABLE, TRUNK_GROUP_INFO, members), .target = T::PdtContact, .kind = K::GroupCall,
     .record = InUseByte<0>, .counted = TrunkGroupMembers, .trunking = true},
    {REF_ARRAY(MPT_GROUP_TABLE, TRUNK_GROUP_INFO, members), .target = T::MptContact, .kind = K::GroupCall,
     .record = InUseByte<0>, .counted = TrunkGroupMembers, .trunking = true},
    {.area = &PDT_CLUSTER_SLOT_LIST,
     .name = "PDT_CLUSTER_SLOT_LIST",
     .at = {0, 1},
     .target = T::PdtGroup,
     .none = {0xFF, 0xFF},
     .trunking = true},
    {.area = &MPT_CLUSTER_SLOT_LIST,
     .name = "MPT_CLUSTER_SLOT_LIST",
     .at = {0, 1},
     .target = T::MptGroup,
     .none = {0xFF, 0xFF},
     .trunking = true},

    // PDT contacts named by the common contacts, the one-touch operations and the one-key calls, and the
    // messages these send.
    {REF(PDT_COMMON_CONTACT_TABLE, PDT_COMMON_CONTACT_INFO, contact), .target = T::PdtContact,
     .kind = K::GroupCall, .none = {0xFFFF, 0}, .trunking = true},
    {REF(PDT_SHORTCUT_TABLE, PDT_SHORTCUT_INFO, contact), .target = T::PdtContact, .none = {0, 0},
     .trunking = true},
    // The group action is offered only for a contact the group lists take.
    {REF(PDT_SHORTCUT_TABLE, PDT_SHORTCUT_INFO, contact), .target = T::PdtContact, .kind = K::GroupCall,
     .none = {0, 0}, .record = ActionIs<PDT_SHORTCUT_INFO, PDT_ONE_KEY_CALL_INFO::kGroupAction>,
     .trunking = true},
    {REF(PDT_SHORTCUT_TABLE, PDT_SHORTCUT_INFO, message), .target = T::PdtQuickText, .none = {0, 0},
     .record = ActionIs<PDT_SHORTCUT_INFO, PDT_ONE_KEY_CALL_INFO::kQuickText>, .trunking = true},
    {REF(PDT_SHORTCUT_TABLE, PDT_SHORTCUT_INFO, message), .target = T::PdtStatus, .none = {0, 0},
     .record = ActionIs<PDT_SHORTCUT_INFO, PDT_ONE_KEY_CALL_INFO::kStatus>, .trunking = true},
    {REF(PDT_ONE_KEY_CALL_TABLE, PDT_ONE_KEY_CALL_INFO, contact), .target = T::PdtContact, .none = {0, 0},
     .trunking = true},
    // The group action is offered only for a contact the group lists take.
    {REF(PDT_ONE_KEY_CALL_TABLE, PDT_ONE_KEY_CALL_INFO, contact), .target = T::PdtContact,
     .kind = K::GroupCall, .none = {0, 0},
     .record = ActionIs<PDT_ONE_KEY_CALL_INFO, PDT_ONE_KEY_CALL_INFO::kGroupAction>, .trunking = true},
    {REF(PDT_ONE_KEY_CALL_TABLE, PDT_ONE_KEY_CALL_INFO, message), .target = T::PdtQuickText, .none = {0, 0},
     .record = ActionIs<PDT_ONE_KEY_CALL_INFO, PDT_ONE_KEY_CALL_INFO::kQuickText>, .trunking = true},
    {REF(PDT_ONE_KEY_CALL_TABLE, PDT_ONE_KEY_CALL_INFO, message), .target = T::PdtStatus, .none = {0, 0},
     .record = ActionIs<PDT_ONE_KEY_CALL_INFO, PDT_ONE_KEY_CALL_INFO::kStatus>, .trunking = true},

    // MPT: the standby group of the hunt settings.
    {REF(MPT_HUNT_SETTINGS, MPT_HUNT_INFO, standbyGroup), .target = T::MptContactIndex, .kind = K::GroupCall,
     .trunking = true},
};

#undef REF
#undef REF_ARRAY

} // namespace

// The span refers to a constant array that lives as long as the program, so a pointer to a row,
// such as a finding keeps, stays valid. The order of the rows is also the order in which findings
// appear.
std::span<const ReferenceField> ReferenceFields() {
    return kFields;
}

// Bounds the loop over the elements, so that a count taken from the image cannot lead past the
// array. A list that claims 40 members in an array of 32 yields 32, and one that claims 0 yields
// no elements. Without a count function the full length applies, and unused elements are told by
// their none value.
int CountedElements(const ReferenceField& f, const uint8_t* record) {
    return f.counted != nullptr ? std::min(f.counted(record), f.elements) : f.elements;
}

// Does not check the element against the row: the caller keeps it from 0 up to the number of
// elements, and the record pointer must be the start of a record of the row's area.
uint32_t ValueOf(const ReferenceField& f, const uint8_t* record, int element) {
    // A stride of 0 stands for elements packed one after another. With offset 10 and width 2,
    // element 3 starts at 10 + 2 * 3 = 16. The telemetry rows set a stride of a whole entry,
    // because each contact is followed by other fields before the next one.
    const size_t stride = f.stride != 0 ? f.stride : static_cast<size_t>(f.at.width);
    return ReadValue(record + f.at.offset + stride * static_cast<size_t>(element), f.at.width);
}

uint32_t CompanionOf(const ReferenceField& f, const uint8_t* record, int element) {
    // A width of 0 marks a row without a companion. The 0 returned is then a filler and says
    // nothing about the record, so it matters just to kinds that are judged without a companion.
    if (f.companion.width == 0) {
        return 0;
    }
    // Here a stride of 0 is taken literally and gives every element the same companion, unlike in
    // ValueOf. The key rows set 1, so key 3 is judged by the type byte three places after the
    // first, which is its own.
    return ReadValue(record + f.companion.offset + f.companionStride * static_cast<size_t>(element),
                     f.companion.width);
}

// Writes the value at the place ValueOf reads it from, so a value that fits the width reads back
// unchanged. None of the row's tests are asked here: the caller has to decide beforehand that the
// record and the element count.
void SetValue(const ReferenceField& f, uint8_t* record, int element, uint32_t value) {
    // This must stay the same rule as in ValueOf, or the write would land on a different element
    // from the one that was read.
    const size_t stride = f.stride != 0 ? f.stride : static_cast<size_t>(f.at.width);
    uint8_t* at = record + f.at.offset + stride * static_cast<size_t>(element);
    for (int i = 0; i < f.at.width; ++i) {
        // Byte i takes bits 8 * i and up, so 0x1234 in two bytes is stored as 34 12. What does not
        // fit is cut off: 0x1FF in a field of one byte becomes FF. Bytes beyond the width are not
        // touched, which keeps neighbouring fields intact. The width must not exceed 4, since
        // shifting a 32-bit value by 32 is undefined.
        at[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

} // namespace tablerules
