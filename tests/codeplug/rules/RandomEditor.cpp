/*
 * Reaches table records by number and draws the values that the random edits store in reference
 * fields. Record numbers count from 1 while ImageArea::Record counts from 0, so the accessors
 * subtract one and need a number of at least 1. Ranges gives the candidates for a target, and
 * PickTarget keeps those that the reference check's own tests accept. Erase and WriteValue change
 * raw bytes only, so references to an erased record are left for the caller to clear.
 */
#include "RandomEditor.h"

namespace randomedit {

bool AnyChannel(const CMachineData& d, int n) {
    return IsChannelOfKind(d, n, ChannelKind::Analog) || IsChannelOfKind(d, n, ChannelKind::Digital);
}
bool DigitalChannel(const CMachineData& d, int n) {
    return IsChannelOfKind(d, n, ChannelKind::Digital);
}
DIGITAL_CONTACT_INFO& DmrContact(CMachineData& d, int n) {
    return *d.At<DIGITAL_CONTACT_INFO>(DMR_CONTACT_TABLE.Record(static_cast<size_t>(n - 1)));
}
// A contact in use stores its own number. Erase leaves 0xFFFF there, so contact 9 then compares
// 65535 with 9 and counts as free.
bool DmrContactInUse(CMachineData& d, int n) {
    return DmrContact(d, n).number == n;
}
uint8_t* RecordBytes(CMachineData& d, const ImageArea& table, int n) {
    return d.Data() + table.Record(static_cast<size_t>(n - 1));
}
void Erase(CMachineData& d, const ImageArea& table, int n) {
    std::memset(RecordBytes(d, table, n), 0xFF, table.recordSize);
}
void WriteValue(uint8_t* at, int width, uint32_t value) {
    for (int i = 0; i < width; ++i) {
        // The lowest byte goes first: 0x2001 in two bytes becomes 01 20, and bits beyond the width
        // are dropped.
        at[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

// The raw values a target may take, to pick from.
std::vector<std::pair<uint32_t, uint32_t>> Ranges(RefTarget t) {
    using R = RefTarget;
    switch (t) {
    case R::Channel:
        return {{1, 1024}};
    case R::ZoneMember:
        return {{1, 1024}, {0x2001, 0x2400}};
    case R::Zone:
    case R::RoamList:
        return {{1, 255}};
    case R::ScanList:
        return {{1, 256}};
    case R::DmrContact:
    case R::TwoToneContact:
    case R::DtmfCall:
    case R::MptContact:
        return {{1, 512}};
    case R::DmrGroupList:
    case R::DigitalEmergency:
    case R::AnalogEmergency:
    case R::SignallingSystem:
    case R::PdtGroup:
    case R::MptGroup:
        return {{1, 32}};
    case R::DmrKeyMessage:
        return {{1, 10}, {129, 1152}};
    case R::PrivacyKey:
    case R::FiveToneSequence:
    case R::FiveToneTelegram:
        return {{1, 128}};
    case R::Personality:
        return {{1, 64}};
    case R::UserAlert:
    case R::MdcSystem:
    case R::TwoToneSystem:
    case R::DtmfSystem:
        return {{1, 8}};
    case R::AlarmRingTone:
        return {{0, 15}};
    case R::FiveToneSystemIndex:
        return {{0, 7}};
    case R::FiveToneAutoAck:
        return {{1, 16}};
    case R::MdcKeyMessage:
        return {{1, 64}, {129, 192}};
    case R::PdtContact:
        return {{1, 1024}};
    case R::PdtStatus:
        return {{1, 95}};
    case R::PdtQuickText:
        return {{1, 10}};
    case R::MptContactIndex:
        return {{0, 511}};
    }
    // A target without a case has no candidates, so PickTarget can give it nothing but a none
    // value.
    return {};
}

// A value that names a record of the target that is there (or, sometimes, a none value); false when there is
// none to pick.
bool PickTarget(Editor& e, const ReferenceField& f, uint32_t companion, uint32_t& value) {
    if (f.none[0] != kNoNoneValue && e.Chance(15)) {
        value = f.none[0];
        return true;
    }
    // A view built here also sees what the running operation has already written, unlike the one
    // Refresh made before it.
    const ReferenceView view(e.d);
    // Values the field cannot hold are cut off: a range of 1 to 256 in a one-byte field ends at
    // 255. Four bytes are handled apart because shifting a 32-bit value by 32 is undefined.
    const uint32_t widest = f.at.width >= 4 ? 0xFFFFFFFF : (1u << (8 * f.at.width)) - 1;
    std::vector<uint32_t> found;
    for (const auto& [lo, hi] : Ranges(f.target)) {
        for (uint32_t v = lo; v <= std::min(hi, widest); ++v) {
            if (TargetExists(view, f.target, v) && KindFits(view, f.target, f.kind, v, companion)) {
                found.push_back(v);
            }
        }
    }
    // value is left untouched on failure, so the caller must check the result before storing it.
    if (found.empty()) {
        return false;
    }
    value = found[static_cast<size_t>(e.Pick(0, static_cast<int>(found.size()) - 1))];
    return true;
}

} // namespace randomedit
