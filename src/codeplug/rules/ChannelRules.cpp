/*
 * Creates, copies and deletes channels in the codeplug image and repairs whatever names a channel
 * by its number. A channel lives in two places that must agree, its record and its entry in the
 * channel mode table. Adding and pasting first reserve a number in the mode table and then fill
 * the record, while deletion empties both before it walks the zones, roam lists, scan lists,
 * settings and emergency systems. Freeing an emptied zone or roam list in turn resets the settings
 * or channels that named it. Changed areas are collected on the way and handed back, and the
 * global channel counts are refreshed after each add, paste or delete.
 */
#include "codeplug/rules/ChannelRules.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/RecordArea.h"
#include "codeplug/areas/Channels.h"
#include "codeplug/areas/DmrContacts.h"
#include "codeplug/areas/DmrMessages.h"
#include "codeplug/areas/Dtmf.h"
#include "codeplug/areas/Emergency.h"
#include "codeplug/areas/FiveTone.h"
#include "codeplug/areas/GeneralSettings.h"
#include "codeplug/areas/PrivacyKeys.h"
#include "codeplug/areas/RoamLists.h"
#include "codeplug/areas/ScanLists.h"
#include "codeplug/areas/Zones.h"
#include "codeplug/rules/DmrContactRules.h"
#include "codeplug/rules/EmergencyRules.h"
#include "codeplug/rules/PersonalityRules.h"
#include "codeplug/rules/PrivacyKeyRules.h"
#include "codeplug/rules/ReferenceClearing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace tablerules {

namespace {

// Written to a voice zone field whose zone is gone. ClearZoneReferences turns down zone 255, so
// this value is never matched there as a real zone.
constexpr uint16_t kNoAudioZone = 0x00FF;

// The record and the mode table code the kind differently: analog is 1 in both, but digital is 0
// in the record and 2 in the mode table. Comparing a record's mode with a ChannelKind directly
// would miss every digital channel.
uint8_t RecordMode(ChannelKind kind) {
    return kind == ChannelKind::Analog ? 1 : 0;
}

// The fields a new channel sets, with their values; the copy of a channel takes the same fields from its
// source. Mode, frequencies, tones, name, number and grid row are handled apart.
struct NewChannelField {
    // Byte offset and width inside the record; PutValue and CopyChannel reach the field through
    // these alone.
    FieldAt field;
    int value;        // kPersonality, kPrivacyKey: NewChannelPersonality, NewChannelPrivacyKey
    bool digitalOnly; // analog channels keep 0xFF
};
// Markers for values that depend on the image and are looked up when a channel is filled. They are
// negative so that they cannot collide with the plain values of the table, which are all 0 or
// more.
constexpr int kPersonality = -1;
constexpr int kPrivacyKey = -2;

#define CHANNEL_FIELD(member) VORL_MEMBER(CHANNEL_INFO, member)
// One table serves both InitChannel and CopyChannel. A field listed neither here nor in
// kCopiedAsIs keeps the 0xFF fill of StartRecord in new and copied channels alike, so a new
// setting needs an entry in one of the two.
const NewChannelField kNewChannelFields[] = {
    {CHANNEL_FIELD(power), 0, false},
    {CHANNEL_FIELD(spacing), 0, false},
    {CHANNEL_FIELD(txAdmit), 1, false},
    {CHANNEL_FIELD(rxOnly), 0, false},
    {CHANNEL_FIELD(tot), 12, false},
    {CHANNEL_FIELD(totPreAlert), 0, false},
    {CHANNEL_FIELD(totRekey), 0, false},
    {CHANNEL_FIELD(totReset), 0, false},
    {CHANNEL_FIELD(txContact), 0, false},
    {CHANNEL_FIELD(rxGroupList), 0, false},
    {CHANNEL_FIELD(colourCode), 1, false},
    {CHANNEL_FIELD(privateCallConfirm), 0, false},
    {CHANNEL_FIELD(repeaterSlot), 0, false},
    {CHANNEL_FIELD(vcTxSlot), 0, true},
    {CHANNEL_FIELD(virtualCluster), 0, true},
    {CHANNEL_FIELD(rxSignalSystem), 0, false},
    {CHANNEL_FIELD(txSignalSystem), 0, false},
    {CHANNEL_FIELD(emergencySystem), 0, false},
    {CHANNEL_FIELD(emergencyAlarmIndication), 0, false},
    {CHANNEL_FIELD(emergencyAlarmAck), 0, false},
    {CHANNEL_FIELD(emergencyCallIndication), 0, false},
    {CHANNEL_FIELD(vox), 0, false},
    {CHANNEL_FIELD(scanList), 0, false},
    {CHANNEL_FIELD(autoScan), 0, false},
    {CHANNEL_FIELD(talkaround), 1, false},
    {CHANNEL_FIELD(talkaroundLock), 0, false},
    {CHANNEL_FIELD(loneWorker), 0, false},
    {CHANNEL_FIELD(whisper), 0, false},
    {CHANNEL_FIELD(beatShift), 0, false},
    {CHANNEL_FIELD(encryption), 0, false},
    {CHANNEL_FIELD(encryptionType), 1, false},
    {CHANNEL_FIELD(privacyKey), kPrivacyKey, false},
    {CHANNEL_FIELD(emphasis), 1, false},
    {CHANNEL_FIELD(compander), 0, false},
    {CHANNEL_FIELD(scrambler), 0, false},
    {CHANNEL_FIELD(tailPhase), 0, false},
    {CHANNEL_FIELD(tailElimination), 1, false},
    {CHANNEL_FIELD(autoResetType), 0, false},
    {CHANNEL_FIELD(personality), kPersonality, false},
    {CHANNEL_FIELD(rxSquelchMode), 0, false},
    {CHANNEL_FIELD(monitorSquelchMode), 0, false},
    {CHANNEL_FIELD(switchSquelchMode), 0, false},
    {CHANNEL_FIELD(forcedMonitorMode), 0, false},
    {CHANNEL_FIELD(gpsReplyChannel), 0, false},
    {CHANNEL_FIELD(allowInterrupt), 0, false},
    {CHANNEL_FIELD(txInterruptible), 0, false},
    {CHANNEL_FIELD(incomingTxPermit), 0, false},
    {CHANNEL_FIELD(siteSearchTimer), 0, true},
    {CHANNEL_FIELD(roaming), 0, true},
    {CHANNEL_FIELD(activeSiteSearch), 0, true},
    {CHANNEL_FIELD(roamList), 0, true},
    {CHANNEL_FIELD(tdmaDirect), 0, true},
    {CHANNEL_FIELD(timingPriority), 1, true},
};
// Copied whole from the source of a copy.
const FieldAt kCopiedAsIs[] = {CHANNEL_FIELD(mode), CHANNEL_FIELD(rxFrequency), CHANNEL_FIELD(txFrequency),
                               CHANNEL_FIELD(rxTone), CHANNEL_FIELD(txTone)};
#undef CHANNEL_FIELD

// Used by filling and copying alike, so a digital-only field of an analog channel stays at the
// 0xFF fill in both cases.
bool AppliesTo(const NewChannelField& f, ChannelKind kind) {
    return !f.digitalOnly || kind == ChannelKind::Digital;
}

// Writes byte by byte with the low byte first, which needs no alignment of the field. In a
// two-byte field 258 becomes 0x02, 0x01; a field of any other width gets the low byte only.
void PutValue(CHANNEL_INFO& c, FieldAt field, int value) {
    uint8_t* at = reinterpret_cast<uint8_t*>(&c) + field.offset;
    at[0] = static_cast<uint8_t>(value & 0xFF);
    if (field.width == 2) {
        at[1] = static_cast<uint8_t>((value >> 8) & 0xFF);
    }
}

// The value of the digits of a default name of the kind ("AChannel 7", "DChannel 007"); 0 for any other name.
long long DefaultNameValue(ChannelKind kind, const QString& name) {
    const QString prefix =
        kind == ChannelKind::Analog ? QStringLiteral("AChannel ") : QStringLiteral("DChannel ");
    // A bare prefix is turned down here because all_of below is true for an empty range.
    if (name.size() <= prefix.size() || !name.startsWith(prefix, Qt::CaseSensitive)) {
        return 0;
    }
    const QString digits = name.mid(prefix.size());
    // Only the ASCII digits pass. toLongLong by itself would also accept a sign or surrounding
    // spaces, so "AChannel +7" would wrongly count as number 7.
    if (!std::all_of(digits.begin(), digits.end(), [](QChar ch) { return ch >= u'0' && ch <= u'9'; })) {
        return 0;
    }
    return digits.toLongLong(); // 0 when it overflows, which no number k >= 1 equals
}

// The default-name numbers the channels of a kind carry, read in one walk of the table. Take hands out the
// lowest free number and counts it taken, so that a run of new channels needs no further walk.
class CDefaultNameNumbers {
public:
    // The two extra entries cover the unused index 0 and the number after the last channel. With
    // 1024 channels named 1 to 1024 the lowest free number is 1025, which still has an entry.
    CDefaultNameNumbers(const CMachineData& data, ChannelKind kind)
        : m_taken(static_cast<size_t>(kChannelCount) + 2, false) {
        for (int n = 1; n <= kChannelCount; ++n) {
            if (ChannelMode(data, n) != static_cast<uint8_t>(kind)) {
                continue;
            }
            // The lowest free number lies within 1..channels + 1, so higher numbers never matter.
            const long long k = DefaultNameValue(kind, ChannelRecord(data, n)->Name());
            if (k >= 1 && k < static_cast<long long>(m_taken.size())) {
                m_taken[static_cast<size_t>(k)] = true;
            }
        }
    }

    // Only looks and reserves nothing. The search can resume at m_next because a taken number is
    // never given back; the result equals the size of m_taken when every entry is taken.
    int Lowest() {
        while (m_next < static_cast<int>(m_taken.size()) && m_taken[static_cast<size_t>(m_next)]) {
            ++m_next;
        }
        return m_next;
    }

    // With 1, 2 and 4 taken the first call returns 3 and the second 5, since the first call marked
    // 3 and the search then steps over 3 and 4.
    int Take() {
        const int k = Lowest();
        // Lowest has run past the end, so the list grows by one entry to have a place for the
        // mark.
        if (k >= static_cast<int>(m_taken.size())) {
            m_taken.resize(static_cast<size_t>(k) + 1, false);
        }
        m_taken[static_cast<size_t>(k)] = true;
        return k;
    }

private:
    std::vector<bool> m_taken; // by number
    int m_next = 1;            // no number below it is free
};

// Empties the record and gives it the identity of a channel of the kind: its default name, number and row.
// names hands out the default name of a run of new channels; without it the table is walked for the lowest
// free one.
void StartRecord(CMachineData& data, ChannelKind kind, int n, int gridRow, CDefaultNameNumbers* names) {
    CHANNEL_INFO& c = *ChannelRecord(data, n);
    // The fill comes before the name is chosen: when names is null the table is walked, and the
    // number in the record's old name must not count as taken. Fields that nobody sets afterwards
    // stay 0xFF.
    std::memset(&c, 0xFF, sizeof c);
    c.SetName(DefaultChannelName(kind, names ? names->Take() : NextDefaultNameNumber(data, kind)));
    c.gridRow = static_cast<uint16_t>(gridRow);
    c.number = static_cast<uint16_t>(n);
}

// Counts afresh instead of adjusting the old totals. IsChannelOfKind looks at the mode table and
// the record together, so this has to run after both are finished.
void RecountChannels(const CMachineData& data) {
    g_nAnalogChannelCount = ChannelCountOfKind(data, ChannelKind::Analog);
    g_nDigitalChannelCount = ChannelCountOfKind(data, ChannelKind::Digital);
}

// The numbers of count free channels, lowest first; fewer when the table has fewer.
std::vector<int> FreeNumbers(const CMachineData& data, int count) {
    std::vector<int> numbers;
    for (int n = 1; n <= kChannelCount && static_cast<int>(numbers.size()) < count; ++n) {
        // Mode 0 marks a free number. ChannelsFit counts by the same table, so after it has
        // agreed, the result holds exactly count numbers.
        if (ChannelMode(data, n) == 0) {
            numbers.push_back(n);
        }
    }
    return numbers;
}

// Takes out every member slot of a zone or roam list that holds value (a list may hold it twice): the slots
// after one move down, the last slot becomes empty, and the count drops when the slot was a counted member.
// True when a slot held it.
template <class List>
bool RemoveMember(List& list, uint16_t value) {
    // The index stays put after a removal because the next member has just moved into that slot.
    // Removing 5 from 5, 9, 5, 7 with count 4 gives 9, 5, 7 and then 9, 7 with count 2. The value
    // must not be 0xFFFF, the filler of emptied slots, or the last slot would match again and
    // again.
    bool removed = false;
    for (int at = 0; at < List::kMaxMembers;) {
        if (list.members[at] != value) {
            ++at;
            continue;
        }
        for (int i = at; i + 1 < List::kMaxMembers; ++i) {
            list.members[i] = list.members[i + 1];
        }
        list.members[List::kMaxMembers - 1] = 0xFFFF;
        // A match behind the counted members is cleared too, but it was never part of the count.
        if (at < list.memberCount) {
            list.memberCount = static_cast<uint16_t>(list.memberCount - 1);
        }
        removed = true;
    }
    return removed;
}

// The index starts at 0, whereas EraseDigitalEmergency takes system numbers from 1; callers pass i
// here and i + 1 there.
EMERGENCY_SYSTEM_INFO* EmergencySystem(CMachineData& data, const ImageArea& table, int index) {
    return data.At<EMERGENCY_SYSTEM_INFO>(table.Record(static_cast<size_t>(index)));
}

// Only a zone that has just lost its last member is freed; one that was already empty does not
// contain n and is passed over. Freeing it also resets the settings that name the zone, so the
// result may hold more areas than the zone table.
CAreaSet RemoveFromZones(CMachineData& data, int n) {
    CAreaSet changed;
    for (int z = 1; z <= kZoneCount; ++z) {
        ZONE_INFO& zone = *ZoneRecord(data, z);
        if (!zone.InUse() || !RemoveMember(zone, static_cast<uint16_t>(n))) {
            continue;
        }
        changed.Add(ZONE_TABLE);
        if (zone.memberCount == 0) {
            std::memset(&zone, 0xFF, sizeof zone);
            changed.Add(ClearZoneReferences(data, z));
        }
    }
    return changed;
}

// Works like RemoveFromZones, except that a freed roam list is named by channels, so the channel
// table may change as well.
CAreaSet RemoveFromRoamLists(CMachineData& data, int n) {
    CAreaSet changed;
    for (int r = 1; r <= kRoamListCount; ++r) {
        ROAM_LIST_INFO& list = *RoamListRecord(data, r);
        if (!list.InUse() || !RemoveMember(list, static_cast<uint16_t>(n))) {
            continue;
        }
        changed.Add(ROAM_LIST_TABLE);
        if (list.memberCount == 0) {
            std::memset(&list, 0xFF, sizeof list);
            changed.Add(ClearRoamListReferences(data, r));
        }
    }
    return changed;
}

// Resets each (zone, channel) pair of the channel settings that match(zone, channel) picks to no zone and no
// channel.
template <class Match>
CAreaSet ResetChannelSettingPairs(CMachineData& data, Match match) {
    // A pair is reset as a whole whichever half matched, so a freed zone takes its channel along
    // and a deleted channel its zone. This keeps a setting from holding half a pair.
    CAreaSet changed;
    GENERAL_CHANNEL_INFO& watch = GeneralWatchChannels(data);
    if (match(watch.zone1, watch.channel1)) {
        watch.zone1 = kNoZone;
        watch.channel1 = kNoChannel;
        changed.Add(GENERAL_CHANNEL_SETTINGS);
    }
    if (match(watch.zone2, watch.channel2)) {
        watch.zone2 = kNoZone;
        watch.channel2 = kNoChannel;
        changed.Add(GENERAL_CHANNEL_SETTINGS);
    }
    GENERAL_CURRENT_CHANNEL_INFO& current = GeneralPowerOnChannel(data);
    if (match(current.zone, current.channel)) {
        current.zone = kNoZone;
        current.channel = kNoChannel;
        changed.Add(GENERAL_CURRENT_CHANNEL);
    }
    return changed;
}

CAreaSet RemoveFromChannelSettings(CMachineData& data, int n) {
    // The channel number alone decides; the zone it is paired with does not matter.
    return ResetChannelSettingPairs(data, [n](int, int channel) { return channel == n; });
}

// Unlike a zone or roam list, a scan list that loses its last member stays in use, so no channel's
// scan list field needs to be reset here.
CAreaSet RemoveFromScanLists(CMachineData& data, int n) {
    bool changed = false;
    const auto channel = static_cast<uint16_t>(n);
    for (int s = 1; s <= kScanListCount; ++s) {
        SCAN_LIST_INFO& list = *ScanListRecord(data, s);
        if (!list.InUse()) {
            continue;
        }
        // Only the counted members move; the slots after them stay as they are. Every slot that holds the
        // channel goes (a list may hold it twice).
        const int slotCount = static_cast<int>(std::size(list.members));
        // The stored count is limited to the slots that exist, so a larger count in the image
        // cannot lead the walk past the array. The limit is worked out anew on each pass because a
        // removal lowers the count.
        for (int at = 0; at < std::min<int>(list.memberCount, slotCount);) {
            const int count = std::min<int>(list.memberCount, slotCount);
            if (list.members[at] != channel) {
                ++at;
                continue;
            }
            for (int i = at; i + 1 < count; ++i) {
                list.members[i] = list.members[i + 1];
            }
            // After the shift the last counted slot still holds a duplicate of the member before
            // the gap closed, so it is emptied before the count drops.
            list.members[count - 1] = kNoChannel;
            list.memberCount = static_cast<uint16_t>(list.memberCount - 1);
            changed = true;
        }
        // The mode belonging to a special channel goes back to 0 together with the channel, here
        // and for both priorities, so that no mode is left over for an emptied field.
        if (list.designatedChannel == channel) {
            list.designatedChannel = kNoChannel;
            list.replyChannelMode = 0;
            changed = true;
        }
        if (list.priority1Channel == channel) {
            list.priority1Channel = kNoChannel;
            list.priority1Mode = 0;
            changed = true;
        }
        if (list.priority2Channel == channel) {
            list.priority2Channel = kNoChannel;
            list.priority2Mode = 0;
            changed = true;
        }
    }
    return changed ? CAreaSet{SCAN_LIST_TABLE} : CAreaSet{};
}

// The analog emergency systems that reverted to channel n revert to channel 0 from now on.
// The personality template of a new channel: 1, or 0 on the five-tone radios. While template 1 is switched
// off the channel takes the template its channels would be moved to (the highest in use), so that it never
// names a template that is not there.
int NewChannelPersonality(const CMachineData& data) {
    // With g_nSubTypeLow at 2 the answer is 0 whatever templates are in use; the fallback to the
    // highest template is reached on other radios only.
    if (g_nSubTypeLow == 2 || PersonalityInUse(data, 1)) {
        return g_nSubTypeLow == 2 ? 0 : 1;
    }
    return HighestPersonalityInUse(data);
}

// The privacy key of a new channel: key 1, or while key 1 is deleted the lowest key left (the key its
// channels were moved to); 0 when there is no key.
int NewChannelPrivacyKey(const CMachineData& data) {
    for (int k = 1; k <= kPrivacyKeys; ++k) {
        // A key is present when its record holds its own number. With key 1 gone and keys 2 and 5
        // left, the walk returns 2.
        if (KeyRecord(data, k)->keyNumber == k) {
            return k;
        }
    }
    return 0;
}

} // namespace

// The range test comes first because the lookups index by n. An emptied record, filled with 0xFF,
// fails both record tests, so a number that is only reserved in the mode table is not listed until
// its record is filled.
bool IsChannelOfKind(const CMachineData& data, int n, ChannelKind kind) {
    if (n < 1 || n > kChannelCount || ChannelMode(data, n) != static_cast<uint8_t>(kind)) {
        return false;
    }
    const CHANNEL_INFO& c = *ChannelRecord(data, n);
    return c.mode == RecordMode(kind) && c.number == n;
}

// Judges by the record alone and does not ask the mode table, so it is a weaker test than
// IsChannelOfKind.
bool IsDigitalChannelInUse(const CHANNEL_INFO* c) {
    return c != nullptr && c->InUse() && c->mode == 0;
}

int ChannelCountOfKind(const CMachineData& data, ChannelKind kind) {
    int count = 0;
    for (int n = 1; n <= kChannelCount; ++n) {
        count += IsChannelOfKind(data, n, kind) ? 1 : 0;
    }
    return count;
}

std::vector<int> ChannelsInRowOrder(const CMachineData& data, ChannelKind kind) {
    std::vector<int> numbers;
    for (int n = 1; n <= kChannelCount; ++n) {
        if (IsChannelOfKind(data, n, kind)) {
            numbers.push_back(n);
        }
    }
    // The numbers were gathered in rising order, and a stable sort keeps that order within equal
    // rows. Channels 3, 7 and 9 in rows 2, 1 and 2 come out as 7, 3, 9.
    std::stable_sort(numbers.begin(), numbers.end(), [&data](int a, int b) {
        return ChannelRecord(data, a)->gridRow < ChannelRecord(data, b)->gridRow;
    });
    return numbers;
}

// A model limit outside the table's range, such as 0 or 2000 with 1024 channels, counts as not set
// and gives the full table.
int ChannelLimit() {
    return g_nMaxChannelCount >= 1 && g_nMaxChannelCount <= kChannelCount ? g_nMaxChannelCount
                                                                          : kChannelCount;
}

// Counts every number with a mode, even one whose record IsChannelOfKind would turn down, because
// FreeNumbers passes over those too. With a limit of 256 and 250 numbers used, 6 more fit and 7 do
// not.
bool ChannelsFit(const CMachineData& data, int count) {
    int used = 0;
    for (int n = 1; n <= kChannelCount; ++n) {
        used += ChannelMode(data, n) != 0 ? 1 : 0;
    }
    return count >= 0 && used + count <= ChannelLimit();
}

// Works in whole hertz so that the steps and the wrap are exact. In a band from 400 to 401 MHz
// there are 41 positions: channel 41 gets 401.000 MHz and channel 42 is back at 400.000 MHz.
double NewChannelFrequency(int n) {
    constexpr long long kStepHz = 25000;
    const long long minHz = std::llround(g_dMinRxFreq * 1e6);
    const long long maxHz = std::llround(g_dMaxRxFreq * 1e6);
    // An empty or inverted band leaves one position, which puts every channel on the lower edge
    // and keeps the remainder below from dividing by zero.
    const long long positions = maxHz > minHz ? (maxHz - minHz) / kStepHz + 1 : 1;
    const long long step = (std::max(n, 1) - 1) % positions;
    return static_cast<double>(minHz + step * kStepHz) / 1e6;
}

QString DefaultChannelName(ChannelKind kind, int k) {
    return (kind == ChannelKind::Analog ? QStringLiteral("AChannel %1") : QStringLiteral("DChannel %1"))
        .arg(k);
}

// Walks the table on each call and reserves nothing, so a second call returns the same number
// until a channel carries the name. Runs of channels go through one shared CDefaultNameNumbers
// instead.
int NextDefaultNameNumber(const CMachineData& data, ChannelKind kind) {
    return CDefaultNameNumbers(data, kind).Lowest();
}

// Channel n itself is left out, so keeping its present name is no clash. With several matches the
// lowest number is returned.
int ChannelNameClash(const CMachineData& data, int n, const QString& name) {
    for (int other = 1; other <= kChannelCount; ++other) {
        if (other != n &&
            (IsChannelOfKind(data, other, ChannelKind::Analog) ||
             IsChannelOfKind(data, other, ChannelKind::Digital)) &&
            ChannelRecord(data, other)->Name() == name) {
            return other;
        }
    }
    return 0;
}

// The squelch step must come first because it can bring about the condition of the second. Without
// a decode tone, squelch mode 3 with admit 2 becomes mode 0 and then admit 1 in one call; in the
// other order admit 2 would survive. The second step also applies to channels that have a decode
// tone.
bool ApplyDecodeToneRule(CHANNEL_INFO& c) {
    bool changed = false;
    const bool noDecodeTone = ChannelToneText(c.rxTone).empty();
    if (noDecodeTone && c.rxSquelchMode != 0 && c.rxSquelchMode != 2) {
        c.rxSquelchMode = 0;
        changed = true;
    }
    if ((c.rxSquelchMode == 0 || c.rxSquelchMode == 2) && c.txAdmit == 2) {
        c.txAdmit = 1;
        changed = true;
    }
    return changed;
}

namespace {

// Fills the record only. The caller has already entered the number in the mode table, and
// recounting and the emergency repair are left to it.
CAreaSet InitChannel(CMachineData& data, ChannelKind kind, int n, int gridRow, CDefaultNameNumbers* names) {
    if (n < 1 || n > kChannelCount) {
        return {};
    }
    StartRecord(data, kind, n, gridRow, names);
    CHANNEL_INFO& c = *ChannelRecord(data, n);
    c.mode = RecordMode(kind);
    for (const NewChannelField& f : kNewChannelFields) {
        if (AppliesTo(f, kind)) {
            // The two markers are resolved against the image as it is now, so a new channel
            // follows the templates and keys present at this moment.
            PutValue(c, f.field,
                     f.value == kPersonality  ? NewChannelPersonality(data)
                     : f.value == kPrivacyKey ? NewChannelPrivacyKey(data)
                                              : f.value);
        }
    }
    c.rxFrequency = NewChannelFrequency(n);
    // A new channel starts out as simplex, sending on the frequency it receives on.
    c.txFrequency = c.rxFrequency;
    // The 0xFF fill is not a terminated string, so a zero byte in front turns each tone into an
    // empty one.
    c.rxTone[0] = '\0';
    c.txTone[0] = '\0';
    return {CHANNEL_TABLE};
}

CAreaSet CopyChannel(CMachineData& data, ChannelKind kind, int source, int n, int gridRow,
                     CDefaultNameNumbers* names) {
    // A copy onto itself is refused because StartRecord wipes the target before the source is
    // read.
    if (!IsChannelOfKind(data, source, kind) || n < 1 || n > kChannelCount || n == source) {
        return {};
    }
    StartRecord(data, kind, n, gridRow, names);
    const auto* from = reinterpret_cast<const uint8_t*>(ChannelRecord(data, source));
    auto* to = reinterpret_cast<uint8_t*>(ChannelRecord(data, n));
    // Values are taken from the source as they are, personality and privacy key included; the
    // markers of the table play no part in a copy. Name, number and row are already set by
    // StartRecord and are not overwritten.
    for (const NewChannelField& f : kNewChannelFields) {
        if (AppliesTo(f, kind)) {
            std::memcpy(to + f.field.offset, from + f.field.offset, static_cast<size_t>(f.field.width));
        }
    }
    for (const FieldAt& f : kCopiedAsIs) {
        std::memcpy(to + f.offset, from + f.offset, static_cast<size_t>(f.width));
    }
    return {CHANNEL_TABLE};
}

} // namespace

// For a single channel: with no shared name numbers, the table is walked once to find the default
// name. The global counts and the revert channel repair of AddChannels do not happen here.
CAreaSet InitNewChannel(CMachineData& data, ChannelKind kind, int n, int gridRow) {
    return InitChannel(data, kind, n, gridRow, nullptr);
}

ChannelsAdded AddChannels(CMachineData& data, ChannelKind kind, int count) {
    ChannelsAdded result;
    if (count < 1 || !ChannelsFit(data, count)) {
        result.refused = ChannelRefusal::NoRoom;
        return result;
    }
    // The rows of a kind run from 1 without gaps, which DeleteChannel keeps up, so the count is
    // also the last row. With 3 analog channels the next ones go to rows 4 and 5.
    int row = ChannelCountOfKind(data, kind);
    // The names are read once before any number is reserved, so whatever the free records hold
    // does not count as a taken name.
    CDefaultNameNumbers names(data, kind);
    for (int n : FreeNumbers(data, count)) {
        // The number is reserved before its record is filled. The list of free numbers was
        // complete before the loop began, so this does not disturb it.
        SetChannelMode(data, n, static_cast<uint8_t>(kind));
        InitChannel(data, kind, n, ++row, &names);
        result.numbers.push_back(n);
    }
    RecountChannels(data);
    result.changed = {CHANNEL_TABLE, CHANNEL_MODE_TABLE};
    // A new digital channel may leave the emergency systems no longer free to name no channel.
    result.changed.Add(RepairNoRevertChannel(data));
    return result;
}

ChannelsAdded PasteChannels(CMachineData& data, ChannelKind kind, const std::vector<int>& sources) {
    ChannelsAdded result;
    // all_of is true for an empty list, hence the separate test. A source may appear more than
    // once and then gets one copy for each time.
    if (sources.empty() ||
        !std::all_of(sources.begin(), sources.end(), [&](int s) { return IsChannelOfKind(data, s, kind); })) {
        result.refused = ChannelRefusal::NotAChannel;
        return result;
    }
    const int count = static_cast<int>(sources.size());
    if (!ChannelsFit(data, count)) {
        result.refused = ChannelRefusal::NoRoom;
        return result;
    }
    int row = ChannelCountOfKind(data, kind);
    // ChannelsFit has agreed, so there is one free number for each source and both lists can share
    // the index. Sources are in use, so none of them can be among the free numbers.
    const std::vector<int> numbers = FreeNumbers(data, count);
    CDefaultNameNumbers names(data, kind);
    for (size_t i = 0; i < numbers.size(); ++i) {
        SetChannelMode(data, numbers[i], static_cast<uint8_t>(kind));
        CopyChannel(data, kind, sources[i], numbers[i], ++row, &names);
        result.numbers.push_back(numbers[i]);
    }
    RecountChannels(data);
    result.changed = {CHANNEL_TABLE, CHANNEL_MODE_TABLE};
    // A new digital channel may leave the emergency systems no longer free to name no channel.
    result.changed.Add(RepairNoRevertChannel(data));
    return result;
}

CAreaSet DeleteChannel(CMachineData& data, int n) {
    // Every mode but 1 is taken as digital for now; a free number, with mode 0, then fails
    // IsChannelOfKind and nothing changes.
    const ChannelKind kind = ChannelMode(data, n) == 1 ? ChannelKind::Analog : ChannelKind::Digital;
    if (!IsChannelOfKind(data, n, kind) || ChannelCountOfKind(data, kind) <= 1) {
        return {};
    }
    CHANNEL_INFO& channel = *ChannelRecord(data, n);
    // Saved before the fill below overwrites it, as the rows under it still have to move up.
    const uint16_t row = channel.gridRow;
    std::memset(&channel, 0xFF, sizeof channel);
    SetChannelMode(data, n, 0);
    for (int other = 1; other <= kChannelCount; ++other) {
        CHANNEL_INFO& c = *ChannelRecord(data, other);
        // Each kind numbers its own rows, so only channels of the same kind move. When row 3 of 5
        // goes, rows 4 and 5 become 3 and 4.
        if (IsChannelOfKind(data, other, kind) && c.gridRow > row) {
            --c.gridRow;
        }
    }
    RecountChannels(data);
    CAreaSet changed{CHANNEL_TABLE, CHANNEL_MODE_TABLE};
    changed.Add(RemoveChannelReferences(data, kind, n));
    return changed;
}

CAreaSet RemoveChannelReferences(CMachineData& data, ChannelKind kind, int n) {
    if (n < 1 || n > kChannelCount) {
        return {};
    }
    CAreaSet changed = RemoveFromZones(data, n);
    // Roam lists and the digital emergency systems are searched for digital channels only; an
    // analog channel skips both steps.
    if (kind == ChannelKind::Digital) {
        changed.Add(RemoveFromRoamLists(data, n));
    }
    changed.Add(RemoveFromChannelSettings(data, n));
    changed.Add(RemoveFromScanLists(data, n));
    if (kind == ChannelKind::Digital) {
        changed.Add(RepairRevertChannel(data, n));
    }
    // What is left names none: the five-tone and MDC1200 systems' revert channel, the channels' GPS reply
    // channel, the telemetry entries, the DTMF calls' transmit channel and the acknowledgements' reply
    // channel.
    changed.Add(ClearPlainReferences(data, RefTarget::Channel, static_cast<uint32_t>(n)));
    return changed;
}

// The lowest fitting number wins. Channel numbers start at 1, so a skip of 0 leaves none out.
int GroupCallRevertChannel(const CMachineData& data, int skip) {
    for (int n = 1; n <= kChannelCount; ++n) {
        if (n != skip && IsGroupCallChannel(data, n)) {
            return n;
        }
    }
    return 0;
}

CAreaSet RepairRevertChannel(CMachineData& data, int n) {
    if (n < 1 || n > kChannelCount) {
        return {};
    }
    int replacement = -1; // looked up at the first system that needs it
    CAreaSet changed;
    for (int i = 0; i < kEmergencySystems; ++i) {
        EMERGENCY_SYSTEM_INFO& system = *EmergencySystem(data, DIGITAL_EMERGENCY_TABLE, i);
        // The flag reads the other way round from its name: 0 means the system is in use.
        if (system.inUse != 0 || system.revertChannel != n) {
            continue;
        }
        // -1 means not looked up yet and 0 means looked up without success, so the channel table
        // is walked at most once for all systems.
        if (replacement < 0) {
            replacement = GroupCallRevertChannel(data, n);
        }
        if (replacement > 0) {
            system.revertChannel = static_cast<uint16_t>(replacement);
            changed.Add(DIGITAL_EMERGENCY_TABLE);
        } else {
            changed.Add(EraseDigitalEmergency(data, i + 1));
        }
    }
    // Runs even when no system named n, because the change to channel n may itself decide whether
    // systems may go on naming no channel.
    changed.Add(RepairNoRevertChannel(data));
    return changed;
}

CAreaSet RepairNoRevertChannel(CMachineData& data) {
    if (DigitalEmergencyMayNameNoChannel(data)) {
        return {};
    }
    int replacement = -1; // looked up at the first system that needs it
    CAreaSet changed;
    for (int i = 0; i < kEmergencySystems; ++i) {
        EMERGENCY_SYSTEM_INFO& system = *EmergencySystem(data, DIGITAL_EMERGENCY_TABLE, i);
        if (system.inUse != 0 || system.revertChannel != 0) {
            continue;
        }
        if (replacement < 0) {
            replacement = GroupCallRevertChannel(data, 0);
        }
        if (replacement > 0) {
            system.revertChannel = static_cast<uint16_t>(replacement);
            changed.Add(DIGITAL_EMERGENCY_TABLE);
        } else {
            changed.Add(EraseDigitalEmergency(data, i + 1));
        }
    }
    return changed;
}

CAreaSet RepointEmergencyOnRxOnly(CMachineData& data, int n) {
    CAreaSet changed = RepairRevertChannel(data, n);
    changed.Add(ClearUnfitPlainReferences(data, RefTarget::Channel, static_cast<uint32_t>(n)));
    return changed;
}

CAreaSet RepointEmergencyOnContactChange(CMachineData& data, int n, int newContact, int previousContact) {
    if (previousContact == 0) {
        return {};
    }
    // A new contact of 0 or beyond the table goes straight to the repair. One within it counts as
    // a group call only if its record holds its own number, so an unused contact entry leads to
    // the repair as well.
    if (newContact >= 1 && newContact <= static_cast<int>(DMR_CONTACT_TABLE.Count())) {
        const auto* record =
            data.At<DIGITAL_CONTACT_INFO>(DMR_CONTACT_TABLE.Record(static_cast<size_t>(newContact - 1)));
        if (record->number == newContact && record->callType == kDmrGroupCall) {
            return {};
        }
    }
    return RepairRevertChannel(data, n);
}

CAreaSet ClearScanListReferences(CMachineData& data, int list) {
    bool changed = false;
    for (int n = 1; n <= kChannelCount; ++n) {
        CHANNEL_INFO& c = *ChannelRecord(data, n);
        // List 0 stands for none; without the lower bound every channel without a scan list would
        // match and be reported as a change.
        if (c.InUse() && list >= 1 && c.scanList == list) {
            c.scanList = 0;
            changed = true;
        }
    }
    return changed ? CAreaSet{CHANNEL_TABLE} : CAreaSet{};
}

// RemoveFromRoamLists calls this after it has freed a list, so that no channel goes on naming a
// list that another may later take the place of.
CAreaSet ClearRoamListReferences(CMachineData& data, int list) {
    bool changed = false;
    for (int n = 1; n <= kChannelCount; ++n) {
        CHANNEL_INFO& c = *ChannelRecord(data, n);
        if (c.InUse() && list >= 1 && c.roamList == list) {
            c.roamList = 0;
            changed = true;
        }
    }
    return changed ? CAreaSet{CHANNEL_TABLE} : CAreaSet{};
}

CAreaSet ClearSignallingSystemReferences(CMachineData& data, int code) {
    bool changed = false;
    for (int n = 1; n <= kChannelCount; ++n) {
        CHANNEL_INFO& c = *ChannelRecord(data, n);
        if (!IsChannelOfKind(data, n, ChannelKind::Analog) || code < 1) {
            continue;
        }
        // Receive and transmit are tested apart, so a channel that uses the code one way only
        // keeps its other system. Code 10, for example, is the second MDC1200 system.
        for (uint8_t* system : {&c.rxSignalSystem, &c.txSignalSystem}) {
            if (*system == code) {
                *system = 0;
                changed = true;
            }
        }
    }
    return changed ? CAreaSet{CHANNEL_TABLE} : CAreaSet{};
}

CAreaSet ClearZoneReferences(CMachineData& data, int zone) {
    // Zone 255 cannot be told from "no zone" in the settings' zone bytes.
    if (zone < 1 || zone >= kNoZone) {
        return {};
    }
    // The zone alone decides, and the channel paired with it is reset too, even though that
    // channel still exists.
    CAreaSet changed = ResetChannelSettingPairs(data, [zone](int z, int) { return z == zone; });
    GENERAL_MISC_INFO& misc = GeneralMisc(data);
    if (misc.voiceZone1 == zone) {
        misc.voiceZone1 = kNoAudioZone;
        changed.Add(GENERAL_MISC_SETTINGS);
    }
    if (misc.voiceZone2 == zone) {
        misc.voiceZone2 = kNoAudioZone;
        changed.Add(GENERAL_MISC_SETTINGS);
    }
    return changed;
}

// ---- the channel edit dialogs ---------------------------------------------------------------------------

int ChannelNameClashOfKind(const CMachineData& data, int n, const QString& name, ChannelKind kind) {
    for (int other = 1; other <= kChannelCount; ++other) {
        if (other != n && IsChannelOfKind(data, other, kind) && ChannelRecord(data, other)->Name() == name) {
            return other;
        }
    }
    return 0;
}

double ClampToBand(double mhz) {
    // std::clamp needs a lower bound that is not above the upper one. If the limits are inverted,
    // the band shrinks to its lower edge, as it does in NewChannelFrequency.
    return std::clamp(mhz, g_dMinRxFreq, std::max(g_dMinRxFreq, g_dMaxRxFreq));
}

double CheckedOffset(double mhz) {
    // NaN passes both comparisons unnoticed, hence the test of its own. Exactly -70 and 70 are
    // kept, and -80 becomes 10, not -10.
    return (mhz < -70.0 || mhz > 70.0 || std::isnan(mhz)) ? 10.0 : mhz;
}

namespace {

// True when record i of a signalling system table is in use (its last byte is 0).
bool SystemInUse(const CMachineData& data, const ImageArea& table, int i) {
    return *data.At<uint8_t>(table.Record(static_cast<size_t>(i)) + table.recordSize - 1) == 0;
}

} // namespace

bool SignallingSetOffers(int code, int bandNibble, bool twoToneMarker) {
    if (code < 1 || code > kDtmfSignallingCodes + kSignallingFamilySystems) {
        return false;
    }
    // Counting from 0 puts codes 1 to 8 in family 0 and 9 to 16 in family 1. The range test above
    // leaves only family 3, codes 25 to 32, for the default branch.
    switch ((code - 1) / kSignallingFamilySystems) {
    case 0:
        return bandNibble == 2;
    case 1:
        return bandNibble == 1 || bandNibble == 3 || bandNibble == 4;
    case 2:
        return (bandNibble == 3 || bandNibble == 4) && twoToneMarker;
    default:
        return bandNibble == 4;
    }
}

std::vector<int> SignallingSystemCodes(const CMachineData& data, int bandNibble, bool twoToneMarker) {
    // The system tables of the families, in code order.
    const ImageArea* const tables[] = {&FIVE_TONE_SYSTEM_TABLE, &MDC_SYSTEM_TABLE, &TWO_TONE_SYSTEM_TABLE,
                                       &DTMF_SYSTEM_TABLE};
    std::vector<int> codes{0};
    for (int code = 1; code <= kDtmfSignallingCodes + kSignallingFamilySystems; ++code) {
        // The quotient picks the table and the remainder the record in it: code 10 gives table 1,
        // the MDC1200 systems, and record 1, the second system. The order of the tables must
        // therefore match the code bases in the header.
        const ImageArea& table = *tables[(code - 1) / kSignallingFamilySystems];
        if (SignallingSetOffers(code, bandNibble, twoToneMarker) &&
            SystemInUse(data, table, (code - 1) % kSignallingFamilySystems)) {
            codes.push_back(code);
        }
    }
    return codes;
}

// Without a decode tone only modes 0 and 2 remain, the same two that ApplyDecodeToneRule lets
// stand; a change to one calls for a change to the other.
std::vector<int> RxSquelchModes(bool decodeTone, bool personality) {
    if (decodeTone) {
        return personality ? std::vector<int>{0, 1, 2, 3, 4} : std::vector<int>{0, 1};
    }
    return personality ? std::vector<int>{0, 2} : std::vector<int>{0};
}

// Leaves out admit 2 for the squelch modes where ApplyDecodeToneRule would turn it into 1, so an
// offered value is not changed again by that rule.
std::vector<int> TxAdmitValues(int rxSquelchMode) {
    return (rxSquelchMode == 0 || rxSquelchMode == 2) ? std::vector<int>{0, 1} : std::vector<int>{0, 1, 2};
}

// Does only the roam list part of RemoveChannelReferences; the channel itself and everything else
// that names it stay as they are.
CAreaSet RemoveChannelFromRoamLists(CMachineData& data, int n) {
    return RemoveFromRoamLists(data, n);
}

} // namespace tablerules
