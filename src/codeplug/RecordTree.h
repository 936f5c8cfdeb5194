#pragma once

#include "platform/SafeWrite.h"

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// The record-tree store: the storage form of the codeplug in .dat and .tat files and in the radio. A file is
// a sequence of nodes, each a 24-byte header followed by its data area; headers link the nodes into a tree by
// file offsets. The operations are free functions on an open record-tree file.
//
// Node header (little-endian): +0 u16 id, +2 u16 flags (bit 0: data written), +4 u32 data length, +8 u16 0,
// +10 u16 value, +12 u32 next sibling, +16 u32 first child, +20 u32 0. The data area follows the header and
// takes the data length rounded up to whole 4-byte words.
//
// A node is named by the file offset of its header (its handle). The root lies at offset 0 and is named by
// the handle 20; every operation but the clear treats the handles 1 to 23 as the root. The handle 0 names no
// node and is the failure result of the operations that return handles.

// The open file: the whole file is held in memory; reads and writes act on the bytes at the current position,
// as on a disk file, and a save writes the bytes out at once (CRecFile::SaveAs). The file also remembers the
// last node of every list a creation appended to, so that appending stays cheap on long lists; the bytes
// written are those of a walk to the end of the list.
class CRecFile {
public:
    static constexpr int64_t kMaxSize = 64 * 1024 * 1024; // far above any codeplug; writes beyond it fail

    CRecFile() = default;
    explicit CRecFile(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}

    // The file's bytes read into memory; null when it is no regular file, cannot be read or is larger than
    // kMaxSize.
    static std::unique_ptr<CRecFile> OpenExisting(const QString& path);

    // Writes the bytes to a temporary file in the target's folder and renames it over the target, so that a
    // failed save leaves an existing file whole. The outcome tells why when it was not written.
    SafeWrite::Outcome SaveAs(const QString& path) const;

    int64_t Read(void* buffer, int64_t count);
    int64_t Write(const void* buffer, int64_t count);
    // Appends count zero bytes at the end in one step (the buffer grows geometrically); the position stays.
    // False, changing nothing, when the file would pass kMaxSize.
    bool Grow(int64_t count);
    // origin 0 from the start, 1 from the current position, 2 from the end; 0 on success, -1 on failure.
    int Seek(int64_t offset, int origin);
    int64_t Position() const { return m_pos; }
    int64_t Size() const { return static_cast<int64_t>(m_bytes.size()); }
    void Close();
    bool IsOpen() const { return m_open; }

    const std::vector<uint8_t>& Bytes() const { return m_bytes; }
    std::vector<uint8_t>& Bytes() { return m_bytes; }

    // Remembered list tails: key = anchor offset and creation kind.
    std::unordered_map<uint64_t, uint32_t>& Tails() { return m_tails; }

private:
    std::vector<uint8_t> m_bytes;
    int64_t m_pos = 0;
    bool m_open = true;
    std::unordered_map<uint64_t, uint32_t> m_tails;
};

using RECFILE = CRecFile*;

inline constexpr int kRecTreeRootHandle = 20;
inline constexpr int kRecTreeHeaderSize = 24;
inline constexpr int kRecTreeKindSibling = 4; // append as the last sibling after the anchor
inline constexpr int kRecTreeKindChild = 8;   // append as the last child of the anchor

enum RecTreeSeekOrigin { RECTREE_SEEK_SET = 0, RECTREE_SEEK_CUR = 1, RECTREE_SEEK_END = 2 };

// Walk selection: nodes whose data-written flag is clear (0), set (1), or any node (2).
enum RecTreeWant { RECTREE_WANT_EMPTY = 0, RECTREE_WANT_DATA = 1, RECTREE_WANT_ANY = 2 };

// Start-up hook; keeps no state and returns 0.
int32_t RecTreeInit(int32_t size1, int32_t size2, int32_t size3);

int32_t RecTreeRead(RECFILE file, void* buffer, int32_t count);
int32_t RecTreeWrite(RECFILE file, const void* buffer, int32_t count);
int32_t RecTreeSeek(RECFILE file, int32_t offset, int32_t origin);
void RecTreeClose(RECFILE file);

// The handle of the node named by a path such as "/12/1" ("/" is the root); 0 when not found.
int32_t RecTreeFindPath(RECFILE file, const char* path);
int32_t RecTreeFirstChild(RECFILE file, int32_t node, int32_t want);
int32_t RecTreeNextSibling(RECFILE file, int32_t node, int32_t want);
// The node's data length; -1 on error.
int32_t RecTreeDataLength(RECFILE file, int32_t node);
// Reads or writes min(count, data length) bytes at the start of the node's data; the number moved or -1. A
// write sets the node's data-written flag first.
int32_t RecTreeReadData(RECFILE file, int32_t node, void* buffer, int32_t count);
int32_t RecTreeWriteData(RECFILE file, int32_t node, const void* buffer, int32_t count);
// Zero-fills the node's data and clears its data-written flag; 0 or -1. Never the root.
int32_t RecTreeClearData(RECFILE file, int32_t node);
// Appends a node at the end of the file: with anchor 0 the root of an empty file, else the last child (kind
// 8) or the last sibling (kind 4) of the anchor. The new handle (20 for the root) or 0.
int32_t RecTreeCreateNode(RECFILE file, int32_t anchor, int32_t kind, uint16_t id, uint16_t dataLength,
                          uint16_t value);

// The children of a node whose flag matches want, in link order, at most maxCount: one walk over the list
// that ends at a link back into the list or at a header that cannot be read. List loaders iterate with this,
// so that a corrupt file cannot keep them walking for ever.
std::vector<int32_t> RecTreeChildren(RECFILE file, int32_t parent, int32_t want, size_t maxCount);

// A path from its ids: {12, 1} gives "/12/1".
std::string RecTreePath(std::initializer_list<int> ids);
