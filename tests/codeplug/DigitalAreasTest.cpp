// Stored forms and load rules of the digital families: DMR contacts and group lists, quick texts, status
// messages, telemetry, the reserved nodes and the privacy keys.
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/DmrContacts.h"
#include "codeplug/areas/DmrMessages.h"
#include "codeplug/areas/MptContacts.h"
#include "codeplug/areas/PrivacyKeys.h"
#include "common/Base.h"
#include "common/LittleEndian.h"
#include "platform/SecureRandom.h"

#include "CodeplugFileBytes.h"
#include "support/CodeplugModelScope.h"
#include "support/NodeList.h"
#include "support/TempProgramFolder.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Every test begins with an image of XR410 defaults under sub-type 4. The model scope is a member
// and SetUp runs after construction, so the model globals are in place when SetDefaults needs
// them. Tests write straight into the image, save it to a record file in memory, and check either
// the stored nodes or an image loaded from them.
class DigitalAreasTest : public ::testing::Test {
protected:
    TempProgramFolder folder;
    CodeplugModelScope model{"XR410", 4, 4};
    std::unique_ptr<CMachineData> image = std::make_unique<CMachineData>();

    void SetUp() override { image->SetDefaults(); }

    // Saves the image and loads the result into a second one. The load check uses EXPECT because
    // gtest's ASSERT macros need a void function, so a failed load is reported but the caller
    // still gets an image.
    std::unique_ptr<CMachineData> Reload() {
        auto file = SaveImage(*image);
        auto other = std::make_unique<CMachineData>();
        // The copy goes in before the load because a load keeps areas that the file does not
        // carry. Any difference between the two images afterwards is the loader's doing.
        std::memcpy(other->Data(), image->Data(), CMachineData::Size());
        EXPECT_TRUE(other->LoadFromRecordFile(*file));
        return other;
    }
    // The index counts from 0 and contact numbers from 1, so index 6 is contact 7. The pointer
    // leads into the image itself, so writes through it change the codeplug.
    DIGITAL_CONTACT_INFO* Contact(CMachineData& d, size_t i) {
        return d.At<DIGITAL_CONTACT_INFO>(DMR_CONTACT_TABLE.Record(i));
    }
    // Ten texts of 142 bytes take 1420 bytes, and the one-byte text numbers follow them. 0xFF
    // there marks a free slot.
    uint8_t* QuickTextNumbers(CMachineData& d) { return d.Area(DMR_QUICK_TEXT_TABLE) + 1420; }
    // Index i holds text i + 1. The field has 71 UTF-16 code units and the copy sets no limit of
    // its own, so the text must fit; up to 70 units leave a zero terminator from the memset.
    void SetQuickText(size_t i, const QString& text) {
        uint8_t* field = image->Area(DMR_QUICK_TEXT_TABLE) + 142 * i;
        std::memset(field, 0, 142);
        std::memcpy(field, text.utf16(), 2 * static_cast<size_t>(text.size()));
        QuickTextNumbers(*image)[i] = static_cast<uint8_t>(i + 1);
    }
};

} // namespace

// ---- contacts ---------------------------------------------------------------------------------------------

TEST_F(DigitalAreasTest, ContactsOneAndSevenGiveFiveHundredTwelveChildrenTwoWritten) {
    // Filling with 0xFF turns every slot, default contacts included, into an unused one, since
    // number 0xFFFF means no contact.
    std::memset(image->Area(DMR_CONTACT_TABLE), 0xFF, DMR_CONTACT_TABLE.size);
    for (size_t i : {size_t{0}, size_t{6}}) {
        DIGITAL_CONTACT_INFO* c = Contact(*image, i);
        // Four code units and the terminator make 10 bytes.
        std::memcpy(c->name, u"Call", 10);
        c->callId = 1000 + static_cast<uint32_t>(i);
        c->callType = 1;
        c->number = static_cast<uint16_t>(i + 1);
    }
    auto file = SaveImage(*image);
    // The list node's value counts slots, used or not, so it is 512 although two contacts exist.
    EXPECT_EQ(NodeValue(*file, "/8/1"), 512);
    const int32_t list = RecTreeFindPath(file.get(), "/8/1");
    const auto all = RecTreeChildren(file.get(), list, RECTREE_WANT_ANY, 4096);
    ASSERT_EQ(all.size(), 512u);
    // A written child is given as its offset in the file, where the low byte of its id stands.
    // Contact 7 keeps its place as id 7 and does not move up to 2.
    const auto written = WrittenChildren(*file, "/8/1");
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(file->Bytes()[static_cast<size_t>(written[0])], 1); // ids 1 and 7
    EXPECT_EQ(file->Bytes()[static_cast<size_t>(written[1])], 7);
    for (int32_t child : all) {
        EXPECT_EQ(RecTreeDataLength(file.get(), child), 40);
    }
    // One bit per contact, lowest bit first: contacts 1 and 7 are bits 0 and 6, 0x01 + 0x40 =
    // 0x41. The 64 bytes cover all 512 slots.
    EXPECT_EQ(NodeData(*file, "/8/11"), Cat({Bytes({0x41}), Repeat(63, 0)}));

    auto other = Reload();
    EXPECT_EQ(Contact(*other, 0)->callId, 1000u);
    EXPECT_EQ(Contact(*other, 6)->number, 7);
    // Neighbours of the two used slots and the last slot of the table, where a bitmap read one bit
    // off would show.
    for (size_t i : {size_t{1}, size_t{5}, size_t{7}, size_t{511}}) {
        EXPECT_EQ(Contact(*other, i)->number, 0xFFFF) << i;
    }
}

TEST_F(DigitalAreasTest, ContactOrderListIsKeptWhenItMatchesAndRebuiltOtherwise) {
    std::memset(image->Area(DMR_CONTACT_ORDER), 0xFF, DMR_CONTACT_ORDER.size);
    // Contact 7 is cloned from default contact 2 before that one is blanked, which leaves contacts
    // 1 and 7 in use with a gap between them.
    std::memcpy(Contact(*image, 6), Contact(*image, 1), sizeof(DIGITAL_CONTACT_INFO));
    Contact(*image, 6)->number = 7;
    std::memset(Contact(*image, 1), 0xFF, sizeof(DIGITAL_CONTACT_INFO));
    uint8_t* order = image->Area(DMR_CONTACT_ORDER);
    order[0] = 2; // contact 1 listed second, contact 7 first
    order[1] = 0;
    order[12] = 1;
    order[13] = 0;
    auto file = SaveImage(*image);
    // The loader runs directly on the same image, so the order list it checks is the one written
    // above. Rows 2 and 1 belong to exactly the two contacts in use, so they stay.
    g_nDataVersion = 170;
    ASSERT_TRUE(LoadDmrContacts(*image, file.get()));
    EXPECT_EQ(le::Get16(order), 2);
    EXPECT_EQ(le::Get16(order + 12), 1);

    order[6] = 3; // a row at position 3, where there is no contact
    order[7] = 0;
    // One stray row spoils the whole list. It is rebuilt by ascending contact number: contact 1
    // gets row 1, contact 7 gets row 2, and the stray entry goes back to 0xFFFF.
    ASSERT_TRUE(LoadDmrContacts(*image, file.get()));
    EXPECT_EQ(le::Get16(order), 1);
    EXPECT_EQ(le::Get16(order + 12), 2);
    EXPECT_EQ(le::Get16(order + 6), 0xFFFF);
}

TEST_F(DigitalAreasTest, DefaultContactTwoDependsOnTheSubType) {
    EXPECT_EQ(Contact(*image, 0)->callId, 16777215u);
    EXPECT_EQ(Contact(*image, 1)->callId, 2u);
    // Set changes the globals only; the image follows at the next SetDefaults. The third argument
    // is the low nibble of the sub-type, 2 for 18.
    CodeplugModelScope::Set("XR410", 18, 2);
    image->SetDefaults();
    EXPECT_EQ(Contact(*image, 1)->callId, 80020900u);
}

// ---- group lists ------------------------------------------------------------------------------------------

TEST_F(DigitalAreasTest, DmrGroupListsStoreSixteenMembersAndPdtListsAllOfThem) {
    auto* g = image->At<DIGITAL_RX_GROUP_INFO>(DMR_RX_GROUP_TABLE.Record(0));
    for (uint16_t m = 0; m < 20; ++m) {
        g->members[m] = static_cast<uint16_t>(m + 1);
    }
    // Twenty members in memory meet sixteen slots in the stored record, so the save has to cut the
    // list and its count together.
    g->memberCount = 20;
    auto file = SaveImage(*image);
    const auto r = NodeData(*file, "/8/5/1");
    // Members start at 0x20 and take two bytes each, so the sixteenth is at 0x20 + 30 and the
    // count follows at 0x20 + 32 = 0x40.
    EXPECT_EQ(le::Get16(&r[0x20 + 30]), 16);
    EXPECT_EQ(r[0x40], 16); // the count never claims members the record does not carry
    EXPECT_EQ(r[0x41], 1);
    auto other = Reload();
    const auto* back = other->At<DIGITAL_RX_GROUP_INFO>(DMR_RX_GROUP_TABLE.Record(0));
    EXPECT_EQ(back->memberCount, 16);
    EXPECT_EQ(back->members[15], 16);
    // Reload's starting copy had 17 in this slot, so 0xFFFF proves that the loader blanks members
    // past the stored sixteen.
    EXPECT_EQ(back->members[16], 0xFFFF);

    // A PDT list without a number takes list 1's place and keeps 0xFFFF.
    CRecFile pdt;
    // The last three arguments are id, data length and value. A bare /20/5 branch is enough here:
    // the saver is handed its parent node, and the loader finds the lists from the file.
    const int32_t root = RecTreeCreateNode(&pdt, 0, 8, 0, 4, 35);
    const int32_t n20 = RecTreeCreateNode(&pdt, root, 8, 20, 0, 8);
    const int32_t n205 = RecTreeCreateNode(&pdt, n20, 8, 5, 0, 6);
    auto* t = image->At<TRUNK_GROUP_INFO>(PDT_GROUP_TABLE.Record(0));
    t->number = 0xFFFF;
    t->members[511] = 77;
    ASSERT_TRUE(SaveGroupLists(*image, &pdt, n205, 2));
    // Zeroing the table first means that the number and the last member checked below can only
    // come from the file. The pointer t stays good because the load writes into the same image.
    std::memset(image->Area(PDT_GROUP_TABLE), 0, PDT_GROUP_TABLE.size);
    ASSERT_TRUE(LoadGroupLists(*image, &pdt, 2));
    EXPECT_EQ(t->number, 0xFFFF);
    EXPECT_EQ(t->members[511], 77);
    EXPECT_EQ(t->inUse, 0);
}

TEST_F(DigitalAreasTest, GroupListCountsAboveTheRecordsMemberSlotsLoadAsTheSlots) {
    CodeplugModelScope::Set("NB305D", 4, 4); // a trunking model: DMR, PDT and MPT group lists
    image->SetDefaults();
    auto file = SaveImage(*image);
    // countAt is the byte offset of the count inside the record; wide tells a 16-bit little-endian
    // count from a single byte.
    struct Case {
        const char* path;
        size_t countAt;
        bool wide;
        uint16_t stored;
    };
    // Each family gets the first count past its limit and one far beyond it: 17 and 255 against 16
    // slots, 513 and 0xFFFE or 60000 against 512. 0x420 and 1056 are the same offset.
    const Case cases[] = {
        {"/8/5/1", 0x40, false, 17},        {"/8/5/1", 0x40, false, 255},  {"/20/5/2/1", 0x420, true, 513},
        {"/20/5/2/1", 0x420, true, 0xFFFE}, {"/21/17/1", 1056, true, 513}, {"/21/17/1", 1056, true, 60000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.stored));
        // Each case patches its own copy of the saved bytes, so a bad count cannot carry over into
        // the next case.
        CRecFile patched(file->Bytes());
        std::vector<uint8_t> record = NodeData(patched, c.path);
        // Makes sure that both bytes of a wide count lie inside the record before it is patched.
        ASSERT_GT(record.size(), c.countAt + 1);
        if (c.wide) {
            le::Put16(&record[c.countAt], c.stored);
        } else {
            record[c.countAt] = static_cast<uint8_t>(c.stored);
        }
        SetNodeData(patched, c.path, record);
        CMachineData loaded;
        ASSERT_TRUE(loaded.LoadFromRecordFile(patched));
        // The digits after the first slash tell which family was patched. That one must load as
        // its slot limit, while the other two keep their default count of 1.
        EXPECT_EQ(loaded.At<DIGITAL_RX_GROUP_INFO>(DMR_RX_GROUP_TABLE.Record(0))->memberCount,
                  c.path[1] == '8' ? 16 : 1);
        EXPECT_EQ(loaded.At<TRUNK_GROUP_INFO>(PDT_GROUP_TABLE.Record(0))->memberCount,
                  c.path[1] == '2' && c.path[2] == '0' ? 512 : 1);
        EXPECT_EQ(le::Get16(loaded.Area(MPT_GROUP_TABLE) + kTrunkGroupCount), c.path[2] == '1' ? 512 : 1);
        // Saved again, each record's count is what it carries.
        auto again = SaveImage(loaded);
        EXPECT_LE(NodeData(*again, "/8/5/1")[0x40], 16);
        EXPECT_LE(le::Get16(&NodeData(*again, "/20/5/2/1")[0x420]), 512);
        EXPECT_LE(le::Get16(&NodeData(*again, "/21/17/1")[1056]), 512);
    }
}

TEST_F(DigitalAreasTest, MissingDmrGroupNodeResetsBothGroupTables) {
    CRecFile empty;
    // Only a root exists, so the group branch cannot be found. The load still succeeds, and
    // although it asks for kind 1 alone, the PDT table is reset as well.
    RecTreeCreateNode(&empty, 0, 8, 0, 4, 35);
    // Zeroed so that the first member 1 seen below has to come from the reset.
    std::memset(image->Area(PDT_GROUP_TABLE), 0, PDT_GROUP_TABLE.size);
    ASSERT_TRUE(LoadGroupLists(*image, &empty, 1));
    EXPECT_EQ(image->At<TRUNK_GROUP_INFO>(PDT_GROUP_TABLE.offset)->members[0], 1);
    EXPECT_EQ(image->At<DIGITAL_RX_GROUP_INFO>(DMR_RX_GROUP_TABLE.offset)->members[0], 2);
}

// ---- quick texts and status messages ----------------------------------------------------------------------

TEST_F(DigitalAreasTest, QuickTextsTwoAndNineGiveTheirBitmap) {
    std::memset(QuickTextNumbers(*image), 0xFF, 10);
    SetQuickText(1, "two");
    SetQuickText(8, "nine");
    auto file = SaveImage(*image);
    // Used texts are stored one after another, unlike contacts: text 9 sits in child 2. Byte 0x8C,
    // right behind 140 bytes of text, keeps the number that sends it back to its slot.
    EXPECT_EQ(NodeValue(*file, "/8/6"), 2);
    EXPECT_EQ(NodeData(*file, "/8/6/1")[0x8C], 2);
    EXPECT_EQ(NodeData(*file, "/8/6/2")[0x8C], 9);
    // Text 2 is bit 1 of the first byte, and text 9 is bit 0 of the second.
    EXPECT_EQ(NodeData(*file, "/8/13"), Cat({Bytes({0x02, 0x01}), Repeat(14, 0)}));
    auto other = Reload();
    EXPECT_EQ(QuickTextNumbers(*other)[0], 0xFF);
    EXPECT_EQ(QuickTextNumbers(*other)[8], 9);
    EXPECT_EQ(CBase::CodesToString(other->Area(DMR_QUICK_TEXT_TABLE) + 142 * 8, 142), "nine");
    EXPECT_EQ(other->Area(DMR_QUICK_TEXT_BITMAP)[0], 0x02);
}

TEST_F(DigitalAreasTest, SeventyCharacterQuickTextHasNoStoredTerminator) {
    const QString text(70, u'x');
    SetQuickText(0, text);
    auto file = SaveImage(*image);
    // Seventy code units fill bytes 0 to 139, the last one starting at 138, and the number follows
    // at 0x8C = 140. Only the 142-byte field in memory has room for a terminator.
    const auto r = NodeData(*file, "/8/6/1");
    EXPECT_EQ(r[138], 'x');
    EXPECT_EQ(r[0x8C], 1);
    auto other = Reload();
    EXPECT_EQ(CBase::CodesToString(other->Area(DMR_QUICK_TEXT_TABLE), 142), text);
}

TEST_F(DigitalAreasTest, OldVersionsAndMissingBitmapOfQuickTexts) {
    const QString first = CBase::GetLangText(3902);
    // An empty language text would also match a blank field, and the comparison below would prove
    // nothing.
    ASSERT_FALSE(first.isEmpty());
    SetQuickText(0, "mine");
    auto file = SaveImage(*image);
    // The family loader goes by this global, so the same file can be loaded as an old or a new
    // one. At 164 the stored "mine" is passed over and the default text comes in.
    g_nDataVersion = 164;
    ASSERT_TRUE(LoadQuickTexts(*image, file.get()));
    EXPECT_EQ(CBase::CodesToString(image->Area(DMR_QUICK_TEXT_TABLE), 142), first);
    // Texts without their bitmap node fail the load.
    g_nDataVersion = 216;
    // Overwriting the id hides the bitmap node from path lookups while the rest of the tree stays
    // as it was.
    file->Bytes()[static_cast<size_t>(RecTreeFindPath(file.get(), "/8/13"))] = 99;
    EXPECT_FALSE(LoadQuickTexts(*image, file.get()));
}

TEST_F(DigitalAreasTest, StatusMessagesOfOldFilesGetNewRows) {
    uint8_t* number = image->Area(DMR_STATUS_MESSAGE_NUMBER);
    // Indices 4 and 9 become messages 5 and 10. With message 1 from the defaults that makes the
    // three counted below.
    for (size_t k : {size_t{4}, size_t{9}}) {
        number[2 * k] = static_cast<uint8_t>(k + 1);
        number[2 * k + 1] = 0;
    }
    auto file = SaveImage(*image);
    EXPECT_EQ(NodeValue(*file, "/8/14"), 3);
    // Messages 1 and 5 are bits 0 and 4, giving 0x11; message 10 is bit 1 of the second byte,
    // giving 0x02.
    EXPECT_EQ(NodeData(*file, "/8/15")[0], 0x11);
    EXPECT_EQ(NodeData(*file, "/8/15")[1], 0x02);
    g_nDataVersion = 168;
    // 0xEE is neither a row nor a blank, so it shows which entries the loader writes. At version
    // 168 the used entries 0, 4 and 9 get rows 1, 2 and 3, and the entry of unused message 2 is
    // left alone.
    std::memset(image->Area(DMR_STATUS_MESSAGE_ORDER), 0xEE, DMR_STATUS_MESSAGE_ORDER.size);
    ASSERT_TRUE(LoadStatusMessages(*image, file.get()));
    const uint8_t* order = image->Area(DMR_STATUS_MESSAGE_ORDER);
    EXPECT_EQ(le::Get16(order), 1);
    EXPECT_EQ(le::Get16(order + 8), 2);
    EXPECT_EQ(le::Get16(order + 18), 3);
    EXPECT_EQ(le::Get16(order + 2), 0xEEEE);
    EXPECT_EQ(CBase::CodesToString(image->Area(DMR_STATUS_MESSAGE_TABLE), 72), CBase::GetLangText(3907));
}

TEST_F(DigitalAreasTest, ShortTelemetryNodeLoadsTheDefaults) {
    image->Area(TELEMETRY_SETTINGS)[140] = 0x42;
    auto file = SaveImage(*image);
    std::vector<uint8_t> saved = NodeData(*file, "/8/10");
    ASSERT_EQ(saved.size(), 244u);
    EXPECT_EQ(saved[0], 24);
    EXPECT_EQ(saved[48 * 4], 28);
    EXPECT_EQ(saved[240], 1);
    EXPECT_EQ(saved[140], 0x42);
    CRecFile shortFile;
    const int32_t root = RecTreeCreateNode(&shortFile, 0, 8, 0, 4, 35);
    const int32_t n8 = RecTreeCreateNode(&shortFile, root, 8, 8, 0, 30);
    // The node gets the first 200 of the 244 saved bytes.
    const int32_t n810 = RecTreeCreateNode(&shortFile, n8, 8, 10, 200, 0);
    RecTreeWriteData(&shortFile, n810, saved.data(), 200);
    EXPECT_TRUE(LoadTelemetry(*image, &shortFile));
    // Byte 140 lies within the 200 supplied bytes and held 0x42 there. Reading 0xFF shows that a
    // short node is dropped whole, not loaded as far as it goes, and yet the load reports success.
    EXPECT_EQ(image->Area(TELEMETRY_SETTINGS)[140], 0xFF);
}

// ---- reserved nodes ---------------------------------------------------------------------------------------

TEST_F(DigitalAreasTest, ReservedNodesOfPlainAndTrunkingCodeplugs) {
    // Collects, in file order, the direct children of /8 that are not in the exclusion list.
    // Searching for a slash from index 3, just behind "/8/", rules out deeper nodes such as
    // /8/4/32.
    auto reservedOf = [](const std::vector<uint8_t>& bytes) {
        std::vector<std::string> out;
        for (const ListedNode& n : ListNodes(bytes)) {
            const bool underEight = n.path.rfind("/8/", 0) == 0 && n.path.find('/', 3) == std::string::npos;
            if (underEight && n.path != "/8/1" && n.path != "/8/5" && n.path != "/8/6" && n.path != "/8/10" &&
                n.path != "/8/11" && n.path != "/8/13" && n.path != "/8/14" && n.path != "/8/15") {
                out.push_back(n.path);
            }
        }
        return out;
    };
    image->Area(DMR_RESERVED_TABLES)[500] = 0x12; // reset before every save
    auto first = SaveImage(*image);
    auto second = SaveImage(*image);
    EXPECT_EQ(first->Bytes(), second->Bytes());
    // The order is that of the file, not of the ids, so a changed saving order fails here too.
    EXPECT_EQ(reservedOf(first->Bytes()),
              (std::vector<std::string>{"/8/12", "/8/2", "/8/3", "/8/4", "/8/7", "/8/8", "/8/9"}));
    EXPECT_EQ(NodeData(*first, "/8/12"), Repeat(12, 0));
    EXPECT_EQ(NodeValue(*first, "/8/7"), 20);
    EXPECT_EQ(NodeData(*first, "/8/4/32"), Repeat(48, 0xFF));
    EXPECT_EQ(NodeData(*first, "/8/9/20"), Repeat(688, 0xFF));

    CodeplugModelScope::Set("NB305D", 4, 4);
    image->SetDefaults();
    for (size_t j = 0; j < 10; ++j) {
        image->Data()[PDT_QUICK_TEXT_TABLE.Record(j) + 140] = 0xFF; // no quick text in use but the two below
    }
    image->Data()[PDT_QUICK_TEXT_TABLE.Record(0) + 140] = 1;
    image->Data()[PDT_QUICK_TEXT_TABLE.Record(9) + 140] = 10;
    auto trunking = SaveImage(*image);
    EXPECT_EQ(reservedOf(trunking->Bytes()),
              (std::vector<std::string>{"/8/12", "/8/2", "/8/3", "/8/4", "/8/7", "/8/8", "/8/9", "/8/23",
                                        "/8/27", "/8/20", "/8/24", "/8/21", "/8/25", "/8/22", "/8/26",
                                        "/8/16", "/8/17", "/8/18", "/8/19"}));
    EXPECT_EQ(NodeData(*trunking, "/8/18/20"), Repeat(1088, 0xFF));
    // Numbers 1 and 10 are bit 0 of the first byte and bit 1 of the second, hence 0x01 and 0x02.
    EXPECT_EQ(NodeData(*trunking, "/8/19"), Cat({Bytes({0x01, 0x02}), Repeat(14, 0)}));
}

// ---- privacy keys -----------------------------------------------------------------------------------------

TEST_F(DigitalAreasTest, DefaultKeyComesFromTheSecureSourceInTheDocumentedForm) {
    // A predictable source makes the generated key checkable: its bytes run 0xA1, 0xA2 and so on.
    // SetSource hands back the former source, which must be restored before the second half of the
    // test.
    const auto old = SecureRandom::SetSource([](std::span<uint8_t> out) {
        for (size_t i = 0; i < out.size(); ++i) {
            out[i] = static_cast<uint8_t>(0xA1 + i);
        }
        return true;
    });
    image->SetDefaults();
    SecureRandom::SetSource(old);
    auto file = SaveImage(*image);
    const auto r = NodeData(*file, "/2/6");
    // The stored block is a 4-byte header and 128 records of 68 bytes: 4 + 8704 = 8708. In the
    // image the header takes 8 bytes, so offsets there are 4 higher than in the node.
    ASSERT_EQ(r.size(), 8708u);
    EXPECT_EQ(r[0], 0x42);
    EXPECT_EQ(std::vector<uint8_t>(r.begin() + 1, r.begin() + 8),
              Bytes({0xFF, 0xFF, 0xFF, 1, 0, 0xFF, 0xFF}));
    EXPECT_EQ(std::vector<uint8_t>(r.begin() + 8, r.begin() + 20), Cat({Utf16("Key 1"), Bytes({0, 0})}));
    // A default key has five bytes; the rest of its 32-byte value field is 0xFF.
    EXPECT_EQ(std::vector<uint8_t>(r.begin() + 40, r.begin() + 72),
              Cat({Bytes({0xA1, 0xA2, 0xA3, 0xA4, 0xA5}), Repeat(27, 0xFF)}));
    EXPECT_TRUE(std::all_of(r.begin() + 72, r.end(), [](uint8_t b) { return b == 0xFF; }));
    EXPECT_EQ(image->Area(PRIVACY_KEY_ORDER)[0], 1);

    // The system's source: two codeplugs made at once get different keys.
    CMachineData a;
    CMachineData b;
    SetPrivacyKeyDefaults(a);
    SetPrivacyKeyDefaults(b);
    // The first record follows the 8-byte header, and its value begins 36 bytes into the record.
    const size_t value = PRIVACY_KEY_TABLE.offset + 8 + 36;
    EXPECT_NE(std::memcmp(a.Data() + value, b.Data() + value, 5), 0);
}

TEST_F(DigitalAreasTest, SeveralKeyLengthsAreConvertedAndTheCallerIsTold) {
    auto* header = image->At<PRIVACY_KEY_HEADER>(PRIVACY_KEY_TABLE.offset);
    auto* key2 = image->At<PRIVACY_KEY_INFO>(PRIVACY_KEY_TABLE.offset + 8 + 68);
    // Starting from a copy of key 1 gives the second record valid contents in the fields that are
    // not set below.
    std::memcpy(key2, image->At<PRIVACY_KEY_INFO>(PRIVACY_KEY_TABLE.offset + 8), 68);
    key2->keyNumber = 2;
    key2->lengthType = 2;
    std::memset(key2->value, 0x33, 32);
    auto other = std::make_unique<CMachineData>();
    // Key 2 already has length type 2, yet there is no notice. The header flags changed next are
    // what bring on the conversion.
    EXPECT_EQ(other->LoadFromRecordFile(*SaveImage(*image)).Notice(), 0);

    header->keyLengthFlags[1] = 1;
    header->keyLengthFlags[2] = 1;
    header->keyLengthFlags[0] = 0;
    const LoadResult loaded = other->LoadFromRecordFile(*SaveImage(*image));
    // A conversion is no failure: the result still tests true and carries the notice beside it.
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded.Notice(), 80901);
    const auto* h = other->At<PRIVACY_KEY_HEADER>(PRIVACY_KEY_TABLE.offset);
    EXPECT_EQ(std::vector<uint8_t>(h->keyLengthFlags, h->keyLengthFlags + 5), Bytes({1, 0, 0, 0, 0}));
    const auto* back = other->At<PRIVACY_KEY_INFO>(PRIVACY_KEY_TABLE.offset + 8 + 68);
    EXPECT_EQ(back->lengthType, 0);
    // The 32-byte value is cut to its first five bytes and the rest is blanked, matching length
    // type 0.
    EXPECT_EQ(std::vector<uint8_t>(back->value, back->value + 32), Cat({Repeat(5, 0x33), Repeat(27, 0xFF)}));

    PrivacyKeyLoadReport report;
    g_nDataVersion = 216;
    auto converted = SaveImage(*image);
    ASSERT_TRUE(LoadPrivacyKeys(*other, converted.get(), &report));
    EXPECT_TRUE(report.converted);
    EXPECT_EQ(report.keysCut, 1); // key 1 had five bytes and length type 0 already
}

TEST_F(DigitalAreasTest, KeyNumbersOutsideTheTableAreNotLoadedAndOldFilesGetDefaults) {
    auto file = SaveImage(*image);
    const int32_t node = RecTreeFindPath(file.get(), "/2/6");
    std::vector<uint8_t> block = NodeData(*file, "/2/6");
    // Byte 4 of the block is the first key's number. 0 lies below the valid numbers and 200 above
    // the 128 records.
    for (uint8_t bad : {uint8_t{0}, uint8_t{200}}) {
        block[4] = bad;
        RecTreeWriteData(file.get(), node, block.data(), 8708);
        g_nDataVersion = 216;
        ASSERT_TRUE(LoadPrivacyKeys(*image, file.get()));
        // Number and value must both be blank; 8 + 40 falls inside the value, which starts at 8 +
        // 36.
        EXPECT_EQ(image->Area(PRIVACY_KEY_TABLE)[8], 0xFF) << int(bad);
        EXPECT_EQ(image->Area(PRIVACY_KEY_TABLE)[8 + 40], 0xFF) << int(bad);
    }
    // The file still holds number 200, so the 1 found here comes from the defaults that an old
    // version receives.
    g_nDataVersion = 175;
    ASSERT_TRUE(LoadPrivacyKeys(*image, file.get()));
    EXPECT_EQ(image->Area(PRIVACY_KEY_TABLE)[8], 1);
    // Short node: failure.
    CRecFile shortFile;
    const int32_t root = RecTreeCreateNode(&shortFile, 0, 8, 0, 4, 35);
    const int32_t n2 = RecTreeCreateNode(&shortFile, root, 8, 2, 0, 7);
    // Four bytes short of the full 8708. Unlike telemetry, keys that are cut short fail the load.
    const int32_t n26 = RecTreeCreateNode(&shortFile, n2, 8, 6, 8704, 0);
    RecTreeWriteData(&shortFile, n26, block.data(), 8704);
    g_nDataVersion = 216;
    EXPECT_FALSE(LoadPrivacyKeys(*image, &shortFile));
}

TEST_F(DigitalAreasTest, EncryptionOffClearsTheEncryptionOfDigitalChannels) {
    // Channel records: mode at 34 (0 digital), encryption at 83, number at 116.
    auto channel = [&](size_t i) { return image->Data() + CHANNEL_TABLE.Record(i); };
    std::memset(image->Area(CHANNEL_TABLE), 0xFF, 3 * 128);
    for (size_t i = 0; i < 3; ++i) {
        // Channel 1 is digital and numbered, channel 2 has mode 1, and the third loses its number
        // below. Only the first meets both conditions for clearing.
        channel(i)[34] = i == 1 ? 1 : 0;
        channel(i)[83] = 1;
        channel(i)[116] = static_cast<uint8_t>(i + 1);
        channel(i)[117] = 0;
    }
    channel(2)[116] = 0xFF; // no channel number
    channel(2)[117] = 0xFF;
    auto file = SaveImage(*image);
    g_nDataVersion = 216;
    ASSERT_TRUE(LoadPrivacyKeys(*image, file.get()));
    EXPECT_EQ(channel(0)[83], 0);
    EXPECT_EQ(channel(1)[83], 1);
    EXPECT_EQ(channel(2)[83], 1);
}

TEST_F(DigitalAreasTest, KeyValuesNeverReachTheLog) {
    // Static because a Qt message handler is a plain function pointer, so its lambda cannot
    // capture. The list is cleared in case the test runs again in the same process.
    static QStringList messages;
    messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { messages << text; });
    // With each key byte equal to 0x5C, a leaked key would show up as a run of 5C in hex or as
    // \x5c escapes, the two forms searched for below.
    const auto old = SecureRandom::SetSource([](std::span<uint8_t> out) {
        std::memset(out.data(), 0x5C, out.size());
        return true;
    });
    image->SetDefaults();
    auto other = Reload();
    auto* header = image->At<PRIVACY_KEY_HEADER>(PRIVACY_KEY_TABLE.offset);
    // A further length flag makes the second reload meet a different key header from the first.
    header->keyLengthFlags[1] = 1;
    other = Reload();
    SecureRandom::SetSource(old);
    // The former handler returns before the checks, so the list no longer grows while it is being
    // read.
    qInstallMessageHandler(previous);
    for (const QString& m : messages) {
        EXPECT_FALSE(m.contains(QLatin1String("5C5C"), Qt::CaseInsensitive)) << m.toStdString();
        EXPECT_FALSE(m.contains(QLatin1String("\\x5c"), Qt::CaseInsensitive)) << m.toStdString();
    }
}
