/*
 * Filters records for the list views through cell callbacks. Search texts are normalized once per
 * call, then each position is turned into a record number and that record's cells are tested. The
 * grid and list filters build new results, the in-place one reports row indexes, and the last two
 * functions place the search edits. No state is kept between calls.
 */
#include "common/GridFind.h"

#include "common/StdConvert.h"

#include <algorithm>

namespace GridFind {

QString NormalizeSearchText(const QString& text) {
    return text.trimmed().toLower();
}

QStringList NormalizeSearchTexts(const QStringList& texts) {
    QStringList out;
    out.reserve(texts.size());
    for (const QString& t : texts) {
        out.append(NormalizeSearchText(t));
    }
    return out;
}

// The search text must already be normalized: only the cell is lowered here, so an upper-case
// search letter would find no match.
bool CellMatches(const QString& cell, const QString& search) {
    return search.isEmpty() || cell.toLower().contains(search);
}

int RecordNumber(const QString& numberText, int recordCount) {
    if (numberText.isEmpty()) {
        return 0;
    }
    const int32_t n = StdConvert::TextToLong(numberText);
    return n >= 1 && n <= recordCount ? n : 0;
}

std::vector<GridRow> FilterGrid(int recordCount, int columnCount, const CellCallback& cell,
                                const QStringList& searchTexts) {
    std::vector<GridRow> rows;
    const int dataColumns = columnCount - 1;
    if (!cell || dataColumns < 1) {
        return rows;
    }
    const QStringList search = NormalizeSearchTexts(searchTexts);
    for (int p = 0; p < recordCount; ++p) {
        // Position p only yields a number; the cells then come from position n - 1. Two positions
        // naming the same record give two rows.
        const int n = RecordNumber(cell(p, dataColumns - 1), recordCount);
        if (n == 0) {
            continue;
        }
        GridRow row{n, {}};
        bool matched = true;
        for (int j = 0; j < dataColumns; ++j) {
            QString text = cell(n - 1, j);
            // A column without a search text gets an empty one from value(), which matches.
            if (!CellMatches(text, search.value(j))) {
                matched = false; // later columns are not asked
                break;
            }
            row.cells.append(std::move(text));
        }
        if (matched) {
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

namespace {

void AppendMatches(std::vector<ListItem>& items, int count, const CellCallback& cell, const QString& search,
                   const std::set<int>& chosen, int itemDataBase) {
    for (int p = 0; p < count; ++p) {
        const int n = RecordNumber(cell(p, 1), count);
        if (n == 0) {
            continue;
        }
        QString name = cell(n - 1, 0);
        if (!CellMatches(name, search)) {
            continue;
        }
        // The chosen set holds item data, not record numbers, so the base is added before the
        // lookup.
        const int itemData = n + itemDataBase;
        if (chosen.contains(itemData)) {
            continue;
        }
        items.push_back({std::move(name), itemData});
    }
}

} // namespace

std::vector<ListItem> FilterList(int recordCount, const CellCallback& cell, const QString& searchText,
                                 const std::set<int>& chosenItemData) {
    std::vector<ListItem> items;
    if (cell) {
        AppendMatches(items, recordCount, cell, NormalizeSearchText(searchText), chosenItemData, 0);
    }
    return items;
}

std::vector<ListItem> FilterKindList(const int (&kindCounts)[3], int radioSubType,
                                     const KindCellCallback& cell, const QString& searchText,
                                     const std::set<int>& chosenItemData) {
    std::vector<ListItem> items;
    if (!cell) {
        return items;
    }
    const QString search = NormalizeSearchText(searchText);
    const int kinds = radioSubType == 0x12 || radioSubType == 0x14 ? 2 : 1;
    for (int kind = 1; kind <= kinds; ++kind) {
        const CellCallback ofKind = [&cell, kind](int p, int column) { return cell(kind, p, column); };
        // Record 5 of kind 2 gets 5 + 0x2000 = 0x2005. Item data stay distinct only while kind 1
        // has at most 0x2000 records.
        AppendMatches(items, kindCounts[kind - 1], ofKind, search, chosenItemData,
                      kKindItemDataStep * (kind - 1));
    }
    return items;
}

std::vector<int> RowsToRemove(const std::vector<QStringList>& rows, const QStringList& searchTexts) {
    const QStringList search = NormalizeSearchTexts(searchTexts);
    std::vector<int> remove;
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        for (qsizetype j = 0; j < search.size(); ++j) {
            // A missing cell reads as empty and fails a non-empty search text. The first miss ends
            // the row, so each index is listed once, in ascending order; removing from the back
            // keeps the remaining indexes valid.
            if (!CellMatches(rows[static_cast<size_t>(r)].value(j + 1), search[j])) {
                remove.push_back(r);
                break;
            }
        }
    }
    return remove;
}

int ColumnLeft(const std::vector<int>& columnWidthsTwips, int column) {
    long long twips = 0;
    for (int k = 0; k < column && k < static_cast<int>(columnWidthsTwips.size()); ++k) {
        twips += columnWidthsTwips[static_cast<size_t>(k)];
    }
    // The sum is divided once, so fractions are not lost per column: two columns of 1500 twips
    // give 201, not 100 + 100.
    return static_cast<int>(static_cast<double>(twips) / 14.919355);
}

EditExtent SearchEditExtent(int columnLeft, int columnWidthTwips) {
    int width = static_cast<int>(static_cast<double>(columnWidthTwips) / 14.936575);
    // Narrow columns get width 0, and the margin of at least 1 then puts right below left. 3000
    // twips give width 200 and margin 2, so the edit runs from columnLeft + 2 to columnLeft + 198.
    if (width <= 25) {
        width = 0;
    }
    const int margin = std::clamp(static_cast<int>(width * 0.01), 1, 5);
    return {columnLeft + margin, columnLeft + width - margin};
}

} // namespace GridFind
