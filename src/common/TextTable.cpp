#include "common/TextTable.h"

#include "platform/RegularFile.h"

#include <QtEndian>

#include <algorithm>

namespace {

// The UTF-16LE text after the first two bytes; an odd last byte is ignored.
QString TextAfterMark(const QByteArray& bytes) {
    const qsizetype units = (bytes.size() - 2) / 2;
    QString text(units, Qt::Uninitialized);
    qFromLittleEndian<quint16>(bytes.constData() + 2, units, text.data());
    return text;
}

// Calls cell(start, length) for each cell of the line: every delimiter ends a cell, and the text after the
// last one is a cell when it is not empty.
template <class CellFound>
void ForEachCell(QStringView line, QChar delimiter, CellFound cell) {
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = line.indexOf(delimiter, start);
        if (end < 0) {
            if (start < line.size()) {
                cell(start, line.size() - start);
            }
            return;
        }
        cell(start, end - start);
        start = end + 1;
    }
}

} // namespace

bool CTextTable::LoadFile(const QString& path) {
    std::optional<QByteArray> read = RegularFile::ReadAll(path, kMaxFileBytes);
    if (!read) {
        return false;
    }
    if (read->size() < 4) { // the mark and not one whole code unit
        m_strFileName.clear();
        return false;
    }
    // The first two bytes are taken as the byte-order mark, whatever they hold.
    QString text = TextAfterMark(*read);
    read.reset();
    TakeText(std::move(text), false, path);
    return true;
}

CTextTable::MarkedLoad CTextTable::LoadMarkedFile(const QString& path) {
    std::optional<QByteArray> read = RegularFile::ReadAll(path, kMaxFileBytes);
    if (!read) {
        return MarkedLoad::CannotRead;
    }
    const QByteArray& bytes = *read;
    if (bytes.isEmpty()) {
        return MarkedLoad::CannotRead;
    }
    if (bytes.size() < 2 || static_cast<uchar>(bytes[0]) != 0xFF || static_cast<uchar>(bytes[1]) != 0xFE ||
        bytes.size() % 2 != 0) {
        return MarkedLoad::NotUtf16Le;
    }
    if (bytes.size() == 2) {
        return MarkedLoad::CannotRead;
    }
    QString text = TextAfterMark(bytes);
    read.reset();
    TakeText(std::move(text), true, path);
    return MarkedLoad::Loaded;
}

void CTextTable::TakeText(QString text, bool crEndsLine, const QString& path) {
    std::vector<Row> rows;
    std::vector<Cell> cells;
    const QStringView all(text);
    const qsizetype size = all.size();
    int line = 0;
    for (qsizetype start = 0; start <= size;) {
        ++line;
        // The line runs to its line end: LF, or with crEndsLine a CR (CR LF counting as one end).
        qsizetype end = start;
        while (end < size && all[end] != u'\n' && !(crEndsLine && all[end] == u'\r')) {
            ++end;
        }
        qsizetype next = end + 1;
        if (crEndsLine && end + 1 < size && all[end] == u'\r' && all[end + 1] == u'\n') {
            ++next;
        }
        QStringView body = all.sliced(start, end - start);
        start = next;
        if (body.isEmpty()) {
            continue; // an empty line keeps its number but gives no row
        }
        // CR LF ends a line as LF does: the CR is no text of its last cell. A line of a CR alone is still a
        // row, without cells.
        if (body.endsWith(u'\r')) {
            body.chop(1);
        }
        const auto first = static_cast<uint32_t>(cells.size());
        const qsizetype offset = body.data() - all.data();
        ForEachCell(body, u'\t', [&](qsizetype at, qsizetype length) {
            cells.push_back({static_cast<uint32_t>(offset + at), static_cast<uint32_t>(length)});
        });
        rows.push_back({line, first, static_cast<uint32_t>(cells.size()) - first});
    }
    m_text = std::move(text);
    m_rows = std::move(rows);
    m_cells = std::move(cells);
    m_strFileName = path;
}

const CTextTable::Row* CTextTable::FindRow(int row) const {
    const auto found = std::lower_bound(m_rows.begin(), m_rows.end(), row,
                                        [](const Row& r, int line) { return r.line < line; });
    return found != m_rows.end() && found->line == row ? &*found : nullptr;
}

QStringView CTextTable::CellView(int row, int column) const {
    const Row* r = FindRow(row);
    if (r == nullptr || column < 1 || static_cast<uint32_t>(column) > r->cells) {
        return {};
    }
    const Cell& c = m_cells[r->firstCell + static_cast<uint32_t>(column - 1)];
    return QStringView(m_text).sliced(c.start, c.length);
}

int CTextTable::CellCount(int row) const {
    const Row* r = FindRow(row);
    return r == nullptr ? 0 : static_cast<int>(r->cells);
}

int CTextTable::SplitLine(const QString& line, QStringList& cells, QChar delimiter) {
    ForEachCell(line, delimiter, [&](qsizetype at, qsizetype length) { cells.append(line.mid(at, length)); });
    return static_cast<int>(cells.size());
}

void CTextTable::Clear() {
    m_rows.clear();
    m_cells.clear();
    m_text.clear();
}
