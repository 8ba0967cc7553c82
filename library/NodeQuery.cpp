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
    q.filter_ = filterFor(q.field_, LibraryKey::valueOf(key));
    q.sql_ = QStringLiteral("Select * from MP3 where ") + q.filter_.condition + QStringLiteral(" Order By ") + q.field_;
    return q;
}

NodeQuery::Filter NodeQuery::filterFor(const QString& field, const QString& keyValue) {
    // The engine refuses a LIKE pattern this long ("pattern too complex").
    const auto tooLong = [](const QString& pattern) {
        return pattern.size() * 3 > kLikePatternLimit && pattern.toUtf8().size() > kLikePatternLimit;
    };
    if (field.compare(QLatin1String("Path"), Qt::CaseInsensitive) == 0) {
        // A folder lists the songs in it and in every folder below it: the paths that begin
        // with it, byte for byte. Folders whose names differ only in case are folders of their
        // own, as the file system keeps them (the column's own comparison ignores case), and
        // "_", "%", "'" or "[" in a name is that character. The folder ends with its
        // separator, so "/m/Rock/" leaves "/m/Rock and Roll/" out. The LIKE before the exact
        // test finds the candidates through the index on Path, which also gives their order,
        // so a folder of ten songs does not read a library of 100,000.
        const auto startsWith = [](const char* parameter) {
            return QStringLiteral("substr(Path, 1, length(%1)) = %1 COLLATE BINARY").arg(QLatin1String(parameter));
        };
        const QString folder = LibraryKey::folderOf(keyValue);
        const QString pattern = folder + QChar('%');
        if (tooLong(pattern)) return {startsWith("?1"), {folder}};
        return {QStringLiteral("Path like ?1 and ") + startsWith("?2"), {pattern, folder}};
    }
    const QString pattern = escapeValue(keyValue);
    // Such a value (a megabyte title stored before the import capped them) is found by its
    // exact text, so its node still shows its songs.
    if (tooLong(pattern)) return {field + QStringLiteral(" = ?"), {keyValue}};
    return {field + QStringLiteral(" like ?"), {pattern}};
}

QString NodeQuery::escapeValue(QString value) {
    value.replace(QChar('\''), QChar('%'));
    value.replace(QChar('['), QChar('%'));
    value.replace(QChar(']'), QChar('%'));
    return value;
}

QString NodeQuery::text() const {
    if (action_ != Action::Songs) return QString();
    // One pass, so a "?" inside a value written in stays as it is. A "?" with a number takes
    // that parameter, a bare one the next.
    QString t;
    qsizetype next = 0;
    for (qsizetype i = 0; i < sql_.size(); ++i) {
        if (sql_[i] != QChar('?')) {
            t += sql_[i];
            continue;
        }
        qsizetype digits = i + 1;
        while (digits < sql_.size() && sql_[digits].isDigit()) ++digits;
        const qsizetype index = digits > i + 1 ? sql_.mid(i + 1, digits - i - 1).toLongLong() - 1 : next;
        next = index + 1;
        i = digits - 1;
        QString value = filter_.parameters.value(index).toString();
        t += QChar('\'') + value.replace(QChar('\''), QStringLiteral("''")) + QChar('\'');
    }
    return t;
}

}  // namespace sv
