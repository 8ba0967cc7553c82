#include "webimport/MassLyricsImport.h"

#include "core/Error.h"
#include "core/database/Connection.h"
#include "core/database/Recordset.h"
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

void MassLyricsImport::storeLyrics(const std::shared_ptr<db::Connection>& connection, std::int32_t id,
                                   const QString& lyrics) {
    db::Recordset rs(connection);
    rs.open(QStringLiteral("Select * from MP3 where [ID] = ") + QString::number(id));
    if (rs.eof()) {
        rs.close();
        throw Error(3021, "The song is no longer in the library.", "Sonavelle.FrmMassLyricsImport");
    }
    rs.setValue(QStringLiteral("Lyrics"), lyrics);
    rs.update();
    rs.close();
}

void MassLyricsImport::START_MASS_IMPORT(std::vector<LyricsSong>& songs, std::size_t count, bool onlyWithoutLyrics,
                                         const Fetch& fetch, const Store& store, const std::function<bool()>& stop,
                                         const std::function<void(std::size_t)>& rowDone) {
    count = std::min(count, songs.size());
    for (std::size_t i = 0; i < count; ++i) {
        LyricsSong& song = songs[i];
        if (onlyWithoutLyrics && !song.lyrics.isEmpty()) continue;
        if (stop && stop()) return;
        const QString lyrics = fetch ? fetch(song.artist, song.title) : QString();
        if (lyrics.trimmed().isEmpty()) {
            song.state = LyricsSong::State::NotFound;
        } else {
            try {
                if (store) store(song.id, lyrics);
                song.lyrics = lyrics;
                song.state = LyricsSong::State::Stored;
                song.error.clear();
            } catch (const Error& e) {
                song.state = LyricsSong::State::Failed;
                song.error = QString::number(e.number()) + QStringLiteral(" - ") + QString::fromStdString(e.description());
            } catch (const std::exception& e) {
                song.state = LyricsSong::State::Failed;
                song.error = QString::fromLocal8Bit(e.what());
            }
        }
        if (rowDone) rowDone(i);
    }
}

}  // namespace sv
