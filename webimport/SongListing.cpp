/*
 * Translates a library tree key into a statement on table MP3 and reads its rows into song nodes.
 * fromKey() settles whether anything is listed, the order and the condition without touching the
 * database; load() runs the result.
 */
#include "webimport/SongListing.h"

#include "library/LibraryKey.h"
#include "library/NodeQuery.h"
#include "library/SongQuery.h"

#include <optional>

namespace sv {

SongListing::Query SongListing::fromKey(const QString& key) {
    Query q;
    // The default Query has lists false, which makes load() return an empty list before it opens a
    // query.
    if (key == QLatin1String(LibraryKey::kPlaylist)) return q;
    q.lists = true;
    QString order = QStringLiteral("Title");
    QString filter;
    // Both forms take their order field from the key's letter. The '#' form also sets filter,
    // which serves below as the sign that a condition is wanted.
    if (!key.isEmpty() && (key.front() == LibraryKey::kSection || key.front() == QLatin1Char('#'))) {
        order = LibraryKey::fieldForLetter(LibraryKey::letterOf(key));
        if (key.front() == QLatin1Char('#')) filter = order;
    }
    const QString columns = QStringLiteral("Select ID, Title, Artist from MP3");
    if (filter.isEmpty()) {
        q.sql = columns + QStringLiteral(" Order By ") + order;
        return q;
    }
    const NodeQuery::Filter f = NodeQuery::filterFor(filter, LibraryKey::valueOf(key));
    q.sql = columns + QStringLiteral(" where ") + f.condition + QStringLiteral(" Order By ") + order;
    q.parameters = f.parameters;
    return q;
}

std::vector<SongNode> SongListing::load(const db::Connection& connection, const QString& key) {
    std::vector<SongNode> out;
    const Query q = fromKey(key);
    if (!q.lists) return out;
    SongQuery rows(connection, q.sql, q.parameters);
    while (rows.next()) {
        // A row whose ID names no song (a text, bytes, a fraction, 0) cannot be told from
        // another song by its key: not listed.
        const std::optional<SongId> id = songIdOf(rows.value(0));
        if (!id) continue;
        SongNode node;
        node.key = SongNode::keyFor(*id);
        node.text = SongNode::textFor(rows.value(1).toString(), rows.value(2).toString());
        out.push_back(std::move(node));
    }
    return out;
}

}  // namespace sv
