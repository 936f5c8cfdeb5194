/*
 * Tells which two-tone systems and contacts are in use, repairs what still names one that went
 * away, and fills the record of a new contact. Numbers start at 1 and table records at 0. A system
 * has to be marked unused before TwoToneSystemRemoved is called, which otherwise returns without a
 * change; TwoToneContactRemoved makes no such test and skips the contact itself instead.
 */
#include "codeplug/rules/TwoToneRules.h"

#include "codeplug/MachineData.h"
#include "codeplug/areas/TwoTone.h"
#include "codeplug/rules/ChannelRules.h"
#include "codeplug/rules/KeyEntryRules.h"
#include "codeplug/rules/RecordNames.h"

#include <cstring>

namespace tablerules {

namespace {

// No range check is made here or in the contact accessors; the callers test the number first, as 0
// would wrap to a huge record index.
const TWO_TONE_SYSTEM_INFO* System(const CMachineData& d, int system) {
    return d.At<TWO_TONE_SYSTEM_INFO>(TWO_TONE_SYSTEM_TABLE.Record(static_cast<size_t>(system - 1)));
}
TWO_TONE_CONTACT_INFO* TwoToneContact(CMachineData& d, int contact) {
    return d.At<TWO_TONE_CONTACT_INFO>(TWO_TONE_CONTACT_TABLE.Record(static_cast<size_t>(contact - 1)));
}
const TWO_TONE_CONTACT_INFO* TwoToneContact(const CMachineData& d, int contact) {
    return d.At<TWO_TONE_CONTACT_INFO>(TWO_TONE_CONTACT_TABLE.Record(static_cast<size_t>(contact - 1)));
}

} // namespace

bool TwoToneSystemInUse(const CMachineData& data, int system) {
    return system >= 1 && system <= kTwoToneSystems && System(data, system)->inUse == 0;
}

int LowestTwoToneSystemInUse(const CMachineData& data) {
    for (int s = 1; s <= kTwoToneSystems; ++s) {
        if (TwoToneSystemInUse(data, s)) {
            return s;
        }
    }
    return 0;
}

bool TwoToneContactInUse(const CMachineData& data, int contact) {
    if (contact < 1 || contact > kTwoToneContacts) {
        return false;
    }
    const uint16_t number = TwoToneContact(data, contact)->number;
    // Any number in range counts, not just the record's own; a record filled with 0xFF reads 65535
    // and is free.
    return number >= 1 && number <= kTwoToneContacts;
}

CAreaSet TwoToneSystemRemoved(CMachineData& data, int system) {
    if (system < 1 || system > kTwoToneSystems || TwoToneSystemInUse(data, system)) {
        return {};
    }
    // Done before looking for a substitute, so that channels are cleared even when no system is
    // left. System 3 is signalling code 16 + 3 = 19.
    CAreaSet channels = ClearSignallingSystemReferences(data, kTwoToneSignallingCodes + system);
    const int lowest = LowestTwoToneSystemInUse(data);
    if (lowest == 0) {
        return channels;
    }
    bool changed = false;
    for (int c = 1; c <= kTwoToneContacts; ++c) {
        TWO_TONE_CONTACT_INFO* contact = TwoToneContact(data, c);
        if (TwoToneContactInUse(data, c) && contact->system == system) {
            contact->system = static_cast<uint8_t>(lowest);
            changed = true;
        }
    }
    if (changed) {
        channels.Add(TWO_TONE_CONTACT_TABLE);
    }
    return channels;
}

CAreaSet TwoToneContactRemoved(CMachineData& data, int contact) {
    if (contact < 1 || contact > kTwoToneContacts) {
        return {};
    }
    const bool changed = RepointKeyEntries(data, kKeyTwoToneCall, contact, [&] {
        for (int c = 1; c <= kTwoToneContacts; ++c) {
            // The contact being removed may still read as in use at this point, so it must not be
            // chosen as its own replacement.
            if (c != contact && TwoToneContactInUse(data, c)) {
                return c;
            }
        }
        return 0;
    });
    return changed ? CAreaSet{KEY_SETTINGS} : CAreaSet{};
}

CAreaSet InitTwoToneContact(CMachineData& data, int contact) {
    if (contact < 1 || contact > kTwoToneContacts) {
        return {};
    }
    TWO_TONE_CONTACT_INFO* c = TwoToneContact(data, contact);
    // Fields not set below keep 0xFF, so the fill has to come first.
    std::memset(c, 0xFF, sizeof *c);
    recordnames::SetSlotText(c->name, sizeof c->name, QStringLiteral("2Tone Call %1").arg(contact),
                             TextFiller(TWO_TONE_CONTACT_TABLE));
    // Tones are stored in tenths of a hertz: 5000 is 500.0 Hz.
    c->firstTone = 5000;
    c->secondTone = 10000;
    c->callFormat = 0;
    c->callOption = 0;
    const int system = LowestTwoToneSystemInUse(data);
    c->system = static_cast<uint8_t>(system == 0 ? 1 : system);
    // The number is what makes TwoToneContactInUse count the record.
    c->number = static_cast<uint16_t>(contact);
    return {TWO_TONE_CONTACT_TABLE};
}

} // namespace tablerules
