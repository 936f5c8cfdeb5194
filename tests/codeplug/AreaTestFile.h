#pragma once

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/RecordTree.h"

#include "support/ByteFields.h"
#include "support/CodeplugModelScope.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

// A packed field as a value (gtest binds references, which a packed field cannot give).
template <class T>
T Copy(T value) {
    return value;
}

// An in-memory record-tree file for the tests of one area family: a root, group nodes, and access to the data
// of a node by path.
struct AreaTestFile {
    CRecFile file;
    int32_t root = RecTreeCreateNode(&file, 0, kRecTreeKindChild, 0, 4, 35);

    int32_t Group(int32_t parent, uint16_t id, uint16_t value = 0) {
        return RecTreeCreateNode(&file, parent, kRecTreeKindChild, id, 0, value);
    }
    // A data node under parent holding bytes.
    int32_t Data(int32_t parent, uint16_t id, const std::vector<uint8_t>& bytes, uint16_t value = 0) {
        const int32_t node = RecTreeCreateNode(&file, parent, kRecTreeKindChild, id,
                                               static_cast<uint16_t>(bytes.size()), value);
        RecTreeWriteData(&file, node, bytes.data(), static_cast<int32_t>(bytes.size()));
        return node;
    }
    int32_t Find(const char* path) { return RecTreeFindPath(&file, path); }
    // The data of the node at path; empty when the node is missing.
    std::vector<uint8_t> Bytes(const char* path) {
        const int32_t node = Find(path);
        if (node == 0) {
            return {};
        }
        std::vector<uint8_t> bytes(static_cast<size_t>(RecTreeDataLength(&file, node)));
        RecTreeReadData(&file, node, bytes.data(), static_cast<int32_t>(bytes.size()));
        return bytes;
    }
    // The value field of the node at path.
    uint16_t Value(const char* path) {
        const int32_t node = Find(path);
        const auto& b = file.Bytes();
        return node == 0 ? 0 : U16(b, static_cast<size_t>(node) + 10);
    }
    // The ids of the children of the node at path, in link order.
    std::vector<int> ChildIds(const char* path) {
        std::vector<int> ids;
        for (const int32_t child : RecTreeChildren(&file, Find(path), RECTREE_WANT_ANY, 10000)) {
            const auto& b = file.Bytes();
            ids.push_back(U16(b, static_cast<size_t>(child)));
        }
        return ids;
    }
};

// A fresh image erased to 0xFF (a new object reads as zeros).
inline std::unique_ptr<CMachineData> ErasedImage() {
    auto image = std::make_unique<CMachineData>();
    std::memset(image->Data(), 0xFF, CMachineData::Size());
    return image;
}

// Sets g_nDataVersion for a test and puts it back afterwards.
class DataVersionScope {
public:
    explicit DataVersionScope(int version) : m_saved(g_nDataVersion) { g_nDataVersion = version; }
    ~DataVersionScope() { g_nDataVersion = m_saved; }
    DataVersionScope(const DataVersionScope&) = delete;
    DataVersionScope& operator=(const DataVersionScope&) = delete;

private:
    int m_saved;
};

// The start of an area family's tests: the model's globals, data version 216, an erased image and an
// in-memory file; the globals are put back afterwards.
class AreaFamilyTest : public ::testing::Test {
protected:
    explicit AreaFamilyTest(const QString& modelName, uint8_t subType = 4, int subTypeLow = 4)
        : model(modelName, subType, subTypeLow) {}

    CodeplugModelScope model;
    DataVersionScope version{216};
    std::unique_ptr<CMachineData> image = ErasedImage();
    AreaTestFile tree;
};
