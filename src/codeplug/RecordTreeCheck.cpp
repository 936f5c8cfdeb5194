#include "codeplug/RecordTreeCheck.h"

#include "codeplug/RecordTree.h"
#include "common/LittleEndian.h"

#include <unordered_set>

bool RecTreeStructureIsSound(const std::vector<uint8_t>& bytes) {
    const uint64_t size = bytes.size();
    if (size < static_cast<uint64_t>(kRecTreeHeaderSize)) {
        return false;
    }
    std::unordered_set<uint32_t> seen;
    std::vector<uint32_t> pending{0}; // the root
    while (!pending.empty()) {
        const uint32_t offset = pending.back();
        pending.pop_back();
        if (!seen.insert(offset).second) {
            return false; // a link back into the tree, or two links to one node
        }
        if (offset + uint64_t{kRecTreeHeaderSize} > size) {
            return false;
        }
        const uint8_t* header = bytes.data() + offset;
        const uint64_t dataWords = (uint64_t{le::Get32(header + 4)} + 3) / 4;
        if (offset + uint64_t{kRecTreeHeaderSize} + dataWords * 4 > size) {
            return false;
        }
        for (const uint32_t link : {le::Get32(header + 12), le::Get32(header + 16)}) {
            if (link != 0) {
                pending.push_back(link);
            }
        }
    }
    return true;
}
