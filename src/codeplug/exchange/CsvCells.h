#pragma once

#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>

class CTextTable;
class RecordNumbers;

// Reading and writing the cells of the exchange file. The reader is strict: a number cell holds an optional
// sign and decimal digits only, and must lie in the range its field allows; anything else makes the file
// bad, so that nothing is guessed from a damaged cell.
namespace csvcell {

// Cell (row, column) without the CR that ends the last cell of a line; empty when it does not exist. The view
// lasts as long as the table's load.
QStringView CellView(const CTextTable& table, int row, int column);
inline QString Cell(const CTextTable& table, int row, int column) {
    return CellView(table, row, column).toString();
}

// A whole decimal integer in lo..hi.
bool Integer(QStringView cell, int64_t lo, int64_t hi, int64_t& value);

// A frequency cell: MHz as a decimal number up to 1000 ("400.0125"), or Hz as a whole number above 1000 that
// fits 32 bits ("400012500"); the result in MHz.
bool Frequency(QStringView cell, double& mhz);

// A tone cell: pairs of hexadecimal digits, at most 12 digits, each pair one byte from the first on; the
// number of bytes read goes to count.
bool ToneBytes(QStringView cell, uint8_t* bytes, size_t capacity, size_t& count);

// A row of the table as the section readers see it: its cells by column, checked as they are read. Every
// failed check sets Bad(); the values read by a failed check are 0.
class Row {
public:
    Row(const CTextTable& table, int row);

    bool Exists() const;
    bool Bad() const { return m_bad; }
    void MarkBad() { m_bad = true; }

    QString Text(int column) const { return Cell(m_table, m_row, column); }
    QStringView View(int column) const { return CellView(m_table, m_row, column); }
    int64_t Int(int column, int64_t lo, int64_t hi);
    uint8_t Byte(int column) { return static_cast<uint8_t>(Int(column, 0, 0xFF)); }
    uint16_t Word(int column) { return static_cast<uint16_t>(Int(column, 0, 0xFFFF)); }
    // 1 when the cell's integer is not 0.
    uint8_t Flag(int column) { return Int(column, INT32_MIN, INT32_MAX) != 0 ? 1 : 0; }
    double Frequency(int column);
    // A record number that numbers takes (RecordNumbers::Take): 1..its count, and not taken by an earlier row
    // of the table unless the table lets a later row replace an earlier one. A cell that holds no number, or
    // a number numbers does not take, is refused there (RecordNumbers::Refusal) and makes the row bad; a row
    // that is bad already, or missing, reads no number.
    int64_t Number(int column, RecordNumbers& numbers);

private:
    const CTextTable& m_table;
    int m_row;
    bool m_bad = false;
};

// ---- Writing: every cell is followed by a TAB ----
// A text cell: a TAB or line break inside the text (a name may hold one) would split the cell or the line
// when the file is read back, so each becomes a blank.
inline void Put(QString& line, const QString& text) {
    for (const QChar c : text) {
        line += c == u'\t' || c == u'\r' || c == u'\n' ? QChar(u' ') : c;
    }
    line += u'\t';
}
inline void Put(QString& line, long long value) {
    line += QString::number(value);
    line += u'\t';
}
inline const QString kLineEnd = QStringLiteral("\r\n");

} // namespace csvcell
