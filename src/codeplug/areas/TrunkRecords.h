#pragma once

#include "codeplug/AreaMap.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/RecordTree.h"
#include "codeplug/areas/AreaKit.h"
#include "common/LittleEndian.h"

#include <QString>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <vector>

// What the PDT and MPT families share beyond the area kit: the band edges and the pattern of a block stored
// byte for byte in one node.
namespace trunk {

using namespace areakit;

// Band edges of the current model as whole MHz.
inline int BandLow() {
    return static_cast<int>(std::floor(g_dMinRxFreq + 0.00001));
}
inline int BandHigh() {
    return static_cast<int>(std::floor(g_dMaxRxFreq + 0.00001));
}

// A block of the PDT settings stored byte for byte in one node: where it lives, the defaults a missing node
// gives, the repair applied after reading, and the first data version it is read from (older files get the
// defaults; by default every version is read).
struct PdtBlock {
    const ImageArea& area;
    const char* path;
    uint16_t id;
    void (*setDefaults)(CMachineData&);
    void (*repair)(CMachineData&) = nullptr;
    int minVersion = std::numeric_limits<int>::min();
};

inline bool SaveBlock(CMachineData& data, RECFILE file, int32_t parent, const PdtBlock& block) {
    return WriteChild(file, parent, block.id, AreaBytes(data, block.area));
}

// Reads a block: a missing node (or a file older than the block) gives the defaults, a short node fails and
// leaves the block as it was, a block read in full is repaired.
inline bool LoadBlock(CMachineData& data, RECFILE file, const PdtBlock& block) {
    if (g_nDataVersion < block.minVersion) {
        block.setDefaults(data);
        return true;
    }
    const int read = ReadNode(file, block.path, AreaBytes(data, block.area));
    if (read == 0) {
        block.setDefaults(data);
        return true;
    }
    if (read < 0) {
        return false;
    }
    if (block.repair != nullptr) {
        block.repair(data);
    }
    return true;
}

} // namespace trunk
