/*
 * Takes snapshots of the codeplug image, compares ranges of the live image with them and restores
 * ranges from them. OfImage fills a copy with reference-counted blocks, reusing the newest block
 * of a place while its bytes still equal the image. Matches and PutBack both walk a range through
 * EachPart, which pairs kept bytes with image bytes. A block adds itself to the shared byte count
 * when made and is wiped when its last owner goes.
 */
#include "ui/ImageCopy.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

struct CImageCopy::Block {
    explicit Block(const uint8_t* from, size_t length) : bytes(from, from + length) { s_held += length; }
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    ~Block() {
        s_held -= bytes.size();
        // A plain memset could be optimised away here, because the memory is freed right after.
        explicit_bzero(bytes.data(), bytes.size());
    }

    std::vector<uint8_t> bytes;
    static inline size_t s_held = 0;
};

namespace {

// Rounded up so that a shorter last block gets a place: 40000 bytes would need 3 blocks, the last
// holding 40000 - 32768 = 7232.
constexpr size_t kBlocks = (CMachineData::Size() + CImageCopy::kBlockSize - 1) / CImageCopy::kBlockSize;

size_t BlockLength(size_t block) {
    return std::min(CImageCopy::kBlockSize, CMachineData::Size() - block * CImageCopy::kBlockSize);
}

} // namespace

CImageCopy CImageCopy::OfImage() {
    // The newest block of each place that a copy still holds; the weak references keep no bytes alive (each
    // block is allocated apart from its reference count).
    static std::vector<std::weak_ptr<const Block>> s_latest(kBlocks);
    CImageCopy copy;
    if (!g_pMachineData) {
        return copy;
    }
    copy.m_blocks.reserve(kBlocks);
    for (size_t b = 0; b < kBlocks; ++b) {
        const uint8_t* image = g_pMachineData->Data() + b * kBlockSize;
        const size_t length = BlockLength(b);
        std::shared_ptr<const Block> block = s_latest[b].lock();
        // lock() gives null once no copy holds the block, so a place that was let go is copied
        // afresh.
        if (!block || std::memcmp(block->bytes.data(), image, length) != 0) {
            block = std::shared_ptr<const Block>(new Block(image, length));
            s_latest[b] = block;
        }
        copy.m_blocks.push_back(std::move(block));
    }
    return copy;
}

template <class Visit>
bool CImageCopy::EachPart(size_t offset, size_t length, Visit visit) const {
    // With nothing to compare, the walk counts as complete: Matches then reports no change and
    // PutBack writes nothing.
    if (m_blocks.empty() || !g_pMachineData || offset >= CMachineData::Size()) {
        return true;
    }
    const size_t end = std::min(offset + length, CMachineData::Size());
    for (size_t at = offset; at < end;) {
        const size_t b = at / kBlockSize;
        const size_t inBlock = at - b * kBlockSize;
        // A part stops at the end of the range or of the block, whichever is nearer: offset 16380
        // with length 10 gives 4 bytes from block 0, then 6 from block 1.
        const size_t part = std::min(end - at, kBlockSize - inBlock);
        if (!visit(m_blocks[b]->bytes.data() + inBlock, g_pMachineData->Data() + at, part)) {
            return false;
        }
        at += part;
    }
    return true;
}

bool CImageCopy::Matches(size_t offset, size_t length) const {
    return EachPart(offset, length, [](const uint8_t* kept, const uint8_t* image, size_t part) {
        return std::memcmp(kept, image, part) == 0;
    });
}

void CImageCopy::PutBack(size_t offset, size_t length) const {
    EachPart(offset, length, [](const uint8_t* kept, uint8_t* image, size_t part) {
        std::memcpy(image, kept, part);
        return true;
    });
}

size_t CImageCopy::BytesHeld() {
    return Block::s_held;
}

void CImageCopy::Wipe(std::vector<std::vector<uint8_t>>& copies) {
    for (auto& copy : copies) {
        if (!copy.empty()) {
            explicit_bzero(copy.data(), copy.size());
        }
    }
    copies.clear();
}
