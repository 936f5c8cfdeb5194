/*
 * Keeps references valid when a five-tone system, auto-acknowledge entry, encode sequence or
 * telegram goes away. Fields that need a target move to the lowest record still in use, while
 * optional ones become 0. The record should be marked free before its rule is called, since the
 * search for a substitute reads the same inUse bytes. Systems are referenced by 0-based index, the
 * other three by 1-based number, so 0 can mean none only for those.
 */
#include "codeplug/rules/FiveToneRules.h"

#include "codeplug/MachineData.h"
#include "codeplug/areas/Emergency.h"
#include "codeplug/areas/FiveTone.h"
#include "codeplug/areas/FiveToneSystems.h"
#include "codeplug/areas/Personalities.h"
#include "codeplug/rules/ChannelRules.h"
#include "codeplug/rules/KeyEntryRules.h"

namespace tablerules {

namespace {
// The signalling type of an encode sequence that sends five-tone codes (the others send telephone digits).
constexpr uint8_t kCodeSequence = 0;

// Takes the 0-based record index, not the telegram number: telegram 1 is index 0.
FIVE_TONE_ENCODE_TEL_INFO* Telegram(CMachineData& d, size_t index) {
    return d.At<FIVE_TONE_ENCODE_TEL_INFO>(FIVE_TONE_ENCODE_TEL_SETTINGS.Record(index));
}

// Sets a reference that names `removed` to `replacement`; true when it did.
bool Repoint(uint8_t& field, uint8_t removed, uint8_t replacement) {
    // A replacement equal to the removed value counts as no change, so the area is not reported.
    // FiveToneTelegramRemoved relies on this to leave references as they are when there is no
    // substitute.
    if (field != removed || replacement == removed) {
        return false;
    }
    field = replacement;
    return true;
}

} // namespace

bool FiveToneSystemInUse(const CMachineData& data, int system) {
    return system >= 1 && system <= kFiveToneSystems &&
           data.At<FIVE_TONE_SYSTEM_INFO>(FIVE_TONE_SYSTEM_TABLE.Record(static_cast<size_t>(system - 1)))
                   ->inUse == 0;
}

int LowestFiveToneSystemIndex(const CMachineData& data) {
    for (int s = 1; s <= kFiveToneSystems; ++s) {
        if (FiveToneSystemInUse(data, s)) {
            // The result is the index as decode and sequence records store it. Index 0 is a valid
            // system, which is why the failure value is -1.
            return s - 1;
        }
    }
    return -1;
}

CAreaSet FiveToneSystemRemoved(CMachineData& data, int system) {
    // A system still in use could be found as its own substitute, so the rule stops here until it
    // is freed.
    if (system < 1 || system > kFiveToneSystems || FiveToneSystemInUse(data, system)) {
        return {};
    }
    // The channel code is built from the 1-based number, whereas the tables below hold the index:
    // for system 3 the code is kFiveToneSignallingCodes + 3 and the tables hold 2.
    CAreaSet changed = ClearSignallingSystemReferences(data, kFiveToneSignallingCodes + system);
    const int lowest = LowestFiveToneSystemIndex(data);
    if (lowest < 0) {
        return changed;
    }
    // If system 1 went away and systems 2 and 4 are left, removed is 0 and lowest is 1, so a
    // stored 0 becomes 1.
    const auto removed = static_cast<uint8_t>(system - 1);
    for (size_t i = 0; i < FIVE_TONE_DECODE_TABLE.Count(); ++i) {
        auto* d = data.At<FIVE_TONE_DECODE_INFO>(FIVE_TONE_DECODE_TABLE.Record(i));
        if (d->fiveToneSystem == removed) {
            d->fiveToneSystem = static_cast<uint8_t>(lowest);
            changed.Add(FIVE_TONE_DECODE_TABLE);
        }
    }
    for (size_t i = 0; i < FIVE_TONE_ENCODE_SEQ_TABLE.Count(); ++i) {
        auto* s = data.At<FIVE_TONE_ENCODE_SEQ_INFO>(FIVE_TONE_ENCODE_SEQ_TABLE.Record(i));
        // The signalling type must be tested too, because a telephone-digit sequence can hold the
        // same index and has to keep it.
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
        // Both fields hold the entry number itself, with 0 for none, so no substitute is needed
        // and the entry's own state is not consulted.
        for (uint8_t* ack : {&d->autoAnswer, &d->callForwardAnswer}) {
            if (*ack == removed) {
                *ack = 0;
                changed.Add(FIVE_TONE_DECODE_TABLE);
            }
        }
    }
    return changed;
}

bool FiveToneSequenceInUse(const CMachineData& data, int sequence) {
    return sequence >= 1 && sequence <= kFiveToneSequences &&
           data.At<FIVE_TONE_ENCODE_SEQ_INFO>(
                   FIVE_TONE_ENCODE_SEQ_TABLE.Record(static_cast<size_t>(sequence - 1)))
                   ->inUse == 0;
}

int LowestFiveToneSequence(const CMachineData& data) {
    for (int s = 1; s <= kFiveToneSequences; ++s) {
        if (FiveToneSequenceInUse(data, s)) {
            return s;
        }
    }
    return 0;
}

bool FiveToneTelegramInUse(const CMachineData& data, int telegram) {
    return telegram >= 1 && telegram <= kFiveToneTelegrams &&
           data.At<FIVE_TONE_ENCODE_TEL_INFO>(
                   FIVE_TONE_ENCODE_TEL_SETTINGS.Record(static_cast<size_t>(telegram - 1)))
                   ->inUse == 0;
}

int LowestFiveToneTelegram(const CMachineData& data, int except) {
    for (int t = 1; t <= kFiveToneTelegrams; ++t) {
        // Numbers start at 1, so the default except of 0 excludes nothing.
        if (t != except && FiveToneTelegramInUse(data, t)) {
            return t;
        }
    }
    return 0;
}

CAreaSet FiveToneSequenceRemoved(CMachineData& data, int sequence) {
    if (sequence < 1 || sequence > kFiveToneSequences) {
        return {};
    }
    const auto removed = static_cast<uint8_t>(sequence);
    // Nothing here checks that the sequence was freed. If it is still in use and is the lowest,
    // Repoint sees equal values and the first sequences stay as they are.
    const int lowest = LowestFiveToneSequence(data);
    bool changed = false;
    for (size_t i = 0; i < FIVE_TONE_ENCODE_TEL_SETTINGS.Count(); ++i) {
        FIVE_TONE_ENCODE_TEL_INFO* t = Telegram(data, i);
        // Without this test a result of 0 would be written as the first sequence, turning it into
        // none.
        if (lowest > 0) {
            changed |= Repoint(t->sequence[0], removed, static_cast<uint8_t>(lowest));
        }
        // If sequence 5 went away and 2 is the lowest left, a telegram with sequences 5, 5, 9 ends
        // with 2, 0, 9.
        changed |= Repoint(t->sequence[1], removed, 0);
        changed |= Repoint(t->sequence[2], removed, 0);
    }
    return changed ? CAreaSet{FIVE_TONE_ENCODE_TEL_SETTINGS} : CAreaSet{};
}

CAreaSet FiveToneTelegramRemoved(CMachineData& data, int telegram) {
    if (telegram < 1 || telegram > kFiveToneTelegrams) {
        return {};
    }
    const auto removed = static_cast<uint8_t>(telegram);
    const int lowest = LowestFiveToneTelegram(data);
    // With no telegram in use, what would take the lowest one keeps its reference.
    const uint8_t sent = lowest > 0 ? static_cast<uint8_t>(lowest) : removed;
    CAreaSet changed;

    bool personalities = false;
    for (size_t i = 0; i < PERSONALITY_TABLE.Count(); ++i) {
        auto* p = data.At<PERSONALITY_INFO>(PERSONALITY_TABLE.Record(i));
        // The |= operator evaluates its right side even when the flag is already true. A
        // short-circuiting || would skip the remaining fields after the first change.
        personalities |= Repoint(p->onlineCodeTelegram, removed, sent);
        for (uint8_t& call : p->callTelegram) {
            personalities |= Repoint(call, removed, sent);
        }
        // If telegram 7 went away and 3 is the lowest left, a call telegram of 7 becomes 3, but
        // these three fields become 0.
        personalities |= Repoint(p->offlineCodeTelegram, removed, 0);
        personalities |= Repoint(p->fiveToneDisconnectTelegram, removed, 0);
        personalities |= Repoint(p->telephoneDisconnectTelegram, removed, 0);
    }
    if (personalities) {
        changed.Add(PERSONALITY_TABLE);
    }

    // Each table has a flag of its own, so the result names just the tables in which a reference
    // really moved.
    bool emergency = false;
    for (size_t i = 0; i < FIVE_TONE_EMERGENCY_TABLE.Count(); ++i) {
        emergency |=
            Repoint(data.At<EMERGENCY_SYSTEM_INFO>(FIVE_TONE_EMERGENCY_TABLE.Record(i))->emergencyTelegram,
                    removed, sent);
    }
    if (emergency) {
        changed.Add(FIVE_TONE_EMERGENCY_TABLE);
    }

    bool contacts = false;
    for (size_t i = 0; i < FIVE_TONE_CONTACT_TABLE.Count(); ++i) {
        contacts |= Repoint(data.At<FIVE_TONE_CONTACT_INFO>(FIVE_TONE_CONTACT_TABLE.Record(i))->telegram,
                            removed, sent);
    }
    if (contacts) {
        changed.Add(FIVE_TONE_CONTACT_TABLE);
    }

    bool acks = false;
    for (size_t i = 0; i < FIVE_TONE_AUTO_ACK_TABLE.Count(); ++i) {
        acks |= Repoint(data.At<FIVE_TONE_AUTO_ACK_INFO>(FIVE_TONE_AUTO_ACK_TABLE.Record(i))->answerTelegram,
                        removed, sent);
    }
    if (acks) {
        changed.Add(FIVE_TONE_AUTO_ACK_TABLE);
    }

    // Keys differ from the tables above: with no other telegram they are cleared, not left as they
    // are. The search excludes the removed number explicitly, so a key cannot be pointed back at
    // it.
    if (RepointKeyEntries(data, kKeyFiveToneTelegram, telegram,
                          [&] { return LowestFiveToneTelegram(data, telegram); })) {
        changed.Add(KEY_SETTINGS);
    }
    return changed;
}

} // namespace tablerules
