/*
 * Moves the alert tone, accessory, key and menu settings between their areas in CMachineData and
 * records in the record tree, and supplies their defaults. Setters, loads and saves reach the
 * areas through the small accessor functions, so they all work on the same bytes. The loads look
 * under the path /2, so the saves must be given that node as parent. A load whose first node is
 * absent falls back to defaults and succeeds, while a node that cannot be read in full makes it
 * fail. Saves fill their records with 0xFF first, so unused bytes and bits stay set.
 */
#include "codeplug/areas/AlertsKeysMenu.h"
#include "codeplug/ModelTraits.h"

#include "codeplug/CodeplugFamilies.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/AreaKit.h"

#include <array>
#include <cstring>

using namespace areakit;

namespace {

// Distance in the file from one tone to the next. kUserAlertToneBytes must not exceed it, or a
// tone would run into the record of its neighbour.
constexpr int kUserToneRecord = 32;

bool IsMobileMenuModel() {
    return ModelKindOf(g_strRadioModel) == ModelKind::Mobile;
}

// Where each menu item lives in the stored menu; items 38 and 50 are always stored as 0.
struct MenuBit {
    // Index into MENU_SETTINGS_INFO::items, 1 to 53. Item 0 has no entry because it takes the
    // whole of byte 0.
    uint8_t item;
    uint8_t byte;
    uint8_t bit;
};

// Built at compile time, and the calls below must add exactly 53 entries. One too many does not
// compile; one too few leaves an entry of all zeros, which would make the save and the load treat
// item 0 as a single bit of byte 0.
constexpr std::array<MenuBit, 53> kMenuBits = [] {
    std::array<MenuBit, 53> bits{};
    size_t n = 0;
    auto add = [&](int item, int byte, int bit) {
        bits[n++] =
            MenuBit{static_cast<uint8_t>(item), static_cast<uint8_t>(byte), static_cast<uint8_t>(bit)};
    };
    add(1, 1, 0);
    for (int i = 0; i < 8; ++i) {
        add(2 + i, 2, i);
    }
    add(10, 3, 0);
    // Item numbers do not follow the byte order: 41, 51 and 46 sit among lower or higher numbers,
    // so a position has to come from this table and cannot be computed from the item.
    add(41, 3, 1);
    for (int i = 0; i < 6; ++i) {
        add(11 + i, 4, i);
    }
    add(17, 5, 0);
    add(18, 5, 1);
    add(51, 5, 2);
    add(19, 6, 0);
    add(20, 6, 1);
    // Two bytes are filled side by side: with i = 3, item 24 goes to byte 8 bit 3 and item 32 to
    // byte 9 bit 3. Byte 7 has no entry and stays 0xFF in a saved record.
    for (int i = 0; i < 8; ++i) {
        add(21 + i, 8, i);
        add(29 + i, 9, i);
    }
    add(37, 10, 0);
    add(38, 10, 1);
    add(39, 10, 2);
    add(40, 10, 3);
    // Items 42 to 45 take bits 4 to 7 of byte 10, above items 37 to 40.
    for (int i = 0; i < 4; ++i) {
        add(42 + i, 10, 4 + i);
    }
    add(47, 11, 0);
    add(48, 11, 1);
    add(49, 11, 2);
    add(50, 11, 3);
    add(46, 11, 4);
    // Bytes 12 to 15 are skipped, so a save leaves them at 0xFF.
    add(52, 16, 0);
    add(53, 16, 1);
    return bits;
}();

// Only the save asks this. The load takes both bits as the file has them, so a nonzero value held
// in memory for these items is gone after a save and a reopen.
constexpr bool StoredAsZero(int item) {
    return item == 38 || item == 50;
}

// A key entry's call type as the file keeps it, in four bits: none (0xFF) is stored as 0xF and read back as
// none, so that a saved and opened entry is the one saved.
constexpr uint8_t kNoCallType = 0xFF;
constexpr uint8_t kNoCallTypeBits = 0x0F;

// Looks at the low four bits alone, since the save leaves the upper four set: 0xF2 gives 2, and
// 0xFF gives none.
uint8_t CallTypeFromFile(uint8_t byte) {
    const uint8_t type = GetBits(byte, 0, 4);
    return type == kNoCallTypeBits ? kNoCallType : type;
}

// Writes one six-byte key entry: mode, call type, then two 16-bit values. The caller fills the
// record with 0xFF beforehand, because only four bits of byte 1 are set here.
void PutEntry(uint8_t* e, uint8_t mode, uint8_t type, uint16_t message, uint16_t target) {
    e[0] = mode;
    PutBits(e[1], 0, 4, type);
    Put16(e + 2, message);
    Put16(e + 4, target);
}

} // namespace

// The reference points into the area itself, so an assignment through it changes the stored
// settings at once, and a later FillArea on the area overwrites them.
ALERT_TONE_INFO& AlertTones(CMachineData& data) {
    return *RecordAt<ALERT_TONE_INFO>(data, ALERT_TONE_SETTINGS, 0);
}
ACCESSORY_INFO& AccessorySettings(CMachineData& data) {
    return *RecordAt<ACCESSORY_INFO>(data, ACCESSORY_SETTINGS, 0);
}
KEY_SETTINGS_INFO& KeySettings(CMachineData& data) {
    return *RecordAt<KEY_SETTINGS_INFO>(data, KEY_SETTINGS, 0);
}
MENU_SETTINGS_INFO& MenuSettings(CMachineData& data) {
    return *RecordAt<MENU_SETTINGS_INFO>(data, MENU_SETTINGS, 0);
}
// The sense is the reverse of the name: 0 marks a tone that is present, anything else an empty
// one. An erased area, all 0xFF, therefore holds eight empty tones. The mask wraps the index, so
// tone 8 means tone 0.
uint8_t& UserAlertToneInUse(CMachineData& data, int tone) {
    return data.Area(USER_ALERT_TONE_TABLE)[tone & 7];
}
// The table starts with the eight in-use bytes, followed by byte 0 of all eight tones, then byte 1
// of all eight, and so on. Byte 2 of tone 3 lies at 8 + 8 * 2 + 3 = 27. A k out of range falls
// back to byte 0.
uint8_t& UserAlertToneByte(CMachineData& data, int tone, int k) {
    const int byte = k >= 0 && k < kUserAlertToneBytes ? k : 0;
    return data.Area(USER_ALERT_TONE_TABLE)[8 + 8 * byte + (tone & 7)];
}

// ---- alerts -----------------------------------------------------------------------------------------------

void SetAlertDefaults(CMachineData& data) {
    // The values are matched to the members by position, so reordering ALERT_TONE_INFO would
    // change the defaults.
    AlertTones(data) = ALERT_TONE_INFO{0, 0, 3, 0, 1, 0, 12};
}

// Writes tone index 0 only. The other seven keep what the table holds, so callers erase the area
// first to make them empty.
void SetUserAlertDefaults(CMachineData& data) {
    // Tone 1: three 2100 Hz beeps of 100 ms with 100 ms pauses.
    UserAlertToneInUse(data, 0) = 0;
    // Frequencies are in units of 10 Hz, so 210 is 2100 Hz; a 0 is a pause.
    const uint8_t steps[5] = {210, 0, 210, 0, 210};
    UserAlertToneByte(data, 0, 0) = 1;
    UserAlertToneByte(data, 0, 1) = 3;
    // A tone has 14 steps kept as two parallel runs: frequencies in bytes 2 to 15, lengths in
    // bytes 16 to 29 in units of 10 ms. Step 2 puts 210 in byte 4 and 10 in byte 18. Steps after
    // the fifth are set to 0, not left at 0xFF.
    for (int s = 0; s < 14; ++s) {
        UserAlertToneByte(data, 0, 2 + s) = s < 5 ? steps[s] : 0;
        UserAlertToneByte(data, 0, 16 + s) = s < 5 ? 10 : 0;
    }
}

// The alert areas erased, then the alert tone options and user tone 1.
void SetAlertAreaDefaults(CMachineData& data) {
    // The erase has to come before the setters, which write only part of the tone table and rely
    // on 0xFF marking the remaining tones empty.
    FillArea(data, ALERT_TONE_SETTINGS, 0xFF);
    FillArea(data, USER_ALERT_TONE_TABLE, 0xFF);
    SetAlertDefaults(data);
    SetUserAlertDefaults(data);
}

// Writes group 2 with the options as child 1 and the tones as child 2, the ids LoadAlertSettings
// looks for. When a write fails, nothing here takes back the nodes already made.
bool SaveAlertSettings(CMachineData& data, RECFILE file, int32_t parent) {
    const int32_t group = CreateChild(file, parent, 2, 0, 9);
    if (group == 0) {
        return false;
    }
    const ALERT_TONE_INFO& a = AlertTones(data);
    std::array<uint8_t, 4> options;
    // Bits 6 and 7 of the first byte and the whole fourth byte are not assigned below and keep
    // these ones.
    options.fill(0xFF);
    PutFlag(options[0], 0, a.allTonesOff);
    PutFlag(options[0], 1, a.ascendingTone);
    PutBits(options[0], 2, 2, a.talkPermitTone);
    PutFlag(options[0], 4, a.channelFreeTone);
    PutFlag(options[0], 5, a.lowBatteryTone);
    options[1] = a.volumeOffset;
    options[2] = a.lowBatteryInterval;
    if (!WriteChild(file, group, 1, options)) {
        return false;
    }
    std::array<uint8_t, kUserAlertTones * kUserToneRecord> tones;
    tones.fill(0xFF);
    for (int i = 0; i < kUserAlertTones; ++i) {
        if (UserAlertToneInUse(data, i) != 0) {
            continue; // an empty tone stays 32 bytes 0xFF
        }
        // The file keeps each tone's bytes together while memory groups them by byte number, so
        // this turns the table round: byte 2 of tone 1 moves from offset 25 in the area to offset
        // 34 in the record.
        for (int k = 0; k < kUserAlertToneBytes; ++k) {
            tones[static_cast<size_t>(kUserToneRecord * i + k)] = UserAlertToneByte(data, i, k);
        }
    }
    return WriteChild(file, group, 2, tones);
}

// Without the options node both parts get defaults, even if a tones node exists. Without the tones
// node alone, the options just read are kept and only the tones are reset.
LoadResult LoadAlertSettings(CMachineData& data, RECFILE file) {
    const int32_t optionsNode = FindNode(file, {2, 2, 1});
    if (optionsNode == 0) {
        SetAlertAreaDefaults(data);
        return true;
    }
    std::array<uint8_t, 4> options{};
    if (!ReadExact(file, optionsNode, options.data(), 4)) {
        return false;
    }
    // Erased only after the options were read, so a failure up to here leaves the old settings
    // untouched. If the tones fail to read later, the new options stay and the tone table is left
    // erased.
    FillArea(data, ALERT_TONE_SETTINGS, 0xFF);
    FillArea(data, USER_ALERT_TONE_TABLE, 0xFF);
    ALERT_TONE_INFO& a = AlertTones(data);
    a.allTonesOff = GetFlag(options[0], 0);
    a.ascendingTone = GetFlag(options[0], 1);
    a.talkPermitTone = GetBits(options[0], 2, 2);
    a.channelFreeTone = GetFlag(options[0], 4);
    a.lowBatteryTone = GetFlag(options[0], 5);
    a.volumeOffset = options[1];
    a.lowBatteryInterval = options[2];

    const int32_t tonesNode = FindNode(file, {2, 2, 2});
    if (tonesNode == 0) {
        SetUserAlertDefaults(data);
        return true;
    }
    std::array<uint8_t, kUserAlertTones * kUserToneRecord> tones{};
    if (!ReadExact(file, tonesNode, tones.data(), static_cast<int32_t>(tones.size()))) {
        return false;
    }
    for (int i = 0; i < kUserAlertTones; ++i) {
        const uint8_t* record = tones.data() + kUserToneRecord * i;
        // Byte 2, the first step's frequency, decides whether the record holds a tone; 0xFF there
        // is what the save leaves for an empty one. The remaining bytes of an empty tone keep the
        // 0xFF of the erase.
        UserAlertToneByte(data, i, 2) = record[2];
        if (record[2] == 0xFF) {
            UserAlertToneInUse(data, i) = 1;
            continue;
        }
        UserAlertToneInUse(data, i) = 0;
        for (int k = 0; k < kUserAlertToneBytes; ++k) {
            UserAlertToneByte(data, i, k) = record[k];
        }
    }
    return true;
}

// ---- accessories ------------------------------------------------------------------------------------------

void SetAccessoryDefaults(CMachineData& data) {
    // Sets the fields one by one and does not erase the area first, unlike the alert and key area
    // defaults.
    ACCESSORY_INFO& a = AccessorySettings(data);
    a.debounceTime = 100;
    a.byte2 = 0;
    for (ACCESSORY_PIN_INFO& pin : a.pins) {
        pin = ACCESSORY_PIN_INFO{0, 0, 1};
    }
    a.alarmType = 0;
    a.workDuration = 5;
    a.delayTime = 7;
    a.ignitionType = 0;
    a.shutdownHours = 0;
    a.shutdownMinutes = 0;
    a.shutdownSeconds = 0;
}

bool SaveAccessorySettings(CMachineData& data, RECFILE file, int32_t parent) {
    const int32_t group = CreateChild(file, parent, 3, 0, 4);
    if (group == 0) {
        return false;
    }
    const ACCESSORY_INFO& a = AccessorySettings(data);
    std::array<uint8_t, 32> ignition;
    ignition.fill(0xFF);
    ignition[1] = a.ignitionType;
    // The shutdown time is stored as seconds in 16 bits: 1 h 2 min 3 s becomes 3723. The total
    // must not pass 65535, which is 18:12:15, because the cast keeps only the low 16 bits.
    Put16(&ignition[2],
          static_cast<uint16_t>(a.shutdownHours * 3600 + a.shutdownMinutes * 60 + a.shutdownSeconds));
    std::array<uint8_t, 64> pins;
    pins.fill(0xFF);
    pins[1] = a.byte2;
    Put16(&pins[2], a.debounceTime);
    // Each pin takes two bytes from offset 4, its function and then its flags, so the seventh pin
    // ends at byte 17 and the rest of the 64 bytes stays 0xFF.
    for (int p = 0; p < 7; ++p) {
        pins[static_cast<size_t>(4 + 2 * p)] = a.pins[p].function;
        uint8_t& flags = pins[static_cast<size_t>(5 + 2 * p)];
        PutFlag(flags, 0, a.pins[p].debounce);
        PutFlag(flags, 1, a.pins[p].activeLevel);
    }
    std::array<uint8_t, 16> alarm;
    alarm.fill(0xFF);
    alarm[1] = a.alarmType;
    alarm[2] = a.workDuration;
    alarm[3] = a.delayTime;
    // The writes stop at the first failure, so a later child is never written after an earlier one
    // failed.
    return WriteChild(file, group, 1, ignition) && WriteChild(file, group, 2, pins) &&
           WriteChild(file, group, 3, alarm);
}

// The three nodes belong together: if one is absent, all settings go back to defaults, including
// those already taken from the earlier nodes. A failed read instead returns at once and leaves the
// earlier fields loaded.
LoadResult LoadAccessorySettings(CMachineData& data, RECFILE file) {
    ACCESSORY_INFO& a = AccessorySettings(data);
    const int32_t ignitionNode = FindNode(file, {2, 3, 1});
    if (ignitionNode == 0) {
        SetAccessoryDefaults(data);
        return true;
    }
    std::array<uint8_t, 32> ignition{};
    if (!ReadExact(file, ignitionNode, ignition.data(), 32)) {
        return false;
    }
    a.ignitionType = ignition[1];
    const uint16_t seconds = Get16(&ignition[2]);
    // Undoes the sum made by the save: 3723 gives 1, 2 and 3. A 16-bit value yields at most 18
    // hours, so each part fits its byte.
    a.shutdownHours = static_cast<uint8_t>(seconds / 3600);
    a.shutdownMinutes = static_cast<uint8_t>((seconds % 3600) / 60);
    a.shutdownSeconds = static_cast<uint8_t>(seconds % 60);

    const int32_t pinsNode = FindNode(file, {2, 3, 2});
    if (pinsNode == 0) {
        SetAccessoryDefaults(data);
        return true;
    }
    std::array<uint8_t, 64> pins{};
    if (!ReadExact(file, pinsNode, pins.data(), 64)) {
        return false;
    }
    a.byte2 = pins[1];
    a.debounceTime = Get16(&pins[2]);
    for (int p = 0; p < 7; ++p) {
        a.pins[p].function = pins[static_cast<size_t>(4 + 2 * p)];
        const uint8_t flags = pins[static_cast<size_t>(5 + 2 * p)];
        a.pins[p].debounce = GetFlag(flags, 0);
        a.pins[p].activeLevel = GetFlag(flags, 1);
    }

    const int32_t alarmNode = FindNode(file, {2, 3, 3});
    if (alarmNode == 0) {
        SetAccessoryDefaults(data);
        return true;
    }
    std::array<uint8_t, 16> alarm{};
    if (!ReadExact(file, alarmNode, alarm.data(), 16)) {
        return false;
    }
    a.alarmType = alarm[1];
    a.workDuration = alarm[2];
    a.delayTime = alarm[3];
    return true;
}

// ---- keys -------------------------------------------------------------------------------------------------

void SetKeyDefaults(CMachineData& data) {
    static constexpr uint8_t kFunctions[KEY_SETTINGS_INFO::kKeyFunctions] = {
        3, 3,  13, 12, 0, 0, 0, 0, 0, 0, 37, 0, 19, 0, 0, 0, 0,
        0, 37, 0,  19, 0, 0, 0, 0, 0, 0, 0,  0, 0,  0, 0, 0};
    std::memcpy(KeySettings(data).keyFunctions, kFunctions, sizeof(kFunctions));
}

// Resets the one-touch entries alone, so LoadKeySettings can use it while keeping the key
// functions it has read.
void SetOneTouchDefaults(CMachineData& data) {
    KEY_SETTINGS_INFO& k = KeySettings(data);
    for (int i = 0; i < KEY_SETTINGS_INFO::kOneTouch; ++i) {
        k.oneTouchMode[i] = 1;
        k.oneTouchType[i] = 2;
        k.oneTouchMessage[i] = 0;
        k.oneTouchTarget[i] = 2;
    }
}

// LoadKeySettings calls this by itself when only the short-cut node is absent, which leaves the
// loaded one-touch entries in place.
void SetShortCutDefaults(CMachineData& data) {
    KEY_SETTINGS_INFO& k = KeySettings(data);
    for (int i = 0; i < KEY_SETTINGS_INFO::kShortCuts; ++i) {
        k.shortCutMode[i] = 1;
        k.shortCutType[i] = 2;
        k.shortCutMessage[i] = 0;
        k.shortCutTarget[i] = 2;
    }
}

// The key area erased, then its three parts.
void SetKeyAreaDefaults(CMachineData& data) {
    FillArea(data, KEY_SETTINGS, 0xFF);
    SetKeyDefaults(data);
    SetOneTouchDefaults(data);
    SetShortCutDefaults(data);
}

bool SaveKeySettings(CMachineData& data, RECFILE file, int32_t parent) {
    const int32_t group = CreateChild(file, parent, 4, 0, 2);
    if (group == 0) {
        return false;
    }
    const KEY_SETTINGS_INFO& k = KeySettings(data);
    std::array<uint8_t, 36> functions;
    functions.fill(0xFF);
    // Copies as many bytes as the array in memory has, which must not exceed the 36 of the record;
    // what is left over stays 0xFF.
    std::memcpy(functions.data(), k.keyFunctions, sizeof(k.keyFunctions));
    // Room for six entries of six bytes, as the 60 bytes below hold ten. Raising kOneTouch or
    // kShortCuts beyond that means enlarging the record here and in the load.
    std::array<uint8_t, 36> oneTouch;
    oneTouch.fill(0xFF);
    for (int i = 0; i < KEY_SETTINGS_INFO::kOneTouch; ++i) {
        PutEntry(&oneTouch[static_cast<size_t>(6 * i)], k.oneTouchMode[i], k.oneTouchType[i],
                 k.oneTouchMessage[i], k.oneTouchTarget[i]);
    }
    std::array<uint8_t, 60> shortCuts;
    shortCuts.fill(0xFF);
    for (int i = 0; i < KEY_SETTINGS_INFO::kShortCuts; ++i) {
        PutEntry(&shortCuts[static_cast<size_t>(6 * i)], k.shortCutMode[i], k.shortCutType[i],
                 k.shortCutMessage[i], k.shortCutTarget[i]);
    }
    return WriteChild(file, group, 1, functions) && WriteChild(file, group, 2, oneTouch) &&
           WriteChild(file, group, 3, shortCuts);
}

// Reads the parts in order and, where one is absent, gives defaults to it and to those after it,
// while the parts already read are kept.
LoadResult LoadKeySettings(CMachineData& data, RECFILE file) {
    KEY_SETTINGS_INFO& k = KeySettings(data);
    const int32_t functionsNode = FindNode(file, {2, 4, 1});
    if (functionsNode == 0) {
        SetKeyAreaDefaults(data);
        return true;
    }
    std::array<uint8_t, 36> functions{};
    if (!ReadExact(file, functionsNode, functions.data(), 36)) {
        return false;
    }
    std::memcpy(k.keyFunctions, functions.data(), sizeof(k.keyFunctions));
    // For radio kind 1 these two entries are fixed whatever the file says. They are the values
    // SetKeyDefaults gives the same entries.
    if (g_nRadioKind == 1) {
        k.keyFunctions[2] = 13;
        k.keyFunctions[3] = 12;
    }
    // In data older than version 172 the one-touch and short-cut nodes are not even looked up;
    // both get defaults, and the key functions from the file stand.
    if (g_nDataVersion < 172) {
        SetOneTouchDefaults(data);
        SetShortCutDefaults(data);
        return true;
    }
    const int32_t oneTouchNode = FindNode(file, {2, 4, 2});
    if (oneTouchNode == 0) {
        SetOneTouchDefaults(data);
        SetShortCutDefaults(data);
        return true;
    }
    std::array<uint8_t, 36> oneTouch{};
    if (!ReadExact(file, oneTouchNode, oneTouch.data(), 36)) {
        return false;
    }
    for (int i = 0; i < KEY_SETTINGS_INFO::kOneTouch; ++i) {
        const uint8_t* e = &oneTouch[static_cast<size_t>(6 * i)];
        k.oneTouchMode[i] = e[0];
        k.oneTouchType[i] = CallTypeFromFile(e[1]);
        k.oneTouchMessage[i] = Get16(e + 2);
        k.oneTouchTarget[i] = Get16(e + 4);
    }
    const int32_t shortCutNode = FindNode(file, {2, 4, 3});
    if (shortCutNode == 0) {
        SetShortCutDefaults(data);
        return true;
    }
    std::array<uint8_t, 60> shortCuts{};
    if (!ReadExact(file, shortCutNode, shortCuts.data(), 60)) {
        return false;
    }
    for (int i = 0; i < KEY_SETTINGS_INFO::kShortCuts; ++i) {
        const uint8_t* e = &shortCuts[static_cast<size_t>(6 * i)];
        k.shortCutMode[i] = e[0];
        k.shortCutType[i] = CallTypeFromFile(e[1]);
        k.shortCutMessage[i] = Get16(e + 2);
        k.shortCutTarget[i] = Get16(e + 4);
    }
    return true;
}

// ---- menu -------------------------------------------------------------------------------------------------

void SetMenuDefaults(CMachineData& data) {
    // Items 1..53; -1 stands for the items that mobiles leave off, -2 for call forwarding.
    static constexpr int8_t kItems[54] = {10, 0, 1, 1, 1, 1, 1, 1, 1, 1,  0, 1,  1, 0,  0, 0,  1, 1,
                                          1,  1, 1, 1, 1, 1, 1, 1, 1, -1, 1, 1,  1, -1, 1, -1, 1, 1,
                                          1,  1, 1, 0, 0, 1, 1, 0, 1, 0,  0, -2, 0, 0,  0, 1,  1, 1};
    // Applies to items 27, 31 and 33, marked -1 in the table. SaveMenuSettings clears the same
    // three on mobiles, and also item 43, which is 0 by default on every model.
    const uint8_t mobileOff = IsMobileMenuModel() ? 0 : 1;
    const uint8_t forwarding = g_nSubTypeLow == 2 ? 1 : 0;
    MENU_SETTINGS_INFO& m = MenuSettings(data);
    // Entry 0 is a plain value, 10 by default, and not an on/off switch like the others.
    for (int i = 0; i < 54; ++i) {
        m.items[i] = kItems[i] == -1   ? mobileOff
                     : kItems[i] == -2 ? forwarding
                                       : static_cast<uint8_t>(kItems[i]);
    }
}

// Applies the model's rules to the settings in memory, not just to the record, so the menu data
// can differ after a save. The record goes directly under the parent as child 5, without a group
// node.
bool SaveMenuSettings(CMachineData& data, RECFILE file, int32_t parent) {
    MENU_SETTINGS_INFO& m = MenuSettings(data);
    if (IsMobileMenuModel()) {
        m.items[27] = 0;
        m.items[31] = 0;
        m.items[33] = 0;
        m.items[43] = 0;
    }
    if (CurrentModelHas(ModelRule::MenuItem17Set)) {
        m.items[17] = 1;
    }
    std::array<uint8_t, 24> record;
    record.fill(0xFF);
    record[0] = m.items[0];
    // Each entry changes one bit, so the bits no item owns keep the 0xFF of the fill. Items 38 and
    // 50 write 0 whatever memory holds.
    for (const MenuBit& b : kMenuBits) {
        PutFlag(record[b.byte], b.bit, StoredAsZero(b.item) ? 0 : m.items[b.item]);
    }
    return WriteChild(file, parent, 5, record);
}

// Takes the items as stored, without the model rules; those come into force at the next save.
LoadResult LoadMenuSettings(CMachineData& data, RECFILE file) {
    const int32_t node = FindNode(file, {2, 5});
    if (node == 0) {
        SetMenuDefaults(data);
        return true;
    }
    std::array<uint8_t, 24> record{};
    if (!ReadExact(file, node, record.data(), 24)) {
        return false;
    }
    MENU_SETTINGS_INFO& m = MenuSettings(data);
    m.items[0] = record[0];
    // Every item from 1 to 53 has an entry, so none keeps its earlier value.
    for (const MenuBit& b : kMenuBits) {
        m.items[b.item] = GetFlag(record[b.byte], b.bit);
    }
    return true;
}

// Ties each step to its defaults, load and save functions, in that order. Alerts and keys use the
// setters that erase the whole area first, not the partial ones the loads fall back on.
VORL_CODEPLUG_FAMILY(AlertsKeysMenu) {
    RegisterCodeplugFamily(CodeplugStep::Alerts,
                           {&SetAlertAreaDefaults, &LoadAlertSettings, &SaveAlertSettings});
    RegisterCodeplugFamily(CodeplugStep::Accessories,
                           {&SetAccessoryDefaults, &LoadAccessorySettings, &SaveAccessorySettings});
    RegisterCodeplugFamily(CodeplugStep::Keys, {&SetKeyAreaDefaults, &LoadKeySettings, &SaveKeySettings});
    RegisterCodeplugFamily(CodeplugStep::Menu, {&SetMenuDefaults, &LoadMenuSettings, &SaveMenuSettings});
}
