/*
 * Builds a codeplug image with known contents and gives each test a temporary folder, a language
 * file and helpers for running the exchange in both directions. BuildFixture erases the image
 * first and then lets the Set functions place records by number, because each of them writes
 * straight into the image's bytes. A test can export that image, cut the text up with Lines,
 * LineStarting and WithCell, and hand the result to Import, which writes it to a real file before
 * reading it back. Bytes, FirstDifference, ImportedRanges and kExchangeAreas serve to compare
 * images afterwards. The CsvTest constructor also resets two globals, since they would otherwise
 * keep their values from one test to the next.
 */
#pragma once

#include "codeplug/AreaMap.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/RadioInfo.h"
#include "codeplug/exchange/CsvExchange.h"
#include "codeplug/exchange/CsvRecords.h"

#include "support/CodeplugModelScope.h"
#include "support/ImageDifference.h"
#include "support/TempProgramFolder.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

// A small codeplug that fills every section of the exchange file, built in the form an import leaves its
// records in (erased bytes behind names, the fields a channel kind does not carry erased, rows in file
// order), so that an import of its export must give back the same bytes.
namespace csvtest {

using namespace csvrec;

// Every language text the file's head and title lines use, as "T<number>" in a language file of the test.
inline constexpr int kTitleTexts[] = {
    90055, 802,  1656, 1657, 1604, 904,  900,  1102, 1654, 4200, 4256, 4258, 4201, 4223, 4202, 4224, 3203,
    4215,  4227, 4229, 4219, 4220, 4225, 4226, 4228, 4257, 4230, 4231, 4232, 4233, 4234, 4235, 4236, 4237,
    3600,  3814, 3802, 3803, 3804, 4255, 3810, 4259, 4260, 4261, 1665, 1605, 3900, 2052, 3901, 2051, 5235,
    4806,  4807, 4802, 4805, 4812, 4813, 4814, 4815, 4831, 4869, 4800, 4825, 4821, 4819, 4820, 4823, 4822,
    4817,  4804, 4816, 4818, 4808, 4809, 4810, 4811, 4878, 4828, 4803, 4827, 4826, 4824, 4909, 4910, 4912,
    4841,  4842, 4903, 4835, 4832, 4833, 4843, 4850, 4849, 4834, 5421, 4851, 4829, 4830, 4840};

// Each title gets the key 200000 plus its number and a value that names the number, so 1604
// becomes "201604=T1604". A test can then tell from an exported "T1604" which text was looked up,
// whatever the real wording is.
inline QString TestLanguageFile() {
    QString text = QStringLiteral("[language]\n");
    for (int n : kTitleTexts) {
        text += QStringLiteral("%1=T%2\n").arg(200000 + n).arg(n);
    }
    return text;
}

// Numbers count from 1 and records from 0, so number 1 gives the area's first record. Number 0
// must not be passed: the subtraction gives -1, which turns into a huge size_t. The pointer leads
// into the image itself, so writes through it change data.
inline uint8_t* Rec(CMachineData& data, const ImageArea& area, int number) {
    return data.Data() + area.Record(static_cast<size_t>(number - 1));
}

// Pads with the erased filler, as suits records that were set to 0xFF beforehand. Status messages
// and quick texts call SetName themselves because their filler comes from TextFiller for their
// area.
inline void Name(uint8_t* field, const QString& text, size_t units = kNameUnits) {
    SetName(field, units, text, kErasedTextFiller);
}

// Entries are 16 bits wide and lie two bytes apart, so {1, 2, 5, 7} goes to offsets 0, 2, 4 and 6.
// Neither the count nor the rest of the list is written, and the room is not checked: the caller
// stores the count and erases the record first.
inline void Members(uint8_t* list, std::initializer_list<uint16_t> members) {
    size_t i = 0;
    for (uint16_t m : members) {
        Put16(list + 2 * i++, m);
    }
}

// Input for SetChannel. BuildFixture fills it by position, so a field added or moved here shifts
// the values in each of its initialisers.
struct ChannelValues {
    int number;
    bool digital;
    QString name;
    uint32_t rxHz, txHz;
    // Offsets count from the start of the channel record. The pairs are applied in order over the
    // zeros, so the later of two pairs with the same offset wins.
    std::vector<std::pair<size_t, uint8_t>> bytes; // offset, value
    std::vector<std::pair<size_t, uint16_t>> words;
    // Must be set for an analog channel, since SetChannel copies kToneBytes bytes from it without
    // a null check; digital channels leave it null. The copy goes by length, so zero bytes inside
    // the tone are kept.
    const char* rxTone = nullptr; // six bytes
    const char* txTone = nullptr;
};

// The byte fields each kind carries (the others stay erased after an import), and VOX, which the file does
// not carry and the import turns off.
inline const std::vector<size_t> kDigitalBytes = {channel::kPower,
                                                  channel::kVox,
                                                  channel::kRxOnly,
                                                  channel::kColourCode,
                                                  channel::kPrivateCallConfirm,
                                                  channel::kScanList,
                                                  channel::kRepeaterSlot,
                                                  channel::kBeatShift,
                                                  channel::kTalkaround,
                                                  channel::kEmergencyCallIndication,
                                                  channel::kAutoScan,
                                                  channel::kLoneWorker,
                                                  channel::kTalkaroundLock,
                                                  channel::kEmergencyAlarmIndication,
                                                  channel::kTxAdmit,
                                                  channel::kEmergencySystem,
                                                  channel::kEmergencyAlarmAck,
                                                  channel::kTot,
                                                  channel::kTotPreAlert,
                                                  channel::kTotRekey,
                                                  channel::kTotReset,
                                                  channel::kPrivacyKey,
                                                  channel::kSpacing,
                                                  channel::kEncryptionType,
                                                  channel::kEncryption,
                                                  channel::kWhisper,
                                                  channel::kAllowInterrupt,
                                                  channel::kTxInterruptible,
                                                  channel::kIncomingTxPermit,
                                                  channel::kVirtualCluster,
                                                  channel::kVcTxSlot,
                                                  channel::kRoaming,
                                                  channel::kActiveSiteSearch,
                                                  channel::kSiteSearchTimer,
                                                  channel::kRoamList,
                                                  channel::kTdmaDirect,
                                                  channel::kTimingPriority};
// An offset that is not listed here keeps 0xFF in an analog record. When the import starts or
// stops filling a byte for analog channels, this list has to follow, or a round trip no longer
// gives equal bytes.
inline const std::vector<size_t> kAnalogBytes = {channel::kPower,
                                                 channel::kVox,
                                                 channel::kRxOnly,
                                                 channel::kScanList,
                                                 channel::kTailElimination,
                                                 channel::kAutoScan,
                                                 channel::kSpacing,
                                                 channel::kTailPhase,
                                                 channel::kTalkaroundLock,
                                                 channel::kBeatShift,
                                                 channel::kTalkaround,
                                                 channel::kEmphasis,
                                                 channel::kCompander,
                                                 channel::kRxSquelchMode,
                                                 channel::kSwitchSquelchMode,
                                                 channel::kMonitorSquelchMode,
                                                 channel::kTot,
                                                 channel::kTotPreAlert,
                                                 channel::kTotRekey,
                                                 channel::kTotReset,
                                                 channel::kTxAdmit,
                                                 channel::kWhisper,
                                                 channel::kScrambler,
                                                 channel::kAutoResetType,
                                                 channel::kForcedMonitorMode,
                                                 channel::kLoneWorker,
                                                 channel::kEmergencyCallIndication,
                                                 channel::kEmergencyAlarmAck,
                                                 channel::kEmergencyAlarmIndication,
                                                 channel::kRxSignalSystem,
                                                 channel::kTxSignalSystem,
                                                 channel::kEmergencySystem,
                                                 channel::kPersonality};

// A channel: every field its kind carries 0 unless given, the rest erased.
inline void SetChannel(CMachineData& data, const ChannelValues& v, uint16_t gridRow) {
    uint8_t* r = Rec(data, CHANNEL_TABLE, v.number);
    // Erasing comes first, so that a field the channel's kind does not carry is left at 0xFF and
    // nothing of an earlier record at this number remains.
    std::memset(r, 0xFF, CHANNEL_TABLE.recordSize);
    Name(r + channel::kName, v.name);
    // The kind is stored twice with different codes: here 0 is digital and 1 analog, while the
    // mode table at the end of this function takes 2 for digital and 1 for analog.
    r[channel::kMode] = v.digital ? 0 : 1;
    // Frequencies are stored as doubles in MHz: 400012500 Hz becomes 400.0125. The divisor has to
    // stay a floating-point number, as an integer division would cut this to 400.
    PutDouble(r + channel::kRxFrequency, v.rxHz / 1000000.0);
    PutDouble(r + channel::kTxFrequency, v.txHz / 1000000.0);
    // The defaults must be written before v.bytes and v.words are applied, or they would wipe the
    // given values.
    for (size_t offset : v.digital ? kDigitalBytes : kAnalogBytes) {
        r[offset] = 0;
    }
    // Both kinds carry this word, so it is cleared outside the branch; the contact and group list
    // below belong to digital channels and stay 0xFFFF in analog ones.
    Put16(r + channel::kGpsReplyChannel, 0);
    if (v.digital) {
        Put16(r + channel::kTxContact, 0);
        Put16(r + channel::kRxGroupList, 0);
    } else {
        std::memcpy(r + channel::kRxTone, v.rxTone, channel::kToneBytes);
        std::memcpy(r + channel::kTxTone, v.txTone, channel::kToneBytes);
    }
    for (const auto& [offset, value] : v.bytes) {
        r[offset] = value;
    }
    for (const auto& [offset, value] : v.words) {
        Put16(r + offset, value);
    }
    // Written after v.words, so the number and row come from the arguments even if a pair names
    // the same offset. Rows count separately for each kind: digital channels 1 and 5 have rows 1
    // and 2, and so do analog channels 2 and 7.
    Put16(r + channel::kNumber, static_cast<uint16_t>(v.number));
    Put16(r + channel::kGridRow, gridRow);
    // The mode table is a separate area with one entry per channel number. A number without a
    // channel keeps the 0 that BuildFixture fills in.
    data.Data()[CHANNEL_MODE_TABLE.Record(static_cast<size_t>(v.number - 1))] = v.digital ? 2 : 1;
}

// Replaces the whole record, so a test may call it again for a number already in use. An empty
// member list gives a count of 0 and leaves the list erased.
inline void SetZone(CMachineData& data, int number, const QString& name,
                    std::initializer_list<uint16_t> members) {
    uint8_t* z = Rec(data, ZONE_TABLE, number);
    std::memset(z, 0xFF, ZONE_TABLE.recordSize);
    // The flag works upside down: 0 marks a used record, and the erased 0xFF an unused one.
    z[zone::kInUse] = 0;
    Name(z + zone::kName, name);
    Put16(z + zone::kNumber, static_cast<uint16_t>(number));
    Put16(z + zone::kMemberCount, static_cast<uint16_t>(members.size()));
    Members(z + zone::kMembers, members);
}

// Built like a zone, with the flag at 0 for a used record. The members are contact numbers, and
// the fixture lists just contacts that it also sets.
inline void SetGroupList(CMachineData& data, int number, const QString& name,
                         std::initializer_list<uint16_t> members) {
    uint8_t* g = Rec(data, DMR_RX_GROUP_TABLE, number);
    std::memset(g, 0xFF, DMR_RX_GROUP_TABLE.recordSize);
    g[group::kInUse] = 0;
    Name(g + group::kName, name);
    Put16(g + group::kNumber, static_cast<uint16_t>(number));
    Put16(g + group::kMemberCount, static_cast<uint16_t>(members.size()));
    Members(g + group::kMembers, members);
}

// The row is kept outside the record, in a table indexed by contact number: contact 300 in row 3
// stores 3 in that table's entry 300. Setting a contact without its row would leave the two areas
// out of step.
inline void SetContact(CMachineData& data, int number, const QString& name, uint32_t callId, uint8_t type,
                       uint16_t row) {
    uint8_t* c = Rec(data, DMR_CONTACT_TABLE, number);
    std::memset(c, 0xFF, DMR_CONTACT_TABLE.recordSize);
    Name(c + contact::kName, name);
    Put32(c + contact::kCallId, callId);
    c[contact::kCallType] = type;
    Put16(c + contact::kNumber, static_cast<uint16_t>(number));
    Put16(Rec(data, DMR_CONTACT_ORDER, number), row);
}

// A message is spread over four areas that share the same index, and all four are written here. A
// null text leaves nothing but filler in the text record while code, number and row are still set,
// which is how a test gets a message that the export must skip.
inline void SetStatusMessage(CMachineData& data, int number, const QString& text, uint16_t code,
                             uint16_t row) {
    uint8_t* t = Rec(data, DMR_STATUS_MESSAGE_TABLE, number);
    std::memset(t, TextFiller(DMR_STATUS_MESSAGE_TABLE), DMR_STATUS_MESSAGE_TABLE.recordSize);
    SetName(t, status::kTextUnits, text, TextFiller(DMR_STATUS_MESSAGE_TABLE));
    Put16(Rec(data, DMR_STATUS_MESSAGE_CODE, number), code);
    Put16(Rec(data, DMR_STATUS_MESSAGE_NUMBER, number), static_cast<uint16_t>(number));
    Put16(Rec(data, DMR_STATUS_MESSAGE_ORDER, number), row);
}

// The area holds the texts first, two bytes per unit, and a block of one-byte numbers from
// kNumbers on. Position 4 therefore has its text at 3 * kTextUnits * 2 and its number at kNumbers
// + 3. Position and number are separate so that tests can store 0 or 0xFF as the number and expect
// the position in the export.
inline void SetQuickText(CMachineData& data, int position, const QString& text, uint8_t number) {
    uint8_t* table = data.Area(DMR_QUICK_TEXT_TABLE);
    uint8_t* t = table + static_cast<size_t>(position - 1) * quicktext::kTextUnits * 2;
    SetName(t, quicktext::kTextUnits, text, TextFiller(DMR_QUICK_TEXT_TABLE));
    table[quicktext::kNumbers + static_cast<size_t>(position - 1)] = number;
}

inline const QString kLongQuickText = QStringLiteral("0123456789").repeated(7); // 70 characters
inline const QString kLongStatusText = QStringLiteral("Status text of 35 characters, full.");

// The fixture codeplug of an XR410 on band 1 (400..470 MHz), saved by this program (V2.16).
inline void BuildFixture(CMachineData& data) {
    // Everything starts out erased, and areas that need zeros are refilled further down, before
    // their records are set. A changed value in this function changes the export, so golden.csv
    // must then be written anew; CsvExportTest does that when VORL_WRITE_GOLDEN is set.
    std::memset(data.Data(), 0xFF, CMachineData::Size());
    // These values supply the first line of the export, which a test expects as XR410, 400, 470, 1
    // and V2.16 behind the title.
    uint8_t* info = data.Area(RADIO_INFO);
    Name(info + radioinfo::kModel, QStringLiteral("XR410"));
    Put16(info + radioinfo::kBandLow, 400);
    Put16(info + radioinfo::kBandHigh, 470);
    info[radioinfo::kBandNumber] = 1;
    Name(info + radioinfo::kSoftwareVersion, QStringLiteral("V2.16"));

    // Tables the channels refer to: digital emergency system 1, MDC emergency system 2, personality 1,
    // privacy keys at positions 2 and 3, roam list 1, MDC1200 systems 4 and 5 (signalling codes 12 and 13).
    Rec(data, DIGITAL_EMERGENCY_TABLE, 1)[refs::kEmergencyInUse] = 0;
    Rec(data, MDC_EMERGENCY_TABLE, 2)[refs::kEmergencyInUse] = 0;
    Rec(data, PERSONALITY_TABLE, 1)[refs::kPersonalityInUse] = 0;
    // The keys follow a header, so position 3 lies at kPrivacyKeyHeader + 2 * kPrivacyKeyRecord
    // from the area's start. The byte written is the position itself, 2 or 3, in place of the
    // erased 0xFF.
    for (int position : {2, 3}) {
        data.Data()[PRIVACY_KEY_TABLE.offset + refs::kPrivacyKeyHeader +
                    static_cast<size_t>(position - 1) * refs::kPrivacyKeyRecord] =
            static_cast<uint8_t>(position);
    }
    Rec(data, ROAM_LIST_TABLE, 1)[refs::kRoamListInUse] = 0;
    // The last byte of the record is the one that marks a system as present. The signalling code
    // is the system number plus 8, so 4 and 5 match the codes 12 and 13 that channel 2 stores.
    for (int system : {4, 5}) {
        Rec(data, MDC_SYSTEM_TABLE, system)[MDC_SYSTEM_TABLE.recordSize - 1] = 0;
    }

    using namespace channel;
    // Has to come before the SetChannel calls, which write their entries into this table.
    data.FillArea(CHANNEL_MODE_TABLE, 0);
    // Gives nearly all digital bytes a value other than the default 0, and the neighbouring
    // time-out fields the different values 12, 3, 4 and 5, so that swapped columns show up. Its
    // references lead to records that this function sets: contact 1, group list 1, scan list 1,
    // privacy key 2.
    SetChannel(data,
               {1,
                true,
                QStringLiteral("DChannel 1"),
                400012500,
                410012500,
                {{kPower, 1},
                 {kColourCode, 1},
                 {kPrivateCallConfirm, 1},
                 {kScanList, 1},
                 {kRepeaterSlot, 1},
                 {kTalkaround, 1},
                 {kEmergencyCallIndication, 1},
                 {kLoneWorker, 1},
                 {kEmergencyAlarmIndication, 1},
                 {kTxAdmit, 2},
                 {kEmergencySystem, 1},
                 {kEmergencyAlarmAck, 1},
                 {kTot, 12},
                 {kTotPreAlert, 3},
                 {kTotRekey, 4},
                 {kTotReset, 5},
                 {kPrivacyKey, 2},
                 {kSpacing, 2},
                 {kEncryptionType, 1},
                 {kEncryption, 1},
                 {kWhisper, 1},
                 {kAllowInterrupt, 1},
                 {kTxInterruptible, 1},
                 {kIncomingTxPermit, 2},
                 {kVirtualCluster, 1},
                 {kVcTxSlot, 1},
                 {kRoaming, 1},
                 {kActiveSiteSearch, 1},
                 {kSiteSearchTimer, 7},
                 {kRoamList, 1},
                 {kTdmaDirect, 1},
                 {kTimingPriority, 3}},
                {{kTxContact, 1}, {kRxGroupList, 1}, {kGpsReplyChannel, 1}}},
               1);
    // The sparse counterpart: no name, equal frequencies and mostly defaults. The words 512 and
    // 65535 need both of their bytes, so a value cut to 8 bits would be noticed. The export must
    // pass 512 on as stored although the fixture has no such contact.
    SetChannel(data,
               {5,
                true,
                QString(),
                400012500,
                400012500,
                {{kPrivacyKey, 3}, {kRxOnly, 1}},
                {{kTxContact, 512}, {kGpsReplyChannel, 65535}}},
               2);
    // The name uses 16 characters. The first tone spells out its six bytes, ending in 00 FF; the
    // second has five characters and takes the literal's closing zero as the sixth, hence
    // 443032334E00 in the export. Setting channel 2 after 5 does no harm, because records are
    // found by number.
    SetChannel(data,
               {2,
                false,
                QStringLiteral("ABCDEFGHIJKLMNOP"),
                450025000,
                455025000,
                {{kPower, 2},
                 {kRxOnly, 1},
                 {kScanList, 40},
                 {kTailElimination, 1},
                 {kAutoScan, 1},
                 {kSpacing, 1},
                 {kTailPhase, 1},
                 {kTalkaroundLock, 1},
                 {kBeatShift, 1},
                 {kEmphasis, 1},
                 {kCompander, 1},
                 {kRxSquelchMode, 2},
                 {kSwitchSquelchMode, 1},
                 {kMonitorSquelchMode, 3},
                 {kTxAdmit, 1},
                 {kScrambler, 1},
                 {kAutoResetType, 3},
                 {kForcedMonitorMode, 1},
                 {kEmergencyCallIndication, 1},
                 {kEmergencyAlarmIndication, 1},
                 {kRxSignalSystem, 12},
                 {kTxSignalSystem, 13},
                 {kEmergencySystem, 2},
                 {kPersonality, 1}},
                {},
                "67.0\0\xFF",
                "D023N"},
               1);
    // Covers a name outside ASCII, a frequency below the 400 MHz band limit and a byte at its
    // maximum of 255. Both tones begin with a zero byte and are erased behind it, the form of an
    // empty text.
    SetChannel(data,
               {7,
                false,
                QStringLiteral(u"中文信道"),
                136500000,
                136500000,
                {{kTot, 255}},
                {{kGpsReplyChannel, 7}},
                "\0\xFF\xFF\xFF\xFF\xFF",
                "\0\xFF\xFF\xFF\xFF\xFF"},
               2);

    data.FillArea(ZONE_TABLE, 0xFF);
    // The numbers leave gaps, and the zones cover a single member, a missing name and an empty
    // list. Zone 249 is the first one behind the 248 that are exchanged, so its name must not turn
    // up in an export.
    SetZone(data, 1, QStringLiteral("Zone 1"), {1});
    SetZone(data, 3, QString(), {1, 2, 5, 7});
    SetZone(data, 10, QStringLiteral("Empty"), {});
    SetZone(data, 249, QStringLiteral("Not exported"), {2});

    data.FillArea(SCAN_LIST_TABLE, 0xFF);
    uint8_t* s = Rec(data, SCAN_LIST_TABLE, 1);
    Name(s + scan::kName, QStringLiteral("Scan 1"));
    // The flags are mixed between 0 and 1 and the larger values differ from each other, which
    // helps to expose a column read from the wrong offset. kInUse is 0 because that marks a used
    // list.
    const std::pair<size_t, uint8_t> scanBytes[] = {
        {scan::kPriority1Mode, 2},      {scan::kPriority2Mode, 1},
        {scan::kReplyChannelMode, 1},   {scan::kDwellTime, 6},
        {scan::kTalkback, 1},           {scan::kQtScanType, 3},
        {scan::kSignallingScanMode, 3}, {scan::kRescanTime, 8},
        {scan::kDetectionTime, 20},     {scan::kVotingDelay, 4},
        {scan::kChannelIndication, 1},  {scan::kAutoRescanReset, 1},
        {scan::kAutoRescan, 0},         {scan::kScanAfterHangUp, 1},
        {scan::kNuisanceDelete, 0},     {scan::kNuisanceReset, 1},
        {scan::kIndicatorLight, 1},     {scan::kVoting, 0},
        {scan::kEarlySquelch, 1},       {scan::kInUse, 0}};
    for (const auto& [offset, value] : scanBytes) {
        s[offset] = value;
    }
    Put16(s + scan::kPriority1, 5);
    Put16(s + scan::kPriority2, 65535);
    Put16(s + scan::kDesignatedChannel, 7);
    Put16(s + scan::kNumber, 1);
    // This is the plain number of members, 5, whereas the export's third cell shows 6 for the same
    // list. Channel 2 stands in the list twice on purpose of the check that repeated members keep
    // their places.
    Put16(s + scan::kMemberCount, 5);
    Members(s + scan::kMembers, {1, 2, 5, 7, 2});
    // A list with zeroed settings and no members, far from list 1. Analog channel 2 refers to it
    // by its number 40.
    uint8_t* far = Rec(data, SCAN_LIST_TABLE, 40);
    Name(far + scan::kName, QStringLiteral("Far"));
    // Clears the whole span from the first to the last setting, both ends included, and so also
    // bytes between the named fields. The unused byte has to be erased again afterwards, and
    // number, count and flag are set behind the loop so that it cannot overwrite them.
    for (size_t offset = scan::kPriority1Mode; offset <= scan::kEarlySquelch; ++offset) {
        far[offset] = 0;
    }
    far[0x27] = 0xFF; // the byte between the reply mode and the designated channel is not used
    Put16(far + scan::kNumber, 40);
    Put16(far + scan::kMemberCount, 0);
    far[scan::kInUse] = 0;

    data.FillArea(DMR_CONTACT_TABLE, 0xFF);
    data.FillArea(DMR_CONTACT_ORDER, 0xFF);
    // The IDs include 16777215, the largest 24-bit value, and 0xFFFFFFFF, which the export writes
    // as -1. Rows run 1, 2, 3 although the contact numbers jump from 2 to 300.
    SetContact(data, 1, QStringLiteral("Contact 1"), 16777215, 2, 1);
    SetContact(data, 2, QStringLiteral("Contact 2"), 80020900, 1, 2);
    SetContact(data, 300, QStringLiteral("All call"), 0xFFFFFFFF, 4, 3);

    data.FillArea(DMR_RX_GROUP_TABLE, 0xFF);
    SetGroupList(data, 1, QStringLiteral("List 1"), {2});
    SetGroupList(data, 32, QStringLiteral("Last"), {1, 2, 300});

    // Filled with zeros, not 0xFF, and this includes the number bytes at the end, so an unused
    // position has number 0. It must precede the SetQuickText calls.
    data.FillArea(DMR_QUICK_TEXT_TABLE, 0);
    SetQuickText(data, 1, QStringLiteral("Hello"), 1);
    SetQuickText(data, 2, kLongQuickText, 2);

    // The texts rest at 0 while the code, number and order tables rest at 0xFF, so they cannot
    // share one fill.
    data.FillArea(DMR_STATUS_MESSAGE_TABLE, 0);
    for (const ImageArea* area :
         {&DMR_STATUS_MESSAGE_CODE, &DMR_STATUS_MESSAGE_NUMBER, &DMR_STATUS_MESSAGE_ORDER}) {
        data.FillArea(*area, 0xFF);
    }
    // Message 128 is the last one exchanged and 201 lies behind that limit, so it must be missing
    // from an export. Message 5 has the largest 16-bit code.
    SetStatusMessage(data, 1, QStringLiteral("Ready"), 10, 1);
    SetStatusMessage(data, 5, QStringLiteral("On my way"), 65535, 2);
    SetStatusMessage(data, 128, kLongStatusText, 7, 3);
    SetStatusMessage(data, 201, QStringLiteral("Not exported"), 3, 4);
}

// The ranges of the image that an import replaces.
struct Range {
    // Both in bytes, with the offset counted from the start of the image.
    size_t offset, size;
};
// Zones end after 248 records and status messages after 128, while the other areas count whole.
// Zone 249 and status message 201 of the fixture thus lie outside these ranges, which lets a test
// see whether an import left them alone.
inline std::vector<Range> ImportedRanges() {
    std::vector<Range> r = {{CHANNEL_TABLE.offset, CHANNEL_TABLE.size},
                            {CHANNEL_MODE_TABLE.offset, CHANNEL_MODE_TABLE.size},
                            {ZONE_TABLE.offset, 248 * ZONE_TABLE.recordSize},
                            {SCAN_LIST_TABLE.offset, SCAN_LIST_TABLE.size},
                            {DMR_CONTACT_TABLE.offset, DMR_CONTACT_TABLE.size},
                            {DMR_CONTACT_ORDER.offset, DMR_CONTACT_ORDER.size},
                            {DMR_RX_GROUP_TABLE.offset, DMR_RX_GROUP_TABLE.size},
                            {DMR_QUICK_TEXT_TABLE.offset, DMR_QUICK_TEXT_TABLE.size}};
    for (const ImageArea* area : {&DMR_STATUS_MESSAGE_TABLE, &DMR_STATUS_MESSAGE_CODE,
                                  &DMR_STATUS_MESSAGE_NUMBER, &DMR_STATUS_MESSAGE_ORDER}) {
        r.push_back({area->offset, 128 * area->recordSize});
    }
    return r;
}

// The whole areas of the exchange (including what the import leaves alone).
inline const ImageArea* const kExchangeAreas[] = {
    &CHANNEL_TABLE,           &CHANNEL_MODE_TABLE,        &ZONE_TABLE,
    &SCAN_LIST_TABLE,         &DMR_CONTACT_TABLE,         &DMR_CONTACT_ORDER,
    &DMR_RX_GROUP_TABLE,      &DMR_QUICK_TEXT_TABLE,      &DMR_STATUS_MESSAGE_TABLE,
    &DMR_STATUS_MESSAGE_CODE, &DMR_STATUS_MESSAGE_NUMBER, &DMR_STATUS_MESSAGE_ORDER};

// Copies the whole image, so the result stays a snapshot when data is changed afterwards.
inline std::vector<uint8_t> Bytes(const CMachineData& data) {
    return {data.Data(), data.Data() + CMachineData::Size()};
}

// The first offset at which two images differ, or -1.
inline long long FirstDifference(const std::vector<uint8_t>& a, const CMachineData& b) {
    // The second image goes in as a bare pointer without a length, so a has to be a full image
    // such as Bytes returns.
    return FirstImageDifference(a, b.Data());
}

// The file's lines (without their CR LF) and back.
inline QStringList Lines(const QString& text) {
    // Empty parts are kept: "a\r\nb\r\n" gives "a", "b" and an empty last item. That item is what
    // lets Join restore the closing CR LF.
    return text.split(QStringLiteral("\r\n"));
}
inline QString Join(const QStringList& lines) {
    return lines.join(QStringLiteral("\r\n"));
}
// Sets cell (from 1) of line (from 1) of a file's text.
inline QString WithCell(const QString& text, int line, int cell, const QString& value) {
    // The line and the cell must exist, as neither index is checked. The empty text behind a
    // line's last TAB counts as a cell and survives the join: cell 2 of "5\tA\t" set to B gives
    // "5\tB\t".
    QStringList lines = Lines(text);
    QStringList cells = lines[line - 1].split(u'\t');
    cells[cell - 1] = value;
    lines[line - 1] = cells.join(u'\t');
    return Join(lines);
}
// The line number (from 1) of the first line that starts with prefix.
inline int LineStarting(const QString& text, const QString& prefix) {
    // The search runs over all sections and stops at the first hit, so a prefix such as "2\t" may
    // need more cells to reach the intended line. A result of 0 means no match; subtracting 1 from
    // it gives no valid index.
    const QStringList lines = Lines(text);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].startsWith(prefix)) {
            return static_cast<int>(i + 1);
        }
    }
    return 0;
}

// GoogleTest makes a new object for each test, so changes to the fixture or the folder do not
// reach the next one. The members are ready before the constructor body runs, which is why it can
// write into the folder and fill the image at once.
class CsvTest : public ::testing::Test {
protected:
    CsvTest() {
        folder.WriteText(QStringLiteral("language(410).sys"), TestLanguageFile());
        BuildFixture(*fixture);
        // These globals outlive the test object, so both are put back to 0 before each test.
        g_bDataModified = 0;
        g_nCsvVersion = 0;
    }

    // Returns the path of the written file. A second call with the default name in the same test
    // uses the same path, so pass another name when both files are needed.
    QString WriteCsv(const QString& text, const QString& name = QStringLiteral("test.csv")) {
        return folder.WriteUtf16(name, text);
    }
    // The target is a parameter, so a test can import into a separate image and compare it with
    // the fixture.
    LoadResult ImportResult(CMachineData& data, const QString& text) {
        return ImportCsvFile(data, WriteCsv(text));
    }
    // 0 for an import that succeeded, else the text that names the failure.
    int Import(CMachineData& data, const QString& text) { return ImportResult(data, text).FailureText(); }

    TempProgramFolder folder;
    // Model name and band limits repeat what BuildFixture writes into the radio info; change them
    // together.
    CodeplugModelScope model{QStringLiteral("XR410"), 4, 4, 1, 400.0, 470.0};
    std::unique_ptr<CMachineData> fixture = std::make_unique<CMachineData>();
};

} // namespace csvtest
