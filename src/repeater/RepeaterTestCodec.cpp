/*
 * Builds the test commands and queries as text lines and turns the repeater's replies back into
 * numbers. Commands go through Line; the parsers run a Cursor over the text behind the reply's
 * name and give nothing when that text is malformed. ParseWholeReply picks the parser by kind and
 * accepts only full tables, while TakeBerReports and SqlReadings search running text for reports
 * and skip what does not parse. No state is kept here between calls: TakeBerReports leaves the
 * unread rest in the caller's buffer.
 */
#include "repeater/RepeaterTestCodec.h"

#include "repeater/RepeaterLines.h"

namespace RepeaterTestCodec {

namespace {

// Ten digits hold every 32-bit number; more is no number of this protocol.
constexpr int kMaxDigits = 10;

// Reads the text from left to right; every read checks the end of the text.
struct Cursor {
    // Only a view: the bytes it points to must outlive the cursor and stay unchanged while it
    // reads.
    QByteArrayView text;
    qsizetype at = 0;

    bool AtEnd() const { return at >= text.size(); }
    // The '\0' at the end is neither blank nor digit, so the loops in SkipBlanks and Number stop
    // there without a bounds check of their own.
    char Peek() const { return AtEnd() ? '\0' : text[at]; }
    bool Take(char c) {
        if (Peek() != c) {
            return false;
        }
        ++at;
        return true;
    }
    void SkipBlanks() {
        while (Peek() == ' ') {
            ++at;
        }
    }
    // A decimal number of at most max; leading blanks are allowed.
    std::optional<uint32_t> Number(uint64_t max = UINT32_MAX) {
        SkipBlanks();
        uint64_t value = 0;
        int digits = 0;
        while (Peek() >= '0' && Peek() <= '9') {
            // Checked before the multiplication: ten digits give at most 9999999999, which fits 64
            // bits, so value cannot wrap before it is compared with max. Leading zeros count as
            // digits too. A failed read does not move the cursor back.
            if (++digits > kMaxDigits) {
                return std::nullopt;
            }
            value = value * 10 + static_cast<uint64_t>(Peek() - '0');
            ++at;
        }
        if (digits == 0 || value > max) {
            return std::nullopt;
        }
        return static_cast<uint32_t>(value);
    }
    // Only line-end characters or blanks are left.
    bool OnlyLineEndLeft() const {
        // True also when nothing is left. A ';' is not accepted here, so callers take it first.
        for (qsizetype i = at; i < text.size(); ++i) {
            if (text[i] != '\r' && text[i] != '\n' && text[i] != ' ') {
                return false;
            }
        }
        return true;
    }
};

// ownTerminator is for parameters that already end with ';', so that the line does not get a
// second one.
QString Line(const QByteArray& nameAndParameters, bool ownTerminator = false) {
    return QLatin1String(RepeaterLines::kCommandPrefix) + QString::fromLatin1(nameAndParameters) +
           (ownTerminator ? QStringLiteral("\r\n") : QStringLiteral(";\r\n"));
}

QByteArray GroupName(int kind) {
    switch (kind) {
    case kBpf:
        return "BPF";
    case kPowLow:
        return "POWLOW";
    case kPowHigh:
        return "POWHIGH";
    default:
        return {};
    }
}

// Groups of three numbers each ending with ";", at most 8, each number within its maximum.
template <typename Fill>
std::optional<int> ReadGroups(QByteArrayView body, const uint64_t (&max)[3], Fill fill) {
    // Reads "1,2,3;4,5,6;" as two groups. The ';' is required after each group, the last one
    // included, and a ninth group fails the check after the loop. fill runs as soon as a group is
    // read, so when a later group is malformed the earlier ones have already been stored; callers
    // must drop them when nothing is returned.
    Cursor c{body};
    int count = 0;
    while (count < 8 && !c.OnlyLineEndLeft()) {
        const auto a = c.Number(max[0]);
        if (!a || !c.Take(',')) {
            return std::nullopt;
        }
        const auto b = c.Number(max[1]);
        if (!b || !c.Take(',')) {
            return std::nullopt;
        }
        const auto v = c.Number(max[2]);
        if (!v || !c.Take(';')) {
            return std::nullopt;
        }
        fill(count, *a, *b, *v);
        ++count;
    }
    if (count == 0 || !c.OnlyLineEndLeft()) {
        return std::nullopt;
    }
    return count;
}

} // namespace

QString Mode(int mode) {
    return Line("MODE" + QByteArray::number(mode));
}

QString Param(int number, int value) {
    return Line("PARAM" + QByteArray::number(number) + ',' + QByteArray::number(value));
}

QString Check(int channel) {
    return Line("CHECK" + QByteArray::number(channel));
}

QString Clock(uint32_t value) {
    return Line("CLOCK" + QByteArray::number(value));
}

QString Group(int kind, const ValueTriple& point) {
    // Point {2, 400000000, 120} of kind kBpf becomes "BPF2,400000000,120;" with the line end
    // directly behind it.
    return Line(GroupName(kind) + QByteArray::number(point.index) + ',' +
                    QByteArray::number(point.frequency) + ',' + QByteArray::number(point.value) + ';',
                true);
}

QString Sql(uint32_t run, uint32_t bandwidth, uint32_t flag, uint32_t level, uint32_t point,
            uint32_t frequency, uint32_t value) {
    QByteArray text = "SQL";
    const uint32_t numbers[] = {run, bandwidth, flag, level, point, frequency, value};
    for (size_t i = 0; i < std::size(numbers); ++i) {
        // The comma goes before each number but the first, which follows the name directly:
        // "SQL1,0,...".
        text += (i ? "," : "") + QByteArray::number(numbers[i]);
    }
    return Line(text);
}

QString Deviation(uint32_t point, uint32_t frequency, uint32_t value, uint32_t dcOffset) {
    // A dcOffset of 65535 selects DEV_HIGH and is still sent as the last number; other offsets
    // select DEV_LOW. The overload with the flag lets the caller choose the name whatever the
    // offset is.
    return Deviation(dcOffset == 65535, point, frequency, value, dcOffset);
}

QString Deviation(bool high, uint32_t point, uint32_t frequency, uint32_t value, uint32_t dcOffset) {
    const QByteArray name = high ? "DEV_HIGH" : "DEV_LOW";
    return Line(name + QByteArray::number(point) + ',' + QByteArray::number(frequency) + ',' +
                QByteArray::number(value) + ',' + QByteArray::number(dcOffset));
}

QString Save(int item) {
    return Line("SAVE" + QByteArray::number(item));
}

QByteArray QueryName(int kind) {
    switch (kind) {
    case kClock:
        return "CLOCK";
    case kBpf:
    case kPowLow:
    case kPowHigh:
        return GroupName(kind);
    // These four kinds share one query name and, in ParseWholeReply, one table format.
    case 4:
    case 5:
    case 6:
    case 7:
        return "SQL";
    case kDevLow:
        return "DEV_LOW";
    case kDevHigh:
        return "DEV_HIGH";
    default:
        return {};
    }
}

QString Query(int kind) {
    const QByteArray name = QueryName(kind);
    // An unknown kind gives an empty string instead of a query line without a name.
    return name.isEmpty() ? QString() : RepeaterLines::Query(QString::fromLatin1(name));
}

std::optional<uint32_t> ParseClock(QByteArrayView body) {
    Cursor c{body};
    if (!(c.Peek() >= '0' && c.Peek() <= '9')) {
        return std::nullopt; // the digits follow the name directly
    }
    const auto value = c.Number();
    // The ';' is optional. A number above 32 bits, such as 4294967296, has already failed in
    // Number.
    c.Take(';');
    if (!value || !c.OnlyLineEndLeft()) {
        return std::nullopt;
    }
    return value;
}

std::optional<Triples> ParseValueTriples(QByteArrayView body, int* count) {
    Triples records{};
    const auto read = ReadGroups(body, {UINT16_MAX, UINT32_MAX, UINT16_MAX},
                                 [&](int k, uint32_t a, uint32_t b, uint32_t v) {
                                     // The casts lose nothing: ReadGroups has held each number to
                                     // the maximum given for its place.
                                     records[k] = {static_cast<uint16_t>(a), b, static_cast<uint16_t>(v)};
                                 });
    if (!read) {
        return std::nullopt;
    }
    // count is set only on success; records from count up to 7 stay zero.
    if (count) {
        *count = *read;
    }
    return records;
}

std::optional<std::array<uint16_t, 64>> ParseSqlTable(QByteArrayView body, int* count) {
    std::array<uint16_t, 64> table{};
    Cursor c{body};
    int n = 0;
    while (n < 64) {
        const auto value = c.Number(UINT16_MAX);
        if (!value) {
            return std::nullopt;
        }
        table[n++] = static_cast<uint16_t>(*value);
        // Without a comma the table ends, so "5,6;" gives two numbers. After a comma another
        // number must follow unless only the line end is left: "5,6," is accepted, "5,6,;" is not.
        if (!c.Take(',')) {
            break;
        }
        // At 64 numbers the loop stops even if more follow; a 65th number is then left over and
        // the check below rejects the reply.
        if (n == 64 || c.OnlyLineEndLeft()) {
            break; // a comma after the last number
        }
    }
    c.Take(';');
    if (!c.OnlyLineEndLeft()) {
        return std::nullopt;
    }
    if (count) {
        *count = n;
    }
    return table;
}

std::optional<std::array<DevGroup, 8>> ParseDevGroups(QByteArrayView body, int* count) {
    std::array<DevGroup, 8> groups{};
    // Here the 32-bit number comes first in the group, where ParseValueTriples has it second.
    const auto read = ReadGroups(body, {UINT32_MAX, UINT16_MAX, UINT16_MAX},
                                 [&](int k, uint32_t a, uint32_t b, uint32_t v) {
                                     groups[k] = {a, static_cast<uint16_t>(b), static_cast<uint16_t>(v)};
                                 });
    if (!read) {
        return std::nullopt;
    }
    if (count) {
        *count = *read;
    }
    return groups;
}

std::optional<WholeReply> ParseWholeReply(int kind, QByteArrayView body) {
    constexpr int kPoints = 8;
    constexpr int kSqlNumbers = 64;
    // Only the member that belongs to kind is filled; the caller must read the one for the kind it
    // passed.
    WholeReply reply;
    int count = 0;
    switch (kind) {
    case kClock: {
        const auto clock = ParseClock(body);
        if (!clock) {
            return std::nullopt;
        }
        reply.clock = *clock;
        return reply;
    }
    case kBpf:
    case kPowLow:
    case kPowHigh: {
        const auto points = ParseValueTriples(body, &count);
        // Fewer than eight groups parse well but are refused, since the unread points would pass
        // for zeros.
        if (!points || count != kPoints) {
            return std::nullopt;
        }
        // Each group names its point: it is placed there, whatever the order of the groups. A point named
        // twice (or one outside 0..7) leaves another point unread.
        std::array<bool, kPoints> placed{};
        for (const ValueTriple& point : *points) {
            if (point.index >= kPoints || placed[point.index]) {
                return std::nullopt;
            }
            placed[point.index] = true;
            reply.points[point.index] = point;
        }
        return reply;
    }
    case 4:
    case 5:
    case 6:
    case 7: {
        const auto table = ParseSqlTable(body, &count);
        // A single SQL reading also parses, as a table of one number; the count keeps it from
        // being taken for the table.
        if (!table || count != kSqlNumbers) {
            return std::nullopt;
        }
        reply.sql = *table;
        return reply;
    }
    case kDevLow:
    case kDevHigh: {
        const auto groups = ParseDevGroups(body, &count);
        // These groups are kept in the order they arrive, with no placing by index as above.
        if (!groups || count != kPoints) {
            return std::nullopt;
        }
        reply.deviation = *groups;
        return reply;
    }
    default:
        return std::nullopt;
    }
}

std::optional<ChannelCheck> ParseCheck(QByteArrayView body) {
    constexpr qsizetype kMaxName = 63;
    Cursor c{body};
    ChannelCheck check;
    // Limited to INT32_MAX because channel and error are stored as int.
    const auto channel = c.Number(INT32_MAX);
    if (!channel || !c.Take(',')) {
        return std::nullopt;
    }
    const auto error = c.Number(INT32_MAX);
    if (!error) {
        return std::nullopt;
    }
    check.channel = static_cast<int>(*channel);
    check.error = static_cast<int>(*error);
    if (check.error > 0) {
        return check; // the channel has no information; nothing more is read
    }
    if (!c.Take(',')) {
        return std::nullopt;
    }
    // The name runs to the next comma, so it may hold blanks or ';' but no comma.
    const qsizetype nameEnd = body.sliced(c.at).indexOf(',');
    if (nameEnd < 0) {
        return std::nullopt;
    }
    // A name of 70 bytes is stored as its first 63, yet the cursor moves past all 70 and the
    // comma, so the fields behind it are still read from the right place.
    check.name = body.sliced(c.at, std::min(nameEnd, kMaxName)).toByteArray();
    c.at += nameEnd + 1;
    int n = 0;
    // Takes up to 15 numbers; a 16th stays unread and fails the final check. With 13 or 14 numbers
    // the last entries of fields are not written.
    while (n < 15 && !c.OnlyLineEndLeft()) {
        const auto value = c.Number();
        if (!value) {
            return std::nullopt;
        }
        check.fields[n++] = *value;
        if (!c.Take(',')) {
            break;
        }
    }
    c.Take(';');
    // The fields up to the transmit code (12) are shown; a shorter reply is damaged.
    if (n < 13 || !c.OnlyLineEndLeft()) {
        return std::nullopt;
    }
    return check;
}

bool AnswersCheck(QByteArrayView body, int channel) {
    Cursor c{body};
    const auto named = c.Number(INT32_MAX);
    // A body without a readable channel number counts as an answer, so a damaged reply is handed
    // on, where ParseCheck refuses it, and is not passed over as another channel's.
    return !named || static_cast<int>(*named) == channel;
}

// A comma after the first number tells a table ("12,13,...") from a single reading ("12;").
bool IsSqlTable(QByteArrayView body) {
    Cursor c{body};
    return c.Number() && c.Take(',');
}

bool IsSqlReading(QByteArrayView body) {
    Cursor c{body};
    return c.Number() && !c.Take(',');
}

QList<BerReport> TakeBerReports(QByteArray& text) {
    QList<BerReport> reports;
    qsizetype consumed = 0;
    // The search goes on one byte after each "BER", so a damaged report is skipped and cannot hide
    // the next one. With "BER1000,5,0;BER10" the first report is taken and consumed becomes 11;
    // the second lacks its comma, and ";BER10" stays in text to be completed by the next read.
    for (qsizetype at = text.indexOf("BER"); at >= 0; at = text.indexOf("BER", at + 1)) {
        Cursor c{text, at + 3};
        const auto total = c.Number();
        if (!total || !c.Take(',')) {
            continue;
        }
        const auto error = c.Number(UINT16_MAX);
        if (!error || !c.Take(',')) {
            continue;
        }
        const auto missed = c.Number();
        if (!missed) {
            continue;
        }
        if (c.AtEnd()) {
            consumed = at; // the last number may go on in the next read
            break;
        }
        reports.append({*total, static_cast<uint16_t>(*error), *missed});
        consumed = c.at;
    }
    // What follows the last whole report may be the start of the next one, cut by the read (even inside its
    // name); no report is longer than the bound kept.
    constexpr qsizetype kKeep = 64;
    // Cut only after the loop: the positions and cursors above refer to the text as it was passed
    // in.
    text = text.mid(consumed);
    if (text.size() > kKeep) {
        text = text.right(kKeep);
    }
    return reports;
}

QList<uint32_t> SqlReadings(QByteArrayView text) {
    constexpr int kMaxReadings = 30;
    QList<uint32_t> readings;
    qsizetype at = text.indexOf("SQL");
    // seen counts each "SQL" found, tables and unreadable ones included, so the bound limits the
    // search as well as the list.
    for (int seen = 0; at >= 0 && seen < kMaxReadings; ++seen, at = text.indexOf("SQL", at + 1)) {
        // Without this the first number of a table would be listed as a reading.
        if (IsSqlTable(text.sliced(at + 3))) {
            continue;
        }
        Cursor c{text, at + 3};
        if (const auto value = c.Number(UINT16_MAX)) {
            readings.append(*value);
        }
    }
    return readings;
}

// Scales value by target / measured: 1000 with target 2500 and measured 2000 gives 1250. Either
// number being zero gives nothing, as there is no ratio to scale by.
std::optional<uint32_t> AdjustDeviation(uint32_t value, uint32_t target, uint32_t measured) {
    if (target == 0 || measured == 0) {
        return std::nullopt;
    }
    // The product of two 32-bit numbers fits 64 bits. Multiplying before dividing keeps the
    // precision; the result is rounded down and then capped, so 60000 scaled by 3000 / 2000 gives
    // 65535, not 90000.
    const uint64_t result = uint64_t{value} * target / measured;
    return static_cast<uint32_t>(std::min<uint64_t>(result, 65535));
}

} // namespace RepeaterTestCodec
