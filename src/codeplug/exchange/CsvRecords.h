#pragma once

#include "codeplug/AreaMap.h"
#include "codeplug/MachineData.h"

#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

// The fields of the image records that the CSV exchange reads and writes, by their offsets in the records,
// and the little helpers that read and write them. Every record keeps its image layout (AreaMap.h gives the
// area offsets and record sizes).
namespace csvrec {

// CHANNEL_INFO (128 bytes).
namespace channel {
inline constexpr size_t kName = 0x00; // 17 UTF-16 units
inline constexpr size_t kMode = 0x22;
inline constexpr size_t kPower = 0x23;
inline constexpr size_t kSpacing = 0x24;
inline constexpr size_t kTxAdmit = 0x25;
inline constexpr size_t kRxOnly = 0x26;
inline constexpr size_t kRxFrequency = 0x28; // double, MHz
inline constexpr size_t kTxFrequency = 0x30; // double, MHz
inline constexpr size_t kTot = 0x38;
inline constexpr size_t kTotPreAlert = 0x39;
inline constexpr size_t kTotRekey = 0x3A;
inline constexpr size_t kTotReset = 0x3B;
inline constexpr size_t kTxContact = 0x3C;   // u16
inline constexpr size_t kRxGroupList = 0x3E; // u16
inline constexpr size_t kColourCode = 0x40;
inline constexpr size_t kPrivateCallConfirm = 0x41;
inline constexpr size_t kRepeaterSlot = 0x42;
inline constexpr size_t kVcTxSlot = 0x43;
inline constexpr size_t kVirtualCluster = 0x44;
inline constexpr size_t kRxSignalSystem = 0x45;
inline constexpr size_t kTxSignalSystem = 0x46;
inline constexpr size_t kEmergencySystem = 0x47;
inline constexpr size_t kEmergencyAlarmIndication = 0x48;
inline constexpr size_t kEmergencyAlarmAck = 0x49;
inline constexpr size_t kEmergencyCallIndication = 0x4A;
inline constexpr size_t kVox = 0x4B;
inline constexpr size_t kScanList = 0x4C;
inline constexpr size_t kAutoScan = 0x4D;
inline constexpr size_t kTalkaround = 0x4E;
inline constexpr size_t kTalkaroundLock = 0x4F;
inline constexpr size_t kLoneWorker = 0x50;
inline constexpr size_t kWhisper = 0x51;
inline constexpr size_t kBeatShift = 0x52;
inline constexpr size_t kEncryption = 0x53;
inline constexpr size_t kEncryptionType = 0x54;
inline constexpr size_t kPrivacyKey = 0x55;
inline constexpr size_t kEmphasis = 0x56;
inline constexpr size_t kCompander = 0x57;
inline constexpr size_t kScrambler = 0x58;
inline constexpr size_t kTailPhase = 0x59;
inline constexpr size_t kTailElimination = 0x5A;
inline constexpr size_t kAutoResetType = 0x5B;
inline constexpr size_t kPersonality = 0x5C;
inline constexpr size_t kRxTone = 0x5D; // 6 bytes of narrow tone text
inline constexpr size_t kTxTone = 0x63;
inline constexpr size_t kToneBytes = 6;
inline constexpr size_t kRxSquelchMode = 0x69;
inline constexpr size_t kMonitorSquelchMode = 0x6A;
inline constexpr size_t kSwitchSquelchMode = 0x6B;
inline constexpr size_t kForcedMonitorMode = 0x6C;
inline constexpr size_t kGpsReplyChannel = 0x6E; // u16
inline constexpr size_t kAllowInterrupt = 0x70;
inline constexpr size_t kTxInterruptible = 0x71;
inline constexpr size_t kIncomingTxPermit = 0x72;
inline constexpr size_t kNumber = 0x74;  // u16, 1..1024 in use
inline constexpr size_t kGridRow = 0x76; // u16
inline constexpr size_t kSiteSearchTimer = 0x78;
inline constexpr size_t kRoaming = 0x79;
inline constexpr size_t kActiveSiteSearch = 0x7A;
inline constexpr size_t kRoamList = 0x7B;
inline constexpr size_t kTdmaDirect = 0x7C;
inline constexpr size_t kTimingPriority = 0x7D;
} // namespace channel

// ZONE_INFO (296 bytes).
namespace zone {
inline constexpr size_t kInUse = 0x00; // 0 in use
inline constexpr size_t kName = 0x02;
inline constexpr size_t kNumber = 0x24;
inline constexpr size_t kMemberCount = 0x26;
inline constexpr size_t kMembers = 0x28; // 128 u16
} // namespace zone

// SCAN_LIST_INFO (326 bytes).
namespace scan {
inline constexpr size_t kName = 0x00;
inline constexpr size_t kPriority1Mode = 0x22;
inline constexpr size_t kPriority2Mode = 0x23;
inline constexpr size_t kQtScanType = 0x24;
inline constexpr size_t kSignallingScanMode = 0x25;
inline constexpr size_t kReplyChannelMode = 0x26;
inline constexpr size_t kDesignatedChannel = 0x28; // u16
inline constexpr size_t kPriority1 = 0x2A;         // u16
inline constexpr size_t kPriority2 = 0x2C;         // u16
inline constexpr size_t kRescanTime = 0x2E;
inline constexpr size_t kDetectionTime = 0x2F;
inline constexpr size_t kDwellTime = 0x30;
inline constexpr size_t kVotingDelay = 0x31;
inline constexpr size_t kChannelIndication = 0x32;
inline constexpr size_t kTalkback = 0x33;
inline constexpr size_t kAutoRescanReset = 0x34;
inline constexpr size_t kAutoRescan = 0x35;
inline constexpr size_t kScanAfterHangUp = 0x36;
inline constexpr size_t kNuisanceDelete = 0x37;
inline constexpr size_t kNuisanceReset = 0x38;
inline constexpr size_t kIndicatorLight = 0x39;
inline constexpr size_t kVoting = 0x3A;
inline constexpr size_t kEarlySquelch = 0x3B;
inline constexpr size_t kNumber = 0x40;
inline constexpr size_t kMemberCount = 0x42;
inline constexpr size_t kMembers = 0x44; // 128 u16
inline constexpr size_t kInUse = 0x144;
} // namespace scan

// DIGITAL_CONTACT_INFO (44 bytes).
namespace contact {
inline constexpr size_t kName = 0x00;
inline constexpr size_t kCallId = 0x24; // u32
inline constexpr size_t kCallType = 0x28;
inline constexpr size_t kNumber = 0x2A; // u16, 1..512 in use
} // namespace contact

// DIGITAL_RX_GROUP_INFO (296 bytes).
namespace group {
inline constexpr size_t kInUse = 0x00;
inline constexpr size_t kName = 0x02;
inline constexpr size_t kMembers = 0x24; // 128 u16
inline constexpr size_t kMemberCount = 0x124;
inline constexpr size_t kNumber = 0x126;
} // namespace group

// DMR_QUICK_TEXT_TABLE: ten texts of 71 units, then the ten number bytes.
namespace quicktext {
inline constexpr size_t kCount = 10;
inline constexpr size_t kTextUnits = 71;
inline constexpr size_t kNumbers = kCount * kTextUnits * 2;
} // namespace quicktext

// The DMR status messages: texts of 36 units, and parallel u16 tables of codes, numbers and rows.
namespace status {
inline constexpr size_t kTextUnits = 36;
} // namespace status

// The tables that an imported channel's references are checked against.
namespace refs {
inline constexpr size_t kEmergencyInUse = 0x3C; // EMERGENCY_SYSTEM_INFO: 0 = in use
inline constexpr size_t kPersonalityInUse = 38; // PERSONALITY_INFO: 0 = in use
inline constexpr size_t kRoamListInUse = 0;     // ROAM_LIST_INFO: 0 = in use
inline constexpr size_t kPrivacyKeyHeader = 8;  // PRIVACY_KEY_TABLE: header before the key records
inline constexpr size_t kPrivacyKeyRecord = 68; // PRIVACY_KEY_INFO: key number 1..128 in its first byte
inline constexpr size_t kPrivacyKeyCount = 128;
} // namespace refs

inline constexpr size_t kNameUnits = 17; // names of channels, zones, lists and contacts: 16 characters

inline uint16_t Get16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t Get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline void Put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<uint8_t>(v >> (8 * i));
    }
}
inline double GetDouble(const uint8_t* p) {
    double v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void PutDouble(uint8_t* p, double v) {
    std::memcpy(p, &v, sizeof v);
}

// The text of a field of units UTF-16 units, up to its first 0x0000 or 0xFFFF.
inline QString Text(const uint8_t* field, size_t units) {
    QString out;
    for (size_t i = 0; i < units; ++i) {
        const uint16_t unit = Get16(field + 2 * i);
        if (unit == 0x0000 || unit == 0xFFFF) {
            break;
        }
        out.append(QChar(unit));
    }
    return out;
}

// The text, cut to units - 1 characters, and its 0x0000 terminator at the start of a field of units units;
// the units behind the terminator keep what they hold.
inline void PutText(uint8_t* field, size_t units, const QString& text) {
    const size_t n = std::min(static_cast<size_t>(text.size()), units - 1);
    for (size_t i = 0; i < n; ++i) {
        Put16(field + 2 * i, text.at(static_cast<qsizetype>(i)).unicode());
    }
    Put16(field + 2 * n, 0);
}

} // namespace csvrec
