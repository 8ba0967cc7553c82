#pragma once
// Writes what the import runner found for one song into that song's row of table MP3, found
// by its ID: every value into its column, or, in the only-empty mode, only into columns whose
// stored value is Null or empty. The values are bound by the recordset layer; a save never
// blanks a column and touches no column it was not given. Single-line columns keep the folder
// import's cap (SongFileReader::capForColumn); lyrics and comments are stored whole.

#include "webimport/ResultFields.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace sv {

namespace db {
class Recordset;
}

class SongSaver {
public:
    enum class Outcome {
        Saved,       // the row holds the values (or there was nothing to write)
        NoSuchSong,  // no row has that ID: nothing written
        Failed,      // the row could not be read or written; it is as it was
    };
    struct Result {
        Outcome outcome = Outcome::Failed;
        int written = 0;   // columns written
        QString error;     // number and description of a failure
    };

    // Opens `rs` on the song's row, writes and closes it again.
    static Result SALVA_FILM(db::Recordset& rs, std::int32_t songId, const std::vector<SongValue>& values,
                             bool onlyEmptyFields);
};

}  // namespace sv
