/*
 * Converts the table of up to 256 scan lists to and from 314-byte records, stored as children of
 * node 10. Pack and Unpack mirror each other and must change together, because they alone fix
 * which bit or offset holds which field. Saving packs each list in use and then stamps the number
 * of its slot; loading checks that number first and unpacks into the slot it names. A missing node
 * brings back the defaults with one list, while a node without children means an empty table.
 */
#include "codeplug/areas/ScanLists.h"

#include "codeplug/CodeplugFamilies.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/AreaKit.h"

#include <array>
#include <cstring>

using namespace areakit;

namespace {

// SCAN_LIST_RECORD offsets.
constexpr int kRecName = 0x00;
constexpr int kRecModes = 0x20;
constexpr int kRecReplyMode = 0x21;
constexpr int kRecDesignated = 0x22;
constexpr int kRecPriority1 = 0x24;
constexpr int kRecPriority2 = 0x26;
constexpr int kRecTimes = 0x28; // re-scan, detection, dwell, voting delay
constexpr int kRecFlags = 0x2C;
constexpr int kRecFlags2 = 0x2D;
constexpr int kRecNumber = 0x36;
constexpr int kRecCount = 0x38;   // members stored + 1
// This entry and the 127 members after it fill the record: 0x3A is 58, and 58 + 128 * 2 = 314.
// That is why a list holds one member fewer than the struct has slots.
constexpr int kRecLeading = 0x3A; // 0: the channel selected on the radio
constexpr int kRecMembers = 0x3C;

void Pack(const SCAN_LIST_INFO& list, uint8_t* r) {
    // Whatever is not set below stays 0xFF: the eight bytes from 0x2E to 0x35, the upper six bits
    // of the second flag byte and the member slots after the last one.
    std::memset(r, 0xFF, kScanListRecordSize);
    std::memcpy(r + kRecName, reinterpret_cast<const uint8_t*>(&list) + offsetof(SCAN_LIST_INFO, name), 32);
    uint8_t& modes = r[kRecModes];
    // Four 2-bit fields share this byte, lowest first. The default list has 0, 0, 3 and 3, which
    // gives 0xF0.
    PutBits(modes, 0, 2, list.priority1Mode);
    PutBits(modes, 2, 2, list.priority2Mode);
    PutBits(modes, 4, 2, list.qtScanType);
    PutBits(modes, 6, 2, list.signallingScanMode);
    r[kRecReplyMode] = list.replyChannelMode;
    Put16(r + kRecDesignated, list.designatedChannel);
    Put16(r + kRecPriority1, list.priority1Channel);
    Put16(r + kRecPriority2, list.priority2Channel);
    r[kRecTimes] = list.rescanTime;
    r[kRecTimes + 1] = list.detectTime;
    r[kRecTimes + 2] = list.dwellTime;
    r[kRecTimes + 3] = list.votingDelay;
    uint8_t& flags = r[kRecFlags];
    // Bit positions must match those in Unpack. The default list sets bits 1, 2 and 7, so the byte
    // is 0x86.
    PutFlag(flags, 0, list.channelIndication);
    PutFlag(flags, 1, list.talkback);
    PutFlag(flags, 2, list.autoRescanAfterReset);
    PutFlag(flags, 3, list.autoRescan);
    PutFlag(flags, 4, list.scanAfterHangup);
    PutFlag(flags, 5, list.nuisanceDelete);
    PutFlag(flags, 6, list.nuisanceReset);
    PutFlag(flags, 7, list.indicatorLight);
    PutFlag(r[kRecFlags2], 0, list.voting);
    PutFlag(r[kRecFlags2], 1, list.earlySquelch);
    Put16(r + kRecNumber, list.number);
    const int count = list.Count();
    // The leading entry is counted too, so an empty list stores 1 and a list of three members
    // stores 4.
    Put16(r + kRecCount, static_cast<uint16_t>(count + 1));
    Put16(r + kRecLeading, 0);
    for (int i = 0; i < count; ++i) {
        Put16(r + kRecMembers + 2 * i, list.members[i]);
    }
}

void Unpack(const uint8_t* r, SCAN_LIST_INFO& list) {
    // The members after the last one keep 0xFFFF from this fill, since the loop below copies just
    // the counted ones.
    std::memset(&list, 0xFF, sizeof(list));
    LoadTextSlot(reinterpret_cast<uint8_t*>(&list) + offsetof(SCAN_LIST_INFO, name), 17, r + kRecName, 32);
    const uint8_t modes = r[kRecModes];
    list.priority1Mode = GetBits(modes, 0, 2);
    list.priority2Mode = GetBits(modes, 2, 2);
    list.qtScanType = GetBits(modes, 4, 2);
    list.signallingScanMode = GetBits(modes, 6, 2);
    list.replyChannelMode = r[kRecReplyMode];
    list.designatedChannel = Get16(r + kRecDesignated);
    list.priority1Channel = Get16(r + kRecPriority1);
    list.priority2Channel = Get16(r + kRecPriority2);
    list.rescanTime = r[kRecTimes];
    list.detectTime = r[kRecTimes + 1];
    list.dwellTime = r[kRecTimes + 2];
    list.votingDelay = r[kRecTimes + 3];
    const uint8_t flags = r[kRecFlags];
    list.channelIndication = GetFlag(flags, 0);
    list.talkback = GetFlag(flags, 1);
    list.autoRescanAfterReset = GetFlag(flags, 2);
    list.autoRescan = GetFlag(flags, 3);
    list.scanAfterHangup = GetFlag(flags, 4);
    list.nuisanceDelete = GetFlag(flags, 5);
    list.nuisanceReset = GetFlag(flags, 6);
    list.indicatorLight = GetFlag(flags, 7);
    list.voting = GetFlag(r[kRecFlags2], 0);
    list.earlySquelch = GetFlag(r[kRecFlags2], 1);
    list.number = Get16(r + kRecNumber);
    // The count field holds the members plus the leading entry; 0 (never written) is an empty list.
    const uint16_t stored = Get16(r + kRecCount);
    // Undoes the + 1 of Pack: 4 gives three members and 1 gives none. Testing for 0 first avoids a
    // count of -1, and the cap turns an erased 0xFFFF into 127, so the loop stays inside both
    // arrays.
    const int count = stored == 0 ? 0 : std::min<int>(stored - 1, SCAN_LIST_INFO::kMaxMembers);
    list.memberCount = static_cast<uint16_t>(count);
    for (int i = 0; i < count; ++i) {
        list.members[i] = Get16(r + kRecMembers + 2 * i);
    }
    // The record has no in-use byte, so a list that was read is marked here; the fill above had
    // left it free.
    list.inUse = 0;
}

} // namespace

QString SCAN_LIST_INFO::Name() const {
    return ListName(*this);
}

void SCAN_LIST_INFO::SetName(const QString& text) {
    SetListName(*this, text, TextFiller(SCAN_LIST_TABLE));
}

bool SCAN_LIST_INFO::AddMember(uint16_t channel) {
    return AppendListMember(*this, channel);
}

SCAN_LIST_INFO* ScanListRecord(CMachineData& data, int number) {
    return NumberedRecord<SCAN_LIST_INFO>(data, SCAN_LIST_TABLE, number, kScanListCount);
}

const SCAN_LIST_INFO* ScanListRecord(const CMachineData& data, int number) {
    return NumberedRecord<SCAN_LIST_INFO>(data, SCAN_LIST_TABLE, number, kScanListCount);
}

void SetScanListDefaults(CMachineData& data) {
    // Leaves lists 2 to 256 free. In list 1 the designated and priority channels are not set
    // below, so they keep 0xFFFF, which means none.
    FillArea(data, SCAN_LIST_TABLE, 0xFF);
    SCAN_LIST_INFO& list = *ScanListRecord(data, 1);
    list.SetName(QStringLiteral("Scan 1"));
    list.priority1Mode = 0;
    list.priority2Mode = 0;
    list.qtScanType = 3;
    list.signallingScanMode = 3;
    list.replyChannelMode = 0;
    // In the units of the struct this is 8 * 0.25 s = 2 s, followed by 20 * 25 ms = 500 ms for
    // detection and 6 * 0.5 s = 3 s for the dwell time.
    list.rescanTime = 8;
    list.detectTime = 20;
    list.dwellTime = 6;
    list.votingDelay = 0;
    list.channelIndication = 0;
    list.talkback = 1;
    list.autoRescanAfterReset = 1;
    list.autoRescan = 0;
    list.scanAfterHangup = 0;
    list.nuisanceDelete = 0;
    list.nuisanceReset = 0;
    list.indicatorLight = 1;
    list.voting = 0;
    list.earlySquelch = 0;
    list.number = 1;
    list.memberCount = 0;
    list.inUse = 0;
}

bool SaveScanLists(CMachineData& data, RECFILE file, int32_t parent) {
    int count = 0;
    for (int n = 1; n <= kScanListCount; ++n) {
        count += ScanListRecord(data, n)->InUse() ? 1 : 0;
    }
    // Created even when the count is 0, because LoadScanLists tells an emptied table from a
    // missing one by this node.
    const int32_t node = CreateChild(file, parent, 10, 0, static_cast<uint16_t>(count));
    if (node == 0) {
        return false;
    }
    std::array<uint8_t, kScanListRecordSize> record{};
    uint16_t id = 0;
    for (int n = 1; n <= kScanListCount; ++n) {
        const SCAN_LIST_INFO& list = *ScanListRecord(data, n);
        if (!list.InUse()) {
            continue;
        }
        Pack(list, record.data());
        // Replaces the number Pack took from the list with one derived from the slot. It has to
        // follow Pack, which rewrites the whole record.
        Put16(record.data() + kRecNumber, SavedNumber<uint16_t>(static_cast<size_t>(n - 1)));
        if (!WriteChild(file, node, ++id, record)) {
            return false;
        }
    }
    return true;
}

LoadResult LoadScanLists(CMachineData& data, RECFILE file) {
    const int32_t node = FindNode(file, {10});
    if (node == 0) {
        // Returns before the erase below, which would otherwise remove list 1 again.
        SetScanListDefaults(data);
        return true;
    }
    // A table the user emptied loads as an empty table.
    FillArea(data, SCAN_LIST_TABLE, 0xFF);
    std::array<uint8_t, kScanListRecordSize> record{};
    RecordNumbers numbers(1654_txt, kScanListCount);
    for (const int32_t child : RecTreeChildren(file, node, RECTREE_WANT_DATA, kScanListCount)) {
        if (!ReadExact(file, child, record.data(), kScanListRecordSize)) {
            return false;
        }
        const uint16_t number = Get16(record.data() + kRecNumber);
        // Checked before the lookup, because ScanListRecord gives null outside 1..256. Lists
        // unpacked before a refusal or a short record remain in the table.
        if (!numbers.Take(number)) {
            return numbers.Refusal();
        }
        Unpack(record.data(), *ScanListRecord(data, number));
    }
    return true;
}

VORL_CODEPLUG_FAMILY(ScanLists) {
    RegisterCodeplugFamily(CodeplugStep::ScanLists, {&SetScanListDefaults, &LoadScanLists, &SaveScanLists});
}
