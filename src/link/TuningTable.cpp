/*
 * Holds a radio's tuning table as one byte image, a header followed by little-endian 16-bit words,
 * and converts it to and from cell text, radio message bodies and file bytes. Cells are reached by
 * a 1-based row and a 0-based value index, which a fixed layout turns into a word position; the
 * row also decides how the number is stored and limited. Words of 0xFFFF stand for erased data.
 * Replies and files replace only the bytes after the header, and a request builds its header
 * afresh in a copy.
 */
#include "link/TuningTable.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// First word and number of values of each row. Rows 17 and 18 hold one 32-bit value each, which is
// why they start two words apart (100, 102, then 104).
constexpr CTuningTable::Row kRows[CTuningTable::kMainRows] = {
    {0, 1},   {1, 8},   {9, 8},   {17, 8},  {25, 1},  {26, 8},  {34, 8},  {42, 8},
    {50, 1},  {51, 1},  {52, 8},  {60, 8},  {68, 8},  {76, 8},  {84, 8},  {92, 8},
    {100, 1}, {102, 1}, {104, 1}, {105, 1}, {266, 8}, {274, 8}, {282, 8}, {290, 8},
};

// How a main row's values are stored and clamped.
enum class Kind { Plain, Shifted, Signed, Long };
// Shifted rows keep a 12-bit number in the upper bits of the word: 2048 is stored as 0x8000. Long
// rows take two words.
Kind KindOf(int row) {
    if (row >= 2 && row <= 4) {
        return Kind::Shifted;
    }
    if (row == 8 || row == 12) {
        return Kind::Signed;
    }
    if (row == 17 || row == 18) {
        return Kind::Long;
    }
    return Kind::Plain;
}

// The unsigned upper limit of a row; 0 for none.
uint32_t LimitOf(int row) {
    if ((row >= 1 && row <= 4) || row == 11) {
        return 4095;
    }
    if ((row >= 13 && row <= 16) || (row >= 21 && row <= 24)) {
        return 512;
    }
    if (row == 17 || row == 18) {
        return 131071;
    }
    return 0;
}

} // namespace

CTuningTable::Row CTuningTable::RowOf(int row) {
    return row >= 1 && row <= kMainRows ? kRows[row - 1] : Row{0, 0};
}

// Splits n into groups of eight: 20 points give 3 groups with 4 in the last. A remainder of 0
// means that the last group is full.
bool CTuningTable::PointsOf(int n, Points& points) {
    if (n < 1 || n > kMaxPoints) {
        return false;
    }
    points = {n, (n + 7) / 8, n % 8};
    return true;
}

// Reads leading digits and ignores what follows, so "12a" gives 12 and text without digits gives
// 0.
int64_t CTuningTable::ParseInteger(const QString& text) {
    int i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t'))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    int64_t value = 0;
    for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i) {
        // Capping at every digit keeps the 64-bit value from overflowing, however long the text
        // is.
        value = std::min<int64_t>(value * 10 + (text[i].unicode() - '0'), INT32_MAX);
    }
    return negative ? -value : value;
}

QString CTuningTable::NormalizeCell(const QString& text, int row) {
    if (row < 1 || row > kMainRows) {
        return text;
    }
    // A negative number wraps to a large unsigned one, so in a row with an upper limit "-1"
    // becomes that limit.
    const auto number = static_cast<uint32_t>(ParseInteger(text));
    if (row == 8) {
        // Only the low 16 bits count, read as signed: 65535 becomes -1, and 9 is then clamped to
        // 5.
        const int v = static_cast<int16_t>(number & 0xFFFF);
        return QString::number(std::clamp(v, -5, 5));
    }
    if (row == 12) {
        return QString::number(static_cast<int16_t>(number & 0xFFFF));
    }
    const uint32_t limit = LimitOf(row);
    if (limit == 0) {
        return text;
    }
    return QString::number(std::min(number, limit));
}

CTuningTable::CTuningTable() {
    m_bytes.fill(0xFF);
}

uint16_t CTuningTable::Word(int word) const {
    const size_t at = kHeaderBytes + 2 * static_cast<size_t>(word);
    return static_cast<uint16_t>(m_bytes[at] | (m_bytes[at + 1] << 8));
}

void CTuningTable::SetWord(int word, uint16_t value) {
    const size_t at = kHeaderBytes + 2 * static_cast<size_t>(word);
    m_bytes[at] = static_cast<uint8_t>(value);
    m_bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

// The low word comes first: 65536 is stored as word 0, then word 1.
uint32_t CTuningTable::Long(int word) const {
    return Word(word) | (static_cast<uint32_t>(Word(word + 1)) << 16);
}

void CTuningTable::SetLong(int word, uint32_t value) {
    SetWord(word, static_cast<uint16_t>(value));
    SetWord(word + 1, static_cast<uint16_t>(value >> 16));
}

// An unknown row has no values, so it gives empty text like an index out of range. Stored numbers
// pass through NormalizeCell, so the text can differ from the raw word when that is beyond the
// row's limit.
QString CTuningTable::CellText(int row, int value) const {
    const Row r = RowOf(row);
    if (value < 0 || value >= r.values) {
        return {};
    }
    const uint16_t word = Word(r.firstWord + value);
    switch (KindOf(row)) {
    case Kind::Shifted:
        return NormalizeCell(QString::number(word >> 4), row);
    case Kind::Signed:
        return NormalizeCell(QString::number(static_cast<int16_t>(word)), row);
    case Kind::Long:
        return NormalizeCell(QString::number(Long(r.firstWord)), row);
    case Kind::Plain:
        break;
    }
    return NormalizeCell(QString::number(word), row);
}

// Stores the parsed number without NormalizeCell's limits, so the text should be normalized first:
// in a shifted row 4095 becomes 0xFFF0, but 4096 loses its top bit and is stored as 0.
void CTuningTable::SetCell(int row, int value, const QString& text) {
    const Row r = RowOf(row);
    if (value < 0 || value >= r.values) {
        return;
    }
    const auto number = static_cast<uint32_t>(ParseInteger(text));
    switch (KindOf(row)) {
    case Kind::Shifted:
        SetWord(r.firstWord + value, static_cast<uint16_t>(number << 4));
        return;
    case Kind::Long:
        SetLong(r.firstWord, number);
        return;
    case Kind::Signed:
    case Kind::Plain:
        break;
    }
    SetWord(r.firstWord + value, static_cast<uint16_t>(number));
}

void CTuningTable::Erase() {
    std::fill(m_bytes.begin() + kHeaderBytes, m_bytes.end(), 0xFF);
}

// Word ranges are inclusive. Words 100 to 103 are left out because the two long values fill them
// below, and words after 297 stay erased.
void CTuningTable::Initialize() {
    Erase();
    const struct {
        int first;
        int last;
        uint16_t value;
    } fills[] = {
        {0, 0, 2048}, {1, 41, 0x8000}, {42, 49, 0},        {50, 51, 0x8000}, {52, 59, 2048},
        {60, 67, 0},  {68, 99, 60},    {104, 265, 0x8000}, {266, 297, 60},
    };
    for (const auto& f : fills) {
        for (int w = f.first; w <= f.last; ++w) {
            SetWord(w, f.value);
        }
    }
    SetLong(100, 65536);
    SetLong(102, 65536);
}

// Only the first receive frequency is looked at; all bits set means that none were stored.
bool CTuningTable::HasTestFrequencies() const {
    return Long(kTestRx) != 0xFFFFFFFFu;
}

uint32_t CTuningTable::RoundedHz(double mhz) {
    const double hz = mhz * 1e6;
    // Written this way round so that NaN also gives 0.
    if (!(hz > 0)) {
        return 0;
    }
    // The conversion drops fractions of a hertz; rounding to 10 Hz then makes up for a product
    // just below the exact value, such as 154984999 becoming 154985000.
    const auto whole = static_cast<uint32_t>(std::min(hz, 4294967295.0));
    return static_cast<uint32_t>(static_cast<uint64_t>(whole / 10.0 + 0.5) * 10);
}

// Each frequency takes two words, hence the step of 2 * i; i must be 0 to 7, as it is not checked
// here.
void CTuningTable::SetTestFrequency(int i, double rxMhz, double txMhz) {
    SetLong(kTestRx + 2 * i, RoundedHz(rxMhz));
    SetLong(kTestTx + 2 * i, RoundedHz(txMhz));
}

// Returns the first frequency outside in Hz, taking each point's receive value before its transmit
// value, or 0 when there is none. Both limits are inclusive, and unused (0) or erased entries are
// skipped.
uint32_t CTuningTable::TestFrequencyOutside(int lowMhz, int highMhz) const {
    if (!HasTestFrequencies()) {
        return 0;
    }
    const uint64_t low = static_cast<uint64_t>(std::max(lowMhz, 0)) * 1000000u;
    const uint64_t high = static_cast<uint64_t>(std::max(highMhz, 0)) * 1000000u;
    for (int i = 0; i < 8; ++i) {
        for (int first : {kTestRx, kTestTx}) {
            const uint32_t hz = Long(first + 2 * i);
            if (hz != 0 && hz != 0xFFFFFFFFu && (hz < low || hz > high)) {
                return hz;
            }
        }
    }
    return 0;
}

// The header is cleared in the copy only, then given the value size and the whole size, low byte
// first.
QByteArray CTuningTable::Request() const {
    QByteArray out(reinterpret_cast<const char*>(m_bytes.data()), kTableBytes);
    std::memset(out.data(), 0, kHeaderBytes);
    out[4] = static_cast<char>(kValueBytes & 0xFF);
    out[5] = static_cast<char>(kValueBytes >> 8);
    out[24] = static_cast<char>(kTableBytes & 0xFF);
    out[25] = static_cast<char>(kTableBytes >> 8);
    return out;
}

// A short body is refused before anything changes; the reply's own header is not copied.
bool CTuningTable::TakeReply(const QByteArray& body) {
    if (body.size() < kTableBytes) {
        return false;
    }
    std::memcpy(m_bytes.data() + kHeaderBytes, body.constData() + kHeaderBytes, kValueBytes);
    return true;
}

// A file is the point count, low byte first, then the values. One that holds fewer values than the
// table leaves the rest of the table as it was; valueBytes reports the size so that FileBytes can
// write the same length again.
bool CTuningTable::LoadFile(const QByteArray& file, int& n, int& valueBytes) {
    if (file.size() < kMinFileBytes || file.size() > kMaxFileBytes) {
        return false;
    }
    const int count = static_cast<uint8_t>(file[0]) | (static_cast<uint8_t>(file[1]) << 8);
    Points points;
    if (!PointsOf(count, points)) {
        return false;
    }
    std::memcpy(m_bytes.data() + kHeaderBytes, file.constData() + 2, static_cast<size_t>(file.size() - 2));
    n = count;
    valueBytes = static_cast<int>(file.size()) - 2;
    return true;
}

QByteArray CTuningTable::FileBytes(int n, int valueBytes) const {
    valueBytes = std::clamp(valueBytes, 0, kValueBytes);
    QByteArray out(2 + valueBytes, '\0');
    out[0] = static_cast<char>(n & 0xFF);
    out[1] = static_cast<char>((n >> 8) & 0xFF);
    std::memcpy(out.data() + 2, m_bytes.data() + kHeaderBytes, static_cast<size_t>(valueBytes));
    return out;
}
