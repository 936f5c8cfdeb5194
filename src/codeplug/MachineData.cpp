/*
 * Owns the codeplug image as one heap block of kImageSize bytes and works on it at offsets taken
 * from the area map. Channel and contact numbers count from 1 while Record() counts from 0, so
 * lookups subtract 1.
 */
#include "codeplug/MachineData.h"

namespace {

// Low byte first: 0x34 0x12 reads as 0x1234.
uint16_t Read16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

constexpr size_t kChannelTxContact = 0x3C; // u16 TX contact of a channel record
constexpr size_t kContactCallType = 0x28;  // call-type byte of a DMR contact record

} // namespace

CMachineData::CMachineData() : m_image(std::make_unique<uint8_t[]>(kImageSize)) {}

// The block can start uninitialised because memcpy overwrites all of it; the other constructor
// starts from zeros.
CMachineData::CMachineData(CopyImageTag, const CMachineData& other)
    : m_image(std::make_unique_for_overwrite<uint8_t[]>(kImageSize)) {
    std::memcpy(m_image.get(), other.m_image.get(), kImageSize);
}

void CMachineData::SetEmbeddedMessageDefaults() {
    FillArea(EMBEDDED_MESSAGE_SETTINGS, 0xFF);
    // Must follow the fill, which would overwrite these zeros with 0xFF.
    for (size_t i = 0; i < EMBEDDED_MESSAGE_SETTINGS.Count(); ++i) {
        uint8_t* text = Data() + EMBEDDED_MESSAGE_SETTINGS.Record(i);
        text[0] = 0;
        text[1] = 0;
    }
}

uint16_t CMachineData::FindChannelByContactType(uint16_t skip, uint8_t callType) const {
    for (uint16_t n = 1; n <= CHANNEL_TABLE.Count(); ++n) {
        if (n == skip) {
            continue;
        }
        const uint16_t contact = Read16(Data() + CHANNEL_TABLE.Record(n - 1) + kChannelTxContact);
        // Such numbers have no contact record, and 0 would wrap in the subtraction below.
        if (contact < 1 || contact > DMR_CONTACT_TABLE.Count()) {
            continue;
        }
        if (Data()[DMR_CONTACT_TABLE.Record(contact - 1) + kContactCallType] == callType) {
            return n;
        }
    }
    return 0xFFFF;
}

void CMachineData::CopyMptSystem(int system, bool toWorking) {
    if (system < 0 || system >= static_cast<int>(areamap::kMptSystemCount)) {
        return;
    }
    for (const MptBlockPair& pair : kMptSystemBlocks) {
        uint8_t* working = Area(pair.working);
        // The working area's size sets the length both ways, so a store record must hold at least
        // that many bytes.
        uint8_t* store = Data() + pair.store.Record(static_cast<size_t>(system));
        if (toWorking) {
            std::memcpy(working, store, pair.working.size);
        } else {
            std::memcpy(store, working, pair.working.size);
        }
    }
}
