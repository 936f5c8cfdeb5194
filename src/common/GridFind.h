#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <set>
#include <vector>

// The matching rules of the list views' search: which records a grid or a result list shows for the texts of
// the search edits. The views' search widget (CGridFind) reads its edits and fills its grid or list boxes
// from these results; nothing here knows of widgets or of the codeplug.
namespace GridFind {

// The text of one cell: (record position, column).
using CellCallback = std::function<QString(int position, int column)>;
// The same for a record of a kind (1, 2, 3).
using KindCellCallback = std::function<QString(int kind, int position, int column)>;

// A search text: blanks removed at both ends, lower case.
QString NormalizeSearchText(const QString& text);
QStringList NormalizeSearchTexts(const QStringList& texts);
// Whether a cell contains a normalized search text (any cell matches an empty one).
bool CellMatches(const QString& cell, const QString& search);

// The record number that a number text designates: 1 .. recordCount, or 0 for an empty or out-of-range
// text (a free position).
int RecordNumber(const QString& numberText, int recordCount);

// Grid mode: the number text of a position is its last data column (columnCount - 2, where columnCount counts
// the grid's row-number column 0). Every position whose number designates a record matching every search
// text (search text j for data column j) gives one row, in position order; the row holds the record's data
// cells as the callback gave them.
struct GridRow {
    int record = 0; // 1-based
    QStringList cells;
};
std::vector<GridRow> FilterGrid(int recordCount, int columnCount, const CellCallback& cell,
                                const QStringList& searchTexts);

// List mode: column 0 is the name, column 1 the number text. Records already chosen (by item data) are left
// out. Each item is the name with its item data.
struct ListItem {
    QString name;
    int itemData = 0;
};
std::vector<ListItem> FilterList(int recordCount, const CellCallback& cell, const QString& searchText,
                                 const std::set<int>& chosenItemData);

// Kind-list mode: kind 1, then kind 2 only for the radio sub-types 0x12 and 0x14; the item data of record n
// of kind k is n + 0x2000 * (k - 1). Kind 3 is never searched.
inline constexpr int kKindItemDataStep = 0x2000;
std::vector<ListItem> FilterKindList(const int (&kindCounts)[3], int radioSubType,
                                     const KindCellCallback& cell, const QString& searchText,
                                     const std::set<int>& chosenItemData);

// In-place mode: the indexes (0-based, into rows) of the rows to remove, cell j + 1 of a row being tested
// against search text j.
std::vector<int> RowsToRemove(const std::vector<QStringList>& rows, const QStringList& searchTexts);

// Layout of the search edits above a grid whose column widths are in twips.
int ColumnLeft(const std::vector<int>& columnWidthsTwips, int column); // pixels from the grid's left edge
struct EditExtent {
    int left = 0;
    int right = 0; // right < left + 1 shows nothing
};
EditExtent SearchEditExtent(int columnLeft, int columnWidthTwips);

} // namespace GridFind
