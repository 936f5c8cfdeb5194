/*
 * Checks the memory layout of the codeplug image against fixed numbers. A hand-written table of
 * names, offsets and sizes is compared with kImageAreas, and FindArea joins the two by name, so an
 * area that moves or changes size fails under its own name. The remaining tests compare the map
 * with itself: order and overlap, ranges that span several areas, and the address arithmetic of
 * record tables. They share only constant data, so they can run in any order.
 */
#include "codeplug/AreaMap.h"
#include "codeplug/MachineData.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One expected row. The numbers are literals and not taken from the map, otherwise the comparison
// would prove nothing.
struct Documented {
    // Must equal ImageArea::name exactly, since the name is the only link between a row and the
    // map.
    const char* name;
    // Counted in bytes from the start of the image.
    size_t offset;
    // Bytes of the whole area, not of one record: ZONE_TABLE has 255 * 296 = 75480.
    size_t size;
};

// Every image offset (and size where given) that the page and radio-link documents name.
const Documented kDocumented[] = {
    {"CHANNEL_TABLE", 0x58, 131072},
    {"CHANNEL_TABLE_BASELINE", 0x20058, 131072},
    {"CHANNEL_MODE_TABLE", 0x40058, 1024},
    {"TEST_FREQUENCY_TABLE", 0x40458, 2048},
    {"ALERT_TONE_SETTINGS", 0x40c58, 7},
    {"USER_ALERT_TONE_TABLE", 0x40c5f, 248},
    {"KEY_SETTINGS", 0x40d58, 124},
    {"MENU_SETTINGS", 0x40dd4, 54},
    {"DMR_CONTACT_TABLE", 0x40e0c, 512 * 44},
    {"DMR_CONTACT_ORDER", 0x4660c, 1024},
    {"DMR_RX_GROUP_TABLE", 0x46a0c, 32 * 296},
    {"DMR_QUICK_TEXT_TABLE", 0x48f0c, 1430},
    {"DMR_STATUS_MESSAGE_TABLE", 0x494a2, 1024 * 72},
    {"DMR_STATUS_MESSAGE_CODE", 0x5b4a2, 2048},
    {"DMR_STATUS_MESSAGE_NUMBER", 0x5bca2, 2048},
    {"DMR_STATUS_MESSAGE_ORDER", 0x5c4a2, 2048},
    {"SIGNALLING_DIGITAL_SETTINGS", 0x68080, 42},
    {"SIGNALLING_ANALOG_SETTINGS", 0x680aa, 14},
    {"SIGNALLING_FIVE_TONE_SETTINGS", 0x680b8, 12},
    {"PERSONALITY_TABLE", 0x680c4, 64 * 40},
    {"DIGITAL_EMERGENCY_TABLE", 0x68ac4, 32 * 62},
    {"MDC_EMERGENCY_TABLE", 0x69284, 32 * 62},
    {"FIVE_TONE_EMERGENCY_TABLE", 0x69a44, 32 * 62},
    {"EMERGENCY_OTHER_SETTINGS", 0x6a204, 14},
    {"TWO_TONE_CONTACT_TABLE", 0x6a212, 512 * 44},
    {"TWO_TONE_CONTACT_ORDER", 0x6fa12, 1024},
    {"TWO_TONE_SYSTEM_TABLE", 0x6fe12, 8 * 46},
    {"TWO_TONE_DECODE_TABLE", 0x6ff82, 16 * 16},
    {"FIVE_TONE_ENCODE_SEQ_TABLE", 0x70082, 128 * 91},
    {"FIVE_TONE_ENCODE_TEL_SETTINGS", 0x72e02, 128 * 9},
    {"FIVE_TONE_DECODE_TABLE", 0x73282, 16 * 261},
    {"FIVE_TONE_AUTO_ACK_TABLE", 0x742d2, 16 * 7},
    {"FIVE_TONE_SYSTEM_TABLE", 0x74342, 8 * 24},
    {"FIVE_TONE_OPTIONS", 0x74402, 76},
    {"FIVE_TONE_CONTACT_TABLE", 0x7444e, 512 * 46},
    {"FIVE_TONE_CONTACT_ORDER", 0x7a04e, 1024},
    {"FIVE_TONE_STATUS_TABLE", 0x7a44e, 64 * 42},
    {"DTMF_SYSTEM_TABLE", 0x7aece, 8 * 60},
    {"DTMF_CALL_TABLE", 0x7b0ae, 512 * 60},
    {"DTMF_DECODE_TABLE", 0x828ae, 16 * 28},
    {"MDC_STATUS_TABLE", 0x85e6e, 64 * 40},
    {"MDC_SYSTEM_TABLE", 0x8686e, 8 * 40},
    {"MDC_SHORT_MESSAGE_TABLE", 0x869ae, 64 * 40},
    {"MDC_CALL_TABLE", 0x873ae, 512 * 46},
    {"MDC_CALL_ORDER", 0x8cfae, 1024},
    {"SCAN_LIST_TABLE", 0x8d3ae, 256 * 326},
    {"EMBEDDED_MESSAGE_SETTINGS", 0xa19ae, 108},
    {"GENERAL_BASIC_SETTINGS", 0xa1a1c, 45},
    {"GENERAL_TIME_SETTINGS", 0xa1a49, 165},
    {"GENERAL_MIC_SETTINGS", 0xa1aee, 6},
    {"GENERAL_PASSWORD_SETTINGS", 0xa1af4, 58},
    {"GENERAL_CHANNEL_SETTINGS", 0xa1b2e, 10},
    {"GENERAL_CURRENT_CHANNEL", 0xa1b38, 4},
    {"GENERAL_VOX_SETTINGS", 0xa1b4e, 6},
    {"GPS_SETTINGS", 0xa2456, 31},
    {"GENERAL_VIBRATE_SETTINGS", 0xa2475, 5},
    {"GENERAL_AUDIO_SETTINGS", 0xa2488, 5},
    {"GENERAL_MISC_SETTINGS", 0xa248f, 14},
    {"GENERAL_EXTENDED_SETTINGS", 0xa249d, 67},
    {"MONITOR_CHANNEL_SETTINGS", 0xa3ce0, 2},
    {"RADIO_INFO", 0xa3ce4, 264},
    {"ZONE_TABLE", 0xa3dec, 255 * 296},
    {"ROAM_LIST_TABLE", 0xb64c4, 255 * 300},
    {"PRIVACY_KEY_TABLE", 0xc8f98, 8712},
    {"PRIVACY_KEY_ORDER", 0xcb1a0, 128},
    {"ACCESSORY_SETTINGS", 0xcb220, 32},
    {"IP_CONFIG_SETTINGS", 0xcb240, 76},
    {"TELEMETRY_SETTINGS", 0xcb28c, 244},
    {"PDT_CONTACT_TABLE", 0xcb3fc, 1024 * 84},
    {"PDT_GROUP_TABLE", 0xe2bfc, 32 * 1064},
    {"PDT_DIAL_MODE_SETTINGS", 0xf17d8, 16},
    {"T3_TIMER_SETTINGS", 0xf23d0, 128},
    {"PDT_CLUSTER_SLOT_LIST", 0xf2450, 32},
    {"MPT_CONTACT_TABLE", 0xf66b0, 512 * 68},
    {"MPT_PERSONAL_SETTINGS", 0x10395c, 48},
    {"MPT_GROUP_TABLE", 0x105f0c, 32 * 1064},
    {"MPT_CLUSTER_SLOT_LIST", 0x10e40c, 32},
};

// Searches the map from the front and returns a pointer into it, not a copy. An unknown name gives
// nullptr, so callers have to check before they dereference.
const ImageArea* FindArea(const std::string& name) {
    for (const ImageArea& area : kImageAreas) {
        if (area.name == name) {
            return &area;
        }
    }
    return nullptr;
}

} // namespace

TEST(AreaMap, EveryDocumentedAreaSitsAtItsOffsetWithItsSize) {
    for (const Documented& d : kDocumented) {
        SCOPED_TRACE(d.name);
        const ImageArea* area = FindArea(d.name);
        // Has to be fatal because the next lines dereference area. Offset and size use EXPECT, so
        // one run reports both.
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->offset, d.offset);
        EXPECT_EQ(area->size, d.size);
    }
}

TEST(AreaMap, AreasAreInImageOrderWithoutOverlapAndFillTheImage) {
    // Starting at the header size keeps the first area out of the image header.
    size_t end = areamap::kImageHeaderSize;
    for (const ImageArea& area : kImageAreas) {
        SCOPED_TRACE(std::string(area.name));
        // Gaps between areas pass, overlaps do not. CHANNEL_TABLE ends at 0x58 + 0x20000 =
        // 0x20058, exactly where CHANNEL_TABLE_BASELINE begins.
        EXPECT_GE(area.offset, end);
        // An area of size zero would slip through the overlap check, so it is excluded here.
        EXPECT_GT(area.size, 0u);
        end = area.End();
    }
    EXPECT_LE(end, CMachineData::Size());
    EXPECT_EQ(CMachineData::Size(), 1597176u);
    // The 141 areas of the map (m_hSystemNode's place included) and the two spare blocks that defaults fill.
    EXPECT_EQ(kImageAreas.size(), 141u + 2u);
}

TEST(AreaMap, BaselineRangesHoldAsWritten) {
    // This block spans a run of general settings areas. The last one ends at 0xa249d + 67 =
    // 0xa24e0, which is 2756 bytes after 0xa1a1c.
    EXPECT_EQ(GENERAL_SETTINGS_BLOCK.offset, 0xa1a1cu);
    EXPECT_EQ(GENERAL_SETTINGS_BLOCK.End(), GENERAL_EXTENDED_SETTINGS.End());
    EXPECT_EQ(GENERAL_SETTINGS_BLOCK.size, 2756u);
    // Alert tones with the user tones: 255 bytes; status texts with codes and numbers: 77824 bytes.
    EXPECT_EQ(USER_ALERT_TONE_TABLE.End() - ALERT_TONE_SETTINGS.offset, 255u);
    // 1024 texts of 72 bytes, then 2048 bytes of codes and 2048 of numbers: 73728 + 4096 = 77824.
    EXPECT_EQ(DMR_STATUS_MESSAGE_NUMBER.End() - DMR_STATUS_MESSAGE_TABLE.offset, 77824u);
    // The three signalling parts form one 68-byte block.
    EXPECT_EQ(SIGNALLING_FIVE_TONE_SETTINGS.End() - SIGNALLING_DIGITAL_SETTINGS.offset, 68u);
}

TEST(AreaMap, RecordAddressing) {
    EXPECT_EQ(ZONE_TABLE.Count(), 255u);
    // Record counts from 0, so Record(1) is the second zone.
    EXPECT_EQ(ZONE_TABLE.Record(1), 0xa3dec + 296u);
    // One record of this store is a whole group table of 32 * 1064 = 34048 bytes, so Record(5)
    // lies 170240 bytes in.
    EXPECT_EQ(MPT_SYSTEM_GROUP_STORE.Record(5), MPT_SYSTEM_GROUP_STORE.offset + 5 * MPT_GROUP_TABLE.size);
    CMachineData image;
    // Area gives a pointer into the image's own bytes, so writing through it changes the image.
    EXPECT_EQ(image.Area(RADIO_INFO), image.Data() + 0xa3ce4);
    // At takes a byte offset, not a record number.
    EXPECT_EQ(image.At<uint8_t>(CHANNEL_TABLE.offset), image.Area(CHANNEL_TABLE));
}
