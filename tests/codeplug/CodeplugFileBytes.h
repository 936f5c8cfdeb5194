#pragma once

// Test helpers for the area families: a saved image as a record-tree file and the bytes of its nodes.

#include "codeplug/MachineData.h"
#include "codeplug/RecordTree.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

inline std::vector<uint8_t> Bytes(std::initializer_list<int> list) {
    std::vector<uint8_t> out;
    for (int b : list) {
        out.push_back(static_cast<uint8_t>(b));
    }
    return out;
}

// n copies of b.
inline std::vector<uint8_t> Repeat(int n, int b) {
    return std::vector<uint8_t>(static_cast<size_t>(n), static_cast<uint8_t>(b));
}

inline std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// UTF-16LE code units of an ASCII text, without terminator.
inline std::vector<uint8_t> Utf16(const std::string& text) {
    std::vector<uint8_t> out;
    for (char c : text) {
        out.push_back(static_cast<uint8_t>(c));
        out.push_back(0);
    }
    return out;
}

// The image saved as a record-tree file.
inline std::unique_ptr<CRecFile> SaveImage(CMachineData& image) {
    auto file = std::make_unique<CRecFile>();
    EXPECT_TRUE(image.SaveToRecordFile(*file));
    return file;
}

// The data bytes of a node (empty when it is missing).
inline std::vector<uint8_t> NodeData(CRecFile& file, const std::string& path) {
    const int32_t node = RecTreeFindPath(&file, path.c_str());
    if (node == 0) {
        return {};
    }
    std::vector<uint8_t> out(static_cast<size_t>(RecTreeDataLength(&file, node)));
    RecTreeReadData(&file, node, out.data(), static_cast<int32_t>(out.size()));
    return out;
}

// The value field of a node's header.
inline uint16_t NodeValue(CRecFile& file, const std::string& path) {
    const int32_t node = RecTreeFindPath(&file, path.c_str());
    EXPECT_NE(node, 0) << path;
    const auto& b = file.Bytes();
    return static_cast<uint16_t>(b[static_cast<size_t>(node) + 10] |
                                 (b[static_cast<size_t>(node) + 11] << 8));
}

inline std::vector<int32_t> WrittenChildren(CRecFile& file, const std::string& path) {
    return RecTreeChildren(&file, RecTreeFindPath(&file, path.c_str()), RECTREE_WANT_DATA, 4096);
}
