/*
 * Checks how three stored lists, a position, a width and a visible flag for each of 36 grid
 * columns, are parsed from "|"-separated text and written back. Well-formed text is taken as it
 * stands, while one bad entry makes the parser return the whole default list. The remaining tests
 * cover the column table, the lookup of a column by its key and the capitalising of words.
 */
#include "library/GridColumns.h"

#include <gtest/gtest.h>

using sv::GridColumns;

namespace {

// The defaults come from the same parsers that are under test. The round trip in the first test
// ties them to the constants' text, so the fallback tests can compare against them.
std::vector<int> defaultOrder() { return GridColumns::parseOrder(GridColumns::kDefaultOrder); }
std::vector<int> defaultWidths() { return GridColumns::parseWidths(GridColumns::kDefaultWidths); }
std::vector<bool> defaultVisible() { return GridColumns::parseVisible(GridColumns::kDefaultVisible); }

// Both ends are included and each number gets its own "|", so sequence(1, 3) gives "1|2|3|".
QString sequence(int from, int to) {
    QString s;
    for (int i = from; i <= to; ++i) s += QString::number(i) + "|";
    return s;
}

TEST(GridColumns, DefaultListsReadBackAsTheyAreWritten) {
    EXPECT_EQ(GridColumns::formatList(defaultOrder()), GridColumns::kDefaultOrder);
    EXPECT_EQ(GridColumns::formatList(defaultWidths()), GridColumns::kDefaultWidths);
    EXPECT_EQ(GridColumns::formatList(defaultVisible()), GridColumns::kDefaultVisible);
    // The index is the column counted from 0, the value its position counted from 1.
    EXPECT_EQ(defaultOrder()[4], 2);  // Title is shown second
    EXPECT_FALSE(defaultVisible()[1]);
}

TEST(GridColumns, WellFormedListsAreUsedAsStored) {
    QString reversed;
    for (int i = 36; i >= 1; --i) reversed += QString::number(i) + "|";
    const auto order = GridColumns::parseOrder(reversed);
    EXPECT_EQ(order.front(), 36);
    EXPECT_EQ(order.back(), 1);

    // These are 36 entries starting at 0, so a width of 0 is accepted. The same text is refused as
    // an order further down.
    const auto widths = GridColumns::parseWidths(sequence(0, 35));
    EXPECT_EQ(widths[0], 0);
    EXPECT_EQ(widths[35], 35);

    // Any number other than 0 shows its column; the final "|" may be missing.
    QString visible = "2|0|";
    // Starts at 3 because "2|0|" already holds the first two of the 36 entries.
    for (int i = 3; i <= 36; ++i) visible += "1|";
    visible.chop(1);
    const auto flags = GridColumns::parseVisible(visible);
    EXPECT_TRUE(flags[0]);
    EXPECT_FALSE(flags[1]);
    EXPECT_TRUE(flags[35]);
}

TEST(GridColumns, MalformedListsFallBackToTheirDefaults) {
    const QString malformed[] = {
        "",
        "1",
        "1|2|3|",
        sequence(1, 35),                   // one entry short
        sequence(1, 37),                   // one too many
        sequence(1, 35) + "x|",            // not a number
        sequence(1, 35) + "|",             // an empty entry
        sequence(1, 35) + "1.5|",
        "||||||||||||||||||||||||||||||||||||",
    };
    for (const QString& list : malformed) {
        SCOPED_TRACE(list.toStdString());
        EXPECT_EQ(GridColumns::parseOrder(list), defaultOrder());
        EXPECT_EQ(GridColumns::parseWidths(list), defaultWidths());
        EXPECT_EQ(GridColumns::parseVisible(list), defaultVisible());
    }
    // Positions must be a permutation of 1..36.
    EXPECT_EQ(GridColumns::parseOrder(sequence(1, 35) + "35|"), defaultOrder());
    // The count is right and nothing repeats, but 0 lies outside the range, as 37 does in the next
    // list.
    EXPECT_EQ(GridColumns::parseOrder(sequence(0, 35)), defaultOrder());
    EXPECT_EQ(GridColumns::parseOrder(sequence(2, 37)), defaultOrder());
    // Widths cannot be negative.
    EXPECT_EQ(GridColumns::parseWidths("-5|" + sequence(2, 36)), defaultWidths());
}

TEST(GridColumns, ColumnTable) {
    const auto& defs = GridColumns::definitions();
    EXPECT_STREQ(defs[0].key, "ID");
    EXPECT_STREQ(defs[25].key, "SubGenre");
    EXPECT_STREQ(defs[35].key, "EncodedBy");
    // ID and Counter sort as text, Year and Track as numbers.
    EXPECT_EQ(defs[0].sortType, GridColumns::kSortText);
    EXPECT_EQ(defs[26].sortType, GridColumns::kSortText);
    EXPECT_EQ(defs[7].sortType, GridColumns::kSortNumbers);
    EXPECT_EQ(defs[9].sortType, GridColumns::kSortNumbers);
    // columnOfKey ignores case and counts from 1: "SubGenre" is defs[25] but column 26. That
    // leaves 0 free to mean that no column has the key.
    EXPECT_EQ(GridColumns::columnOfKey("subgenre"), 26);
    EXPECT_EQ(GridColumns::columnOfKey("Lyrics"), GridColumns::kLyricsColumn);
    EXPECT_EQ(GridColumns::columnOfKey("File"), 0);
}

TEST(GridColumns, ProperCase) {
    // Letters after the first of a word are lowered too, so "ALBUM" becomes "Album".
    EXPECT_EQ(GridColumns::properCase("personalrating"), "Personalrating");
    EXPECT_EQ(GridColumns::properCase("ALBUM ARTIST"), "Album Artist");
    EXPECT_EQ(GridColumns::properCase("udf1"), "Udf1");
    EXPECT_EQ(GridColumns::properCase(""), "");
}

}  // namespace
