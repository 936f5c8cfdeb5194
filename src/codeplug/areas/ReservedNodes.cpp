// The reserved root children /16 and /22: fixed content written at every save for the radio, never read.
#include "codeplug/CodeplugFamilies.h"
#include "codeplug/MachineData.h"

#include <vector>

namespace {

constexpr uint16_t kNode22DataLength = 448;

// Fills the area in memory before writing it, so its earlier content is lost at each save. A zero
// node or a write shorter than the area makes the save fail.
bool SaveReservedNode16(CMachineData& data, RECFILE file, int32_t root) {
    data.FillArea(RESERVED_NODE16, 0xFF);
    const auto length = static_cast<uint16_t>(RESERVED_NODE16.size);
    const int32_t node = RecTreeCreateNode(file, root, kRecTreeKindChild, 16, length, 0);
    return node != 0 && RecTreeWriteData(file, node, data.Area(RESERVED_NODE16), length) == length;
}

// Puts 448 bytes of 0xFF into child 1 of the node passed in; the machine data is not used.
bool SaveReservedNode22(CMachineData&, RECFILE file, int32_t node22) {
    const std::vector<uint8_t> bytes(kNode22DataLength, 0xFF);
    const int32_t node = RecTreeCreateNode(file, node22, kRecTreeKindChild, 1, kNode22DataLength, 0);
    return node != 0 && RecTreeWriteData(file, node, bytes.data(), kNode22DataLength) == kNode22DataLength;
}

} // namespace

VORL_CODEPLUG_FAMILY(ReservedNodes) {
    // The slots are defaults, load and save; the first two stay null because nothing is read back.
    RegisterCodeplugFamily(CodeplugStep::ReservedNode16, {nullptr, nullptr, &SaveReservedNode16});
    RegisterCodeplugFamily(CodeplugStep::ReservedNode22, {nullptr, nullptr, &SaveReservedNode22});
}
