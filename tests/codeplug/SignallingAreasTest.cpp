// Stored forms of the signalling and digital families against their documented byte examples, and the
// loaders' rules for each family.
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/DmrContacts.h"
#include "codeplug/areas/DmrMessages.h"
#include "codeplug/areas/Dtmf.h"
#include "codeplug/areas/Emergency.h"
#include "codeplug/areas/FiveTone.h"
#include "codeplug/areas/FiveToneSystems.h"
#include "codeplug/areas/Mdc.h"
#include "codeplug/areas/Personalities.h"
#include "codeplug/areas/TwoTone.h"

#include "CodeplugFileBytes.h"
#include "support/CodeplugModelScope.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Holds the image a test edits in place through Rec. A test then either looks at the nodes
// SaveImage wrote or compares records after Reload. The folder and the model scope are declared
// before the image, so they are set up before it and outlive it.
class SignallingAreasTest : public ::testing::Test {
protected:
    TempProgramFolder folder;
    CodeplugModelScope model{"XR410", 4, 4};
    std::unique_ptr<CMachineData> image = std::make_unique<CMachineData>();

    // The model has to be set before SetDefaults, because the defaults depend on it: subtype 2
    // gives the five-tone set and subtype 4 the MDC one. The call replaces whatever the test had
    // put in the image.
    void Defaults(const char* name, uint8_t subType) {
        CodeplugModelScope::Set(name, subType, subType & 0x0F);
        image->SetDefaults();
    }
    // Saves the image and loads the file into a second image.
    std::unique_ptr<CMachineData> Reload(bool* ok = nullptr) {
        // Saving comes before the copy because a save may change the image, as it does when it
        // clears the short beep.
        auto file = SaveImage(*image);
        auto other = std::make_unique<CMachineData>();
        // The second image starts as a copy, so whatever the load does not write keeps the value
        // of the first image.
        std::memcpy(other->Data(), image->Data(), CMachineData::Size());
        const bool loaded = static_cast<bool>(other->LoadFromRecordFile(*file));
        // A caller that passes ok judges a refused file itself; without it a refusal fails the
        // test.
        if (ok != nullptr) {
            *ok = loaded;
        } else {
            EXPECT_TRUE(loaded);
        }
        return other;
    }
    template <class T>
    T* Rec(const ImageArea& area, size_t i) {
        // The index is a position counted from 0, while the number stored in a record counts from
        // 1: position 5 holds number 6.
        return image->At<T>(area.Record(i));
    }
};

// The index counts the children as written, not table positions; with records at positions 0 and
// 2, index 1 is the record at position 2. A missing child gives an empty vector, so a caller that
// may meet one must check the size before it reads.
std::vector<uint8_t> ChildData(CRecFile& file, const std::string& list, size_t index) {
    const auto children = WrittenChildren(file, list);
    if (index >= children.size()) {
        return {};
    }
    std::vector<uint8_t> out(static_cast<size_t>(RecTreeDataLength(&file, children[index])));
    RecTreeReadData(&file, children[index], out.data(), static_cast<int32_t>(out.size()));
    return out;
}

} // namespace

// ---- documented default records ---------------------------------------------------------------------------

TEST_F(SignallingAreasTest, DefaultRecordsOfBothSignallingSetsMatchTheDocumentedBytes) {
    // A case names the signalling set by its subtype, then a node and a range of its bytes, so
    // that fields outside the range do not matter to it.
    struct Case {
        const char* what;
        uint8_t subType;
        std::string list; // list node whose first child is compared, or a block node
        bool block;
        size_t from, count; // compared range of the data
        std::vector<uint8_t> expected;
    };
    const std::vector<Case> cases = {
        {"two-tone contact", 4, "/5/2", false, 0, 40,
         Cat({Utf16("2Tone Call 1"), Bytes({0, 0}), Repeat(6, 0xFF),
              Bytes({0x88, 0x13, 0x10, 0x27, 0xFC, 1, 1, 0})})},
        {"DTMF system", 4, "/17/1", false, 0, 36,
         Cat({Bytes({0x1E, 0, 0x1E, 0, 0x64, 0, 0xC5, 1, 0xE1, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x0A, 0xFD,
                     0x0F}),
              Repeat(16, 0xFF), Bytes({1})})},
        {"DTMF call", 4, "/17/2", false, 0, 1, Bytes({0xD1})},
        {"DTMF call number", 4, "/17/2", false, 4, 16, Cat({Bytes({1, 2, 3, 4, 5}), Repeat(11, 0)})},
        {"MDC system", 4, "/4/1", false, 0, 24,
         Bytes({1, 0,    1, 0, 0x78, 0x82, 0xC0, 0x14, 5, 0x14, 0x14, 0x14,
                0, 0xE0, 1, 1, 8,    0x14, 0,    0x0A, 1, 0xFF, 0xFF, 0xFF})},
        {"MDC call", 4, "/4/2", false, 32, 8, Bytes({1, 0xF0, 0x11, 0x11, 0, 0, 1, 0})},
        {"five-tone sequence", 2, "/6/1", true, 0, 20,
         Cat({Bytes({1, 2, 3, 4, 5}), Repeat(11, 0xFF), Bytes({0, 0x0E, 0, 0xFE})})},
        {"five-tone second sequence (free)", 2, "/6/1", true, 20, 20, Repeat(20, 0xFF)},
        {"five-tone acknowledgement", 2, "/6/4", true, 0, 8, Bytes({1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF})},
        {"five-tone system", 2, "/6/5", false, 0, 24,
         Bytes({0, 0xAE, 0xFC, 0xFF, 1,    0,    0x0C, 0, 0x8C, 0x0A, 0x0A, 0,
                1, 0,    0x0C, 0,    0x8C, 0x0A, 0x0A, 0, 1,    0xFF, 0xFF, 0xFF})},
        {"user-defined five-tone system", 2, "/6/6/1", true, 0, 14,
         Bytes({7, 0, 1, 0, 0x0C, 0, 0xFF, 0xFF, 0x2F, 3, 0x72, 3, 0xBA, 3})},
        {"user-defined five-tone system, last tone", 2, "/6/6/2", true, 38, 2, Bytes({0xBE, 0x0A})},
        {"personality, five-tone set", 2, "/7", false, 0, 32,
         Cat({Bytes({0xF0, 1,    0, 0xFF, 0xFC, 1,    0xFC, 1, 0xFC, 1,    0xFC, 1,   0xFC,
                     1,    0xFC, 1, 0,    0,    0xFE, 1,    0, 0,    0xF8, 1,    0xFF}),
              Repeat(7, 0xFF)})},
        {"personality, MDC set", 4, "/7", false, 0, 32,
         Cat({Repeat(19, 0xFF), Bytes({1, 0, 0, 0xFF, 1, 1}), Repeat(7, 0xFF)})},
        {"MDC emergency system", 4, "/9/3", false, 0, 48,
         Cat({Utf16("12345"), Bytes({0, 0}), Repeat(20, 0xFF),
              Bytes({0, 0, 0x02, 15, 5, 1, 10, 10, 1, 0, 0x84, 1, 0xF8, 1, 0xFF, 0xFF})})},
        {"five-tone emergency system", 2, "/9/2", false, 0x2A, 1, Bytes({0xC4})},
        {"lone worker and man-down", 4, "/9/4", true, 0, 12,
         Bytes({0xFC, 10, 10, 0xFF, 10, 0xFF, 0xFF, 0xFF, 10, 10, 30, 0xFE})},
    };
    // Each case builds its defaults and saves again, since neighbouring rows may need different
    // signalling sets.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Defaults("XR410", c.subType);
        auto file = SaveImage(*image);
        const std::vector<uint8_t> data = c.block ? NodeData(*file, c.list) : ChildData(*file, c.list, 0);
        // Must stop the case before the range is built: a missing child gives no data, and the
        // iterators below would run past its end.
        ASSERT_GE(data.size(), c.from + c.count);
        EXPECT_EQ(std::vector<uint8_t>(data.begin() + static_cast<long>(c.from),
                                       data.begin() + static_cast<long>(c.from + c.count)),
                  c.expected);
    }
}

TEST_F(SignallingAreasTest, DefaultListsHoldOneRecordEach) {
    Defaults("XR410", 4);
    auto file = SaveImage(*image);
    for (const char* list :
         {"/5/1", "/5/2", "/5/4", "/17/1", "/17/2", "/4/1", "/4/2", "/4/4", "/4/6", "/7", "/9/3"}) {
        // The node's value is a stored count kept apart from the children themselves, so both are
        // checked.
        EXPECT_EQ(NodeValue(*file, list), 1) << list;
        EXPECT_EQ(WrittenChildren(*file, list).size(), 1u) << list;
    }
    EXPECT_EQ(NodeValue(*file, "/9/1"), 0); // no digital emergency system
    EXPECT_TRUE(WrittenChildren(*file, "/9/1").empty());
    // A bitmap beside the list marks the used positions; bit 0 alone gives 0x01, the single
    // default record.
    EXPECT_EQ(NodeData(*file, "/5/3")[0], 0x01);
    EXPECT_EQ(NodeData(*file, "/17/3").size(), 512u);
    EXPECT_EQ(NodeData(*file, "/4/11"), Repeat(12, 0));
    EXPECT_EQ(NodeData(*file, "/4/10"), Repeat(160, 0xFF));

    // The five-tone nodes need the other signalling set, so the image is filled and saved afresh.
    Defaults("XR410", 2);
    file = SaveImage(*image);
    // The two children here are blocks of one user-defined system, /6/6/1 and /6/6/2, not two
    // records of a list.
    EXPECT_EQ(NodeValue(*file, "/6/6"), 2);
    EXPECT_EQ(NodeData(*file, "/6/11"), Repeat(1680, 0xFF));
    EXPECT_EQ(NodeData(*file, "/6/13"), Repeat(8, 0));
    EXPECT_EQ(NodeData(*file, "/6/8")[0], 0x01);
    EXPECT_EQ(NodeData(*file, "/6/10")[0], 0x01);
}

// ---- the call index ---------------------------------------------------------------------------------------

TEST_F(SignallingAreasTest, CallIndexListsMdcCallsTwoToneContactsAndDtmfCalls) {
    Defaults("XR410", 4);
    // MDC calls 1 and 2, two-tone contact 1, DTMF calls in records 0 and 3.
    std::memcpy(Rec<MDC_CALL_INFO>(MDC_CALL_TABLE, 1), Rec<MDC_CALL_INFO>(MDC_CALL_TABLE, 0),
                sizeof(MDC_CALL_INFO));
    // The copied record still carries number 1 and needs its own. The DTMF copy below keeps the
    // number it was copied with, and the index nevertheless lists it as 4, its position plus one.
    Rec<MDC_CALL_INFO>(MDC_CALL_TABLE, 1)->number = 2;
    std::memcpy(Rec<DTMF_CALL_INFO>(DTMF_CALL_TABLE, 3), Rec<DTMF_CALL_INFO>(DTMF_CALL_TABLE, 0),
                sizeof(DTMF_CALL_INFO));
    auto file = SaveImage(*image);
    const std::vector<uint8_t> index = NodeData(*file, "/18");
    ASSERT_EQ(index.size(), 6144u);
    // An entry takes four bytes: the kind of call, 0xFF, and the number with its low byte first.
    // The kinds stand in the order 3 for MDC, 1 for two-tone and 2 for DTMF, so the last entry, 2,
    // 0xFF, 4, 0, is the DTMF call at position 3. Five entries fill the first 20 bytes.
    const auto expected = Bytes({3, 0xFF, 1, 0, 3, 0xFF, 2, 0, 1, 0xFF, 1, 0, 2, 0xFF, 1, 0, 2, 0xFF, 4, 0});
    EXPECT_EQ(std::vector<uint8_t>(index.begin(), index.begin() + 20), expected);
    // The node keeps its full size of 6144 bytes, room for 1536 entries, and the unused ones stay
    // 0xFF.
    EXPECT_TRUE(std::all_of(index.begin() + 20, index.end(), [](uint8_t b) { return b == 0xFF; }));
    // The entries are not counted in the node's value, which stays 0 with five of them present.
    EXPECT_EQ(NodeValue(*file, "/18"), 0);
    EXPECT_EQ(NodeData(*file, "/17/5")[0], 0x09); // DTMF call bitmap: records 0 and 3
}

// ---- two-tone ---------------------------------------------------------------------------------------------

TEST_F(SignallingAreasTest, TwoToneSystemsKeepTheirNumbersAndLoseTheShortBeep) {
    Defaults("XR410", 4);
    auto* s1 = Rec<TWO_TONE_SYSTEM_INFO>(TWO_TONE_SYSTEM_TABLE, 0);
    // The default must have the short beep on, or the check that the save clears it would prove
    // nothing.
    ASSERT_EQ(s1->shortBeep, 1);
    // Position 1 is left free on purpose, so that closing the gap on load would show.
    std::memcpy(Rec<TWO_TONE_SYSTEM_INFO>(TWO_TONE_SYSTEM_TABLE, 2), s1, sizeof *s1);
    Rec<TWO_TONE_SYSTEM_INFO>(TWO_TONE_SYSTEM_TABLE, 2)->systemNumber = 3;
    auto file = SaveImage(*image);
    EXPECT_EQ(s1->shortBeep, 0); // the save cleared it in the image
    EXPECT_EQ(ChildData(*file, "/5/1", 0)[0x28], 1);
    // The children are written without gaps, so the system at position 2 is the second child and
    // only its number at 0x28 tells where it belongs.
    EXPECT_EQ(ChildData(*file, "/5/1", 1)[0x28], 3);
    EXPECT_EQ(ChildData(*file, "/5/1", 0)[0x27] & 0x02, 0);
    auto other = Reload();
    // The loader places a system by its stored number: number 3 returns to position 2 and position
    // 1 stays free.
    EXPECT_EQ(other->At<TWO_TONE_SYSTEM_INFO>(TWO_TONE_SYSTEM_TABLE.Record(1))->inUse, 0xFF);
    EXPECT_EQ(other->At<TWO_TONE_SYSTEM_INFO>(TWO_TONE_SYSTEM_TABLE.Record(2))->systemNumber, 3);
    EXPECT_EQ(other->At<TWO_TONE_SYSTEM_INFO>(TWO_TONE_SYSTEM_TABLE.Record(0))->shortBeep, 0);
}

TEST_F(SignallingAreasTest, TwoToneContactBitmapAndOrderRebuildOfOldFiles) {
    Defaults("XR410", 4);
    auto* c = Rec<TWO_TONE_CONTACT_INFO>(TWO_TONE_CONTACT_TABLE, 0);
    std::memcpy(Rec<TWO_TONE_CONTACT_INFO>(TWO_TONE_CONTACT_TABLE, 5), c, sizeof *c);
    Rec<TWO_TONE_CONTACT_INFO>(TWO_TONE_CONTACT_TABLE, 5)->number = 6;
    auto file = SaveImage(*image);
    EXPECT_EQ(NodeValue(*file, "/5/2"), 2);
    // Positions 0 and 5 set bits 0 and 5 of the first byte: 0x01 + 0x20 = 0x21.
    EXPECT_EQ(NodeData(*file, "/5/3"), Cat({Bytes({0x21}), Repeat(63, 0)}));

    // A version-160 file: rows 1 and 2 at positions 0 and 5, other entries as they were.
    CMachineData other;
    // A fill that is neither 0 nor 0xFF shows which bytes the loader wrote and which it left
    // alone.
    std::memset(other.Data(), 0x77, CMachineData::Size());
    // The loader takes its rules from this global and not from the tree, so a file saved today can
    // be read as an old one.
    g_nDataVersion = 160;
    ASSERT_TRUE(LoadTwoToneContacts(other, file.get()));
    const uint8_t* order = other.Area(TWO_TONE_CONTACT_ORDER);
    // Order entries are two bytes wide, so position 5 lies at byte 10. Byte 2 belongs to the free
    // position 1 and keeps the fill.
    EXPECT_EQ(order[0], 1);
    EXPECT_EQ(order[10], 2);
    EXPECT_EQ(order[2], 0x77);
}

TEST_F(SignallingAreasTest, TwoToneLoadFailuresAndVersionGates) {
    Defaults("XR410", 4);
    auto file = SaveImage(*image);
    // Set to a version at which the loaders read the records; under an old one they would take
    // defaults and accept the bad numbers.
    g_nDataVersion = 216;
    const int32_t contact = WrittenChildren(*file, "/5/2")[0];
    const int32_t decode = WrittenChildren(*file, "/5/4")[0];
    // The number lies at 0x26 with its low byte first, so 513 is written as 1 and 2. Both bytes
    // must be checked together, since the low byte alone would pass as number 1.
    for (uint16_t bad : {uint16_t{0}, uint16_t{513}}) {
        uint8_t r[40];
        RecTreeReadData(file.get(), contact, r, 40);
        r[0x26] = static_cast<uint8_t>(bad);
        r[0x27] = static_cast<uint8_t>(bad >> 8);
        RecTreeWriteData(file.get(), contact, r, 40);
        EXPECT_FALSE(LoadTwoToneContacts(*image, file.get())) << bad;
    }
    // A decode entry has a single number byte at 7, and the values just outside its range, 0 and
    // 17, are refused.
    for (uint8_t bad : {uint8_t{0}, uint8_t{17}}) {
        uint8_t r[8];
        RecTreeReadData(file.get(), decode, r, 8);
        r[7] = bad;
        RecTreeWriteData(file.get(), decode, r, 8);
        EXPECT_FALSE(LoadTwoToneDecodes(*image, file.get())) << int(bad);
    }
    // Below version 165 the decode entries take their defaults whatever the file holds.
    g_nDataVersion = 164;
    // Zeroing the table first makes sure that the values checked below were written by this load.
    std::memset(image->Area(TWO_TONE_DECODE_TABLE), 0, TWO_TONE_DECODE_TABLE.size);
    // The file still holds the decode entry numbered 17 that was refused above, so success here
    // shows that the records are not used.
    EXPECT_TRUE(LoadTwoToneDecodes(*image, file.get()));
    EXPECT_EQ(Rec<TWO_TONE_DECODE_INFO>(TWO_TONE_DECODE_TABLE, 0)->decodeType, 2);
    EXPECT_EQ(Rec<TWO_TONE_DECODE_INFO>(TWO_TONE_DECODE_TABLE, 1)->inUse, 0xFF);
}

// ---- DTMF -------------------------------------------------------------------------------------------------

TEST_F(SignallingAreasTest, DtmfCodesShortBeepAndDecodeRules) {
    Defaults("XR410", 4);
    auto* s = Rec<DTMF_SYSTEM_INFO>(DTMF_SYSTEM_TABLE, 0);
    std::strcpy(s->onlineCode, "12*#");
    // The length is a field of its own and does not follow from the string, so both must be set
    // together.
    s->onlineCodeLength = 4;
    s->shortBeep = 1;
    auto* e = Rec<DTMF_DECODE_INFO>(DTMF_DECODE_TABLE, 0);
    e->autoAnswer = 3;
    auto file = SaveImage(*image);
    const auto r = ChildData(*file, "/17/1", 0);
    // Digits are stored as their value, * as 0xA0 and # as 0xA1. The places after the four digits
    // become 0, while the default record holds 0xFF there.
    EXPECT_EQ(std::vector<uint8_t>(r.begin() + 19, r.begin() + 27), Bytes({1, 2, 0xA0, 0xA1, 0, 0, 0, 0}));
    // The short beep is bit 1 of byte 8, and the save clears it although the test set it to 1.
    EXPECT_EQ(r[8] & 0x02, 0);
    auto other = Reload();
    const auto* back = other->At<DTMF_SYSTEM_INFO>(DTMF_SYSTEM_TABLE.offset);
    EXPECT_STREQ(back->onlineCode, "12*#");
    EXPECT_EQ(back->shortBeep, 0);
    EXPECT_EQ(other->At<DTMF_DECODE_INFO>(DTMF_DECODE_TABLE.offset)->autoAnswer, 3);

    // Version 170: every decode entry with auto answer 0; version 154: the decode defaults.
    g_nDataVersion = 170;
    // The file still holds the 3 saved above, so the 0 comes from the version rule.
    ASSERT_TRUE(LoadDtmfDecodes(*other, file.get()));
    EXPECT_EQ(other->At<DTMF_DECODE_INFO>(DTMF_DECODE_TABLE.offset)->autoAnswer, 0);
    g_nDataVersion = 154;
    // A value other than the default makes it visible that the load put the default 2 back.
    other->At<DTMF_DECODE_INFO>(DTMF_DECODE_TABLE.offset)->responseMode = 7;
    ASSERT_TRUE(LoadDtmfDecodes(*other, file.get()));
    EXPECT_EQ(other->At<DTMF_DECODE_INFO>(DTMF_DECODE_TABLE.offset)->responseMode, 2);

    // An entry whose alert tone byte is 9 is free.
    g_nDataVersion = 216;
    // The decode entries share one block, so the whole block is read, changed in one byte and
    // written back.
    std::vector<uint8_t> block = NodeData(*file, "/17/3");
    block[9] = 9;
    RecTreeWriteData(file.get(), RecTreeFindPath(file.get(), "/17/3"), block.data(), 512);
    ASSERT_TRUE(LoadDtmfDecodes(*other, file.get()));
    EXPECT_EQ(other->At<DTMF_DECODE_INFO>(DTMF_DECODE_TABLE.offset)->inUse, 0xFF);
}

// ---- MDC --------------------------------------------------------------------------------------------------

TEST_F(SignallingAreasTest, MdcCallTypesAndStatusRules) {
    Defaults("XR410", 4);
    auto* c0 = Rec<MDC_CALL_INFO>(MDC_CALL_TABLE, 0);
    c0->callType = 3;
    // The default call has an MDC id of 0x1111 as well, so this record holds two ids and the call
    // type decides which one is stored.
    c0->type3Id = 0x0123;
    auto* c2 = Rec<MDC_CALL_INFO>(MDC_CALL_TABLE, 2);
    // The copy goes to position 2, leaving position 1 free, and gets a different value in each
    // field that must come back. Its type3Id is set too, to show that a call of type 1 does not
    // keep it.
    std::memcpy(c2, c0, sizeof *c0);
    c2->callType = 1;
    c2->mdcId = 0x2222;
    c2->type3Id = 0x0456;
    c2->codeByte = 0xAB;
    c2->codeDigit = 7;
    c2->number = 3;
    // A status in use numbered 0: not listed, but marked in the bitmap.
    auto* st = Rec<MDC_STATUS_INFO>(MDC_STATUS_TABLE, 1);
    std::memcpy(st, Rec<MDC_STATUS_INFO>(MDC_STATUS_TABLE, 0), sizeof *st);
    st->statusNumber = 0;
    auto file = SaveImage(*image);
    const auto call = ChildData(*file, "/4/2", 0);
    // Bytes 34 and 35 hold the id that belongs to the call type, low byte first: 0x1111 in the
    // default record, 0x0123 for this call of type 3.
    EXPECT_EQ(std::vector<uint8_t>(call.begin() + 34, call.begin() + 36), Bytes({0x23, 0x01}));
    EXPECT_EQ(NodeValue(*file, "/4/6"), 1);
    // The bitmap goes by the in-use mark, so positions 0 and 1 give 0x03 although the list holds
    // one child.
    EXPECT_EQ(NodeData(*file, "/4/7")[0], 0x03);

    auto other = Reload();
    const auto* b0 = other->At<MDC_CALL_INFO>(MDC_CALL_TABLE.Record(0));
    EXPECT_EQ(b0->mdcId, 0x1111);
    EXPECT_EQ(b0->type3Id, 0x0123);
    const auto* b2 = other->At<MDC_CALL_INFO>(MDC_CALL_TABLE.Record(2));
    EXPECT_EQ(b2->mdcId, 0x2222);
    // The second image began as a copy that held 0x0456, so the loader itself must have written
    // 0xFFFF.
    EXPECT_EQ(b2->type3Id, 0xFFFF);
    EXPECT_EQ(b2->codeByte, 0xAB);
    EXPECT_EQ(b2->codeDigit, 7);
    EXPECT_EQ(other->At<MDC_CALL_INFO>(MDC_CALL_TABLE.Record(1))->number, 0xFFFF);

    // A status child numbered 70 gives the status defaults and the load goes on.
    const int32_t status = WrittenChildren(*file, "/4/6")[0];
    uint8_t r[36];
    RecTreeReadData(file.get(), status, r, 36);
    r[34] = 70;
    RecTreeWriteData(file.get(), status, r, 36);
    // Cleared first, so that the defaults checked below can only come from this load.
    std::memset(other->Area(MDC_STATUS_TABLE), 0, MDC_STATUS_TABLE.size);
    // A bad number is not an error here, unlike in the two-tone, personality and emergency
    // loaders, which refuse the file.
    EXPECT_TRUE(LoadMdcStatus(*other, file.get()));
    EXPECT_EQ(other->At<MDC_STATUS_INFO>(MDC_STATUS_TABLE.offset)->statusNumber, 1);
    EXPECT_EQ(other->At<MDC_STATUS_INFO>(MDC_STATUS_TABLE.Record(1))->inUse, 0xFF);

    // Below version 165 the MDC systems take their defaults.
    g_nDataVersion = 164;
    // A value that is not the default proves that the load wrote the default 1 over it.
    other->At<MDC_SYSTEM_INFO>(MDC_SYSTEM_TABLE.offset)->primaryId = 0x4444;
    EXPECT_TRUE(LoadMdcSystems(*other, file.get()));
    EXPECT_EQ(other->At<MDC_SYSTEM_INFO>(MDC_SYSTEM_TABLE.offset)->primaryId, 1);
}

// ---- five-tone --------------------------------------------------------------------------------------------

TEST_F(SignallingAreasTest, FiveToneTokensGroupDigitsAndShortBlocks) {
    Defaults("XR410", 2);
    auto* seq = Rec<FIVE_TONE_ENCODE_SEQ_INFO>(FIVE_TONE_ENCODE_SEQ_TABLE, 0);
    // A token in brackets is a single tone: "(A3)" becomes the one byte 22, so tones and
    // characters do not match one to one.
    std::strcpy(seq->codeSequence, "1(A3)R");
    auto* def = Rec<FIVE_TONE_DECODE_INFO>(FIVE_TONE_DECODE_TABLE, 0);
    // The sixteen flags of a group are packed into two bytes, low bit first: flag 0 is bit 0 of
    // byte 62 and flag 15 is bit 7 of byte 63, hence 0x01 and 0x80.
    def->groupDigits[1][0] = 1;
    def->groupDigits[1][15] = 1;
    auto* contact = Rec<FIVE_TONE_CONTACT_INFO>(FIVE_TONE_CONTACT_TABLE, 0);
    std::strcpy(contact->codeSequence, "12(A3)");
    // Uses position 2 and leaves position 1 free, so that the list and the bitmap can be told
    // apart.
    Rec<FIVE_TONE_STATUS_INFO>(FIVE_TONE_STATUS_TABLE, 2)->inUse = 0;
    Rec<FIVE_TONE_STATUS_INFO>(FIVE_TONE_STATUS_TABLE, 2)->statusNumber = 3;
    std::strcpy(Rec<FIVE_TONE_STATUS_INFO>(FIVE_TONE_STATUS_TABLE, 2)->statusCode, "9");
    auto file = SaveImage(*image);
    EXPECT_EQ(NodeData(*file, "/6/1")[1], 22);
    const auto decode = NodeData(*file, "/6/3");
    EXPECT_EQ(decode[62], 0x01);
    EXPECT_EQ(decode[63], 0x80);
    const auto contactRecord = ChildData(*file, "/6/7", 0);
    // "12(A3)" gives 1, 2 and 22, and the rest of the eight bytes is filled with 0xFF.
    EXPECT_EQ(std::vector<uint8_t>(contactRecord.begin() + 32, contactRecord.begin() + 40),
              Bytes({1, 2, 22, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(NodeValue(*file, "/6/9"), 2);
    // The status at position 2 is the second child and carries its number 3 at byte 35, while the
    // bitmap sets bits 0 and 2: 0x01 + 0x04 = 0x05.
    EXPECT_EQ(ChildData(*file, "/6/9", 1)[35], 3);
    EXPECT_EQ(NodeData(*file, "/6/10"), Cat({Bytes({0x05}), Repeat(7, 0)}));

    auto other = Reload();
    EXPECT_STREQ(other->At<FIVE_TONE_ENCODE_SEQ_INFO>(FIVE_TONE_ENCODE_SEQ_TABLE.offset)->codeSequence,
                 "1(A3)R");
    // The second sequence is free by default and reads back with 1 as its mark, while the free
    // acknowledgement entry below reads 0xFF. Code that looks for a free record must not rely on
    // one value for all tables.
    EXPECT_EQ(other->At<FIVE_TONE_ENCODE_SEQ_INFO>(FIVE_TONE_ENCODE_SEQ_TABLE.Record(1))->inUse, 1);
    EXPECT_EQ(other->At<FIVE_TONE_DECODE_INFO>(FIVE_TONE_DECODE_TABLE.offset)->groupDigits[1][15], 1);
    EXPECT_EQ(other->At<FIVE_TONE_DECODE_INFO>(FIVE_TONE_DECODE_TABLE.Record(1))->inUse, 1);
    EXPECT_EQ(other->At<FIVE_TONE_ENCODE_TEL_INFO>(FIVE_TONE_ENCODE_TEL_SETTINGS.Record(1))->inUse, 1);
    EXPECT_EQ(other->At<FIVE_TONE_AUTO_ACK_INFO>(FIVE_TONE_AUTO_ACK_TABLE.Record(1))->inUse, 0xFF);
    EXPECT_STREQ(other->At<FIVE_TONE_CONTACT_INFO>(FIVE_TONE_CONTACT_TABLE.offset)->codeSequence, "12(A3)");

    // A block 4 bytes short fails its loader; a system numbered 9 fails too.
    CRecFile shortFile;
    const int32_t root = RecTreeCreateNode(&shortFile, 0, 8, 0, 4, 35);
    const int32_t n6 = RecTreeCreateNode(&shortFile, root, 8, 6, 0, 13);
    // An entry takes 20 bytes, and 2560 bytes are 128 of them, so this block cuts the last entry
    // short.
    const std::vector<uint8_t> block(2556, 0xFF);
    const int32_t n61 = RecTreeCreateNode(&shortFile, n6, 8, 1, 2556, 0);
    RecTreeWriteData(&shortFile, n61, block.data(), 2556);
    EXPECT_FALSE(LoadFiveToneSequences(*other, &shortFile));
    const int32_t system = WrittenChildren(*file, "/6/5")[0];
    uint8_t r[24];
    RecTreeReadData(file.get(), system, r, 24);
    r[20] = 9;
    RecTreeWriteData(file.get(), system, r, 24);
    EXPECT_FALSE(LoadFiveToneSystems(*other, file.get()));
}

TEST_F(SignallingAreasTest, FiveToneUserSystemsNeedBothNodes) {
    Defaults("XR410", 2);
    CRecFile file;
    const int32_t root = RecTreeCreateNode(&file, 0, 8, 0, 4, 35);
    const int32_t n6 = RecTreeCreateNode(&file, root, 8, 6, 0, 13);
    const int32_t n66 = RecTreeCreateNode(&file, n6, 8, 6, 0, 2);
    // The fill would read as 0x1111 in a two-byte field, so values taken from this lone node would
    // stand out against the defaults.
    std::vector<uint8_t> r(40, 0x11);
    const int32_t n661 = RecTreeCreateNode(&file, n66, 8, 1, 40, 0);
    RecTreeWriteData(&file, n661, r.data(), 40);
    // A missing /6/6/2 is not an error: the load succeeds, and the options hold the default
    // duration 7 and last tone 2750 instead of the bytes of /6/6/1.
    ASSERT_TRUE(LoadFiveToneOptions(*image, &file));
    const auto* o = image->At<FIVE_TONE_OPTIONS_INFO>(FIVE_TONE_OPTIONS.offset);
    EXPECT_EQ(o->encodeToneDuration, 7);
    EXPECT_EQ(o->toneFrequency[15], 2750);
}

TEST_F(SignallingAreasTest, FiveToneTelephoneDigitSequencesKeepTheirDigits) {
    Defaults("XR410", 2);
    auto* seq = Rec<FIVE_TONE_ENCODE_SEQ_INFO>(FIVE_TONE_ENCODE_SEQ_TABLE, 1);
    std::memcpy(seq, Rec<FIVE_TONE_ENCODE_SEQ_INFO>(FIVE_TONE_ENCODE_SEQ_TABLE, 0), sizeof *seq);
    // Type 1 stores telephone digits in place of the tone codes, so the code sequence copied from
    // the first record must not appear in the saved bytes.
    seq->signallingType = 1;
    std::strcpy(seq->telephoneDigits, "12*#5");
    seq->telephoneDigitCount = 5;
    auto file = SaveImage(*image);
    const auto block = NodeData(*file, "/6/1");
    // The second entry begins at byte 20 with the digit count. Two digits share a byte, the
    // earlier one in the low half, with * as 0xE and # as 0xF: "12" gives 0x21, "*#" gives 0xFE
    // and the lone 5 gives 0x05. The last byte is 0xFF, where the default entry has 0xFE.
    EXPECT_EQ(std::vector<uint8_t>(block.begin() + 20, block.begin() + 40),
              Bytes({5,    0x21, 0xFE, 0x05, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                     0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0,    14,   0,    0xFF}));
    auto other = Reload();
    const auto* back = other->At<FIVE_TONE_ENCODE_SEQ_INFO>(FIVE_TONE_ENCODE_SEQ_TABLE.Record(1));
    EXPECT_EQ(back->signallingType, 1);
    EXPECT_EQ(back->telephoneDigitCount, 5);
    // The length is passed because the field has its own count and need not end with a zero.
    EXPECT_EQ(std::string(back->telephoneDigits, 5), "12*#5");
}

// ---- personalities ----------------------------------------------------------------------------------------

TEST_F(SignallingAreasTest, PersonalitiesAreNumberedByPositionAndBadNumbersFail) {
    Defaults("XR410", 2);
    auto* p5 = Rec<PERSONALITY_INFO>(PERSONALITY_TABLE, 4);
    std::memcpy(p5, Rec<PERSONALITY_INFO>(PERSONALITY_TABLE, 0), sizeof *p5);
    p5->personalityNumber = 5;
    // The default definitions are cleared first, so the two stored bytes show nothing but the two
    // flags set below.
    std::memset(p5->decodeDefinition, 0, 16);
    p5->decodeDefinition[1] = 1;
    p5->decodeDefinition[15] = 1;
    auto file = SaveImage(*image);
    EXPECT_EQ(NodeValue(*file, "/7"), 2);
    EXPECT_EQ(ChildData(*file, "/7", 0)[19], 1);
    // Byte 23 repeats the number in byte 19, here and for personality 5 below.
    EXPECT_EQ(ChildData(*file, "/7", 0)[23], 1);
    const auto second = ChildData(*file, "/7", 1);
    EXPECT_EQ(second[19], 5);
    EXPECT_EQ(second[23], 5);
    // Sixteen flags in two bytes, low bit first: flag 1 is 0x02 in byte 20 and flag 15 is 0x80 in
    // byte 21.
    EXPECT_EQ(second[20], 0x02);
    EXPECT_EQ(second[21], 0x80);

    // The MDC set's default reads back with 3 in every two-bit field and 1 in every flag.
    Defaults("XR410", 4);
    auto other = Reload();
    const auto* p = other->At<PERSONALITY_INFO>(PERSONALITY_TABLE.offset);
    // The first 19 bytes of this default record are 0xFF, so fields of different widths read back
    // as their largest value: 3 from two bits, 1 from one bit.
    EXPECT_EQ(p->onlineCodeMode, 3);
    EXPECT_EQ(p->callType[5], 3);
    EXPECT_EQ(p->fiveToneSidetone, 1);
    EXPECT_EQ(p->authorizationAutoReset, 1);
    EXPECT_EQ(p->onlineCodeTelegram, 0xFF);
    EXPECT_EQ(p->receiveSignallingType, 1);

    // The file from above was saved with the other signalling set, so it has to be written again
    // from the present image.
    file = SaveImage(*image);
    const int32_t child = WrittenChildren(*file, "/7")[0];
    // The values just outside the range of 64 personalities: 0 has no position and 65 lies past
    // the last one.
    for (uint8_t bad : {uint8_t{0}, uint8_t{65}}) {
        uint8_t r[32];
        RecTreeReadData(file.get(), child, r, 32);
        r[19] = bad;
        RecTreeWriteData(file.get(), child, r, 32);
        EXPECT_FALSE(LoadPersonalities(*other, file.get())) << int(bad);
    }
}

// ---- emergency --------------------------------------------------------------------------------------------

TEST_F(SignallingAreasTest, EmergencyRecordBitPacking) {
    Defaults("XR410", 4);
    // The defaults hold no digital emergency system, so one is made from the MDC system. Position
    // 3 with number 4 also shows that the number is kept when the record is the first child.
    auto* s = Rec<EMERGENCY_SYSTEM_INFO>(DIGITAL_EMERGENCY_TABLE, 3);
    std::memcpy(s, Rec<EMERGENCY_SYSTEM_INFO>(MDC_EMERGENCY_TABLE, 0), sizeof *s);
    s->number = 4;
    // Neighbouring fields get different values where they can, so that a flag packed into the
    // wrong bit changes the byte.
    s->alarmType = 5;
    s->powerOffAllowed = 0;
    s->alarmMode = 2;
    s->alarmMicrophone = 0;
    s->privateAlarm = 1;
    s->autoEmergencyCall = 1;
    s->alarmSideTone = 0;
    s->alarmLed = 1;
    s->alarmPromptTone = 0;
    s->autoAnswerPromptTone = 1;
    s->pttIdEnable = 0;
    s->emergencyTelegramEnable = 1;
    s->alarmSquelchMode = 2;
    s->alarmToneWhileTransmitting = 1;
    s->sendInterrupt = 0;
    // The two halves of this value and of the next differ, which shows the byte order: 0x0203 is
    // stored as 03, 02 and 0x0405 as 05, 04.
    s->revertChannel = 0x0203;
    s->alarmPttId = 0x0405;
    auto file = SaveImage(*image);
    EXPECT_EQ(NodeValue(*file, "/9/1"), 1);
    const auto r = ChildData(*file, "/9/1", 0);
    struct Byte {
        size_t at;
        uint8_t value;
    };
    // From the low bit up, 0xA5 is 5 in three bits, 0, 2 in two bits, 0 and 1: the values set from
    // alarmType to privateAlarm. 0xD5 is 1, 0, 1, 0, 1, 0, 1 with the top bit set, from
    // autoEmergencyCall to emergencyTelegramEnable. 0xF6 is 2 in two bits, 1, then 0 for send
    // interrupt, with the upper four bits set.
    for (const Byte& b :
         {Byte{0x20, 0x03}, Byte{0x21, 0x02}, Byte{0x22, 0xA5}, Byte{0x28, 0x05}, Byte{0x29, 0x04},
          Byte{0x2A, 0xD5}, Byte{0x2C, 0xF6}, Byte{0x2D, 4}, Byte{0x2E, 0xFF}, Byte{0x2F, 0xFF}}) {
        EXPECT_EQ(r[b.at], b.value) << "byte " << b.at;
    }
    // Send interrupt on: bit 3 of 0x2C; the analog tables always store it set.
    s->sendInterrupt = 1;
    // The earlier file does not follow the image, so the change needs a new save; bit 3 then turns
    // 0xF6 into 0xFE.
    file = SaveImage(*image);
    EXPECT_EQ(ChildData(*file, "/9/1", 0)[0x2C], 0xFE);
    EXPECT_EQ(ChildData(*file, "/9/3", 0)[0x2C] & 0x08, 0x08);

    auto other = Reload();
    // The only child of /9/1 returns to position 3, because its number 4 decides the place.
    const auto* back = other->At<EMERGENCY_SYSTEM_INFO>(DIGITAL_EMERGENCY_TABLE.Record(3));
    EXPECT_EQ(back->alarmType, 5);
    EXPECT_EQ(back->alarmMode, 2);
    EXPECT_EQ(back->privateAlarm, 1);
    EXPECT_EQ(back->sendInterrupt, 1);
    EXPECT_EQ(back->emergencyTelegramEnable, 1);
    // The MDC system keeps its telegram flag 0 and its send-interrupt field 0xFF.
    const auto* mdc = other->At<EMERGENCY_SYSTEM_INFO>(MDC_EMERGENCY_TABLE.offset);
    EXPECT_EQ(mdc->emergencyTelegramEnable, 0);
    EXPECT_EQ(mdc->sendInterrupt, 0xFF);

    // Numbers 0 and 33 fail.
    const int32_t child = WrittenChildren(*file, "/9/1")[0];
    for (uint8_t bad : {uint8_t{0}, uint8_t{33}}) {
        uint8_t rec[48];
        RecTreeReadData(file.get(), child, rec, 48);
        // The byte at 0x2D is the system's number, and the loader must refuse it before using it
        // as a position.
        rec[0x2D] = bad;
        RecTreeWriteData(file.get(), child, rec, 48);
        EXPECT_FALSE(LoadDigitalEmergency(*other, file.get())) << int(bad);
    }
}

TEST_F(SignallingAreasTest, ManDownValuesAreHeldToTheirRangesAndMotionlessFieldsBelongToNb305d) {
    struct Case {
        uint8_t delay, tilt;
        uint8_t wantDelay, wantTilt;
    };
    Defaults("XR620", 4);
    // A delay of 5 is raised to 10, and 12 is kept. The tilt angle has two rules: 62 is brought
    // down to 60, while 8 and 65 are replaced by 30; 45 passes unchanged.
    for (const Case& c :
         {Case{5, 62, 10, 60}, Case{12, 8, 12, 30}, Case{10, 65, 10, 30}, Case{10, 45, 10, 45}}) {
        auto* o = image->At<EMERGENCY_OTHER_INFO>(EMERGENCY_OTHER_SETTINGS.offset);
        // The values go straight into the image, so the limits seen afterwards come from the save
        // or the load.
        o->manDownDelay = c.delay;
        o->manDownTiltAngle = c.tilt;
        auto other = Reload();
        const auto* back = other->At<EMERGENCY_OTHER_INFO>(EMERGENCY_OTHER_SETTINGS.offset);
        EXPECT_EQ(back->manDownDelay, c.wantDelay);
        EXPECT_EQ(back->manDownTiltAngle, c.wantTilt);
    }
    auto file = SaveImage(*image);
    auto r = NodeData(*file, "/9/4");
    // On this model the motionless fields are stored as unused: bytes 5 and 6 are 0xFF and bit 1
    // of byte 11 is set.
    EXPECT_EQ(r[5], 0xFF);
    EXPECT_EQ(r[6], 0xFF);
    EXPECT_EQ(r[11] & 0x02, 0x02);

    // The image gets its defaults anew for the other model, so the delay has to be set after this
    // call.
    Defaults("NB305D", 4);
    image->At<EMERGENCY_OTHER_INFO>(EMERGENCY_OTHER_SETTINGS.offset)->motionlessAlarmDelay = 20;
    file = SaveImage(*image);
    r = NodeData(*file, "/9/4");
    // Byte 5 now carries the 20 set above, and byte 6 holds 10, which the test did not set and so
    // comes from the defaults. Bit 1 of byte 11 is clear here.
    EXPECT_EQ(r[5], 20);
    EXPECT_EQ(r[6], 10);
    EXPECT_EQ(r[11] & 0x02, 0);
}
