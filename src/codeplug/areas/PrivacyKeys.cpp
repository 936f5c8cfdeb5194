/*
 * Keeps 128 privacy key slots behind a small header in the image and stores them as one block,
 * each slot at a fixed place. A load unpacks the header flags, takes over the slots that hold a
 * key and, if the file offers several key lengths, reduces all keys to the first one. It may also
 * clear the encryption switch of channels. LoadForDriver wraps that load for the registered family
 * and turns a count of cut keys into a notice.
 */
#include "codeplug/areas/PrivacyKeys.h"

#include "codeplug/CodeplugFamilies.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/AreaKit.h"
#include "common/Globals.h"
#include "platform/SecureRandom.h"

#include <random>
#include <vector>

using namespace areakit;

namespace {

// Fields of the channel record that the load of the keys touches.
constexpr size_t kChannelModeOffset = 34;       // 0 digital, 1 analog
constexpr size_t kChannelEncryptionOffset = 83; // 0/1
constexpr size_t kChannelNumberOffset = 116;    // u16, 1..1024

PRIVACY_KEY_HEADER* Header(CMachineData& d) {
    return d.At<PRIVACY_KEY_HEADER>(PRIVACY_KEY_TABLE.offset);
}
PRIVACY_KEY_INFO* Key(CMachineData& d, size_t k) {
    // The image has an 8-byte header before the slots, the stored block only 4 bytes: slot 2
    // starts at 144 here and at 140 in the block.
    return d.At<PRIVACY_KEY_INFO>(PRIVACY_KEY_TABLE.offset + sizeof(PRIVACY_KEY_HEADER) +
                                  k * sizeof(PRIVACY_KEY_INFO));
}
bool HoldsKey(uint8_t number) {
    // Both 0 and the 0xFF of a cleared table count as an empty slot.
    return number >= 1 && number <= kPrivacyKeyCount;
}

// A fresh key value from the operating system's secure random source.
void MakeKeyValue(uint8_t* value) {
    // Only the first five bytes are written. The caller must have filled the record with 0xFF,
    // which marks the bytes beyond the key's length.
    if (!SecureRandom::Fill(std::span<uint8_t>(value, kDefaultKeyBytes))) {
        std::random_device device; // the system's entropy as well, through another door
        for (size_t i = 0; i < kDefaultKeyBytes; ++i) {
            value[i] = static_cast<uint8_t>(device());
        }
    }
}

// A load that cut keys tells so with its success.
LoadResult LoadForDriver(CMachineData& d, RECFILE file) {
    PrivacyKeyLoadReport report;
    if (!LoadPrivacyKeys(d, file, &report)) {
        return false;
    }
    // A conversion that lost nothing counts no key and gives plain success.
    return report.keysCut > 0 ? LoadResult::Noticed(80901_txt) : LoadResult(true);
}

} // namespace

void SetPrivacyKeyDefaults(CMachineData& d) {
    std::memset(d.Area(PRIVACY_KEY_TABLE), 0xFF, PRIVACY_KEY_TABLE.size);
    std::memset(d.Area(PRIVACY_KEY_ORDER), 0xFF, PRIVACY_KEY_ORDER.size);
    PRIVACY_KEY_HEADER* h = Header(d);
    h->encryption = 0;
    const uint8_t flags[5] = {1, 0, 0, 0, 0};
    std::memcpy(h->keyLengthFlags, flags, sizeof flags);
    h->extraFlag = 0;
    PRIVACY_KEY_INFO* k = Key(d, 0);
    k->keyNumber = 1;
    k->lengthType = 0;
    SetName(k->name, 17, u"Key 1", TextFiller(PRIVACY_KEY_TABLE));
    MakeKeyValue(k->value);
    d.Area(PRIVACY_KEY_ORDER)[0] = 1;
}

bool SavePrivacyKeys(CMachineData& d, RECFILE file, int32_t node2) {
    // Slots skipped below keep 0xFF as their key number, which the loader reads as empty.
    std::vector<uint8_t> block(kPrivacyKeyNodeSize, 0xFF);
    const PRIVACY_KEY_HEADER* h = Header(d);
    PutFlag(block[0], 0, h->encryption);
    // Byte 0 holds encryption in bit 0, the five length flags in bits 1 to 5, a constant 1 in bit
    // 6 and the extra flag in bit 7.
    for (int f = 0; f < 5; ++f) {
        PutFlag(block[0], 1 + f, h->keyLengthFlags[f]);
    }
    PutFlag(block[0], 6, 1);
    PutFlag(block[0], 7, h->extraFlag);
    for (size_t k = 0; k < kPrivacyKeyCount; ++k) {
        const PRIVACY_KEY_INFO* key = Key(d, k);
        if (!HoldsKey(key->keyNumber)) {
            continue;
        }
        uint8_t* r = block.data() + 4 + 68 * k;
        r[0] = key->keyNumber;
        r[1] = key->lengthType;
        // Stores 16 of the 17 code units of the name; the last one has no room before the value at
        // 0x24.
        std::memcpy(r + 4, key->name, 32);
        std::memcpy(r + 0x24, key->value, 32);
    }
    return WriteChild(file, node2, 6, {block.data(), kPrivacyKeyNodeSize});
}

bool LoadPrivacyKeys(CMachineData& d, RECFILE file, PrivacyKeyLoadReport* report) {
    // Below data version 176 the file is not consulted and the defaults stand in for its keys.
    if (g_nDataVersion < 176) {
        SetPrivacyKeyDefaults(d);
        return true;
    }
    // The conversion relies on this fill: it copies five value bytes and leaves the other 27 at
    // 0xFF.
    std::memset(d.Area(PRIVACY_KEY_TABLE), 0xFF, PRIVACY_KEY_TABLE.size);
    const int32_t node = RecTreeFindPath(file, "/2/6");
    if (node == 0) {
        SetPrivacyKeyDefaults(d);
        return true;
    }
    std::vector<uint8_t> block(kPrivacyKeyNodeSize);
    if (!ReadExact(file, node, block.data(), kPrivacyKeyNodeSize)) {
        return false;
    }
    PRIVACY_KEY_HEADER* h = Header(d);
    h->encryption = GetFlag(block[0], 0);
    int offered = 0;
    for (int f = 0; f < 5; ++f) {
        h->keyLengthFlags[f] = GetFlag(block[0], 1 + f);
        // Counts the lengths offered: with bits 1 and 2 set the sum is 2 and the keys are
        // converted, with one bit set they are kept whole.
        offered += h->keyLengthFlags[f];
    }
    h->extraFlag = GetFlag(block[0], 7);

    // A file that offers several key lengths is converted to the first one: every key is cut to five bytes.
    const bool convert = offered >= 2;
    if (convert) {
        h->keyLengthFlags[0] = 1;
        std::memset(h->keyLengthFlags + 1, 0, 4);
    }
    int cut = 0;
    for (size_t k = 0; k < kPrivacyKeyCount; ++k) {
        const uint8_t* r = block.data() + 4 + 68 * k;
        if (!HoldsKey(r[0])) {
            continue;
        }
        PRIVACY_KEY_INFO* key = Key(d, k);
        key->keyNumber = r[0];
        LoadName(key->name, 17, r + 4, 32);
        if (convert) {
            key->lengthType = 0;
            std::memcpy(key->value, r + 0x24, kDefaultKeyBytes);
            // A key counts as cut when it had another length type or any byte behind the fifth was
            // in use. A ten-digit key of type 0 with an 0xFF tail is not counted.
            const bool lost = r[1] != 0 || std::any_of(r + 0x24 + kDefaultKeyBytes, r + 0x24 + 32,
                                                       [](uint8_t b) { return b != 0xFF; });
            cut += lost;
        } else {
            key->lengthType = r[1];
            std::memcpy(key->value, r + 0x24, 32);
        }
    }
    // Filled only when a stored block was read; after defaults or a failed read the report keeps
    // the values it came with.
    if (report != nullptr) {
        report->converted = convert;
        report->keysCut = cut;
    }

    if (g_nDataVersion < 169) {
        RenumberRows(
            kPrivacyKeyCount, [&](size_t k) { return HoldsKey(Key(d, k)->keyNumber); },
            [&](size_t k, uint16_t row) { d.Area(PRIVACY_KEY_ORDER)[k] = static_cast<uint8_t>(row); });
    }

    // With radio-wide encryption off, no numbered digital channel may keep its own switch on.
    // Analog records and those numbered outside 1 to 1024, such as 0xFFFF, are left alone.
    if (h->encryption == 0) {
        for (size_t c = 0; c < CHANNEL_TABLE.Count(); ++c) {
            uint8_t* channel = d.Data() + CHANNEL_TABLE.Record(c);
            const uint16_t number = Get16(channel + kChannelNumberOffset);
            if (channel[kChannelModeOffset] == 0 && number >= 1 && number <= 1024) {
                channel[kChannelEncryptionOffset] = 0;
            }
        }
    }
    return true;
}

VORL_CODEPLUG_FAMILY(PrivacyKeys) {
    // Registers the wrapper and not LoadPrivacyKeys itself, whose bool could not carry the notice
    // about cut keys.
    RegisterCodeplugFamily(CodeplugStep::PrivacyKeys,
                           {&SetPrivacyKeyDefaults, &LoadForDriver, &SavePrivacyKeys});
}
