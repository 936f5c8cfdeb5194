/*
 * Checks how the PDT blocks of a codeplug image are written to the nodes under /20 of a record
 * file and read back. A test saves an image, changes bytes of a node found by its path, loads the
 * file into a second image and compares the result at fixed offsets. The offsets of a node and of
 * its image area are not the same in every block, so the contact tests use both. Two things
 * outside the image steer the results: the marker files in the program folder, which must be in
 * place before a save or a load, and the global GPS switch.
 */
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/PdtContacts.h"
#include "codeplug/areas/PdtNetwork.h"
#include "codeplug/areas/PdtSettings.h"
#include "common/Base.h"

#include "CodeplugFileBytes.h"
#include "support/CodeplugModelScope.h"
#include "support/NodeList.h"
#include "support/TempProgramFolder.h"

#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// A trunking codeplug (XR410 sub-type 18, 400-470 MHz) in a program folder of its own.
class PdtTest : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse, so the program folder exists
    // before the model is set and the image is made, and outlives both.
    TempProgramFolder folder;
    CodeplugModelScope model{"XR410", 18, 2};
    std::unique_ptr<CMachineData> image = std::make_unique<CMachineData>();

    // Resets the image first, so edits made to it beforehand are lost. A test that needs an edited
    // image calls SetDefaults, edits and saves by itself. EXPECT is used because the ASSERT macros
    // of GoogleTest cannot be used in a function that returns a value.
    CRecFile SaveDefaults() {
        image->SetDefaults();
        CRecFile file;
        EXPECT_TRUE(image->SaveToRecordFile(file));
        return file;
    }
    // The file's version text set to a data version (the image's version field drives it on load).
    static void SetFileVersion(CRecFile& file, const char* version) {
        std::vector<uint8_t> info = NodeData(file, "/1");
        // The field is 32 bytes of 16-bit little-endian text. Clearing it first supplies the high
        // bytes and the terminator, so the loop writes only the low bytes: for "V1.62", 'V' goes
        // to 0x50, '1' to 0x52 and the final '2' to 0x58. A version of more than 15 characters
        // would leave no terminator.
        std::fill(info.begin() + 0x50, info.begin() + 0x70, uint8_t{0});
        for (size_t i = 0; version[i] != 0; ++i) {
            info[0x50 + 2 * i] = static_cast<uint8_t>(version[i]);
        }
        SetNodeData(file, "/1", info);
    }
    // Loads into a new image rather than the fixture's, so a value found there cannot be left over
    // from the image that was saved. The image is handed back even when the load is expected to
    // fail.
    std::unique_ptr<CMachineData> Load(CRecFile& file, bool expectOk = true) {
        auto loaded = std::make_unique<CMachineData>();
        EXPECT_EQ(static_cast<bool>(loaded->LoadFromRecordFile(file)), expectOk);
        return loaded;
    }
};

} // namespace

TEST_F(PdtTest, DefaultTreeWithoutMarkers) {
    CRecFile file = SaveDefaults();
    EXPECT_EQ(ChildIds(file, "/20"), (std::vector<uint16_t>{1, 2, 3, 4, 5, 6, 7}));
    // The comparison includes the order: node 10 stands between 4 and 6 and is not sorted to the
    // end.
    EXPECT_EQ(ChildIds(file, "/20/1"), (std::vector<uint16_t>{3, 4, 10, 6, 7, 8, 9}));
    EXPECT_EQ(ChildIds(file, "/20/3"), (std::vector<uint16_t>{1, 2, 5}));
    EXPECT_EQ(ChildIds(file, "/20/4"), (std::vector<uint16_t>{1, 2, 3}));
    EXPECT_EQ(ChildIds(file, "/20/4/2"), (std::vector<uint16_t>{1, 2, 3}));
    const std::vector<uint16_t> contactChildren = ChildIds(file, "/20/5/1");
    EXPECT_EQ(contactChildren.size(), 1024u);
    // All 1024 contact nodes exist, but only one carries data, since the defaults hold a single
    // contact.
    EXPECT_EQ(RecTreeChildren(&file, RecTreeFindPath(&file, "/20/5/1"), RECTREE_WANT_DATA, 2000).size(), 1u);

    struct Leaf {
        const char* path;
        size_t length;
        // Compared with the start of the node only; an empty head means that just the length is
        // checked.
        std::vector<uint8_t> head;
    };
    const Leaf leaves[] = {
        {"/20/1/3", 48, Bytes({0, 20, 20, 0, 0xE8, 0xCB, 0xF4, 0x01})},
        {"/20/1/6", 48, Bytes({20, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"/20/1/7", 1440, {}},
        {"/20/1/8", 6080, Bytes({1, 32})},
        {"/20/1/9", 48, Bytes({0xA4, 0x05, 0xC5, 0x04, 1, 3, 0, 0, 20, 0, 0xFF, 0, 0xE8, 1, 10, 5})},
        {"/20/2/1", 64,
         Bytes({0x02, 0x00, 0x03, 0x01, 0x10, 0x00, 0x10, 0x00, 0x11, 0x01, 0x01, 0x11, 0x10, 0x11, 0x11})},
        {"/20/3/1", 48, Bytes({0, 0xFF, 1, 0, 0xFF, 3, 55, 3, 50})},
        {"/20/3/2", 11216, Bytes({0x80, 0x1A, 0x70, 0x18, 0x00, 0x84, 0xD7, 0x17, 0})},
        {"/20/3/5", 560, Bytes({1, 0, 0xE6, 0x03})},
        {"/20/4/1", 16, Bytes({0xE8, 0x02, 0xC5, 0x04, 0x20, 0x03, 0x20, 0x03, 0xFF, 0xFF, 0})},
        {"/20/4/2/1", 32, Bytes({3, 0, 1, 0, 1, 0, 4, 0})},
        {"/20/4/3", 1616, Bytes({0, 0xFF, 0x7D, 0x15})},
        {"/20/5/1/1", 96, {}},
        {"/20/5/3", 32, Bytes({1, 0xFF})},
        {"/20/5/4", 128, Bytes({0x01, 0x00})},
        {"/20/5/5", 8192, Bytes({0xFF, 0xFF})},
        {"/20/6/1", 48, Bytes({0, 0, 30, 0, 30, 0, 60, 5, 0, 192, 0, 5, 2, 86, 30, 0})},
        {"/20/7/1", 128, Bytes({8, 7, 0x90, 0x01, 10})},
    };
    for (const Leaf& leaf : leaves) {
        const std::vector<uint8_t> data = NodeData(file, leaf.path);
        // Must stop the test on a wrong length, because the next line takes head.size() bytes from
        // the node without a check of its own.
        ASSERT_EQ(data.size(), leaf.length) << leaf.path;
        EXPECT_EQ(std::vector<uint8_t>(data.begin(), data.begin() + static_cast<long>(leaf.head.size())),
                  leaf.head)
            << leaf.path;
    }
    // Quick texts: entries 1 and 2 with their numbers at byte 140 of each 144-byte entry.
    const std::vector<uint8_t> quick = NodeData(file, "/20/1/7");
    EXPECT_EQ(CBase::CodesToString(quick.data(), 140), CBase::GetLangText(6312));
    EXPECT_EQ(quick[140], 1);
    EXPECT_EQ(quick[144 + 140], 2);
    // Status message 1: the text of 6311 and " 1".
    EXPECT_EQ(CBase::CodesToString(NodeData(file, "/20/1/8").data() + 2, 62),
              CBase::GetLangText(6311) + " 1");
    // Contact 1.
    const std::vector<uint8_t> contact = NodeData(file, "/20/5/1/1");
    // The call number is stored twice, as text in the first 32 bytes and as a 32-bit value behind
    // it, and both must agree. Bytes 38 and 39 hold the contact's own record number.
    EXPECT_EQ(CBase::CodesToString(contact.data(), 32), "80020900");
    EXPECT_EQ(U32(contact.data() + 32), 80020900u);
    EXPECT_EQ(contact[36], 1);
    EXPECT_EQ(contact[37], 0);
    EXPECT_EQ(U16(contact.data() + 38), 1);
    EXPECT_EQ(std::vector<uint8_t>(contact.begin() + 40, contact.begin() + 48),
              Bytes({0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
    // Home base station 1 and fixed channel 1 of the 400-470 MHz band.
    const std::vector<uint8_t> base = NodeData(file, "/20/3/5");
    // The two frequencies are in hertz and lie 10 MHz apart: 422.475 and 412.475 MHz.
    EXPECT_EQ(U32(base.data() + 4), 422475000u);
    EXPECT_EQ(U32(base.data() + 8), 412475000u);
    EXPECT_EQ(CBase::CodesToString(base.data() + 16, 32), "998");
    EXPECT_EQ(U32(NodeData(file, "/20/3/2").data() + 16 + 4), 410012500u);
}

TEST_F(PdtTest, MarkersChangeTheQuickTextAndNetworkLayouts) {
    // The markers have to be there before the defaults are made and saved, because the layout in
    // use decides what is written.
    folder.AddMarker("Qirvan.txt");
    folder.AddMarker("Qirvan1.txt");
    CRecFile file = SaveDefaults();
    const std::vector<uint8_t> quick = NodeData(file, "/20/1/7");
    ASSERT_EQ(quick.size(), 1880u);
    // Ten entries of 188 bytes make up the 1880. The number sits 4 bytes before the end of its
    // entry, so entry 1 has it at 184 and entry 2 at 188 + 184 = 372.
    EXPECT_EQ(quick[184], 1);
    EXPECT_EQ(quick[372], 2);
    const std::vector<uint8_t> network = NodeData(file, "/20/2/1");
    ASSERT_EQ(network.size(), 64u);
    EXPECT_EQ(
        std::vector<uint8_t>(network.begin(), network.begin() + 15),
        Bytes({0x03, 0x01, 0x01, 0x0E, 0x11, 0x01, 0x01, 0x11, 0x10, 0x11, 0x11, 0x0F, 0x01, 0x05, 0x00}));
    // The node counts stay those of the unmarked tree.
    EXPECT_EQ(ChildIds(file, "/20/1").size(), 7u);
    EXPECT_EQ(ChildIds(file, "/20/5/1").size(), 1024u);

    // The markers are still in place, so the load uses the same layout and both blocks must arrive
    // in their own areas byte for byte.
    auto loaded = Load(file);
    EXPECT_EQ(std::memcmp(loaded->Area(PDT_QUICK_TEXT_TABLE_EX), quick.data(), 1880), 0);
    EXPECT_EQ(std::memcmp(loaded->Area(PDT_NETWORK_REGIONAL_SETTINGS), network.data(), 64), 0);
}

// A file saved under the other quick-text layout is read as what it is and its texts go into the table of the
// layout in use, which the pages show and the saver writes; a text the layout in use cannot hold refuses
// the load. What the image held before (another codeplug's texts) never shows through.
TEST_F(PdtTest, QuickTextsOfTheOtherLayoutAreCarriedIntoTheLayoutInUse) {
    const auto text = [](char c, int units) {
        return std::u16string(static_cast<size_t>(units), char16_t(c));
    };
    // A quick-text table of either layout: record 1 "Hi", record 3 a text of `units` code units with spare
    // byte 0x5A, the others empty.
    const auto table = [&](size_t recordSize, size_t numberAt, int units) {
        // A record left at 0xFF counts as empty, so only the records that are put below hold a
        // text.
        std::vector<uint8_t> bytes(10 * recordSize, 0xFF);
        const auto put = [&](size_t record, const std::u16string& t, uint8_t number) {
            uint8_t* r = bytes.data() + record * recordSize;
            for (size_t k = 0; k < t.size(); ++k) {
                qToLittleEndian<uint16_t>(t[k], r + 2 * k);
            }
            // A text that fills its field has no terminator: 70 units take 140 bytes, exactly the
            // room before the number in a 144-byte record. Writing one there would run into the
            // number. In a 188-byte record the same text leaves room and is terminated.
            if (2 * t.size() < numberAt) {
                qToLittleEndian<uint16_t>(0, r + 2 * t.size());
            }
            r[numberAt] = number;
            r[numberAt + 2] = 0x5A;
        };
        put(0, u"Hi", 1);
        put(2, text('q', units), 3);
        return bytes;
    };
    // Reads a text up to a 0, a 0xFFFF or the end of the field. The last limit is needed for a
    // text that fills the field without a terminator.
    const auto stored = [](const uint8_t* record, size_t numberAt) {
        std::u16string t;
        for (size_t k = 0; 2 * k < numberAt; ++k) {
            const uint16_t unit = qFromLittleEndian<uint16_t>(record + 2 * k);
            if (unit == 0 || unit == 0xFFFF) {
                break;
            }
            t.push_back(char16_t(unit));
        }
        return t;
    };
    struct Case {
        bool savedRegional;
        int units;  // of record 3's text
        bool loads; // false: the layout in use cannot hold the text
    };
    // The fields hold 140 / 2 = 70 and 184 / 2 = 92 units. A text of 70 therefore fits both ways,
    // while one of 92 fits only the longer layout and cannot be carried into the shorter one.
    for (const Case& c : {Case{false, 70, true}, Case{true, 70, true}, Case{true, 92, false}}) {
        SCOPED_TRACE(testing::Message() << c.savedRegional << " " << c.units);
        // The previous case may have left the marker behind, so each case starts without it and
        // adds it only if the file is to be saved under the longer layout.
        QFile::remove(folder.FilePath("Qirvan1.txt"));
        if (c.savedRegional) {
            folder.AddMarker("Qirvan1.txt");
        }
        CRecFile file = SaveDefaults();
        const size_t fromSize = c.savedRegional ? 188 : 144;
        SetNodeData(file, "/20/1/7", table(fromSize, fromSize - 4, c.units));
        // The program now runs under the other layout, on an image that holds another codeplug's texts.
        QFile::remove(folder.FilePath("Qirvan1.txt"));
        if (!c.savedRegional) {
            folder.AddMarker("Qirvan1.txt");
        }
        // Makes sure that the layout really changed between the save and the load; otherwise the
        // case would test a plain reload.
        ASSERT_EQ(IsPdtQuickTextExLayout(), !c.savedRegional);
        auto loaded = std::make_unique<CMachineData>();
        // Puts default texts into the table, among them one in record 2, so that the check for an
        // empty record 2 below can tell replaced from left over.
        loaded->SetDefaults();
        const ImageArea& inUse = c.savedRegional ? PDT_QUICK_TEXT_TABLE : PDT_QUICK_TEXT_TABLE_EX;
        const size_t numberAt = inUse.recordSize - 4;
        const LoadResult result = loaded->LoadFromRecordFile(file);
        ASSERT_EQ(static_cast<bool>(result), c.loads);
        if (!c.loads) {
            EXPECT_EQ(result.FailureText(), 80970);
            continue;
        }
        const uint8_t* t = loaded->Area(inUse);
        EXPECT_EQ(stored(t, numberAt), u"Hi");
        EXPECT_EQ(t[numberAt], 1);
        // "Hi" takes 4 bytes and its terminator 2, so from byte 6 up to the number the field must
        // be filled with 0xFF.
        EXPECT_EQ(std::vector<uint8_t>(t + 6, t + numberAt), std::vector<uint8_t>(numberAt - 6, 0xFF));
        EXPECT_EQ(t[inUse.recordSize + numberAt], 0xFF); // record 2 empty: the defaults' text is gone
        const uint8_t* third = t + 2 * inUse.recordSize;
        EXPECT_EQ(stored(third, numberAt), text('q', 70));
        EXPECT_EQ(third[numberAt], 3);
        // The byte behind the number belongs to the record too and has to move with the text,
        // although its offset differs between the layouts.
        EXPECT_EQ(third[numberAt + 2], 0x5A);
        // Saved again, the file carries the texts in the layout in use.
        CRecFile again;
        ASSERT_TRUE(loaded->SaveToRecordFile(again));
        const std::vector<uint8_t> node = NodeData(again, "/20/1/7");
        ASSERT_EQ(node.size(), inUse.size);
        EXPECT_EQ(std::memcmp(node.data(), t, inUse.size), 0);
    }
}

TEST_F(PdtTest, ContactOptionsKeepTheirConvertedValues) {
    CRecFile file = SaveDefaults();
    std::vector<uint8_t> contact = NodeData(file, "/20/5/1/1");
    // The options are at bytes 40 to 43 in the file but at 44 to 47 in the image. The load
    // converts them on the way: 3 and 1 are kept, 0xFF becomes 0 and 5 becomes 1.
    contact[40] = 3;
    contact[41] = 1;
    contact[42] = 0xFF;
    contact[43] = 5;
    SetNodeData(file, "/20/5/1/1", contact);
    auto loaded = Load(file);
    const uint8_t* r = loaded->Area(PDT_CONTACT_TABLE);
    EXPECT_EQ(std::vector<uint8_t>(r + 44, r + 48), Bytes({3, 1, 0, 1}));
    contact[40] = 7; // out of range
    // Replaces the node in the same file, so the other three options stay as set above and only
    // the first one is out of range.
    SetNodeData(file, "/20/5/1/1", contact);
    loaded = Load(file);
    EXPECT_EQ(loaded->Area(PDT_CONTACT_TABLE)[44], 0);
    // A contact number of 0 fails the load.
    contact[38] = 0;
    contact[39] = 0;
    SetNodeData(file, "/20/5/1/1", contact);
    Load(file, false);
}

TEST_F(PdtTest, DisplayOrderIsKeptOrRebuilt) {
    image->SetDefaults();
    uint8_t* table = image->Area(PDT_CONTACT_TABLE);
    // Copies contact 1 into the slots of contacts 2 and 5. Contact n lies at index n - 1, so
    // contact 5 is at 4 * kPdtContactSize, and its stored number must be changed to match the
    // slot.
    for (const uint16_t n : {uint16_t{2}, uint16_t{5}}) {
        std::memcpy(table + (n - 1u) * kPdtContactSize, table, kPdtContactSize);
        qToLittleEndian<uint16_t>(n, table + (n - 1u) * kPdtContactSize + kPdtContactEntry);
    }
    uint8_t* order = image->Area(PDT_CONTACT_ORDER);
    // The order area has one 16-bit entry per contact record, which holds the row the contact is
    // shown in; 0xFFFF stands for a record without a row. Everything is set to 0xFF first so that
    // no row of an earlier call remains.
    auto setOrder = [&](std::initializer_list<uint16_t> rows) {
        std::memset(order, 0xFF, PDT_CONTACT_ORDER.size);
        size_t k = 0;
        for (uint16_t row : rows) {
            qToLittleEndian<uint16_t>(row, order + 2 * k++);
        }
    };
    auto orderOf = [](const CMachineData& d) {
        std::vector<uint16_t> rows;
        for (size_t k = 0; k < 5; ++k) {
            rows.push_back(U16(d.Area(PDT_CONTACT_ORDER) + 2 * k));
        }
        return rows;
    };
    // Contacts 1, 2 and 5 with rows 3, 1, 2: kept.
    setOrder({3, 1, 0xFFFF, 0xFFFF, 2});
    CRecFile file;
    ASSERT_TRUE(image->SaveToRecordFile(file));
    EXPECT_EQ(orderOf(*Load(file)), (std::vector<uint16_t>{3, 1, 0xFFFF, 0xFFFF, 2}));
    // A row for the free record 3: rebuilt in record order.
    setOrder({3, 1, 4, 0xFFFF, 2});
    CRecFile stray;
    ASSERT_TRUE(image->SaveToRecordFile(stray));
    // One stray row discards the whole order, not just that entry: contacts 1, 2 and 5 get rows 1,
    // 2 and 3, and the rows 3, 1 and 2 they had are dropped.
    EXPECT_EQ(orderOf(*Load(stray)), (std::vector<uint16_t>{1, 2, 0xFFFF, 0xFFFF, 3}));
}

TEST_F(PdtTest, AnEmptyContactListLoads) {
    image->SetDefaults();
    // Filling the table with 0xFF puts every contact record out of use, the default contact
    // included.
    image->FillArea(PDT_CONTACT_TABLE, 0xFF);
    CRecFile file;
    ASSERT_TRUE(image->SaveToRecordFile(file));
    auto loaded = Load(file);
    const uint8_t* table = loaded->Area(PDT_CONTACT_TABLE);
    EXPECT_TRUE(std::all_of(table, table + PDT_CONTACT_TABLE.size, [](uint8_t b) { return b == 0xFF; }));
}

TEST_F(PdtTest, LoadersRepairTheirBlocks) {
    CRecFile file = SaveDefaults();
    // Changes single bytes of one node and writes it back to the same file, so patches add up and
    // the bytes not named keep their saved values.
    auto patch = [&](const char* path, std::initializer_list<std::pair<size_t, uint8_t>> bytes) {
        std::vector<uint8_t> data = NodeData(file, path);
        for (const auto& [at, value] : bytes) {
            data[at] = value;
        }
        SetNodeData(file, path, data);
    };
    // The switch is global and can be left on by other code, while the checks below count on it
    // being off.
    g_bGpsEnabled = 0;
    patch("/20/1/3", {{0, 0}, {3, 7}});
    // The same value goes into two bytes with different limits: 30 is refused in byte 9, which
    // becomes 0, and kept in byte 3.
    patch("/20/1/6", {{9, 30}, {3, 30}});
    patch("/20/6/1", {{13, 0x41}, {8, 0xC0}, {12, 3}, {14, 0x2D}, {15, 0x01}}); // u16 at 14 = 301
    patch("/20/1/9", {{15, 61}, {12, 0x10}});
    patch("/20/3/1", {{20, 40}, {16, 0xF8}});
    auto loaded = Load(file);
    EXPECT_EQ(loaded->Area(PDT_GPS_SETTINGS)[0], 1);
    EXPECT_EQ(loaded->Area(PDT_GPS_SETTINGS)[3], 1);
    EXPECT_EQ(g_bGpsEnabled, 0);
    EXPECT_EQ(loaded->Area(PDT_KEY_SETTINGS)[9], 0);
    EXPECT_EQ(loaded->Area(PDT_KEY_SETTINGS)[3], 30);
    const uint8_t* sys = loaded->Area(PDT_SYSTEM_SETTINGS);
    // A value out of range is replaced: 0x41 in byte 13 becomes 0x56, the default 86. Byte 8 only
    // loses its top bit, from 0xC0 to 0x40, and the 301 in bytes 14 and 15 goes back to 30.
    EXPECT_EQ(sys[13], 0x56);
    EXPECT_EQ(sys[8], 0x40);
    EXPECT_EQ(std::vector<uint8_t>(sys + 9, sys + 13), Bytes({192, 0, 5, 2}));
    EXPECT_EQ(U16(sys + 14), 30);
    const uint8_t* sec = loaded->Area(PDT_SECURITY_SETTINGS);
    EXPECT_EQ(sec[12], 0x08);
    EXPECT_EQ(std::vector<uint8_t>(sec + 13, sec + 16), Bytes({1, 10, 5}));
    const uint8_t* hunt = loaded->Area(PDT_HUNT_SETTINGS);
    // Only bit 3 is cleared here, 0xF8 to 0xF0, and the upper bits survive.
    EXPECT_EQ(hunt[16], 0xF0);
    EXPECT_EQ(std::vector<uint8_t>(hunt + 20, hunt + 26), Bytes({6, 6, 10, 45, 2, 35}));

    // The GPS byte is written from the global switch; a stored 1 switches the global on.
    CRecFile again;
    ASSERT_TRUE(loaded->SaveToRecordFile(again));
    // The loaded image has 1 in this byte, so the 0 in the file shows that the saver takes the
    // switch and not the image.
    EXPECT_EQ(NodeData(again, "/20/1/3")[0], 0);
    patch("/20/1/3", {{0, 1}});
    EXPECT_EQ(Load(file)->Area(GPS_SETTINGS)[0], 1);
    EXPECT_EQ(g_bGpsEnabled, 1);
    // The switch outlives the test, so it is turned off again for those that follow.
    g_bGpsEnabled = 0;
}

TEST_F(PdtTest, SaversCorrectTheirBlocksAndOldVersionsGetDefaults) {
    image->SetDefaults();
    // 900 is above the limit and is saved as 800, while the 300 in the next field is accepted and
    // stays.
    qToLittleEndian<uint16_t>(900, image->Area(PDT_DIAL_MODE_SETTINGS) + 4);
    qToLittleEndian<uint16_t>(300, image->Area(PDT_DIAL_MODE_SETTINGS) + 6);
    image->Area(PDT_NETWORK_SETTINGS)[16] = 0;
    // 99 here and 42 below differ from the defaults 32 and 3, so a reload shows whether the stored
    // block or the defaults were used.
    image->Area(PDT_STATUS_MESSAGE_TABLE)[1] = 99;
    image->Area(PDT_NETWORK_SETTINGS)[2] = 42;
    CRecFile file;
    ASSERT_TRUE(image->SaveToRecordFile(file));
    const std::vector<uint8_t> dial = NodeData(file, "/20/4/1");
    EXPECT_EQ(U16(dial.data() + 4), 800);
    EXPECT_EQ(U16(dial.data() + 6), 300);
    EXPECT_EQ(NodeData(file, "/20/2/1")[16], 1);

    // Loads the file with its version untouched first. Both values survive, so the defaults seen
    // afterwards come from the version text alone.
    auto current = Load(file);
    EXPECT_EQ(current->Area(PDT_STATUS_MESSAGE_TABLE)[1], 99);
    EXPECT_EQ(current->Area(PDT_NETWORK_SETTINGS)[2], 42);
    // V1.62 is data version 162, which lies under both limits, so both blocks fall back to their
    // defaults.
    SetFileVersion(file, "V1.62");
    auto old = Load(file);
    EXPECT_EQ(old->Area(PDT_STATUS_MESSAGE_TABLE)[1], 32); // defaults below 163
    EXPECT_EQ(old->Area(PDT_NETWORK_SETTINGS)[2], 3);      // defaults up to 169
}

TEST_F(PdtTest, AShortNodeFailsTheLoadAndLeavesTheImage) {
    CRecFile file = SaveDefaults();
    // Rebuild the file with a /20/7/1 of 64 bytes: copy it and shrink the node's length field.
    const int32_t node = RecTreeFindPath(&file, "/20/7/1");
    // A result of 0 means that the path was not found; the write below would then hit the start of
    // the file.
    ASSERT_NE(node, 0);
    std::vector<uint8_t>& bytes = file.Bytes();
    // The length is a 32-bit little-endian field 4 bytes into the node. It drops from 128 to 64
    // while the data stays where it is, so only the stated length is too short.
    qToLittleEndian<uint32_t>(64, bytes.data() + node + 4);
    CMachineData target;
    // A fill value that tells an untouched area from one that was loaded or reset before the
    // failure.
    target.FillArea(T3_TIMER_SETTINGS, 0x5A);
    const QString path = folder.WriteFile("short.dat", QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                                                  static_cast<qsizetype>(bytes.size())));
    EXPECT_FALSE(target.LoadFromFile(path));
    EXPECT_EQ(target.Area(T3_TIMER_SETTINGS)[0], 0x5A);
}
