/*
 * Keeps the personality table in the image as one byte per value and stores it as a list of
 * 32-byte records with the small values packed into bits. An inUse of 0 marks an existing record,
 * and the 0xFF fill that starts both defaults and load marks the rest as free. The saver writes
 * only existing records, each with its table number, and the loader uses that number to put it
 * back in its slot. g_nSubTypeLow decides which signalling fields get defaults and whether the
 * receive signalling type is stored.
 */
#include "codeplug/areas/Personalities.h"

#include "codeplug/CodeplugFamilies.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/AreaKit.h"

using namespace areakit;

namespace {

constexpr auto Personality = TableRecord<PERSONALITY_INFO, PERSONALITY_TABLE>;

} // namespace

void SetPersonalityDefaults(CMachineData& d) {
    std::memset(d.Area(PERSONALITY_TABLE), 0xFF, PERSONALITY_TABLE.size);
    PERSONALITY_INFO* p = Personality(d, 0);
    std::memset(p->decodeDefinition, 0, sizeof p->decodeDefinition);
    p->inUse = 0;
    p->personalityNumber = 1;
    // Subtype 2 gets defaults for the code, call and authorization fields. For the others only the
    // receive signalling type is set, and those fields stay 0xFF.
    if (g_nSubTypeLow == 2) {
        p->onlineCodeMode = 0;
        p->onlineCodeEncodeType = 0;
        p->onlineCodeTelegram = 1;
        p->offlineCodeTelegram = 0;
        std::memset(p->callType, 0, sizeof p->callType);
        std::memset(p->callTelegram, 1, sizeof p->callTelegram);
        p->fiveToneDisconnectTelegram = 0;
        p->telephoneDisconnectTelegram = 0;
        p->fiveToneSidetone = 0;
        p->authorization = 0;
        p->authorizationAutoReset = 0;
    } else {
        p->receiveSignallingType = 1; // DTMF
    }
}

bool SavePersonalities(CMachineData& d, RECFILE file, int32_t root) {
    const auto used =
        IndexesWhere(PERSONALITY_TABLE.Count(), [&](size_t i) { return Personality(d, i)->inUse == 0; });
    return WriteListNode(file, root, 7, used, kPersonalityRecordSize, [&](size_t i, uint8_t* r) {
        const PERSONALITY_INFO* p = Personality(d, i);
        PutBits(r[0], 0, 2, p->onlineCodeMode);
        PutBits(r[0], 2, 2, p->onlineCodeEncodeType);
        r[1] = p->onlineCodeTelegram;
        r[2] = p->offlineCodeTelegram;
        // Six pairs of call type and telegram fill bytes 4 to 15: k = 0 goes to 4 and 5, k = 5 to
        // 14 and 15.
        for (int k = 0; k < 6; ++k) {
            PutBits(r[4 + 2 * k], 0, 2, p->callType[k]);
            r[5 + 2 * k] = p->callTelegram[k];
        }
        r[16] = p->fiveToneDisconnectTelegram;
        r[17] = p->telephoneDisconnectTelegram;
        PutFlag(r[18], 0, p->fiveToneSidetone);
        r[19] = SavedNumber(i);
        // The 16 decode flags become two bytes, lowest bit first: j = 10 goes to bit 2 of byte 21.
        // The loader has to undo exactly this order.
        for (int j = 0; j < 16; ++j) {
            PutFlag(r[20 + j / 8], j % 8, p->decodeDefinition[j]);
        }
        PutBits(r[22], 0, 2, p->authorization);
        PutFlag(r[22], 2, p->authorizationAutoReset);
        r[23] = p->personalityNumber;
        r[24] = g_nSubTypeLow == 4 ? p->receiveSignallingType : 0xFF;
    });
}

LoadResult LoadPersonalities(CMachineData& d, RECFILE file) {
    const int32_t node = RecTreeFindPath(file, "/7");
    if (node == 0) {
        SetPersonalityDefaults(d);
        return true;
    }
    // A list without a written personality is an empty table.
    std::memset(d.Area(PERSONALITY_TABLE), 0xFF, PERSONALITY_TABLE.size);
    uint8_t r[kPersonalityRecordSize];
    RecordNumbers numbers(3420_txt, 64);
    for (int32_t child : DataChildren(file, node, PERSONALITY_TABLE.Count())) {
        if (!ReadExact(file, child, r, sizeof r)) {
            return false;
        }
        // Byte 19, not the order in the list, picks the slot, so free slots between personalities
        // survive a save and load. A null result ends the load with the refusal that numbers
        // holds.
        PERSONALITY_INFO* p = PlacedRecord<PERSONALITY_INFO>(d, PERSONALITY_TABLE, numbers, r[19]);
        if (p == nullptr) {
            return numbers.Refusal();
        }
        p->inUse = 0;
        p->onlineCodeMode = GetBits(r[0], 0, 2);
        p->onlineCodeEncodeType = GetBits(r[0], 2, 2);
        p->onlineCodeTelegram = r[1];
        p->offlineCodeTelegram = r[2];
        for (int k = 0; k < 6; ++k) {
            p->callType[k] = GetBits(r[4 + 2 * k], 0, 2);
            p->callTelegram[k] = r[5 + 2 * k];
        }
        p->fiveToneDisconnectTelegram = r[16];
        p->telephoneDisconnectTelegram = r[17];
        p->fiveToneSidetone = GetFlag(r[18], 0);
        for (int j = 0; j < 16; ++j) {
            p->decodeDefinition[j] = GetFlag(r[20 + j / 8], j % 8);
        }
        p->authorization = GetBits(r[22], 0, 2);
        p->authorizationAutoReset = GetFlag(r[22], 2);
        // Taken from the byte that chose the slot, so number and position agree after a load; byte
        // 23 is not read.
        p->personalityNumber = r[19];
        // For other subtypes the field keeps the 0xFF of the fill, matching the 0xFF that the
        // saver writes for them.
        if (g_nSubTypeLow == 4) {
            p->receiveSignallingType = r[24];
        }
    }
    return true;
}

VORL_CODEPLUG_FAMILY(Personalities) {
    RegisterCodeplugFamily(CodeplugStep::Personality,
                           {&SetPersonalityDefaults, &LoadPersonalities, &SavePersonalities});
}
