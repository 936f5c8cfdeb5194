#pragma once

#include "repeater/ChcuTuningRecord.h"

#include <QByteArray>

#include <functional>
#include <optional>

class RepeaterLink;

// The tuning table's transfers with the repeater over the link: one query per value group to read, and a
// paced series of set and save commands to write.
namespace RepeaterTuningSeries {

enum class QueryResult {
    Ok,
    NoLink,    // the link is down: nothing was sent
    NoReply,   // no reply naming the group came whole within the wait
    Malformed, // a reply naming the group that does not have the group's form or lacks some of its points;
               // the record is unchanged
};

// The groups a read asks for, in order.
inline constexpr int kReadGroups[] = {0, 1, 2, 3, 4, 9, 10};

// Asks for a kind's values: the reply's text after its name, or nothing when no reply came within the wait
// (three times waitMs). A reply without its line end counts once it parses whole and its last number has
// ended: something that is no digit follows it, the repeater has closed the connection or the whole wait
// has run out (LineReader::NextLineOrValue). A pause inside the reply never cuts a value short.
std::optional<QByteArray> RequestValues(RepeaterLink& link, int kind, int waitMs = 800);
// Asks for one group and stores its reply into the record.
QueryResult QueryGroup(RepeaterLink& link, int group, ChcuTuningRecord& record, int waitMs = 800);
// Stores a reply body (the text after the group name) into the record; false when it is malformed or does
// not carry all of the group's values (8 points, 64 squelch numbers), and then the record is unchanged.
bool ApplyReply(int group, const QByteArray& body, ChcuTuningRecord& record);

enum class WriteResult {
    Done,
    NoLink,     // the link was down before the first line: nothing was sent
    LinkLost,   // the link was found down after some lines had gone out: the repeater holds part of the table
    SendFailed, // a send failed; the lines before it have gone out
};

struct WritePacing {
    // Waits between the lines (the repeater needs them); tests pass their own.
    std::function<void(int ms)> wait;
    // The progress position after each step, 1..14.
    std::function<void(int position)> progress;
};

WriteResult Write(RepeaterLink& link, const ChcuTuningRecord& record, const WritePacing& pacing);

// The fields of squelch row j in its SQL line: set, parity and level.
int SqlSet(int row);
int SqlParity(int row);
int SqlLevel(int row);

} // namespace RepeaterTuningSeries
