// The random edits that switch records of the signalling, emergency and alert tables off and on.
#include "RandomEditor.h"

namespace randomedit {

// A table of records switched on and off by a page's enable box.
struct Switchable {
    const char* name;
    const ImageArea* table;
    // Upper end of the numbers that are drawn. It can be lower than the size of the table, so that
    // the same few records come and go often.
    int count;
    bool keepOne;                            // the page keeps the last record in use
    bool (*inUse)(CMachineData&, int);       // record n in use
    void (*switchOn)(CMachineData&, int);    // fills record n as a record in use
    CAreaSet (*removed)(CMachineData&, int); // the rule after record n went away
};

// At is the position of the in-use byte within the record, and 0 there means in use.
template <size_t At>
bool ByteZero(CMachineData& d, const ImageArea& table, int n) {
    return RecordBytes(d, table, n)[At] == 0;
}

// The three emergency tables share one record layout. Making the table a template argument gives
// each its own function without an extra parameter, as the plain function pointer in Switchable
// requires.
template <const ImageArea& Table>
bool EmergencyInUse(CMachineData& d, int n) {
    return At<EMERGENCY_SYSTEM_INFO>(d, Table, n).inUse == 0;
}
void DigitalEmergencyOn(CMachineData& d, int n) {
    auto& s = At<EMERGENCY_SYSTEM_INFO>(d, DIGITAL_EMERGENCY_TABLE, n);
    std::memset(&s, 0xFF, sizeof s);
    // The first group call channel becomes the revert channel, or 0 if there is none. Fields not
    // named here stay 0xFF.
    const std::vector<int> channels = GroupCallChannels(d);
    s.revertChannel = static_cast<uint16_t>(channels.empty() ? 0 : channels.front());
    s.number = static_cast<uint8_t>(n);
    s.inUse = 0;
}
template <const ImageArea& Table>
void AnalogEmergencyOn(CMachineData& d, int n) {
    auto& s = At<EMERGENCY_SYSTEM_INFO>(d, Table, n);
    std::memset(&s, 0xFF, sizeof s);
    // Unlike the digital system, this one takes the last channel offered, not the first.
    const std::vector<int> channels = AnalogRevertChannels(d);
    s.revertChannel = static_cast<uint16_t>(channels.empty() ? 0 : channels.back());
    s.emergencyTelegram = static_cast<uint8_t>(LowestFiveToneTelegram(d));
    s.number = static_cast<uint8_t>(n);
    s.inUse = 0;
}
CAreaSet DigitalEmergencyOff(CMachineData& d, int n) {
    return DigitalEmergencySwitched(d, n);
}
// The rule needs to know which table changed, but the removed pointer carries only the image and
// the record number, so the table is bound here.
template <const ImageArea& Table>
CAreaSet AnalogEmergencyOff(CMachineData& d, int n) {
    return AnalogEmergencySwitched(d, Table, n);
}

// This and the similar one-line functions below put the shared in-use checks into the form that
// the inUse pointer expects.
bool FiveToneSystemOn(CMachineData& d, int n) {
    return FiveToneSystemInUse(d, n);
}
// A signalling system switched on as its page does: the record zeroed, then numbered.
template <class Record, const ImageArea& Table>
void SwitchZeroedSystemOn(CMachineData& d, int n) {
    auto& s = At<Record>(d, Table, n);
    std::memset(&s, 0, sizeof s);
    s.systemNumber = static_cast<uint8_t>(n);
}
// The number and the in-use byte are written after the defaults, so the record ends up in use
// whatever the defaults put there.
void SwitchTwoToneSystemOn(CMachineData& d, int n) {
    auto& s = At<TWO_TONE_SYSTEM_INFO>(d, TWO_TONE_SYSTEM_TABLE, n);
    SetTwoToneSystemRecordDefaults(s, n);
    s.systemNumber = static_cast<uint8_t>(n);
    s.inUse = 0;
}
void SwitchSequenceOn(CMachineData& d, int n) {
    auto& s = At<FIVE_TONE_ENCODE_SEQ_INFO>(d, FIVE_TONE_ENCODE_SEQ_TABLE, n);
    std::memset(&s, 0xFF, sizeof s);
    s.codeSequence[0] = 0;
    s.signallingType = 0;
    // The index can be negative when no system is in use. Without the max, -1 would be stored as
    // 255.
    s.fiveToneSystem = static_cast<uint8_t>(std::max(0, LowestFiveToneSystemIndex(d)));
    s.inUse = 0;
}
// The new telegram points at the lowest sequence and the lowest DTMF system, so that it names
// records in use where there are some.
void SwitchTelegramOn(CMachineData& d, int n) {
    auto& t = At<FIVE_TONE_ENCODE_TEL_INFO>(d, FIVE_TONE_ENCODE_TEL_SETTINGS, n);
    std::memset(&t, 0, sizeof t);
    t.sequence[0] = static_cast<uint8_t>(LowestFiveToneSequence(d));
    t.telephoneSystem = static_cast<uint8_t>(LowestDtmfSystem(d));
}
// Zeroing the record also sets inUse to 0, which the table below tests as in use.
void SwitchAutoAckOn(CMachineData& d, int n) {
    auto& a = At<FIVE_TONE_AUTO_ACK_INFO>(d, FIVE_TONE_AUTO_ACK_TABLE, n);
    std::memset(&a, 0, sizeof a);
    a.answerTelegram = static_cast<uint8_t>(LowestFiveToneTelegram(d));
}
void SwitchPersonalityOn(CMachineData& d, int n) {
    auto& p = At<PERSONALITY_INFO>(d, PERSONALITY_TABLE, n);
    std::memset(&p, 0, sizeof p);
    const auto lowest = static_cast<uint8_t>(LowestFiveToneTelegram(d));
    p.onlineCodeTelegram = lowest;
    // Not only the first call telegram but the whole array is filled, as a zero left in it would
    // not be the lowest telegram in use.
    std::fill(std::begin(p.callTelegram), std::end(p.callTelegram), lowest);
    p.personalityNumber = static_cast<uint8_t>(n);
}
void SwitchMdcStatusOn(CMachineData& d, int n) {
    auto& s = At<MDC_STATUS_INFO>(d, MDC_STATUS_TABLE, n);
    std::memset(&s, 0, sizeof s);
    // The system is looked up, since the zero left by memset need not name a system in use.
    s.mdcSystem = static_cast<uint8_t>(LowestMdcSystem(d));
    s.statusNumber = static_cast<uint8_t>(n);
}
void SwitchMdcShortOn(CMachineData& d, int n) {
    auto& s = At<MDC_SHORT_MESSAGE_INFO>(d, MDC_SHORT_MESSAGE_TABLE, n);
    std::memset(&s, 0, sizeof s);
    s.mdcSystem = static_cast<uint8_t>(LowestMdcSystem(d));
    s.messageNumber = static_cast<uint8_t>(n);
}
// The record starts as 0xFF bytes, so whatever has to differ is written out: the DTMF system,
// channel 0, the number and the in-use byte.
void SwitchDtmfCallOn(CMachineData& d, int n) {
    auto& c = At<DTMF_CALL_INFO>(d, DTMF_CALL_TABLE, n);
    std::memset(&c, 0xFF, sizeof c);
    c.dtmfSystem = static_cast<uint8_t>(LowestDtmfSystem(d));
    c.transmitChannel = 0;
    c.number = static_cast<uint16_t>(n);
    c.inUse = 0;
}
void SwitchTwoToneContactOn(CMachineData& d, int n) {
    InitTwoToneContact(d, n);
}
void SwitchUserAlertOn(CMachineData& d, int n) {
    // This table has one byte for each tone instead of a record; tone n lies at n - 1, and 0 means
    // on.
    d.Area(USER_ALERT_TONE_TABLE)[n - 1] = 0;
}
// A key has no in-use byte and counts as in use when its record holds its own number. The value
// itself stays 0xFF with the shortest length type.
void SwitchKeyOn(CMachineData& d, int n) {
    PRIVACY_KEY_INFO& k = *KeyRecord(d, n);
    std::memset(&k, 0xFF, sizeof k);
    k.keyNumber = static_cast<uint8_t>(n);
    k.lengthType = 0;
}

// Fixes the table and the byte position at compile time, so that ByteZero fits the inUse pointer.
// The auto-acknowledge row passes the offset of its inUse field.
template <const ImageArea& Table, size_t At>
bool InUseByteZero(CMachineData& d, int n) {
    return ByteZero<At>(d, Table, n);
}
bool FiveToneSequenceOn(CMachineData& d, int n) {
    return FiveToneSequenceInUse(d, n);
}
bool FiveToneTelegramOn(CMachineData& d, int n) {
    return FiveToneTelegramInUse(d, n);
}
bool PersonalityOn(CMachineData& d, int n) {
    return PersonalityInUse(d, n);
}
bool MdcSystemOn(CMachineData& d, int n) {
    return MdcSystemInUse(d, n);
}
bool MdcStatusOn(CMachineData& d, int n) {
    return MdcStatusInUse(d, n);
}
bool MdcShortOn(CMachineData& d, int n) {
    return MdcShortMessageInUse(d, n);
}
bool TwoToneSystemOn(CMachineData& d, int n) {
    return TwoToneSystemInUse(d, n);
}
bool TwoToneContactOn(CMachineData& d, int n) {
    return TwoToneContactInUse(d, n);
}
bool DtmfSystemOn(CMachineData& d, int n) {
    return DtmfSystemInUse(d, n);
}
bool DtmfCallOn(CMachineData& d, int n) {
    return DtmfCallInUse(d, n);
}
bool UserAlertOn(CMachineData& d, int n) {
    return UserAlertInUse(d, n);
}
bool KeyOn(CMachineData& d, int n) {
    return KeyRecord(d, n)->keyNumber == n;
}
// The opposite of SwitchUserAlertOn: off is the value 1, so this table does not go through Erase.
void SwitchUserAlertOff(CMachineData& d, int n) {
    d.Area(USER_ALERT_TONE_TABLE)[n - 1] = 1;
}

// One row for each kind of record, with the fields in the order of Switchable. SwitchOp draws a
// row first and then a number, so a small table is chosen as often as a large one. A row whose
// keepOne is false may lose its last record in use.
const Switchable kSwitchables[] = {
    {"digital emergency system", &DIGITAL_EMERGENCY_TABLE, 32, false, EmergencyInUse<DIGITAL_EMERGENCY_TABLE>,
     DigitalEmergencyOn, DigitalEmergencyOff},
    {"MDC1200 emergency system", &MDC_EMERGENCY_TABLE, 32, false, EmergencyInUse<MDC_EMERGENCY_TABLE>,
     AnalogEmergencyOn<MDC_EMERGENCY_TABLE>, AnalogEmergencyOff<MDC_EMERGENCY_TABLE>},
    {"five-tone emergency system", &FIVE_TONE_EMERGENCY_TABLE, 32, false,
     EmergencyInUse<FIVE_TONE_EMERGENCY_TABLE>, AnalogEmergencyOn<FIVE_TONE_EMERGENCY_TABLE>,
     AnalogEmergencyOff<FIVE_TONE_EMERGENCY_TABLE>},
    {"five-tone system", &FIVE_TONE_SYSTEM_TABLE, kFiveToneSystems, true, FiveToneSystemOn,
     SwitchZeroedSystemOn<FIVE_TONE_SYSTEM_INFO, FIVE_TONE_SYSTEM_TABLE>, FiveToneSystemRemoved},
    {"MDC1200 system", &MDC_SYSTEM_TABLE, kMdcSystems, true, MdcSystemOn,
     SwitchZeroedSystemOn<MDC_SYSTEM_INFO, MDC_SYSTEM_TABLE>, MdcSystemRemoved},
    {"two-tone system", &TWO_TONE_SYSTEM_TABLE, kTwoToneSystems, true, TwoToneSystemOn, SwitchTwoToneSystemOn,
     TwoToneSystemRemoved},
    {"DTMF system", &DTMF_SYSTEM_TABLE, kDtmfSystems, true, DtmfSystemOn,
     SwitchZeroedSystemOn<DTMF_SYSTEM_INFO, DTMF_SYSTEM_TABLE>, DtmfSystemRemoved},
    {"five-tone encode sequence", &FIVE_TONE_ENCODE_SEQ_TABLE, 20, true, FiveToneSequenceOn, SwitchSequenceOn,
     FiveToneSequenceRemoved},
    {"five-tone telegram", &FIVE_TONE_ENCODE_TEL_SETTINGS, 20, true, FiveToneTelegramOn, SwitchTelegramOn,
     FiveToneTelegramRemoved},
    {"five-tone auto-acknowledge", &FIVE_TONE_AUTO_ACK_TABLE, kFiveToneAutoAcks, true,
     InUseByteZero<FIVE_TONE_AUTO_ACK_TABLE, offsetof(FIVE_TONE_AUTO_ACK_INFO, inUse)>, SwitchAutoAckOn,
     FiveToneAutoAckRemoved},
    {"personality template", &PERSONALITY_TABLE, 10, true, PersonalityOn, SwitchPersonalityOn,
     PersonalityRemoved},
    {"MDC1200 status", &MDC_STATUS_TABLE, 10, false, MdcStatusOn, SwitchMdcStatusOn, MdcStatusRemoved},
    {"MDC1200 short message", &MDC_SHORT_MESSAGE_TABLE, 10, false, MdcShortOn, SwitchMdcShortOn,
     MdcShortMessageRemoved},
    {"DTMF call", &DTMF_CALL_TABLE, 20, true, DtmfCallOn, SwitchDtmfCallOn, DtmfCallRemoved},
    {"two-tone contact", &TWO_TONE_CONTACT_TABLE, 20, false, TwoToneContactOn, SwitchTwoToneContactOn,
     TwoToneContactRemoved},
    {"user-defined alert", &USER_ALERT_TONE_TABLE, kUserAlerts, false, UserAlertOn, SwitchUserAlertOn,
     UserAlertRemoved},
    {"privacy key", &PRIVACY_KEY_RECORDS, 20, true, KeyOn, SwitchKeyOn, PrivacyKeyRemoved},
};

// Draws a record and turns it into its opposite state. Switching off follows a fixed order: check
// that the record may go, clear it, then call its rule. The rule has to come last, so that a
// search for a replacement no longer finds record n.
QString SwitchOp(Editor& e) {
    const Switchable& s =
        kSwitchables[static_cast<size_t>(e.Pick(0, static_cast<int>(std::size(kSwitchables)) - 1))];
    const int n = e.Pick(1, s.count);
    if (!s.inUse(e.d, n)) {
        s.switchOn(e.d, n);
        return QStringLiteral("switch %1 %2 on").arg(s.name).arg(n);
    }
    // Counts over the whole table and not just up to s.count, because a record above the drawn
    // range also keeps the table from running empty. With personality templates 5 and 64 in use, 5
    // may still go although draws end at 10.
    if (s.keepOne &&
        e.Count(1, static_cast<int>(s.table->Count()), [&](int k) { return s.inUse(e.d, k); }) < 2) {
        return {};
    }
    if (s.table == &USER_ALERT_TONE_TABLE) {
        SwitchUserAlertOff(e.d, n);
    } else {
        Erase(e.d, *s.table, n);
    }
    // The returned set of changed areas is not used here; only the changes to the image matter.
    s.removed(e.d, n);
    return QStringLiteral("switch %1 %2 off").arg(s.name).arg(n);
}

} // namespace randomedit
