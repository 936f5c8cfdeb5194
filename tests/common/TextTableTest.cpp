/*
 * Checks how CTextTable turns tab-separated UTF-16 text into rows and cells. Each loading test
 * writes small files into a temporary folder, loads them and asks for rows by line number, so a
 * line that gives no row still uses up its number. LoadFile and LoadMarkedFile are tried apart
 * because they end lines differently: a CR in the middle of a line stays in its cell with the
 * first and ends the line with the second.
 */
#include "common/TextTable.h"

#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <vector>

// A tab closes a cell, so "a\t" gives one cell and "\t" one empty cell; text behind the last tab
// makes a further cell only if there is some. A CR is ordinary text at this level, which is why
// the first case ends in a cell holding just that.
TEST(TextTable, SplitLineKeepsEveryCellInItsColumn) {
    struct Case {
        QString line;
        QStringList cells;
    } cases[] = {
        {"a\tb\t\r", {"a", "b", "\r"}},
        {"a\t\tb", {"a", "", "b"}},
        {"\tb", {"", "b"}},
        {"a\t", {"a"}},
        {"a", {"a"}},
        {"", {}},
        {"\t", {""}},
    };
    for (const Case& c : cases) {
        // The list starts with an entry to show that cells are appended and that the result is the
        // size of the whole list: "a\t\tb" adds 3 cells and returns 4.
        QStringList cells{"kept"};
        EXPECT_EQ(CTextTable::SplitLine(c.line, cells, u'\t'), c.cells.size() + 1);
        EXPECT_EQ(cells.mid(1), c.cells) << c.line.toStdString();
    }
}

TEST(TextTable, LoadsRowsByLineNumber) {
    TempProgramFolder folder;
    const QString path = folder.WriteUtf16("t.csv", "h1\th2\t\r\nx\t\ty\t\r\n\r\n\nlast\tline");
    CTextTable table;
    ASSERT_TRUE(table.LoadFile(path));
    EXPECT_EQ(table.FileName(), path);
    EXPECT_EQ(table.GetCell(1, 2), "h2");
    EXPECT_EQ(table.CellCount(1), 2) << "the CR of CR LF is no cell";
    EXPECT_EQ(table.GetCell(2, 1), "x");
    EXPECT_EQ(table.GetCell(2, 2), "");
    EXPECT_EQ(table.GetCell(2, 3), "y") << "an empty cell does not shift the cells after it";
    EXPECT_TRUE(table.HasRow(3)) << "a line of a CR alone is a row";
    EXPECT_EQ(table.CellCount(3), 0);
    EXPECT_FALSE(table.HasRow(4)) << "an empty line keeps its number but gives no row";
    EXPECT_EQ(table.GetCell(5, 2), "line") << "a last line without LF is read";
    // Rows and cells count from 1, and a number outside the table, whether 0 or too high, reads as
    // an empty text.
    EXPECT_EQ(table.GetCell(0, 1), "");
    EXPECT_EQ(table.GetCell(1, 0), "");
    EXPECT_EQ(table.GetCell(9, 1), "");
}

TEST(TextTable, ReloadReplacesTheRowsOfTheEarlierLoad) {
    TempProgramFolder folder;
    QString ten;
    for (int i = 1; i <= 10; ++i) {
        ten += QString::number(i) + "\t\r\n";
    }
    CTextTable table;
    ASSERT_TRUE(table.LoadFile(folder.WriteUtf16("ten.csv", ten)));
    EXPECT_EQ(table.RowCount(), 10);
    ASSERT_TRUE(table.LoadFile(folder.WriteUtf16("five.csv", "a\r\nb\r\nc\r\nd\r\ne\r\n")));
    EXPECT_EQ(table.RowCount(), 5);
    // Row 6 existed in the first file only, so it would still answer "6" if a load merely
    // overwrote the rows it reads.
    EXPECT_EQ(table.GetCell(6, 1), "");
    EXPECT_EQ(table.GetCell(5, 1), "e");
}

TEST(TextTable, LastCellsAreTheSameWithEitherLineEnd) {
    TempProgramFolder folder;
    for (const QString& end : {QStringLiteral("\n"), QStringLiteral("\r\n")}) {
        CTextTable table;
        ASSERT_TRUE(table.LoadFile(folder.WriteUtf16("t.csv", "1\tHello" + end + "2\tWorld\t" + end + "3" +
                                                                  end + "4\tin\rside" + end)));
        EXPECT_EQ(table.GetCell(1, 2), "Hello");
        EXPECT_EQ(table.GetCell(2, 2), "World");
        EXPECT_EQ(table.CellCount(2), 2);
        EXPECT_EQ(table.GetCell(3, 1), "3");
        EXPECT_EQ(table.GetCell(4, 2), "in\rside") << "only the CR that ends a line goes";
    }
}

TEST(TextTable, FailedLoadsChangeNoRows) {
    TempProgramFolder folder;
    CTextTable table;
    ASSERT_TRUE(table.LoadFile(folder.WriteUtf16("ok.csv", "a\tb\t\r\n")));
    // Both failures keep the rows of ok.csv but treat the name differently: a missing file leaves
    // the earlier name, a file too short clears it. After a failed load the name therefore does
    // not tell whether rows are held.
    EXPECT_FALSE(table.LoadFile(folder.FilePath("missing.csv")));
    EXPECT_EQ(table.FileName(), folder.FilePath("ok.csv"));
    EXPECT_FALSE(table.LoadFile(folder.WriteFile("tiny.csv", QByteArray("\xFF\xFE", 2))));
    EXPECT_EQ(table.FileName(), "") << "a file of two bytes holds no text";
    EXPECT_EQ(table.GetCell(1, 2), "b");
    table.Clear();
    EXPECT_EQ(table.RowCount(), 0);
}

TEST(TextTable, OddLastByteIsIgnored) {
    TempProgramFolder folder;
    CTextTable table;
    // The literal is split after the mark because the a would otherwise be read as a further hex
    // digit of \xFE. The length is given since the text holds zero bytes: 2 for the mark, 8 for
    // four characters, 1 for the lone Z.
    ASSERT_TRUE(table.LoadFile(folder.WriteFile("odd.csv", QByteArray("\xFF\xFE"
                                                                      "a\0\t\0b\0\n\0Z",
                                                                      11))));
    EXPECT_EQ(table.GetCell(1, 2), "b");
    EXPECT_FALSE(table.HasRow(2));
}

TEST(TextTable, MarkedLoadEndsALineAtLfCrLfOrALoneCr) {
    TempProgramFolder folder;
    struct Case {
        const char* name;
        QString text;
        std::vector<int> rows; // the line numbers that are rows
        QString lastCell;      // cell 1 of the last row
    } cases[] = {
        {"LF", "a\nb\n", {1, 2}, "b"},
        {"CR LF", "a\r\nb\r\n", {1, 2}, "b"},
        {"lone CR", "a\rb\r", {1, 2}, "b"},
        {"CR CR LF: a lone CR, then CR LF", "a\r\r\nb", {1, 3}, "b"},
        {"LF CR: two ends", "a\n\rb", {1, 3}, "b"},
        {"no end", "a\tb", {1}, "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes("\xFF\xFE", 2);
        for (const QChar ch : c.text) {
            bytes.append(static_cast<char>(ch.unicode() & 0xFF));
            bytes.append(static_cast<char>(ch.unicode() >> 8));
        }
        CTextTable table;
        ASSERT_EQ(table.LoadMarkedFile(folder.WriteFile("marked.txt", bytes)),
                  CTextTable::MarkedLoad::Loaded);
        std::vector<int> rows;
        // No case has more than three lines, so going up to 5 also catches rows that should not
        // exist.
        for (int line = 1; line <= 5; ++line) {
            if (table.HasRow(line)) {
                rows.push_back(line);
                EXPECT_FALSE(table.GetCell(line, table.CellCount(line)).endsWith(u'\r'));
            }
        }
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(table.GetCell(c.rows.back(), 1), c.lastCell);
        EXPECT_EQ(table.RowCount(), static_cast<int>(c.rows.size()));
    }
}
