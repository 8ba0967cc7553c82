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
        LyricsSong s;
        s.id = q.value(0).toInt();
        s.artist = textOf(q.value(1));
        s.title = textOf(q.value(2));
        s.album = textOf(q.value(3));
        s.lyrics = textOf(q.value(4));
        songs.push_back(std::move(s));
        if (progress) progress(static_cast<int>(songs.size()), max);
    }
    return songs;
}

std::optional<QString> MassLyricsImport::lyricsNow(const db::Connection& connection, std::int32_t id) {
    SongQuery q(connection, QStringLiteral("Select Lyrics from MP3 where ID = ?"), {QVariant(qlonglong(id))});
    if (!q.next()) return std::nullopt;
    return textOf(q.value(0));
}

std::optional<QString> MassLyricsImport::storeLyrics(const std::shared_ptr<db::Connection>& connection,
                                                     std::int32_t id, const QString& lyrics, bool onlyWithoutLyrics) {
    if (!connection || !connection->isOpen()) throw db::dbError(db::kErrConnectionInvalid, "FrmMassLyricsImport");
    db::WriteTransaction transaction(*connection);
    db::Recordset rs(connection);
    rs.open(QStringLiteral("Select * from MP3 where [ID] = ") + QString::number(id));
    if (rs.eof()) throw songGone();
    if (onlyWithoutLyrics) {
        const QString now = textOf(rs.value(QStringLiteral("Lyrics")));
        if (!now.isEmpty()) return now;  // rolled back: nothing was written
    }
    rs.setValue(QStringLiteral("Lyrics"), lyrics);
    rs.update();
    rs.close();
    transaction.commit();
    return std::nullopt;
}

void MassLyricsImport::START_MASS_IMPORT(std::vector<LyricsSong>& songs, std::size_t count, bool onlyWithoutLyrics,
                                         const Steps& steps) {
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
    count = std::min(count, songs.size());
    for (std::size_t i = 0; i < count; ++i) {
        LyricsSong& song = songs[i];
        if (onlyWithoutLyrics) {
            // Decided from the row as it is now, not from the list.
            try {
                const std::optional<QString> now =
                    steps.read ? steps.read(song.id) : std::optional<QString>(song.lyrics);
                if (!now) throw songGone();
                if (!now->isEmpty()) {
                    // Lyrics listed with the song are passed over without a word.
                    if (song.lyrics.isEmpty()) {
                        keep(song, *now);
                        if (steps.rowDone) steps.rowDone(i);
                    } else {
                        song.lyrics = *now;
                    }
                    continue;
                }
            } catch (const std::exception& e) {
                fail(song, e);
                if (steps.rowDone) steps.rowDone(i);
                continue;
            }
        }
        if (steps.stop && steps.stop()) return;
        const QString lyrics = steps.fetch ? steps.fetch(song.artist, song.title) : QString();
        if (lyrics.trimmed().isEmpty()) {
            song.state = LyricsSong::State::NotFound;
        } else {
            try {
                const std::optional<QString> kept =
                    steps.store ? steps.store(song.id, lyrics, onlyWithoutLyrics) : std::nullopt;
                if (kept) {
                    keep(song, *kept);
                } else {
                    song.lyrics = lyrics;
                    song.state = LyricsSong::State::Stored;
                    song.error.clear();
                }
            } catch (const std::exception& e) {
                fail(song, e);
            }
        }
        if (steps.rowDone) steps.rowDone(i);
    }
}

}  // namespace sv
