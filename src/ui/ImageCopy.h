#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// A copy of the codeplug image (g_pMachineData) kept in blocks that every copy shares: a block whose bytes
// have not changed since another copy took it is the same block, and only a changed block is copied anew. So
// the copies of all open pages together cost about one image plus the blocks that were changed while they
// were kept, and taking a copy of an image that did not change copies nothing. The blocks may hold key or
// password bytes: the last copy that lets go of a block wipes it.
class CImageCopy {
public:
    static constexpr size_t kBlockSize = 16 * 1024;

    CImageCopy() = default;
    // The image as it is now; empty when there is no image.
    static CImageCopy OfImage();

    bool Empty() const { return m_blocks.empty(); }
    void Clear() { m_blocks.clear(); }
    // Whether the image bytes [offset, offset + length) are as in the copy; bytes beyond the image count as
    // unchanged.
    bool Matches(size_t offset, size_t length) const;
    // Puts the copy's bytes of [offset, offset + length) back into the image.
    void PutBack(size_t offset, size_t length) const;

    // The bytes all copies hold between them (each shared block counted once).
    static size_t BytesHeld();
    // Wipes and empties copies of image bytes made outside a CImageCopy (they may hold key bytes too).
    static void Wipe(std::vector<std::vector<uint8_t>>& copies);

private:
    struct Block;

    // Calls visit(block bytes, image bytes, length) for each part of the range that lies in one block.
    template <class Visit>
    bool EachPart(size_t offset, size_t length, Visit visit) const;

    std::vector<std::shared_ptr<const Block>> m_blocks;
};
