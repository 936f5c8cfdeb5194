// Loads of files that the older program rejected or misread: empty list nodes, acknowledgements naming
// telegrams beyond 32, and digit counts larger than their fields.
#include "codeplug/CodeplugFamilies.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/Dtmf.h"
#include "codeplug/areas/FiveTone.h"
#include "codeplug/areas/PrivacyKeys.h"

#include "CodeplugFileBytes.h"
#include "support/CodeplugModelScope.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// GoogleTest builds a fresh fixture for each test, so no test sees another's image. Members
// initialise in declaration order: the scope has selected XR410 with sub-type 4 before the image
// is constructed. Tests that need another model or sub-type call CodeplugModelScope::Set in their
// body, before they lay down defaults.
class SignallingFaultsTest : public ::testing::Test {
protected:
    TempProgramFolder folder;
    CodeplugModelScope model{"XR410", 4, 4};
    std::unique_ptr<CMachineData> image = std::make_unique<CMachineData>();
};

// True when the bytes from `from` to the end of the area are 0xFF. Passing `from` equal to
// area.size gives an empty range and so true; a larger value would start past the end.
bool Erased(const CMachineData& d, const ImageArea& area, size_t from = 0) {
    return std::all_of(d.Area(area) + from, d.Area(area) + area.size, [](uint8_t b) { return b == 0xFF; });
}

} // namespace

// Each case erases one table, saves the image, and loads the result into a second image that was
// filled with defaults. The list node then exists but lists nothing, and loading it must clear the
// table instead of leaving the defaults standing.
TEST_F(SignallingFaultsTest, ListNodesWithoutWrittenChildrenLoadAsEmptyTables) {
    struct Case {
        const char* model;
        uint8_t subType;
        ImageArea table;
        size_t keep; // leading bytes that are not part of the list (the privacy key header)
        const char* node;
    };
    const Case cases[] = {
        {"XR410", 4, DTMF_SYSTEM_TABLE, 0, "/17/1"},
        {"XR410", 4, DTMF_CALL_TABLE, 0, "/17/2"},
        {"XR410", 4, MDC_SYSTEM_TABLE, 0, "/4/1"},
        {"XR410", 4, MDC_CALL_TABLE, 0, "/4/2"},
        {"XR410", 4, MDC_SHORT_MESSAGE_TABLE, 0, "/4/4"},
        {"XR410", 4, MDC_STATUS_TABLE, 0, "/4/6"},
        {"XR410", 4, MDC_EMERGENCY_TABLE, 0, "/9/3"},
        {"XR410", 2, FIVE_TONE_EMERGENCY_TABLE, 0, "/9/2"},
        {"XR410", 2, FIVE_TONE_SYSTEM_TABLE, 0, "/6/5"},
        {"XR410", 2, PERSONALITY_TABLE, 0, "/7"},
        {"XR410", 4, PERSONALITY_TABLE, 0, "/7"},
        {"XR410", 4, DMR_CONTACT_TABLE, 0, "/8/1"},
        {"XR410", 4, DMR_RX_GROUP_TABLE, 0, "/8/5"},
        {"NB305D", 4, PDT_GROUP_TABLE, 0, "/20/5/2"},
        {"XR410", 4, PRIVACY_KEY_TABLE, sizeof(PRIVACY_KEY_HEADER), "/2/6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        // The model has to be selected before SetDefaults, because the cases differ in model and
        // sub-type; the personality table even appears under both sub-type 2 and 4.
        CodeplugModelScope::Set(c.model, c.subType, c.subType);
        image->SetDefaults();
        // The start moves forward by keep and the length shrinks by the same amount, so the erase
        // still ends exactly at the end of the table.
        std::memset(image->Area(c.table) + c.keep, 0xFF, c.table.size - c.keep);
        auto file = SaveImage(*image);
        // Proves that the save wrote the list node even though the table is erased. Without this
        // check a case could pass by way of an absent node, which is a different situation from an
        // empty one.
        ASSERT_NE(RecTreeFindPath(file.get(), c.node), 0);
        // Load over the defaults, so that a table that is not emptied shows.
        auto other = std::make_unique<CMachineData>();
        other->SetDefaults();
        ASSERT_TRUE(other->LoadFromRecordFile(*file));
        EXPECT_TRUE(Erased(*other, c.table, c.keep));
    }
}

// Only the ten number bytes at offset 1420 are erased before saving; the text area in front of
// them is left alone. The loaded result has mixed fill values: numbers back at 0xFF, but texts and
// the first 16 bitmap bytes at zero, so a plain Erased check would not fit this table.
TEST_F(SignallingFaultsTest, QuickTextsWithoutWrittenTextsLoadAsAnEmptyTable) {
    image->SetDefaults();
    std::memset(image->Area(DMR_QUICK_TEXT_TABLE) + 1420, 0xFF, 10);
    auto file = SaveImage(*image);
    EXPECT_EQ(NodeValue(*file, "/8/6"), 0);
    auto other = std::make_unique<CMachineData>();
    other->SetDefaults();
    ASSERT_TRUE(other->LoadFromRecordFile(*file));
    const uint8_t* numbers = other->Area(DMR_QUICK_TEXT_TABLE) + 1420;
    EXPECT_TRUE(std::all_of(numbers, numbers + 10, [](uint8_t b) { return b == 0xFF; }));
    // The cast gives both iterators the type const uint8_t*. std::all_of takes a single iterator
    // type, and `numbers` is already a pointer to const.
    EXPECT_TRUE(std::all_of(static_cast<const uint8_t*>(other->Area(DMR_QUICK_TEXT_TABLE)), numbers,
                            [](uint8_t b) { return b == 0; }));
    EXPECT_TRUE(std::all_of(other->Area(DMR_QUICK_TEXT_BITMAP), other->Area(DMR_QUICK_TEXT_BITMAP) + 16,
                            [](uint8_t b) { return b == 0; }));
}

// An inUse of 0 marks a record as used and 0xFF as unused. Records naming telegrams on both sides
// of 32 must come back as used, with their telegram number unchanged.
TEST_F(SignallingFaultsTest, AcknowledgementsOfTelegramsBeyondThirtyTwoStayInUse) {
    CodeplugModelScope::Set("XR410", 2, 2);
    image->SetDefaults();
    auto* acks = image->At<FIVE_TONE_AUTO_ACK_INFO>(FIVE_TONE_AUTO_ACK_TABLE.offset);
    // 1 and 32 lie within the old limit, 33 is the first number beyond it, and 64 lies well past
    // it.
    const uint8_t telegrams[] = {1, 32, 33, 64};
    for (size_t i = 0; i < 4; ++i) {
        std::memcpy(image->At<FIVE_TONE_AUTO_ACK_INFO>(FIVE_TONE_AUTO_ACK_TABLE.Record(i)), acks,
                    sizeof *acks);
        image->At<FIVE_TONE_AUTO_ACK_INFO>(FIVE_TONE_AUTO_ACK_TABLE.Record(i))->answerTelegram = telegrams[i];
    }
    auto file = SaveImage(*image);
    // The 64 given to the fourth record is found at byte 24 of the node, so the save has not
    // clipped it and the load below starts from the full number.
    EXPECT_EQ(NodeData(*file, "/6/4")[24], 64);
    auto other = std::make_unique<CMachineData>();
    ASSERT_TRUE(other->LoadFromRecordFile(*file));
    for (size_t i = 0; i < 4; ++i) {
        const auto* back = other->At<FIVE_TONE_AUTO_ACK_INFO>(FIVE_TONE_AUTO_ACK_TABLE.Record(i));
        EXPECT_EQ(back->inUse, 0) << int(telegrams[i]);
        EXPECT_EQ(back->answerTelegram, telegrams[i]);
    }
    // The fifth record was not written by the loop above. Expecting 0xFF here shows that the load
    // does not simply mark every record as used.
    EXPECT_EQ(other->At<FIVE_TONE_AUTO_ACK_INFO>(FIVE_TONE_AUTO_ACK_TABLE.Record(4))->inUse, 0xFF);
}

// Saves valid digits first, then patches only the count bytes inside the record tree and loads
// that. The load must cut each count to what its field holds and must not copy digits beyond it.
TEST_F(SignallingFaultsTest, DigitCountsFromTheFileAreHeldToTheirFields) {
    image->SetDefaults();
    auto* system = image->At<DTMF_SYSTEM_INFO>(DTMF_SYSTEM_TABLE.offset);
    std::strcpy(system->onlineCode, "1234567890123456");
    system->onlineCodeLength = 16;
    auto* call = image->At<DTMF_CALL_INFO>(DTMF_CALL_TABLE.offset);
    std::strcpy(call->dtmfNumber, "1234567890123456");
    call->digitCount = 16;
    auto file = SaveImage(*image);

    // Counts far beyond the stored digits: 200 online keys (8 stored), 99 call keys and 255 decode keys (16).
    const int32_t sys = WrittenChildren(*file, "/17/1")[0];
    uint8_t s[36];
    RecTreeReadData(file.get(), sys, s, 36);
    s[9] = 200;
    // This is the count of the offline code; 255 must come back as 8, just as the online count of
    // 200 does.
    s[10] = 255;
    RecTreeWriteData(file.get(), sys, s, 36);
    const int32_t cl = WrittenChildren(*file, "/17/2")[0];
    uint8_t c[56];
    RecTreeReadData(file.get(), cl, c, 56);
    c[20] = 99;
    RecTreeWriteData(file.get(), cl, c, 56);
    std::vector<uint8_t> decode = NodeData(*file, "/17/3");
    decode[0] = 255;
    // The length is passed as a fixed 512, so the vector read from the node must hold at least
    // that many bytes.
    RecTreeWriteData(file.get(), RecTreeFindPath(file.get(), "/17/3"), decode.data(), 512);

    auto other = std::make_unique<CMachineData>();
    ASSERT_TRUE(other->LoadFromRecordFile(*file));
    const auto* s2 = other->At<DTMF_SYSTEM_INFO>(DTMF_SYSTEM_TABLE.offset);
    EXPECT_EQ(s2->onlineCodeLength, 8);
    // Sixteen digits were set but eight are stored, so the code ends after the 8 and the
    // terminator must follow it directly.
    EXPECT_STREQ(s2->onlineCode, "12345678");
    EXPECT_EQ(s2->offlineCodeLength, 8);
    const auto* c2 = other->At<DTMF_CALL_INFO>(DTMF_CALL_TABLE.offset);
    EXPECT_EQ(c2->digitCount, 16);
    // The explicit length compares the 16 digits without relying on a terminator; the next check
    // then looks for the terminator at index 16 by itself.
    EXPECT_EQ(std::string(c2->dtmfNumber, 16), "1234567890123456");
    EXPECT_EQ(c2->dtmfNumber[16], '\0');
    const auto* d2 = other->At<DTMF_DECODE_INFO>(DTMF_DECODE_TABLE.offset);
    EXPECT_EQ(d2->digitCount, 16);
    EXPECT_EQ(d2->alertToneAutoReset, 1); // the fields behind the number are untouched

    // A five-tone telephone-digit sequence with a count of 60: at most 20 digits.
    CodeplugModelScope::Set("XR410", 2, 2);
    image->SetDefaults();
    auto* seq = image->At<FIVE_TONE_ENCODE_SEQ_INFO>(FIVE_TONE_ENCODE_SEQ_TABLE.offset);
    seq->signallingType = 1;
    // Copies the 20 digits without a terminator. The check after loading likewise builds its
    // string from an explicit length of 20.
    std::memcpy(seq->telephoneDigits, "12345678901234567890", 20);
    seq->telephoneDigitCount = 20;
    file = SaveImage(*image);
    std::vector<uint8_t> block = NodeData(*file, "/6/1");
    // Byte 0 of the block is the digit count of the first sequence. Raising it from 20 to 60
    // claims 40 digits more than the field has.
    block[0] = 60;
    RecTreeWriteData(file.get(), RecTreeFindPath(file.get(), "/6/1"), block.data(), 2560);
    other = std::make_unique<CMachineData>();
    ASSERT_TRUE(other->LoadFromRecordFile(*file));
    const auto* seq2 = other->At<FIVE_TONE_ENCODE_SEQ_INFO>(FIVE_TONE_ENCODE_SEQ_TABLE.offset);
    EXPECT_EQ(seq2->telephoneDigitCount, 20);
    EXPECT_EQ(std::string(seq2->telephoneDigits, 20), "12345678901234567890");
    EXPECT_EQ(seq2->fiveToneSystem, 0); // the next field is untouched
}
