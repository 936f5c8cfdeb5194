// Damaged codeplug and template files are refused before anything is loaded from them, and the record-tree
// walks stay linear on crafted files.
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/ModelChecks.h"
#include "codeplug/RecordTree.h"
#include "codeplug/RecordTreeCheck.h"
#include "codeplug/exchange/Templates.h"
#include "common/UfApp.h"

#include "support/ByteFields.h"
#include "support/CodeplugModelScope.h"
#include "support/DeviceNode.h"
#include "support/NodeList.h"
#include "support/TempProgramFolder.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <tuple>
#include <vector>

namespace {

// Cut points spread over the whole file, and every cut inside the last node and the file's first header.
std::vector<size_t> CutPoints(size_t size) {
    std::vector<size_t> cuts;
    for (size_t k = 1; k < 97; ++k) {
        cuts.push_back(size * k / 97);
    }
    for (size_t back = 1; back <= 40 && back < size; ++back) {
        cuts.push_back(size - back);
    }
    for (size_t at = 0; at <= 24; ++at) {
        cuts.push_back(at);
    }
    return cuts;
}

class DamagedFilesTest : public ::testing::Test {
protected:
    TempProgramFolder folder;
    CodeplugModelScope scope{"XR410", 4, 4};

    QString Write(const QString& name, const std::vector<uint8_t>& bytes) {
        return folder.WriteFile(name, QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<qsizetype>(bytes.size())));
    }

    // Every damaged form of the file is refused and leaves the image and the model globals as they were.
    void ExpectAllRefused(const std::vector<std::vector<uint8_t>>& damaged) {
        auto image = std::make_unique<CMachineData>();
        image->FillArea(CHANNEL_TABLE, 0x5A);
        const std::vector<uint8_t> before(image->Data(), image->Data() + CMachineData::Size());
        const CodeplugModelGlobals globals = CodeplugModelGlobals::Capture();
        int refused = 0;
        for (const std::vector<uint8_t>& bytes : damaged) {
            if (!image->LoadFromFile(Write(QStringLiteral("damaged.dat"), bytes))) {
                ++refused;
            }
        }
        EXPECT_EQ(refused, static_cast<int>(damaged.size()));
        EXPECT_TRUE(std::equal(before.begin(), before.end(), image->Data()));
        EXPECT_EQ(g_strRadioModel, globals.radioModel);
        EXPECT_EQ(g_nDataVersion, globals.dataVersion);
    }
};

std::chrono::nanoseconds ThreadCpuTime() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

std::vector<uint8_t> SaveDefaults() {
    auto image = std::make_unique<CMachineData>();
    image->SetDefaults();
    CRecFile file;
    EXPECT_TRUE(image->SaveToRecordFile(file));
    return file.Bytes();
}

} // namespace

// One test case per model and sub-type, so that the sharded ctest entries share them out.
class CutCodeplugTest : public DamagedFilesTest,
                        public ::testing::WithParamInterface<std::tuple<const char*, uint8_t>> {};

TEST_P(CutCodeplugTest, CodeplugsCutAnywhereAreRefusedAndWholeOnesStillLoad) {
    const auto [name, subType] = GetParam();
    CodeplugModelScope::Set(name, subType, subType);
    const std::vector<uint8_t> whole = SaveDefaults();
    std::vector<std::vector<uint8_t>> cut;
    for (const size_t at : CutPoints(whole.size())) {
        cut.emplace_back(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(at));
    }
    ExpectAllRefused(cut);
    auto image = std::make_unique<CMachineData>();
    EXPECT_TRUE(image->LoadFromFile(Write(QStringLiteral("whole.dat"), whole)));
}

INSTANTIATE_TEST_SUITE_P(EveryModelAndSubType, CutCodeplugTest,
                         ::testing::Combine(::testing::ValuesIn(kCodeplugModels),
                                            ::testing::Values(uint8_t{2}, uint8_t{4})),
                         [](const ::testing::TestParamInfo<std::tuple<const char*, uint8_t>>& info) {
                             return std::string(std::get<0>(info.param)) + "_subtype" +
                                    std::to_string(std::get<1>(info.param));
                         });

TEST_F(DamagedFilesTest, LinksBentPastTheEndOrBackIntoTheTreeAreRefused) {
    CodeplugModelScope::Set("NB305D", 20, 4);
    const std::vector<uint8_t> whole = SaveDefaults();
    const auto size = static_cast<uint32_t>(whole.size());
    const std::vector<ListedNode> nodes = ListNodes(whole);
    ASSERT_GT(nodes.size(), 100u);
    std::vector<std::vector<uint8_t>> damaged;
    // Nodes at the start, the middle and the end of the file, each with a link moved past the end (by a
    // little, into its last header, far away) or back to the root or to the node itself.
    for (const size_t index : {size_t{1}, size_t{2}, nodes.size() / 3, nodes.size() / 2, nodes.size() - 1}) {
        const uint32_t at = nodes[index].offset;
        for (const uint32_t field : {12u, 16u}) {
            for (const uint32_t target : {size, size - 12, size + 4096, 0x7ffffff0u, 4u, at}) {
                std::vector<uint8_t> bytes = whole;
                Set32(bytes, at + field, target);
                damaged.push_back(std::move(bytes));
            }
        }
    }
    // A data length running past the end of the file.
    std::vector<uint8_t> longData = whole;
    Set32(longData, nodes.back().offset + 4, 0x10000);
    damaged.push_back(std::move(longData));
    ExpectAllRefused(damaged);
}

TEST_F(DamagedFilesTest, TemplatesCutAnywhereAreRefused) {
    CodeplugModelScope::Set("XM560", 18, 2, 1, 136.0, 174.0);
    auto source = std::make_unique<CMachineData>();
    source->SetDefaults();
    const QString path = folder.FilePath(QStringLiteral("whole.tat"));
    ASSERT_TRUE(SaveTemplate(*source, path));
    const QByteArray saved = folder.ReadFile(QStringLiteral("whole.tat"));
    const std::vector<uint8_t> whole(saved.begin(), saved.end());

    auto target = std::make_unique<CMachineData>();
    target->FillArea(CHANNEL_TABLE, 0x5A);
    const std::vector<uint8_t> before(target->Data(), target->Data() + CMachineData::Size());
    int accepted = 0;
    for (const size_t at : CutPoints(whole.size())) {
        const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(at));
        if (LoadTemplate(*target, Write(QStringLiteral("cut.tat"), cut))) {
            ++accepted;
        }
    }
    EXPECT_EQ(accepted, 0);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), target->Data()));
    EXPECT_TRUE(LoadTemplate(*target, path));
}

TEST(RecordTreeCheck, SoundAndUnsoundShapes) {
    CRecFile file;
    const int32_t root = RecTreeCreateNode(&file, 0, 8, 0, 4, 35);
    const int32_t a = RecTreeCreateNode(&file, root, 8, 1, 10, 0);
    const int32_t b = RecTreeCreateNode(&file, root, 8, 2, 0, 0);
    const int32_t c = RecTreeCreateNode(&file, b, 8, 1, 3, 0);
    EXPECT_TRUE(RecTreeStructureIsSound(file.Bytes()));
    // Bytes after the last node that nothing links to are no damage.
    std::vector<uint8_t> trailing = file.Bytes();
    trailing.resize(trailing.size() + 7, 0);
    EXPECT_TRUE(RecTreeStructureIsSound(trailing));

    struct Case {
        const char* what;
        int32_t node;
        size_t field;
        uint32_t value;
    };
    const auto size = static_cast<uint32_t>(file.Bytes().size());
    for (const Case& k :
         {Case{"sibling link to the end", c, 12, size}, Case{"child link past the end", b, 16, size + 8},
          Case{"a header cut by the end", a, 12, size - 20}, Case{"data padding past the end", c, 4, 8},
          Case{"a cycle back to the list's start", b, 12, static_cast<uint32_t>(a)},
          Case{"a node linking to itself", c, 12, static_cast<uint32_t>(c)},
          Case{"two links to one node", c, 16, static_cast<uint32_t>(a)}}) {
        std::vector<uint8_t> bytes = file.Bytes();
        Set32(bytes, static_cast<size_t>(k.node) + k.field, k.value);
        EXPECT_FALSE(RecTreeStructureIsSound(bytes)) << k.what;
    }
    EXPECT_FALSE(RecTreeStructureIsSound({}));
    EXPECT_FALSE(RecTreeStructureIsSound(std::vector<uint8_t>(23, 0)));
    EXPECT_TRUE(RecTreeStructureIsSound(std::vector<uint8_t>(24, 0))); // a lone root without data
}

TEST(RecordTreeCheck, WalksOverAHundredThousandBackwardLinkedSiblingsStayLinear) {
    // Root, /1, and 100,000 children of /1 whose list starts at the last one in the file and runs backwards.
    constexpr uint32_t kCount = 100000;
    std::vector<uint8_t> bytes((2 + kCount) * 24, 0);
    Set32(bytes, 16, 24); // root -> /1
    const auto childAt = [](uint32_t k) { return 48 + 24 * k; };
    Set32(bytes, 24 + 16, childAt(kCount - 1));
    Set16(bytes, 24, 1);
    for (uint32_t k = 0; k < kCount; ++k) {
        Set16(bytes, childAt(k), static_cast<uint16_t>(k % 60000 + 1));
        Set32(bytes, childAt(k) + 12, k == 0 ? 0u : childAt(k - 1));
    }
    CRecFile file(bytes);
    // Each walk is timed by the processor time of this thread, so that a busy machine does not count; a
    // walk that compared every node with every node seen before would take minutes.
    const auto timed = [](const char* what, auto walk) {
        const auto start = ThreadCpuTime();
        walk();
        EXPECT_LT(ThreadCpuTime() - start, std::chrono::milliseconds(1000)) << what;
    };
    timed("structure check", [&] { EXPECT_TRUE(RecTreeStructureIsSound(file.Bytes())); });
    timed("children",
          [&] { EXPECT_EQ(RecTreeChildren(&file, 24, RECTREE_WANT_ANY, kCount + 1).size(), kCount); });
    timed("first child with data", [&] { EXPECT_EQ(RecTreeFirstChild(&file, 24, RECTREE_WANT_DATA), 0); });
    timed("path of a missing id", [&] { EXPECT_EQ(RecTreeFindPath(&file, "/1/65000"), 0); });
    timed("append", [&] { EXPECT_NE(RecTreeCreateNode(&file, 24, kRecTreeKindChild, 7, 0, 0), 0); });
    // The same list closed into a cycle at its far end still ends every walk.
    Set32(file.Bytes(), childAt(0) + 12, childAt(kCount - 1));
    timed("children of a cycle",
          [&] { EXPECT_EQ(RecTreeChildren(&file, 24, RECTREE_WANT_ANY, kCount + 10).size(), kCount); });
}

TEST_F(DamagedFilesTest, OnlyRegularFilesAreReadAsCodeplugsOrTemplates) {
    const QString fifo = folder.FilePath(QStringLiteral("radio.dat"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0); // nobody ever writes to it
    const QString zero = folder.FilePath(QStringLiteral("zero"));
    const QString noZero = MakeDeviceNode(zero, MemoryDevice::Zero);
    auto image = std::make_unique<CMachineData>();
    const auto start = std::chrono::steady_clock::now();
    for (const QString& path :
         noZero.isEmpty() ? QStringList{fifo, zero, folder.Path()} : QStringList{fifo, folder.Path()}) {
        EXPECT_EQ(CRecFile::OpenExisting(path), nullptr) << path.toStdString();
        EXPECT_FALSE(image->LoadFromFile(path)) << path.toStdString();
        EXPECT_FALSE(LoadTemplate(*image, path)) << path.toStdString();
        EXPECT_EQ(CModelChecks::GetFileModelCode(path), 0) << path.toStdString();
    }
    // Read, the FIFO would hold the reader for ever and the zero device fill it for as long.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    if (!noZero.isEmpty()) {
        GTEST_SKIP() << "the device case: " << noZero.toStdString();
    }
}
