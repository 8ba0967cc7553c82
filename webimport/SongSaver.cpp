#include "webimport/SongSaver.h"

#include "core/Error.h"
#include "core/database/Connection.h"
#include "core/database/DbError.h"
#include "core/database/Recordset.h"
#include "core/database/WriteTransaction.h"
#include "songs/SongFileReader.h"

namespace sv {

namespace {

QString errorText(const Error& e) { return QString::number(e.number()) + QString::fromStdString(e.description()); }

void closeQuietly(db::Recordset& rs) {
    try {
        if (rs.isOpen()) rs.close();
    } catch (const Error&) {
    }
}

}  // namespace

SongSaver::Result SongSaver::SALVA_FILM(db::Recordset& rs, SongId songId, const std::optional<ArtistTitle>& searchedFor,
                                        const std::vector<SongValue>& values, bool onlyEmptyFields) {
    Result result;
    try {
        closeQuietly(rs);
        const std::shared_ptr<db::Connection> connection = rs.activeConnection();
        if (!connection) throw db::dbError(db::kErrConnectionInvalid, "SongSaver");
        // The row is compared and written under one write lock: no rename by another window or
        // program falls between the two. Leaving without commit() rolls back.
        db::WriteTransaction transaction(*connection);
        // The ID is a number: nothing of the imported text reaches the query.
        rs.open(QStringLiteral("Select * from MP3 where [ID] = ") + QString::number(songId));
        if (rs.eof()) {
            result.outcome = Outcome::NoSuchSong;
            rs.close();
            return result;
        }
        if (searchedFor && ArtistTitle::of(rs) != *searchedFor) {
            result.outcome = Outcome::Changed;
            rs.close();
            return result;
        }
        for (const SongValue& v : values) {
            if (v.text.isEmpty()) continue;
            if (onlyEmptyFields) {
                const QVariant stored = rs.value(v.column);
                if (!stored.isNull() && !stored.toString().isEmpty()) continue;
            }
            // A page can hand a script megabytes for a title: single-line columns keep the
            // folder import's cap, lyrics and comments are stored whole.
            rs.setValue(v.column, SongFileReader::capForColumn(v.column, v.text));
            ++result.written;
        }
        if (result.written > 0) rs.update();
        rs.close();
        transaction.commit();
        result.outcome = Outcome::Saved;
    } catch (const Error& e) {
        result.outcome = Outcome::Failed;
        result.written = 0;
        result.error = errorText(e);
        try {
            if (rs.isOpen()) rs.cancelUpdate();
        } catch (const Error&) {
        }
        closeQuietly(rs);
    }
    return result;
}

}  // namespace sv
