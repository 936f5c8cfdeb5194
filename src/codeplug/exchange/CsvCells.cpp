/*
 * Turns the cell text of an exchange table into integers, frequencies and tone bytes. The free
 * functions each parse one cell and return false when it does not fit. Row applies them to one
 * line and keeps any failure in m_bad, which is never cleared, so a section reader can read a
 * whole line and check Bad() once at the end. Record numbers also go through a RecordNumbers
 * object passed in by the caller, which decides whether to take them.
 */
#include "codeplug/exchange/CsvCells.h"
#include "codeplug/RecordNumbers.h"

#include "common/StdConvert.h"
#include "common/TextTable.h"

namespace csvcell {
namespace {

bool IsDigit(QChar c) {
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

} // namespace

QStringView CellView(const CTextTable& table, int row, int column) {
    QStringView text = table.CellView(row, column);
    if (text.endsWith(u'\r')) {
        text.chop(1);
    }
    return text;
}

bool Integer(QStringView cell, int64_t lo, int64_t hi, int64_t& value) {
    value = 0;
    qsizetype i = 0;
    bool negative = false;
    if (i < cell.size() && (cell[i] == u'+' || cell[i] == u'-')) {
        negative = cell[i] == u'-';
        ++i;
    }
    if (i == cell.size()) {
        return false;
    }
    int64_t magnitude = 0;
    for (; i < cell.size(); ++i) {
        if (!IsDigit(cell[i])) {
            return false;
        }
        // The cap below keeps this from overflowing: the magnitude is at most 2^40 before each
        // step, and ten times that plus 9 still fits 64 bits.
        magnitude = magnitude * 10 + (cell[i].unicode() - u'0');
        if (magnitude > (int64_t{1} << 40)) {
            return false; // far beyond every field
        }
    }
    const int64_t v = negative ? -magnitude : magnitude;
    if (v < lo || v > hi) {
        return false;
    }
    value = v;
    return true;
}

bool Frequency(QStringView cell, double& mhz) {
    mhz = 0.0;
    // Digits, then at most one '.' with digits behind it.
    const qsizetype dot = cell.indexOf(u'.');
    const QStringView whole = dot < 0 ? cell : cell.left(dot);
    const QStringView fraction = dot < 0 ? QStringView() : cell.mid(dot + 1);
    // Ten digits hold the largest 32-bit count of Hz, 4294967295. Cells such as "400." and ".5"
    // are refused.
    if (whole.isEmpty() || (dot >= 0 && fraction.isEmpty()) || whole.size() > 10 || fraction.size() > 9) {
        return false;
    }
    for (QChar c : whole) {
        if (!IsDigit(c)) {
            return false;
        }
    }
    for (QChar c : fraction) {
        if (!IsDigit(c)) {
            return false;
        }
    }
    const double v = cell.toDouble();
    // A cell of "1000" is still MHz, while "1001" is 1001 Hz; "1000.5" is refused below, as a
    // count of Hz has no fraction.
    if (v <= 1000.0) {
        mhz = v;
        return true;
    }
    // Above 1000 the cell is a count of Hz.
    int64_t hz = 0;
    if (dot >= 0 || !Integer(cell, 0, UINT32_MAX, hz)) {
        return false;
    }
    mhz = static_cast<double>(hz) / 1000000.0;
    return true;
}

bool ToneBytes(QStringView cell, uint8_t* bytes, size_t capacity, size_t& count) {
    count = 0;
    if (cell.isEmpty() || cell.size() % 2 != 0 || static_cast<size_t>(cell.size()) / 2 > capacity) {
        return false;
    }
    for (qsizetype i = 0; i < cell.size(); i += 2) {
        const int hi = StdConvert::HexDigitValue(cell[i]);
        const int lo = StdConvert::HexDigitValue(cell[i + 1]);
        if (hi < 0 || lo < 0) {
            // Bytes before the faulty pair are already in the buffer, so only a true result makes
            // its content usable.
            count = 0;
            return false;
        }
        bytes[count++] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return true;
}

// Only a reference to the table is kept, so the table has to outlive the row.
Row::Row(const CTextTable& table, int row) : m_table(table), m_row(row) {}

bool Row::Exists() const {
    return m_table.HasRow(m_row);
}

int64_t Row::Int(int column, int64_t lo, int64_t hi) {
    int64_t value = 0;
    if (!Integer(View(column), lo, hi, value)) {
        m_bad = true;
        return 0;
    }
    return value;
}

double Row::Frequency(int column) {
    double mhz = 0.0;
    // The namespace is spelled out because the member function of the same name hides the free
    // one.
    if (!csvcell::Frequency(View(column), mhz)) {
        m_bad = true;
        return 0.0;
    }
    return mhz;
}

int64_t Row::Number(int column, RecordNumbers& numbers) {
    if (m_bad || !Exists()) {
        m_bad = true; // a line the section's count promises but the file does not hold names no number
        return 0;
    }
    int64_t number = 0;
    // The range is left open here so that a number such as 0 or 5000 reaches Take and is judged
    // there.
    if (!Integer(View(column), INT64_MIN, INT64_MAX, number)) {
        numbers.RefuseNotANumber(Text(column));
        m_bad = true;
    } else if (!numbers.Take(number)) {
        m_bad = true;
    }
    return m_bad ? 0 : number;
}

} // namespace csvcell
