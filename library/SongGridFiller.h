#pragma once
// One grid row from the current record: the 36 grid fields in grid order, the note picture on
// the Title cell, and, in the node query, the lyrics mark on the Lyrics cell when the song has
// lyrics. Fields are looked up by name (without regard to case) once per query, not once per
// cell.

#include "library/GridColumns.h"
#include "library/SongGridModel.h"

#include <QStringList>

#include <array>

namespace sv {

class SongGridFiller {
public:
    static constexpr int kNotePicture = 2;
    static constexpr int kLyricsPicture = 22;

    using Fields = std::array<int, GridColumns::kCount>;  // record position of each field, -1 if absent

    static Fields fieldIndexes(const QStringList& recordFieldNames);

    // Fills grid row `row` from a record whose field i reads as read(i). Answers false when
    // the record lacks one of the fields; that cell stays empty.
    template <class Read>
    static bool fillRow(SongGridModel& grid, int row, const Fields& fields, Read&& read, bool lyricsMark) {
        bool complete = true;
        for (int c = 1; c <= GridColumns::kCount; ++c) {
            const int f = fields[c - 1];
            if (f < 0) {
                complete = false;
            } else {
                const QVariant v = read(f);
                grid.setCellValue(row, c, v);
                if (c == GridColumns::kLyricsColumn && lyricsMark && !v.isNull() && !v.toString().isEmpty())
                    grid.setCellImage(row, c, kLyricsPicture);
            }
            if (c == GridColumns::kTitleColumn) grid.setCellImage(row, c, kNotePicture);
        }
        return complete;
    }
};

}  // namespace sv
