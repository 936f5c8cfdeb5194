/*
 * Maps column tables to byte positions: one namespace per record kind holds offsetof values taken
 * from the area families' own structs, so a change in a struct's layout moves the offsets with it
 * at the next build. An offset tells where a field starts but not its width or type, so code that
 * uses one must pair it with the matching accessor. The accessors at the end work on byte
 * pointers: the caller adds the field's offset to the record's start, then reads or writes there.
 * A few constants among the offsets are sizes or limits instead, in bytes, 16-bit units or
 * entries.
 */
#pragma once

#include "codeplug/AreaMap.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/AreaKit.h"
#include "codeplug/areas/Channels.h"
#include "codeplug/areas/DmrContacts.h"
#include "codeplug/areas/DmrMessages.h"
#include "codeplug/areas/ScanLists.h"
#include "codeplug/areas/Zones.h"
#include "common/LittleEndian.h"

#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

// The fields of the image records that the CSV exchange reads and writes, as offsets into the records of
// the area families, so that the exchange's column tables can name them; and the little helpers that read
// and write them.
namespace csvrec {

// CHANNEL_INFO.
namespace channel {
// Pairs with kNameUnits below, which gives the capacity in 16-bit units, not in bytes.
inline constexpr size_t kName = offsetof(CHANNEL_INFO, name);
inline constexpr size_t kMode = offsetof(CHANNEL_INFO, mode);
inline constexpr size_t kPower = offsetof(CHANNEL_INFO, power);
inline constexpr size_t kSpacing = offsetof(CHANNEL_INFO, spacing);
inline constexpr size_t kTxAdmit = offsetof(CHANNEL_INFO, txAdmit);
inline constexpr size_t kRxOnly = offsetof(CHANNEL_INFO, rxOnly);
inline constexpr size_t kRxFrequency = offsetof(CHANNEL_INFO, rxFrequency);
inline constexpr size_t kTxFrequency = offsetof(CHANNEL_INFO, txFrequency);
inline constexpr size_t kTot = offsetof(CHANNEL_INFO, tot);
inline constexpr size_t kTotPreAlert = offsetof(CHANNEL_INFO, totPreAlert);
inline constexpr size_t kTotRekey = offsetof(CHANNEL_INFO, totRekey);
inline constexpr size_t kTotReset = offsetof(CHANNEL_INFO, totReset);
inline constexpr size_t kTxContact = offsetof(CHANNEL_INFO, txContact);
inline constexpr size_t kRxGroupList = offsetof(CHANNEL_INFO, rxGroupList);
inline constexpr size_t kColourCode = offsetof(CHANNEL_INFO, colourCode);
inline constexpr size_t kPrivateCallConfirm = offsetof(CHANNEL_INFO, privateCallConfirm);
inline constexpr size_t kRepeaterSlot = offsetof(CHANNEL_INFO, repeaterSlot);
inline constexpr size_t kVcTxSlot = offsetof(CHANNEL_INFO, vcTxSlot);
inline constexpr size_t kVirtualCluster = offsetof(CHANNEL_INFO, virtualCluster);
// One byte, like the transmit code after it; 0 names no system. After a bulk change a nonzero code
// is checked only on an analogue channel, and it is cleared when its system is not in use or its
// family is not offered.
inline constexpr size_t kRxSignalSystem = offsetof(CHANNEL_INFO, rxSignalSystem);
inline constexpr size_t kTxSignalSystem = offsetof(CHANNEL_INFO, txSignalSystem);
inline constexpr size_t kEmergencySystem = offsetof(CHANNEL_INFO, emergencySystem);
inline constexpr size_t kEmergencyAlarmIndication = offsetof(CHANNEL_INFO, emergencyAlarmIndication);
inline constexpr size_t kEmergencyAlarmAck = offsetof(CHANNEL_INFO, emergencyAlarmAck);
inline constexpr size_t kEmergencyCallIndication = offsetof(CHANNEL_INFO, emergencyCallIndication);
inline constexpr size_t kVox = offsetof(CHANNEL_INFO, vox);
inline constexpr size_t kScanList = offsetof(CHANNEL_INFO, scanList);
inline constexpr size_t kAutoScan = offsetof(CHANNEL_INFO, autoScan);
inline constexpr size_t kTalkaround = offsetof(CHANNEL_INFO, talkaround);
inline constexpr size_t kTalkaroundLock = offsetof(CHANNEL_INFO, talkaroundLock);
inline constexpr size_t kLoneWorker = offsetof(CHANNEL_INFO, loneWorker);
inline constexpr size_t kWhisper = offsetof(CHANNEL_INFO, whisper);
inline constexpr size_t kBeatShift = offsetof(CHANNEL_INFO, beatShift);
inline constexpr size_t kEncryption = offsetof(CHANNEL_INFO, encryption);
inline constexpr size_t kEncryptionType = offsetof(CHANNEL_INFO, encryptionType);
// 0 names no key. After a bulk change a nonzero value is checked only on a channel that is not
// analogue, so the key and the signalling codes are never both judged for one channel.
inline constexpr size_t kPrivacyKey = offsetof(CHANNEL_INFO, privacyKey);
inline constexpr size_t kEmphasis = offsetof(CHANNEL_INFO, emphasis);
inline constexpr size_t kCompander = offsetof(CHANNEL_INFO, compander);
inline constexpr size_t kScrambler = offsetof(CHANNEL_INFO, scrambler);
inline constexpr size_t kTailPhase = offsetof(CHANNEL_INFO, tailPhase);
inline constexpr size_t kTailElimination = offsetof(CHANNEL_INFO, tailElimination);
inline constexpr size_t kAutoResetType = offsetof(CHANNEL_INFO, autoResetType);
inline constexpr size_t kPersonality = offsetof(CHANNEL_INFO, personality);
inline constexpr size_t kRxTone = offsetof(CHANNEL_INFO, rxTone);
inline constexpr size_t kTxTone = offsetof(CHANNEL_INFO, txTone);
// A size in bytes, not an offset. sizeof may name the member without an object because its operand
// is not evaluated. It is measured on rxTone, so using it for txTone as well relies on both fields
// having the same size.
inline constexpr size_t kToneBytes = sizeof(CHANNEL_INFO::rxTone);
inline constexpr size_t kRxSquelchMode = offsetof(CHANNEL_INFO, rxSquelchMode);
inline constexpr size_t kMonitorSquelchMode = offsetof(CHANNEL_INFO, monitorSquelchMode);
inline constexpr size_t kSwitchSquelchMode = offsetof(CHANNEL_INFO, switchSquelchMode);
inline constexpr size_t kForcedMonitorMode = offsetof(CHANNEL_INFO, forcedMonitorMode);
inline constexpr size_t kGpsReplyChannel = offsetof(CHANNEL_INFO, gpsReplyChannel);
inline constexpr size_t kAllowInterrupt = offsetof(CHANNEL_INFO, allowInterrupt);
inline constexpr size_t kTxInterruptible = offsetof(CHANNEL_INFO, txInterruptible);
inline constexpr size_t kIncomingTxPermit = offsetof(CHANNEL_INFO, incomingTxPermit);
inline constexpr size_t kNumber = offsetof(CHANNEL_INFO, number);
inline constexpr size_t kGridRow = offsetof(CHANNEL_INFO, gridRow);
inline constexpr size_t kSiteSearchTimer = offsetof(CHANNEL_INFO, siteSearchTimer);
inline constexpr size_t kRoaming = offsetof(CHANNEL_INFO, roaming);
inline constexpr size_t kActiveSiteSearch = offsetof(CHANNEL_INFO, activeSiteSearch);
inline constexpr size_t kRoamList = offsetof(CHANNEL_INFO, roamList);
inline constexpr size_t kTdmaDirect = offsetof(CHANNEL_INFO, tdmaDirect);
inline constexpr size_t kTimingPriority = offsetof(CHANNEL_INFO, timingPriority);
} // namespace channel

// ZONE_INFO.
namespace zone {
// Test this before the count or the members: the repair after a bulk change frees an emptied zone
// by filling the whole record with 0xFF, so the other fields of a freed zone hold no usable
// values.
inline constexpr size_t kInUse = offsetof(ZONE_INFO, inUse); // 0 in use
inline constexpr size_t kName = offsetof(ZONE_INFO, name);
inline constexpr size_t kNumber = offsetof(ZONE_INFO, number);
// Has to agree with the members written: the repair searches them only up to the zone's count, so
// an entry beyond it is not found.
inline constexpr size_t kMemberCount = offsetof(ZONE_INFO, memberCount);
// 16-bit entries: member k, counted from 0, starts 2 * k bytes further on, so member 3 lies at
// kMembers + 6. A value above ZONE_INFO::kPdtContactMember names a PDT contact.
inline constexpr size_t kMembers = offsetof(ZONE_INFO, members);
// Counts entries, not bytes, and is an int while the offsets are size_t; mind the conversion when
// a signed count is compared with either.
inline constexpr int kMaxMembers = ZONE_INFO::kMaxMembers;
} // namespace zone

// SCAN_LIST_INFO.
namespace scan {
inline constexpr size_t kName = offsetof(SCAN_LIST_INFO, name);
inline constexpr size_t kPriority1Mode = offsetof(SCAN_LIST_INFO, priority1Mode);
inline constexpr size_t kPriority2Mode = offsetof(SCAN_LIST_INFO, priority2Mode);
inline constexpr size_t kQtScanType = offsetof(SCAN_LIST_INFO, qtScanType);
inline constexpr size_t kSignallingScanMode = offsetof(SCAN_LIST_INFO, signallingScanMode);
inline constexpr size_t kReplyChannelMode = offsetof(SCAN_LIST_INFO, replyChannelMode);
inline constexpr size_t kDesignatedChannel = offsetof(SCAN_LIST_INFO, designatedChannel);
// The channel itself; how the priority is chosen is the separate field kPriority1Mode.
inline constexpr size_t kPriority1 = offsetof(SCAN_LIST_INFO, priority1Channel);
inline constexpr size_t kPriority2 = offsetof(SCAN_LIST_INFO, priority2Channel);
inline constexpr size_t kRescanTime = offsetof(SCAN_LIST_INFO, rescanTime);
inline constexpr size_t kDetectionTime = offsetof(SCAN_LIST_INFO, detectTime);
inline constexpr size_t kDwellTime = offsetof(SCAN_LIST_INFO, dwellTime);
inline constexpr size_t kVotingDelay = offsetof(SCAN_LIST_INFO, votingDelay);
inline constexpr size_t kChannelIndication = offsetof(SCAN_LIST_INFO, channelIndication);
inline constexpr size_t kTalkback = offsetof(SCAN_LIST_INFO, talkback);
// Easily confused with the next one: this is autoRescanAfterReset, that is autoRescan.
inline constexpr size_t kAutoRescanReset = offsetof(SCAN_LIST_INFO, autoRescanAfterReset);
inline constexpr size_t kAutoRescan = offsetof(SCAN_LIST_INFO, autoRescan);
inline constexpr size_t kScanAfterHangUp = offsetof(SCAN_LIST_INFO, scanAfterHangup);
inline constexpr size_t kNuisanceDelete = offsetof(SCAN_LIST_INFO, nuisanceDelete);
inline constexpr size_t kNuisanceReset = offsetof(SCAN_LIST_INFO, nuisanceReset);
inline constexpr size_t kIndicatorLight = offsetof(SCAN_LIST_INFO, indicatorLight);
inline constexpr size_t kVoting = offsetof(SCAN_LIST_INFO, voting);
inline constexpr size_t kEarlySquelch = offsetof(SCAN_LIST_INFO, earlySquelch);
inline constexpr size_t kNumber = offsetof(SCAN_LIST_INFO, number);
inline constexpr size_t kMemberCount = offsetof(SCAN_LIST_INFO, memberCount);
inline constexpr size_t kMembers = offsetof(SCAN_LIST_INFO, members);
inline constexpr size_t kInUse = offsetof(SCAN_LIST_INFO, inUse);
inline constexpr int kMaxMembers = SCAN_LIST_INFO::kMaxMembers; // a list never holds more
} // namespace scan

// DIGITAL_CONTACT_INFO.
namespace contact {
inline constexpr size_t kName = offsetof(DIGITAL_CONTACT_INFO, name);
inline constexpr size_t kCallId = offsetof(DIGITAL_CONTACT_INFO, callId);
// A contact that stays but gets another call type is treated by the repair after a bulk change as
// retyped, which also touches what refers to it.
inline constexpr size_t kCallType = offsetof(DIGITAL_CONTACT_INFO, callType);
// The repair finds contact n by position, in record n - 1, and not through this field: contact 1
// is record 0 and contact 512 is record 511.
inline constexpr size_t kNumber = offsetof(DIGITAL_CONTACT_INFO, number); // 1..512 in use
} // namespace contact

// DIGITAL_RX_GROUP_INFO.
namespace group {
inline constexpr size_t kInUse = offsetof(DIGITAL_RX_GROUP_INFO, inUse);
inline constexpr size_t kName = offsetof(DIGITAL_RX_GROUP_INFO, name);
inline constexpr size_t kMembers = offsetof(DIGITAL_RX_GROUP_INFO, members);
inline constexpr size_t kMemberCount = offsetof(DIGITAL_RX_GROUP_INFO, memberCount);
inline constexpr size_t kNumber = offsetof(DIGITAL_RX_GROUP_INFO, number);
// A literal, while the zone and scan limits come from their record types, so a change of the
// group's capacity has to be made here too.
inline constexpr int kMaxMembers = 128;
} // namespace group

// DMR_QUICK_TEXT_TABLE: ten texts, then the ten number bytes.
namespace quicktext {
inline constexpr size_t kCount = kQuickTextCount;
inline constexpr size_t kTextUnits = kQuickTextUnits;
// Byte offset of the number table: the texts lie before it without gaps, at 2 bytes a unit, which
// for ten texts makes 20 * kTextUnits. The number of text i, counted from 0, is the byte at
// kNumbers + i, the last one at kNumbers + 9.
inline constexpr size_t kNumbers = kCount * kTextUnits * 2;
} // namespace quicktext

// The DMR status messages: texts, and parallel u16 tables of codes, numbers and rows.
namespace status {
// In 16-bit units with the terminator included, so a text written by SetName keeps at most one
// character less than this.
inline constexpr size_t kTextUnits = kStatusMessageUnits;
} // namespace status

// The tables that an imported channel's references are checked against.
namespace refs {
inline constexpr size_t kEmergencyInUse = areakit::kEmergencyInUse;
inline constexpr size_t kPersonalityInUse = areakit::kPersonalityInUse;
// Two different zeros: the constant is the flag's position in the record, the one in the remark is
// the flag's value.
inline constexpr size_t kRoamListInUse = 0; // ROAM_LIST_INFO: 0 = in use
inline constexpr size_t kPrivacyKeyHeader = areakit::kPrivacyKeyHeader;
inline constexpr size_t kPrivacyKeyRecord = areakit::kPrivacyKeyRecord;
} // namespace refs

// Counts the terminator: SetName cuts at 17 - 1 = 16, so a name of 20 characters is stored as its
// first 16 and the terminator. In bytes the field takes 17 * 2 = 34.
inline constexpr size_t kNameUnits = 17; // names of channels, zones, lists and contacts: 16 characters

using le::Get16;
using le::Get32;
using le::Put16;
using le::Put32;
// Text fields: ImageText reads up to the first 0x0000 or 0xFFFF unit, SetName writes the text cut to
// units - 1 characters and its terminator.
using areakit::ImageText;
using areakit::SetName;
// Copies the bytes instead of casting the pointer, since a field inside a byte image need not be
// aligned for a double and reading it through a double pointer would break the aliasing rules. The
// bytes are taken in the host's order, with no swap; p must have sizeof(double) bytes to read.
inline double GetDouble(const uint8_t* p) {
    double v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
// Counterpart of GetDouble: stores the bit pattern as it is, without rounding or a range check, so
// limits have to be applied before the call.
inline void PutDouble(uint8_t* p, double v) {
    std::memcpy(p, &v, sizeof v);
}

} // namespace csvrec
