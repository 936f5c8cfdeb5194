/*
 * Moves the settings blocks of the six MPT systems between the codeplug file and the per-system
 * stores in the image. Most blocks are described by a FixedBlock row, and SaveFixed and LoadFixed
 * do the work for them, so each public save or load function just names its row. The default
 * setters write the single working copy, and a loader that needs defaults builds them there and
 * copies them into the store. The multi-system block is handled separately because it decides the
 * current system, held in g_nMptCurrentSystem, which SwitchMptSystem changes after putting the old
 * system's edits away. The registration at the end ties each step to its functions.
 */
#include "codeplug/areas/MptSystems.h"

#include "codeplug/CodeplugFamilies.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/areas/TrunkRecords.h"

#include <cmath>
#include <cstdio>

using namespace areakit;
using namespace trunk;

namespace {

// What a loader does when a system's node is shorter than its block.
enum class OnShort { Defaults, Stop };

// A fixed-size block of every MPT system, stored byte for byte in one child of the system node.
struct FixedBlock {
    // The area the pages edit. Its size is also the number of bytes stored in the file and copied
    // per system.
    const ImageArea& working;
    // The area with one record per system, addressed by system index 0..5.
    const ImageArea& store;
    // The child id under the system node. It has to stay the same for existing files to be found
    // again.
    uint16_t id;
    // Fills the working copy, not the store; LoadFixed copies the result over.
    void (*setDefaults)(CMachineData&);
    // Applies to a node that is too short. A node that gives no data at all leads to defaults
    // under either setting.
    OnShort onShort;
    void (*beforeSave)(uint8_t* block); // corrects the store block before it is written
    void (*afterLoad)(uint8_t* block);  // corrects a block read from the file
};

// The system index goes straight into the record offset, so callers pass 0..5 only.
uint8_t* StoreBlock(CMachineData& data, const ImageArea& store, int system) {
    return data.Data() + store.Record(static_cast<size_t>(system));
}

// Copies working.size bytes, so a store record must be at least as large as the working area.
void CopyWorkingToStore(CMachineData& data, const ImageArea& working, const ImageArea& store, int system) {
    std::memcpy(StoreBlock(data, store, system), data.Area(working), working.size);
}

// Writes the block under each system node that has a handle. A handle of 0 marks a system that is
// not being saved and is skipped without an error. The bytes come from the stores, so edits still
// in the working copy have to be copied back before this runs.
bool SaveFixed(CMachineData& data, RECFILE file, const FixedBlock& block) {
    for (int i = 0; i < kMptSystemCount; ++i) {
        const int32_t node = data.m_hSystemNode[static_cast<size_t>(i)];
        if (node == 0) {
            continue;
        }
        uint8_t* bytes = StoreBlock(data, block.store, i);
        // The correction changes the store in the image itself, so the image and the file agree
        // afterwards.
        if (block.beforeSave != nullptr) {
            block.beforeSave(bytes);
        }
        if (!WriteChild(file, node, block.id, {bytes, block.working.size})) {
            return false;
        }
    }
    return true;
}

// Fills the store of each of the six systems, enabled or not. When defaults are needed they pass
// through the working copy, which then no longer holds what it held before; the current system's
// store has to be copied back into it after loading.
bool LoadFixed(CMachineData& data, RECFILE file, const FixedBlock& block) {
    for (int i = 0; i < kMptSystemCount; ++i) {
        uint8_t* bytes = StoreBlock(data, block.store, i);
        const int read = ReadNode(file, MptSystemPath(i, block.id), {bytes, block.working.size});
        if (read > 0) {
            if (block.afterLoad != nullptr) {
                block.afterLoad(bytes);
            }
            continue;
        }
        // A negative result is a node shorter than the block. With Stop the whole load fails, and
        // the systems handled before this one keep what was read.
        if (read < 0 && block.onShort == OnShort::Stop) {
            return false;
        }
        // The setter may touch more than its area: SetMptPersonalDefaults also sets
        // g_nMptDialVariant, whichever system is being filled.
        block.setDefaults(data);
        CopyWorkingToStore(data, block.working, block.store, i);
    }
    return true;
}

// Hunting: a system code of 0x8000 or more becomes 0x7FFF, a power threshold above 130 becomes 40.
void RepairHunt(uint8_t* block) {
    // Bytes 24 and 25 are the system code. A block still filled with 0xFF reads 0xFFFF here and
    // becomes 0x7FFF, the same value the defaults use.
    if (Get16(block + 24) >= 0x8000) {
        Put16(block + 24, 0x7FFF);
    }
    // The threshold is stored as dBm + 130, so 130 is 0 dBm and the replacement 40 is -90 dBm.
    if (block[27] > 130) {
        block[27] = 40;
    }
}

// The talk key's two functions are fixed.
void RepairKeys(uint8_t* block) {
    // Bytes 1 and 2 are the short and long press of the talk key; SetMptKeyDefaults uses the same
    // two values.
    block[1] = 3;
    block[2] = 4;
}

using D = OnShort;
// clang-format off
const FixedBlock kControlChannels{MPT_CONTROL_CHANNEL_TABLE, MPT_SYSTEM_CONTROL_CHANNEL_STORE, 2,
                                  &SetMptControlChannelDefaults, D::Stop, nullptr, nullptr};
const FixedBlock kTimers{MPT_TIMER_SETTINGS, MPT_SYSTEM_TIMER_STORE, 4, &SetMptTimerDefaults, D::Defaults,
                         nullptr, nullptr};
const FixedBlock kCounters{MPT_COUNTER_SETTINGS, MPT_SYSTEM_COUNTER_STORE, 5, &SetMptCounterDefaults, D::Defaults,
                           nullptr, nullptr};
// Repaired in both directions, so neither a file nor an edited store can carry an out-of-range
// system code or power threshold past this point.
const FixedBlock kHunt{MPT_HUNT_SETTINGS, MPT_SYSTEM_HUNT_STORE, 8, &SetMptHuntDefaults, D::Defaults,
                       &RepairHunt, &RepairHunt};
// A short node is replaced by defaults, which also puts the dial variant mirror at 1.
const FixedBlock kPersonal{MPT_PERSONAL_SETTINGS, MPT_SYSTEM_PERSONAL_STORE, 13, &SetMptPersonalDefaults,
                           D::Defaults, nullptr, nullptr};
// Its defaults are used only when the node gives no data; a short node ends the load.
const FixedBlock kHuntExtra{MPT_HUNT_EXTRA_SETTINGS, MPT_SYSTEM_HUNT_EXTRA_STORE, 16, &SetMptHuntExtraDefaults,
                            D::Stop, nullptr, nullptr};
const FixedBlock kClusterSlots{MPT_CLUSTER_SLOT_LIST, MPT_SYSTEM_CLUSTER_SLOT_STORE, 18,
                               &SetMptClusterSlotDefaults, D::Stop, nullptr, nullptr};
// The keys are written with the talk key's fixed functions and loaded as stored.
const FixedBlock kKeys{MPT_KEY_SETTINGS, MPT_SYSTEM_KEY_STORE, 19, &SetMptKeyDefaults, D::Stop, &RepairKeys,
                       nullptr};
// clang-format on

constexpr size_t kReservedSmallSize = 12;
// Each of nodes 10 to 12 holds 20 rows of 120 bytes, 2400 bytes a node.
constexpr size_t kReservedRowSize = 120;
constexpr size_t kReservedRows = 20;

} // namespace

// For example, system 0 with id 8 gives "/21/8" and system 3 with id 8 gives "/27/8".
std::string MptSystemPath(int system, int id) {
    char path[32];
    std::snprintf(path, sizeof path, "/%d/%d", MptSystemNodeId(system), id);
    return path;
}

// The range test comes first, so a number outside 0..5 gives false without reading the block. Any
// value other than 0 counts as enabled.
bool IsMptSystemEnabled(const CMachineData& data, int system) {
    return system >= 0 && system < kMptSystemCount &&
           data.Area(MPT_MULTI_SYSTEM_SETTINGS)[kMptSystemEnableOffset + static_cast<size_t>(system)] != 0;
}

void SwitchMptSystem(CMachineData& data, int newSystem) {
    if (newSystem < 0 || newSystem >= kMptSystemCount || newSystem == g_nMptCurrentSystem) {
        return;
    }
    // The order matters: the working copy still belongs to the old system here, so it must be
    // stored before the new system's data overwrites it.
    data.CopyMptSystem(g_nMptCurrentSystem, false);
    g_nMptCurrentSystem = static_cast<uint8_t>(newSystem);
    data.CopyMptSystem(newSystem, true);
}

// Fills the block with 0xFF, then sets the first 16-bit value to 1 and bytes 4 and 10 to 0.
void SetTrunkSpareBlockDefaults(CMachineData& data) {
    data.FillArea(TRUNK_SPARE_BLOCK, 0xFF);
    uint8_t* p = data.Area(TRUNK_SPARE_BLOCK);
    Put16(p, 1);
    p[4] = 0;
    p[10] = 0;
}

// ---- Multi-system block /2/7 ----

void SetMptMultiSystemDefaults(CMachineData& data) {
    uint8_t* p = data.Area(MPT_MULTI_SYSTEM_SETTINGS);
    std::memset(p, 0xFF, kMptCurrentSystemOffset + 1); // the 41 bytes behind it are not set
    // Only system 0 starts with a name and enabled. A name field is 32 bytes, 16 UTF-16
    // characters, so a full name has no terminator.
    for (int i = 0; i < kMptSystemCount; ++i) {
        SetName(p + kMptSystemAliasSize * static_cast<size_t>(i), 16,
                i == 0 ? QStringLiteral("NetWork 1") : QString(), TextFiller(MPT_MULTI_SYSTEM_SETTINGS));
        p[kMptSystemEnableOffset + static_cast<size_t>(i)] = i == 0 ? 1 : 0;
    }
    p[kMptCurrentSystemOffset] = 0;
    // The global repeats the byte in the block; both are set together so that they name the same
    // system.
    g_nMptCurrentSystem = 0;
}

bool SaveMptMultiSystem(CMachineData& data, RECFILE file, int32_t parent) {
    return WriteChild(file, parent, 7, AreaBytes(data, MPT_MULTI_SYSTEM_SETTINGS));
}

LoadResult LoadMptMultiSystem(CMachineData& data, RECFILE file) {
    // A missing node and a short one are treated alike: defaults are set and the load still
    // succeeds.
    if (ReadNode(file, "/2/7", AreaBytes(data, MPT_MULTI_SYSTEM_SETTINGS)) <= 0) {
        SetMptMultiSystemDefaults(data);
        return true;
    }
    // A current system outside the six would address a store that does not exist: such a file starts on
    // system 0.
    uint8_t& current = data.Area(MPT_MULTI_SYSTEM_SETTINGS)[kMptCurrentSystemOffset];
    // This test must precede the enable check, because the value is used below as an index into
    // the enable bytes.
    if (current >= kMptSystemCount) {
        current = 0;
    }
    // Only the systems switched on are saved: a selected system that is switched off would take the pages'
    // edits where no save finds them. The first system switched on is selected instead; a file with none
    // switched on has its selected system switched on.
    if (!IsMptSystemEnabled(data, current)) {
        // With systems 2 and 4 enabled and system 0 selected, the search stops at 2 and system 2
        // becomes current.
        int first = 0;
        while (first < kMptSystemCount && !IsMptSystemEnabled(data, first)) {
            ++first;
        }
        if (first < kMptSystemCount) {
            current = static_cast<uint8_t>(first);
        } else {
            data.Area(MPT_MULTI_SYSTEM_SETTINGS)[kMptSystemEnableOffset + current] = 1;
        }
    }
    // Set only after the repairs, so the global gets a number within 0..5 whose system is enabled.
    g_nMptCurrentSystem = current;
    return true;
}

// ---- Reserved nodes 9 to 12 ----

void ResetMptReservedBlocks(CMachineData& data) {
    // The first 12 bytes are the data of node 9 and become 0; the rest, the rows of nodes 10 to
    // 12, becomes 0xFF.
    uint8_t* p = data.Area(MPT_RESERVED);
    std::memset(p, 0, kReservedSmallSize);
    std::memset(p + kReservedSmallSize, 0xFF, MPT_RESERVED.size - kReservedSmallSize);
}

// Unlike the fixed-block savers, this takes the node of one system and writes only there, so it
// has to be called once per system.
bool SaveMptReservedBlocks(CMachineData& data, RECFILE file, int32_t systemNode) {
    // Resetting first means the nodes get the same contents whatever the area held before.
    ResetMptReservedBlocks(data);
    const uint8_t* p = data.Area(MPT_RESERVED);
    if (!WriteChild(file, systemNode, 9, {p, kReservedSmallSize})) {
        return false;
    }
    // The pointer runs on through the three nodes without going back, so node 11 starts at byte 12
    // + 2400 = 2412 of the area and 7212 bytes are read in total.
    const uint8_t* rows = p + kReservedSmallSize;
    for (uint16_t id = 10; id <= 12; ++id) {
        const int32_t node = RecTreeCreateNode(file, systemNode, kRecTreeKindChild, id, 0, kReservedRows);
        if (node == 0) {
            return false;
        }
        for (size_t r = 0; r < kReservedRows; ++r) {
            if (!WriteChild(file, node, static_cast<uint16_t>(r + 1), {rows, kReservedRowSize})) {
                return false;
            }
            rows += kReservedRowSize;
        }
    }
    return true;
}

// ---- Fixed blocks ----

void SetMptControlChannelDefaults(CMachineData& data) {
    // One entry is filled in, channel 1 with kind 0. The others keep channel 0xFFFF, which is not
    // below 1024 and so is not shown.
    data.FillArea(MPT_CONTROL_CHANNEL_TABLE, 0xFF);
    uint8_t* p = data.Area(MPT_CONTROL_CHANNEL_TABLE);
    Put16(p, 1);
    p[2] = 0;
}
bool SaveMptControlChannels(CMachineData& data, RECFILE file, int32_t) {
    return SaveFixed(data, file, kControlChannels);
}
LoadResult LoadMptControlChannels(CMachineData& data, RECFILE file) {
    return LoadFixed(data, file, kControlChannels);
}

void SetMptTimerDefaults(CMachineData& data) {
    // The order is that of MPT_TIMER_INFO: ten timers, the two list indexes, then four reserved
    // bytes.
    static constexpr uint8_t kDefaults[16] = {50, 20, 7,  5,  60,   60,   2,    5,
                                              60, 2,  60, 60, 0xFF, 0xFF, 0xFF, 0xFF};
    std::memcpy(data.Area(MPT_TIMER_SETTINGS), kDefaults, sizeof kDefaults);
}
bool SaveMptTimers(CMachineData& data, RECFILE file, int32_t) {
    return SaveFixed(data, file, kTimers);
}
LoadResult LoadMptTimers(CMachineData& data, RECFILE file) {
    return LoadFixed(data, file, kTimers);
}

void SetMptCounterDefaults(CMachineData& data) {
    // NC1, NC2, NV, NX1, NX2, NZ1, NZ2, NT, NW, NI, NE, NR, ND1, ND2, NPON, NPOFF
    static constexpr uint8_t kDefaults[16] = {40, 30, 1, 10, 10, 1, 2, 103, 4, 4, 16, 8, 2, 4, 1, 1};
    std::memcpy(data.Area(MPT_COUNTER_SETTINGS), kDefaults, sizeof kDefaults);
}
bool SaveMptCounters(CMachineData& data, RECFILE file, int32_t) {
    return SaveFixed(data, file, kCounters);
}
LoadResult LoadMptCounters(CMachineData& data, RECFILE file) {
    return LoadFixed(data, file, kCounters);
}

void SetMptHuntDefaults(CMachineData& data) {
    data.FillArea(MPT_HUNT_SETTINGS, 0xFF);
    uint8_t* p = data.Area(MPT_HUNT_SETTINGS);
    // The base frequencies follow the radio's band. For the three bands tested, transmit starts
    // 12.5 kHz above the lower edge, and receive lies 10 MHz above transmit; for 400 to 470 MHz
    // that is 400.0125 and 410.0125 MHz. Other bands keep the 348 MHz pair.
    const int lo = BandLow();
    const int hi = BandHigh();
    uint32_t tx = 348012500;
    uint32_t rx = 358012500;
    if (lo == 136 && hi == 174) {
        tx = 136012500;
        rx = 146012500;
    } else if (lo == 400 && hi == 470) {
        tx = 400012500;
        rx = 410012500;
    } else if (lo == 450 && hi == 520) {
        tx = 450012500;
        rx = 460012500;
    }
    Put32(p + 0, tx);
    Put32(p + 4, rx);
    // 0xF0 sets bits 4 to 7 (bandwidth, companding off, scrambling off, emphasis on) and clears
    // spacing, power level and background scan.
    p[8] = 0xF0;
    Put16(p + 12, 1);
    Put16(p + 14, 1023);
    Put16(p + 16, 200);
    p[18] = 20;
    p[19] = 20;
    Put16(p + 20, 200);
    // Stored as contact number - 1, so 0 selects contact 1.
    Put16(p + 22, 0);
    Put16(p + 24, 0x7FFF);
    p[27] = 40;
    Put32(p + 28, 30000);
}
bool SaveMptHunt(CMachineData& data, RECFILE file, int32_t) {
    return SaveFixed(data, file, kHunt);
}
LoadResult LoadMptHunt(CMachineData& data, RECFILE file) {
    return LoadFixed(data, file, kHunt);
}

void SetMptHuntExtraDefaults(CMachineData& data) {
    uint8_t* p = data.Area(MPT_HUNT_EXTRA_SETTINGS);
    p[0] = 1;
    p[1] = 4;
    // bytes 2 to 7 and 18 to 83 are not set
    static constexpr uint8_t kOptions[10] = {0, 0, 0, 0, 120, 0, 0, 3, 18, 5};
    std::memcpy(p + 8, kOptions, sizeof kOptions);
}
bool SaveMptHuntExtra(CMachineData& data, RECFILE file, int32_t) {
    return SaveFixed(data, file, kHuntExtra);
}
LoadResult LoadMptHuntExtra(CMachineData& data, RECFILE file) {
    return LoadFixed(data, file, kHuntExtra);
}

void SetMptPersonalDefaults(CMachineData& data) {
    data.FillArea(MPT_PERSONAL_SETTINGS, 0xFF);
    uint8_t* p = data.Area(MPT_PERSONAL_SETTINGS);
    Put32(p + 0, 2008170);
    p[4] = 1;
    p[5] = 0;
    Put32(p + 8, 2002001201u);
    // Must match the variant in byte 4, which was just set to 1.
    g_nMptDialVariant = 1;
}
bool SaveMptPersonal(CMachineData& data, RECFILE file, int32_t) {
    return SaveFixed(data, file, kPersonal);
}
LoadResult LoadMptPersonal(CMachineData& data, RECFILE file) {
    return LoadFixed(data, file, kPersonal);
}

void SetMptKeyDefaults(CMachineData& data) {
    uint8_t* p = data.Area(MPT_KEY_SETTINGS);
    // In units of 100 ms, so a long press takes 2 seconds.
    p[0] = 20;
    p[1] = 3;
    p[2] = 4;
    std::memset(p + 3, 0, 8); // bytes 11 to 47 are not set
}
bool SaveMptKeys(CMachineData& data, RECFILE file, int32_t) {
    return SaveFixed(data, file, kKeys);
}
LoadResult LoadMptKeys(CMachineData& data, RECFILE file) {
    return LoadFixed(data, file, kKeys);
}

void SetMptClusterSlotDefaults(CMachineData& data) {
    data.FillArea(MPT_CLUSTER_SLOT_LIST, 0xFF);
    data.Area(MPT_CLUSTER_SLOT_LIST)[0] = 1;
}
bool SaveMptClusterSlots(CMachineData& data, RECFILE file, int32_t) {
    return SaveFixed(data, file, kClusterSlots);
}
LoadResult LoadMptClusterSlots(CMachineData& data, RECFILE file) {
    return LoadFixed(data, file, kClusterSlots);
}

// Each entry is given as defaults, load, save. The spare block has defaults only, and the reserved
// blocks have a saver only, since that saver builds its own contents.
VORL_CODEPLUG_FAMILY(MptSystems) {
    RegisterCodeplugFamily(CodeplugStep::TrunkSpareBlock, {&SetTrunkSpareBlockDefaults, nullptr, nullptr});
    RegisterCodeplugFamily(CodeplugStep::MptMultiSystem,
                           {&SetMptMultiSystemDefaults, &LoadMptMultiSystem, &SaveMptMultiSystem});
    RegisterCodeplugFamily(CodeplugStep::MptReservedBlocks, {nullptr, nullptr, &SaveMptReservedBlocks});
    RegisterCodeplugFamily(CodeplugStep::MptControlChannels,
                           {&SetMptControlChannelDefaults, &LoadMptControlChannels, &SaveMptControlChannels});
    RegisterCodeplugFamily(CodeplugStep::MptTimers, {&SetMptTimerDefaults, &LoadMptTimers, &SaveMptTimers});
    RegisterCodeplugFamily(CodeplugStep::MptCounters,
                           {&SetMptCounterDefaults, &LoadMptCounters, &SaveMptCounters});
    RegisterCodeplugFamily(CodeplugStep::MptHunt, {&SetMptHuntDefaults, &LoadMptHunt, &SaveMptHunt});
    RegisterCodeplugFamily(CodeplugStep::MptPersonal,
                           {&SetMptPersonalDefaults, &LoadMptPersonal, &SaveMptPersonal});
    RegisterCodeplugFamily(CodeplugStep::MptHuntExtra,
                           {&SetMptHuntExtraDefaults, &LoadMptHuntExtra, &SaveMptHuntExtra});
    RegisterCodeplugFamily(CodeplugStep::MptClusterSlots,
                           {&SetMptClusterSlotDefaults, &LoadMptClusterSlots, &SaveMptClusterSlots});
    RegisterCodeplugFamily(CodeplugStep::MptKeys, {&SetMptKeyDefaults, &LoadMptKeys, &SaveMptKeys});
}
