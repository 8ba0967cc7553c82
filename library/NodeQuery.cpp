#include "library/NodeQuery.h"

#include "library/LibraryKey.h"

namespace sv {

NodeQuery NodeQuery::fromKey(const QString& key) {
    NodeQuery q;
    switch (LibraryKey::kindOf(key)) {
    case LibraryKey::Kind::Playlist:
        q.action_ = Action::Playlist;
        return q;
    case LibraryKey::Kind::LibraryRoot:
    case LibraryKey::Kind::FolderRoot:
    case LibraryKey::Kind::Category:
        q.action_ = Action::Nothing;
        return q;
    case LibraryKey::Kind::Unknown:
        q.action_ = Action::Skip;
        return q;
    case LibraryKey::Kind::Value:
    case LibraryKey::Kind::Folder:
        break;
    }
    q.action_ = Action::Songs;
    q.field_ = LibraryKey::fieldForLetter(LibraryKey::letterOf(key));
    q.pattern_ = escapeValue(LibraryKey::valueOf(key));
    // A folder matches the songs in it and in every folder below it.
    if (q.field_.toUpper() == QLatin1String("PATH")) q.pattern_ += QChar('%');
    q.sql_ = QStringLiteral("Select * from MP3 where ") + q.field_ + QStringLiteral(" like ? Order By ") +
             q.field_;
    // The engine refuses a LIKE pattern this long ("pattern too complex"); such a value (a
    // megabyte title stored before the import capped them) is found by its exact text, so
    // its node still shows its songs.
    if (q.pattern_.size() * 3 > kLikePatternLimit && q.pattern_.toUtf8().size() > kLikePatternLimit) {
        q.pattern_ = LibraryKey::valueOf(key);
        q.sql_ = QStringLiteral("Select * from MP3 where ") + q.field_ + QStringLiteral(" = ? Order By ") + q.field_;
    }
    return q;
}

QString NodeQuery::escapeValue(QString value) {
    value.replace(QChar('\''), QChar('%'));
    value.replace(QChar('['), QChar('%'));
    value.replace(QChar(']'), QChar('%'));
    return value;
}

QString NodeQuery::text() const {
    if (action_ != Action::Songs) return QString();
    QString t = sql_;
    return t.replace(QStringLiteral("?"), QChar('\'') + pattern_ + QChar('\''));
}

}  // namespace sv
