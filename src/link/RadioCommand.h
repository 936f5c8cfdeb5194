#pragma once

#include <cstdint>

// Command codes of the radio link. Every request is answered by a message whose command is the request's
// code with bit 15 set (0x8045 answers 0x45).
enum RadioCommand : uint16_t {
    // Programming mode, codeplug and tuning table.
    CMD_ENTER_PROGRAM = 0x45,
    CMD_EXIT_PROGRAM = 0x46,
    CMD_READ_PARAM = 0x47,
    CMD_WRITE_TUNING = 0x48,
    CMD_READ_BLOCK = 0x4B,
    CMD_WRITE_BLOCK = 0x4C,

    // Downloads: the body follows in raw transfers once the radio has accepted the command.
    CMD_LOAD_LANGUAGE = 0x4D,
    CMD_LOAD_PICTURE = 0x4E,
    CMD_LOAD_MPT = 0x4F,
    CMD_LOAD_VOICE = 0x50,
    CMD_LOAD_STRINGS = 0x52,
    CMD_CLEAR_LANGUAGE = 0x53,
    CMD_LOAD_FIRMWARE = 0xC1,

    // Test mode and adjustment.
    CMD_TEST_ENTER = 0x0101,
    CMD_TEST_READ_CHANNELS = 0x0102,
    CMD_TEST_READ_TONES = 0x0103,
    CMD_TEST_SET_CHANNEL = 0x0104,
    CMD_TEST_SET_SIGNALLING = 0x0105,
    CMD_TEST_SET_MODE = 0x0106,
    CMD_TEST_PTT = 0x0107,
    CMD_TEST_SET_BANDWIDTH = 0x0108,
    CMD_TEST_SET_SQUELCH = 0x0109,
    CMD_TEST_EXIT = 0x010A,
    CMD_ADJUST_ENTER = 0x010B,
    CMD_ADJUST_SELECT = 0x010C,
    CMD_ADJUST_SELECT_POINT = 0x010D,
    CMD_ADJUST_WRITE = 0x010E,
    CMD_ADJUST_READ = 0x010F,
    CMD_ADJUST_CONFIRM = 0x0110,
    CMD_ADJUST_CANCEL = 0x0111,
    CMD_ADJUST_LEAVE = 0x0112,
    CMD_TEST_MEASURE = 0x0113,
    CMD_TEST_SET_POWER = 0x0114,
};

inline constexpr uint16_t kRadioReplyBit = 0x8000;

// Whether the request takes the radio out of a mode it was put in: programming mode (the end and the abort),
// test mode, adjust mode, the transmitter keyed in test mode (the release). The link sends such a request
// whatever came before it, so that no radio is left in a mode: also while the radio still owes an earlier
// reply, and behind an exchange that went wrong.
constexpr bool LeavesMode(uint16_t command, int length, const uint8_t* body) {
    return command == CMD_EXIT_PROGRAM || command == CMD_TEST_EXIT || command == CMD_ADJUST_LEAVE ||
           (command == CMD_TEST_PTT && length == 1 && body != nullptr && body[0] == 0);
}

// The reply code that answers a request.
constexpr uint16_t RadioReplyCode(uint16_t command) {
    return static_cast<uint16_t>(command | kRadioReplyBit);
}
