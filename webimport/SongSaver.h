#pragma once
// Writes what the import runner found for one song into that song's row of table MP3, found
// by its ID: every value into its column, or, in the only-empty mode, only into columns whose
// stored value is Null or empty. The values are bound by the recordset layer; a save never
// blanks a column and touches no column it was not given. Single-line columns keep the folder
// import's cap (SongFileReader::capForColumn); lyrics and comments are stored whole. Given the
// artist and title the search was made for, it writes only into a row that still has them:
// the check and the write are one write transaction.

#include "core/SongId.h"
#include "webimport/ArtistTitle.h"
#include "webimport/ResultFields.h"

#include <QString>

#include <optional>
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
        Changed,     // the row's artist or title is no longer the one searched for: nothing written
        Failed,      // the row could not be read or written; it is as it was
    };
    struct Result {
        Outcome outcome = Outcome::Failed;
        int written = 0;   // columns written
        QString error;     // number and description of a failure
    };

    // Opens `rs` on the song's row, writes and closes it again. `searchedFor`: the artist and
    // title the values were found for (none: the row is not compared).
    static Result SALVA_FILM(db::Recordset& rs, SongId songId, const std::optional<ArtistTitle>& searchedFor,
                             const std::vector<SongValue>& values, bool onlyEmptyFields);
};

}  // namespace sv
