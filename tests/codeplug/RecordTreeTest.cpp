/*
 * Checks the record tree at the level of its bytes: nodes are created, found by path, walked,
 * written, cleared and saved, and links are damaged on purpose. A node is a 24-byte header
 * followed by its data, and its handle is the offset of that header, except that the root, whose
 * header is at 0, has the handle 20. Siblings form a chain through the link at offset 12, and a
 * parent points to its first child at offset 16. A link of 0 ends a chain, and a call that finds
 * or creates no node returns 0.
 */
#include "codeplug/RecordTree.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Builds the number from single bytes, low byte first, whatever the byte order of the host. The
// casts come before the shifts because a byte is promoted to int, where a shift by 24 could reach
// the sign bit.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
           (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t U16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
// Changes header fields behind the back of the tree functions, which is how the tests make chains
// that creating nodes would not produce.
void Set32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

// A small tree: root, /1 (data 8), /2 with children /2/5 (data 4), /2/7, /2/5 again (a second id 5), /3.
struct SmallTree {
    CRecFile file;
    int32_t root = 0, n1 = 0, n2 = 0, n25 = 0, n27 = 0, n25b = 0, n3 = 0;
    SmallTree() {
        // The order of creation fixes both the sibling order and the place in the file: /1 is at
        // 28, /2 at 60, its children at 84, 112 and 140, and /3 at 168. No data is written, so no
        // node counts as written.
        root = RecTreeCreateNode(&file, 0, 8, 0, 4, 35);
        n1 = RecTreeCreateNode(&file, root, 8, 1, 8, 0);
        n2 = RecTreeCreateNode(&file, root, 8, 2, 0, 7);
        n25 = RecTreeCreateNode(&file, n2, 8, 5, 4, 0);
        n27 = RecTreeCreateNode(&file, n2, 8, 7, 4, 0);
        n25b = RecTreeCreateNode(&file, n2, 8, 5, 4, 0);
        n3 = RecTreeCreateNode(&file, root, 8, 3, 0, 0);
    }
};

} // namespace

TEST(RecordTree, RootInAnEmptyFile) {
    CRecFile file;
    // Returns 20 although the header starts at 0; 24 header bytes and 4 data bytes make the file
    // 28 bytes long.
    EXPECT_EQ(RecTreeCreateNode(&file, 0, 8, 0, 4, 35), 20);
    const auto& b = file.Bytes();
    ASSERT_EQ(b.size(), 28u);
    EXPECT_EQ(U16(b, 0), 0u);  // id
    EXPECT_EQ(U16(b, 2), 0u);  // flags
    EXPECT_EQ(U32(b, 4), 4u);  // length
    EXPECT_EQ(U16(b, 8), 0u);  // reserved
    EXPECT_EQ(U16(b, 10), 35); // value
    EXPECT_EQ(U32(b, 12), 0u); // next sibling
    EXPECT_EQ(U32(b, 16), 0u); // first child
    EXPECT_EQ(U32(b, 20), 0u); // reserved
    EXPECT_EQ(U32(b, 24), 0u); // data
    // A second root in the now non-empty file fails and changes nothing.
    EXPECT_EQ(RecTreeCreateNode(&file, 0, 8, 0, 4, 35), 0);
    EXPECT_EQ(file.Size(), 28);
}

TEST(RecordTree, PathSearchCases) {
    SmallTree t;
    struct Case {
        const char* path;
        int32_t expected;
    };
    // Numbers are read much as atoi reads them: leading blanks and a plus sign are accepted, and
    // letters after the digits are ignored. 65538 is 65536 + 2 and so finds /2. An id of 0 finds
    // nothing, since the root itself is not among its children.
    const Case cases[] = {
        {"/", 20},         {"/1", t.n1},  {"/2", t.n2},     {"/2/5", t.n25}, // first sibling with the id wins
        {"/2/7", t.n27},   {"/3", t.n3},  {"/0", 0},        {"/1/", 0},      // trailing slash
        {"12", 0},         {"/x", 0},     {"/4", 0},        {"/2/6", 0},     {"/1/1", 0},
        {"/ 2/ 7", t.n27}, {"/+2", t.n2}, {"/65538", t.n2}, // low 16 bits of the number
        {"/2x/7y", t.n27}, {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(RecTreeFindPath(&t.file, c.path), c.expected);
    }
    EXPECT_EQ(RecTreeFindPath(&t.file, nullptr), 0);
    EXPECT_EQ(RecTreeFindPath(nullptr, "/"), 0);
    CRecFile empty;
    EXPECT_EQ(RecTreeFindPath(&empty, "/"), 0); // no root header to read
    EXPECT_EQ(RecTreePath({12, 1}), "/12/1");
}

// The data area is rounded up to a multiple of four, 10 to 12, while the header keeps 10. Reads
// and writes are cut to the header's length, not to the rounded area.
TEST(RecordTree, NodeOfLengthTenTakesHeaderAndTwelveBytesAndCutsTransfers) {
    CRecFile file;
    const int32_t root = RecTreeCreateNode(&file, 0, 8, 0, 4, 35);
    const int32_t node = RecTreeCreateNode(&file, root, 8, 1, 10, 0);
    EXPECT_EQ(node, 28);
    EXPECT_EQ(file.Size(), 28 + 24 + 12);
    EXPECT_EQ(RecTreeDataLength(&file, node), 10);

    uint8_t twenty[20];
    for (int i = 0; i < 20; ++i) {
        twenty[i] = static_cast<uint8_t>(0xA0 + i);
    }
    EXPECT_EQ(RecTreeWriteData(&file, node, twenty, 20), 10);
    EXPECT_EQ(file.Size(), 28 + 24 + 12);     // nothing written past the data area
    EXPECT_EQ(U16(file.Bytes(), 28 + 2), 1u); // data-written flag
    EXPECT_EQ(file.Bytes()[28 + 24 + 10], 0); // padding stays zero

    uint8_t four[4] = {};
    EXPECT_EQ(RecTreeReadData(&file, node, four, 4), 4);
    EXPECT_EQ(0, std::memcmp(four, twenty, 4));
    uint8_t all[32] = {};
    EXPECT_EQ(RecTreeReadData(&file, node, all, 32), 10);

    // A shorter write touches only the start.
    const uint8_t two[2] = {1, 2};
    EXPECT_EQ(RecTreeWriteData(&file, node, two, 2), 2);
    // The short write did not shorten the node: ten bytes still come back, the last eight from the
    // earlier write.
    EXPECT_EQ(RecTreeReadData(&file, node, all, 32), 10);
    EXPECT_EQ(all[0], 1);
    EXPECT_EQ(all[2], 0xA2);
}

// Want 1 selects nodes whose data was written, 0 those without written data, 2 any node. Clearing
// drops the flag and zeroes the data, but the node keeps its length and its place in the chain.
TEST(RecordTree, WantSelectsWrittenClearedOrAnyNode) {
    CRecFile file;
    const int32_t root = RecTreeCreateNode(&file, 0, 8, 0, 4, 35);
    const int32_t list = RecTreeCreateNode(&file, root, 8, 5, 0, 3);
    const int32_t a = RecTreeCreateNode(&file, list, 8, 1, 4, 0);
    const int32_t b = RecTreeCreateNode(&file, list, 8, 2, 4, 0);
    const int32_t c = RecTreeCreateNode(&file, list, 8, 3, 4, 0);
    const uint8_t data[4] = {9, 9, 9, 9};
    ASSERT_EQ(RecTreeWriteData(&file, a, data, 4), 4);
    ASSERT_EQ(RecTreeWriteData(&file, b, data, 4), 4);
    ASSERT_EQ(RecTreeWriteData(&file, c, data, 4), 4);

    EXPECT_EQ(RecTreeFirstChild(&file, list, 1), a);
    EXPECT_EQ(RecTreeNextSibling(&file, a, 1), b);
    ASSERT_EQ(RecTreeClearData(&file, b), 0);
    // The cleared node is skipped by want 1, found by want 0 and 2, and reads back as zeros.
    EXPECT_EQ(RecTreeNextSibling(&file, a, 1), c);
    EXPECT_EQ(RecTreeNextSibling(&file, a, 0), b);
    EXPECT_EQ(RecTreeNextSibling(&file, a, 2), b);
    EXPECT_EQ(RecTreeFirstChild(&file, list, 0), b);
    uint8_t back[4] = {1, 1, 1, 1};
    EXPECT_EQ(RecTreeReadData(&file, b, back, 4), 4);
    EXPECT_EQ(back[0] | back[1] | back[2] | back[3], 0);
    EXPECT_EQ(RecTreeNextSibling(&file, c, 2), 0);
    EXPECT_EQ(RecTreeFirstChild(&file, a, 2), 0);
    const std::vector<int32_t> written = RecTreeChildren(&file, list, 1, 100);
    EXPECT_EQ(written, (std::vector<int32_t>{a, c}));
    // The last argument limits the count, so c is left out here.
    EXPECT_EQ(RecTreeChildren(&file, list, 2, 2), (std::vector<int32_t>{a, b}));
    // The root is never cleared.
    EXPECT_EQ(RecTreeClearData(&file, 20), -1);
}

TEST(RecordTree, ThirdChildRewritesOnlyTheSecondChildsLink) {
    CRecFile file;
    const int32_t root = RecTreeCreateNode(&file, 0, 8, 0, 4, 35);
    const int32_t parent = RecTreeCreateNode(&file, root, 8, 1, 0, 0);
    const int32_t first = RecTreeCreateNode(&file, parent, 8, 1, 4, 0);
    const int32_t second = RecTreeCreateNode(&file, parent, 8, 2, 4, 0);
    // This must be a copy, as creating the next node changes the bytes it is compared with.
    const std::vector<uint8_t> before = file.Bytes();
    const int32_t third = RecTreeCreateNode(&file, parent, 8, 3, 4, 0);
    const std::vector<uint8_t>& after = file.Bytes();
    // A new node goes to the end of the file, so its handle equals the old size.
    ASSERT_EQ(third, static_cast<int32_t>(before.size()));
    for (size_t i = 0; i < before.size(); ++i) {
        const bool secondsLink =
            i >= static_cast<size_t>(second) + 12 && i < static_cast<size_t>(second) + 16;
        if (!secondsLink) {
            ASSERT_EQ(before[i], after[i]) << "byte " << i;
        }
    }
    EXPECT_EQ(U32(after, second + 12), static_cast<uint32_t>(third));
    EXPECT_EQ(U32(after, parent + 16), static_cast<uint32_t>(first));
    // Kind 4 appends after the last sibling; other kinds fail.
    const int32_t fourth = RecTreeCreateNode(&file, first, 4, 4, 0, 0);
    EXPECT_EQ(U32(file.Bytes(), third + 12), static_cast<uint32_t>(fourth));
    EXPECT_EQ(RecTreeCreateNode(&file, parent, 2, 5, 0, 0), 0);
}

TEST(RecordTree, HandlesOneToTwentyThreeActOnTheRoot) {
    // The root's header covers bytes 0 to 23, so no other node can start there, and each of these
    // handles can stand for the root. Reads, writes and links must give the same result for all of
    // them.
    for (int32_t handle = 1; handle <= 23; ++handle) {
        SCOPED_TRACE(handle);
        CRecFile file;
        ASSERT_EQ(RecTreeCreateNode(&file, 0, 8, 0, 4, 35), 20);
        const int32_t child = RecTreeCreateNode(&file, handle, 8, 1, 4, 0);
        EXPECT_EQ(child, 28);
        EXPECT_EQ(U32(file.Bytes(), 16), 28u);
        EXPECT_EQ(RecTreeFirstChild(&file, handle, 2), 28);
        EXPECT_EQ(RecTreeDataLength(&file, handle), 4);
        const uint8_t data[4] = {1, 2, 3, 4};
        EXPECT_EQ(RecTreeWriteData(&file, handle, data, 4), 4);
        EXPECT_EQ(file.Bytes()[24], 1);
        EXPECT_EQ(U16(file.Bytes(), 2), 1u);
        uint8_t back[4] = {};
        EXPECT_EQ(RecTreeReadData(&file, handle, back, 4), 4);
        EXPECT_EQ(back[3], 4);
        EXPECT_EQ(RecTreeNextSibling(&file, handle, 2), 0);
    }
}

// Two error values are in use: calls that return a length or a byte count give -1, calls that
// return a node give 0, which is never a valid handle.
TEST(RecordTree, MissingArgumentsAreErrors) {
    SmallTree t;
    uint8_t buf[4];
    EXPECT_EQ(RecTreeDataLength(&t.file, 0), -1);
    EXPECT_EQ(RecTreeReadData(&t.file, t.n1, nullptr, 4), -1);
    EXPECT_EQ(RecTreeWriteData(&t.file, 0, buf, 4), -1);
    EXPECT_EQ(RecTreeFirstChild(nullptr, 20, 2), 0);
    EXPECT_EQ(RecTreeCreateNode(&t.file, 9999, 8, 1, 0, 0), 0); // anchor header beyond the end
    EXPECT_EQ(RecTreeInit(1024, 1152, 32), 0);
}

TEST(RecordTree, CorruptLinksEndWalks) {
    SmallTree t;
    // The last child of /2 links back to the first: a cycle in the child list of /2.
    Set32(t.file.Bytes(), static_cast<size_t>(t.n25b) + 12, static_cast<uint32_t>(t.n25));
    EXPECT_EQ(RecTreeFindPath(&t.file, "/2/9"), 0);
    EXPECT_EQ(RecTreeNextSibling(&t.file, t.n25, 1), 0); // no node holds data: the walk runs into the cycle
    // Each node is listed once although the limit would allow 1000, so the walk ends when it comes
    // back to a node already seen.
    EXPECT_EQ(RecTreeChildren(&t.file, t.n2, 2, 1000).size(), 3u);
    // The chain has no end to append to, so creating a child fails.
    EXPECT_EQ(RecTreeCreateNode(&t.file, t.n2, 8, 9, 0, 0), 0);
    // A node linking to itself.
    Set32(t.file.Bytes(), static_cast<size_t>(t.n3) + 12, static_cast<uint32_t>(t.n3));
    // /3 is the last child of the root, so a search for the absent id 9 has to follow its link to
    // itself and still end.
    EXPECT_EQ(RecTreeFindPath(&t.file, "/9"), 0);
    // A link beyond the end of the file.
    Set32(t.file.Bytes(), static_cast<size_t>(t.n3) + 12, 0x7ffffff0u);
    EXPECT_EQ(RecTreeFindPath(&t.file, "/9"), 0);
    EXPECT_EQ(RecTreeNextSibling(&t.file, t.n3, 2), 0);
    // A header whose data length runs past the end of the file cannot be written or cleared.
    Set32(t.file.Bytes(), static_cast<size_t>(t.n1) + 4, 0x00ffffffu);
    // The buffer has 4 bytes while the call names 0x7fffffff, so the write has to fail on the
    // header's length before it copies from the buffer.
    const uint8_t data[4] = {};
    EXPECT_EQ(RecTreeClearData(&t.file, t.n1), -1);
    EXPECT_EQ(RecTreeWriteData(&t.file, t.n1, data, 0x7fffffff), -1);
}

TEST(RecordTree, BackwardLinkToAnUnvisitedNodeIsFollowed) {
    // Links need not lead forward: a list may continue at a node earlier in the file.
    CRecFile file;
    const int32_t root = RecTreeCreateNode(&file, 0, 8, 0, 4, 35);
    const int32_t spare = RecTreeCreateNode(&file, root, 8, 1, 0, 0);
    const int32_t list = RecTreeCreateNode(&file, root, 8, 2, 0, 0);
    const int32_t a = RecTreeCreateNode(&file, list, 8, 1, 0, 0);
    // Re-hang /1 behind a: root -> /1 is now unlinked from the root list, and a -> /1.
    Set32(file.Bytes(), 16, static_cast<uint32_t>(list));
    // Without this, /1 would still lead to /2, and a walk from a would run on into its own parent.
    Set32(file.Bytes(), static_cast<size_t>(spare) + 12, 0);
    Set32(file.Bytes(), static_cast<size_t>(a) + 12, static_cast<uint32_t>(spare));
    EXPECT_EQ(RecTreeFindPath(&file, "/2/1"), a);
    // The link leads from offset 76 back to 28. A walk that ended at any backward link would miss
    // this node, so only a repeated visit may end it.
    EXPECT_EQ(RecTreeNextSibling(&file, a, 2), spare);
}

TEST(RecordTree, RawWritesAndSeeks) {
    CRecFile file;
    const char text[] = "abcdefgh";
    EXPECT_EQ(RecTreeWrite(&file, text, 8), 8);
    EXPECT_EQ(RecTreeSeek(&file, 2, RECTREE_SEEK_SET), 0);
    char back[4] = {};
    EXPECT_EQ(RecTreeRead(&file, back, 3), 3);
    EXPECT_EQ(std::string(back, 3), "cde");
    EXPECT_EQ(RecTreeSeek(&file, -2, RECTREE_SEEK_END), 0);
    // Two bytes remain after the seek to offset 6, so a read of four is cut to two and leaves the
    // position at 8.
    EXPECT_EQ(RecTreeRead(&file, back, 4), 2);
    // 8 - 20 lies before the start of the file, so the seek is refused.
    EXPECT_EQ(RecTreeSeek(&file, -20, RECTREE_SEEK_CUR), -1);
    RecTreeClose(&file);
    EXPECT_EQ(RecTreeRead(&file, back, 1), -1);
}

TEST(RecordTree, SaveReplacesTheTargetAndAFailedSaveKeepsIt) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.dat");
    CRecFile file;
    RecTreeCreateNode(&file, 0, 8, 0, 4, 35);
    ASSERT_TRUE(file.SaveAs(path));
    auto loaded = CRecFile::OpenExisting(path);
    ASSERT_TRUE(loaded);
    // The saved file is the bytes in memory as they are, with nothing added around them.
    EXPECT_EQ(loaded->Bytes(), file.Bytes());
    // The parent folder does not exist, so the save must report failure.
    EXPECT_FALSE(file.SaveAs(dir.filePath("missing/folder/b.dat")));
    EXPECT_EQ(CRecFile::OpenExisting(dir.filePath("none.dat")), nullptr);
}
