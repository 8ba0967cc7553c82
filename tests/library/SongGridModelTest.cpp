/*
 * Exercises the song grid's model: cell storage, engine cells, fills, sorting and what a view is
 * shown. The sorting tests load rows through fill, with a label in column 1 and the value to sort
 * by in column 8, then read the labels back to see the new row order. The model's own calls count
 * rows and columns from one, whereas Qt's index and headerData count from zero, so the two
 * numberings differ by one throughout.
 */
#include "library/SongGridModel.h"

#include "core/Error.h"
#include "library/GridColumns.h"

#include <QDateTime>
#include <QSignalSpy>

#include <cstring>

#include <gtest/gtest.h>

using sv::GridColumns;
using sv::SongGridModel;

namespace {

// Rows whose first cell is a label and whose column 8 holds the given value.
void fill(SongGridModel& m, const std::vector<std::pair<QString, QVariant>>& rows) {
    // Clearing happens inside the fill, so that removing the old rows and adding the new ones
    // reach the views as a single change.
    m.beginFill();
    m.clearRows();
    for (const auto& [label, value] : rows) {
        // Cells can be set only on a row that exists; appendRow returns its number, counted from
        // one.
        const int r = m.appendRow();
        m.setCellValue(r, 1, label);
        m.setCellValue(r, 8, value);
    }
    m.endFill();
}

QStringList labels(const SongGridModel& m) {
    QStringList out;
    for (int r = 1; r <= m.rowTotal(); ++r) out << m.cellValue(r, 1).toString();
    return out;
}

TEST(SongGridModel, RowsAreNumberedFromOneAndKeepWhatWasStored) {
    SongGridModel m;
    EXPECT_EQ(m.appendRow(), 1);
    EXPECT_EQ(m.appendRow(), 2);
    m.setCellValue(2, 1, 42);
    m.setCellValue(2, 12, QDateTime(QDate(2003, 5, 1), QTime(10, 0)));
    m.setCellImage(2, 5, 2);
    EXPECT_EQ(m.cellValue(2, 1), QVariant(42));
    EXPECT_TRUE(m.cellValue(1, 1).isNull());
    EXPECT_EQ(m.cellImage(2, 5), 2);
    // A cell without a picture answers -1, which keeps it apart from picture number 0.
    EXPECT_EQ(m.cellImage(2, 33), -1);
    EXPECT_EQ(m.rowCount(), 2);
    EXPECT_EQ(m.columnCount(), 36);
    // Section 30 counts from zero, so this is the grid's column 31.
    EXPECT_EQ(m.headerData(30, Qt::Horizontal, Qt::DisplayRole).toString(), "PersonalRating");

    // Rows and columns that do not exist raise the grid's index error.
    for (auto [row, col] : {std::pair{0, 1}, {3, 1}, {1, 0}, {1, 37}}) {
        try {
            // With two rows and 36 columns, the pairs try row and column 0 and the first number
            // past each end, 3 and 37. The next line is reached only if no error was thrown.
            m.setCellValue(row, col, 1);
            ADD_FAILURE() << row << "," << col;
        } catch (const sv::Error& e) {
            EXPECT_EQ(e.number(), 35600);
        }
    }
    m.clearRows();
    EXPECT_EQ(m.rowTotal(), 0);
}

TEST(SongGridModel, EngineCellsReadBackAsValues) {
    using T = SongGridModel::RawType;
    SongGridModel m;
    m.appendRow();
    // The braces zero every cell, and those not set below read back as Null, as column 5 shows.
    std::array<SongGridModel::RawCell, 36> cells{};
    // Columns count from one and the array from zero. The length is in bytes, not characters: an
    // accented e in UTF-8 adds two.
    const auto set = [&](int column, T type, const char* text) { cells[column - 1] = {type, text, int(strlen(text))}; };
    set(1, T::Integer, "4294967296");
    set(2, T::Integer, "-12");
    set(3, T::Text, "caf\xc3\xa9 \xe2\x99\xab");
    set(4, T::Text, "");
    set(12, T::Date, "2013-06-08T13:41:00");
    set(13, T::Date, "not a date");
    set(14, T::Real, "2.5");
    m.setRawCells(1, cells);
    // 4294967296 is 2 to the power of 32, one more than 32 bits can hold, so the value must be
    // read as a 64-bit integer.
    EXPECT_EQ(m.cellValue(1, 1), QVariant(qlonglong(4294967296LL)));
    EXPECT_EQ(m.cellValue(1, 2), QVariant(-12));
    EXPECT_EQ(m.cellValue(1, 3).toString(), QString::fromUtf8("caf\xc3\xa9 \xe2\x99\xab"));
    // An empty text from the engine stays a text; it must not turn into Null.
    EXPECT_FALSE(m.cellValue(1, 4).isNull());
    EXPECT_EQ(m.cellValue(1, 4).toString(), "");
    EXPECT_TRUE(m.cellValue(1, 5).isNull());
    const QDateTime d = m.cellValue(1, 12).toDateTime();
    EXPECT_EQ(d.date(), QDate(2013, 6, 8));
    EXPECT_EQ(d.time(), QTime(13, 41));
    // A date cell that cannot be parsed keeps its text instead of becoming an invalid date.
    EXPECT_EQ(m.cellValue(1, 13), QVariant(QString("not a date")));
    EXPECT_DOUBLE_EQ(m.cellValue(1, 14).toDouble(), 2.5);
    // A value written over an engine cell wins; a Null clears it.
    m.setCellValue(1, 3, "edited");
    m.setCellValue(1, 2, QVariant());
    EXPECT_EQ(m.cellValue(1, 3).toString(), "edited");
    EXPECT_TRUE(m.cellValue(1, 2).isNull());
    // Overwriting columns 2 and 3 leaves the other engine cells of the row as they were.
    EXPECT_EQ(m.cellValue(1, 1), QVariant(qlonglong(4294967296LL)));
}

TEST(SongGridModel, AFillTellsTheViewsOnceAtItsEnd) {
    SongGridModel m;
    QSignalSpy reset(&m, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
    m.beginFill();
    for (int i = 0; i < 500; ++i) {
        const int r = m.appendRow();
        for (int c = 1; c <= 36; ++c) m.setCellValue(r, c, c);
        EXPECT_EQ(m.rowCount(), 0);  // a view asking during the fill sees nothing half-made
    }
    EXPECT_EQ(reset.count(), 0);
    // One reset makes the views read everything anew, in place of up to 18000 change signals for
    // 500 rows of 36 cells.
    m.endFill();
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(m.rowCount(), 500);
}

TEST(SongGridModel, TextColumnsSortWithoutRegardToCaseAndKeepTies) {
    SongGridModel m;
    fill(m, {{"a", "beta"}, {"b", "Alpha"}, {"c", "alpha"}, {"d", QVariant()}, {"e", "10"}, {"f", "9"}});
    // Null comes first, and "10" stands before "9" because the texts are compared character by
    // character. "Alpha" and "alpha" are equal here, so b stays ahead of c.
    m.sortRows(8, SongGridModel::kAscending, GridColumns::kSortText);
    EXPECT_EQ(labels(m), QStringList({"d", "e", "f", "b", "c", "a"}));
    // Descending is not the ascending list reversed: the tied rows b and c still keep their order.
    m.sortRows(8, SongGridModel::kDescending, GridColumns::kSortText);
    EXPECT_EQ(labels(m), QStringList({"a", "b", "c", "f", "e", "d"}));
}

TEST(SongGridModel, NumberColumnsSortByValue) {
    SongGridModel m;
    fill(m, {{"a", "1999"}, {"b", "200"}, {"c", QVariant()}, {"d", " 128 kbit/s"}, {"e", "-3"}, {"f", "2000"}});
    // Null counts as 0 and so lands between -3 and 128. The text " 128 kbit/s" sorts by the number
    // it begins with.
    m.sortRows(8, SongGridModel::kAscending, GridColumns::kSortNumbers);
    EXPECT_EQ(labels(m), QStringList({"e", "c", "d", "b", "a", "f"}));
    m.sortRows(8, SongGridModel::kDescending, GridColumns::kSortNumbers);
    EXPECT_EQ(labels(m), QStringList({"f", "a", "b", "d", "c", "e"}));
}

TEST(SongGridModel, PicturesTravelWithTheirRowsWhenSorted) {
    SongGridModel m;
    fill(m, {{"z", "2"}, {"y", "1"}});
    m.setCellImage(1, 33, 22);
    // Row z, with the picture, holds 2 and moves from row 1 to row 2; its picture has to follow
    // it.
    m.sortRows(8, SongGridModel::kAscending, GridColumns::kSortNumbers);
    EXPECT_EQ(m.cellImage(1, 33), -1);
    EXPECT_EQ(m.cellImage(2, 33), 22);
}

TEST(SongGridModel, LeadingNumber) {
    // Blanks in front are skipped and reading stops at the first character that cannot continue
    // the number, so "3:45" gives 3. Without any digits, as in "-", the result is 0.
    const std::pair<QString, double> cases[] = {
        {"", 0}, {"abc", 0}, {"12", 12}, {"  7 songs", 7}, {"-4.5x", -4.5}, {"+3", 3}, {"3:45", 3}, {".5", 0.5},
        {"-", 0},
    };
    for (const auto& [text, value] : cases) EXPECT_DOUBLE_EQ(SongGridModel::leadingNumber(text), value) << text.toStdString();
}

TEST(SongGridModel, MultiLineTextsShowTheirFirstLineInACell) {
    SongGridModel m;
    m.appendRow();
    m.setCellValue(1, 33, "First line\nsecond line");
    // Index (0, 32) is the cell stored as row 1, column 33. Only the displayed text is shortened;
    // the tooltip still gives both lines.
    EXPECT_EQ(m.data(m.index(0, 32)).toString(), QString("First line \u2026"));
    EXPECT_EQ(m.data(m.index(0, 32), Qt::ToolTipRole).toString(), "First line\nsecond line");
}

}  // namespace
