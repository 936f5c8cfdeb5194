/*
 * Models the measuring and alignment state behind the repeater's queries and commands. Take is the
 * way in for a received line: a command goes to Command, which changes the working values, and a
 * query is answered from a raw reply or by QueryReply from those values. Tick, called again and
 * again, returns the BER and squelch lines that are due. SAVE commands copy single groups from
 * values_ to saved_, so a test can compare both. One lock guards the state: Command takes it
 * itself, while QueryReply relies on Take holding it.
 */
#include "RepeaterSimBench.h"

#include <algorithm>

namespace {

const QByteArray kCommandPrefix = "TEST_OAM_TO_CHCU:";
const QByteArray kReplyPrefix = "TEST_CHCU_TO_OAM:";

// A field that is no number becomes 0 and still counts: "3,x,7" gives 3, 0, 7, and an empty text
// gives a single 0. Size checks on the result therefore count fields, not valid numbers.
QList<uint32_t> Numbers(const QByteArray& text) {
    QList<uint32_t> numbers;
    for (const QByteArray& field : text.split(',')) {
        numbers.append(field.trimmed().toUInt());
    }
    return numbers;
}

QByteArray Groups(const std::array<RepeaterSimBench::Triple, 8>& triples, const QList<int>& order,
                  qsizetype count) {
    QByteArray text;
    for (qsizetype k = 0; k < count; ++k) {
        // order picks the triple and count stops early: an order starting 1, 0 with count 2 prints
        // point 1 and then point 0, each with its own index. count must not exceed the length of
        // order.
        const RepeaterSimBench::Triple& t = triples[static_cast<size_t>(order[k])];
        text += QByteArray::number(t.index) + ',' + QByteArray::number(t.frequency) + ',' +
                QByteArray::number(t.value) + ';';
    }
    return text;
}

} // namespace

RepeaterSimBench::RepeaterSimBench() {
    for (uint32_t k = 0; k < 8; ++k) {
        values_.bpf[k].index = values_.powLow[k].index = values_.powHigh[k].index = k;
    }
    // Both copies start equal, so a difference between them comes from a command that was not
    // saved.
    saved_ = values_;
}

bool RepeaterSimBench::Take(const QByteArray& line, QByteArray* reply) {
    if (line.startsWith(kCommandPrefix) && line.endsWith(';')) {
        // Called without the lock, which Command takes itself. A command is taken even if its name
        // is unknown; reply then stays as the caller passed it.
        Command(line.mid(kCommandPrefix.size()), reply);
        return true;
    }
    if (line.startsWith(kReplyPrefix) && line.endsWith("=?")) {
        const QByteArray name = line.mid(kReplyPrefix.size(), line.size() - kReplyPrefix.size() - 2);
        std::lock_guard lock(lock_);
        // A raw reply wins over the built one and also serves names that QueryReply does not know.
        const QByteArray answer = raw_.contains(name) ? raw_.value(name) : QueryReply(name);
        // Leaves the query to the caller, which can still look it up among its scripted replies.
        if (answer.isEmpty()) {
            return false;
        }
        *reply = answer;
        return true;
    }
    return false;
}

QByteArray RepeaterSimBench::QueryReply(const QByteArray& name) const {
    // A cut reply carries only the first of its points (or squelch numbers).
    const auto carried = [&](qsizetype all) { return std::min<qsizetype>(all, cuts_.value(name, all)); };
    // Without an order of its own a group is sent by rising point number. Only BPF, POWLOW and
    // POWHIGH use it.
    const QList<int> order = orders_.value(name, {0, 1, 2, 3, 4, 5, 6, 7});
    QByteArray body;
    if (name == "CLOCK") {
        body = QByteArray::number(values_.clock);
    } else if (name == "BPF") {
        body = Groups(values_.bpf, order, carried(8));
    } else if (name == "POWLOW") {
        body = Groups(values_.powLow, order, carried(8));
    } else if (name == "POWHIGH") {
        body = Groups(values_.powHigh, order, carried(8));
    } else if (name == "SQL") {
        for (qsizetype i = 0; i < carried(64); ++i) {
            // Commas stand between the numbers only, unlike the groups, which each end in ";".
            body += (i ? "," : "") + QByteArray::number(values_.sql[static_cast<size_t>(i)]);
        }
    } else if (name == "DEV_LOW" || name == "DEV_HIGH") {
        const auto& groups = name == "DEV_LOW" ? values_.devLow : values_.devHigh;
        // In these groups index holds the DC offset of the command, not the point number. DEV_LOW
        // sends it as the third number, while DEV_HIGH sends 65535 there.
        for (qsizetype k = 0; k < carried(8); ++k) {
            const Triple& t = groups[static_cast<size_t>(k)];
            body += QByteArray::number(t.frequency) + ',' + QByteArray::number(t.value) + ',' +
                    QByteArray::number(name == "DEV_LOW" ? t.index : 65535) + ';';
        }
    } else {
        return {};
    }
    return kReplyPrefix + name + body + "\r\n";
}

void RepeaterSimBench::Command(const QByteArray& text, QByteArray* reply) {
    std::lock_guard lock(lock_);
    const QByteArray body = text.chopped(1); // without the final ";"
    // Names are matched as prefixes because the first number follows directly: "CHECK3" is CHECK
    // with argument 3.
    const auto starts = [&](const char* name) { return body.startsWith(name); };
    const auto args = [&](const char* name) { return Numbers(body.mid(qstrlen(name))); };
    if (starts("MODE")) {
        mode_ = static_cast<int>(args("MODE").value(0));
        // The first stream line comes one full interval after the command.
        nextStream_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(intervalMs_);
    } else if (starts("PARAM")) {
        const QList<uint32_t> a = args("PARAM");
        // "PARAM1,1" sets keyed_ and "PARAM1,0" clears it; another first number changes nothing.
        if (a.value(0) == 1) {
            keyed_ = a.value(1) == 1;
        }
    } else if (starts("CHECK")) {
        const int channel = static_cast<int>(args("CHECK").value(0));
        // A channel without a body set by SetChannel gets a default one, "3,1," for channel 3.
        const QByteArray info =
            channels_.contains(channel) ? channels_.value(channel) : QByteArray::number(channel) + ",1,";
        *reply = kReplyPrefix + "CHECK" + info + "\r\n";
    } else if (starts("CLOCK")) {
        values_.clock = args("CLOCK").value(0);
    } else if (starts("BPF") || starts("POWLOW") || starts("POWHIGH")) {
        const char* name = starts("BPF") ? "BPF" : starts("POWLOW") ? "POWLOW" : "POWHIGH";
        // The group carries its own ";", which the line's end took.
        const QList<uint32_t> a = args(name);
        auto& group = starts("BPF") ? values_.bpf : starts("POWLOW") ? values_.powLow : values_.powHigh;
        // A wrong number of fields or a point above 7 leaves the group as it was, without any
        // reply. "BPF2,4000,17" passes and fills entry 2.
        if (a.size() == 3 && a[0] < 8) {
            group[a[0]] = {a[0], a[1], a[2]};
        }
    } else if (starts("SQL")) {
        const QList<uint32_t> a = args("SQL"); // run, bandwidth, flag, level, point, frequency, value
        if (a.size() == 7 && a[4] < 8) {
            measuring_ = a[0] == 1;
            nextStream_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(intervalMs_);
            // Only a stop (run 0) stores the value; a start just begins the readings.
            if (a[0] == 0) {
                // Picks one of the four rows of a point: level 9 adds 2 and a flag other than 1
                // adds 1, so level 9 with flag 0 gives row 3.
                const uint32_t row = (a[3] == 9 ? 2 : 0) + (a[2] == 1 ? 0 : 1);
                values_.sql[32 * a[1] + 4 * a[4] + row] = a[6];
            }
        }
    } else if (starts("DEV_LOW") || starts("DEV_HIGH")) {
        const bool high = starts("DEV_HIGH");
        const QList<uint32_t> a = args(high ? "DEV_HIGH" : "DEV_LOW"); // point, frequency, value, DC offset
        // The offset takes the place of the point number in the triple, as the array position
        // already gives the point.
        if (a.size() == 4 && a[0] < 8) {
            (high ? values_.devHigh : values_.devLow)[a[0]] = {a[3], a[1], a[2]};
        }
    } else if (starts("SAVE")) {
        // A SAVE without a number reads as 0 and saves the clock; a number without a case below
        // saves the squelch table.
        const int item = static_cast<int>(args("SAVE").value(0));
        saves_.append(item);
        switch (item) {
        case 0:
            saved_.clock = values_.clock;
            break;
        case 1:
            saved_.bpf = values_.bpf;
            break;
        case 2:
            saved_.powLow = values_.powLow;
            break;
        case 3:
            saved_.powHigh = values_.powHigh;
            break;
        case 9:
            saved_.devLow = values_.devLow;
            break;
        case 10:
            saved_.devHigh = values_.devHigh;
            break;
        default:
            saved_.sql = values_.sql;
            break;
        }
    }
}

QByteArray RepeaterSimBench::Tick() {
    std::lock_guard lock(lock_);
    const auto now = std::chrono::steady_clock::now();
    // Called more often than lines are due, so most of the pacing happens here: before
    // nextStream_, or with neither stream on, the result is empty.
    if (now < nextStream_ || !(mode_ == 2 || measuring_)) {
        return {};
    }
    // Counted from now and not from the missed time, so a late call does not bring a burst of
    // lines to catch up.
    nextStream_ = now + std::chrono::milliseconds(intervalMs_);
    QByteArray bytes;
    // One report per interval until the list is used up. The squelch part below instead repeats
    // its whole list each time.
    if (mode_ == 2 && berSent_ < berErrors_.size()) {
        const uint32_t error = berErrors_[berSent_];
        ++berSent_;
        bytes += kReplyPrefix + "BER" + QByteArray::number(berTotal_) + ',' + QByteArray::number(error) +
                 ',' + QByteArray::number(berMissed_) + "\r\n";
    }
    if (measuring_) {
        for (uint32_t reading : sqlReadings_) {
            bytes += kReplyPrefix + "SQL" + QByteArray::number(reading) + "\r\n";
        }
    }
    return bytes;
}

void RepeaterSimBench::SetValues(const Values& values) {
    std::lock_guard lock(lock_);
    values_ = values;
    // The saved copy is set too, as if the given values had been stored already.
    saved_ = values;
}

RepeaterSimBench::Values RepeaterSimBench::CurrentValues() const {
    std::lock_guard lock(lock_);
    return values_;
}

RepeaterSimBench::Values RepeaterSimBench::SavedValues() const {
    std::lock_guard lock(lock_);
    return saved_;
}

QList<int> RepeaterSimBench::Saves() const {
    std::lock_guard lock(lock_);
    return saves_;
}

void RepeaterSimBench::SetChannel(int channel, const QByteArray& body) {
    std::lock_guard lock(lock_);
    channels_.insert(channel, body);
}

void RepeaterSimBench::SetBerErrors(const QList<uint32_t>& errors, uint32_t total, uint32_t missed) {
    std::lock_guard lock(lock_);
    berErrors_ = errors;
    berTotal_ = total;
    berMissed_ = missed;
    // Starts the reports from the first error again, also in the middle of a running stream.
    berSent_ = 0;
}

void RepeaterSimBench::SetSqlReadings(const QList<uint32_t>& readings) {
    std::lock_guard lock(lock_);
    sqlReadings_ = readings;
}

void RepeaterSimBench::SetStreamInterval(int ms) {
    std::lock_guard lock(lock_);
    // Applies when the next time is worked out; a time already set in nextStream_ stays.
    intervalMs_ = ms;
}

void RepeaterSimBench::SetRawReply(const QByteArray& name, const QByteArray& reply) {
    std::lock_guard lock(lock_);
    // Sent as it is, so the text needs its own prefix and line end.
    raw_.insert(name, reply);
}

void RepeaterSimBench::ClearRawReply(const QByteArray& name) {
    std::lock_guard lock(lock_);
    raw_.remove(name);
}

bool RepeaterSimBench::SetCut(const QByteArray& name, int count) {
    const int all = name == "SQL" ? 64 : 8;
    // Both limits are allowed: 0 leaves only prefix, name and line end, and the full count cuts
    // nothing.
    if (!kCutGroups.contains(name) || count < 0 || count > all) {
        return false;
    }
    std::lock_guard lock(lock_);
    cuts_.insert(name, count);
    return true;
}

bool RepeaterSimBench::SetOrder(const QByteArray& name, const QList<int>& points) {
    // Range and length are checked but not repetition, so an order may name one point twice and
    // leave another out.
    if (!kOrderedGroups.contains(name) || points.size() != 8 ||
        !std::all_of(points.begin(), points.end(), [](int k) { return k >= 0 && k < 8; })) {
        return false;
    }
    std::lock_guard lock(lock_);
    orders_.insert(name, points);
    return true;
}

int RepeaterSimBench::Mode() const {
    std::lock_guard lock(lock_);
    return mode_;
}

bool RepeaterSimBench::Keyed() const {
    std::lock_guard lock(lock_);
    return keyed_;
}

bool RepeaterSimBench::Measuring() const {
    std::lock_guard lock(lock_);
    return measuring_;
}

int RepeaterSimBench::BerReportsSent() const {
    std::lock_guard lock(lock_);
    // Counts from the last SetBerErrors, which sets it back to 0.
    return berSent_;
}
