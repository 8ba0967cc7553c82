#pragma once
// The mass lyrics import without its window: lists the songs of a library tree node (always
// ordered by artist) and fetches lyrics for them one after the other, storing each text found
// in the song's row of table MP3 before the list shows it. The list is what was there when it
// was made: each song's artist and title, and whether it still has no lyrics, are read from its
// row when its turn comes, and the lyrics found are stored only while the row still has the
// artist and title they were fetched for.

#include "core/SongId.h"
#include "webimport/ArtistTitle.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace sv {

namespace db {
class Connection;
}

struct LyricsSong {
    SongId id = 0;
    QString artist;
    QString title;
    QString album;
    QString lyrics;

    // Kept: the song gained lyrics after it was listed, and with "only songs without lyrics"
    // they stay as they are. Changed: its artist or title changed while its lyrics were
    // fetched; what was found is not its own and was not stored.
    enum class State { Listed, Stored, NotFound, Failed, Kept, Changed };
    State state = State::Listed;
    QString error;  // why storing failed
};

class MassLyricsImport {
public:
    // The songs of the node with that key: a value or folder node lists the songs whose field
    // matches it (a folder with the folders below it), the playlist root lists nothing, every
    // other key lists all songs. `progress` receives the count first (as maximum, with 0 done)
    // and then each row added. Raises the database layer's errors.
    static std::vector<LyricsSong> LOAD_LYRICS_SONGS(const db::Connection& connection, const QString& key,
                                                     const std::function<void(int done, int max)>& progress = {});

    // A song's row as it is now: its artist and title, and its lyrics (empty for none).
    struct SongNow {
        ArtistTitle song;
        QString lyrics;
        bool operator==(const SongNow&) const = default;
    };

    // The row of song `id` now; nullopt when the song is no longer in the library. Raises the
    // database layer's errors.
    static std::optional<SongNow> songNow(const db::Connection& connection, SongId id);

    // Writes the lyrics into the row of song `id` (values bound), only while the row has the
    // artist and title they were fetched for and, with onlyWithoutLyrics, no lyrics (Null or
    // empty) as the write commits: the check and the write are one write transaction, so a
    // rename or lyrics another window or program stored meanwhile stay. nullopt when the
    // lyrics were written; otherwise the row as it is (nothing written). Raises the database
    // layer's errors; a song that is no longer in the library raises 3021.
    static std::optional<SongNow> storeLyrics(const std::shared_ptr<db::Connection>& connection, SongId id,
                                              const ArtistTitle& fetchedFor, const QString& lyrics,
                                              bool onlyWithoutLyrics = false);

    using Fetch = std::function<QString(const QString& artist, const QString& title)>;
    using Read = std::function<std::optional<SongNow>(SongId id)>;
    using Store = std::function<std::optional<SongNow>(SongId id, const ArtistTitle& fetchedFor, const QString& lyrics,
                                                       bool onlyWithoutLyrics)>;

    // The steps of a run: fetch asks a song's lyrics; read gives a song's row now (as
    // songNow); store writes them (as storeLyrics); stop() is asked before each song fetched
    // (true ends the run); rowDone(index) follows each song fetched, after its row was
    // written, and each song found gone or with lyrics it gained since it was listed.
    struct Steps {
        Fetch fetch;
        Read read;
        Store store;
        std::function<bool()> stop;
        std::function<void(std::size_t index)> rowDone;
    };

    // Walks the first `count` songs. Each song's artist and title are read from its row when its
    // turn comes (not from the list), and its lyrics are fetched for them; a song no longer in
    // the library is marked Failed and not fetched. With onlyWithoutLyrics, whether a song has
    // lyrics is read from its row then too: a song that has some is passed over, and one that
    // gained them since it was listed is marked Kept. Lyrics found for an artist and title the
    // row no longer has by the store are not stored (Changed). Lyrics that are only blanks
    // leave the song as it was; a failed store is kept in the song's state and the run goes on.
    // Without a read step the list's values are taken.
    static void START_MASS_IMPORT(std::vector<LyricsSong>& songs, std::size_t count, bool onlyWithoutLyrics,
                                  const Steps& steps);
};

}  // namespace sv
