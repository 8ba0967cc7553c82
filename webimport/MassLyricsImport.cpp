/*
 * Lists the songs under a library key and fills in their lyrics one by one. A fetch takes time in
 * which a row can change, so START_MASS_IMPORT reads the row before fetching, and storeLyrics
 * compares it again inside the transaction that writes it. The loop reaches rows and lyrics only
 * through its Steps functions and records each outcome in the song's list entry. An exception from
 * reading or storing marks that song as failed, and the loop goes on.
 */
#include "webimport/MassLyricsImport.h"

#include "core/Error.h"
#include "core/database/Connection.h"
#include "core/database/DbError.h"
#include "core/database/Recordset.h"
#include "core/database/WriteTransaction.h"
#include "library/LibraryKey.h"
#include "library/NodeQuery.h"
#include "library/SongQuery.h"

#include <optional>

namespace sv {

namespace {

// The node's filter: none for a node that lists nothing, one without a condition for a node
// that lists the whole library.
std::optional<NodeQuery::Filter> filterFor(const QString& key) {
    switch (LibraryKey::kindOf(key)) {
    case LibraryKey::Kind::Playlist:
        // No filter at all, which LOAD_LYRICS_SONGS answers with an empty list. This must stay
        // distinct from the empty filter below, which selects every song.
        return std::nullopt;
    case LibraryKey::Kind::Value:
    case LibraryKey::Kind::Folder: {
        const NodeQuery q = NodeQuery::fromKey(key);
        return NodeQuery::Filter{q.condition(), q.parameters()};
    }
    default:
        return NodeQuery::Filter{};  // roots, categories and unknown keys list the whole library
    }
}

// A NULL column and an empty text become the same, so both count as having no lyrics.
QString textOf(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

Error songGone() { return Error(3021, "The song is no longer in the library.", "Sonavelle.FrmMassLyricsImport"); }

}  // namespace

std::vector<LyricsSong> MassLyricsImport::LOAD_LYRICS_SONGS(const db::Connection& connection, const QString& key,
                                                             const std::function<void(int, int)>& progress) {
    std::vector<LyricsSong> songs;
    const std::optional<NodeQuery::Filter> f = filterFor(key);
    if (!f) return songs;
    const QString where = f->condition.isEmpty() ? QString() : QStringLiteral(" where ") + f->condition;
    const QVariantList& parameters = f->parameters;

    // The count comes first so that progress has a total from the start. It is only an estimate:
    // with 10 rows, one of them without a usable ID, progress ends at 9 of 10.
    int max = 0;
    {
        SongQuery count(connection, QStringLiteral("Select count(*) from MP3") + where, parameters);
        if (count.next()) max = count.value(0).toInt();
    }
    if (progress) progress(0, max);
    SongQuery q(connection,
                QStringLiteral("Select ID, Artist, Title, Album, Lyrics from MP3") + where +
                    QStringLiteral(" Order By Artist"),
                parameters);
    songs.reserve(static_cast<std::size_t>(max));
    while (q.next()) {
        // A row whose ID names no song (a text, bytes, a fraction, 0) cannot be told from
        // another song: it is not listed.
        const std::optional<SongId> id = songIdOf(q.value(0));
        if (!id) continue;
        LyricsSong s;
        s.id = *id;
        s.artist = textOf(q.value(1));
        s.title = textOf(q.value(2));
        s.album = textOf(q.value(3));
        s.lyrics = textOf(q.value(4));
        songs.push_back(std::move(s));
        if (progress) progress(static_cast<int>(songs.size()), max);
    }
    return songs;
}

// No value means that the row is gone, whereas from storeLyrics no value means success.
std::optional<MassLyricsImport::SongNow> MassLyricsImport::songNow(const db::Connection& connection, SongId id) {
    SongQuery q(connection, QStringLiteral("Select Artist, Title, Lyrics from MP3 where ID = ?"), {QVariant(qlonglong(id))});
    if (!q.next()) return std::nullopt;
    return SongNow{{textOf(q.value(0)), textOf(q.value(1))}, textOf(q.value(2))};
}

// Returns nothing when the lyrics were written, otherwise the row as it was found, so that the
// caller can show why it was left alone. A closed connection or a missing row throws.
std::optional<MassLyricsImport::SongNow> MassLyricsImport::storeLyrics(const std::shared_ptr<db::Connection>& connection,
                                                                       SongId id, const ArtistTitle& fetchedFor,
                                                                       const QString& lyrics, bool onlyWithoutLyrics) {
    if (!connection || !connection->isOpen()) throw db::dbError(db::kErrConnectionInvalid, "FrmMassLyricsImport");
    // Opened before the row is read, so that the checks and the write belong to one transaction.
    db::WriteTransaction transaction(*connection);
    db::Recordset rs(connection);
    rs.open(QStringLiteral("Select * from MP3 where [ID] = ") + QString::number(id));
    if (rs.eof()) throw songGone();
    // Leaving without commit() rolls back: nothing is written.
    const SongNow now{ArtistTitle::of(rs), textOf(rs.value(QStringLiteral("Lyrics")))};
    // The names are compared before the lyrics: a renamed song is reported as such even if it has
    // gained lyrics too.
    if (now.song != fetchedFor) return now;
    if (onlyWithoutLyrics && !now.lyrics.isEmpty()) return now;
    rs.setValue(QStringLiteral("Lyrics"), lyrics);
    rs.update();
    rs.close();
    transaction.commit();
    return std::nullopt;
}

// Works on the first `count` songs and changes their entries in place. Each step may be left out:
// without read the list's own values are used, without fetch nothing is found, and without store a
// found text counts as stored.
void MassLyricsImport::START_MASS_IMPORT(std::vector<LyricsSong>& songs, std::size_t count, bool onlyWithoutLyrics,
                                         const Steps& steps) {
    // Errors of the program's own type show number and description, such as "3021 - The song is no
    // longer in the library."; others show only their what() text. The lyrics in the entry are not
    // touched.
    const auto fail = [](LyricsSong& song, const std::exception& e) {
        song.state = LyricsSong::State::Failed;
        if (const auto* error = dynamic_cast<const Error*>(&e))
            song.error = QString::number(error->number()) + QStringLiteral(" - ") +
                         QString::fromStdString(error->description());
        else
            song.error = QString::fromLocal8Bit(e.what());
    };
    // The lyrics another window or program gave the song meanwhile: they stay, and show.
    const auto keep = [](LyricsSong& song, const QString& now) {
        song.state = LyricsSong::State::Kept;
        song.lyrics = now;
        song.error.clear();
    };
    // A count beyond the list is cut to its size, so songs[i] stays in range.
    count = std::min(count, songs.size());
    for (std::size_t i = 0; i < count; ++i) {
        LyricsSong& song = songs[i];
        // Decided from the row as it is now, not from the list: its artist and title are what
        // is asked for, and the line shows them.
        try {
            const std::optional<SongNow> now =
                steps.read ? steps.read(song.id) : std::optional<SongNow>(SongNow{{song.artist, song.title}, song.lyrics});
            if (!now) throw songGone();
            song.artist = now->song.artist;
            song.title = now->song.title;
            // Two cases: a song listed without lyrics that has some now becomes Kept and is
            // reported, while one listed with lyrics only has its text refreshed, with no new
            // state and no rowDone call.
            if (onlyWithoutLyrics && !now->lyrics.isEmpty()) {
                // Lyrics listed with the song are passed over without a word.
                if (song.lyrics.isEmpty()) {
                    keep(song, now->lyrics);
                    if (steps.rowDone) steps.rowDone(i);
                } else {
                    song.lyrics = now->lyrics;
                }
                continue;
            }
        } catch (const std::exception& e) {
            fail(song, e);
            if (steps.rowDone) steps.rowDone(i);
            continue;
        }
        // Asked just before the slow step. The song reached keeps its state and gets no rowDone
        // call, though its artist and title may already be refreshed from the row.
        if (steps.stop && steps.stop()) return;
        // The names the lyrics are asked for; the store step gets the same pair to compare with
        // the row.
        const ArtistTitle fetchedFor{song.artist, song.title};
        const QString lyrics = steps.fetch ? steps.fetch(fetchedFor.artist, fetchedFor.title) : QString();
        if (lyrics.trimmed().isEmpty()) {
            song.state = LyricsSong::State::NotFound;
        } else {
            try {
                const std::optional<SongNow> notStored =
                    steps.store ? steps.store(song.id, fetchedFor, lyrics, onlyWithoutLyrics) : std::nullopt;
                // A returned row has two meanings, told apart by its names: different names mean a
                // rename, equal names mean that lyrics were already there.
                if (notStored && notStored->song != fetchedFor) {
                    // Renamed while its lyrics were fetched: the line shows the song as it is.
                    song.state = LyricsSong::State::Changed;
                    song.artist = notStored->song.artist;
                    song.title = notStored->song.title;
                    song.lyrics = notStored->lyrics;
                    song.error.clear();
                } else if (notStored) {
                    keep(song, notStored->lyrics);
                } else {
                    // Set only after the store step has returned, so a failed write leaves the old
                    // lyrics showing.
                    song.lyrics = lyrics;
                    song.state = LyricsSong::State::Stored;
                    song.error.clear();
                }
            } catch (const std::exception& e) {
                fail(song, e);
            }
        }
        // Reached for stored, kept, changed, not found and failed songs alike, after the entry has
        // its final state.
        if (steps.rowDone) steps.rowDone(i);
    }
}

}  // namespace sv
