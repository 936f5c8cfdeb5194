/*
 * Converts the channel table between the image, where a channel is a CHANNEL_INFO, and the
 * codeplug file, where it is a packed 72-byte record, and builds the default table. Loading erases
 * both tables, unpacks one record at a time, corrects references that do not fit the rest of the
 * codeplug and then notes the channel's kind in CHANNEL_MODE_TABLE. Saving walks the channel
 * numbers in ascending order, packs the channels in use and then writes a bitmap of their numbers.
 * The two tables code the kind differently: a record's mode is 0 for digital and 1 for analog,
 * while the kind table holds 2 for digital, 1 for analog and 0 for none, so both must be changed
 * together.
 */
#include "codeplug/areas/Channels.h"
#include "codeplug/ModelTraits.h"

#include "codeplug/CodeplugFamilies.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/AreaKit.h"
#include "common/Base.h"
#include "common/Globals.h"
#include "common/UfApp.h"

#include <array>
#include <cstring>

using namespace areakit;

namespace {

// The bitmap size depends on this limit: 1024 channels at one bit each fill the 128 bytes of
// kChannelBitmapSize.
constexpr int kMaxChannels = 1024;

// Offsets of CHANNEL_RECORD, the 72-byte stored channel.
namespace rec {
// The name takes 32 bytes, 16 UTF-16 units without the terminator that the 17-unit image field
// has.
constexpr int Name = 0x00;
constexpr int Mode = 0x20;
constexpr int Common = 0x21; // power, spacing, TX admit, RX only, VOX off
constexpr int RxHz = 0x24;
constexpr int TxHz = 0x28;
constexpr int Tot = 0x2C;
// From here on the fields lie behind the kind-dependent part, so they have the same place in
// digital and analog records.
constexpr int GridRow = 0x42;
constexpr int GpsReply = 0x44;
constexpr int Number = 0x46;
// Digital part
constexpr int DTxContact = 0x30;
// The digital and analog parts overlay the same bytes from 0x30 to 0x41. Byte 0x34, for instance,
// is the colour byte of a digital channel and the emergency system of an analog one, so the mode
// byte must be known before any of them is read.
constexpr int DRxGroup = 0x32;
constexpr int DColour = 0x34;
constexpr int DTxPermit = 0x35;
constexpr int DTiming = 0x36;
constexpr int DEmergency = 0x38;
constexpr int DIndications = 0x39;
constexpr int DScanList = 0x3A;
constexpr int DOptions = 0x3B;
constexpr int DEncryption = 0x3C;
constexpr int DKey = 0x3D;
constexpr int DRoamFlags = 0x3E;
// Also serves as a marker on load: 0xFF here means that the roaming fields of the record were not
// filled in.
constexpr int DVcTxSlot = 0x3F;
constexpr int DRoamList = 0x40;
constexpr int DSiteTimer = 0x41;
// Analog part
constexpr int ARxSignal = 0x30;
constexpr int ATxSignal = 0x31;
constexpr int AEmergency = 0x34;
constexpr int AIndications = 0x35;
constexpr int AScanList = 0x36;
constexpr int AOptions = 0x37;
constexpr int AAudio = 0x38;
constexpr int APersonality = 0x39;
constexpr int ARxTone = 0x3A;
constexpr int ATxTone = 0x3C;
constexpr int ASquelch = 0x3E;
} // namespace rec

// Sets three bits of a byte that PackChannelRecord has filled with 0xFF, so bits 3 to 7 stay 1 in
// the stored record.
void PutIndications(uint8_t& byte, const CHANNEL_INFO& c) {
    PutFlag(byte, 0, c.emergencyAlarmIndication);
    PutFlag(byte, 1, c.emergencyAlarmAck);
    PutFlag(byte, 2, c.emergencyCallIndication);
}
void GetIndications(uint8_t byte, CHANNEL_INFO& c) {
    c.emergencyAlarmIndication = GetFlag(byte, 0);
    c.emergencyAlarmAck = GetFlag(byte, 1);
    c.emergencyCallIndication = GetFlag(byte, 2);
}
// Bits 0-5 shared by both kinds: auto scan start, talkaround, talkaround lock, lone worker, whisper, beat
// shift.
void PutOptions(uint8_t& byte, const CHANNEL_INFO& c) {
    PutFlag(byte, 0, c.autoScan);
    PutFlag(byte, 1, c.talkaround);
    PutFlag(byte, 2, c.talkaroundLock);
    PutFlag(byte, 3, c.loneWorker);
    PutFlag(byte, 4, c.whisper);
    PutFlag(byte, 5, c.beatShift);
}
// The bit order must mirror PutOptions. Bits 6 and 7 are left alone because analog records keep
// emphasis and compander there.
void GetOptions(uint8_t byte, CHANNEL_INFO& c) {
    c.autoScan = GetFlag(byte, 0);
    c.talkaround = GetFlag(byte, 1);
    c.talkaroundLock = GetFlag(byte, 2);
    c.loneWorker = GetFlag(byte, 3);
    c.whisper = GetFlag(byte, 4);
    c.beatShift = GetFlag(byte, 5);
}

// The models whose digital channels keep a two-bit encryption type on trunking sub-types.
bool HasWideEncryptionType() {
    return g_bySubType > 15 && CurrentModelHas(ModelRule::SubTypeTrunkingRecords);
}

// The reference checks of a loaded digital channel.
void CheckDigitalChannel(const CMachineData& data, const uint8_t* record, CHANNEL_INFO& c) {
    // Runs after UnpackChannelRecord and corrects its raw values in place. The emergency, key and
    // roam list checks look at other areas of the same image, so their outcome depends on what
    // those areas hold at this moment.
    if (c.incomingTxPermit > 2) {
        c.incomingTxPermit = 0;
    }
    if (c.timingPriority > 3) {
        c.timingPriority = 0;
    }
    if (!areakit::DigitalEmergencyInUse(data, c.emergencySystem)) {
        c.emergencySystem = 0;
    }
    // The type is taken again from the stored byte, because UnpackChannelRecord reads two bits on
    // every model. With 0x05 the two bits give type 2, but a model with the one-bit field must see
    // bit 1 alone, which gives 0.
    const uint8_t encryption = record[rec::DEncryption];
    if (HasWideEncryptionType()) {
        c.encryptionType = GetBits(encryption, 1, 2);
        // Two bits can also hold 3, which is no valid type. Bit 1 then decides, so 3 becomes 1.
        if (c.encryptionType > 2) {
            c.encryptionType = GetFlag(encryption, 1);
        }
    } else {
        c.encryptionType = GetFlag(encryption, 1);
    }
    // A channel must not stay encrypted with a key that is not there. Encryption goes off and the
    // key number moves to the first key in use; when there is none, the number stays as it was
    // loaded.
    if (!areakit::PrivacyKeyInUse(data, c.privacyKey)) {
        c.encryption = 0;
        if (const int first = areakit::FirstPrivacyKeyInUse(data); first != 0) {
            c.privacyKey = static_cast<uint8_t>(first);
        }
    }
    // An erased flag byte would read as all ones and switch every roaming option on, so the whole
    // group is cleared together. It also means that a slot value of 0xFF cannot survive a save and
    // load.
    if (record[rec::DVcTxSlot] == 0xFF) {
        // Written before these fields existed.
        c.virtualCluster = 0;
        c.roaming = 0;
        c.activeSiteSearch = 0;
        c.tdmaDirect = 0;
        c.vcTxSlot = 0;
        c.roamList = 0;
        c.siteSearchTimer = 0;
    } else if (c.roamList < 1 || c.roamList > 32 || !areakit::RoamListInUse(data, c.roamList)) {
        c.roamList = 0;
    }
    // A channel has either a scan list or a roam list. When both are set the scan list wins.
    if (c.scanList != 0 && c.roamList != 0) {
        c.roamList = 0;
    }
}

// Takes no stored record, unlike the digital check, since the unpacked fields hold all it needs.
void CheckAnalogChannel(const CMachineData& data, CHANNEL_INFO& c) {
    if (!areakit::AnalogEmergencyInUse(data, c.emergencySystem)) {
        c.emergencySystem = 0;
    }
    if (!areakit::PersonalityInUse(data, c.personality)) {
        c.personality = 0;
    }
    // Squelch modes other than 0 and 2 need a receive tone, so without one the mode falls back to
    // 0.
    if (c.rxTone[0] == '\0' && c.rxSquelchMode != 0 && c.rxSquelchMode != 2) {
        c.rxSquelchMode = 0;
    }
    // Must follow the tone check, because it judges the corrected mode. Without a tone, mode 1 and
    // TX admit 2 first become mode 0, and that in turn brings TX admit down to 1.
    if ((c.rxSquelchMode == 0 || c.rxSquelchMode == 2) && c.txAdmit == 2) {
        c.txAdmit = 1;
    }
}

// Gives analog and digital channels their own running grid rows, in table order.
void RenumberGridRows(CMachineData& data) {
    uint16_t analog = 0;
    uint16_t digital = 0;
    for (int n = 1; n <= kMaxChannels; ++n) {
        CHANNEL_INFO* c = ChannelRecord(data, n);
        if (c->InUse()) {
            // Counting up before the assignment makes each list start at row 1. Channels in the
            // order digital, analog, digital get rows 1, 1 and 2.
            c->gridRow = c->mode == 1 ? ++analog : ++digital;
        }
    }
}

// Adds to the base fields the values that SetChannelBaseFields leaves to its caller, apart from
// mode, name, number, frequencies and GPS reply channel. Grid row 1 suits both default channels,
// as each is the first of its own kind.
void SetChannelCommonDefaults(CHANNEL_INFO& c) {
    SetChannelBaseFields(c);
    c.spacing = 0;
    c.vox = 0;
    c.talkaround = 1;
    c.tailElimination = 1;
    c.rxTone[0] = '\0';
    c.txTone[0] = '\0';
    c.allowInterrupt = 0;
    c.txInterruptible = 0;
    c.incomingTxPermit = 0;
    c.gridRow = 1;
}

} // namespace

void SetChannelBaseFields(CHANNEL_INFO& c) {
    c.power = 0;
    c.txAdmit = 1;
    c.rxOnly = 0;
    // Twelve units of 5 s, a limit of 60 s.
    c.tot = 12;
    c.totPreAlert = 0;
    c.totRekey = 0;
    c.totReset = 0;
    c.txContact = 0;
    c.rxGroupList = 0;
    c.colourCode = 1;
    c.privateCallConfirm = 0;
    c.repeaterSlot = 0;
    c.vcTxSlot = 0;
    c.virtualCluster = 0;
    c.rxSignalSystem = 0;
    c.txSignalSystem = 0;
    c.emergencySystem = 0;
    c.emergencyAlarmIndication = 0;
    c.emergencyAlarmAck = 0;
    c.emergencyCallIndication = 0;
    c.scanList = 0;
    c.autoScan = 0;
    c.talkaroundLock = 0;
    c.loneWorker = 0;
    c.whisper = 0;
    c.beatShift = 0;
    c.encryption = 0;
    c.encryptionType = 1;
    // Key and type hold valid values even with encryption off, so that switching it on later does
    // not start from key 0, which is outside 1..128.
    c.privacyKey = 1;
    c.emphasis = 1;
    c.compander = 0;
    c.scrambler = 0;
    c.tailPhase = 0;
    c.autoResetType = 0;
    // Sub-type 2 starts without a personality; the others start with the first one.
    c.personality = g_nSubTypeLow == 2 ? 0 : 1;
    c.rxSquelchMode = 0;
    c.monitorSquelchMode = 0;
    c.switchSquelchMode = 0;
    c.forcedMonitorMode = 0;
    c.siteSearchTimer = 0;
    c.roaming = 0;
    c.activeSiteSearch = 0;
    c.roamList = 0;
    c.tdmaDirect = 0;
    c.timingPriority = 0;
}

// Returns a view into the record itself, so it is valid only as long as that record is in place
// and unchanged. A field with neither NUL nor 0xFF yields all six characters, and the length test
// comes first so that nothing behind the field is read.
std::string_view ChannelToneText(const char (&tone)[6]) {
    size_t length = 0;
    // The cast matters where char is signed: an erased byte would then compare as -1 and never
    // equal 0xFF.
    while (length < sizeof tone && tone[length] != '\0' && static_cast<uint8_t>(tone[length]) != 0xFF) {
        ++length;
    }
    return {tone, length};
}

// Reads the name through a byte pointer, since a packed record gives no guarantee that a uint16_t
// pointer into it is aligned.
QString CHANNEL_INFO::Name() const {
    return ImageText(reinterpret_cast<const uint8_t*>(this) + offsetof(CHANNEL_INFO, name), 17);
}

void CHANNEL_INFO::SetName(const QString& text) {
    SetImageText(reinterpret_cast<uint8_t*>(this) + offsetof(CHANNEL_INFO, name), 17, text,
                 TextFiller(CHANNEL_TABLE));
}

// The loops over 1..kMaxChannels in this area use the result without a null test, which holds only
// while they stay within that range.
CHANNEL_INFO* ChannelRecord(CMachineData& data, int number) {
    return NumberedRecord<CHANNEL_INFO>(data, CHANNEL_TABLE, number, kMaxChannels);
}

const CHANNEL_INFO* ChannelRecord(const CMachineData& data, int number) {
    return NumberedRecord<CHANNEL_INFO>(data, CHANNEL_TABLE, number, kMaxChannels);
}

// An outside number gives the same 0 as a channel without a kind, so callers cannot tell the two
// apart.
uint8_t ChannelMode(const CMachineData& data, int number) {
    if (number < 1 || number > kMaxChannels) {
        return 0;
    }
    return data.Area(CHANNEL_MODE_TABLE)[number - 1];
}

// A number outside the table is ignored without a sign to the caller.
void SetChannelMode(CMachineData& data, int number, uint8_t mode) {
    if (number >= 1 && number <= kMaxChannels) {
        data.Area(CHANNEL_MODE_TABLE)[number - 1] = mode;
    }
}

// Bytes that a kind does not use keep the 0xFF filling, such as 0x37 in a digital record and 0x32
// and 0x33 in an analog one.
void PackChannelRecord(const CHANNEL_INFO& c, uint8_t* r) {
    // Must come before the bit fields, which change single bits and leave their neighbours as they
    // are.
    std::memset(r, 0xFF, kChannelRecordSize);
    std::memcpy(r + rec::Name, reinterpret_cast<const uint8_t*>(&c) + offsetof(CHANNEL_INFO, name), 32);
    r[rec::Mode] = c.mode;
    uint8_t& common = r[rec::Common];
    // Power 1, spacing 2, TX admit 1, RX only off and VOX off give 1 + 8 + 16 + 128, stored as
    // 0x99.
    PutBits(common, 0, 2, c.power);
    PutBits(common, 2, 2, c.spacing);
    PutBits(common, 4, 2, c.txAdmit);
    PutFlag(common, 6, c.rxOnly);
    // Stored inverted: the bit is 1 when VOX is off, which is also what an erased byte reads as.
    PutFlag(common, 7, c.vox == 0);
    Put32(r + rec::RxHz, FrequencyToHz(c.rxFrequency));
    Put32(r + rec::TxHz, FrequencyToHz(c.txFrequency));
    r[rec::Tot] = c.tot;
    r[rec::Tot + 1] = c.totPreAlert;
    r[rec::Tot + 2] = c.totRekey;
    r[rec::Tot + 3] = c.totReset;
    // Mode 0 is digital and any other value takes the analog layout; UnpackChannelRecord and
    // LoadChannels split the same way.
    if (c.mode == 0) {
        Put16(r + rec::DTxContact, c.txContact);
        Put16(r + rec::DRxGroup, c.rxGroupList);
        uint8_t& colour = r[rec::DColour];
        PutBits(colour, 0, 4, c.colourCode);
        PutFlag(colour, 4, c.privateCallConfirm);
        PutFlag(colour, 5, c.repeaterSlot);
        PutFlag(colour, 6, c.allowInterrupt);
        PutFlag(colour, 7, c.txInterruptible);
        r[rec::DTxPermit] = c.incomingTxPermit;
        r[rec::DTiming] = c.timingPriority;
        r[rec::DEmergency] = c.emergencySystem;
        PutIndications(r[rec::DIndications], c);
        r[rec::DScanList] = c.scanList;
        PutOptions(r[rec::DOptions], c);
        PutFlag(r[rec::DEncryption], 0, c.encryption);
        // Both bits are written on every model; the narrowing to one bit happens in
        // CheckDigitalChannel on load.
        PutBits(r[rec::DEncryption], 1, 2, c.encryptionType);
        r[rec::DKey] = c.privacyKey;
        uint8_t& roam = r[rec::DRoamFlags];
        PutFlag(roam, 0, c.virtualCluster);
        PutFlag(roam, 1, c.roaming);
        PutFlag(roam, 2, c.activeSiteSearch);
        PutFlag(roam, 3, c.tdmaDirect);
        r[rec::DVcTxSlot] = c.vcTxSlot;
        r[rec::DRoamList] = c.roamList;
        r[rec::DSiteTimer] = c.siteSearchTimer;
    } else {
        r[rec::ARxSignal] = c.rxSignalSystem;
        r[rec::ATxSignal] = c.txSignalSystem;
        r[rec::AEmergency] = c.emergencySystem;
        PutIndications(r[rec::AIndications], c);
        r[rec::AScanList] = c.scanList;
        uint8_t& options = r[rec::AOptions];
        PutOptions(options, c);
        PutFlag(options, 6, c.emphasis);
        PutFlag(options, 7, c.compander);
        uint8_t& audio = r[rec::AAudio];
        PutFlag(audio, 0, c.scrambler);
        PutFlag(audio, 1, c.tailPhase);
        PutBits(audio, 2, 2, c.autoResetType);
        PutFlag(audio, 4, c.tailElimination);
        r[rec::APersonality] = c.personality;
        // Going through ChannelToneText makes a tone field full of 0xFF bytes count as no tone
        // instead of being parsed as text.
        Put16(r + rec::ARxTone, CUfApp::ToneTextToCode(ChannelToneText(c.rxTone)));
        Put16(r + rec::ATxTone, CUfApp::ToneTextToCode(ChannelToneText(c.txTone)));
        r[rec::ASquelch] = c.rxSquelchMode;
        r[rec::ASquelch + 1] = c.monitorSquelchMode;
        r[rec::ASquelch + 2] = c.switchSquelchMode;
        r[rec::ASquelch + 3] = c.forcedMonitorMode;
    }
    Put16(r + rec::GridRow, c.gridRow);
    Put16(r + rec::GpsReply, c.gpsReplyChannel);
    // SaveChannels overwrites this value with one derived from the table position.
    Put16(r + rec::Number, c.number);
}

// Sets the common fields and those of the record's own kind. The fields of the other kind keep
// what the caller left there, which after LoadChannels is the 0xFF of the erased record.
void UnpackChannelRecord(const uint8_t* r, CHANNEL_INFO& c) {
    c.mode = r[rec::Mode];
    LoadTextSlot(reinterpret_cast<uint8_t*>(&c) + offsetof(CHANNEL_INFO, name), 17, r + rec::Name, 32);
    const uint8_t common = r[rec::Common];
    c.power = GetBits(common, 0, 2);
    c.spacing = GetBits(common, 2, 2);
    c.txAdmit = GetBits(common, 4, 2);
    c.rxOnly = GetFlag(common, 6);
    // Undoes the inversion made when packing: a stored 1 means VOX off.
    c.vox = GetFlag(common, 7) == 0 ? 1 : 0;
    c.rxFrequency = HzToFrequency(Get32(r + rec::RxHz));
    c.txFrequency = HzToFrequency(Get32(r + rec::TxHz));
    c.tot = r[rec::Tot];
    c.totPreAlert = r[rec::Tot + 1];
    c.totRekey = r[rec::Tot + 2];
    c.totReset = r[rec::Tot + 3];
    c.gpsReplyChannel = Get16(r + rec::GpsReply);
    c.number = Get16(r + rec::Number);
    if (c.mode == 0) {
        c.txContact = Get16(r + rec::DTxContact);
        c.rxGroupList = Get16(r + rec::DRxGroup);
        const uint8_t colour = r[rec::DColour];
        c.colourCode = GetBits(colour, 0, 4);
        c.privateCallConfirm = GetFlag(colour, 4);
        c.repeaterSlot = GetFlag(colour, 5);
        c.allowInterrupt = GetFlag(colour, 6);
        c.txInterruptible = GetFlag(colour, 7);
        c.incomingTxPermit = r[rec::DTxPermit];
        c.timingPriority = r[rec::DTiming];
        c.emergencySystem = r[rec::DEmergency];
        GetIndications(r[rec::DIndications], c);
        c.scanList = r[rec::DScanList];
        GetOptions(r[rec::DOptions], c);
        c.encryption = GetFlag(r[rec::DEncryption], 0);
        // Provisional: CheckDigitalChannel sets the type again according to the model.
        c.encryptionType = GetBits(r[rec::DEncryption], 1, 2);
        c.privacyKey = r[rec::DKey];
        const uint8_t roam = r[rec::DRoamFlags];
        c.virtualCluster = GetFlag(roam, 0);
        c.roaming = GetFlag(roam, 1);
        c.activeSiteSearch = GetFlag(roam, 2);
        c.tdmaDirect = GetFlag(roam, 3);
        c.vcTxSlot = r[rec::DVcTxSlot];
        c.roamList = r[rec::DRoamList];
        c.siteSearchTimer = r[rec::DSiteTimer];
    } else {
        c.rxSignalSystem = r[rec::ARxSignal];
        c.txSignalSystem = r[rec::ATxSignal];
        c.emergencySystem = r[rec::AEmergency];
        GetIndications(r[rec::AIndications], c);
        c.scanList = r[rec::AScanList];
        const uint8_t options = r[rec::AOptions];
        GetOptions(options, c);
        c.emphasis = GetFlag(options, 6);
        c.compander = GetFlag(options, 7);
        const uint8_t audio = r[rec::AAudio];
        c.scrambler = GetFlag(audio, 0);
        c.tailPhase = GetFlag(audio, 1);
        c.autoResetType = GetBits(audio, 2, 2);
        c.tailElimination = GetFlag(audio, 4);
        c.personality = r[rec::APersonality];
        // The span carries the field's size of six characters, which bounds what the conversion
        // may write.
        CUfApp::ToneCodeToText(Get16(r + rec::ARxTone), std::span<char>(c.rxTone));
        CUfApp::ToneCodeToText(Get16(r + rec::ATxTone), std::span<char>(c.txTone));
        c.rxSquelchMode = r[rec::ASquelch];
        c.monitorSquelchMode = r[rec::ASquelch + 1];
        c.switchSquelchMode = r[rec::ASquelch + 2];
        c.forcedMonitorMode = r[rec::ASquelch + 3];
    }
}

void SetChannelDefaults(CMachineData& data) {
    CHANNEL_INFO& digital = *ChannelRecord(data, 1);
    // Erasing first gives the reserved bytes, which no default sets, the same 0xFF as in a free
    // record.
    std::memset(&digital, 0xFF, sizeof(digital));
    SetChannelCommonDefaults(digital);
    digital.SetName(QStringLiteral("DChannel 1"));
    digital.mode = 0;
    // Equal receive and transmit frequencies make this a simplex channel.
    digital.rxFrequency = g_dMinRxFreq;
    digital.txFrequency = g_dMinRxFreq;
    digital.gpsReplyChannel = 1;
    digital.number = 1;

    CHANNEL_INFO& analog = *ChannelRecord(data, 2);
    std::memset(&analog, 0xFF, sizeof(analog));
    SetChannelCommonDefaults(analog);
    analog.SetName(QStringLiteral("AChannel 1"));
    analog.mode = 1;
    // Placed 25 kHz above the digital channel, so the two defaults do not share a frequency.
    analog.rxFrequency = g_dMinRxFreq + 0.025;
    analog.txFrequency = g_dMinRxFreq + 0.025;
    analog.gpsReplyChannel = 0;
    analog.number = 2;
}

void SetChannelTableDefaults(CMachineData& data) {
    // Erasing comes first because the defaults fill just records 1 and 2. The rest then read
    // number 0xFFFF, which InUse takes as free.
    FillArea(data, CHANNEL_TABLE, 0xFF);
    SetChannelDefaults(data);
    FillArea(data, CHANNEL_MODE_TABLE, 0);
    // The kind table's own coding: 2 marks channel 1 as digital although its record has mode 0.
    SetChannelMode(data, 1, 2);
    SetChannelMode(data, 2, 1);
}

// Makes two passes over the table, because the node for the list is created with the number of
// channels before any of them is written.
bool SaveChannels(CMachineData& data, RECFILE file, int32_t parent) {
    int count = 0;
    for (int n = 1; n <= kMaxChannels; ++n) {
        count += ChannelRecord(data, n)->InUse() ? 1 : 0;
    }
    const int32_t list = CreateChild(file, parent, 1, 0, static_cast<uint16_t>(count));
    if (list == 0) {
        return false;
    }
    // The presence of this file in the program folder forces spacing 0 on all channels saved.
    const bool northAmerica = CBase::FileExists(g_strAppDir + QStringLiteral("/NAmerica.txt"));
    uint16_t id = 0;
    std::array<uint8_t, kChannelRecordSize> record{};
    for (int n = 1; n <= kMaxChannels; ++n) {
        CHANNEL_INFO* c = ChannelRecord(data, n);
        if (!c->InUse()) {
            continue;
        }
        if (northAmerica) {
            // Changes the image and not just the stored copy, so the channel has spacing 0 in the
            // open codeplug too after a save.
            c->spacing = 0;
        }
        PackChannelRecord(*c, record.data());
        // The number comes from the position in the table and not from the channel's own number
        // field, so a record that carries a wrong number is still stored under its place.
        Put16(record.data() + rec::Number, SavedNumber<uint16_t>(static_cast<size_t>(n - 1)));
        // Child ids run on without gaps. With channels 1 and 5 in use the ids are 1 and 2, and the
        // number inside the record tells the load where each belongs.
        if (!WriteChild(file, list, ++id, record)) {
            return false;
        }
    }
    return true;
}

bool SaveChannelBitmap(CMachineData& data, RECFILE file, int32_t parent) {
    std::array<uint8_t, kChannelBitmapSize> bitmap{};
    for (int n = 1; n <= kMaxChannels; ++n) {
        if (ChannelRecord(data, n)->InUse()) {
            // Channel 10 has index 9 and so sets bit 1 of byte 1.
            bitmap[(n - 1) / 8] |= static_cast<uint8_t>(1u << ((n - 1) % 8));
        }
    }
    return WriteChild(file, parent, 2, bitmap);
}

// A failure part way returns with the tables already erased and the earlier records filled in; the
// former content is not restored.
LoadResult LoadChannels(CMachineData& data, RECFILE file) {
    const int32_t list = FindNode(file, {12, 1});
    if (list == 0) {
        SetChannelTableDefaults(data);
        return true;
    }
    // A table the user emptied loads as an empty table.
    FillArea(data, CHANNEL_MODE_TABLE, 0);
    // Needed because the file holds just the channels in use: a channel without a record must read
    // as free.
    FillArea(data, CHANNEL_TABLE, 0xFF);
    std::array<uint8_t, kChannelRecordSize> record{};
    RecordNumbers numbers(1121_txt, kMaxChannels, RepeatedNumber::LaterReplaces);
    for (const int32_t child : RecTreeChildren(file, list, RECTREE_WANT_DATA, kMaxChannels)) {
        if (!ReadExact(file, child, record.data(), kChannelRecordSize)) {
            return false;
        }
        const uint16_t number = Get16(record.data() + rec::Number);
        // Has to pass before the number is used, since ChannelRecord gives null for a number
        // outside the table and the result is dereferenced at once.
        if (!numbers.Take(number)) {
            return numbers.Refusal();
        }
        CHANNEL_INFO& c = *ChannelRecord(data, number);
        std::memset(&c, 0xFF, sizeof(c)); // a later record with the same number replaces the earlier one
        UnpackChannelRecord(record.data(), c);
        // UnpackChannelRecord leaves the grid row out, so it is read here.
        c.gridRow = Get16(record.data() + rec::GridRow);
        if (c.mode == 0) {
            // The raw record goes along because the check needs the stored encryption and slot
            // bytes, not just the unpacked fields.
            CheckDigitalChannel(data, record.data(), c);
        } else {
            CheckAnalogChannel(data, c);
        }
        // Translates the record's coding into that of the kind table: mode 0 becomes 2, anything
        // else 1.
        SetChannelMode(data, number, c.mode == 0 ? 2 : 1);
    }
    // For data versions below 169 the stored rows are replaced by computed ones. This has to wait
    // until all records are in, as the rows follow table order and not the order of the children
    // in the file.
    if (g_nDataVersion < 169) {
        RenumberGridRows(data);
    }
    return true;
}

VORL_CODEPLUG_FAMILY(Channels) {
    // The save step writes the channel list first and the bitmap only when that succeeded, so a
    // failed list ends the step at once.
    RegisterCodeplugFamily(CodeplugStep::Channels, {&SetChannelTableDefaults, &LoadChannels,
                                                    [](CMachineData& data, RECFILE file, int32_t parent) {
                                                        return SaveChannels(data, file, parent) &&
                                                               SaveChannelBitmap(data, file, parent);
                                                    }});
}
