/*
 * Tests how the MPT trunking systems of a codeplug are stored, switched, saved and loaded. The
 * image holds one record for each system in its stores and a working copy of the current system in
 * the ordinary areas; a save puts the working copy into its store first, so tests that edit a
 * store of the current system refresh the working copy before saving. Most tests save into a
 * record file, inspect or patch single nodes by path and load the result again. The node of system
 * 0 is /21, and systems 1 to 5 use /25 to /29. The loaded system number is also kept in the global
 * g_nMptCurrentSystem.
 */
#include "codeplug/areas/MptSystems.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/MptContacts.h"
#include "codeplug/areas/MptDialSchemes.h"
#include "common/Base.h"

#include "CodeplugFileBytes.h"
#include "support/CodeplugModelScope.h"
#include "support/NodeList.h"
#include "support/TempProgramFolder.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// A trunking codeplug (NB305D) with its defaults; files are written and read in memory.
class MptTest : public ::testing::Test {
protected:
    TempProgramFolder folder;
    // Declared before image on purpose: members are constructed in this order, so the model is
    // already NB305D when the constructor body calls SetDefaults.
    CodeplugModelScope model{"NB305D", 4, 4};
    std::unique_ptr<CMachineData> image = std::make_unique<CMachineData>();

    MptTest() { image->SetDefaults(); }

    uint8_t* MultiSystem() { return image->Area(MPT_MULTI_SYSTEM_SETTINGS); }
    // There is one enable byte for each of the six systems, so the numbers given must lie between
    // 0 and 5. Systems not named are switched off, including system 0.
    void EnableOnly(std::initializer_list<int> systems) {
        std::fill(MultiSystem() + kMptSystemEnableOffset, MultiSystem() + kMptSystemEnableOffset + 6,
                  uint8_t{0});
        for (int s : systems) {
            MultiSystem()[kMptSystemEnableOffset + static_cast<size_t>(s)] = 1;
        }
    }
    // Points into the record of one system, not into the working copy. For the current system a
    // change made here is overwritten by the next save unless it is also copied to the working
    // copy.
    uint8_t* Store(const ImageArea& store, int system) { return image->Data() + store.Record(system); }

    CRecFile Save() {
        CRecFile file;
        EXPECT_TRUE(image->SaveToRecordFile(file));
        return file;
    }
    // Saves, and loads the file into a fresh image (kept in loaded).
    std::unique_ptr<CMachineData> RoundTrip(CRecFile* saved = nullptr) {
        CRecFile file = Save();
        // The fresh image gets no SetDefaults, so what the tests read from it was put there by the
        // load.
        auto loaded = std::make_unique<CMachineData>();
        EXPECT_TRUE(loaded->LoadFromRecordFile(file));
        // The file is handed over only after the load has used it, since moving leaves the local
        // object without its contents.
        if (saved != nullptr) {
            *saved = std::move(file);
        }
        return loaded;
    }
    static std::vector<uint16_t> RootIds(const std::vector<uint8_t>& bytes) { return ChildIds(bytes, ""); }
};

} // namespace

TEST_F(MptTest, DefaultSystemNodeHasItsChildrenInTheDocumentedOrder) {
    CRecFile file = Save();
    // Compared as a sequence: the children must appear in the file in exactly this order, which is
    // not that of their numbers.
    const std::vector<uint16_t> expected = {9, 10, 11, 12, 3, 20, 6, 7, 15, 13, 8, 5, 4, 2, 16, 18, 17, 19};
    EXPECT_EQ(ChildIds(file.Bytes(), "/21"), expected);
    const auto nodes = ListNodes(file.Bytes());
    const auto system =
        std::find_if(nodes.begin(), nodes.end(), [](const ListedNode& n) { return n.path == "/21"; });
    ASSERT_NE(system, nodes.end());
    EXPECT_EQ(system->value, 30);
    // The reserved nodes: 12 zero bytes, then three lists of 20 rows of 0xFF.
    EXPECT_EQ(NodeData(file, "/21/9"), std::vector<uint8_t>(12, 0));
    EXPECT_EQ(ChildIds(file.Bytes(), "/21/10").size(), 20u);
    EXPECT_EQ(NodeData(file, "/21/12/20"), std::vector<uint8_t>(120, 0xFF));

    const std::vector<uint8_t> multi = NodeData(file, "/2/7");
    ASSERT_EQ(multi.size(), 240u);
    EXPECT_EQ(CBase::CodesToString(multi.data(), 32), "NetWork 1");
    EXPECT_EQ(std::vector<uint8_t>(multi.begin() + 192, multi.begin() + 199),
              (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0}));
}

TEST_F(MptTest, OnlyEnabledSystemsAreWrittenAndTheOthersLoadWithDefaults) {
    EnableOnly({0, 3});
    // Give system 3 and system 1 (disabled) their own timers.
    Store(MPT_SYSTEM_TIMER_STORE, 3)[0] = 99;
    Store(MPT_SYSTEM_TIMER_STORE, 1)[0] = 77;
    CRecFile file;
    auto loaded = RoundTrip(&file);
    const auto roots = RootIds(file.Bytes());
    // Node 21 is system 0 and node 27 is system 3; the absent ones below are systems 1, 2, 4 and
    // 5.
    EXPECT_NE(std::find(roots.begin(), roots.end(), 21), roots.end());
    EXPECT_NE(std::find(roots.begin(), roots.end(), 27), roots.end());
    for (uint16_t absent : {25, 26, 28, 29}) {
        EXPECT_EQ(std::find(roots.begin(), roots.end(), absent), roots.end()) << absent;
    }
    EXPECT_EQ(loaded->Data()[MPT_SYSTEM_TIMER_STORE.Record(3)], 99);
    // The 77 was in the store but its system was disabled, so it did not reach the file and the
    // load filled in the default.
    EXPECT_EQ(loaded->Data()[MPT_SYSTEM_TIMER_STORE.Record(1)], 50); // the default TC
    for (int s : {1, 2, 4, 5}) {
        // System 0 of the saved image still has its default hunt block, so it serves as the
        // pattern for the systems that were not in the file.
        EXPECT_EQ(std::memcmp(loaded->Data() + MPT_SYSTEM_HUNT_STORE.Record(s),
                              image->Data() + MPT_SYSTEM_HUNT_STORE.Record(0), MPT_HUNT_SETTINGS.size),
                  0)
            << s;
    }
}

TEST_F(MptTest, SwitchingSystemsKeepsTheEditsOfBoth) {
    EnableOnly({0, 2});
    image->Area(MPT_TIMER_SETTINGS)[0] = 11; // system 0 is in the working copy
    // The switch has to put the working copy away in the record of system 0 before it fetches
    // system 2; otherwise the 11 would be lost, and the switch back below would not find it.
    SwitchMptSystem(*image, 2);
    EXPECT_EQ(g_nMptCurrentSystem, 2);
    EXPECT_EQ(image->Area(MPT_TIMER_SETTINGS)[0], 50);
    image->Area(MPT_TIMER_SETTINGS)[0] = 22;
    SwitchMptSystem(*image, 0);
    EXPECT_EQ(image->Area(MPT_TIMER_SETTINGS)[0], 11);
    SwitchMptSystem(*image, 2);
    EXPECT_EQ(image->Area(MPT_TIMER_SETTINGS)[0], 22);
    SwitchMptSystem(*image, 9); // no such system: nothing changes
    EXPECT_EQ(g_nMptCurrentSystem, 2);

    // Both survive a save and a load; the working copy holds the current system.
    image->Area(MPT_MULTI_SYSTEM_SETTINGS)[kMptCurrentSystemOffset] = 2;
    auto loaded = RoundTrip();
    EXPECT_EQ(g_nMptCurrentSystem, 2);
    EXPECT_EQ(loaded->Area(MPT_TIMER_SETTINGS)[0], 22);
    // The working copy now shows system 2, so the value of system 0 is looked up in its store.
    EXPECT_EQ(loaded->Data()[MPT_SYSTEM_TIMER_STORE.Record(0)], 11);
}

TEST_F(MptTest, ACurrentSystemAboveFiveLoadsAsSystemZero) {
    EnableOnly({0, 1});
    image->Area(MPT_TIMER_SETTINGS)[0] = 33; // system 0
    CRecFile file = Save();
    std::vector<uint8_t> multi = NodeData(file, "/2/7");
    // Patched in the file and not in the image, so that the load meets the invalid number. It has
    // to correct the global and the byte alike and bring system 0, with its 33, into the working
    // copy.
    multi[kMptCurrentSystemOffset] = 9;
    SetNodeData(file, "/2/7", multi);
    auto loaded = std::make_unique<CMachineData>();
    ASSERT_TRUE(loaded->LoadFromRecordFile(file));
    EXPECT_EQ(g_nMptCurrentSystem, 0);
    EXPECT_EQ(loaded->Area(MPT_MULTI_SYSTEM_SETTINGS)[kMptCurrentSystemOffset], 0);
    EXPECT_EQ(loaded->Area(MPT_TIMER_SETTINGS)[0], 33);
}

TEST_F(MptTest, HuntAndKeyBlocksAreCorrectedAsStoredAndLoaded) {
    CRecFile file = Save();
    std::vector<uint8_t> hunt = NodeData(file, "/21/8");
    // Bytes 24 and 25 form a number with the low byte first. 0x9000 is above the limit and becomes
    // 0x7FFF on loading; the 200 in byte 27 becomes 40.
    hunt[24] = 0x00;
    hunt[25] = 0x90; // system code 0x9000
    hunt[27] = 200;
    SetNodeData(file, "/21/8", hunt);
    std::vector<uint8_t> keys = NodeData(file, "/21/19");
    // Unlike the hunt block, the keys are corrected on saving: memory keeps the 7 as stored, and
    // the next file gets 3 and 4.
    keys[1] = 7;
    keys[2] = 8;
    SetNodeData(file, "/21/19", keys);
    auto loaded = std::make_unique<CMachineData>();
    ASSERT_TRUE(loaded->LoadFromRecordFile(file));
    EXPECT_EQ(U16(loaded->Area(MPT_HUNT_SETTINGS) + 24), 0x7FFF);
    EXPECT_EQ(loaded->Area(MPT_HUNT_SETTINGS)[27], 40);
    EXPECT_EQ(loaded->Area(MPT_KEY_SETTINGS)[1], 7); // as stored
    CRecFile again;
    ASSERT_TRUE(loaded->SaveToRecordFile(again));
    EXPECT_EQ(NodeData(again, "/21/19")[1], 3); // written as 3 and 4
    EXPECT_EQ(NodeData(again, "/21/19")[2], 4);
}

TEST(MptDefaults, HuntReferenceFrequenciesFollowTheBand) {
    struct Case {
        double lo, hi;
        uint32_t tx, rx;
    };
    // The frequencies are in Hz. Transmit is the lower band edge plus 12.5 kHz and receive lies 10
    // MHz higher: 136 gives 136012500 and 146012500. The 350-400 band is the exception and starts
    // from 348 MHz.
    for (const Case c : {Case{136, 174, 136012500, 146012500}, Case{400, 470, 400012500, 410012500},
                         Case{450, 520, 450012500, 460012500}, Case{350, 400, 348012500, 358012500}}) {
        // The defaults follow the band in the globals, so the scope has to exist before
        // SetMptHuntDefaults is called.
        CodeplugModelScope model("XR410", 18, 2, 1, c.lo, c.hi);
        auto image = std::make_unique<CMachineData>();
        SetMptHuntDefaults(*image);
        EXPECT_EQ(qFromLittleEndian<uint32_t>(image->Area(MPT_HUNT_SETTINGS)), c.tx) << c.lo;
        EXPECT_EQ(qFromLittleEndian<uint32_t>(image->Area(MPT_HUNT_SETTINGS) + 4), c.rx) << c.lo;
    }
}

TEST_F(MptTest, ContactsAreStoredAsAllRecordsWithABitmap) {
    uint8_t* contacts = image->Area(MPT_CONTACT_TABLE);
    // A call type of 0xFF marks a free contact, so this empties the whole table.
    std::memset(contacts, 0xFF, MPT_CONTACT_TABLE.size);
    contacts[4 * kMptContactSize + kMptContactCallType] = 5; // contact 5 only
    CRecFile file;
    auto loaded = RoundTrip(&file);
    EXPECT_EQ(ChildIds(file.Bytes(), "/21/3").size(), 512u);
    // The memset left 0xFFFF in the number field; the 5 is filled in by the save, from the
    // record's place in the table.
    EXPECT_EQ(U16(NodeData(file, "/21/3/5").data() + kMptContactNumber), 5);
    // One bit for each contact, the lowest first: contact 5 has index 4, and 1 << 4 is 0x10.
    EXPECT_EQ(NodeData(file, "/21/20")[0], 0x10);
    EXPECT_EQ(loaded->Area(MPT_CONTACT_TABLE)[4 * kMptContactSize + kMptContactCallType], 5);
    EXPECT_EQ(loaded->Area(MPT_CONTACT_TABLE)[kMptContactCallType], 0xFF);
}

TEST(MptContactRules, ResetFollowsTheDialingRuleAndTheDialledNumberStaysInItsField) {
    auto image = std::make_unique<CMachineData>();
    // Byte 5 chooses the dialing rule, and the rule decides the layout of a contact from byte 38
    // on: "1343" has a 16-bit 2001 there and 90 at 42, the other rule a single byte 20 and then
    // 900 at 40.
    image->Area(MPT_PERSONAL_SETTINGS)[5] = 1; // "1343"
    image->Area(MPT_PERSONAL_SETTINGS)[4] = 0; // fleet size 0
    ResetMptContacts(*image);
    const uint8_t* c = image->Area(MPT_CONTACT_TABLE);
    EXPECT_EQ(U16(c + 36), 200);
    EXPECT_EQ(U16(c + 38), 2001);
    EXPECT_EQ(c[40], 0);
    EXPECT_EQ(U16(c + 42), 90);
    image->Area(MPT_PERSONAL_SETTINGS)[5] = 0;
    ResetMptContacts(*image);
    EXPECT_EQ(U16(c + 36), 200);
    EXPECT_EQ(c[38], 20);
    EXPECT_EQ(U16(c + 40), 900);

    // A dialled number with its 0 byte, and one that fills its field without one.
    uint8_t record[kMptContactSize];
    std::memset(record, 0xFF, sizeof record);
    // Five bytes, so that the terminating 0 is copied along; the rest of the field stays 0xFF and
    // must not be read as digits.
    std::memcpy(record + kMptContactAddress, "1234", 5);
    EXPECT_EQ(MptContactDialledNumber(record), "1234");
    // Without a 0 byte the reading has to stop at the field's end, after 32 characters.
    std::memset(record + kMptContactAddress, '7', kMptDialledNumberField);
    EXPECT_EQ(MptContactDialledNumber(record), QByteArray(32, '7'));
}

TEST_F(MptTest, StatusMessagesAreStoredByUsedSlot) {
    EnableOnly({0, 1});
    // Marks slots as used in a system's store: a used slot holds its index plus 1 as position and
    // 0xFF stands for a free one. The message numbers are 10 plus the index, so slot 3 can be
    // recognised by 13.
    auto setSlots = [&](int system, std::initializer_list<int> used) {
        uint8_t* block = Store(MPT_SYSTEM_STATUS_STORE, system);
        std::memset(block + kMptStatusPositions, 0xFF, kMptStatusSlots);
        for (int s : used) {
            block[kMptStatusPositions + static_cast<size_t>(s)] = static_cast<uint8_t>(s + 1);
            block[kMptStatusNumbers + static_cast<size_t>(s)] = static_cast<uint8_t>(10 + s);
        }
    };
    setSlots(0, {0, 3});
    setSlots(1, {1, 2, 4, 5, 6});
    // With true the copy goes from the store to the working copy. Without it the save would
    // replace the slots just set for system 0 by the old ones.
    image->CopyMptSystem(0, true); // the save copies the working copy into system 0 first
    CRecFile file;
    auto loaded = RoundTrip(&file);
    const auto nodes = ListNodes(file.Bytes());
    // Gives -1 for a path that is not in the file, so a missing node can't be mistaken for a count
    // of 0.
    auto valueOf = [&](const std::string& path) {
        const auto it =
            std::find_if(nodes.begin(), nodes.end(), [&](const ListedNode& n) { return n.path == path; });
        return it == nodes.end() ? -1 : it->value;
    };
    // The value of the node is the number of used slots.
    EXPECT_EQ(valueOf("/21/6"), 2);
    EXPECT_EQ(valueOf("/25/6"), 5);
    EXPECT_EQ((ChildIds(file.Bytes(), "/21/6")), (std::vector<uint16_t>{1, 2}));
    // The children are numbered without gaps, so child 2 stands for slot 3; byte 71 keeps the real
    // position, here 4, which puts the message back into its slot on loading.
    EXPECT_EQ(NodeData(file, "/21/6/1")[71], 1);
    EXPECT_EQ(NodeData(file, "/21/6/2")[71], 4);
    // A bitmap of the used slots: bits 0 and 3 make 0x09.
    EXPECT_EQ(NodeData(file, "/21/7"), (std::vector<uint8_t>{0x09, 0, 0, 0}));
    EXPECT_EQ(loaded->Data()[MPT_SYSTEM_STATUS_STORE.Record(0) + kMptStatusNumbers + 3], 13);
    EXPECT_EQ(loaded->Data()[MPT_SYSTEM_STATUS_STORE.Record(0) + kMptStatusPositions + 1], 0xFF);

    // A child with position 0 turns the system's status messages back into the defaults.
    std::vector<uint8_t> bad = NodeData(file, "/21/6/2");
    bad[71] = 0;
    SetNodeData(file, "/21/6/2", bad);
    auto reloaded = std::make_unique<CMachineData>();
    ASSERT_TRUE(reloaded->LoadFromRecordFile(file));
    // One bad child discards the whole set: the valid child 1 is replaced by the default text too,
    // and slot 3 is free again.
    const uint8_t* block = reloaded->Data() + MPT_SYSTEM_STATUS_STORE.Record(0);
    EXPECT_EQ(CBase::CodesToString(block, 72), CBase::GetLangText(3908));
    EXPECT_EQ(block[kMptStatusPositions], 1);
    EXPECT_EQ(block[kMptStatusPositions + 3], 0xFF);
}

TEST_F(MptTest, GroupsArePlacedByTheirOwnNumbers) {
    uint8_t* groups = image->Area(MPT_GROUP_TABLE);
    std::memcpy(groups + 2 * kTrunkGroupSize, groups, kTrunkGroupSize); // group 3 = a copy of group 1
    // The copy still carries number 1. Records are placed by this number on loading, so it must
    // become 3 to match the record's place.
    qToLittleEndian<uint16_t>(3, groups + 2 * kTrunkGroupSize + kTrunkGroupNumber);
    CRecFile file;
    auto loaded = RoundTrip(&file);
    // All 32 groups are written, the free ones as records of 0xFF.
    EXPECT_EQ(ChildIds(file.Bytes(), "/21/17").size(), 32u);
    EXPECT_EQ(NodeData(file, "/21/17/2"), std::vector<uint8_t>(kTrunkGroupSize, 0xFF));
    const uint8_t* g = loaded->Area(MPT_GROUP_TABLE);
    EXPECT_EQ(g[0], 0);
    EXPECT_EQ(g[kTrunkGroupSize], 0xFF);
    EXPECT_EQ(g[2 * kTrunkGroupSize], 0);
    EXPECT_EQ(U16(g + 2 * kTrunkGroupSize + kTrunkGroupNumber), 3);

    // A group numbered 7 stored as child 1 lands in record 6; a system whose groups are all free gets
    // "List 1".
    std::vector<uint8_t> seven = NodeData(file, "/21/17/1");
    qToLittleEndian<uint16_t>(7, seven.data() + 1058);
    SetNodeData(file, "/21/17/1", seven);
    // Frees group 3, which leaves the renumbered group as the only one in the file. The default
    // "List 1" is therefore not created yet, and record 0 has to stay free.
    SetNodeData(file, "/21/17/3", std::vector<uint8_t>(kTrunkGroupSize, 0xFF));
    auto reloaded = std::make_unique<CMachineData>();
    ASSERT_TRUE(reloaded->LoadFromRecordFile(file));
    EXPECT_EQ(reloaded->Area(MPT_GROUP_TABLE)[6 * kTrunkGroupSize], 0);
    EXPECT_EQ(reloaded->Area(MPT_GROUP_TABLE)[0], 0xFF);
    // Now no group is in use, which is the case where the load supplies a default group.
    SetNodeData(file, "/21/17/1", std::vector<uint8_t>(kTrunkGroupSize, 0xFF));
    ASSERT_TRUE(reloaded->LoadFromRecordFile(file));
    EXPECT_EQ(CBase::CodesToString(reloaded->Area(MPT_GROUP_TABLE) + kTrunkGroupName, 34), "List 1");
}

// A group numbered 0xFFFF, the number of a free group, that has a name and members is no free group: the file
// is refused with the cluster list of its MPT system and the number (not loaded with one group fewer), and
// the image stays as it was. A free group as the saver writes it still loads as free.
TEST_F(MptTest, AGroupNumberedAsFreeThatHasANameAndMembersIsRefused) {
    EnableOnly({0, 1});
    image->CopyMptSystem(0, true);
    CRecFile file;
    auto loaded = RoundTrip(&file);
    // MptSystemPath counts systems from 0, whereas the refusal text further down counts from 1 and
    // says system 2.
    const std::string path = MptSystemPath(1, 17) + "/1"; // group 1 of system 2: "List 1" with a member
    std::vector<uint8_t> group = NodeData(file, path.c_str());
    ASSERT_EQ(CBase::CodesToString(group.data(), 32), "List 1");
    ASSERT_EQ(U16(group.data() + 1056), 1);
    qToLittleEndian<uint16_t>(0xFFFF, group.data() + 1058);
    SetNodeData(file, path.c_str(), group);
    const QString bad = folder.FilePath(QStringLiteral("bad.dat"));
    ASSERT_TRUE(file.SaveAs(bad));
    // A copy of the whole image, taken so that even a partial load before the refusal would be
    // noticed.
    const std::vector<uint8_t> before(loaded->Data(), loaded->Data() + CMachineData::Size());
    const LoadResult result = loaded->LoadFromFile(bad);
    EXPECT_FALSE(result);
    EXPECT_EQ(result.Refusal().fault, NumberRefusal::Fault::OutOfRange);
    EXPECT_EQ(result.Refusal().number, 0xFFFF);
    EXPECT_EQ(
        NumberRefusalText(result.Refusal()),
        "Cluster list of MPT system 2: number 65535 in the file is not between 1 and 32, so nothing was "
        "changed.");
    EXPECT_TRUE(std::equal(before.begin(), before.end(), loaded->Data())) << "the image changed";

    // This record has the same number 0xFFFF but neither name nor members, and that makes it an
    // ordinary free group.
    SetNodeData(file, path.c_str(), std::vector<uint8_t>(kTrunkGroupSize, 0xFF));
    ASSERT_TRUE(file.SaveAs(bad));
    EXPECT_TRUE(loaded->LoadFromFile(bad));
}

// ---- Dial schemes ----

TEST_F(MptTest, NodeFifteenHoldsTheTableOfTheDialingRule) {
    EnableOnly({0, 1});
    // System 0 keeps the other rule, so one file shows both kinds of table in node 15.
    Store(MPT_SYSTEM_PERSONAL_STORE, 1)[5] = 1; // system 1 dials by "1343"
    image->CopyMptSystem(0, true);
    CRecFile file;
    auto loaded = RoundTrip(&file);
    const std::vector<uint8_t> cps = NodeData(file, "/21/15");
    const std::vector<uint8_t> mpt1343 = NodeData(file, "/25/15");
    ASSERT_EQ(cps.size(), 4800u);
    ASSERT_EQ(mpt1343.size(), 4800u);
    // After its first byte, 20, the row has 16-bit fields with the low byte first: 1, 700, 701 and
    // 100. The "1343" row has no such single byte and reads 2001, 700, 0, 200 and 1.
    EXPECT_EQ(std::vector<uint8_t>(cps.begin(), cps.begin() + 10),
              (std::vector<uint8_t>{0x14, 0xFF, 0x01, 0x00, 0xBC, 0x02, 0xBD, 0x02, 0x64, 0x00}));
    EXPECT_EQ(std::vector<uint8_t>(mpt1343.begin(), mpt1343.begin() + 10),
              (std::vector<uint8_t>{0xD1, 0x07, 0xBC, 0x02, 0x00, 0x00, 0xC8, 0x00, 0x01, 0x00}));
    // Each system's table must land in the store of its own rule; the node number is the same for
    // both, so the load has to go by the rule.
    EXPECT_EQ(std::memcmp(loaded->Data() + MPT_SYSTEM_1343_SCHEME_STORE.Record(1), mpt1343.data(), 4800), 0);
    EXPECT_EQ(std::memcmp(loaded->Data() + MPT_SYSTEM_CPS_SCHEME_STORE.Record(0), cps.data(), 4800), 0);

    // A table of 0xFF bytes loads as an empty CPS table beside the MPT1343 defaults.
    SetNodeData(file, "/21/15", std::vector<uint8_t>(4800, 0xFF));
    ASSERT_TRUE(loaded->LoadFromRecordFile(file));
    const uint8_t* cpsStore = loaded->Data() + MPT_SYSTEM_CPS_SCHEME_STORE.Record(0);
    EXPECT_TRUE(std::all_of(cpsStore, cpsStore + 4800, [](uint8_t b) { return b == 0xFF; }));
    EXPECT_EQ(U16(loaded->Data() + MPT_SYSTEM_1343_SCHEME_STORE.Record(0)), 2001);
}

TEST(MptDialSchemes, DefaultsPresetsAndAdjustment) {
    auto image = std::make_unique<CMachineData>();
    const uint8_t* t1343 = image->Area(MPT1343_DIAL_SCHEME_TABLE);
    // Reads a 16-bit field; the field is given as a byte offset within the row, not as a column
    // number.
    auto row = [](const uint8_t* table, int r, int field) {
        return U16(table + r * kDialSchemeRowSize + field);
    };
    g_nMptDialVariant = 0;
    SetMpt1343SchemeDefaults(*image);
    EXPECT_EQ(row(t1343, 9, 0), 2316);
    EXPECT_EQ(row(t1343, 10, 0), 2351);
    EXPECT_EQ(row(t1343, 20, 0), 2401);
    EXPECT_EQ(row(t1343, 20, 6), 90);
    EXPECT_EQ(t1343[21 * kDialSchemeRowSize], 0xFF); // 21 rows
    // The variant is read when the defaults are set, so it has to be assigned first. It changes
    // the number ranges: row 20 starts at 6001 instead of 2401.
    g_nMptDialVariant = 1;
    SetMpt1343SchemeDefaults(*image);
    EXPECT_EQ(row(t1343, 9, 0), 5151);
    EXPECT_EQ(row(t1343, 20, 0), 6001);

    const uint8_t* cps = image->Area(MPT_CPS_DIAL_SCHEME_TABLE);
    SetMptCpsSchemeDefaults(*image, 0);
    // The first column is a single byte, so it is read directly and not through row.
    EXPECT_EQ(cps[19 * kDialSchemeRowSize], 39);
    EXPECT_EQ(row(cps, 19, 2), 8091);
    EXPECT_EQ(row(cps, 19, 8), 10);
    // Changes the table in place, so the checks below depend on preset 0 having been set just
    // before.
    AdjustMptCpsScheme(*image);
    EXPECT_EQ(row(cps, 0, 2), 2);
    EXPECT_EQ(row(cps, 0, 6), 702);
    EXPECT_EQ(row(cps, 1, 2), 802);
    EXPECT_EQ(row(cps, 1, 8), 10);
    SetMptCpsSchemeDefaults(*image, 2);
    EXPECT_EQ(row(cps, 8, 2), 3241);
    EXPECT_EQ(row(cps, 11, 2), 4456);
    EXPECT_EQ(row(cps, 18, 2), 4861);
    EXPECT_EQ(row(cps, 29, 2), 7831);
    // Preset 1 is an empty table: the rows left by preset 2 must be wiped over the full 4800
    // bytes.
    SetMptCpsSchemeDefaults(*image, 1);
    EXPECT_TRUE(std::all_of(cps, cps + 4800, [](uint8_t b) { return b == 0xFF; }));
}
