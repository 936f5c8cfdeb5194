/*
 * Moves a tuning record between the PC and the repeater, one value group at a time. To read,
 * QueryGroup gets a reply body through RequestValues and hands it to ApplyReply, which touches the
 * record only after the body has parsed whole. To write, Write sends set lines and save commands
 * in a fixed order: clock, BPF, low and high power, low and high deviation, squelch, then MODE. It
 * stops at the first examined line that fails, and its result tells whether earlier lines had gone
 * out.
 */
#include "repeater/RepeaterTuningSeries.h"

#include "repeater/BaseSock.h"
#include "repeater/RepeaterLink.h"
#include "repeater/RepeaterTestCodec.h"

namespace RepeaterTuningSeries {

namespace codec = RepeaterTestCodec;

namespace {

// Makes one receive of at most 256 bytes, passing ms as its wait, and drops whatever came. Write
// calls it between groups because it does not look at the repeater's output.
void Discard(RepeaterLink& link, int ms) {
    link.Exclusive([ms](BaseSock& sock) {
        char bytes[256];
        sock.Receive(bytes, static_cast<int>(sizeof bytes), ms);
    });
}

} // namespace

// Together the three fields tell the eight rows apart: row 5 gives set 1, parity 0 and level 1,
// while row 6 gives set 1, parity 1 and level 9.
int SqlSet(int row) {
    return row >= 4 ? 1 : 0;
}

int SqlParity(int row) {
    return row % 2 == 0 ? 1 : 0;
}

// Rows 0, 1, 4 and 5 have level 1; rows 2, 3, 6 and 7 have level 9.
int SqlLevel(int row) {
    return row % 4 <= 1 ? 1 : 9;
}

bool ApplyReply(int group, const QByteArray& body, ChcuTuningRecord& record) {
    const auto reply = codec::ParseWholeReply(group, body);
    if (!reply) {
        return false;
    }
    switch (group) {
    case codec::kClock:
        record.clock = reply->clock;
        break;
    case codec::kBpf:
    case codec::kPowLow:
    case codec::kPowHigh: {
        auto& values = group == codec::kBpf      ? record.bpf
                       : group == codec::kPowLow ? record.powLow
                                                 : record.powHigh;
        for (size_t i = 0; i < 8; ++i) {
            values[i] = reply->points[i].value;
            // Receive frequencies come from BPF and transmit frequencies from POWLOW; those in a
            // POWHIGH reply are dropped.
            if (group == codec::kBpf) {
                record.rxFrequency[i] = reply->points[i].frequency;
            } else if (group == codec::kPowLow) {
                record.txFrequency[i] = reply->points[i].frequency;
            }
        }
        break;
    }
    case codec::kDevLow:
    case codec::kDevHigh:
        for (size_t i = 0; i < 8; ++i) {
            const codec::DevGroup& g = reply->deviation[i];
            if (group == codec::kDevLow) {
                // This replaces the transmit frequencies taken from POWLOW, so in the order of
                // kReadGroups the ones from DEV_LOW remain.
                record.txFrequency[i] = g.frequency;
                record.devLow[i] = g.value;
                record.dcOffset[i] = g.third;
            } else {
                record.devHigh[i] = g.value;
            }
        }
        break;
    default: // the squelch table
        for (int i = 0; i < 64; ++i) {
            // Number 37, for example, goes to row 37 % 4 + 4 * (37 / 32) = 5 and point (37 / 4) %
            // 8 = 1.
            record.sql[codec::SqlRowOfNumber(i)][codec::SqlPointOfNumber(i)] = reply->sql[i];
        }
        break;
    }
    return true;
}

std::optional<QByteArray> RequestValues(RepeaterLink& link, int kind, int waitMs) {
    // A squelch measurement left running on the repeater streams "SQL<n>" readings: they do not answer the
    // query of the SQL table.
    RepeaterLink::Answers answers;
    // For the other kinds the filter stays empty.
    if (codec::QueryName(kind) == "SQL") {
        answers = [](const QByteArray& body) { return !codec::IsSqlReading(body); };
    }
    // A reply without its line end holds its values once it parses whole (its last number may still go on).
    const RepeaterLink::Answers whole = [kind](const QByteArray& body) {
        return codec::ParseWholeReply(kind, body).has_value();
    };
    return link.Request(codec::Query(kind), codec::QueryName(kind), 3, waitMs, answers, whole);
}

QueryResult QueryGroup(RepeaterLink& link, int group, ChcuTuningRecord& record, int waitMs) {
    const QByteArray name = codec::QueryName(group);
    // The link is tested before the name, so a link that is down gives NoLink even for a kind that
    // has no query.
    if (!link.IsConnected()) {
        return QueryResult::NoLink;
    }
    if (name.isEmpty()) {
        return QueryResult::NoReply;
    }
    const auto body = RequestValues(link, group, waitMs);
    if (!body) {
        return QueryResult::NoReply;
    }
    // The reply goes into a copy, and the caller's record is assigned only once the whole group
    // has been stored.
    ChcuTuningRecord updated = record;
    if (!ApplyReply(group, *body, updated)) {
        return QueryResult::Malformed;
    }
    record = updated;
    return QueryResult::Ok;
}

WriteResult Write(RepeaterLink& link, const ChcuTuningRecord& record, const WritePacing& pacing) {
    const auto wait = [&](int ms) {
        if (pacing.wait) {
            pacing.wait(ms);
        }
    };
    const auto progress = [&](int position) {
        if (pacing.progress) {
            pacing.progress(position);
        }
    };
    // Every line but the last MODE is examined: the link must be up and the line must go out. A series
    // broken after its first line has left the repeater with part of the table, which the caller must say.
    WriteResult failure = WriteResult::Done;
    bool begun = false;
    const auto send = [&](const QString& line) {
        if (!link.IsConnected()) {
            failure = begun ? WriteResult::LinkLost : WriteResult::NoLink;
            return false;
        }
        // Set before the send, so a link found down at any later line counts as LinkLost and not
        // as NoLink.
        begun = true;
        if (!link.Send(line)) {
            failure = WriteResult::SendFailed;
            return false;
        }
        return true;
    };
    const auto save = [&](int group) { return send(codec::Save(group)); };

    if (!send(codec::Clock(record.clock))) {
        return failure;
    }
    wait(100);
    if (!save(codec::kClock)) {
        return failure;
    }
    wait(100);
    progress(1);

    // The arrays are held by reference to the caller's record. Both power groups are sent with the
    // transmit frequencies, BPF with the receive ones.
    const struct {
        int group;
        const std::array<uint16_t, 8>& values;
        const std::array<uint32_t, 8>& frequencies;
        int waitAfterSave;
    } groups[] = {
        {codec::kBpf, record.bpf, record.rxFrequency, 100},
        {codec::kPowLow, record.powLow, record.txFrequency, 300},
        {codec::kPowHigh, record.powHigh, record.txFrequency, 300},
    };
    int position = 2;
    for (const auto& g : groups) {
        // The counter is uint16_t to match ValueTriple::index, since the braced initializer below
        // does not allow narrowing from int.
        for (uint16_t point = 0; point < 8; ++point) {
            if (!send(codec::Group(g.group, {point, g.frequencies[point], g.values[point]}))) {
                return failure;
            }
            wait(100);
        }
        if (!save(g.group)) {
            return failure;
        }
        wait(g.waitAfterSave);
        // The three groups report positions 2, 3 and 4, and the two deviation passes carry on with
        // 5 and 6.
        progress(position++);
    }
    Discard(link, 300);

    for (const bool high : {false, true}) {
        for (uint32_t point = 0; point < 8; ++point) {
            const uint16_t value = high ? record.devHigh[point] : record.devLow[point];
            // The flag picks the command explicitly; the other overload would choose it from the
            // DC offset. Both passes send the same offsets and transmit frequencies.
            if (!send(codec::Deviation(high, point, record.txFrequency[point], value,
                                       record.dcOffset[point]))) {
                return failure;
            }
            wait(400);
        }
        if (!save(high ? codec::kDevHigh : codec::kDevLow)) {
            return failure;
        }
        progress(position++);
        Discard(link, 200);
    }

    // The 64 squelch points go out row by row at the receive frequencies, and a single save after
    // the last row covers them all. With 100 ms after each line, the waits alone add up to 6.4
    // seconds.
    for (int row = 0; row < 8; ++row) {
        for (uint32_t point = 0; point < 8; ++point) {
            if (!send(codec::Sql(0, SqlSet(row), SqlParity(row), SqlLevel(row), point,
                                 record.rxFrequency[point], record.sql[row][point]))) {
                return failure;
            }
            wait(100);
        }
        // Rows 0 to 7 report positions 7 to 14, following on from the 6 of the second deviation
        // pass.
        progress(7 + row);
    }
    Discard(link, 200);
    if (!save(codec::kSql)) {
        return failure;
    }
    wait(300);
    // Sent only after the last save and its wait. Its result does not change Done, as all the set
    // and save lines have gone out by then.
    link.Send(codec::Mode(0));
    return WriteResult::Done;
}

} // namespace RepeaterTuningSeries
