#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <vector>

// A table read from a UTF-16LE text file: lines are rows (ended by LF or CR LF), TAB characters end cells.
// Rows and columns count from 1. The table keeps the file's text once and finds its cells by position in it.
class CTextTable {
public:
    // Far above any table file; a larger file is not read.
    static constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

    // True when the file was read and held at least one line. A successful load replaces every row of an
    // earlier load; a failed load leaves the rows as they were.
    bool LoadFile(const QString& path);
    enum class MarkedLoad { Loaded, CannotRead, NotUtf16Le };
    // As LoadFile, for a file that must be UTF-16LE text starting with its byte-order mark (FF FE) and of an
    // even length: any other (UTF-8, UTF-16BE, a text without the mark) is refused and the rows kept. LF, CR
    // LF and a lone CR each end a line, so that a text with old-style line ends is not read as one line. An
    // empty text is CannotRead.
    MarkedLoad LoadMarkedFile(const QString& path);
    QString GetCell(int row, int column) const { return CellView(row, column).toString(); }
    // The cell's text in the table, valid until the next load or Clear; empty when the cell does not exist.
    QStringView CellView(int row, int column) const;
    // Appends the line's cells to cells and returns the number of cells the list then holds. Every delimiter
    // ends a cell, so an empty cell keeps its place; text after the last delimiter is a cell when it is not
    // empty.
    static int SplitLine(const QString& line, QStringList& cells, QChar delimiter);
    void Clear();

    const QString& FileName() const { return m_strFileName; }
    int RowCount() const { return static_cast<int>(m_rows.size()); }
    bool HasRow(int row) const { return FindRow(row) != nullptr; }
    // The number of cells of a row (0 when it does not exist).
    int CellCount(int row) const;

private:
    struct Cell {
        uint32_t start; // in m_text
        uint32_t length;
    };
    struct Row {
        int line; // from 1
        uint32_t firstCell;
        uint32_t cells;
    };

    // Takes the text's rows; a lone CR ends a line when crEndsLine.
    void TakeText(QString text, bool crEndsLine, const QString& path);
    const Row* FindRow(int row) const;

    QString m_strFileName;
    QString m_text;
    std::vector<Row> m_rows; // the lines that are rows, by line number
    std::vector<Cell> m_cells;
};
