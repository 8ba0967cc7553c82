#pragma once
// The song grid's 36 columns (one per grid field of a song row, in row order) and the three
// stored column lists: display position, width in pixels and shown flag per column, each
// entry followed by "|". A list that cannot be applied as it stands (wrong number of
// entries, not a number, positions that are not a permutation) gives way to its default.

#include <QString>

#include <array>
#include <vector>

namespace sv {

struct GridColumnDef {
    const char* key;  // key, header text and the MP3 field it shows
    int alignment;    // -1 the grid's default, 0 left, 1 centred
    int width;        // pixels at insertion, -1 the grid's default
    int shown;        // at insertion: -1 the grid's default, 0 hidden, 1 shown
    int sortType;     // kSortNumbers or kSortText
};

class GridColumns {
public:
    static constexpr int kCount = 36;
    static constexpr int kSortNumbers = 100;
    static constexpr int kSortText = 103;
    static constexpr int kTitleColumn = 5;   // carries the note picture on every row
    static constexpr int kLyricsColumn = 33; // carries the lyrics mark
    static constexpr int kDefaultWidth = 80;

    static constexpr const char* kDefaultOrder =
        "1|7|8|3|2|4|6|5|9|10|11|12|13|14|15|16|17|18|19|20|21|22|23|24|25|26|27|28|29|30|31|32|33|34|35|36|";
    static constexpr const char* kDefaultWidths =
        "1|98|97|144|154|167|77|56|82|59|64|64|43|192|128|76|64|54|50|63|128|192|64|64|50|80|128|192|64|64|140|192|128|192|64|64|";
    static constexpr const char* kDefaultVisible =
        "1|0|1|1|1|1|1|1|0|1|0|0|0|0|0|0|0|1|1|0|0|0|0|0|0|0|0|0|0|0|1|0|0|0|0|0|";

    // Column i (from 1) is definitions()[i - 1].
    static const std::array<GridColumnDef, kCount>& definitions();
    static int columnOfKey(const QString& key);  // 1..36, 0 when no column has that key

    // Display positions 1..36, one per column; the default order unless the list is a
    // permutation of 1..36.
    static std::vector<int> parseOrder(const QString& list);
    // Widths in pixels, one per column; the default widths unless all are whole numbers >= 0.
    static std::vector<int> parseWidths(const QString& list);
    // Shown flags: "0" hidden, any other whole number shown; the default unless all parse.
    static std::vector<bool> parseVisible(const QString& list);

    static QString formatList(const std::vector<int>& entries);
    static QString formatList(const std::vector<bool>& flags);

    // Each word's first letter upper case, the rest lower case.
    static QString properCase(const QString& text);
};

}  // namespace sv
