#include "codeplug/rules/FiveToneRules.h"

#include "codeplug/MachineData.h"
#include "codeplug/areas/FiveTone.h"
#include "codeplug/areas/FiveToneSystems.h"

namespace tablerules {

namespace {
// The signalling type of an encode sequence that sends five-tone codes (the others send telephone digits).
constexpr uint8_t kCodeSequence = 0;
} // namespace

bool FiveToneSystemInUse(const CMachineData& data, int system) {
    return system >= 1 && system <= kFiveToneSystems &&
           data.At<FIVE_TONE_SYSTEM_INFO>(FIVE_TONE_SYSTEM_TABLE.Record(static_cast<size_t>(system - 1)))
                   ->inUse == 0;
}

int LowestFiveToneSystemIndex(const CMachineData& data) {
    for (int s = 1; s <= kFiveToneSystems; ++s) {
        if (FiveToneSystemInUse(data, s)) {
            return s - 1;
        }
    }
    return -1;
}

CAreaSet FiveToneSystemRemoved(CMachineData& data, int system) {
    const int lowest = LowestFiveToneSystemIndex(data);
    if (lowest < 0 || system < 1 || system > kFiveToneSystems) {
        return {};
    }
    const auto removed = static_cast<uint8_t>(system - 1);
    CAreaSet changed;
    for (size_t i = 0; i < FIVE_TONE_DECODE_TABLE.Count(); ++i) {
        auto* d = data.At<FIVE_TONE_DECODE_INFO>(FIVE_TONE_DECODE_TABLE.Record(i));
        if (d->fiveToneSystem == removed) {
            d->fiveToneSystem = static_cast<uint8_t>(lowest);
            changed.Add(FIVE_TONE_DECODE_TABLE);
        }
    }
    for (size_t i = 0; i < FIVE_TONE_ENCODE_SEQ_TABLE.Count(); ++i) {
        auto* s = data.At<FIVE_TONE_ENCODE_SEQ_INFO>(FIVE_TONE_ENCODE_SEQ_TABLE.Record(i));
        if (s->fiveToneSystem == removed && s->signallingType == kCodeSequence) {
            s->fiveToneSystem = static_cast<uint8_t>(lowest);
            changed.Add(FIVE_TONE_ENCODE_SEQ_TABLE);
        }
    }
    return changed;
}

CAreaSet FiveToneAutoAckRemoved(CMachineData& data, int entry) {
    if (entry < 1 || entry > kFiveToneAutoAcks) {
        return {};
    }
    const auto removed = static_cast<uint8_t>(entry);
    CAreaSet changed;
    for (size_t i = 0; i < FIVE_TONE_DECODE_TABLE.Count(); ++i) {
        auto* d = data.At<FIVE_TONE_DECODE_INFO>(FIVE_TONE_DECODE_TABLE.Record(i));
        for (uint8_t* ack : {&d->autoAnswer, &d->callForwardAnswer}) {
            if (*ack == removed) {
                *ack = 0;
                changed.Add(FIVE_TONE_DECODE_TABLE);
            }
        }
    }
    return changed;
}

} // namespace tablerules
