#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// The repeater's bench commands and queries, and the readers of its replies. Every reader works on a bounded
// piece of received text, checks each number against the width it is stored in and refuses a reply that does
// not have the expected form; the caller then treats the exchange as failed and keeps its values.
namespace RepeaterTestCodec {

// One alignment point of a value group: its number 0..7, its frequency in Hz and the value.
struct ValueTriple {
    uint16_t index = 0;
    uint32_t frequency = 0;
    uint16_t value = 0;
    bool operator==(const ValueTriple&) const = default;
};
using Triples = std::array<ValueTriple, 8>;

// The value kinds of the queries (and the group numbers of SAVE).
enum Kind : int {
    kClock = 0,
    kBpf = 1,
    kPowLow = 2,
    kPowHigh = 3,
    kSql = 4, // 4..7 all ask for the one SQL table
    kDevLow = 9,
    kDevHigh = 10,
};

// Command lines, each ending in CR LF.
QString Mode(int mode);
QString Param(int number, int value);
QString Check(int channel);
QString Clock(uint32_t value);
// BPF, POWLOW or POWHIGH with one point: "%d,%u,%u;" (the group's own ";" ends the parameters).
QString Group(int kind, const ValueTriple& point);
QString Sql(uint32_t run, uint32_t bandwidth, uint32_t flag, uint32_t level, uint32_t point,
            uint32_t frequency, uint32_t value);
// DEV_HIGH exactly when the DC offset is 65535, else DEV_LOW.
QString Deviation(uint32_t point, uint32_t frequency, uint32_t value, uint32_t dcOffset);
// DEV_HIGH or DEV_LOW as asked, with the DC offset given.
QString Deviation(bool high, uint32_t point, uint32_t frequency, uint32_t value, uint32_t dcOffset);
QString Save(int item);

// The name a kind is queried by; empty for a kind without one.
QByteArray QueryName(int kind);
// The query line of a kind; empty for a kind without a name.
QString Query(int kind);

// Replies are read from the text that follows the prefix and the name (what RepeaterLines::FindReply gives).
std::optional<uint32_t> ParseClock(QByteArrayView body);
// Up to 8 groups "index,frequency,value;"; groups the reply does not carry stay zero. nullopt for a reply
// without a whole group or with a damaged one. count gets the number of groups read.
std::optional<Triples> ParseValueTriples(QByteArrayView body, int* count = nullptr);
// The 64 squelch thresholds (fewer when the reply carries fewer; the rest stay zero).
std::optional<std::array<uint16_t, 64>> ParseSqlTable(QByteArrayView body, int* count = nullptr);
// DEV_LOW and DEV_HIGH: up to 8 groups of three numbers, each ending with ";".
struct DevGroup {
    uint32_t frequency = 0;
    uint16_t value = 0;
    uint16_t third = 0; // DC offset of DEV_LOW; not used by DEV_HIGH
};
std::optional<std::array<DevGroup, 8>> ParseDevGroups(QByteArrayView body, int* count = nullptr);

// A query reply of a kind, read whole: the clock, the 8 points of a value group, the 64 squelch numbers or
// the 8 deviation groups (only the member of the kind is filled).
struct WholeReply {
    uint32_t clock = 0;
    Triples points{};
    std::array<uint16_t, 64> sql{};
    std::array<DevGroup, 8> deviation{};
};
// nullopt for a reply that is damaged or lacks any of its kind's points: a point it does not carry would be
// taken as 0, shown, sent back to the repeater and saved there. The groups of BPF, POWLOW and POWHIGH are
// placed by the point number each carries (points[k] is point k); a reply that names a point twice or one
// outside 0..7 lacks a point. Every reader of the alignment values takes its replies through this.
std::optional<WholeReply> ParseWholeReply(int kind, QByteArrayView body);
// The squelch table's number i belongs to squelch row (i mod 4) + 4 (i div 32), point (i div 4) mod 8; rows
// 0..3 are the items 4..7 and rows 4..7 the items 11..14.
inline int SqlRowOfNumber(int i) {
    return i % 4 + 4 * (i / 32);
}
inline int SqlPointOfNumber(int i) {
    return (i / 4) % 8;
}

// A channel check reply: "<channel>,<error>,<name>,<up to 15 numbers>".
struct ChannelCheck {
    int channel = 0;
    int error = 0;
    QByteArray name; // at most 63 characters
    std::array<uint32_t, 15> fields{};
};
std::optional<ChannelCheck> ParseCheck(QByteArrayView body);
// Whether a CHECK report answers the check of a channel: it names another channel first only when it answers
// an earlier check. A report that names no channel at all is damaged, whichever check it answers: it is
// taken, and refused by ParseCheck.
bool AnswersCheck(QByteArrayView body, int channel);
// Whether a text after "SQL" is the squelch table a query asks for: a number with a comma after it.
bool IsSqlTable(QByteArrayView body);
// Whether a text after "SQL" is a running measurement's reading, a number with no comma after it: it answers
// no query (a damaged table that is no number at all still does, to be named as damaged).
bool IsSqlReading(QByteArrayView body);

// Bit-error reports "BER<total>,<error>,<missed>" in received text. What follows the last whole report (a
// report cut by the read, even inside its name) is left in the text, at most 64 bytes, for the next read.
struct BerReport {
    uint32_t total = 0;
    uint16_t error = 0;
    uint32_t missed = 0;
};
QList<BerReport> TakeBerReports(QByteArray& text);

// The readings of a running squelch measurement, "SQL<number>", at most 30 of them; numbers that do not fit
// 16 bits are skipped, and so is the squelch table (a late reply to its query), whose first number is no
// reading.
QList<uint32_t> SqlReadings(QByteArrayView text);

// The clamp of the deviation adjustment: value x target / measured, at most 65535; nullopt when target or
// measured is 0.
std::optional<uint32_t> AdjustDeviation(uint32_t value, uint32_t target, uint32_t measured);

} // namespace RepeaterTestCodec
