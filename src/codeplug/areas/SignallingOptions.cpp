/*
 * Keeps three radio-wide option blocks, digital, analog and five-tone, each a single record in its
 * own area and stored as child 1, 2 or 3 of node 3. The blocks share one pattern: defaults set the
 * fields in memory, saving packs them into a fixed-size record, and loading unpacks that record or
 * falls back to the defaults when the node is missing. Save and load of a block must agree on each
 * byte and bit, since the record layout is written out just in those two functions. Some digital
 * values also depend on the sub type or the data version.
 */
#include "codeplug/areas/SignallingOptions.h"

#include "codeplug/CodeplugFamilies.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/AreaKit.h"

#include <array>
#include <cstring>

using namespace areakit;

namespace {

constexpr int kDigitalRecordSize = 32;  // SIGNALLING_DIGITAL_RECORD
constexpr int kAnalogRecordSize = 16;   // SIGNALLING_ANALOG_RECORD
constexpr int kFiveToneRecordSize = 16; // SIGNALLING_FIVE_TONE_RECORD
// Used both for a new codeplug and in place of a stored ID that is out of range.
constexpr uint32_t kDefaultKillSource = 100;

} // namespace

SIGNALLING_DIGITAL_INFO& DigitalSignalling(CMachineData& data) {
    // Each settings area is used as a single record at index 0. The result is dereferenced
    // unchecked, so the area must be able to hold one.
    return *RecordAt<SIGNALLING_DIGITAL_INFO>(data, SIGNALLING_DIGITAL_SETTINGS, 0);
}
const SIGNALLING_DIGITAL_INFO& DigitalSignalling(const CMachineData& data) {
    return *RecordAt<SIGNALLING_DIGITAL_INFO>(data, SIGNALLING_DIGITAL_SETTINGS, 0);
}
SIGNALLING_ANALOG_INFO& AnalogSignalling(CMachineData& data) {
    return *RecordAt<SIGNALLING_ANALOG_INFO>(data, SIGNALLING_ANALOG_SETTINGS, 0);
}
SIGNALLING_FIVE_TONE_INFO& FiveToneSignalling(CMachineData& data) {
    return *RecordAt<SIGNALLING_FIVE_TONE_INFO>(data, SIGNALLING_FIVE_TONE_SETTINGS, 0);
}

// ---- digital ----------------------------------------------------------------------------------------------

void SetDigitalSignallingDefaults(CMachineData& data) {
    // Sets fields one by one without erasing the area, so the reserved bytes keep what they held.
    SIGNALLING_DIGITAL_INFO& s = DigitalSignalling(data);
    // Sub types up to 15 start with ID 1, those from 16 on with 80020200.
    s.ownId = g_bySubType > 15 ? 80020200u : 1u;
    static const char kAddress[] = "192.168.10.1"; // with its terminator; the last three bytes keep theirs
    std::memcpy(s.addressText, kAddress, sizeof(kAddress));
    // The times are step counts: 1 * 60 ms here, then 6 * 500 ms = 3 s for groups and 8 * 500 ms =
    // 4 s for individual calls.
    s.preCarrierTime = 1;
    s.groupHoldTime = 6;
    s.individualHoldTime = 8;
    s.callAlertDecode = 1;
    s.radioCheckDecode = 1;
    s.stunReviveDecode = 1;
    s.remoteMonitorDecode = 1;
    s.remoteMonitorEmergencyDecode = 1;
    s.ipVersion = 0;
    s.smsType = 0;
    // Has no byte in the stored record, so neither saving nor loading touches it.
    s.iopSmsCompression = 0;
    s.remoteMonitorDuration = 1;
    s.emergencyHoldTime = 8;
    s.remoteKillSourceId = kDefaultKillSource;
    s.remoteKillDecode = 1;
    s.gpsMode = 3;
}

bool SaveDigitalSignalling(CMachineData& data, RECFILE file, int32_t parent) {
    const SIGNALLING_DIGITAL_INFO& s = DigitalSignalling(data);
    std::array<uint8_t, kDigitalRecordSize> r;
    // The array starts uninitialized, so this fill gives the unused byte 27 and the spare bits of
    // byte 26 a fixed value of 1s.
    r.fill(0xFF);
    Put32(&r[0], s.ownId);
    // The 16 bytes of text end at offset 19, right before the first time. From there on the record
    // order differs from the struct, for example the emergency hold time at 23, so the block
    // cannot be copied whole.
    std::memcpy(&r[4], s.addressText, sizeof(s.addressText));
    r[20] = s.preCarrierTime;
    r[21] = s.groupHoldTime;
    r[22] = s.individualHoldTime;
    r[23] = s.emergencyHoldTime;
    // Byte 24 is full: five decode flags in bits 0 to 4, the SMS type in bits 5 and 6, the IP
    // version in bit 7. The defaults give 0x1F.
    PutFlag(r[24], 0, s.callAlertDecode);
    PutFlag(r[24], 1, s.radioCheckDecode);
    PutFlag(r[24], 2, s.stunReviveDecode);
    PutFlag(r[24], 3, s.remoteMonitorDecode);
    PutFlag(r[24], 4, s.remoteMonitorEmergencyDecode);
    PutBits(r[24], 5, 2, s.smsType);
    PutFlag(r[24], 7, s.ipVersion);
    r[25] = s.remoteMonitorDuration;
    PutFlag(r[26], 0, s.remoteKillDecode);
    // Takes bits 1 and 2, next to the kill flag in bit 0. With the flag set and mode 1 the byte is
    // 0xFB, as bits 3 to 7 keep the fill.
    PutBits(r[26], 1, 2, s.gpsMode);
    Put32(&r[28], s.remoteKillSourceId);
    return WriteChild(file, parent, 1, r);
}

LoadResult LoadDigitalSignalling(CMachineData& data, RECFILE file) {
    const int32_t node = FindNode(file, {3, 1});
    if (node == 0) {
        SetDigitalSignallingDefaults(data);
        return true;
    }
    std::array<uint8_t, kDigitalRecordSize> r{};
    // Reads into a local buffer, so a short record fails before any setting in memory has changed.
    if (!ReadExact(file, node, r.data(), kDigitalRecordSize)) {
        return false;
    }
    SIGNALLING_DIGITAL_INFO& s = DigitalSignalling(data);
    s.ownId = Get32(&r[0]);
    std::memcpy(s.addressText, &r[4], sizeof(s.addressText));
    s.preCarrierTime = r[20];
    s.groupHoldTime = r[21];
    s.individualHoldTime = r[22];
    s.emergencyHoldTime = r[23];
    s.callAlertDecode = GetFlag(r[24], 0);
    s.radioCheckDecode = GetFlag(r[24], 1);
    s.stunReviveDecode = GetFlag(r[24], 2);
    s.remoteMonitorDecode = GetFlag(r[24], 3);
    s.remoteMonitorEmergencyDecode = GetFlag(r[24], 4);
    // Bits 5 and 6 count only from data version 164 on; for older data they are ignored and the
    // type is 0.
    s.smsType = g_nDataVersion < 164 ? 0 : GetBits(r[24], 5, 2);
    s.ipVersion = GetFlag(r[24], 7);
    s.remoteMonitorDuration = r[25];
    s.remoteKillDecode = GetFlag(r[26], 0);
    s.gpsMode = GetBits(r[26], 1, 2);
    const uint32_t source = Get32(&r[28]);
    // The limit itself is still accepted: 16776415 stays, while 16776416 or an erased 0xFFFFFFFF
    // becomes 100.
    s.remoteKillSourceId = source > kMaxDigitalId ? kDefaultKillSource : source;
    return true;
}

// ---- MDC and two-tone set ---------------------------------------------------------------------------------

void SetAnalogSignallingDefaults(CMachineData& data) {
    SIGNALLING_ANALOG_INFO& s = AnalogSignalling(data);
    s.callAlertEncode = 1;
    s.selectiveCallEncode = 1;
    s.radioCheckEncode = 1;
    s.remoteMonitorEncode = 1;
    s.emergencyRemoteMonitorEncode = 1;
    s.basicSelectiveCall = 1;
    s.messageEncode = 1;
    s.statusEncode = 1;
    s.powerOnStatus = 0;
    s.politeWaitTime = 0;
    // Seconds, stored as they are in byte 3 of the record.
    s.autoResetTime = 10;
    s.callAlertTone = 0;
    s.selectiveCallAlertTone = 0;
    s.messageAlertTone = 0;
}

bool SaveAnalogSignalling(CMachineData& data, RECFILE file, int32_t parent) {
    const SIGNALLING_ANALOG_INFO& s = AnalogSignalling(data);
    std::array<uint8_t, kAnalogRecordSize> r;
    r.fill(0xFF);
    // The position in this array is the bit number in byte 0, so the order is part of the stored
    // format and must equal the one in LoadAnalogSignalling. With all options on the byte is 0xFF;
    // turning off messageEncode, index 6, gives 0xBF.
    const uint8_t flags[] = {s.callAlertEncode,
                             s.selectiveCallEncode,
                             s.radioCheckEncode,
                             s.remoteMonitorEncode,
                             s.emergencyRemoteMonitorEncode,
                             s.basicSelectiveCall,
                             s.messageEncode,
                             s.statusEncode};
    for (int bit = 0; bit < 8; ++bit) {
        PutFlag(r[0], bit, flags[bit]);
    }
    // Only bit 0 is used. The other seven keep the fill, so a status of 0 is stored as 0xFE.
    PutFlag(r[1], 0, s.powerOnStatus);
    r[2] = s.politeWaitTime;
    r[3] = s.autoResetTime;
    r[4] = s.callAlertTone;
    r[5] = s.selectiveCallAlertTone;
    r[6] = s.messageAlertTone;
    return WriteChild(file, parent, 2, r);
}

LoadResult LoadAnalogSignalling(CMachineData& data, RECFILE file) {
    const int32_t node = FindNode(file, {3, 2});
    if (node == 0) {
        SetAnalogSignallingDefaults(data);
        return true;
    }
    std::array<uint8_t, kAnalogRecordSize> r{};
    if (!ReadExact(file, node, r.data(), kAnalogRecordSize)) {
        return false;
    }
    SIGNALLING_ANALOG_INFO& s = AnalogSignalling(data);
    // Pointers in the same order as the values in SaveAnalogSignalling, so that bit n returns to
    // the field it came from. Swapping two entries in one function alone would exchange two
    // options on each load.
    uint8_t* flags[] = {&s.callAlertEncode,
                        &s.selectiveCallEncode,
                        &s.radioCheckEncode,
                        &s.remoteMonitorEncode,
                        &s.emergencyRemoteMonitorEncode,
                        &s.basicSelectiveCall,
                        &s.messageEncode,
                        &s.statusEncode};
    for (int bit = 0; bit < 8; ++bit) {
        *flags[bit] = GetFlag(r[0], bit);
    }
    s.powerOnStatus = GetFlag(r[1], 0);
    s.politeWaitTime = r[2];
    s.autoResetTime = r[3];
    s.callAlertTone = r[4];
    s.selectiveCallAlertTone = r[5];
    s.messageAlertTone = r[6];
    return true;
}

// ---- five-tone set ----------------------------------------------------------------------------------------

void SetFiveToneSignallingDefaults(CMachineData& data) {
    SIGNALLING_FIVE_TONE_INFO& s = FiveToneSignalling(data);
    s.userMode = 0;
    s.authRequestKeyFunction = 0;
    s.authRequestMonitorTime = 10;
    // Steps of 20 ms, so 25 is 500 ms; the carrier detect wait of 3 below is 60 ms.
    s.sequenceTimeout = 25;
    s.waitAnswerTime = 5;
    s.carrierLossTime = 0;
    s.telegramResendCount = 1;
    s.periodicTelegramRepeatTime = 5;
    s.minimumKeyTime = 5;
    s.carrierDetectWaitTime = 3;
    s.missedCallList = 0;
    s.missedCallListMode = 0;
}

bool SaveFiveToneSignalling(CMachineData& data, RECFILE file, int32_t parent) {
    const SIGNALLING_FIVE_TONE_INFO& s = FiveToneSignalling(data);
    std::array<uint8_t, kFiveToneRecordSize> r;
    r.fill(0xFF);
    // Stored as a single bit although the field is a whole byte, so it can carry no more than two
    // states.
    PutFlag(r[0], 0, s.userMode);
    r[1] = s.authRequestKeyFunction;
    r[2] = s.authRequestMonitorTime;
    r[3] = s.sequenceTimeout;
    r[4] = s.waitAnswerTime;
    r[5] = s.carrierLossTime;
    r[6] = s.telegramResendCount;
    r[7] = s.periodicTelegramRepeatTime;
    r[8] = s.minimumKeyTime;
    r[9] = s.carrierDetectWaitTime;
    // The two list options share byte 10. With both off it is 0xFC, because bits 2 to 7 keep the
    // fill, as do bytes 11 to 15.
    PutFlag(r[10], 0, s.missedCallList);
    PutFlag(r[10], 1, s.missedCallListMode);
    return WriteChild(file, parent, 3, r);
}

LoadResult LoadFiveToneSignalling(CMachineData& data, RECFILE file) {
    const int32_t node = FindNode(file, {3, 3});
    if (node == 0) {
        SetFiveToneSignallingDefaults(data);
        return true;
    }
    std::array<uint8_t, kFiveToneRecordSize> r{};
    // As in the other two blocks, a record of the wrong length leaves the settings in memory as
    // they were.
    if (!ReadExact(file, node, r.data(), kFiveToneRecordSize)) {
        return false;
    }
    SIGNALLING_FIVE_TONE_INFO& s = FiveToneSignalling(data);
    s.userMode = GetFlag(r[0], 0);
    s.authRequestKeyFunction = r[1];
    s.authRequestMonitorTime = r[2];
    s.sequenceTimeout = r[3];
    s.waitAnswerTime = r[4];
    s.carrierLossTime = r[5];
    s.telegramResendCount = r[6];
    s.periodicTelegramRepeatTime = r[7];
    s.minimumKeyTime = r[8];
    s.carrierDetectWaitTime = r[9];
    s.missedCallList = GetFlag(r[10], 0);
    s.missedCallListMode = GetFlag(r[10], 1);
    return true;
}

VORL_CODEPLUG_FAMILY(SignallingOptions) {
    RegisterCodeplugFamily(CodeplugStep::SignallingDigital,
                           {&SetDigitalSignallingDefaults, &LoadDigitalSignalling, &SaveDigitalSignalling});
    // The two-tone step carries the block the functions call analog, which is child 2 of node 3.
    RegisterCodeplugFamily(CodeplugStep::SignallingTwoTone,
                           {&SetAnalogSignallingDefaults, &LoadAnalogSignalling, &SaveAnalogSignalling});
    RegisterCodeplugFamily(
        CodeplugStep::SignallingFiveTone,
        {&SetFiveToneSignallingDefaults, &LoadFiveToneSignalling, &SaveFiveToneSignalling});
}
