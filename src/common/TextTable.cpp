#include "common/TextTable.h"

#include "platform/RegularFile.h"

#include <QFile>

namespace {

// The UTF-16LE text after the first two bytes; an odd last byte is ignored.
QString TextAfterMark(const QByteArray& bytes) {
    const qsizetype units = (bytes.size() - 2) / 2;
    QString text(units, Qt::Uninitialized);
    for (qsizetype i = 0; i < units; ++i) {
        const auto lo = static_cast<uchar>(bytes[2 + 2 * i]);
        const auto hi = static_cast<uchar>(bytes[3 + 2 * i]);
        text[i] = QChar(static_cast<char16_t>(lo | (hi << 8)));
    }
    return text;
}

} // namespace

bool CTextTable::LoadFile(const QString& path) {
    const std::optional<QByteArray> read = RegularFile::ReadAll(path, kMaxFileBytes);
    if (!read) {
        return false;
    }
    const QByteArray& bytes = *read;
    if (bytes.size() <= 2) {
        m_strFileName.clear();
        return false;
    }
    // The first two bytes are taken as the byte-order mark, whatever they hold.
    const QString text = TextAfterMark(bytes);
    if (text.isEmpty()) {
        m_strFileName.clear();
        return false;
    }

    TakeText(text, false, path);
    return true;
}

CTextTable::MarkedLoad CTextTable::LoadMarkedFile(const QString& path) {
    const std::optional<QByteArray> read = RegularFile::ReadAll(path, kMaxFileBytes);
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
    TakeText(TextAfterMark(bytes), true, path);
    return MarkedLoad::Loaded;
}

void CTextTable::TakeText(const QString& whole, bool crEndsLine, const QString& path) {
    QString text = whole;
    if (crEndsLine) {
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(u'\r', u'\n');
    }
    std::map<int, std::map<int, QString>> rows;
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QStringView line = lines[i];
        if (line.isEmpty()) {
            continue; // an empty line keeps its number but gives no row
        }
        // CR LF ends a line as LF does: the CR is no text of its last cell. A line of a CR alone is still a
        // row, without cells.
        if (line.endsWith(u'\r')) {
            line.chop(1);
        }
        QStringList cells;
        SplitLine(line.toString(), cells, u'\t');
        auto& row = rows[static_cast<int>(i + 1)];
        for (qsizetype c = 0; c < cells.size(); ++c) {
            row[static_cast<int>(c + 1)] = cells[c];
        }
    }
    m_rows = std::move(rows);
    m_strFileName = path;
}

QString CTextTable::GetCell(int row, int column) const {
    const auto r = m_rows.find(row);
    if (r == m_rows.end()) {
        return {};
    }
    const auto c = r->second.find(column);
    return c == r->second.end() ? QString() : c->second;
}

int CTextTable::CellCount(int row) const {
    const auto r = m_rows.find(row);
    return r == m_rows.end() ? 0 : static_cast<int>(r->second.size());
}

int CTextTable::SplitLine(const QString& line, QStringList& cells, QChar delimiter) {
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = line.indexOf(delimiter, start);
        if (end < 0) {
            if (start < line.size()) {
                cells.append(line.mid(start));
            }
            break;
        }
        cells.append(line.mid(start, end - start));
        start = end + 1;
    }
    return static_cast<int>(cells.size());
}

void CTextTable::Clear() {
    m_rows.clear();
}
