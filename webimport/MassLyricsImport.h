#pragma once
// The mass lyrics import without its window: lists the songs of a library tree node (always
// ordered by artist) and fetches lyrics for them one after the other, storing each text found
// in the song's row of table MP3 before the list shows it.

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace sv {

namespace db {
class Connection;
}

struct LyricsSong {
    std::int32_t id = 0;
    QString artist;
    QString title;
    QString album;
    QString lyrics;

    enum class State { Listed, Stored, NotFound, Failed };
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

    // Writes the lyrics into the row of song `id` (values bound). Raises the database layer's
    // errors; a song that is no longer in the library raises 3021.
    static void storeLyrics(const std::shared_ptr<db::Connection>& connection, std::int32_t id, const QString& lyrics);

    using Fetch = std::function<QString(const QString& artist, const QString& title)>;
    using Store = std::function<void(std::int32_t id, const QString& lyrics)>;

    // Walks the first `count` songs: with onlyWithoutLyrics, songs whose lyrics are not empty
    // are passed over. Before each song taken, stop() is asked; true ends the run. Lyrics that
    // are only blanks leave the song as it was; a failed store is kept in the song's state and
    // the run goes on. rowDone(index) follows each song taken, after its row was written.
    static void START_MASS_IMPORT(std::vector<LyricsSong>& songs, std::size_t count, bool onlyWithoutLyrics,
                                  const Fetch& fetch, const Store& store, const std::function<bool()>& stop,
                                  const std::function<void(std::size_t index)>& rowDone = {});
};

}  // namespace sv
