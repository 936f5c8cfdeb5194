#include "codeplug/RecordTree.h"

#include "common/LittleEndian.h"
#include "platform/RegularFile.h"
#include "platform/SafeWrite.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <unordered_set>

// ---- the file ---------------------------------------------------------------------------------------------

std::unique_ptr<CRecFile> CRecFile::OpenExisting(const QString& path) {
    QFile file;
    if (!RegularFile::Open(file, path) || file.size() > kMaxSize) {
        return nullptr;
    }
    // Read straight into the buffer the file keeps: the size the file reports, then whatever a file that grew
    // or reports no size (as files under /proc do) still holds, until its end or the size limit.
    std::vector<uint8_t> bytes(static_cast<size_t>(file.size()));
    size_t filled = 0;
    while (filled < bytes.size()) {
        const qint64 n = file.read(reinterpret_cast<char*>(bytes.data() + filled),
                                   static_cast<qint64>(bytes.size() - filled));
        if (n < 0) {
            return nullptr;
        }
        if (n == 0) {
            break;
        }
        filled += static_cast<size_t>(n);
    }
    bytes.resize(filled);
    char more[4096];
    for (;;) {
        const qint64 n = file.read(more, sizeof more);
        if (n < 0) {
            return nullptr;
        }
        if (n == 0) {
            break;
        }
        if (static_cast<int64_t>(bytes.size()) + n > kMaxSize) {
            return nullptr; // never more than a record file may hold
        }
        bytes.insert(bytes.end(), more, more + n);
    }
    if (file.error() != QFileDevice::NoError) {
        return nullptr;
    }
    return std::make_unique<CRecFile>(std::move(bytes));
}

SafeWrite::Outcome CRecFile::SaveAs(const QString& path) const {
    return SafeWrite::ReplaceFile(path,
                                  QByteArrayView(m_bytes.data(), static_cast<qsizetype>(m_bytes.size())));
}

int64_t CRecFile::Read(void* buffer, int64_t count) {
    if (!m_open || count <= 0 || m_pos >= Size()) {
        return 0;
    }
    const int64_t n = std::min(count, Size() - m_pos);
    std::memcpy(buffer, m_bytes.data() + m_pos, static_cast<size_t>(n));
    m_pos += n;
    return n;
}

int64_t CRecFile::Write(const void* buffer, int64_t count) {
    if (!m_open || count <= 0 || m_pos + count > kMaxSize) {
        return 0;
    }
    if (m_pos + count > Size()) {
        m_bytes.resize(static_cast<size_t>(m_pos + count), 0);
    }
    std::memcpy(m_bytes.data() + m_pos, buffer, static_cast<size_t>(count));
    m_pos += count;
    return count;
}

bool CRecFile::Grow(int64_t count) {
    const int64_t size = Size();
    if (!m_open || count < 0 || size + count > kMaxSize) {
        return false;
    }
    const auto newSize = static_cast<size_t>(size + count);
    if (newSize > m_bytes.capacity()) {
        m_bytes.reserve(std::max(newSize, 2 * m_bytes.capacity()));
    }
    m_bytes.resize(newSize, 0);
    return true;
}

int CRecFile::Seek(int64_t offset, int origin) {
    if (!m_open) {
        return -1;
    }
    int64_t base = 0;
    switch (origin) {
    case RECTREE_SEEK_SET:
        break;
    case RECTREE_SEEK_CUR:
        base = m_pos;
        break;
    case RECTREE_SEEK_END:
        base = Size();
        break;
    default:
        return -1;
    }
    const int64_t target = base + offset;
    if (target < 0 || target > kMaxSize) {
        return -1;
    }
    m_pos = target;
    return 0;
}

void CRecFile::Close() {
    m_open = false;
    m_bytes.clear();
    m_bytes.shrink_to_fit();
    m_tails.clear();
    m_pos = 0;
}

// ---- headers ----------------------------------------------------------------------------------------------

namespace {

struct NodeHeader {
    uint16_t id = 0;
    uint16_t flags = 0;
    uint32_t length = 0;
    uint16_t reserved1 = 0;
    uint16_t value = 0;
    uint32_t next = 0;
    uint32_t child = 0;
    uint32_t reserved2 = 0;
};

using le::Get16;
using le::Get32;
using le::Put16;
using le::Put32;

// The header offset a handle names: the handles 1 to 23 name the root.
uint32_t OffsetOf(int32_t handle) {
    return handle < kRecTreeHeaderSize ? 0u : static_cast<uint32_t>(handle);
}

// The handle of the node at an offset (the root is named 20), or 0 when the offset cannot be a handle.
int32_t HandleOf(uint32_t offset) {
    if (offset < static_cast<uint32_t>(kRecTreeHeaderSize)) {
        return kRecTreeRootHandle;
    }
    return offset > 0x7fffffffu ? 0 : static_cast<int32_t>(offset);
}

bool ReadHeader(RECFILE file, uint32_t offset, NodeHeader& h) {
    uint8_t raw[kRecTreeHeaderSize];
    if (file->Seek(offset, RECTREE_SEEK_SET) != 0 || file->Read(raw, sizeof raw) != sizeof raw) {
        return false;
    }
    h.id = Get16(raw);
    h.flags = Get16(raw + 2);
    h.length = Get32(raw + 4);
    h.reserved1 = Get16(raw + 8);
    h.value = Get16(raw + 10);
    h.next = Get32(raw + 12);
    h.child = Get32(raw + 16);
    h.reserved2 = Get32(raw + 20);
    return true;
}

bool WriteHeader(RECFILE file, uint32_t offset, const NodeHeader& h) {
    uint8_t raw[kRecTreeHeaderSize];
    Put16(raw, h.id);
    Put16(raw + 2, h.flags);
    Put32(raw + 4, h.length);
    Put16(raw + 8, h.reserved1);
    Put16(raw + 10, h.value);
    Put32(raw + 12, h.next);
    Put32(raw + 16, h.child);
    Put32(raw + 20, h.reserved2);
    return file->Seek(offset, RECTREE_SEEK_SET) == 0 && file->Write(raw, sizeof raw) == sizeof raw;
}

// Guards one walk along a list of links against a corrupt file whose links lead back into the list: a node
// already visited ends the walk. Files the program writes link forward only, so a link that leads past every
// node seen so far is only noted; the first link that does not moves the offsets seen into a hash set, so
// that even a crafted file with a long list linked backwards is walked in linear time.
class WalkGuard {
public:
    bool Visit(uint32_t offset) {
        if (!m_set.empty()) {
            return m_set.insert(offset).second;
        }
        if (m_seen.empty() || offset > m_seen.back()) {
            m_seen.push_back(offset); // ascending so far
            return true;
        }
        m_set.reserve(m_seen.size() * 2);
        m_set.insert(m_seen.begin(), m_seen.end());
        m_seen.clear();
        return m_set.insert(offset).second;
    }

private:
    std::vector<uint32_t> m_seen; // while every link led forward
    std::unordered_set<uint32_t> m_set;
};

bool Matches(const NodeHeader& h, int32_t want) {
    return want == RECTREE_WANT_ANY || (h.flags & 1u) == static_cast<uint32_t>(want);
}

// Follows next-sibling links from the node at first and returns the first node matching want, or 0.
int32_t WalkList(RECFILE file, uint32_t first, int32_t want, WalkGuard& guard) {
    uint32_t offset = first;
    while (offset != 0) {
        NodeHeader h;
        if (!guard.Visit(offset) || !ReadHeader(file, offset, h)) {
            return 0;
        }
        if (Matches(h, want)) {
            return HandleOf(offset);
        }
        offset = h.next;
    }
    return 0;
}

bool Usable(RECFILE file) {
    return file != nullptr && file->IsOpen();
}

// The C library's integer reading of a path segment: leading blanks, an optional sign, digits up to the first
// other character; no digits give 0. The id is the number's low 16 bits.
uint16_t SegmentId(const char* p) {
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r') {
        ++p;
    }
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    uint32_t value = 0;
    while (*p >= '0' && *p <= '9') {
        value = value * 10u + static_cast<uint32_t>(*p - '0');
        ++p;
    }
    if (negative) {
        value = 0u - value;
    }
    return static_cast<uint16_t>(value);
}

} // namespace

// ---- operations -------------------------------------------------------------------------------------------

int32_t RecTreeInit(int32_t, int32_t, int32_t) {
    return 0;
}

int32_t RecTreeRead(RECFILE file, void* buffer, int32_t count) {
    if (!Usable(file) || buffer == nullptr || count < 0) {
        return -1;
    }
    return static_cast<int32_t>(file->Read(buffer, count));
}

int32_t RecTreeWrite(RECFILE file, const void* buffer, int32_t count) {
    if (!Usable(file) || buffer == nullptr || count < 0) {
        return -1;
    }
    file->Tails().clear(); // raw bytes may have changed links
    return static_cast<int32_t>(file->Write(buffer, count));
}

int32_t RecTreeSeek(RECFILE file, int32_t offset, int32_t origin) {
    if (!Usable(file)) {
        return -1;
    }
    return file->Seek(offset, origin);
}

void RecTreeClose(RECFILE file) {
    if (file != nullptr) {
        file->Close();
    }
}

int32_t RecTreeFindPath(RECFILE file, const char* path) {
    if (!Usable(file) || path == nullptr || path[0] != '/') {
        return 0;
    }
    NodeHeader current;
    if (!ReadHeader(file, 0, current)) {
        return 0;
    }
    if (std::strcmp(path, "/") == 0) {
        return kRecTreeRootHandle;
    }
    uint32_t currentOffset = 0;
    for (const char* p = path; *p != '\0'; ++p) {
        if (*p != '/') {
            continue;
        }
        const uint16_t wanted = SegmentId(p + 1);
        if (wanted == 0 || current.child == 0) {
            return 0;
        }
        WalkGuard guard;
        uint32_t offset = current.child;
        bool found = false;
        while (offset != 0) {
            NodeHeader h;
            if (!guard.Visit(offset) || !ReadHeader(file, offset, h)) {
                return 0;
            }
            if (h.id == wanted) {
                current = h;
                currentOffset = offset;
                found = true;
                break;
            }
            offset = h.next;
        }
        if (!found) {
            return 0;
        }
    }
    return HandleOf(currentOffset);
}

int32_t RecTreeFirstChild(RECFILE file, int32_t node, int32_t want) {
    NodeHeader h;
    if (!Usable(file) || node <= 0 || !ReadHeader(file, OffsetOf(node), h) || h.child == 0) {
        return 0;
    }
    WalkGuard guard;
    guard.Visit(OffsetOf(node));
    return WalkList(file, h.child, want, guard);
}

int32_t RecTreeNextSibling(RECFILE file, int32_t node, int32_t want) {
    NodeHeader h;
    if (!Usable(file) || node <= 0 || !ReadHeader(file, OffsetOf(node), h) || h.next == 0) {
        return 0;
    }
    WalkGuard guard;
    guard.Visit(OffsetOf(node));
    return WalkList(file, h.next, want, guard);
}

int32_t RecTreeDataLength(RECFILE file, int32_t node) {
    NodeHeader h;
    if (!Usable(file) || node <= 0 || !ReadHeader(file, OffsetOf(node), h)) {
        return -1;
    }
    return h.length > 0x7fffffffu ? -1 : static_cast<int32_t>(h.length);
}

int32_t RecTreeReadData(RECFILE file, int32_t node, void* buffer, int32_t count) {
    NodeHeader h;
    if (!Usable(file) || node <= 0 || buffer == nullptr || count < 0 ||
        !ReadHeader(file, OffsetOf(node), h)) {
        return -1;
    }
    const int64_t n = std::min<int64_t>(count, h.length);
    if (file->Seek(static_cast<int64_t>(OffsetOf(node)) + kRecTreeHeaderSize, RECTREE_SEEK_SET) != 0) {
        return -1;
    }
    return static_cast<int32_t>(file->Read(buffer, n));
}

int32_t RecTreeWriteData(RECFILE file, int32_t node, const void* buffer, int32_t count) {
    NodeHeader h;
    const uint32_t offset = OffsetOf(node);
    if (!Usable(file) || node <= 0 || buffer == nullptr || count < 0 || !ReadHeader(file, offset, h)) {
        return -1;
    }
    const int64_t n = std::min<int64_t>(count, h.length);
    const int64_t dataStart = static_cast<int64_t>(offset) + kRecTreeHeaderSize;
    if (dataStart + n > file->Size()) {
        return -1; // the header names a data area the file does not hold
    }
    h.flags |= 1u;
    if (!WriteHeader(file, offset, h) || file->Seek(dataStart, RECTREE_SEEK_SET) != 0) {
        return -1;
    }
    return static_cast<int32_t>(file->Write(buffer, n));
}

int32_t RecTreeClearData(RECFILE file, int32_t node) {
    NodeHeader h;
    if (!Usable(file) || node < kRecTreeHeaderSize) {
        return -1; // no node, or the root
    }
    const auto offset = static_cast<uint32_t>(node);
    if (!ReadHeader(file, offset, h)) {
        return -1;
    }
    const int64_t words = (static_cast<int64_t>(h.length) + 3) / 4;
    const int64_t dataStart = static_cast<int64_t>(offset) + kRecTreeHeaderSize;
    if (dataStart + words * 4 > file->Size()) {
        return -1; // the header names a data area the file does not hold
    }
    h.flags &= static_cast<uint16_t>(~1u);
    if (file->Seek(dataStart, RECTREE_SEEK_SET) != 0) {
        return -1;
    }
    static const uint8_t zero[4] = {0, 0, 0, 0};
    for (int64_t i = 0; i < words; ++i) {
        if (file->Write(zero, 4) != 4) {
            return -1;
        }
    }
    return WriteHeader(file, offset, h) ? 0 : -1;
}

int32_t RecTreeCreateNode(RECFILE file, int32_t anchor, int32_t kind, uint16_t id, uint16_t dataLength,
                          uint16_t value) {
    if (!Usable(file) || anchor < 0 || (kind != kRecTreeKindChild && kind != kRecTreeKindSibling)) {
        return 0;
    }
    const int64_t end = file->Size();
    if (end > 0x7fffffff - kRecTreeHeaderSize - 65536) {
        return 0;
    }
    const auto newOffset = static_cast<uint32_t>(end);

    if (anchor == 0) {
        if (end != 0) {
            return 0; // only the root is created without an anchor, and only in an empty file
        }
    } else {
        const uint32_t anchorOffset = OffsetOf(anchor);
        NodeHeader a;
        if (!ReadHeader(file, anchorOffset, a)) {
            return 0;
        }
        const uint32_t head = kind == kRecTreeKindChild ? a.child : a.next;
        if (head == 0) {
            if (kind == kRecTreeKindChild) {
                a.child = newOffset;
            } else {
                a.next = newOffset;
            }
            if (!WriteHeader(file, anchorOffset, a)) {
                return 0;
            }
        } else {
            // Find the last node of the list: from the remembered tail when there is one, else from its head.
            const uint64_t key = (static_cast<uint64_t>(anchorOffset) << 8) | static_cast<uint64_t>(kind);
            auto& tails = file->Tails();
            const auto it = tails.find(key);
            uint32_t offset = it != tails.end() ? it->second : head;
            WalkGuard guard;
            NodeHeader h;
            for (;;) {
                if (!guard.Visit(offset) || !ReadHeader(file, offset, h)) {
                    return 0;
                }
                if (h.next == 0) {
                    break;
                }
                offset = h.next;
            }
            h.next = newOffset;
            if (!WriteHeader(file, offset, h)) {
                return 0;
            }
        }
        file->Tails()[(static_cast<uint64_t>(anchorOffset) << 8) | static_cast<uint64_t>(kind)] = newOffset;
    }

    NodeHeader node;
    node.id = id;
    node.flags = 0;
    node.length = dataLength;
    node.value = value;
    // The header and the zero-filled data area are appended in one step, then the header is written in place.
    const int64_t padded = (static_cast<int64_t>(dataLength) + 3) & ~int64_t{3};
    if (!file->Grow(kRecTreeHeaderSize + padded)) {
        WriteHeader(file, newOffset, node); // past the largest file: the header alone may still fit
        return 0;
    }
    if (!WriteHeader(file, newOffset, node) || file->Seek(0, RECTREE_SEEK_END) != 0) {
        return 0;
    }
    return HandleOf(newOffset);
}

std::vector<int32_t> RecTreeChildren(RECFILE file, int32_t parent, int32_t want, size_t maxCount) {
    std::vector<int32_t> children;
    NodeHeader h;
    if (!Usable(file) || parent <= 0 || !ReadHeader(file, OffsetOf(parent), h)) {
        return children;
    }
    WalkGuard guard;
    guard.Visit(OffsetOf(parent));
    uint32_t offset = h.child;
    while (offset != 0 && children.size() < maxCount) {
        if (!guard.Visit(offset) || !ReadHeader(file, offset, h)) {
            break;
        }
        if (Matches(h, want)) {
            children.push_back(HandleOf(offset));
        }
        offset = h.next;
    }
    return children;
}

std::string RecTreePath(std::initializer_list<int> ids) {
    std::string path;
    for (const int id : ids) {
        path += '/';
        path += std::to_string(id);
    }
    return path.empty() ? std::string("/") : path;
}
