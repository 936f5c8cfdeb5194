#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

// The nodes of a record-tree file in file order, read straight from its bytes (header after header), with
// the path of each node taken from the links. For tests that compare a written file with a documented layout.
struct ListedNode {
    std::string path;
    uint16_t id = 0;
    uint16_t flags = 0;
    uint32_t length = 0;
    uint16_t value = 0;
    uint32_t offset = 0;

    bool operator==(const ListedNode& o) const {
        return path == o.path && id == o.id && flags == o.flags && length == o.length && value == o.value;
    }
};

inline std::ostream& operator<<(std::ostream& os, const ListedNode& n) {
    return os << n.path << " id " << n.id << " flags " << n.flags << " length " << n.length << " value "
              << n.value;
}

inline std::vector<ListedNode> ListNodes(const std::vector<uint8_t>& b) {
    auto u16 = [&](size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); };
    auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
               (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
    };
    std::vector<ListedNode> nodes;
    std::map<uint32_t, std::string> pathOf; // offset -> path
    pathOf[0] = "";
    for (size_t at = 0; at + 24 <= b.size();) {
        ListedNode n;
        n.offset = static_cast<uint32_t>(at);
        n.id = u16(at);
        n.flags = u16(at + 2);
        n.length = u32(at + 4);
        n.value = u16(at + 10);
        const auto it = pathOf.find(n.offset);
        const std::string parentPath = it != pathOf.end() ? it->second : std::string("?");
        n.path = at == 0 ? std::string("/") : parentPath + "/" + std::to_string(n.id);
        // Links name the children and the following siblings: a child's path extends this node's path, a
        // sibling's shares this node's parent path.
        const std::string own = at == 0 ? std::string() : n.path;
        const uint32_t next = u32(at + 12);
        const uint32_t child = u32(at + 16);
        if (child != 0) {
            pathOf[child] = own;
        }
        if (next != 0) {
            pathOf[next] = parentPath;
        }
        nodes.push_back(n);
        at += 24 + ((n.length + 3u) & ~3u);
    }
    return nodes;
}
