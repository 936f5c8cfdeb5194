/*
 * Computes, at compile time, where the blocks and tables of the codeplug image lie. The first area
 * starts behind the header; the chained areas take their offset from the end of their predecessor
 * plus padding, so a changed size moves what follows it. The finished areas are gathered in one
 * array for code that walks the image, and two smaller lists pick out the text tables with a zero
 * filler and the MPT blocks that have per-system copies. Nothing here holds run-time state or
 * needs a call order, but an area must be declared before the one chained to it.
 */
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The area map of the codeplug image: every area with its image offset and size, in image order. Offsets are
// counted from the start of the image object, whose first 0x58 bytes are the object's own header; the first
// area, the channel table, begins there. Records keep their stored layout, so every offset below is fixed:
// pages, templates, the CSV exchange and the radio link address fields as area offset + record offset.
//
// Each area is chained to the one before it; `pad` bytes of alignment (or a block that nothing uses) lie
// between them. The static_asserts at the end pin the offsets the rest of the program relies on.

struct ImageArea {
    // A view that owns no text. The areas below pass string literals, which live as long as the
    // program; a name built at run time would have to outlive its area.
    std::string_view name;
    size_t offset;
    size_t size;
    size_t recordSize; // size of one record (the area size for single-block areas)
    bool stored;       // false for areas that only live in memory (defaults and pages), never in a file

    // One past the last byte, so ranges are half-open. CHANNEL_TABLE ends at 0x58 + 1024 * 128 =
    // 0x20058, which is also the first byte of the area chained to it without padding.
    constexpr size_t End() const { return offset + size; }
    // A single-block area has recordSize equal to size and so counts one record. The test for zero
    // keeps an empty block, whose record size is zero too, from dividing by zero. A block with a
    // header and records inside also counts as one.
    constexpr size_t Count() const { return recordSize == 0 ? 0 : size / recordSize; }
    // The image offset of record i (0-based).
    constexpr size_t Record(size_t i) const { return offset + i * recordSize; }
};

namespace areamap {

// Passes the size twice, so that the whole block is its own single record: Count() gives 1 and
// Record(0) is the start of the block. Blocks with a header in front of their records are built
// this way too, and their inner records have to be addressed by hand.
constexpr ImageArea Block(std::string_view name, size_t offset, size_t size, bool stored = true) {
    return ImageArea{name, offset, size, size, stored};
}
// Takes the number of records first and their size second. Swapping the two leaves the total size,
// and so the later offsets, unchanged: the static_asserts on offsets would still hold while
// Record(i) stepped by the wrong width.
constexpr ImageArea Table(std::string_view name, size_t offset, size_t count, size_t recordSize,
                          bool stored = true) {
    return ImageArea{name, offset, count * recordSize, recordSize, stored};
}
// The next area after prev, pad bytes further on.
constexpr ImageArea NextBlock(const ImageArea& prev, std::string_view name, size_t size, size_t pad = 0,
                              bool stored = true) {
    // The padding goes in front of the new area and belongs to neither neighbour. For KEY_SETTINGS
    // the previous area ends at 0x40d57 and a pad of 1 gives 0x40d58.
    return Block(name, prev.End() + pad, size, stored);
}
// The padding stands before the stored flag in the argument list, so an area that is not stored
// has to spell out its pad even when it is 0. A lone false in that place would convert to a pad of
// 0 and leave the area marked as stored.
constexpr ImageArea NextTable(const ImageArea& prev, std::string_view name, size_t count, size_t recordSize,
                              size_t pad = 0, bool stored = true) {
    return Table(name, prev.End() + pad, count, recordSize, stored);
}

// Part of every offset in the map. In a buffer that begins with the channel table instead of the
// image object, these 88 bytes have to be subtracted: image offset 0x20058 is byte 0x20000 there.
inline constexpr size_t kImageHeaderSize = 0x58;
// The per-system stores and the node slots below write this count out as 6, so a change here does
// not resize them; the numbers have to be kept equal by hand.
inline constexpr size_t kMptSystemCount = 6;

} // namespace areamap

// Record sizes the map is built from.
inline constexpr size_t kChannelInfoSize = 128;
// The channel tables write 1024 and 128 out themselves and do not follow this constant or the
// record size above it. The values have to agree, or loops over the channels and the map would
// disagree about where the table ends.
inline constexpr size_t kChannelCount = 1024;

using areamap::Block;
using areamap::NextBlock;
using areamap::NextTable;
using areamap::Table;

// Channels and test frequencies.
inline constexpr ImageArea CHANNEL_TABLE = Table("CHANNEL_TABLE", areamap::kImageHeaderSize, 1024, 128);
// Has the shape of CHANNEL_TABLE and follows it directly, so the same record and field lie exactly
// 0x20000 bytes further on. Not being stored does not take it out of the layout: its 131072 bytes
// still count in the offsets behind it.
inline constexpr ImageArea CHANNEL_TABLE_BASELINE =
    NextTable(CHANNEL_TABLE, "CHANNEL_TABLE_BASELINE", 1024, 128, 0, false);
inline constexpr ImageArea CHANNEL_MODE_TABLE =
    NextTable(CHANNEL_TABLE_BASELINE, "CHANNEL_MODE_TABLE", 1024, 1);
inline constexpr ImageArea TEST_FREQUENCY_TABLE =
    NextTable(CHANNEL_MODE_TABLE, "TEST_FREQUENCY_TABLE", 16, 128);

// Alerts, keys, menu.
inline constexpr ImageArea ALERT_TONE_SETTINGS = NextBlock(TEST_FREQUENCY_TABLE, "ALERT_TONE_SETTINGS", 7);
// The seven bytes before it put this block at the odd offset 0x40c5f. No padding is added, so a
// multi-byte field in here cannot be assumed to be aligned and a record laid over the bytes must
// be packed.
inline constexpr ImageArea USER_ALERT_TONE_TABLE =
    NextBlock(ALERT_TONE_SETTINGS, "USER_ALERT_TONE_TABLE", 248);
// 248 bytes from 0x40c5f end at 0x40d57; the one byte of padding brings the block to the even
// offset 0x40d58.
inline constexpr ImageArea KEY_SETTINGS = NextBlock(USER_ALERT_TONE_TABLE, "KEY_SETTINGS", 124, 1);
inline constexpr ImageArea MENU_SETTINGS = NextBlock(KEY_SETTINGS, "MENU_SETTINGS", 54);

// DMR lists and messages.
inline constexpr ImageArea DMR_CONTACT_TABLE = NextTable(MENU_SETTINGS, "DMR_CONTACT_TABLE", 512, 44, 2);
inline constexpr ImageArea DMR_CONTACT_ORDER = NextTable(DMR_CONTACT_TABLE, "DMR_CONTACT_ORDER", 512, 2);
inline constexpr ImageArea DMR_RX_GROUP_TABLE = NextTable(DMR_CONTACT_ORDER, "DMR_RX_GROUP_TABLE", 32, 296);
inline constexpr ImageArea DMR_QUICK_TEXT_TABLE = NextBlock(DMR_RX_GROUP_TABLE, "DMR_QUICK_TEXT_TABLE", 1430);
// The 1430 bytes of the block before end at 0x494a2, which is even but no multiple of four. The
// records therefore start two bytes past a four-byte boundary, and with a record size of 72 they
// stay so.
inline constexpr ImageArea DMR_STATUS_MESSAGE_TABLE =
    NextTable(DMR_QUICK_TEXT_TABLE, "DMR_STATUS_MESSAGE_TABLE", 1024, 72);
inline constexpr ImageArea DMR_STATUS_MESSAGE_CODE =
    NextTable(DMR_STATUS_MESSAGE_TABLE, "DMR_STATUS_MESSAGE_CODE", 1024, 2);
inline constexpr ImageArea DMR_STATUS_MESSAGE_NUMBER =
    NextTable(DMR_STATUS_MESSAGE_CODE, "DMR_STATUS_MESSAGE_NUMBER", 1024, 2);
inline constexpr ImageArea DMR_STATUS_MESSAGE_ORDER =
    NextTable(DMR_STATUS_MESSAGE_NUMBER, "DMR_STATUS_MESSAGE_ORDER", 1024, 2);
// A 12-byte block, three blocks of 32 x 48 bytes and three of 20 x 688 bytes.
inline constexpr ImageArea DMR_RESERVED_TABLES =
    NextBlock(DMR_STATUS_MESSAGE_ORDER, "DMR_RESERVED_TABLES", 12 + 3 * 32 * 48 + 3 * 20 * 688, 2);
// The reserved block before it takes 12 + 4608 + 41280 = 45900 bytes from 0x5cca4, so this one
// starts at 0x67ff0 and ends at 0x68000.
inline constexpr ImageArea DMR_QUICK_TEXT_BITMAP =
    NextBlock(DMR_RESERVED_TABLES, "DMR_QUICK_TEXT_BITMAP", 16);
inline constexpr ImageArea RESERVED_NODE16 = NextBlock(DMR_QUICK_TEXT_BITMAP, "RESERVED_NODE16", 128);

// Signalling options, personality, emergency.
inline constexpr ImageArea SIGNALLING_DIGITAL_SETTINGS =
    NextBlock(RESERVED_NODE16, "SIGNALLING_DIGITAL_SETTINGS", 42);
inline constexpr ImageArea SIGNALLING_ANALOG_SETTINGS =
    NextBlock(SIGNALLING_DIGITAL_SETTINGS, "SIGNALLING_ANALOG_SETTINGS", 14);
inline constexpr ImageArea SIGNALLING_FIVE_TONE_SETTINGS =
    NextBlock(SIGNALLING_ANALOG_SETTINGS, "SIGNALLING_FIVE_TONE_SETTINGS", 12);
inline constexpr ImageArea PERSONALITY_TABLE =
    NextTable(SIGNALLING_FIVE_TONE_SETTINGS, "PERSONALITY_TABLE", 64, 40);
inline constexpr ImageArea DIGITAL_EMERGENCY_TABLE =
    NextTable(PERSONALITY_TABLE, "DIGITAL_EMERGENCY_TABLE", 32, 62);
// The three emergency tables have the same shape, 32 records of 62 bytes, and lie back to back. A
// field of one is found in the next by adding 1984 (0x7c0), for example 0x68ac4 to 0x69284.
inline constexpr ImageArea MDC_EMERGENCY_TABLE =
    NextTable(DIGITAL_EMERGENCY_TABLE, "MDC_EMERGENCY_TABLE", 32, 62);
inline constexpr ImageArea FIVE_TONE_EMERGENCY_TABLE =
    NextTable(MDC_EMERGENCY_TABLE, "FIVE_TONE_EMERGENCY_TABLE", 32, 62);
inline constexpr ImageArea EMERGENCY_OTHER_SETTINGS =
    NextBlock(FIVE_TONE_EMERGENCY_TABLE, "EMERGENCY_OTHER_SETTINGS", 14);

// Two-tone.
inline constexpr ImageArea TWO_TONE_CONTACT_TABLE =
    NextTable(EMERGENCY_OTHER_SETTINGS, "TWO_TONE_CONTACT_TABLE", 512, 44);
inline constexpr ImageArea TWO_TONE_CONTACT_ORDER =
    NextTable(TWO_TONE_CONTACT_TABLE, "TWO_TONE_CONTACT_ORDER", 512, 2);
inline constexpr ImageArea TWO_TONE_SYSTEM_TABLE =
    NextTable(TWO_TONE_CONTACT_ORDER, "TWO_TONE_SYSTEM_TABLE", 8, 46);
inline constexpr ImageArea TWO_TONE_DECODE_TABLE =
    NextTable(TWO_TONE_SYSTEM_TABLE, "TWO_TONE_DECODE_TABLE", 16, 16);

// Five-tone.
inline constexpr ImageArea FIVE_TONE_ENCODE_SEQ_TABLE =
    NextTable(TWO_TONE_DECODE_TABLE, "FIVE_TONE_ENCODE_SEQ_TABLE", 128, 91);
// Has 128 records like the sequence table before it but with a width of 9 instead of 91, so an
// index fits both tables while a byte distance does not.
inline constexpr ImageArea FIVE_TONE_ENCODE_TEL_SETTINGS =
    NextTable(FIVE_TONE_ENCODE_SEQ_TABLE, "FIVE_TONE_ENCODE_TEL_SETTINGS", 128, 9);
inline constexpr ImageArea FIVE_TONE_DECODE_TABLE =
    NextTable(FIVE_TONE_ENCODE_TEL_SETTINGS, "FIVE_TONE_DECODE_TABLE", 16, 261);
inline constexpr ImageArea FIVE_TONE_AUTO_ACK_TABLE =
    NextTable(FIVE_TONE_DECODE_TABLE, "FIVE_TONE_AUTO_ACK_TABLE", 16, 7);
inline constexpr ImageArea FIVE_TONE_SYSTEM_TABLE =
    NextTable(FIVE_TONE_AUTO_ACK_TABLE, "FIVE_TONE_SYSTEM_TABLE", 8, 24);
inline constexpr ImageArea FIVE_TONE_OPTIONS = NextTable(FIVE_TONE_SYSTEM_TABLE, "FIVE_TONE_OPTIONS", 2, 38);
inline constexpr ImageArea FIVE_TONE_CONTACT_TABLE =
    NextTable(FIVE_TONE_OPTIONS, "FIVE_TONE_CONTACT_TABLE", 512, 46);
inline constexpr ImageArea FIVE_TONE_CONTACT_ORDER =
    NextTable(FIVE_TONE_CONTACT_TABLE, "FIVE_TONE_CONTACT_ORDER", 512, 2);
inline constexpr ImageArea FIVE_TONE_STATUS_TABLE =
    NextTable(FIVE_TONE_CONTACT_ORDER, "FIVE_TONE_STATUS_TABLE", 64, 42);

// DTMF.
inline constexpr ImageArea DTMF_SYSTEM_TABLE = NextTable(FIVE_TONE_STATUS_TABLE, "DTMF_SYSTEM_TABLE", 8, 60);
inline constexpr ImageArea DTMF_CALL_TABLE = NextTable(DTMF_SYSTEM_TABLE, "DTMF_CALL_TABLE", 512, 60);
inline constexpr ImageArea DTMF_DECODE_TABLE = NextTable(DTMF_CALL_TABLE, "DTMF_DECODE_TABLE", 16, 28);

// MDC1200 (after a block that nothing uses).
inline constexpr size_t kDtmfMdcSpareSize = 13312;
// DTMF_DECODE_TABLE ends at 0x82a6e; the 13312 (0x3400) skipped bytes bring this table to 0x85e6e.
// The gap has no area of its own, so code that walks kImageAreas does not see it.
inline constexpr ImageArea MDC_STATUS_TABLE =
    NextTable(DTMF_DECODE_TABLE, "MDC_STATUS_TABLE", 64, 40, kDtmfMdcSpareSize);
inline constexpr ImageArea MDC_SYSTEM_TABLE = NextTable(MDC_STATUS_TABLE, "MDC_SYSTEM_TABLE", 8, 40);
inline constexpr ImageArea MDC_SHORT_MESSAGE_TABLE =
    NextTable(MDC_SYSTEM_TABLE, "MDC_SHORT_MESSAGE_TABLE", 64, 40);
inline constexpr ImageArea MDC_CALL_TABLE = NextTable(MDC_SHORT_MESSAGE_TABLE, "MDC_CALL_TABLE", 512, 46);
inline constexpr ImageArea MDC_CALL_ORDER = NextTable(MDC_CALL_TABLE, "MDC_CALL_ORDER", 512, 2);

// Scan lists, embedded messages.
inline constexpr ImageArea SCAN_LIST_TABLE = NextTable(MDC_CALL_ORDER, "SCAN_LIST_TABLE", 256, 326);
// In memory only, but its 6 * 18 = 108 bytes still push the general settings back. It ends at
// 0xa1a1a, and the next area adds two bytes to start at the four-byte boundary 0xa1a1c.
inline constexpr ImageArea EMBEDDED_MESSAGE_SETTINGS =
    NextTable(SCAN_LIST_TABLE, "EMBEDDED_MESSAGE_SETTINGS", 6, 18, 0, false);

// General settings: the block from GENERAL_BASIC_SETTINGS to the end of GENERAL_EXTENDED_SETTINGS.
inline constexpr ImageArea GENERAL_BASIC_SETTINGS =
    NextBlock(EMBEDDED_MESSAGE_SETTINGS, "GENERAL_BASIC_SETTINGS", 45, 2);
// The block before has 45 bytes, so this one starts at the odd offset 0xa1a49. The small general
// blocks are packed byte to byte, and a structure laid over them must not bring compiler padding
// with it.
inline constexpr ImageArea GENERAL_TIME_SETTINGS =
    NextBlock(GENERAL_BASIC_SETTINGS, "GENERAL_TIME_SETTINGS", 165);
inline constexpr ImageArea GENERAL_MIC_SETTINGS = NextBlock(GENERAL_TIME_SETTINGS, "GENERAL_MIC_SETTINGS", 6);
inline constexpr ImageArea GENERAL_PASSWORD_SETTINGS =
    NextBlock(GENERAL_MIC_SETTINGS, "GENERAL_PASSWORD_SETTINGS", 58);
inline constexpr ImageArea GENERAL_CHANNEL_SETTINGS =
    NextBlock(GENERAL_PASSWORD_SETTINGS, "GENERAL_CHANNEL_SETTINGS", 10);
inline constexpr ImageArea GENERAL_CURRENT_CHANNEL =
    NextBlock(GENERAL_CHANNEL_SETTINGS, "GENERAL_CURRENT_CHANNEL", 4);
inline constexpr ImageArea GENERAL_SETTINGS_7 = NextBlock(GENERAL_CURRENT_CHANNEL, "GENERAL_SETTINGS_7", 14);
inline constexpr ImageArea GENERAL_SETTINGS_8 = NextBlock(GENERAL_SETTINGS_7, "GENERAL_SETTINGS_8", 4);
inline constexpr ImageArea GENERAL_VOX_SETTINGS = NextBlock(GENERAL_SETTINGS_8, "GENERAL_VOX_SETTINGS", 6);
// Two bytes, then three tables of 64 records of 24, 6 and 6 bytes.
inline constexpr ImageArea GENERAL_SPARE_BLOCK =
    NextBlock(GENERAL_VOX_SETTINGS, "GENERAL_SPARE_BLOCK", 2 + 64 * (24 + 6 + 6), 0, false);
// The spare block before it, from 0xa1b54, has 2 + 64 * 36 = 2306 bytes, which puts this area at
// 0xa2456.
inline constexpr ImageArea GPS_SETTINGS = NextBlock(GENERAL_SPARE_BLOCK, "GPS_SETTINGS", 31);
inline constexpr ImageArea GENERAL_VIBRATE_SETTINGS = NextBlock(GPS_SETTINGS, "GENERAL_VIBRATE_SETTINGS", 5);
// GENERAL_VIBRATE_SETTINGS ends at 0xa247a; two bytes of padding move this block to 0xa247c. Both
// the padding and the block lie inside GENERAL_SETTINGS_BLOCK, so a copy of that whole range
// carries them along although this area is not stored.
inline constexpr ImageArea GENERAL_SETTINGS_9 =
    NextBlock(GENERAL_VIBRATE_SETTINGS, "GENERAL_SETTINGS_9", 12, 2, false);
inline constexpr ImageArea GENERAL_AUDIO_SETTINGS =
    NextBlock(GENERAL_SETTINGS_9, "GENERAL_AUDIO_SETTINGS", 5);
inline constexpr ImageArea GENERAL_SETTINGS_11 = NextBlock(GENERAL_AUDIO_SETTINGS, "GENERAL_SETTINGS_11", 2);
inline constexpr ImageArea GENERAL_MISC_SETTINGS =
    NextBlock(GENERAL_SETTINGS_11, "GENERAL_MISC_SETTINGS", 14);
inline constexpr ImageArea GENERAL_EXTENDED_SETTINGS =
    NextBlock(GENERAL_MISC_SETTINGS, "GENERAL_EXTENDED_SETTINGS", 67);
// The range that the general pages take as their baseline.
inline constexpr ImageArea GENERAL_SETTINGS_BLOCK =
    Block("GENERAL_SETTINGS_BLOCK", GENERAL_BASIC_SETTINGS.offset,
          GENERAL_EXTENDED_SETTINGS.End() - GENERAL_BASIC_SETTINGS.offset);

// Monitor channel and radio information (after a block that nothing uses).
inline constexpr size_t kGeneralTailSpareSize = 6144;
// The general settings end at 0xa24e0, and the 6144 (0x1800) skipped bytes lead to 0xa3ce0. The
// spare size is part of the layout and cannot be dropped without moving everything behind it.
inline constexpr ImageArea MONITOR_CHANNEL_SETTINGS =
    NextBlock(GENERAL_EXTENDED_SETTINGS, "MONITOR_CHANNEL_SETTINGS", 2, kGeneralTailSpareSize);
inline constexpr ImageArea RADIO_INFO = NextBlock(MONITOR_CHANNEL_SETTINGS, "RADIO_INFO", 264, 2);

// Zones, roam lists, privacy keys, accessories, IP, telemetry, the DDA template directory.
inline constexpr ImageArea ZONE_TABLE = NextTable(RADIO_INFO, "ZONE_TABLE", 255, 296);
// Zones and roam lists both have 255 records, but of 296 and 300 bytes. Their last valid index is
// 254; Record(255) is already the end of the table, and Record() does not check its argument.
inline constexpr ImageArea ROAM_LIST_TABLE = NextTable(ZONE_TABLE, "ROAM_LIST_TABLE", 255, 300);
// An 8-byte header and 128 key records of 68 bytes.
inline constexpr ImageArea PRIVACY_KEY_TABLE = NextBlock(ROAM_LIST_TABLE, "PRIVACY_KEY_TABLE", 8 + 128 * 68);
// One byte for each of the 128 keys. The key table before it is a Block because of its header, so
// its Record(i) does not address single keys: key i lies at PRIVACY_KEY_TABLE.offset + 8 + i * 68,
// which gives 0xc8fe4 for key 1.
inline constexpr ImageArea PRIVACY_KEY_ORDER = NextTable(PRIVACY_KEY_TABLE, "PRIVACY_KEY_ORDER", 128, 1);
inline constexpr ImageArea ACCESSORY_SETTINGS = NextBlock(PRIVACY_KEY_ORDER, "ACCESSORY_SETTINGS", 32);
inline constexpr ImageArea IP_CONFIG_SETTINGS = NextBlock(ACCESSORY_SETTINGS, "IP_CONFIG_SETTINGS", 76);
inline constexpr ImageArea TELEMETRY_SETTINGS = NextBlock(IP_CONFIG_SETTINGS, "TELEMETRY_SETTINGS", 244);
// The place of the directory object in the image; the directory itself is kept outside the image bytes.
inline constexpr ImageArea DDA_TEMPLATE_DIRECTORY =
    NextBlock(TELEMETRY_SETTINGS, "DDA_TEMPLATE_DIRECTORY", 124, 0, false);

// PDT.
inline constexpr ImageArea PDT_CONTACT_TABLE =
    NextTable(DDA_TEMPLATE_DIRECTORY, "PDT_CONTACT_TABLE", 1024, 84);
inline constexpr ImageArea PDT_CONTACT_ORDER = NextTable(PDT_CONTACT_TABLE, "PDT_CONTACT_ORDER", 1024, 2);
inline constexpr ImageArea PDT_COMMON_CONTACT_TABLE =
    NextTable(PDT_CONTACT_ORDER, "PDT_COMMON_CONTACT_TABLE", 1024, 8);
inline constexpr ImageArea PDT_GROUP_TABLE = NextTable(PDT_COMMON_CONTACT_TABLE, "PDT_GROUP_TABLE", 32, 1064);
// This area and the next are not stored but keep their 40 bytes each. Code that writes areas one
// after another by the stored flag must therefore go by their offsets and not by a running total
// of the sizes written.
inline constexpr ImageArea PDT_UI_SETTINGS = NextBlock(PDT_GROUP_TABLE, "PDT_UI_SETTINGS", 40, 0, false);
inline constexpr ImageArea PDT_ACCESSORY_SETTINGS =
    NextBlock(PDT_UI_SETTINGS, "PDT_ACCESSORY_SETTINGS", 40, 0, false);
inline constexpr ImageArea PDT_GPS_SETTINGS = NextBlock(PDT_ACCESSORY_SETTINGS, "PDT_GPS_SETTINGS", 48);
inline constexpr ImageArea PDT_ONE_KEY_CALL_TABLE =
    NextTable(PDT_GPS_SETTINGS, "PDT_ONE_KEY_CALL_TABLE", 5, 48);
inline constexpr ImageArea PDT_SHORTCUT_TABLE =
    NextTable(PDT_ONE_KEY_CALL_TABLE, "PDT_SHORTCUT_TABLE", 15, 48);
inline constexpr ImageArea PDT_MENU_SETTINGS =
    NextBlock(PDT_SHORTCUT_TABLE, "PDT_MENU_SETTINGS", 64, 0, false);
inline constexpr ImageArea PDT_KEY_SETTINGS = NextBlock(PDT_MENU_SETTINGS, "PDT_KEY_SETTINGS", 48);
inline constexpr ImageArea PDT_SECURITY_SETTINGS = NextBlock(PDT_KEY_SETTINGS, "PDT_SECURITY_SETTINGS", 48);
// 95 records here and 95 two-byte entries in the order table behind it, not 96 as the round sizes
// around them might suggest. The order table takes 190 bytes and ends at 0xece5a.
inline constexpr ImageArea PDT_STATUS_MESSAGE_TABLE =
    NextTable(PDT_SECURITY_SETTINGS, "PDT_STATUS_MESSAGE_TABLE", 95, 64);
inline constexpr ImageArea PDT_STATUS_MESSAGE_ORDER =
    NextTable(PDT_STATUS_MESSAGE_TABLE, "PDT_STATUS_MESSAGE_ORDER", 95, 2);
inline constexpr ImageArea PDT_QUICK_TEXT_TABLE =
    NextTable(PDT_STATUS_MESSAGE_ORDER, "PDT_QUICK_TEXT_TABLE", 10, 144);
// Ten records like PDT_QUICK_TEXT_TABLE, but 188 bytes wide instead of 144. Record 1 is 144 bytes
// into the first table and 188 into this one, so a record offset must come from the table it is
// used with.
inline constexpr ImageArea PDT_QUICK_TEXT_TABLE_EX =
    NextTable(PDT_QUICK_TEXT_TABLE, "PDT_QUICK_TEXT_TABLE_EX", 10, 188);
inline constexpr ImageArea PDT_NETWORK_SETTINGS =
    NextBlock(PDT_QUICK_TEXT_TABLE_EX, "PDT_NETWORK_SETTINGS", 64);
inline constexpr ImageArea PDT_NETWORK_REGIONAL_SETTINGS =
    NextBlock(PDT_NETWORK_SETTINGS, "PDT_NETWORK_REGIONAL_SETTINGS", 64);
inline constexpr ImageArea PDT_HUNT_SETTINGS =
    NextBlock(PDT_NETWORK_REGIONAL_SETTINGS, "PDT_HUNT_SETTINGS", 48);
// A 16-byte header and 200 records of 56 bytes.
inline constexpr ImageArea PDT_FIXED_CHANNEL_TABLE =
    NextBlock(PDT_HUNT_SETTINGS, "PDT_FIXED_CHANNEL_TABLE", 16 + 200 * 56, 2);
// The fixed channel table before it has a 16-byte header and is a Block, so its channel i lies at
// offset + 16 + i * 56. This table has records of the same width but no header, and Record(i)
// reaches them directly.
inline constexpr ImageArea PDT_HOME_BASE_STATION_TABLE =
    NextTable(PDT_FIXED_CHANNEL_TABLE, "PDT_HOME_BASE_STATION_TABLE", 10, 56);
inline constexpr ImageArea PDT_FIXED_CHANNEL_ORDER =
    NextTable(PDT_HOME_BASE_STATION_TABLE, "PDT_FIXED_CHANNEL_ORDER", 200, 2);
inline constexpr ImageArea PDT_FLEX_CHANNEL_TABLE =
    NextTable(PDT_FIXED_CHANNEL_ORDER, "PDT_FLEX_CHANNEL_TABLE", 100, 16, 0, false);
inline constexpr ImageArea PDT_QUICK_SWITCH_TABLE =
    NextTable(PDT_FLEX_CHANNEL_TABLE, "PDT_QUICK_SWITCH_TABLE", 32, 48, 0, false);
// The two tables before are not stored and take 1600 and 1536 bytes, ending at 0xf17d4. The four
// bytes of padding give 0xf17d8, the offset asserted below.
inline constexpr ImageArea PDT_DIAL_MODE_SETTINGS =
    NextBlock(PDT_QUICK_SWITCH_TABLE, "PDT_DIAL_MODE_SETTINGS", 16, 4);
inline constexpr ImageArea PDT_1343E_RULE_SETTINGS =
    NextBlock(PDT_DIAL_MODE_SETTINGS, "PDT_1343E_RULE_SETTINGS", 32);
inline constexpr ImageArea PDT_1343E_STRING_MAP_TABLE =
    NextTable(PDT_1343E_RULE_SETTINGS, "PDT_1343E_STRING_MAP_TABLE", 32, 16);
inline constexpr ImageArea PDT_1343E_STRING_MAP_ORDER =
    NextTable(PDT_1343E_STRING_MAP_TABLE, "PDT_1343E_STRING_MAP_ORDER", 32, 2);
inline constexpr ImageArea PDT_1343E_ADDRESS_MAP_TABLE =
    NextTable(PDT_1343E_STRING_MAP_ORDER, "PDT_1343E_ADDRESS_MAP_TABLE", 32, 16);
inline constexpr ImageArea PDT_1343E_ADDRESS_MAP_ORDER =
    NextTable(PDT_1343E_ADDRESS_MAP_TABLE, "PDT_1343E_ADDRESS_MAP_ORDER", 32, 2);
// A 16-byte header and 100 records of 16 bytes.
inline constexpr ImageArea PDT_MPT1343_DIAL_TABLE =
    NextBlock(PDT_1343E_ADDRESS_MAP_ORDER, "PDT_MPT1343_DIAL_TABLE", 16 + 100 * 16);
// Two bytes for each of the 100 dial records. Those sit behind a 16-byte header in a Block, so
// record i of the table before is at its offset + 16 + i * 16.
inline constexpr ImageArea PDT_MPT1343_DIAL_ORDER =
    NextTable(PDT_MPT1343_DIAL_TABLE, "PDT_MPT1343_DIAL_ORDER", 100, 2);
inline constexpr ImageArea PDT_SYSTEM_SETTINGS = NextBlock(PDT_MPT1343_DIAL_ORDER, "PDT_SYSTEM_SETTINGS", 48);
inline constexpr ImageArea T3_TIMER_SETTINGS = NextBlock(PDT_SYSTEM_SETTINGS, "T3_TIMER_SETTINGS", 128);
inline constexpr ImageArea PDT_CLUSTER_SLOT_LIST =
    NextTable(T3_TIMER_SETTINGS, "PDT_CLUSTER_SLOT_LIST", 32, 1);
// Takes 16384 (0x4000) bytes between the trunking areas and the MPT areas, from 0xf2470 to
// 0xf6470. It has an area of its own, unlike the spare sizes given as padding, and so turns up in
// kImageAreas, marked as not stored.
inline constexpr ImageArea TRUNK_SPARE_BLOCK =
    NextBlock(PDT_CLUSTER_SLOT_LIST, "TRUNK_SPARE_BLOCK", 16384, 0, false);

// MPT working areas: the blocks of the current MPT system.
inline constexpr size_t kMptStatusMessageTableSize = 32 * 72 + 32 + 32; // texts, numbers, positions
inline constexpr ImageArea MPT_CONTROL_CHANNEL_TABLE =
    NextTable(TRUNK_SPARE_BLOCK, "MPT_CONTROL_CHANNEL_TABLE", 128, 4);
inline constexpr ImageArea MPT_TIMER_SETTINGS =
    NextBlock(MPT_CONTROL_CHANNEL_TABLE, "MPT_TIMER_SETTINGS", 16);
inline constexpr ImageArea MPT_COUNTER_SETTINGS = NextBlock(MPT_TIMER_SETTINGS, "MPT_COUNTER_SETTINGS", 16);
inline constexpr ImageArea MPT_HUNT_SETTINGS = NextBlock(MPT_COUNTER_SETTINGS, "MPT_HUNT_SETTINGS", 32);
inline constexpr ImageArea MPT_CONTACT_TABLE = NextTable(MPT_HUNT_SETTINGS, "MPT_CONTACT_TABLE", 512, 68);
inline constexpr ImageArea MPT_STATUS_MESSAGE_TABLE =
    NextBlock(MPT_CONTACT_TABLE, "MPT_STATUS_MESSAGE_TABLE", kMptStatusMessageTableSize);
// Neither stored nor part of kMptSystemBlocks: it has no per-system copy. After a switch that goes
// by that list it still holds the order made for the system before, unless something sets it anew.
inline constexpr ImageArea MPT_STATUS_ROW_ORDER =
    NextTable(MPT_STATUS_MESSAGE_TABLE, "MPT_STATUS_ROW_ORDER", 32, 2, 0, false);
// A 12-byte block and three blocks of 20 x 120 bytes.
inline constexpr ImageArea MPT_RESERVED = NextBlock(MPT_STATUS_ROW_ORDER, "MPT_RESERVED", 12 + 3 * 20 * 120);
inline constexpr size_t kMptWorkingSpareSize = 9472;
// MPT_RESERVED ends at 0x10145c; the 9472 (0x2500) skipped bytes bring this block to 0x10395c,
// which is pinned below.
inline constexpr ImageArea MPT_PERSONAL_SETTINGS =
    NextBlock(MPT_RESERVED, "MPT_PERSONAL_SETTINGS", 48, kMptWorkingSpareSize);
inline constexpr ImageArea MPT1343_DIAL_SCHEME_TABLE =
    NextTable(MPT_PERSONAL_SETTINGS, "MPT1343_DIAL_SCHEME_TABLE", 200, 24);
// The same shape as the scheme table before it, 200 records of 24 bytes, and directly behind it:
// the two differ by 4800 bytes for any given record.
inline constexpr ImageArea MPT_CPS_DIAL_SCHEME_TABLE =
    NextTable(MPT1343_DIAL_SCHEME_TABLE, "MPT_CPS_DIAL_SCHEME_TABLE", 200, 24);
inline constexpr ImageArea MPT_GROUP_TABLE =
    NextTable(MPT_CPS_DIAL_SCHEME_TABLE, "MPT_GROUP_TABLE", 32, 1064);
inline constexpr ImageArea MPT_CLUSTER_SLOT_LIST = NextTable(MPT_GROUP_TABLE, "MPT_CLUSTER_SLOT_LIST", 32, 1);
inline constexpr ImageArea MPT_HUNT_EXTRA_SETTINGS =
    NextBlock(MPT_CLUSTER_SLOT_LIST, "MPT_HUNT_EXTRA_SETTINGS", 84);
inline constexpr ImageArea MPT_KEY_SETTINGS = NextBlock(MPT_HUNT_EXTRA_SETTINGS, "MPT_KEY_SETTINGS", 48);
// Has no per-system store and is not in kMptSystemBlocks, so there is one copy of it for the six
// systems together.
inline constexpr ImageArea MPT_MULTI_SYSTEM_SETTINGS =
    NextBlock(MPT_KEY_SETTINGS, "MPT_MULTI_SYSTEM_SETTINGS", 240);
// The place of the six MPT system node handles of a save (kept in CMachineData::m_hSystemNode).
inline constexpr ImageArea MPT_SYSTEM_NODE_SLOT =
    NextTable(MPT_MULTI_SYSTEM_SETTINGS, "m_hSystemNode", 6, 4, 0, false);

// MPT per-system stores: six copies of each working block, indexed by system.
inline constexpr ImageArea MPT_SYSTEM_CONTACT_STORE =
    NextTable(MPT_SYSTEM_NODE_SLOT, "MPT_SYSTEM_CONTACT_STORE", 6, MPT_CONTACT_TABLE.size);
// The record size of a store is the size of its working block, so Record(system), counted from 0,
// is the start of that system's copy and a whole block can be copied there. For the contact store
// Record(2) is 0x10e5b8 + 2 * 34816 = 0x11f5b8. Resizing a working block resizes its store with
// it.
inline constexpr ImageArea MPT_SYSTEM_STATUS_STORE =
    NextTable(MPT_SYSTEM_CONTACT_STORE, "MPT_SYSTEM_STATUS_STORE", 6, MPT_STATUS_MESSAGE_TABLE.size);
inline constexpr ImageArea MPT_SYSTEM_CONTROL_CHANNEL_STORE =
    NextTable(MPT_SYSTEM_STATUS_STORE, "MPT_SYSTEM_CONTROL_CHANNEL_STORE", 6, MPT_CONTROL_CHANNEL_TABLE.size);
inline constexpr ImageArea MPT_SYSTEM_TIMER_STORE =
    NextTable(MPT_SYSTEM_CONTROL_CHANNEL_STORE, "MPT_SYSTEM_TIMER_STORE", 6, MPT_TIMER_SETTINGS.size);
inline constexpr ImageArea MPT_SYSTEM_COUNTER_STORE =
    NextTable(MPT_SYSTEM_TIMER_STORE, "MPT_SYSTEM_COUNTER_STORE", 6, MPT_COUNTER_SETTINGS.size);
inline constexpr ImageArea MPT_SYSTEM_HUNT_STORE =
    NextTable(MPT_SYSTEM_COUNTER_STORE, "MPT_SYSTEM_HUNT_STORE", 6, MPT_HUNT_SETTINGS.size);
inline constexpr ImageArea MPT_SYSTEM_PERSONAL_STORE =
    NextTable(MPT_SYSTEM_HUNT_STORE, "MPT_SYSTEM_PERSONAL_STORE", 6, MPT_PERSONAL_SETTINGS.size);
inline constexpr ImageArea MPT_SYSTEM_1343_SCHEME_STORE =
    NextTable(MPT_SYSTEM_PERSONAL_STORE, "MPT_SYSTEM_1343_SCHEME_STORE", 6, MPT1343_DIAL_SCHEME_TABLE.size);
inline constexpr ImageArea MPT_SYSTEM_CPS_SCHEME_STORE =
    NextTable(MPT_SYSTEM_1343_SCHEME_STORE, "MPT_SYSTEM_CPS_SCHEME_STORE", 6, MPT_CPS_DIAL_SCHEME_TABLE.size);
inline constexpr ImageArea MPT_SYSTEM_GROUP_STORE =
    NextTable(MPT_SYSTEM_CPS_SCHEME_STORE, "MPT_SYSTEM_GROUP_STORE", 6, MPT_GROUP_TABLE.size);
inline constexpr ImageArea MPT_SYSTEM_CLUSTER_SLOT_STORE =
    NextTable(MPT_SYSTEM_GROUP_STORE, "MPT_SYSTEM_CLUSTER_SLOT_STORE", 6, MPT_CLUSTER_SLOT_LIST.size);
inline constexpr ImageArea MPT_SYSTEM_HUNT_EXTRA_STORE =
    NextTable(MPT_SYSTEM_CLUSTER_SLOT_STORE, "MPT_SYSTEM_HUNT_EXTRA_STORE", 6, MPT_HUNT_EXTRA_SETTINGS.size);
inline constexpr ImageArea MPT_SYSTEM_KEY_STORE =
    NextTable(MPT_SYSTEM_HUNT_EXTRA_STORE, "MPT_SYSTEM_KEY_STORE", 6, MPT_KEY_SETTINGS.size);

// The image ends 72 bytes after the last store.
inline constexpr size_t kImageTailSpareSize = 72;
// The last store ends at 1597104, and the 72 bytes behind it make 1597176. The header is included,
// since the offsets count from the start of the image object.
inline constexpr size_t kCodeplugImageSize = MPT_SYSTEM_KEY_STORE.End() + kImageTailSpareSize;

// Every area in image order.
inline constexpr std::array kImageAreas = {
    CHANNEL_TABLE,
    CHANNEL_TABLE_BASELINE,
    CHANNEL_MODE_TABLE,
    TEST_FREQUENCY_TABLE,
    ALERT_TONE_SETTINGS,
    USER_ALERT_TONE_TABLE,
    KEY_SETTINGS,
    MENU_SETTINGS,
    DMR_CONTACT_TABLE,
    DMR_CONTACT_ORDER,
    DMR_RX_GROUP_TABLE,
    DMR_QUICK_TEXT_TABLE,
    DMR_STATUS_MESSAGE_TABLE,
    DMR_STATUS_MESSAGE_CODE,
    DMR_STATUS_MESSAGE_NUMBER,
    DMR_STATUS_MESSAGE_ORDER,
    DMR_RESERVED_TABLES,
    DMR_QUICK_TEXT_BITMAP,
    RESERVED_NODE16,
    SIGNALLING_DIGITAL_SETTINGS,
    SIGNALLING_ANALOG_SETTINGS,
    SIGNALLING_FIVE_TONE_SETTINGS,
    PERSONALITY_TABLE,
    DIGITAL_EMERGENCY_TABLE,
    MDC_EMERGENCY_TABLE,
    FIVE_TONE_EMERGENCY_TABLE,
    EMERGENCY_OTHER_SETTINGS,
    TWO_TONE_CONTACT_TABLE,
    TWO_TONE_CONTACT_ORDER,
    TWO_TONE_SYSTEM_TABLE,
    TWO_TONE_DECODE_TABLE,
    FIVE_TONE_ENCODE_SEQ_TABLE,
    FIVE_TONE_ENCODE_TEL_SETTINGS,
    FIVE_TONE_DECODE_TABLE,
    FIVE_TONE_AUTO_ACK_TABLE,
    FIVE_TONE_SYSTEM_TABLE,
    FIVE_TONE_OPTIONS,
    FIVE_TONE_CONTACT_TABLE,
    FIVE_TONE_CONTACT_ORDER,
    FIVE_TONE_STATUS_TABLE,
    DTMF_SYSTEM_TABLE,
    DTMF_CALL_TABLE,
    DTMF_DECODE_TABLE,
    MDC_STATUS_TABLE,
    MDC_SYSTEM_TABLE,
    MDC_SHORT_MESSAGE_TABLE,
    MDC_CALL_TABLE,
    MDC_CALL_ORDER,
    SCAN_LIST_TABLE,
    EMBEDDED_MESSAGE_SETTINGS,
    GENERAL_BASIC_SETTINGS,
    GENERAL_TIME_SETTINGS,
    GENERAL_MIC_SETTINGS,
    GENERAL_PASSWORD_SETTINGS,
    GENERAL_CHANNEL_SETTINGS,
    GENERAL_CURRENT_CHANNEL,
    GENERAL_SETTINGS_7,
    GENERAL_SETTINGS_8,
    GENERAL_VOX_SETTINGS,
    GENERAL_SPARE_BLOCK,
    GPS_SETTINGS,
    GENERAL_VIBRATE_SETTINGS,
    GENERAL_SETTINGS_9,
    GENERAL_AUDIO_SETTINGS,
    GENERAL_SETTINGS_11,
    GENERAL_MISC_SETTINGS,
    GENERAL_EXTENDED_SETTINGS,
    MONITOR_CHANNEL_SETTINGS,
    RADIO_INFO,
    ZONE_TABLE,
    ROAM_LIST_TABLE,
    PRIVACY_KEY_TABLE,
    PRIVACY_KEY_ORDER,
    ACCESSORY_SETTINGS,
    IP_CONFIG_SETTINGS,
    TELEMETRY_SETTINGS,
    DDA_TEMPLATE_DIRECTORY,
    PDT_CONTACT_TABLE,
    PDT_CONTACT_ORDER,
    PDT_COMMON_CONTACT_TABLE,
    PDT_GROUP_TABLE,
    PDT_UI_SETTINGS,
    PDT_ACCESSORY_SETTINGS,
    PDT_GPS_SETTINGS,
    PDT_ONE_KEY_CALL_TABLE,
    PDT_SHORTCUT_TABLE,
    PDT_MENU_SETTINGS,
    PDT_KEY_SETTINGS,
    PDT_SECURITY_SETTINGS,
    PDT_STATUS_MESSAGE_TABLE,
    PDT_STATUS_MESSAGE_ORDER,
    PDT_QUICK_TEXT_TABLE,
    PDT_QUICK_TEXT_TABLE_EX,
    PDT_NETWORK_SETTINGS,
    PDT_NETWORK_REGIONAL_SETTINGS,
    PDT_HUNT_SETTINGS,
    PDT_FIXED_CHANNEL_TABLE,
    PDT_HOME_BASE_STATION_TABLE,
    PDT_FIXED_CHANNEL_ORDER,
    PDT_FLEX_CHANNEL_TABLE,
    PDT_QUICK_SWITCH_TABLE,
    PDT_DIAL_MODE_SETTINGS,
    PDT_1343E_RULE_SETTINGS,
    PDT_1343E_STRING_MAP_TABLE,
    PDT_1343E_STRING_MAP_ORDER,
    PDT_1343E_ADDRESS_MAP_TABLE,
    PDT_1343E_ADDRESS_MAP_ORDER,
    PDT_MPT1343_DIAL_TABLE,
    PDT_MPT1343_DIAL_ORDER,
    PDT_SYSTEM_SETTINGS,
    T3_TIMER_SETTINGS,
    PDT_CLUSTER_SLOT_LIST,
    TRUNK_SPARE_BLOCK,
    MPT_CONTROL_CHANNEL_TABLE,
    MPT_TIMER_SETTINGS,
    MPT_COUNTER_SETTINGS,
    MPT_HUNT_SETTINGS,
    MPT_CONTACT_TABLE,
    MPT_STATUS_MESSAGE_TABLE,
    MPT_STATUS_ROW_ORDER,
    MPT_RESERVED,
    MPT_PERSONAL_SETTINGS,
    MPT1343_DIAL_SCHEME_TABLE,
    MPT_CPS_DIAL_SCHEME_TABLE,
    MPT_GROUP_TABLE,
    MPT_CLUSTER_SLOT_LIST,
    MPT_HUNT_EXTRA_SETTINGS,
    MPT_KEY_SETTINGS,
    MPT_MULTI_SYSTEM_SETTINGS,
    MPT_SYSTEM_NODE_SLOT,
    MPT_SYSTEM_CONTACT_STORE,
    MPT_SYSTEM_STATUS_STORE,
    MPT_SYSTEM_CONTROL_CHANNEL_STORE,
    MPT_SYSTEM_TIMER_STORE,
    MPT_SYSTEM_COUNTER_STORE,
    MPT_SYSTEM_HUNT_STORE,
    MPT_SYSTEM_PERSONAL_STORE,
    MPT_SYSTEM_1343_SCHEME_STORE,
    MPT_SYSTEM_CPS_SCHEME_STORE,
    MPT_SYSTEM_GROUP_STORE,
    MPT_SYSTEM_CLUSTER_SLOT_STORE,
    MPT_SYSTEM_HUNT_EXTRA_STORE,
    MPT_SYSTEM_KEY_STORE,
};

// The filler of a table's texts, the byte behind each text up to the end of its field: the DMR quick texts
// and status messages and the MPT status messages are kept zero-filled behind their texts (their loads and
// defaults clear with 0x00); every other table is erased (0xFF) behind them. Whoever writes a text into a
// table clears the rest of its field with the table's filler (WriteTextSlot).
inline constexpr uint8_t kErasedTextFiller = 0xFF;
// The per-system status store is listed beside the working table because whole blocks move between
// the two: with different fillers, the same text would have different bytes behind it depending on
// where it was written.
inline constexpr std::array kZeroFilledTextTables = {DMR_QUICK_TEXT_TABLE, DMR_STATUS_MESSAGE_TABLE,
                                                     MPT_STATUS_MESSAGE_TABLE, MPT_SYSTEM_STATUS_STORE};
// Finds the filler from any position inside a table, so a caller can pass the offset of a single
// text. The end is exclusive: 0x5b4a1, the last byte of the DMR status messages, gives 0x00, while
// 0x5b4a2, where the message codes begin, gives 0xFF.
constexpr uint8_t TextFillerAt(size_t imageOffset) {
    for (const ImageArea& table : kZeroFilledTextTables) {
        if (imageOffset >= table.offset && imageOffset < table.End()) {
            return 0x00;
        }
    }
    // Also the answer for offsets that lie in no table, such as the header or padding; there is no
    // error value for them.
    return kErasedTextFiller;
}
// Looks at the start of the area alone. An area that spanned tables with different fillers would
// get the filler of its first byte.
constexpr uint8_t TextFiller(const ImageArea& table) {
    return TextFillerAt(table.offset);
}

// The working MPT blocks and their per-system stores, in the order in which a system switch moves them.
struct MptBlockPair {
    // The one copy that belongs to the current system.
    ImageArea working;
    // Six copies of the working block, where store.recordSize equals working.size;
    // store.Record(system) picks one.
    ImageArea store;
};
// A working block that gets a per-system store must be added here too, and the array size raised,
// or a switch that follows this list leaves the block of the previous system in place. The order
// is nearly that of the image: MPT_HUNT_EXTRA_SETTINGS comes before MPT_CLUSTER_SLOT_LIST here and
// behind it there.
inline constexpr std::array<MptBlockPair, 13> kMptSystemBlocks = {{
    {MPT_CONTROL_CHANNEL_TABLE, MPT_SYSTEM_CONTROL_CHANNEL_STORE},
    {MPT_TIMER_SETTINGS, MPT_SYSTEM_TIMER_STORE},
    {MPT_COUNTER_SETTINGS, MPT_SYSTEM_COUNTER_STORE},
    {MPT_HUNT_SETTINGS, MPT_SYSTEM_HUNT_STORE},
    {MPT_CONTACT_TABLE, MPT_SYSTEM_CONTACT_STORE},
    {MPT_STATUS_MESSAGE_TABLE, MPT_SYSTEM_STATUS_STORE},
    {MPT_PERSONAL_SETTINGS, MPT_SYSTEM_PERSONAL_STORE},
    {MPT1343_DIAL_SCHEME_TABLE, MPT_SYSTEM_1343_SCHEME_STORE},
    {MPT_CPS_DIAL_SCHEME_TABLE, MPT_SYSTEM_CPS_SCHEME_STORE},
    {MPT_GROUP_TABLE, MPT_SYSTEM_GROUP_STORE},
    {MPT_HUNT_EXTRA_SETTINGS, MPT_SYSTEM_HUNT_EXTRA_STORE},
    {MPT_CLUSTER_SLOT_LIST, MPT_SYSTEM_CLUSTER_SLOT_STORE},
    {MPT_KEY_SETTINGS, MPT_SYSTEM_KEY_STORE},
}};

// The offsets and ranges the pages, the radio link and the record layouts rely on.
static_assert(CHANNEL_TABLE.offset == 0x58);
// Since offsets build on each other, one changed size breaks the asserts from the next pinned area
// onwards. The cause lies between the last assert that holds and the first that fails; correcting
// the size or the padding there mends the rest, whereas editing the numbers would shift the stored
// layout.
static_assert(CHANNEL_TABLE_BASELINE.offset == 0x20058);
static_assert(CHANNEL_MODE_TABLE.offset == 0x40058);
static_assert(ALERT_TONE_SETTINGS.offset == 0x40c58);
static_assert(USER_ALERT_TONE_TABLE.offset == 0x40c5f);
static_assert(KEY_SETTINGS.offset == 0x40d58);
static_assert(MENU_SETTINGS.offset == 0x40dd4);
static_assert(DMR_CONTACT_TABLE.offset == 0x40e0c);
static_assert(DMR_CONTACT_ORDER.offset == 0x4660c);
static_assert(DMR_RX_GROUP_TABLE.offset == 0x46a0c);
static_assert(DMR_QUICK_TEXT_TABLE.offset == 0x48f0c);
static_assert(DMR_STATUS_MESSAGE_TABLE.offset == 0x494a2);
static_assert(DMR_STATUS_MESSAGE_CODE.offset == 0x5b4a2);
static_assert(DMR_STATUS_MESSAGE_NUMBER.offset == 0x5bca2);
static_assert(DMR_STATUS_MESSAGE_ORDER.offset == 0x5c4a2);
// Four areas between this one and the last pinned offset have no assert of their own apart from
// the order table's start. Their sum is still checked: 0x5c4a2 + 2048 + 2 + 45900 + 16 + 128 =
// 0x68080.
static_assert(SIGNALLING_DIGITAL_SETTINGS.offset == 0x68080);
static_assert(SIGNALLING_ANALOG_SETTINGS.offset == 0x680aa);
static_assert(SIGNALLING_FIVE_TONE_SETTINGS.offset == 0x680b8);
static_assert(PERSONALITY_TABLE.offset == 0x680c4);
static_assert(DIGITAL_EMERGENCY_TABLE.offset == 0x68ac4);
static_assert(MDC_EMERGENCY_TABLE.offset == 0x69284);
static_assert(FIVE_TONE_EMERGENCY_TABLE.offset == 0x69a44);
static_assert(EMERGENCY_OTHER_SETTINGS.offset == 0x6a204);
static_assert(TWO_TONE_CONTACT_TABLE.offset == 0x6a212);
static_assert(TWO_TONE_CONTACT_ORDER.offset == 0x6fa12);
static_assert(TWO_TONE_SYSTEM_TABLE.offset == 0x6fe12);
static_assert(TWO_TONE_DECODE_TABLE.offset == 0x6ff82);
static_assert(FIVE_TONE_ENCODE_SEQ_TABLE.offset == 0x70082);
static_assert(FIVE_TONE_ENCODE_TEL_SETTINGS.offset == 0x72e02);
static_assert(FIVE_TONE_DECODE_TABLE.offset == 0x73282);
static_assert(FIVE_TONE_AUTO_ACK_TABLE.offset == 0x742d2);
static_assert(FIVE_TONE_SYSTEM_TABLE.offset == 0x74342);
static_assert(FIVE_TONE_OPTIONS.offset == 0x74402);
static_assert(FIVE_TONE_CONTACT_TABLE.offset == 0x7444e);
static_assert(FIVE_TONE_CONTACT_ORDER.offset == 0x7a04e);
static_assert(FIVE_TONE_STATUS_TABLE.offset == 0x7a44e);
static_assert(DTMF_SYSTEM_TABLE.offset == 0x7aece);
static_assert(DTMF_CALL_TABLE.offset == 0x7b0ae);
static_assert(DTMF_DECODE_TABLE.offset == 0x828ae);
// Also guards the spare size in front of the MDC tables: 0x828ae + 448 + 13312 = 0x85e6e.
static_assert(MDC_STATUS_TABLE.offset == 0x85e6e);
static_assert(MDC_SYSTEM_TABLE.offset == 0x8686e);
static_assert(MDC_SHORT_MESSAGE_TABLE.offset == 0x869ae);
static_assert(MDC_CALL_TABLE.offset == 0x873ae);
static_assert(MDC_CALL_ORDER.offset == 0x8cfae);
static_assert(SCAN_LIST_TABLE.offset == 0x8d3ae);
static_assert(EMBEDDED_MESSAGE_SETTINGS.offset == 0xa19ae);
static_assert(GENERAL_BASIC_SETTINGS.offset == 0xa1a1c);
static_assert(GENERAL_TIME_SETTINGS.offset == 0xa1a49);
static_assert(GENERAL_MIC_SETTINGS.offset == 0xa1aee);
static_assert(GENERAL_PASSWORD_SETTINGS.offset == 0xa1af4);
static_assert(GENERAL_CHANNEL_SETTINGS.offset == 0xa1b2e);
static_assert(GENERAL_CURRENT_CHANNEL.offset == 0xa1b38);
static_assert(GENERAL_VOX_SETTINGS.offset == 0xa1b4e);
static_assert(GPS_SETTINGS.offset == 0xa2456);
static_assert(GENERAL_VIBRATE_SETTINGS.offset == 0xa2475);
static_assert(GENERAL_AUDIO_SETTINGS.offset == 0xa2488);
static_assert(GENERAL_MISC_SETTINGS.offset == 0xa248f);
static_assert(GENERAL_EXTENDED_SETTINGS.offset == 0xa249d);
// From 0xa1a1c to 0xa24e0, which is 0xac4 bytes. The range includes the GPS settings, the spare
// block and two bytes of padding, so a new area put between its first and last member lengthens
// the baseline as well.
static_assert(GENERAL_SETTINGS_BLOCK.size == 2756);
static_assert(MONITOR_CHANNEL_SETTINGS.offset == 0xa3ce0);
static_assert(RADIO_INFO.offset == 0xa3ce4);
static_assert(ZONE_TABLE.offset == 0xa3dec);
static_assert(ROAM_LIST_TABLE.offset == 0xb64c4);
static_assert(PRIVACY_KEY_TABLE.offset == 0xc8f98);
static_assert(PRIVACY_KEY_ORDER.offset == 0xcb1a0);
static_assert(ACCESSORY_SETTINGS.offset == 0xcb220);
static_assert(IP_CONFIG_SETTINGS.offset == 0xcb240);
static_assert(TELEMETRY_SETTINGS.offset == 0xcb28c);
// Holds because DDA_TEMPLATE_DIRECTORY keeps its 124 bytes in the image: telemetry ends at
// 0xcb380, and 0xcb380 + 0x7c = 0xcb3fc.
static_assert(PDT_CONTACT_TABLE.offset == 0xcb3fc);
static_assert(PDT_GROUP_TABLE.offset == 0xe2bfc);
static_assert(PDT_DIAL_MODE_SETTINGS.offset == 0xf17d8);
static_assert(T3_TIMER_SETTINGS.offset == 0xf23d0);
static_assert(PDT_CLUSTER_SLOT_LIST.offset == 0xf2450);
static_assert(MPT_CONTACT_TABLE.offset == 0xf66b0);
static_assert(MPT_PERSONAL_SETTINGS.offset == 0x10395c);
static_assert(MPT_GROUP_TABLE.offset == 0x105f0c);
static_assert(MPT_CLUSTER_SLOT_LIST.offset == 0x10e40c);
// The stores have no offset asserts of their own, so this total is what checks them. It catches a
// changed size but not two stores that changed places, as their sum would stay the same.
static_assert(kCodeplugImageSize == 1597176);
