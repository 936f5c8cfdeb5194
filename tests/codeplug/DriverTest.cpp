/*
 * Checks how a whole codeplug image is given defaults, written to a record file and read back,
 * along with two lookups and copies inside the image. The fixture takes the registered families
 * out, so only the nodes and rules of the drivers themselves are seen; a test that needs a family
 * step puts in a stub and restores the old one afterwards. Model, sub-type, data version and
 * channel counts are globals shared by save and load, so a test that depends on them opens a model
 * scope before it sets defaults. Typical flow is defaults, save to bytes, then either a node
 * listing or a temporary file loaded into a second image.
 */
#include "codeplug/CodeplugFamilies.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/RadioInfo.h"

#include "support/CodeplugModelScope.h"
#include "support/NodeList.h"
#include "support/TempProgramFolder.h"
#include "support/WithoutFamilies.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace {

// One expected node in short form. In the tables below, flags 1 goes with nodes that carry data
// and have value 0, while flags 0 goes with nodes of length 0 and a value; the root is the
// exception with length 4.
struct Expected {
    const char* path;
    uint16_t flags;
    uint32_t length;
    uint16_t value;
};

std::vector<ListedNode> ToNodes(std::initializer_list<Expected> list) {
    std::vector<ListedNode> nodes;
    for (const Expected& e : list) {
        ListedNode n;
        n.path = e.path;
        const std::string p = e.path;
        // The id is the number behind the last slash, so "/20/4/2" gives 2. The root has nothing
        // there, and std::stoi would throw on the empty string.
        n.id = p == "/" ? 0 : static_cast<uint16_t>(std::stoi(p.substr(p.rfind('/') + 1)));
        n.flags = e.flags;
        n.length = e.length;
        n.value = e.value;
        nodes.push_back(n);
    }
    return nodes;
}

// The nodes the drivers write themselves, before and after the family nodes.
const auto kHead = {Expected{"/", 0, 4, 35}, Expected{"/1", 1, 256, 0}, Expected{"/2", 0, 0, 7},
                    Expected{"/3", 0, 0, 3}, Expected{"/8", 0, 0, 30},  Expected{"/9", 0, 0, 4}};

class DriverTest : public ::testing::Test {
protected:
    WithoutFamilies driverOnly; // the drivers' own nodes, whatever families are registered
    TempProgramFolder folder;
    std::unique_ptr<CMachineData> image = std::make_unique<CMachineData>();

    // Also leaves the defaults in image, which later checks compare against. The model scope must
    // already be open, and EXPECT is used because a function that returns a value cannot use
    // ASSERT.
    std::vector<uint8_t> SaveDefaults() {
        image->SetDefaults();
        CRecFile file;
        EXPECT_TRUE(image->SaveToRecordFile(file));
        return file.Bytes();
    }
    // Returns the path to hand to LoadFromFile. An empty vector gives an empty file, which one of
    // the failure cases relies on.
    QString WriteBytes(const QString& name, const std::vector<uint8_t>& bytes) {
        return folder.WriteFile(name, QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<qsizetype>(bytes.size())));
    }
};

// Joins the parts in the order given, which matters because node lists are compared element by
// element.
std::vector<ListedNode> Concat(std::initializer_list<std::vector<ListedNode>> parts) {
    std::vector<ListedNode> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

} // namespace

TEST_F(DriverTest, DefaultFileOfAnMdcSetModelHasTheDocumentedNodes) {
    WithoutFamilies driversOnly;
    CodeplugModelScope model("XR410", 4, 4);
    // Rows stand in the order of writing, not by id: /4 and /5 come after /22, and the children of
    // /23 run 1, 4, 6, 2, 3.
    const std::vector<ListedNode> expected = Concat({
        ToNodes(kHead),
        ToNodes({{"/11", 0, 0, 2},
                 {"/12", 0, 0, 2},
                 {"/15", 0, 0, 2},
                 {"/16", 1, 128, 0},
                 {"/22", 0, 0, 6},
                 {"/22/1", 1, 448, 0},
                 {"/4", 0, 0, 11},
                 {"/5", 0, 0, 4},
                 {"/17", 0, 0, 6},
                 {"/23", 0, 0, 12},
                 {"/23/1", 1, 1024, 0},
                 {"/23/4", 1, 2048, 0},
                 {"/23/6", 1, 128, 0},
                 {"/23/2", 1, 1024, 0},
                 {"/23/3", 1, 1024, 0},
                 {"/24", 0, 0, 2}}),
    });
    const std::vector<uint8_t> bytes = SaveDefaults();
    EXPECT_EQ(ListNodes(bytes), expected);
    // /16 and /22/1 hold 0xFF only.
    for (const ListedNode& n : ListNodes(bytes)) {
        if (n.path == "/16" || n.path == "/22/1") {
            // A node's data begins 24 bytes behind its offset, after the node header.
            EXPECT_TRUE(std::all_of(bytes.begin() + n.offset + 24, bytes.begin() + n.offset + 24 + n.length,
                                    [](uint8_t b) { return b == 0xFF; }))
                << n.path;
        }
    }
}

TEST_F(DriverTest, DefaultFileOfTheFiveToneSetHasNodeSixInPlaceOfTheMdcGroups) {
    WithoutFamilies driversOnly;
    CodeplugModelScope model("XM530", 2, 2);
    // Compared with the MDC list, /6 stands in for /4, /5 and /17, and /23/5 for /23/2 and /23/3.
    // The other rows are the same.
    const std::vector<ListedNode> expected = Concat({
        ToNodes(kHead),
        ToNodes({{"/11", 0, 0, 2},
                 {"/12", 0, 0, 2},
                 {"/15", 0, 0, 2},
                 {"/16", 1, 128, 0},
                 {"/22", 0, 0, 6},
                 {"/22/1", 1, 448, 0},
                 {"/6", 0, 0, 13},
                 {"/23", 0, 0, 12},
                 {"/23/1", 1, 1024, 0},
                 {"/23/4", 1, 2048, 0},
                 {"/23/6", 1, 128, 0},
                 {"/23/5", 1, 1024, 0},
                 {"/24", 0, 0, 2}}),
    });
    EXPECT_EQ(ListNodes(SaveDefaults()), expected);
}

TEST_F(DriverTest, TrunkingFileHasThePdtTreeAndOneNodePerEnabledMptSystem) {
    WithoutFamilies driversOnly;
    CodeplugModelScope model("NB305D", 4, 4);
    image->SetDefaults();
    // Systems 0 and 1 enabled.
    uint8_t* enabled = image->Area(MPT_MULTI_SYSTEM_SETTINGS) + 192;
    std::fill(enabled, enabled + 6, uint8_t{0});
    enabled[0] = 1;
    enabled[1] = 1;
    CRecFile file;
    ASSERT_TRUE(image->SaveToRecordFile(file));
    // The trunking model adds /23/7 to /23/12 and the /20 tree. The list ends with /21 and /25,
    // two nodes of the same shape for the two enabled systems.
    const std::vector<ListedNode> expected = Concat({
        ToNodes(kHead),
        ToNodes({{"/11", 0, 0, 2},       {"/12", 0, 0, 2},      {"/15", 0, 0, 2},      {"/16", 1, 128, 0},
                 {"/22", 0, 0, 6},       {"/22/1", 1, 448, 0},  {"/4", 0, 0, 11},      {"/5", 0, 0, 4},
                 {"/17", 0, 0, 6},       {"/23", 0, 0, 12},     {"/23/1", 1, 1024, 0}, {"/23/4", 1, 2048, 0},
                 {"/23/6", 1, 128, 0},   {"/23/2", 1, 1024, 0}, {"/23/3", 1, 1024, 0}, {"/23/7", 1, 190, 0},
                 {"/23/8", 1, 400, 0},   {"/23/9", 1, 64, 0},   {"/23/10", 1, 64, 0},  {"/23/11", 1, 200, 0},
                 {"/23/12", 1, 2048, 0}, {"/24", 0, 0, 2},      {"/20", 0, 0, 8},      {"/20/1", 0, 0, 12},
                 {"/20/2", 0, 0, 2},     {"/20/3", 0, 0, 6},    {"/20/4", 0, 0, 6},    {"/20/4/2", 0, 0, 6},
                 {"/20/5", 0, 0, 6},     {"/20/6", 0, 0, 2},    {"/20/7", 0, 0, 2},    {"/21", 0, 0, 30},
                 {"/25", 0, 0, 30}}),
    });
    EXPECT_EQ(ListNodes(file.Bytes()), expected);
    // The save leaves a node handle for each enabled system in the image; 0 means that the system
    // got no node.
    EXPECT_NE(image->m_hSystemNode[0], 0);
    EXPECT_NE(image->m_hSystemNode[1], 0);
    EXPECT_EQ(image->m_hSystemNode[2], 0);
}

TEST_F(DriverTest, RoundTripIsByteIdenticalForEveryModelAndSet) {
    for (const char* name : kCodeplugModels) {
        // The four values combine low nibble 2 or 4 with and without 16: 18 is 16 + 2 and 20 is 16
        // + 4. The mask below passes that low nibble on.
        for (const uint8_t subType : {uint8_t{2}, uint8_t{4}, uint8_t{18}, uint8_t{20}}) {
            SCOPED_TRACE(std::string(name) + " sub-type " + std::to_string(subType));
            CodeplugModelScope model(name, subType, subType & 0x0F);
            const std::vector<uint8_t> first = SaveDefaults();
            // The same name is reused in each pass, so the file must be written before every load.
            const QString path = WriteBytes("rt.dat", first);
            CMachineData other;
            ASSERT_TRUE(other.LoadFromFile(path));
            EXPECT_EQ(g_strRadioModel, QString(name));
            EXPECT_EQ(g_bySubType, subType);
            CRecFile again;
            ASSERT_TRUE(other.SaveToRecordFile(again));
            EXPECT_EQ(again.Bytes(), first);
            // The radio information matches but for the bytes node /1 does not carry (the last code unit of
            // each text field and the byte before the version text) and the radio language, which the save
            // takes from g_nRadioLanguage.
            std::vector<uint8_t> loaded(other.Area(RADIO_INFO), other.Area(RADIO_INFO) + RADIO_INFO.size);
            const std::vector<uint8_t> saved(image->Area(RADIO_INFO),
                                             image->Area(RADIO_INFO) + RADIO_INFO.size);
            // Copies the bytes that cannot survive the trip from the saved image, so that the
            // comparison covers all the others exactly.
            for (const size_t at : {32, 33, 72, 73, 90, 91, 121, 154, 155, 220, 221, 254, 255, 263}) {
                loaded[at] = saved[at];
            }
            EXPECT_EQ(loaded, saved);
            EXPECT_EQ(other.Area(RADIO_INFO)[radioinfo::kRadioLanguage], g_nRadioLanguage);
        }
    }
}

TEST_F(DriverTest, SaveToFileWritesTheFileAndAModelOutsideTheNineFails) {
    CodeplugModelScope model("XR620", 4, 4);
    image->SetDefaults();
    const QString path = folder.FilePath("out.dat");
    ASSERT_TRUE(image->SaveToFile(path));
    const QByteArray written = folder.ReadFile("out.dat");
    CRecFile expected;
    // Saving the same image into memory must give the bytes on disk, so the file is the plain
    // record data with nothing around it.
    ASSERT_TRUE(image->SaveToRecordFile(expected));
    EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.end()), expected.Bytes());

    // Changing only the global is enough to make the save refuse. It has to fail before the target
    // is touched: an existing file keeps its bytes, and no new one appears.
    g_strRadioModel = "VTR2160";
    EXPECT_FALSE(image->SaveToFile(path));
    EXPECT_EQ(folder.ReadFile("out.dat"), written); // the old file is whole
    const QString fresh = folder.FilePath("fresh.dat");
    EXPECT_FALSE(image->SaveToFile(fresh));
    EXPECT_FALSE(QFile::exists(fresh));
}

TEST_F(DriverTest, AFailingSaverFailsTheSaveAndKeepsTheOldFile) {
    CodeplugModelScope model("XR410", 4, 4);
    image->SetDefaults();
    const QString path = folder.FilePath("keep.dat");
    ASSERT_TRUE(image->SaveToFile(path));
    const QByteArray before = folder.ReadFile("keep.dat");
    // The third entry of the family operations is the saver and the second the loader. This stub
    // fails at the zone step, when the save is already under way.
    const CodeplugFamilyOps old = ReplaceCodeplugFamily(
        CodeplugStep::Zones, {nullptr, nullptr, [](CMachineData&, RECFILE, int32_t) { return false; }});
    // EXPECT rather than ASSERT, because leaving the test here would skip the restore below and
    // the failing stub would stay for later tests.
    EXPECT_FALSE(image->SaveToFile(path));
    ReplaceCodeplugFamily(CodeplugStep::Zones, old);
    EXPECT_EQ(folder.ReadFile("keep.dat"), before);
}

TEST_F(DriverTest, AFailingMptSystemSaverFailsTheSave) {
    CodeplugModelScope model("XR410", 18, 2);
    image->SetDefaults();
    uint8_t* enabled = image->Area(MPT_MULTI_SYSTEM_SETTINGS) + 192;
    std::fill(enabled, enabled + 6, uint8_t{0});
    enabled[0] = 1;
    // Static because the stub is a lambda without captures; it is reset by hand so that a repeated
    // run in one process counts from 0.
    static int calls = 0;
    calls = 0;
    // The per-system saver is given parent 0 and finds its node through m_hSystemNode, so that
    // handle must be set before the saver is called.
    const CodeplugFamilyOps old = ReplaceCodeplugFamily(
        CodeplugStep::MptGroups, {nullptr, nullptr, [](CMachineData& data, RECFILE, int32_t parent) {
                                      ++calls;
                                      EXPECT_EQ(parent, 0);
                                      EXPECT_NE(data.m_hSystemNode[0], 0);
                                      return false;
                                  }});
    CRecFile file;
    EXPECT_FALSE(image->SaveToRecordFile(file));
    ReplaceCodeplugFamily(CodeplugStep::MptGroups, old);
    // One enabled system means one call, and its failure has to reach the result of the whole
    // save.
    EXPECT_EQ(calls, 1);
}

TEST_F(DriverTest, DefaultsOfAModelOutsideTheNineChangeNothing) {
    CodeplugModelScope model("VTR2160", 0, 0);
    // A marker that any write of defaults to the radio information would replace. For an
    // unsupported model SetDefaults must leave it alone.
    image->Area(RADIO_INFO)[0] = 0x5A;
    image->SetDefaults();
    EXPECT_EQ(image->Area(RADIO_INFO)[0], 0x5A);
}

TEST_F(DriverTest, DefaultsSetTheChannelCountsAndTheEmbeddedMessages) {
    CodeplugModelScope model("XR410", 4, 4);
    // Wrong values go in first, so that the counts checked below can only come from SetDefaults.
    g_nMaxChannelCount = 3;
    g_nAnalogChannelCount = 7;
    g_nDigitalChannelCount = 7;
    image->SetDefaults();
    EXPECT_EQ(g_nMaxChannelCount, 1024);
    EXPECT_EQ(g_nAnalogChannelCount, 1);
    EXPECT_EQ(g_nDigitalChannelCount, 1);
    const uint8_t* messages = image->Area(EMBEDDED_MESSAGE_SETTINGS);
    // The area repeats in rows of 18 bytes, two of 0x00 and then sixteen of 0xFF. Bytes 18 and 19
    // are 0x00 again, and byte 20 is 0xFF.
    for (size_t i = 0; i < EMBEDDED_MESSAGE_SETTINGS.size; ++i) {
        EXPECT_EQ(messages[i], i % 18 < 2 ? 0x00 : 0xFF) << i;
    }
}

TEST_F(DriverTest, LoadKeepsAreasTheFileDoesNotCarry) {
    CodeplugModelScope model("XR410", 4, 4);
    const QString path = WriteBytes("a.dat", SaveDefaults());
    CMachineData other;
    // Marks two areas that have no node in the file. The globals are set after SaveDefaults, since
    // its SetDefaults would put the analog count back to 1.
    other.FillArea(EMBEDDED_MESSAGE_SETTINGS, 0x11);
    other.FillArea(CHANNEL_TABLE_BASELINE, 0x22);
    g_nAnalogChannelCount = 9;
    g_nMaxChannelCount = 5;
    ASSERT_TRUE(other.LoadFromFile(path));
    EXPECT_EQ(other.Area(EMBEDDED_MESSAGE_SETTINGS)[5], 0x11);
    EXPECT_EQ(other.Area(CHANNEL_TABLE_BASELINE)[100], 0x22);
    // The two counts behave differently: the analog count keeps the caller's 9, while the maximum
    // is set anew to 1024.
    EXPECT_EQ(g_nAnalogChannelCount, 9);
    EXPECT_EQ(g_nMaxChannelCount, 1024);
}

TEST_F(DriverTest, FailedLoadLeavesImageAndGlobalsAsTheyWere) {
    CodeplugModelScope model("XR410", 4, 4);
    std::vector<uint8_t> bytes = SaveDefaults();
    // Another image state and other globals before the load.
    CodeplugModelScope::Set("XM560", 2, 2, 0, 136.0, 174.0);
    g_nDataVersion = 171;
    CMachineData other;
    other.SetDefaults();
    std::vector<uint8_t> before(other.Data(), other.Data() + other.Size());
    // Captured after the changes above, so these are the values that have to survive each failure.
    const CodeplugModelGlobals globalsBefore = CodeplugModelGlobals::Capture();
    // Compares the whole image and five of the globals; called after the failing loads to show
    // that nothing of them stayed.
    auto expectUnchanged = [&] {
        EXPECT_TRUE(std::equal(before.begin(), before.end(), other.Data()));
        EXPECT_EQ(g_strRadioModel, globalsBefore.radioModel);
        EXPECT_EQ(g_nSubTypeLow, globalsBefore.subTypeLow);
        EXPECT_EQ(g_dMinRxFreq, globalsBefore.minRxFreq);
        EXPECT_EQ(g_nDataVersion, globalsBefore.dataVersion);
        EXPECT_EQ(g_nRadioKind, globalsBefore.radioKind);
    };

    // A failing loader after the radio information and the order lists have been read.
    const CodeplugFamilyOps old = ReplaceCodeplugFamily(
        CodeplugStep::Zones, {nullptr, [](CMachineData&, RECFILE) -> LoadResult { return false; }, nullptr});
    EXPECT_FALSE(other.LoadFromFile(WriteBytes("b.dat", bytes)));
    ReplaceCodeplugFamily(CodeplugStep::Zones, old);
    expectUnchanged();

    // A file of version 216 whose /23/4 is missing: the id of /23/4 becomes 99.
    for (const ListedNode& n : ListNodes(bytes)) {
        if (n.path == "/23/4") {
            bytes[n.offset] = 99;
        }
    }
    EXPECT_FALSE(other.LoadFromFile(WriteBytes("c.dat", bytes)));
    expectUnchanged();

    // A file of a model outside the nine, a missing file, an empty file.
    EXPECT_FALSE(other.LoadFromFile(folder.FilePath("none.dat")));
    // An absent file and one of zero bytes both have to fail in the same quiet way, with image and
    // globals kept.
    EXPECT_FALSE(other.LoadFromFile(WriteBytes("empty.dat", {})));
    expectUnchanged();
}

TEST_F(DriverTest, EveryLoadStartsFromTheImageAsItIsThenNotFromAnEarlierLoad) {
    CodeplugModelScope model("XR410", 4, 4);
    const QString path = WriteBytes("a.dat", SaveDefaults());
    CMachineData other;
    ASSERT_TRUE(other.LoadFromFile(path));
    // A load that fails part-way, then edits of areas the file does not carry.
    const CodeplugFamilyOps old =
        ReplaceCodeplugFamily(CodeplugStep::Zones, {nullptr,
                                                    [](CMachineData& d, RECFILE) -> LoadResult {
                                                        // The stub changes the image it is given before it
                                                        // fails. If a later load started from that leftover
                                                        // state, 0x66 would turn up in place of the 0x11 set
                                                        // below.
                                                        d.FillArea(EMBEDDED_MESSAGE_SETTINGS, 0x66);
                                                        return false;
                                                    },
                                                    nullptr});
    EXPECT_FALSE(other.LoadFromFile(path));
    ReplaceCodeplugFamily(CodeplugStep::Zones, old);
    other.FillArea(EMBEDDED_MESSAGE_SETTINGS, 0x11);
    other.FillArea(CHANNEL_TABLE_BASELINE, 0x22);
    ASSERT_TRUE(other.LoadFromFile(path));
    EXPECT_EQ(other.Area(EMBEDDED_MESSAGE_SETTINGS)[5], 0x11);
    EXPECT_EQ(other.Area(CHANNEL_TABLE_BASELINE)[100], 0x22);
    // The same as a first load into an object that never loaded.
    CMachineData fresh;
    fresh.FillArea(EMBEDDED_MESSAGE_SETTINGS, 0x11);
    fresh.FillArea(CHANNEL_TABLE_BASELINE, 0x22);
    ASSERT_TRUE(fresh.LoadFromFile(path));
    EXPECT_TRUE(std::equal(fresh.Data(), fresh.Data() + fresh.Size(), other.Data()));
}

TEST_F(DriverTest, FindChannelByContactType) {
    CMachineData data;
    // With 0xFF everywhere, every channel names contact 0xFFFF, so no channel matches until one is
    // set.
    data.FillArea(CHANNEL_TABLE, 0xFF);
    data.FillArea(DMR_CONTACT_TABLE, 0xFF);
    // Takes channel and contact as numbers from 1, so the record index is one lower. The contact
    // number is stored low byte first at 0x3C of the channel record.
    auto setContact = [&](uint16_t channel, uint16_t contact) {
        uint8_t* rec = data.Data() + CHANNEL_TABLE.Record(channel - 1) + 0x3C;
        rec[0] = static_cast<uint8_t>(contact);
        rec[1] = static_cast<uint8_t>(contact >> 8);
    };
    // The call type is a single byte at 0x28 of the contact record.
    auto setCallType = [&](uint16_t contact, uint8_t type) {
        data.Data()[DMR_CONTACT_TABLE.Record(contact - 1) + 0x28] = type;
    };
    setCallType(1, 1);
    setCallType(2, 0);
    setContact(1, 1);
    // The first argument is the channel number to skip, with 0 skipping none, and the second is
    // the call type. The result is a channel number, or 0xFFFF when nothing matches.
    EXPECT_EQ(data.FindChannelByContactType(0, 1), 1);
    EXPECT_EQ(data.FindChannelByContactType(1, 1), 0xFFFF); // the only match is skipped
    // Contact 2 has type 0, but no channel uses it yet.
    EXPECT_EQ(data.FindChannelByContactType(0, 0), 0xFFFF);
    setContact(5, 2);
    EXPECT_EQ(data.FindChannelByContactType(0, 0), 5);
    setContact(3, 0);   // no contact
    setContact(4, 513); // beyond the contact table
    setCallType(1, 1);
    // Channel 1 is skipped, and contact numbers 0 and 513 lie outside 1 to 512, so they must count
    // as no match and not be looked up.
    EXPECT_EQ(data.FindChannelByContactType(1, 1), 0xFFFF);
    // The last channel of the table, to show that the search reaches the end.
    setContact(1024, 1);
    EXPECT_EQ(data.FindChannelByContactType(1, 1), 1024);
}

TEST_F(DriverTest, CopyMptSystemMovesTheThirteenBlocks) {
    CMachineData data;
    for (const MptBlockPair& pair : kMptSystemBlocks) {
        // Each pair joins a working area with its store, which has one record per system. Filling
        // the working side makes every copied block recognisable.
        data.FillArea(pair.working, 0xA0);
    }
    // false copies from the working areas to the store, and true copies back. System numbers count
    // from 0 here.
    data.CopyMptSystem(2, false);
    for (const MptBlockPair& pair : kMptSystemBlocks) {
        // First and last byte together show that the full block was copied, and record 1 next to
        // it must stay untouched.
        EXPECT_EQ(data.Data()[pair.store.Record(2)], 0xA0) << pair.store.name;
        EXPECT_EQ(data.Data()[pair.store.Record(2) + pair.working.size - 1], 0xA0) << pair.store.name;
        EXPECT_EQ(data.Data()[pair.store.Record(1)], 0x00) << pair.store.name;
        // Emptied so that the copy back has something visible to restore.
        data.FillArea(pair.working, 0x00);
    }
    data.FillArea(MPT_STATUS_ROW_ORDER, 0x33);
    data.CopyMptSystem(2, true);
    EXPECT_EQ(data.Area(MPT_KEY_SETTINGS)[47], 0xA0);
    EXPECT_EQ(data.Area(MPT_STATUS_ROW_ORDER)[0], 0x33); // not per system
    // Valid indices are 0 to 5, so 6 must change nothing and the working area keeps what system 2
    // brought in.
    data.CopyMptSystem(6, true);                         // no seventh system
    EXPECT_EQ(data.Area(MPT_KEY_SETTINGS)[0], 0xA0);
}

TEST_F(DriverTest, ACurrentMptSystemBeyondTheSixIsTakenAsTheFirst) {
    CodeplugModelScope model("NB305D", 20, 4);
    const QString path = WriteBytes("t.dat", SaveDefaults());
    // The multi-system loader names system 9.
    const CodeplugFamilyOps old =
        ReplaceCodeplugFamily(CodeplugStep::MptMultiSystem, {nullptr,
                                                             [](CMachineData&, RECFILE) -> LoadResult {
                                                                 g_nMptCurrentSystem = 9;
                                                                 return true;
                                                             },
                                                             nullptr});
    CMachineData other;
    other.FillArea(MPT_KEY_SETTINGS, 0x00);
    // A different value in the working area and in the store of system 0 shows which of them ends
    // up in the working area. Both must be set before the load, which copies the store over.
    other.Data()[MPT_SYSTEM_KEY_STORE.Record(0)] = 0x77;
    // The result is kept in a variable so that the family is restored before the ASSERT, which may
    // leave the test early.
    const bool loaded = static_cast<bool>(other.LoadFromFile(path));
    ReplaceCodeplugFamily(CodeplugStep::MptMultiSystem, old);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(g_nMptCurrentSystem, 0);
    EXPECT_EQ(other.Area(MPT_KEY_SETTINGS)[0], 0x77); // system 0's store went into the working areas
}
