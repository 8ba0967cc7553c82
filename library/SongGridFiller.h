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
                QVariant v = read(f);
                const bool marked = c == GridColumns::kLyricsColumn && lyricsMark && !v.isNull() && !v.toString().isEmpty();
                grid.setCellValue(row, c, std::move(v));
                if (marked) grid.setCellImage(row, c, kLyricsPicture);
            }
            if (c == GridColumns::kTitleColumn) grid.setCellImage(row, c, kNotePicture);
        }
        return complete;
    }

    // The same from a record that gives the engine's cells, raw(i); the values are made when
    // the grid is asked for them.
    template <class Raw>
    static bool fillRowRaw(SongGridModel& grid, int row, const Fields& fields, Raw&& raw, bool lyricsMark) {
        std::array<SongGridModel::RawCell, GridColumns::kCount> cells{};
        bool complete = true;
        for (int c = 0; c < GridColumns::kCount; ++c) {
            if (fields[c] < 0)
                complete = false;
            else
                cells[c] = raw(fields[c]);
        }
        grid.setRawCells(row, cells);
        grid.setCellImage(row, GridColumns::kTitleColumn, kNotePicture);
        const auto& lyrics = cells[GridColumns::kLyricsColumn - 1];
        if (lyricsMark && lyrics.type != SongGridModel::RawType::Null && lyrics.size > 0)
            grid.setCellImage(row, GridColumns::kLyricsColumn, kLyricsPicture);
        return complete;
    }
};

}  // namespace sv
