/*
 * Moves the general settings between the codeplug image in memory and the record tree of a file,
 * and fills them with defaults. Accessors give live references into the image, and the encode,
 * decode and defaults functions of each block work through them. The table kChildren ties these
 * functions to a child number and a record length. Saving walks the table from front to back;
 * loading does the same until a child is missing, and defaults take over from there. The monitor
 * channel and the IP configuration are written during the save walk but loaded by steps of their
 * own.
 */
#include "codeplug/areas/GeneralSettings.h"
#include "codeplug/ModelTraits.h"

#include "codeplug/CodeplugFamilies.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/AreaKit.h"
#include "codeplug/areas/SignallingOptions.h"
#include "common/Base.h"
#include "common/Globals.h"

#include <QDateTime>

#include <array>
#include <cstring>
#include <vector>

using namespace areakit;

namespace {

constexpr uint16_t kGeneralNodeValue = 25;
constexpr int kTextSlot = 32;     // a text slot: the first 16 code units of a text field
constexpr int kPasswordSlot = 16; // a password slot: up to 8 characters, no terminator
constexpr uint16_t kNoZone = 255;
constexpr uint16_t kNoZoneWide = 0xFFFF; // no zone too, as an erased field holds it

bool IsMobile() {
    return CurrentModelHas(ModelRule::CodeplugMobile);
}
bool IsHighPowerMobile() {
    return CurrentModelHas(ModelRule::HighPowerMobile);
}
// Whatever is not mobile counts as portable, so a model without the mobile rule gets the portable
// limits and defaults.
bool IsPortable() {
    return !IsMobile();
}
// The marker fields of child 17 take part in saving and loading only while this file lies in the
// application folder. The disk is asked on each call, so the answer can change between a save and
// a later load.
bool MarkerFieldsStored() {
    return CBase::FileExists(g_strAppDir + QStringLiteral("/qeldata.txt"));
}

// Returns a reference to the first record of the area, not a copy. Whatever is assigned through it
// changes the codeplug image at once, which is why some encoders below can correct the image while
// they save.
template <class T>
T& Block(CMachineData& data, const ImageArea& area) {
    static_assert(sizeof(T) <= 4096);
    return *RecordAt<T>(data, area, 0);
}

// Lets callers reach a text field as the block's base address plus offsetof, so that they work on
// bytes and need no uint16_t pointer to the field.
uint8_t* Bytes(void* p) {
    return static_cast<uint8_t*>(p);
}

// Text and password slots.
void StoreTextSlot(uint8_t* slot, const void* field) {
    // Copies 32 bytes whatever the text length, so the field must be at least that long, and what
    // lies behind a short text goes into the record too.
    std::memcpy(slot, field, kTextSlot);
}
void StorePasswordSlot(uint8_t* slot, const uint16_t* field) {
    // The fill comes first because the loop stops at the end of the text. A password of 4
    // characters covers 8 bytes, and the other 8 stay 0xFF.
    std::memset(slot, 0xFF, kPasswordSlot);
    const auto* units = reinterpret_cast<const uint8_t*>(field);
    for (int i = 0; i < 8 && !IsTextEnd(units + 2 * i); ++i) {
        std::memcpy(slot + 2 * i, units + 2 * i, 2);
    }
}

// ---- one record per child of /2/1
// --------------------------------------------------------------------------

using Encode = void (*)(CMachineData& data, uint8_t* r);
using Decode = void (*)(CMachineData& data, const uint8_t* r);
using Defaults = void (*)(CMachineData& data);

// Each encoder gets a record already filled with 0xFF and sets just its own bytes; each decoder
// must read the same offsets and bits. A change to one of the pair needs the same change in the
// other, or existing files are misread.
void EncodeBasic(CMachineData& data, uint8_t* r) {
    const GENERAL_BASIC_INFO& b = GeneralBasic(data);
    r[0] = b.zoneAliasLength;
    PutBits(r[1], 0, 2, b.subDisplayMode);
    PutBits(r[1], 2, 2, b.backlightType);
    PutBits(r[1], 4, 4, b.displayFormat);
    PutBits(r[2], 0, 4, b.brightness);
    // Stored in steps of 5 in four bits: 30 is written as 6 and read back as 30, while 32 is also
    // written as 6 and so comes back as 30. The largest value that fits is 75.
    PutBits(r[2], 4, 4, b.backlightTime / 5);
    r[3] = b.powerSaveTime;
    PutFlag(r[4], 0, b.customPowerOnScreen);
    PutFlag(r[4], 1, b.bitmapFile);
    PutFlag(r[4], 2, b.allIndicatorsOff);
    // The slot covers bytes 5 to 36; the last three of the 40 bytes keep the 0xFF fill.
    StoreTextSlot(r + 5, b.powerOnText);
}
void DecodeBasic(CMachineData& data, const uint8_t* r) {
    GENERAL_BASIC_INFO& b = GeneralBasic(data);
    b.zoneAliasLength = r[0];
    b.subDisplayMode = GetBits(r[1], 0, 2);
    b.backlightType = GetBits(r[1], 2, 2);
    b.displayFormat = GetBits(r[1], 4, 4);
    b.brightness = GetBits(r[2], 0, 4);
    b.backlightTime = static_cast<uint8_t>(GetBits(r[2], 4, 4) * 5);
    b.powerSaveTime = r[3];
    b.customPowerOnScreen = GetFlag(r[4], 0);
    b.bitmapFile = GetFlag(r[4], 1);
    b.allIndicatorsOff = GetFlag(r[4], 2);
    // The field has 17 code units and the slot 16, so the field is one unit longer than any text
    // the file can carry.
    LoadTextSlot(Bytes(&b) + offsetof(GENERAL_BASIC_INFO, powerOnText), 17, r + 5, kTextSlot);
}

void EncodeTime(CMachineData& data, uint8_t* r) {
    // Not const, because the loop switches the alarms off in the image itself: after a save they
    // are disabled in memory as well as in the file.
    GENERAL_TIME_INFO& t = GeneralTime(data);
    PutFlag(r[0], 0, t.clockDisplay);
    PutFlag(r[0], 1, t.timeFormat);
    PutFlag(r[0], 2, t.dateDisplay);
    PutBits(r[0], 6, 2, t.dateFormat);
    for (int k = 0; k < 4; ++k) {
        GENERAL_ALARM_FIELDS& a = Alarm(t, k);
        a.enable = 0; // the file always carries disabled alarms
        // An alarm takes 38 bytes: 5 for its settings, one that is not written, and 32 for the
        // prompt. Alarm 2 of 0 to 3 starts at 2 + 76 = 78, and the last one ends at 154, the
        // record length of child 2.
        uint8_t* s = r + 2 + 38 * k;
        PutFlag(s[0], 0, 0);
        PutFlag(s[0], 1, a.vibrate);
        s[1] = a.repeat;
        s[2] = a.hour;
        s[3] = a.minute;
        s[4] = a.ringTone;
        StoreTextSlot(s + 6, AlarmPrompt(t, k));
    }
}
void DecodeTime(CMachineData& data, const uint8_t* r) {
    GENERAL_TIME_INFO& t = GeneralTime(data);
    t.clockDisplay = GetFlag(r[0], 0);
    t.timeFormat = GetFlag(r[0], 1);
    t.dateDisplay = GetFlag(r[0], 2);
    t.dateFormat = GetBits(r[0], 6, 2);
    for (int k = 0; k < 4; ++k) {
        GENERAL_ALARM_FIELDS& a = Alarm(t, k);
        const uint8_t* s = r + 2 + 38 * k;
        // EncodeTime writes 0 here, but a record that has the bit set still loads as an enabled
        // alarm.
        a.enable = GetFlag(s[0], 0);
        a.vibrate = GetFlag(s[0], 1);
        a.repeat = s[1];
        a.hour = s[2];
        a.minute = s[3];
        a.ringTone = s[4];
        LoadTextSlot(AlarmPrompt(t, k), 17, s + 6, kTextSlot);
    }
}

void EncodeMic(CMachineData& data, uint8_t* r) {
    const GENERAL_MIC_INFO& m = GeneralMic(data);
    PutFlag(r[0], 0, m.internalSource);
    PutFlag(r[0], 1, m.externalSource);
    PutFlag(r[0], 2, m.analogAgc);
    PutFlag(r[0], 3, m.digitalAgc);
    r[1] = m.internalGain;
    r[2] = m.externalGain;
}
void DecodeMic(CMachineData& data, const uint8_t* r) {
    GENERAL_MIC_INFO& m = GeneralMic(data);
    m.internalSource = GetFlag(r[0], 0);
    m.externalSource = GetFlag(r[0], 1);
    m.analogAgc = GetFlag(r[0], 2);
    m.digitalAgc = GetFlag(r[0], 3);
    m.internalGain = r[1];
    m.externalGain = r[2];
    // Mobile models have a lower limit of 42 for both gains, so a stored 30 loads as 42. Other
    // models take the stored gain as it is. The limit is applied on loading only; EncodeMic writes
    // what the image holds.
    if (IsMobile()) {
        m.internalGain = std::max<uint8_t>(m.internalGain, 42);
        m.externalGain = std::max<uint8_t>(m.externalGain, 42);
    }
}

// The three enable bits share byte 0 and the slots start at byte 4, so the record is 4 + 3 * 16 =
// 52 bytes long. In memory a password takes 18 bytes, in the file 16, hence the two different
// strides in DecodePasswords.
void EncodePasswords(CMachineData& data, uint8_t* r) {
    const GENERAL_PASSWORD_INFO& p = GeneralPasswords(data);
    for (int i = 0; i < 3; ++i) {
        PutFlag(r[0], i, p.enable[i]);
        StorePasswordSlot(r + 4 + kPasswordSlot * i, p.password[i]);
    }
}
void DecodePasswords(CMachineData& data, const uint8_t* r) {
    GENERAL_PASSWORD_INFO& p = GeneralPasswords(data);
    for (int i = 0; i < 3; ++i) {
        p.enable[i] = GetFlag(r[0], i);
        LoadTextSlot(Bytes(&p) + offsetof(GENERAL_PASSWORD_INFO, password) + 18 * i, 9,
                     r + 4 + kPasswordSlot * i, kPasswordSlot);
    }
}

// The 16-bit channel numbers sit at the even offsets 4 and 8. Bytes 3 and 7 are therefore skipped
// and keep the 0xFF fill.
void EncodeWatch(CMachineData& data, uint8_t* r) {
    const GENERAL_CHANNEL_INFO& w = GeneralWatchChannels(data);
    PutFlag(r[0], 0, w.autoWatch);
    PutBits(r[0], 1, 2, w.watchType);
    r[1] = w.switchTime;
    r[2] = w.zone1;
    Put16(r + 4, w.channel1);
    r[6] = w.zone2;
    Put16(r + 8, w.channel2);
}
void DecodeWatch(CMachineData& data, const uint8_t* r) {
    GENERAL_CHANNEL_INFO& w = GeneralWatchChannels(data);
    w.autoWatch = GetFlag(r[0], 0);
    w.watchType = GetBits(r[0], 1, 2);
    w.switchTime = r[1];
    w.zone1 = r[2];
    w.channel1 = Get16(r + 4);
    w.zone2 = r[6];
    w.channel2 = Get16(r + 8);
}

void EncodePowerOn(CMachineData& data, uint8_t* r) {
    const GENERAL_CURRENT_CHANNEL_INFO& c = GeneralPowerOnChannel(data);
    r[0] = c.zone;
    Put16(r + 2, c.channel);
}
void DecodePowerOn(CMachineData& data, const uint8_t* r) {
    GENERAL_CURRENT_CHANNEL_INFO& c = GeneralPowerOnChannel(data);
    c.zone = r[0];
    c.channel = Get16(r + 2);
}

// Five bytes per date. The year is stored as an offset from 2000, so 2024 becomes 24, and one byte
// covers 2000 to 2255. A year outside that range wraps and reads back as another year.
void EncodeDate(uint8_t* s, const GENERAL_DATE_TIME& d) {
    s[0] = static_cast<uint8_t>(d.year - 2000);
    s[1] = d.month;
    s[2] = d.day;
    s[3] = d.hour;
    s[4] = d.minute;
}
void DecodeDate(const uint8_t* s, GENERAL_DATE_TIME& d) {
    d.year = static_cast<uint16_t>(s[0] + 2000);
    d.month = s[1];
    d.day = s[2];
    d.hour = s[3];
    d.minute = s[4];
}
void EncodeBlock7(CMachineData& data, uint8_t* r) {
    const GENERAL_BLOCK7_INFO& b = GeneralBlock7(data);
    PutFlag(r[0], 0, b.flag1);
    PutFlag(r[0], 1, b.flag2);
    // The two dates lie back to back at bytes 2 to 6 and 7 to 11 and fill the 12-byte record to
    // its end; byte 1 is not written.
    EncodeDate(r + 2, b.first);
    EncodeDate(r + 7, b.second);
}
void DecodeBlock7(CMachineData& data, const uint8_t* r) {
    GENERAL_BLOCK7_INFO& b = GeneralBlock7(data);
    b.flag1 = GetFlag(r[0], 0);
    b.flag2 = GetFlag(r[0], 1);
    DecodeDate(r + 2, b.first);
    DecodeDate(r + 7, b.second);
}

void EncodeBlock8(CMachineData& data, uint8_t* r) {
    const GENERAL_BLOCK8_INFO& b = GeneralBlock8(data);
    PutBits(r[0], 0, 2, b.value1);
    PutBits(r[0], 2, 2, b.value2);
    PutBits(r[0], 4, 2, b.value3);
    PutFlag(r[0], 6, b.flag);
}
void DecodeBlock8(CMachineData& data, const uint8_t* r) {
    GENERAL_BLOCK8_INFO& b = GeneralBlock8(data);
    b.value1 = GetBits(r[0], 0, 2);
    b.value2 = GetBits(r[0], 2, 2);
    b.value3 = GetBits(r[0], 4, 2);
    b.flag = GetFlag(r[0], 6);
}

void EncodeAudio(CMachineData& data, uint8_t* r) {
    const GENERAL_AUDIO_INFO& a = GeneralAudio(data);
    r[0] = a.analogMaxVolume;
    r[1] = a.digitalMaxVolume;
    r[2] = a.promptToneLevel;
    r[3] = a.emergencyToneLevel;
    r[4] = a.minVolumeLevel;
}
void DecodeAudio(CMachineData& data, const uint8_t* r) {
    GENERAL_AUDIO_INFO& a = GeneralAudio(data);
    a.analogMaxVolume = r[0];
    a.digitalMaxVolume = r[1];
    a.promptToneLevel = r[2];
    a.emergencyToneLevel = r[3];
    a.minVolumeLevel = r[4];
}

void EncodeBlock11(CMachineData& data, uint8_t* r) {
    const GENERAL_BLOCK11_INFO& b = GeneralBlock11(data);
    r[0] = b.value;
    PutFlag(r[1], 0, b.flag);
}
void DecodeBlock11(CMachineData& data, const uint8_t* r) {
    GENERAL_BLOCK11_INFO& b = GeneralBlock11(data);
    b.value = r[0];
    b.flag = GetFlag(r[1], 0);
}

// Sensitivity 0 is not allowed. Saving raises it to 1 in the image as well as in the record, and
// DecodeVox does the same for a 0 found in a file.
void EncodeVox(CMachineData& data, uint8_t* r) {
    GENERAL_VOX_INFO& v = GeneralVox(data);
    if (v.sensitivity == 0) {
        v.sensitivity = 1;
    }
    PutFlag(r[0], 0, v.vox);
    PutFlag(r[0], 1, v.pttCancelsVox);
    PutFlag(r[0], 2, v.entryTone);
    PutFlag(r[0], 3, v.offWhileReceiving);
    r[1] = v.sensitivity;
    r[2] = v.holdTime;
}
void DecodeVox(CMachineData& data, const uint8_t* r) {
    GENERAL_VOX_INFO& v = GeneralVox(data);
    v.vox = GetFlag(r[0], 0);
    v.pttCancelsVox = GetFlag(r[0], 1);
    v.entryTone = GetFlag(r[0], 2);
    v.offWhileReceiving = GetFlag(r[0], 3);
    v.sensitivity = r[1] == 0 ? 1 : r[1];
    v.holdTime = r[2];
}

// The global g_bGpsEnabled decides the GPS switch here, not the value in the image, which is
// overwritten first. Both report types are forced to 0 in the image, and bytes 12 and 18 are
// written as 0 to match.
void EncodeGps(CMachineData& data, uint8_t* r) {
    GPS_INFO& g = GpsSettings(data);
    g.gps = g_bGpsEnabled;
    g.defaultReportType = 0;
    g.lipReportType = 0;
    PutFlag(r[0], 0, g.gps);
    PutFlag(r[0], 2, g.powerSave);
    PutFlag(r[0], 3, g.defaultReportStatus);
    PutFlag(r[0], 4, g.errorReport);
    PutFlag(r[0], 5, g.leaveInhibitReport);
    PutFlag(r[0], 6, g.enterInhibitReport);
    PutFlag(r[0], 7, g.lowBatteryReport);
    PutFlag(r[1], 0, g.fixLostReport);
    PutFlag(r[1], 1, g.refixReport);
    r[2] = g.timeZone;
    r[3] = g.powerSaveInterval;
    Put32(r + 4, g.targetId);
    Put32(r + 8, g.commandId);
    r[12] = 0;
    r[13] = g.timedReportInterval;
    r[14] = g.reportDistance;
    r[15] = g.alarmRateFactor;
    Put16(r + 16, g.minimumReportInterval);
    r[18] = 0;
    r[19] = g.dataMaxValidity;
}
void DecodeGps(CMachineData& data, const uint8_t* r) {
    GPS_INFO& g = GpsSettings(data);
    g.gps = GetFlag(r[0], 0);
    g.powerSave = GetFlag(r[0], 2);
    g.defaultReportStatus = GetFlag(r[0], 3);
    g.errorReport = GetFlag(r[0], 4);
    g.leaveInhibitReport = GetFlag(r[0], 5);
    g.enterInhibitReport = GetFlag(r[0], 6);
    g.lowBatteryReport = GetFlag(r[0], 7);
    g.fixLostReport = GetFlag(r[1], 0);
    g.refixReport = GetFlag(r[1], 1);
    g.timeZone = r[2];
    g.powerSaveInterval = r[3];
    g.targetId = Get32(r + 4);
    g.commandId = Get32(r + 8);
    // Byte 12 is not consulted: this type is 0 after every load, whereas the LIP type is taken
    // from byte 18.
    g.defaultReportType = 0;
    g.timedReportInterval = r[13];
    g.reportDistance = r[14];
    g.alarmRateFactor = r[15];
    g.minimumReportInterval = Get16(r + 16);
    g.lipReportType = r[18];
    g.dataMaxValidity = r[19];
    // Keeps the global in step with the image. Without this the next EncodeGps would write the
    // switch of the codeplug that was open before.
    g_bGpsEnabled = g.gps;
}

// The position in the list is the bit number in byte 0, so this order and the one in DecodeVibrate
// must stay the same.
void EncodeVibrate(CMachineData& data, uint8_t* r) {
    const GENERAL_VIBRATE_INFO& v = GeneralVibrate(data);
    const uint8_t flags[] = {v.vibrate, v.callAlert, v.incomingCall, v.message, v.emergencyAlarm};
    for (int i = 0; i < 5; ++i) {
        PutFlag(r[0], i, flags[i]);
    }
}
void DecodeVibrate(CMachineData& data, const uint8_t* r) {
    GENERAL_VIBRATE_INFO& v = GeneralVibrate(data);
    uint8_t* flags[] = {&v.vibrate, &v.callAlert, &v.incomingCall, &v.message, &v.emergencyAlarm};
    for (int i = 0; i < 5; ++i) {
        *flags[i] = GetFlag(r[0], i);
    }
}

// Child 17 draws on two areas: most values come from the misc block, but the marker fields and the
// call restriction live in the extended block, whose other values go into child 20.
void EncodeMisc(CMachineData& data, uint8_t* r) {
    const GENERAL_MISC_INFO& m = GeneralMisc(data);
    const GENERAL_EXTENDED_INFO& x = GeneralExtended(data);
    r[0] = m.squelchLevel;
    r[1] = m.callAnswerTime;
    r[2] = m.autoResetTime;
    PutFlag(r[3], 0, m.autoKeypadLock);
    // Six bits between the keypad lock flag and the marker flag, enough for a delay of 0 to 63.
    PutBits(r[3], 1, 6, m.keypadLockDelay);
    // When the marker file is absent, bytes 4 to 9 keep the 0xFF fill. DecodeMisc makes the same
    // test, so it then leaves the marker values in the image alone.
    if (MarkerFieldsStored()) {
        PutFlag(r[3], 7, x.markerFlag);
        r[4] = x.markerByte1;
        r[5] = x.markerByte2;
        Put16(r + 6, x.markerValue1);
        Put16(r + 8, x.markerValue2);
    }
    // The mode is stored one higher than it is held in memory: mode 2 is written as 3 and decoded
    // as 2 again.
    PutBits(r[10], 0, 4, m.batterySaveMode + 1);
    PutBits(r[10], 4, 4, m.batterySaveDelay);
    PutFlag(r[11], 0, m.voiceAnnouncement);
    PutFlag(r[11], 1, m.temperatureProtection);
    PutBits(r[11], 2, 6, x.callRestriction);
    Put16(r + 12, m.voiceZone1);
    Put16(r + 14, m.voiceZone2);
}
// A voice announcement zone above 248 becomes zone 1, except the values that stand for no zone: 255 and
// 0xFFFF.
uint16_t CheckedVoiceZone(uint16_t zone) {
    return zone > 248 && zone != kNoZone && zone != kNoZoneWide ? 1 : zone;
}
void DecodeMisc(CMachineData& data, const uint8_t* r) {
    GENERAL_MISC_INFO& m = GeneralMisc(data);
    GENERAL_EXTENDED_INFO& x = GeneralExtended(data);
    m.squelchLevel = r[0];
    m.callAnswerTime = r[1];
    m.autoResetTime = r[2];
    m.autoKeypadLock = GetFlag(r[3], 0);
    m.keypadLockDelay = GetBits(r[3], 1, 6);
    if (MarkerFieldsStored()) {
        x.markerFlag = GetFlag(r[3], 7);
        x.markerByte1 = r[4];
        x.markerByte2 = r[5];
        x.markerValue1 = Get16(r + 6);
        x.markerValue2 = Get16(r + 8);
    }
    // A stored 0 has no mode below it, so it is read as mode 0, just like a stored 1. Subtracting
    // without this test would wrap to 255.
    const uint8_t mode = GetBits(r[10], 0, 4);
    m.batterySaveMode = mode == 0 ? 0 : static_cast<uint8_t>(mode - 1);
    m.batterySaveDelay = GetBits(r[10], 4, 4);
    m.voiceAnnouncement = GetFlag(r[11], 0);
    m.temperatureProtection = GetFlag(r[11], 1);
    // Six bits can hold up to 63, but only 0 to 3 are accepted; a field left at all ones reads as
    // 63 and becomes 0.
    const uint8_t restriction = GetBits(r[11], 2, 6);
    x.callRestriction = restriction > 3 ? 0 : restriction;
    m.voiceZone1 = CheckedVoiceZone(Get16(r + 12));
    m.voiceZone2 = CheckedVoiceZone(Get16(r + 14));
}

void EncodeExtended(CMachineData& data, uint8_t* r) {
    GENERAL_EXTENDED_INFO& x = GeneralExtended(data);
    // The lowest power a save may write: 25 on high-power mobiles, 3 on portables and no limit on
    // other mobiles. The high-power test must come first, since the portable test only asks
    // whether the model is mobile. The raised values also go back into the image.
    const uint8_t floor = IsHighPowerMobile() ? 25 : IsPortable() ? 3 : 0;
    x.highPower = std::max(x.highPower, floor);
    x.lowPower = std::max(x.lowPower, floor);
    r[0] = x.highPower;
    r[1] = x.lowPower;
    r[2] = x.peiPort;
    r[3] = x.registration != 0 ? 1 : 0; // bits 1-7 are 0
    Put32(r + 4, x.previousOwnId);
    Put32(r + 8, x.initialOwnId);
    r[12] = x.speaker;
    r[13] = x.microphone;
    // Bytes 14 to 48 and those from 51 to the end of the 256-byte record are not set here and stay
    // 0xFF.
    Put16(r + 49, x.registrationPeriod);
}
// An ID above the highest digital ID, such as an erased 0xFFFFFFFF, is replaced by the radio's own
// ID. That is the one the signalling area holds at this moment, so the area must have its final
// content before child 20 is decoded.
uint32_t CheckedOwnId(CMachineData& data, uint32_t id) {
    return id > kMaxDigitalId ? DigitalSignalling(data).ownId : id;
}
void DecodeExtended(CMachineData& data, const uint8_t* r) {
    GENERAL_EXTENDED_INFO& x = GeneralExtended(data);
    x.highPower = r[0];
    x.lowPower = r[1];
    // On loading, only high-power mobiles have their powers limited: a stored 2 becomes 5. Other
    // models keep the stored bytes unchanged.
    if (IsHighPowerMobile()) {
        x.highPower = std::max<uint8_t>(x.highPower, 5);
        x.lowPower = std::max<uint8_t>(x.lowPower, 5);
    }
    x.peiPort = r[2];
    x.registration = GetFlag(r[3], 0);
    x.previousOwnId = CheckedOwnId(data, Get32(r + 4));
    x.initialOwnId = CheckedOwnId(data, Get32(r + 8));
    // Values outside 0 to 3 for the speaker and 0 to 2 for the microphone fall back to 0, which
    // covers the 0xFF of an unwritten byte.
    x.speaker = r[12] > 3 ? 0 : r[12];
    x.microphone = r[13] > 2 ? 0 : r[13];
    // Up to 3600 is accepted, including 0; anything larger, such as 0xFFFF from an unwritten
    // field, becomes the default of 60.
    const uint16_t period = Get16(r + 49);
    x.registrationPeriod = period > 3600 ? 60 : period;
}

// One row of the child table. The length is both the size written and the size a load must be able
// to read, and the encoder and decoder rely on it for their highest offset: they get a bare
// pointer and check nothing themselves.
struct ChildBlock {
    uint16_t id;
    uint16_t length;
    Encode encode;
    Decode decode;
    Defaults defaults;
};

// The children of /2/1 in file order (the monitor channel, 19, and the IP configuration, 21, have their own
// operations and are written after 17 and 20).
const std::array<ChildBlock, 15> kChildren = {{
    {1, 40, &EncodeBasic, &DecodeBasic, &SetBasicSettingsDefaults},
    {2, 154, &EncodeTime, &DecodeTime, &SetTimeSettingsDefaults},
    {3, 8, &EncodeMic, &DecodeMic, &SetMicSettingsDefaults},
    {4, 52, &EncodePasswords, &DecodePasswords, &SetPasswordDefaults},
    {5, 10, &EncodeWatch, &DecodeWatch, &SetWatchChannelDefaults},
    {6, 4, &EncodePowerOn, &DecodePowerOn, &SetPowerOnChannelDefaults},
    {7, 12, &EncodeBlock7, &DecodeBlock7, &SetGeneralBlock7Defaults},
    {8, 4, &EncodeBlock8, &DecodeBlock8, &SetGeneralBlock8Defaults},
    {10, 8, &EncodeAudio, &DecodeAudio, &SetAudioSettingsDefaults},
    {11, 2, &EncodeBlock11, &DecodeBlock11, &SetGeneralBlock11Defaults},
    {12, 4, &EncodeVox, &DecodeVox, &SetVoxDefaults},
    {14, 32, &EncodeGps, &DecodeGps, &SetGpsDefaults},
    {15, 8, &EncodeVibrate, &DecodeVibrate, &SetVibrateDefaults},
    {17, 16, &EncodeMisc, &DecodeMisc, &SetMiscSettingsDefaults},
    {20, 256, &EncodeExtended, &DecodeExtended, &SetMiscSettingsDefaults},
}};

// The child that LoadGeneralSettings also ties to a data version.
constexpr uint16_t kGpsChild = 14;

// Creates the 0xFF fill that the encoders rely on, so bytes no encoder sets look like erased
// memory in the file.
bool WriteBlock(CMachineData& data, RECFILE file, int32_t parent, const ChildBlock& block) {
    std::vector<uint8_t> record(block.length, 0xFF);
    block.encode(data, record.data());
    return WriteChild(file, parent, block.id, record);
}

} // namespace

// ---- accessors --------------------------------------------------------------------------------------------

GENERAL_BASIC_INFO& GeneralBasic(CMachineData& data) {
    // These accessors do nothing but pair a struct with its area. The type is not checked against
    // the area here, so the two must be changed together.
    return Block<GENERAL_BASIC_INFO>(data, GENERAL_BASIC_SETTINGS);
}
GENERAL_TIME_INFO& GeneralTime(CMachineData& data) {
    return Block<GENERAL_TIME_INFO>(data, GENERAL_TIME_SETTINGS);
}
GENERAL_MIC_INFO& GeneralMic(CMachineData& data) {
    return Block<GENERAL_MIC_INFO>(data, GENERAL_MIC_SETTINGS);
}
GENERAL_PASSWORD_INFO& GeneralPasswords(CMachineData& data) {
    return Block<GENERAL_PASSWORD_INFO>(data, GENERAL_PASSWORD_SETTINGS);
}
GENERAL_CHANNEL_INFO& GeneralWatchChannels(CMachineData& data) {
    return Block<GENERAL_CHANNEL_INFO>(data, GENERAL_CHANNEL_SETTINGS);
}
GENERAL_CURRENT_CHANNEL_INFO& GeneralPowerOnChannel(CMachineData& data) {
    return Block<GENERAL_CURRENT_CHANNEL_INFO>(data, GENERAL_CURRENT_CHANNEL);
}
GENERAL_BLOCK7_INFO& GeneralBlock7(CMachineData& data) {
    return Block<GENERAL_BLOCK7_INFO>(data, GENERAL_SETTINGS_7);
}
GENERAL_BLOCK8_INFO& GeneralBlock8(CMachineData& data) {
    return Block<GENERAL_BLOCK8_INFO>(data, GENERAL_SETTINGS_8);
}
GENERAL_VOX_INFO& GeneralVox(CMachineData& data) {
    return Block<GENERAL_VOX_INFO>(data, GENERAL_VOX_SETTINGS);
}
GPS_INFO& GpsSettings(CMachineData& data) {
    return Block<GPS_INFO>(data, GPS_SETTINGS);
}
GENERAL_VIBRATE_INFO& GeneralVibrate(CMachineData& data) {
    return Block<GENERAL_VIBRATE_INFO>(data, GENERAL_VIBRATE_SETTINGS);
}
GENERAL_BLOCK9_INFO& GeneralBlock9(CMachineData& data) {
    return Block<GENERAL_BLOCK9_INFO>(data, GENERAL_SETTINGS_9);
}
GENERAL_AUDIO_INFO& GeneralAudio(CMachineData& data) {
    return Block<GENERAL_AUDIO_INFO>(data, GENERAL_AUDIO_SETTINGS);
}
GENERAL_BLOCK11_INFO& GeneralBlock11(CMachineData& data) {
    return Block<GENERAL_BLOCK11_INFO>(data, GENERAL_SETTINGS_11);
}
GENERAL_MISC_INFO& GeneralMisc(CMachineData& data) {
    return Block<GENERAL_MISC_INFO>(data, GENERAL_MISC_SETTINGS);
}
GENERAL_EXTENDED_INFO& GeneralExtended(CMachineData& data) {
    return Block<GENERAL_EXTENDED_INFO>(data, GENERAL_EXTENDED_SETTINGS);
}
MONITOR_CHANNEL_INFO& MonitorChannel(CMachineData& data) {
    return Block<MONITOR_CHANNEL_INFO>(data, MONITOR_CHANNEL_SETTINGS);
}
IP_CONFIG_INFO& IpConfig(CMachineData& data) {
    return Block<IP_CONFIG_INFO>(data, IP_CONFIG_SETTINGS);
}

// Takes a zero-based index although the members count from 1: index 2 gives alarm3. Any index
// outside 0 to 3 gives the first alarm.
GENERAL_ALARM_FIELDS& Alarm(GENERAL_TIME_INFO& time, int k) {
    switch (k) {
    case 1:
        return time.alarm2;
    case 2:
        return time.alarm3;
    case 3:
        return time.alarm4;
    default:
        return time.alarm1;
    }
}

// Falls back to the first prompt for an index out of range, the same choice Alarm makes, so
// settings and prompt stay a pair.
uint8_t* AlarmPrompt(GENERAL_TIME_INFO& time, int k) {
    static constexpr size_t kOffsets[] = {
        offsetof(GENERAL_TIME_INFO, prompt1), offsetof(GENERAL_TIME_INFO, prompt2),
        offsetof(GENERAL_TIME_INFO, prompt3), offsetof(GENERAL_TIME_INFO, prompt4)};
    return Bytes(&time) + kOffsets[k >= 0 && k < 4 ? k : 0];
}

// ---- defaults ---------------------------------------------------------------------------------------------

void SetBasicSettingsDefaults(CMachineData& data) {
    GENERAL_BASIC_INFO& b = GeneralBasic(data);
    b.zoneAliasLength = 0;
    b.subDisplayMode = 2;
    b.backlightType = 2;
    b.displayFormat = 1;
    b.brightness = 5;
    b.backlightTime = 30;
    b.powerSaveTime = 30;
    // The filler is looked up by area, so the unused rest of the field gets the value that belongs
    // to this block.
    SetImageText(Bytes(&b) + offsetof(GENERAL_BASIC_INFO, powerOnText), 17, QStringLiteral("Welcome"),
                 TextFiller(GENERAL_BASIC_SETTINGS));
    b.customPowerOnScreen = 0;
    b.bitmapFile = 0;
    b.allIndicatorsOff = 1;
}

void SetTimeSettingsDefaults(CMachineData& data) {
    GENERAL_TIME_INFO& t = GeneralTime(data);
    t.clockDisplay = 1;
    t.timeFormat = 0;
    t.dateDisplay = 0;
    t.dateFormat = 0;
    for (int k = 0; k < 4; ++k) {
        Alarm(t, k) = GENERAL_ALARM_FIELDS{0, 0, 0, 0, 0, 0};
        SetImageText(AlarmPrompt(t, k), 17, QString(), TextFiller(GENERAL_TIME_SETTINGS));
    }
}

void SetMicSettingsDefaults(CMachineData& data) {
    GENERAL_MIC_INFO& m = GeneralMic(data);
    // Both defaults lie above the limit of 42 that DecodeMic applies on mobiles, so they survive a
    // save and a load unchanged.
    const uint8_t gain = IsMobile() ? 60 : 55;
    m.internalSource = 0;
    m.externalSource = 1;
    m.internalGain = gain;
    m.externalGain = gain;
    m.analogAgc = 0;
    m.digitalAgc = 0;
}

void SetPasswordDefaults(CMachineData& data) {
    GENERAL_PASSWORD_INFO& p = GeneralPasswords(data);
    for (int i = 0; i < 3; ++i) {
        p.enable[i] = 0;
        SetImageText(Bytes(&p) + offsetof(GENERAL_PASSWORD_INFO, password) + 18 * i, 9, QString(),
                     TextFiller(GENERAL_PASSWORD_SETTINGS));
    }
}

// Zones and channels start as all ones, the same value an erased field holds.
void SetWatchChannelDefaults(CMachineData& data) {
    GENERAL_CHANNEL_INFO& w = GeneralWatchChannels(data);
    w.autoWatch = 0;
    w.watchType = 0;
    w.switchTime = 2;
    w.zone1 = 0xFF;
    w.channel1 = 0xFFFF;
    w.zone2 = 0xFF;
    w.channel2 = 0xFFFF;
}

void SetPowerOnChannelDefaults(CMachineData& data) {
    GENERAL_CURRENT_CHANNEL_INFO& c = GeneralPowerOnChannel(data);
    c.zone = 0xFF;
    c.channel = 0xFFFF;
}

void SetGeneralBlock7Defaults(CMachineData& data) {
    GENERAL_BLOCK7_INFO& b = GeneralBlock7(data);
    b.flag1 = 0;
    b.flag2 = 0;
    // The clock is read once, so that date and time come from the same moment even when midnight
    // passes in between.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate today = now.date();
    const QTime time = now.time();
    b.first = {static_cast<uint16_t>(today.year()), static_cast<uint8_t>(today.month()),
               static_cast<uint8_t>(today.day()), static_cast<uint8_t>(time.hour()),
               static_cast<uint8_t>(time.minute())};
    b.second = b.first;
    // The second date lies in the month after the first. December needs the year carried: 12/2024
    // gives 1/2025, whereas month + 1 alone would give 13.
    if (today.month() == 12) {
        b.second.month = 1;
        b.second.year = static_cast<uint16_t>(today.year() + 1);
    } else {
        b.second.month = static_cast<uint8_t>(today.month() + 1);
    }
}

void SetGeneralBlock8Defaults(CMachineData& data) {
    // Values are matched to members by position here, as in the other braced defaults below, so
    // reordering the struct members would silently change the defaults.
    GeneralBlock8(data) = GENERAL_BLOCK8_INFO{1, 3, 1, 0};
}

void SetAudioSettingsDefaults(CMachineData& data) {
    GENERAL_AUDIO_INFO& a = GeneralAudio(data);
    // Depends on the selected radio model, so the model must be set before the defaults are
    // applied.
    const uint8_t maxVolume = DefaultMaxVolume(g_strRadioModel);
    a.analogMaxVolume = maxVolume;
    a.digitalMaxVolume = maxVolume;
    a.minVolumeLevel = 1;
    a.promptToneLevel = 4;
    a.emergencyToneLevel = 9;
}

void SetGeneralBlock11Defaults(CMachineData& data) {
    GeneralBlock11(data) = GENERAL_BLOCK11_INFO{0, 0};
}

void SetVoxDefaults(CMachineData& data) {
    GeneralVox(data) = GENERAL_VOX_INFO{0, 0, 0, 1, 5, 5};
}

// Clears two leading bytes and then only the first byte of each record in three tables of 64
// records; the rest of each record keeps its content.
void SetGeneralSpareBlockDefaults(CMachineData& data) {
    uint8_t* block = data.Area(GENERAL_SPARE_BLOCK);
    block[0] = 0;
    block[1] = 0;
    size_t offset = 2;
    // The tables follow each other without gaps: the first starts at 2, the second at 2 + 64 * 24
    // = 1538 and the third at 1538 + 64 * 6 = 1922, which ends at 2306.
    for (const size_t recordSize : {24u, 6u, 6u}) {
        for (size_t i = 0; i < 64; ++i) {
            block[offset + i * recordSize] = 0;
        }
        offset += 64 * recordSize;
    }
}

// Also resets the check interval, which the GPS record does not carry: DecodeGps leaves it as it
// was.
void SetGpsDefaults(CMachineData& data) {
    GPS_INFO& g = GpsSettings(data);
    g.gps = 0;
    g.powerSave = 0;
    g.defaultReportStatus = 0;
    g.errorReport = 0;
    g.leaveInhibitReport = 0;
    g.enterInhibitReport = 0;
    g.lowBatteryReport = 0;
    g.fixLostReport = 0;
    g.refixReport = 0;
    g.timeZone = 20;
    g.powerSaveInterval = 1;
    g.targetId = 123;
    g.commandId = 123;
    g.defaultReportType = 0;
    g.timedReportInterval = 0;
    g.reportDistance = 0;
    g.alarmRateFactor = 1;
    g.minimumReportInterval = 1;
    g.lipReportType = 0;
    g.dataMaxValidity = 35;
    g.checkInterval = 0;
    // The global has to follow the image, because EncodeGps takes the switch from it.
    g_bGpsEnabled = 0;
}

void SetVibrateDefaults(CMachineData& data) {
    GeneralVibrate(data) = GENERAL_VIBRATE_INFO{0, 0, 0, 0, 0};
}

void SetGeneralBlock9Defaults(CMachineData& data) {
    GENERAL_BLOCK9_INFO& b = GeneralBlock9(data);
    const uint8_t values[9] = {0, 0, 0, 0, 0, 3, 60, 1, 1};
    std::memcpy(b.values, values, sizeof(values));
    b.value = 1000; // the spare byte keeps what it held
}

// Fills both the misc and the extended block, and therefore serves as the defaults function of
// child 17 and of child 20.
void SetMiscSettingsDefaults(CMachineData& data) {
    GENERAL_MISC_INFO& m = GeneralMisc(data);
    m.squelchLevel = 3;
    m.callAnswerTime = 10;
    m.autoResetTime = 10;
    m.autoKeypadLock = 0;
    m.keypadLockDelay = 10;
    m.batterySaveMode = 0;
    m.batterySaveDelay = 2;
    m.voiceAnnouncement = 0;
    m.voiceZone1 = kNoZone;
    m.voiceZone2 = kNoZone;
    m.temperatureProtection = 1;

    GENERAL_EXTENDED_INFO& x = GeneralExtended(data);
    // The high-power test must precede the plain mobile one, or a model that has both rules would
    // get the lower values. The low powers of 25 and 3 equal the limits in EncodeExtended, so
    // saving the defaults does not alter them.
    if (IsHighPowerMobile()) {
        x.highPower = g_nFreqNo == 0 ? 45 : 40;
        x.lowPower = 25;
    } else if (IsMobile()) {
        x.highPower = 25;
        x.lowPower = 1;
    } else {
        x.highPower = g_nFreqNo == 0 ? 19 : 15;
        x.lowPower = 3;
    }
    x.peiPort = 0;
    x.registration = 0;
    x.previousOwnId = 1;
    x.initialOwnId = 1;
    // Held as text, and copied with sizeof so that the terminating zero goes along. Neither child
    // 17 nor child 20 carries these two texts.
    static const char kAddress[] = "192.168.10.1";
    static const char kMask[] = "255.255.255.0";
    std::memcpy(x.ipAddressText, kAddress, sizeof(kAddress));
    std::memcpy(x.subnetMaskText, kMask, sizeof(kMask));
    x.networkId = 192;
    x.udpPort = 6064;
    x.callRestriction = 0;
    x.speaker = 0;
    x.microphone = 0;
    x.registrationPeriod = 60;
    x.markerFlag = 0;
    x.markerByte1 = 1;
    x.markerByte2 = 5;
    x.markerValue1 = 15;
    x.markerValue2 = 10;
}

void SetMonitorChannelDefaults(CMachineData& data) {
    MonitorChannel(data) = MONITOR_CHANNEL_INFO{0, 0};
}

// Addresses are four binary bytes here, in the order they are read, unlike the text form in the
// extended block.
void SetIpConfigDefaults(CMachineData& data) {
    IP_CONFIG_INFO& ip = IpConfig(data);
    const uint8_t address[4] = {192, 168, 1, 100};
    const uint8_t mask[4] = {255, 255, 255, 254};
    const uint8_t gateway[4] = {192, 168, 1, 1};
    std::memcpy(ip.address, address, 4);
    std::memcpy(ip.mask, mask, 4);
    std::memcpy(ip.gateway, gateway, 4); // the other 64 bytes keep what they held
}

// Covers every block of kChildren plus the IP configuration, the spare block and block 9. The last
// two have no child in the table, so loading does not touch them. The monitor channel is left out
// because it is registered with a defaults function of its own.
void SetGeneralDefaults(CMachineData& data) {
    SetBasicSettingsDefaults(data);
    SetTimeSettingsDefaults(data);
    SetMicSettingsDefaults(data);
    SetPasswordDefaults(data);
    SetWatchChannelDefaults(data);
    SetPowerOnChannelDefaults(data);
    SetGeneralBlock7Defaults(data);
    SetGeneralBlock8Defaults(data);
    SetAudioSettingsDefaults(data);
    SetGeneralBlock11Defaults(data);
    SetVoxDefaults(data);
    SetGeneralSpareBlockDefaults(data);
    SetGpsDefaults(data);
    SetVibrateDefaults(data);
    SetGeneralBlock9Defaults(data);
    SetMiscSettingsDefaults(data);
    SetIpConfigDefaults(data);
}

// ---- save and load ----------------------------------------------------------------------------------------

bool SaveGeneralSettings(CMachineData& data, RECFILE file, int32_t parent) {
    // The parent must be node /2, since the load functions look for the children under /2/1. A
    // failure at any later point returns false and leaves the children written so far in place.
    const int32_t node = CreateChild(file, parent, 1, 0, kGeneralNodeValue);
    if (node == 0) {
        return false;
    }
    for (const ChildBlock& block : kChildren) {
        if (!WriteBlock(data, file, node, block)) {
            return false;
        }
        // The two extra children are written in the middle of the walk so that the numbers in the
        // file keep rising: 17, 19, 20, 21.
        if (block.id == 17 && !SaveMonitorChannel(data, file, node)) {
            return false;
        }
        if (block.id == 20 && !SaveIpConfig(data, file, node)) {
            return false;
        }
    }
    return true;
}

bool SaveMonitorChannel(CMachineData& data, RECFILE file, int32_t parent) {
    std::array<uint8_t, 32> record;
    // Only the first two bytes carry values; the other 30 go out as 0xFF.
    record.fill(0xFF);
    const MONITOR_CHANNEL_INFO& m = MonitorChannel(data);
    record[0] = m.value;
    record[1] = m.speaker;
    return WriteChild(file, parent, 19, record);
}

bool SaveIpConfig(CMachineData& data, RECFILE file, int32_t parent) {
    // The struct is written byte for byte, so its memory layout is the file format, including the
    // bytes that have no default.
    std::array<uint8_t, sizeof(IP_CONFIG_INFO)> record;
    std::memcpy(record.data(), &IpConfig(data), record.size());
    return WriteChild(file, parent, 21, record);
}

// A missing child is not an error and ends in defaults, while a child that exists but cannot be
// read in full returns false. In that case the blocks decoded before it already hold the new
// values.
LoadResult LoadGeneralSettings(CMachineData& data, RECFILE file) {
    std::vector<uint8_t> record;
    for (size_t i = 0; i < kChildren.size(); ++i) {
        const ChildBlock& block = kChildren[i];
        // Before data version 163 the GPS child is treated as missing even if it exists. A version
        // 162 file thus gives children 1 to 12, and 14, 15, 17 and 20 get defaults.
        const bool gated = block.id == kGpsChild && g_nDataVersion < 163;
        const int32_t node = gated ? 0 : FindNode(file, {2, 1, block.id});
        if (node == 0) {
            // This block and the ones after it are not read: they get their defaults, so that nothing of the
            // codeplug that was open before stays behind.
            for (size_t j = i; j < kChildren.size(); ++j) {
                kChildren[j].defaults(data);
            }
            return true;
        }
        // Sets the buffer to this child's length and clears what the previous child left in it.
        record.assign(block.length, 0);
        if (!ReadExact(file, node, record.data(), block.length)) {
            return false;
        }
        block.decode(data, record.data());
    }
    return true;
}

LoadResult LoadMonitorChannel(CMachineData& data, RECFILE file) {
    // Files before data version 161 are not searched for this child and get the defaults.
    const int32_t node = g_nDataVersion < 161 ? 0 : FindNode(file, {2, 1, 19});
    if (node == 0) {
        SetMonitorChannelDefaults(data);
        return true;
    }
    std::array<uint8_t, 32> record{};
    if (!ReadExact(file, node, record.data(), 32)) {
        return false;
    }
    MonitorChannel(data) = MONITOR_CHANNEL_INFO{record[0], record[1]};
    return true;
}

LoadResult LoadIpConfig(CMachineData& data, RECFILE file) {
    // Unlike the monitor channel, this child is looked up whatever the data version; only its
    // absence leads to defaults.
    const int32_t node = FindNode(file, {2, 1, 21});
    if (node == 0) {
        SetIpConfigDefaults(data);
        return true;
    }
    std::array<uint8_t, sizeof(IP_CONFIG_INFO)> record{};
    if (!ReadExact(file, node, record.data(), static_cast<int32_t>(record.size()))) {
        return false;
    }
    std::memcpy(&IpConfig(data), record.data(), record.size());
    return true;
}

// Registers three load steps but a single save function, as the monitor channel and the IP
// configuration are written from within SaveGeneralSettings. Registering a save for them as well
// would write their children twice.
VORL_CODEPLUG_FAMILY(GeneralSettings) {
    RegisterCodeplugFamily(CodeplugStep::GeneralSettings,
                           {&SetGeneralDefaults, &LoadGeneralSettings, &SaveGeneralSettings});
    // Saved with /2/1 by SaveGeneralSettings.
    RegisterCodeplugFamily(CodeplugStep::MonitorChannel,
                           {&SetMonitorChannelDefaults, &LoadMonitorChannel, nullptr});
    // Needs no defaults function, because SetGeneralDefaults already sets the IP configuration.
    RegisterCodeplugFamily(CodeplugStep::IpConfig, {nullptr, &LoadIpConfig, nullptr});
}
