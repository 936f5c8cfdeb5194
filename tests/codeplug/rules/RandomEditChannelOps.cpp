// The random edits of channels and of the fields that name a channel or are pointed at a record from a list.
#include "RandomEditor.h"

namespace randomedit {

// These operations draw their choices from the Editor, change the image e.d and, where a change
// affects other records, call the table rule for it. They return a text that describes the edit,
// or an empty string where an operation found nothing suitable to change. PickWhere gives 0 when
// no number in its range passes the test, which works because channels, contacts and lists are
// numbered from 1.
ChannelKind RandomKind(Editor& e) {
    return e.Chance(50) ? ChannelKind::Analog : ChannelKind::Digital;
}
const char* KindName(ChannelKind kind) {
    return kind == ChannelKind::Analog ? "analog" : "digital";
}
// With digitalOnly set, analog channels are passed over. The result is 0 when no channel
// qualifies, so a caller must test it before it takes the channel record.
int RandomChannel(Editor& e, bool digitalOnly = false) {
    return e.PickWhere(1, tablerules::kChannelCount,
                       [&](int n) { return digitalOnly ? DigitalChannel(e.d, n) : AnyChannel(e.d, n); });
}

QString AddChannelsOp(Editor& e) {
    const ChannelKind kind = RandomKind(e);
    // The text below counts the numbers that came back, not the number asked for.
    const ChannelsAdded added = AddChannels(e.d, kind, e.Pick(1, 3));
    return QStringLiteral("add %1 %2 channel(s)").arg(added.numbers.size()).arg(KindName(kind));
}

QString PasteChannelsOp(Editor& e) {
    const ChannelKind kind = RandomKind(e);
    std::vector<int> sources;
    // The sources are drawn independently, so the same channel can be in the list twice. If no
    // channel of the kind exists, the list stays empty.
    for (int i = e.Pick(1, 3); i > 0; --i) {
        if (const int n = e.PickWhere(1, tablerules::kChannelCount,
                                      [&](int c) { return IsChannelOfKind(e.d, c, kind); })) {
            sources.push_back(n);
        }
    }
    const ChannelsAdded pasted = PasteChannels(e.d, kind, sources);
    return QStringLiteral("paste %1 %2 channel(s)").arg(pasted.numbers.size()).arg(KindName(kind));
}

QString DeleteChannelOp(Editor& e) {
    const int n = RandomChannel(e);
    DeleteChannel(e.d, n);
    return QStringLiteral("delete channel %1").arg(n);
}

QString ReceiveOnlyOp(Editor& e) {
    const int n = RandomChannel(e);
    if (n == 0) {
        return {};
    }
    CHANNEL_INFO& c = *ChannelRecord(e.d, n);
    c.rxOnly = c.rxOnly == 0 ? 1 : 0;
    // Only a digital channel that has just become receive-only needs the emergency rule, and the
    // rule runs with the new flag already stored. Switching back to transmit touches no other
    // record.
    if (c.rxOnly == 1 && DigitalChannel(e.d, n)) {
        RepointEmergencyOnRxOnly(e.d, n);
    }
    return QStringLiteral("channel %1 receive-only %2").arg(n).arg(c.rxOnly);
}

// A telemetry entry sends to a contact on a channel as the telemetry page offers them: a DMR contact in use,
// a digital channel that may transmit.
QString TelemetryOp(Editor& e) {
    TELEMETRY_ENTRY_INFO& entry =
        e.d.At<TELEMETRY_INFO>(TELEMETRY_SETTINGS.offset)->entries[e.Pick(0, kTelemetryEntries - 1)];
    // About one draw in five stores 0 for no contact. The same value results when no contact is in
    // use.
    entry.contact = static_cast<uint16_t>(
        e.Chance(20) ? 0 : e.PickWhere(1, kDmrContacts, [&](int k) { return DmrContactInUse(e.d, k); }));
    entry.channel =
        static_cast<uint16_t>(e.Chance(20) ? 0 : e.PickWhere(1, tablerules::kChannelCount, [&](int n) {
            return DigitalChannel(e.d, n) && ChannelRecord(e.d, n)->rxOnly == 0;
        }));
    return QStringLiteral("telemetry entry := contact %1 channel %2").arg(entry.contact).arg(entry.channel);
}

QString TransmitContactOp(Editor& e) {
    const int n = RandomChannel(e, true);
    if (n == 0) {
        return {};
    }
    CHANNEL_INFO& c = *ChannelRecord(e.d, n);
    const int contact =
        e.Chance(15) ? 0 : e.PickWhere(1, kDmrContacts, [&](int k) { return DmrContactInUse(e.d, k); });
    // The old contact is read before the write because the emergency rule is given both the new
    // and the old number.
    const int previous = c.txContact;
    if (contact == previous) {
        return {};
    }
    c.txContact = static_cast<uint16_t>(contact);
    RepointEmergencyOnContactChange(e.d, n, contact, previous);
    return QStringLiteral("channel %1 transmit contact %2 -> %3").arg(n).arg(previous).arg(contact);
}

QString RoamingOp(Editor& e) {
    const int n = RandomChannel(e, true);
    if (n == 0) {
        return {};
    }
    CHANNEL_INFO& c = *ChannelRecord(e.d, n);
    if (c.roaming == 1) {
        // Clearing roaming: the channel leaves its roam list choice and every roam list.
        c.roaming = 0;
        c.roamList = 0;
        RemoveChannelFromRoamLists(e.d, n);
        return QStringLiteral("channel %1 roaming off").arg(n);
    }
    c.roaming = 1;
    // Half of the time, if a roam list is in use, the channel also takes that list and gives up
    // its scan list. A channel that gets its roam list here therefore never keeps a scan list
    // beside it.
    if (const int list =
            e.PickWhere(1, kRoamListCount, [&](int l) { return RoamListRecord(e.d, l)->InUse(); });
        list != 0 && e.Chance(50)) {
        c.roamList = static_cast<uint8_t>(list);
        c.scanList = 0;
    }
    return QStringLiteral("channel %1 roaming on, roam list %2").arg(n).arg(c.roamList);
}

// ---- a field pointed at another record, as a page's list stores it
// -------------------------------------------

// The fields a page stores from a list of the records they may name; member lists, keys, the channel
// settings pairs, the roam list of a channel and the contact of a PDT one-key call or one-touch operation
// (whose action follows it) have operations of their own.
bool PointedByAList(const ReferenceField& f) {
    // Areas are compared by address, so the field must point at the table object itself for the
    // exclusion to work, while fields are told apart by their name text.
    return f.counted == nullptr && f.element == nullptr && f.area != &GENERAL_CHANNEL_SETTINGS &&
           f.area != &GENERAL_CURRENT_CHANNEL && f.name != "CHANNEL_INFO.roamList" &&
           f.name != "CHANNEL_INFO.txContact" && f.name != "PDT_ONE_KEY_CALL_INFO.contact" &&
           f.name != "PDT_SHORTCUT_INFO.contact";
}

// Chooses a field, then a record, then an element and last a target the field may name, and writes
// the number straight into the image bytes. No table rule runs after the write.
QString PointFieldOp(Editor& e) {
    std::vector<const ReferenceField*> fields;
    for (const ReferenceField& f : ReferenceFields()) {
        if (PointedByAList(f)) {
            fields.push_back(&f);
        }
    }
    const ReferenceField& f = *fields[static_cast<size_t>(e.Pick(0, static_cast<int>(fields.size()) - 1))];
    const ReferenceView view(e.d);
    std::vector<size_t> records;
    for (size_t r = 0; r < f.area->Count(); ++r) {
        // A field without a record test applies to the whole table; otherwise the test decides
        // which records really hold this field.
        if (f.record == nullptr || f.record(view, view.Record(*f.area, r), r)) {
            records.push_back(r);
        }
    }
    if (records.empty()) {
        return {};
    }
    const size_t r = records[static_cast<size_t>(e.Pick(0, static_cast<int>(records.size()) - 1))];
    const int k = e.Pick(0, f.elements - 1);
    uint32_t value = 0;
    // Fails when there is nothing to name. The image is still unchanged at this point.
    if (!PickTarget(e, f, 0, value)) {
        return {};
    }
    // A stride of 0 means that the elements lie side by side, so the width is the step: with width
    // 2, index 3 starts 6 bytes behind the first element.
    const size_t stride = f.stride != 0 ? f.stride : static_cast<size_t>(f.at.width);
    WriteValue(e.d.Data() + f.area->Record(r) + f.at.offset + stride * static_cast<size_t>(k), f.at.width,
               value);
    return QStringLiteral("%1 record %2 %3 element %4 := %5")
        .arg(QString::fromUtf8(f.area->name.data(), static_cast<qsizetype>(f.area->name.size())))
        .arg(r + 1)
        .arg(QString::fromUtf8(f.name.data(), static_cast<qsizetype>(f.name.size())))
        .arg(k + 1)
        .arg(value);
}

// Sets one of the two watch pairs or the power-on pair. Zone and channel are written together, so
// that the second value is a member of the zone named by the first.
QString ChannelPairOp(Editor& e) {
    const int pair = e.Pick(0, 2);
    uint8_t* zone = nullptr;
    uint16_t* channel = nullptr;
    GENERAL_CHANNEL_INFO& watch = GeneralWatchChannels(e.d);
    GENERAL_CURRENT_CHANNEL_INFO& current = GeneralPowerOnChannel(e.d);
    if (pair == 0) {
        zone = &watch.zone1;
        channel = &watch.channel1;
    } else if (pair == 1) {
        zone = &watch.zone2;
        channel = &watch.channel2;
    } else {
        zone = &current.zone;
        channel = &current.channel;
    }
    // Zone numbers end at 254, which leaves 0xFF free to mean no zone. The pair is cleared when no
    // zone is in use and otherwise in about one draw of ten.
    const int z = e.PickWhere(1, 254, [&](int n) { return ZoneRecord(e.d, n)->InUse(); });
    if (z == 0 || e.Chance(10)) {
        *zone = 0xFF;
        *channel = 0xFFFF;
    } else {
        const ZONE_INFO& record = *ZoneRecord(e.d, z);
        // A zone in use without members has nothing to pair with, so the old pair stays.
        if (record.Count() == 0) {
            return {};
        }
        *zone = static_cast<uint8_t>(z);
        *channel = record.members[e.Pick(0, record.Count() - 1)];
    }
    return QStringLiteral("channel pair %1 := zone %2 channel %3").arg(pair + 1).arg(*zone).arg(*channel);
}

} // namespace randomedit
