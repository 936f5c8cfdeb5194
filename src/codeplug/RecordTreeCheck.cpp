#include "codeplug/RecordTreeCheck.h"

#include "codeplug/RecordTree.h"
#include "common/LittleEndian.h"

#include <algorithm>
#include <unordered_set>

namespace {

// Walks the tree from the root; needed becomes the furthest end a reachable node names (its header, its
// data). False when a node is reached twice.
bool Walk(const std::vector<uint8_t>& bytes, uint64_t& needed) {
    const uint64_t size = bytes.size();
    needed = 0;
    std::unordered_set<uint32_t> seen;
    std::vector<uint32_t> pending{0}; // the root
    while (!pending.empty()) {
        const uint32_t offset = pending.back();
        pending.pop_back();
        if (!seen.insert(offset).second) {
            return false; // a link back into the tree, or two links to one node
        }
        const uint64_t headerEnd = offset + uint64_t{kRecTreeHeaderSize};
        needed = std::max(needed, headerEnd);
        if (headerEnd > size) {
            continue; // its header is past the end: its data and links are unknown
        }
        const uint8_t* header = bytes.data() + offset;
        const uint64_t dataWords = (uint64_t{le::Get32(header + 4)} + 3) / 4;
        needed = std::max(needed, headerEnd + dataWords * 4);
        for (const uint32_t link : {le::Get32(header + 12), le::Get32(header + 16)}) {
            if (link != 0) {
                pending.push_back(link);
            }
        }
    }
    return true;
}

} // namespace

bool RecTreeStructureIsSound(const std::vector<uint8_t>& bytes) {
    uint64_t needed = 0;
    return Walk(bytes, needed) && needed <= bytes.size();
}

uint64_t RecTreeLengthNeeded(const std::vector<uint8_t>& bytes) {
    uint64_t needed = 0;
    if (bytes.empty() || !Walk(bytes, needed) || needed <= bytes.size() ||
        needed > static_cast<uint64_t>(CRecFile::kMaxSize)) {
        return 0;
    }
    return needed;
}
